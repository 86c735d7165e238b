// A connection to the shop's PostgreSQL or MariaDB server over Qt SQL. Qt SQL connections belong to the
// thread that opened them: use clone() to get a connection of the same settings for another thread.
#pragma once

#include "platform/db/Params.h"

#include <QSqlDatabase>
#include <QHash>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <memory>

namespace db {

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

    // Throws Error (Kind::Connection) with the server's message. Opening an open connection does nothing.
    void open();
    void close();
    bool isOpen() const;
    // A round trip to the server; false when the connection is closed or broken.
    bool ping();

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

    // Marks the connection as broken after a statement failed because the link was lost: the transaction
    // depth is reset, since the server has rolled back.
    void markBroken();

private:
    ConnectionSettings m_settings;
    QString m_name;
    int m_depth = 0;
    QHash<quint64, QPair<QString, QString>> m_origins;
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
