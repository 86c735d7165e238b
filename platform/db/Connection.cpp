/*
 * Wraps a named Qt SQL connection to PostgreSQL or MySQL, with reconnect bookkeeping, nested
 * transactions and session helpers. open and connectHandle build a fresh handle, and a failure
 * marks the link down through noteDown. ensureOpen later rebuilds the link, unless a transaction
 * was open, in which case the loss is reported. m_depth counts transaction levels: the outer one
 * goes through the driver and inner ones are savepoints. m_generation counts successful connects,
 * so session settings can tell whether they still apply. Transaction, LockWaitLimit and
 * AdvisoryLock tie a begin, a setting or a lock to a scope and undo it in their destructors.
 */
#include "platform/db/Connection.h"

#include "platform/db/Error.h"
#include "platform/db/SqlText.h"
#include "platform/db/Statement.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlIndex>
#include <QSqlRecord>

namespace db {

namespace {

QString newConnectionName()
{
    static QAtomicInteger<quint64> counter;
    // The atomic counter gives each Connection, on any thread, its own name in Qt's global
    // connection registry, starting at etiqueta_db_1.
    return QStringLiteral("etiqueta_db_%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// A conninfo value in single quotes; Qt turns ';' into blanks, so it is dropped from the value.
QString conninfoValue(QString value)
{
    value.remove(u';');
    // Backslashes are doubled before quotes are escaped; in the other order, the backslash added
    // for a quote would be doubled too. O'Brien becomes 'O\'Brien'.
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + value + u'\'';
}

Params paramsFromMap(const QVariantMap& map)
{
    Params params;
    params.redefine(map.keys());
    for (auto it = map.begin(); it != map.end(); ++it)
        params.byName(it.key()).setValue(it.value());
    return params;
}

QString processOffset()
{
    // For example, -10800 seconds gives -03:00 and 19800 gives +05:30.
    const int seconds = QDateTime::currentDateTime().offsetFromUtc();
    const int a = std::abs(seconds);
    return QStringLiteral("%1%2:%3")
        .arg(seconds < 0 ? QChar(u'-') : QChar(u'+'))
        .arg(a / 3600, 2, 10, QChar(u'0'))
        .arg((a % 3600) / 60, 2, 10, QChar(u'0'));
}

} // namespace

// The Qt SQL handle is made by open() and dropped by close(), so it belongs to the thread that opened it and
// a closed connection can be opened again on another thread.
Connection::Connection(const ConnectionSettings& settings) : m_settings(settings), m_name(newConnectionName()) {}

Connection::~Connection() { close(); }

void Connection::setSettings(const ConnectionSettings& settings)
{
    close();
    m_settings = settings;
}

QSqlDatabase Connection::database() const
{
    if (!QSqlDatabase::contains(m_name))
        return QSqlDatabase();
    return QSqlDatabase::database(m_name, false);
}

// m_down, set by noteDown, makes a link that looks open count as closed until it is rebuilt.
bool Connection::isOpen() const { return !m_down && database().isOpen(); }

void Connection::open()
{
    // Marks the link as wanted, which ensureOpen requires before it will reconnect; on a live link
    // nothing else changes.
    m_wanted = true;
    if (isOpen())
        return;
    dropHandle();
    connectHandle();
}

void Connection::connectHandle()
{
    if (!QSqlDatabase::contains(m_name)) {
        QSqlDatabase::addDatabase(m_settings.driver == Driver::PostgreSQL ? QStringLiteral("QPSQL")
                                                                          : QStringLiteral("QMYSQL"),
                                  m_name);
    }
    QSqlDatabase db = database();
    const bool pg = m_settings.driver == Driver::PostgreSQL;
    db.setHostName(m_settings.host);
    // A port of 0 or below falls back to 5432 for PostgreSQL and 3306 for MySQL, and the timeout
    // is at least 1 second.
    db.setPort(m_settings.port > 0 ? m_settings.port : (pg ? 5432 : 3306));
    db.setDatabaseName(m_settings.database);
    db.setUserName(m_settings.user);
    db.setPassword(m_settings.password);
    QStringList options;
    const int timeout = std::max(1, m_settings.connectTimeoutSeconds);
    if (pg) {
        options << QStringLiteral("connect_timeout=%1").arg(timeout);
        if (!m_settings.applicationName.isEmpty())
            options << QStringLiteral("application_name=") + conninfoValue(m_settings.applicationName);
    } else {
        options << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(timeout);
    }
    db.setConnectOptions(options.join(u';'));
    const bool ok = db.open();
    db.setPassword(QString()); // the handle does not keep it once connected
    if (!ok) {
        // Message and code are read before noteDown. noteDown bumps the outage count only when the
        // link was not already down.
        const QString message = detail::serverMessage(db.lastError(), m_settings.password);
        const QString code = db.lastError().nativeErrorCode();
        noteDown();
        throw Error(QStringLiteral("Não foi possível conectar ao banco de dados: ") + message,
                    Error::Kind::Connection, code);
    }
    // A new link starts outside any transaction, and the bumped m_generation lets LockWaitLimit
    // see that the session is new.
    m_depth = 0;
    m_down = false;
    ++m_generation;
    if (!pg) {
        // Text in full Unicode (emoji) and TIMESTAMP columns in the program's own offset.
        try {
            execute(QStringLiteral("SET NAMES utf8mb4"));
            execute(QStringLiteral("SET time_zone = :tz"), {{QStringLiteral("tz"), processOffset()}});
        } catch (...) {
            db.close();
            noteDown();
            throw;
        }
    }
}

void Connection::close()
{
    m_wanted = false;
    // Clearing m_down keeps outage state from carrying into a later open.
    m_down = false;
    dropHandle();
}

void Connection::dropHandle()
{
    m_depth = 0;
    m_origins.clear();
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        // The copy lives in its own block, so it is destroyed before removeDatabase; Qt expects no
        // handle to the connection to remain at that point.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    // The driver goes with the handle, so statements still prepared on the old link can no longer reach
    // it; a reopened connection starts from a new handle under the same name.
    QSqlDatabase::removeDatabase(m_name);
}

void Connection::noteDown()
{
    // Counts one outage per down episode: repeated failures while down leave m_outages alone,
    // which is what OutageNotice compares.
    if (!m_down)
        ++m_outages;
    m_down = true;
}

void Connection::ensureOpen()
{
    // Never reconnects a connection that close ended or that was never opened.
    if (!m_wanted)
        throw Error(QStringLiteral("A conexão com o banco de dados não está aberta"), Error::Kind::ConnectionLost);
    if (!m_down && database().isOpen())
        return;
    // Inside a transaction a new link would silently lose the work done so far, so it is not
    // rebuilt. Commit and rollback then unwind m_depth.
    if (m_depth > 0)
        throw Error(QStringLiteral("A conexão com o banco de dados foi perdida durante uma transação; "
                                   "o que ela gravava foi desfeito"),
                    Error::Kind::ConnectionLost);
    // hadLink is false before the first successful connect, and in that case the original
    // connection error is rethrown unchanged.
    const bool hadLink = m_generation > 0;
    dropHandle();
    try {
        connectHandle();
    } catch (const Error& e) {
        if (!hadLink)
            throw;
        QString reason = e.message();
        const QString prefix = QStringLiteral("Não foi possível conectar ao banco de dados: ");
        // Strips the first-connect prefix so the lost-link wording does not repeat it.
        if (reason.startsWith(prefix))
            reason.remove(0, prefix.size());
        throw Error(QStringLiteral("A conexão com o banco de dados foi perdida e não foi possível refazê-la: ") +
                        reason,
                    Error::Kind::ConnectionLost, e.serverCode());
    }
}

void Connection::check()
{
    detail::withReconnect(*this, true, [&] {
        QSqlQuery q(database());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT 1")))
            detail::raise(*this, q.lastError());
    });
}

QList<QPair<QString, QString>> Connection::columnOrigins(const QList<QPair<quint32, int>>& columns)
{
    QStringList missing;
    for (const auto& c : columns) {
        // The key is the table oid shifted left 16 bits, OR the column number: oid 16384, column 2
        // gives 1073741826. Oid 0, a column not taken from a table, is never looked up and maps to
        // an empty pair.
        if (c.first != 0 && !m_origins.contains((quint64(c.first) << 16) | quint64(c.second)) &&
            !missing.contains(QString::number(c.first)))
            missing << QString::number(c.first);
    }
    // Only PostgreSQL is queried, with the missing oids as an array literal such as {16384,16390};
    // other drivers get empty pairs. m_origins is emptied with each dropped handle.
    if (!missing.isEmpty() && m_settings.driver == Driver::PostgreSQL) {
        QSqlQuery q = detail::run(*this,
                                  QStringLiteral("SELECT c.oid::int8, a.attnum, c.relname, a.attname FROM pg_attribute a "
                                                 "JOIN pg_class c ON c.oid = a.attrelid "
                                                 "WHERE c.oid = ANY (CAST(:oids AS oid[])) AND a.attnum > 0"),
                                  paramsFromMap({{QStringLiteral("oids"), u'{' + missing.join(u',') + u'}'}}));
        while (q.next())
            m_origins.insert((quint64(q.value(0).toLongLong()) << 16) | quint64(q.value(1).toInt()),
                             qMakePair(q.value(2).toString(), q.value(3).toString()));
    }
    QList<QPair<QString, QString>> out;
    for (const auto& c : columns)
        out << m_origins.value((quint64(c.first) << 16) | quint64(c.second));
    return out;
}

bool Connection::ping()
{
    QSqlDatabase db = database();
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    // Unlike check, never reconnects or throws; a closed handle gives false.
    return q.exec(QStringLiteral("SELECT 1")) && q.next();
}

// The copy has the same settings but its own name, and it is not opened.
std::unique_ptr<Connection> Connection::clone() const { return std::make_unique<Connection>(m_settings); }

qint64 Connection::serverProcessId()
{
    return selectValue(m_settings.driver == Driver::PostgreSQL ? QStringLiteral("SELECT pg_backend_pid()")
                                                               : QStringLiteral("SELECT CONNECTION_ID()"))
        .toLongLong();
}

qint64 Connection::execute(const QString& sql, const QVariantMap& params)
{
    return execute(sql, paramsFromMap(params));
}

qint64 Connection::execute(const QString& sql, const Params& params)
{
    QSqlQuery q = detail::run(*this, sql, params);
    return q.numRowsAffected();
}

QVariant Connection::selectValue(const QString& sql, const QVariantMap& params)
{
    QSqlQuery q = detail::run(*this, sql, paramsFromMap(params));
    if (q.isSelect() && q.next())
        return q.value(0);
    return QVariant();
}

void Connection::beginTransaction()
{
    if (m_depth == 0) {
        // BEGIN changes nothing, so a link that died unnoticed is reopened and BEGIN sent again.
        detail::withReconnect(*this, true, [&] {
            QSqlDatabase db = database();
            if (!db.transaction())
                detail::raise(*this, db.lastError());
        });
    } else {
        if (m_down)
            ensureOpen(); // throws: the outer transaction is gone
        // With one level open, the first savepoint is etiqueta_sp1. After the increment below,
        // commit and rollback use m_depth - 1 to name that same savepoint.
        execute(QStringLiteral("SAVEPOINT etiqueta_sp%1").arg(m_depth));
    }
    ++m_depth;
}

void Connection::commit()
{
    if (m_depth <= 0)
        throw Error(QStringLiteral("Não há transação aberta"), Error::Kind::Usage);
    // The server dropped the transaction along with the link, so this level is unwound and the
    // caller is told the work is gone.
    if (m_down) {
        --m_depth;
        throw Error(QStringLiteral("A conexão com o banco de dados foi perdida durante uma transação; "
                                   "o que ela gravava foi desfeito"),
                    Error::Kind::ConnectionLost);
    }
    if (m_depth == 1) {
        QSqlDatabase db = database();
        if (!db.commit()) {
            const QSqlError e = db.lastError();
            // Depth is zeroed first, so the transaction counts as ended even when raise throws.
            m_depth = 0;
            // A failed COMMIT ends the transaction on the server; roll back what the driver still holds.
            db.rollback();
            detail::raise(*this, e);
        }
        m_depth = 0;
    } else {
        execute(QStringLiteral("RELEASE SAVEPOINT etiqueta_sp%1").arg(m_depth - 1));
        --m_depth;
    }
}

void Connection::rollback()
{
    if (m_depth <= 0)
        return;
    if (m_down) {
        --m_depth; // the server rolled back when the link went
        return;
    }
    if (m_depth == 1) {
        // Depth reaches 0 before the rollback, so a failure still leaves no transaction open. An
        // error is raised only while the link still looks open.
        m_depth = 0;
        QSqlDatabase db = database();
        if (!db.rollback() && isOpen())
            detail::raise(*this, db.lastError());
    } else {
        --m_depth;
        // Rolling back to a savepoint keeps it, so it is released too: at depth 2 both statements
        // name etiqueta_sp1, leaving depth 1.
        execute(QStringLiteral("ROLLBACK TO SAVEPOINT etiqueta_sp%1").arg(m_depth));
        execute(QStringLiteral("RELEASE SAVEPOINT etiqueta_sp%1").arg(m_depth));
    }
}

void Connection::markBroken()
{
    noteDown();
}

bool OutageNotice::lost(const Connection& connection)
{
    m_inOutage = true;
    // Returns true once per outage: a repeat call with the same outage count stays silent, and a
    // new outage reports again.
    if (m_reportedAny && connection.outages() == m_reported)
        return false;
    m_reportedAny = true;
    m_reported = connection.outages();
    return true;
}

bool OutageNotice::back(const Connection& connection)
{
    // True only once after lost(), and only when the link is up again.
    if (!m_inOutage || connection.isLinkDown() || !connection.isOpen())
        return false;
    m_inOutage = false;
    return true;
}

namespace {
void requirePostgres(const Connection& c)
{
    if (c.driver() != Driver::PostgreSQL)
        throw Error(QStringLiteral("Bloqueio consultivo só existe no PostgreSQL"), Error::Kind::Usage);
}
} // namespace

bool Connection::tryAdvisoryLock(qint64 key)
{
    requirePostgres(*this);
    // Does not wait: gives false when another session holds the key.
    return selectValue(QStringLiteral("SELECT pg_try_advisory_lock(:k)"), {{QStringLiteral("k"), key}}).toBool();
}

void Connection::advisoryLock(qint64 key)
{
    requirePostgres(*this);
    // Waits on the server until the key is free.
    selectValue(QStringLiteral("SELECT pg_advisory_lock(:k)"), {{QStringLiteral("k"), key}});
}

bool Connection::advisoryUnlock(qint64 key)
{
    requirePostgres(*this);
    return selectValue(QStringLiteral("SELECT pg_advisory_unlock(:k)"), {{QStringLiteral("k"), key}}).toBool();
}

QString Connection::quoteIdentifier(const QString& identifier) const
{
    if (!detail::isPlainIdentifier(identifier))
        throw Error(QStringLiteral("Nome inválido: '%1'").arg(identifier), Error::Kind::Usage);
    const QChar q = m_settings.driver == Driver::PostgreSQL ? u'"' : u'`';
    QStringList parts = identifier.split(u'.');
    for (QString& p : parts) {
        // PostgreSQL folds unquoted names to lower case; quoting keeps the name as the program wrote it
        // in lower case, which is how the shop's tables are named.
        if (m_settings.driver == Driver::PostgreSQL)
            p = p.toLower();
        p = q + p + q;
    }
    return parts.join(u'.');
}

QStringList Connection::primaryKey(const QString& table)
{
    if (!detail::isPlainIdentifier(table))
        throw Error(QStringLiteral("Nome de tabela inválido: '%1'").arg(table), Error::Kind::Usage);
    QString name = table;
    if (m_settings.driver == Driver::PostgreSQL)
        name = name.toLower();
    // Uses the driver's own primary-index lookup; a table without a key gives an empty list.
    const QSqlIndex index = database().primaryIndex(name);
    QStringList out;
    for (int i = 0; i < index.count(); ++i)
        out << index.fieldName(i);
    return out;
}

Transaction::Transaction(Connection& connection) : m_connection(connection) { m_connection.beginTransaction(); }

Transaction::~Transaction()
{
    // Neither commit nor rollback was called, for example when an exception left the scope.
    if (m_open) {
        try {
            m_connection.rollback();
        } catch (...) {
            // The link may be gone; the server has rolled back by itself then.
        }
    }
}

void Transaction::commit()
{
    if (!m_open)
        return;
    // m_open drops before the call, so if commit throws, the destructor does not attempt a
    // rollback.
    m_open = false;
    m_connection.commit();
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    m_connection.rollback();
}

LockWaitLimit::LockWaitLimit(Connection& connection, std::chrono::milliseconds limit) : m_connection(connection)
{
    if (connection.driver() != Driver::PostgreSQL)
        return;
    // At least 1 ms: 0 would mean no limit at all.
    const qint64 ms = std::max<qint64>(1, limit.count());
    // The third argument false makes the setting last for the whole session, not just the current
    // transaction, hence the RESET in the destructor. Drivers other than PostgreSQL are left
    // alone, with m_set false.
    connection.execute(QStringLiteral("SELECT set_config('lock_timeout', :t, false)"),
                       {{QStringLiteral("t"), QStringLiteral("%1ms").arg(ms)}});
    m_set = true;
    m_generation = connection.generation();
}

LockWaitLimit::~LockWaitLimit()
{
    // A link made anew since starts from the server's setting already.
    if (!m_set || m_connection.generation() != m_generation || !m_connection.isOpen())
        return;
    try {
        m_connection.execute(QStringLiteral("RESET lock_timeout"));
    } catch (...) {
        // In a transaction that failed, its rollback takes the setting back with it; a lost link, its session.
    }
}

bool lockWaitExpired(const Error& error)
{
    return error.serverCode() == QLatin1String("55P03"); // lock_not_available
}

AdvisoryLock::AdvisoryLock(Connection& connection, qint64 key) : m_connection(connection), m_key(key)
{
    // Waits until the key is free; the destructor releases it, so each AdvisoryLock owns one hold
    // of the key.
    m_connection.advisoryLock(key);
}

AdvisoryLock::~AdvisoryLock()
{
    try {
        m_connection.advisoryUnlock(m_key);
    } catch (...) {
        // A lost session releases its locks on the server.
    }
}

} // namespace db
