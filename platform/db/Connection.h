// A connection to the shop's PostgreSQL or MariaDB server over Qt SQL. Qt SQL connections belong to the
// thread that opened them: use clone() to get a connection of the same settings for another thread.
//
// Lost link: a connection that open() was asked for stays wanted until close(). When its link is lost (the
// server restarted, the session was ended, the network dropped) the loss is noted and the next statement
// opens the connection anew; while the server is still away that statement fails with Kind::ConnectionLost.
// A statement that met a dead link runs once more on the new one when that cannot do anything twice: no
// transaction was running and either the server said it ended the session (so nothing of the statement
// stayed) or the statement only reads. A transaction that lost its link is not resumed: its statements fail
// until it is rolled back (the server has rolled it back already).
#pragma once

#include "platform/db/Params.h"

#include <QSqlDatabase>
#include <QHash>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <memory>

namespace db {

class Error;

enum class Driver { PostgreSQL, MariaDB };

struct ConnectionSettings {
    Driver driver = Driver::PostgreSQL;
    QString host;
    int port = 0; // 0 = the driver's usual port (5432 / 3306)
    QString database;
    QString user;
    QString password;         // never written to an error text or a log
    QString applicationName;  // shown by the server in its session list (PostgreSQL application_name)
    int connectTimeoutSeconds = 15;
};

class Connection {
public:
    explicit Connection(const ConnectionSettings& settings = {});
    ~Connection(); // closes the connection and releases the Qt SQL handle
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const ConnectionSettings& settings() const { return m_settings; }
    // Takes effect on the next open().
    void setSettings(const ConnectionSettings& settings);
    Driver driver() const { return m_settings.driver; }

    // Throws Error (Kind::Connection) with the server's message. Opening an open connection does nothing;
    // one whose link was lost is opened anew.
    void open();
    void close();
    // Open, and its link not known to be lost.
    bool isOpen() const;
    // A round trip to the server; false when the connection is closed or broken.
    bool ping();

    // ---- Lost link (see the top of this file) ----
    // The link was found lost (or could not be made) and the connection has not been opened anew since.
    bool isLinkDown() const { return m_down; }
    // Outages so far: +1 each time the link goes from working (or not yet tried) to lost. Failed attempts to
    // reopen during one outage do not count again, so a task that runs often reports each outage once.
    quint64 outages() const { return m_outages; }
    // +1 each time the connection is opened: statements prepared on an older link are dead with it.
    quint64 generation() const { return m_generation; }
    // Opens a wanted connection again when its link is down or its handle closed; nothing when it works.
    // Throws Error (ConnectionLost) while the server is away, inside a transaction that lost its link, and
    // for a connection nobody opened.
    void ensureOpen();
    // One round trip that also reopens a link that died unnoticed (the server restarted since the last
    // statement). Throws Error (ConnectionLost) while the server is away.
    void check();

    // A new, closed connection with the same settings, for use (open it there) on another thread.
    std::unique_ptr<Connection> clone() const;

    // The Qt SQL handle, for adapters that need it. Valid while this object lives.
    QSqlDatabase database() const;
    const QString& connectionName() const { return m_name; }
    // The server's id of this session (pg_backend_pid() / CONNECTION_ID()).
    qint64 serverProcessId();

    // A statement outside any dataset, values bound by name (":name" in the text; see Query for the rules).
    // Returns the number of rows affected. Throws Error with the server's message.
    qint64 execute(const QString& sql, const QVariantMap& params = {});
    qint64 execute(const QString& sql, const Params& params);
    // First column of the first row, or a null QVariant when there is no row.
    QVariant selectValue(const QString& sql, const QVariantMap& params = {});

    // Transactions. beginTransaction() inside a running one opens a savepoint, so nested units of work
    // (applyUpdates inside the caller's transaction) roll back only their own part.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }
    int transactionDepth() const { return m_depth; }

    // PostgreSQL session advisory locks (pg_advisory_lock and friends). Throw Error on MariaDB.
    bool tryAdvisoryLock(qint64 key);
    void advisoryLock(qint64 key); // waits until the lock is free
    bool advisoryUnlock(qint64 key);

    // Primary key columns of a table, in key order (empty when it has none). The name is checked as an
    // identifier ([schema.]name of letters, digits and '_'); anything else throws Error (Usage).
    QStringList primaryKey(const QString& table);
    // The identifier quoted for this server ("name" / `name`), after the check above.
    QString quoteIdentifier(const QString& identifier) const;

    // Table and column names of PostgreSQL result columns given as (table oid, column number), as the
    // server's catalogue has them; cached while the connection stays open. Empty names when unknown.
    QList<QPair<QString, QString>> columnOrigins(const QList<QPair<quint32, int>>& columns);

    // Notes that the link was lost (a statement failed on it). A transaction running then is gone on the
    // server; its levels are ended by rollback() without a word to the server.
    void markBroken();

private:
    // Makes the Qt SQL handle and connects it; on failure the link counts as down and Error is thrown.
    void connectHandle();
    void dropHandle();
    void noteDown();

    ConnectionSettings m_settings;
    QString m_name;
    int m_depth = 0;
    bool m_wanted = false;
    bool m_down = false;
    quint64 m_outages = 0;
    quint64 m_generation = 0;
    QHash<quint64, QPair<QString, QString>> m_origins;
};

// Tells a task that runs again and again (a timer) when to report the state of a connection's link: once
// when an outage begins and once when the link works again, never at every attempt in between.
class OutageNotice {
public:
    // After a statement failed with Kind::ConnectionLost: true the first time for this outage.
    bool lost(const Connection& connection);
    // After a statement worked: true once when an outage was reported and the link is back.
    bool back(const Connection& connection);
    bool reporting() const { return m_inOutage; }

private:
    bool m_inOutage = false;
    bool m_reportedAny = false;
    quint64 m_reported = 0;
};

// Commits on commit(); rolls back when it goes out of scope without commit (also on an exception).
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    Connection& m_connection;
    bool m_open = true;
};

// Bounds, while it lives, how long the connection's statements wait for a lock that another session holds or has
// asked for first (PostgreSQL's lock_timeout; `LOCK TABLE ... ACCESS EXCLUSIVE`, VACUUM FULL, ALTER TABLE): such
// a statement fails with an Error that lockWaitExpired() recognises. Meant for chosen statements (a read the
// user waits for on the window's thread); all others wait as the server says, so the server's own setting is
// put back at the end. Does nothing on MariaDB.
class LockWaitLimit {
public:
    LockWaitLimit(Connection& connection, std::chrono::milliseconds limit);
    ~LockWaitLimit();
    LockWaitLimit(const LockWaitLimit&) = delete;
    LockWaitLimit& operator=(const LockWaitLimit&) = delete;

private:
    Connection& m_connection;
    bool m_set = false;
    quint64 m_generation = 0;
};

// The statement gave up waiting for a lock (lock_timeout, NOWAIT): another session holds it.
bool lockWaitExpired(const Error& error);

// Holds a PostgreSQL advisory lock for its lifetime (the database update scripts run under one).
class AdvisoryLock {
public:
    AdvisoryLock(Connection& connection, qint64 key); // waits for the lock
    ~AdvisoryLock();
    AdvisoryLock(const AdvisoryLock&) = delete;
    AdvisoryLock& operator=(const AdvisoryLock&) = delete;

private:
    Connection& m_connection;
    qint64 m_key;
};

} // namespace db
