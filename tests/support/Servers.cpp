/*
 * Reads the addresses of PostgreSQL, MariaDB and CUPS test servers from environment variables and
 * manages scratch databases on those servers. A ScratchDatabase constructor uses a throw-away
 * admin connection to drop and recreate a database with a per-process unique name. open() hands
 * out named connections to that database and records their names. The destructor closes those
 * connections before it drops the database. connect() and run() turn a failed connection or
 * statement into a std::runtime_error that carries the driver's message.
 */
#include "tests/support/Servers.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

namespace {

QString env(const char* name) { return qEnvironmentVariable(name).trimmed(); }

// Host and port must both be set, or the result is nullopt. The user may be empty, and the
// password is read untrimmed so that spaces in it are kept.
std::optional<ServerAddress> serverFrom(const char* prefix)
{
    const QByteArray p(prefix);
    const QString host = env((p + "_HOST").constData());
    const QString port = env((p + "_PORT").constData());
    if (host.isEmpty() || port.isEmpty())
        return std::nullopt;
    ServerAddress a;
    a.host = host;
    // A port that is not a number becomes 0.
    a.port = port.toInt();
    a.user = env((p + "_USER").constData());
    a.password = qEnvironmentVariable((p + "_PASSWORD").constData());
    return a;
}

QSqlDatabase connect(ServerKind kind, const ServerAddress& a, const QString& database, const QString& connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(
        kind == ServerKind::Postgres ? QStringLiteral("QPSQL") : QStringLiteral("QMYSQL"), connectionName);
    db.setHostName(a.host);
    db.setPort(a.port);
    db.setUserName(a.user);
    db.setPassword(a.password);
    db.setDatabaseName(database);
    if (!db.open())
        throw std::runtime_error(("cannot connect to test server: " + db.lastError().text()).toStdString());
    return db;
}

void run(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw std::runtime_error((sql.left(200) + QStringLiteral(": ") + q.lastError().text()).toStdString());
}

}  // namespace

std::optional<ServerAddress> postgresServer() { return serverFrom("TEST_PG"); }
std::optional<ServerAddress> mariadbServer() { return serverFrom("TEST_MY"); }

std::optional<CupsQueue> cupsPdfQueue()
{
    CupsQueue q{env("TEST_CUPS_SERVER"), env("TEST_CUPS_PDF_QUEUE"), env("TEST_CUPS_PDF_OUT")};
    if (q.server.isEmpty() || q.queue.isEmpty() || q.outputDir.isEmpty())
        return std::nullopt;
    return q;
}

bool serversRequired() { return env("REQUIRE_SERVERS") == QLatin1String("1"); }

QString sourceDir()
{
    const QString s = env("ETIQUETA_SOURCE_DIR");
    return s.isEmpty() ? QDir::currentPath() : s;
}

QString binaryDir()
{
    const QString s = env("ETIQUETA_BINARY_DIR");
    return s.isEmpty() ? QDir::currentPath() : s;
}

QString fixturePath(const QString& relative) { return sourceDir() + QStringLiteral("/tests/fixtures/") + relative; }

ScratchDatabase::ScratchDatabase(ServerKind kind, const QString& prefix) : kind_(kind)
{
    const auto address = kind == ServerKind::Postgres ? postgresServer() : mariadbServer();
    if (!address)
        throw std::runtime_error("test server address not set");
    server_ = *address;
    // The counter is shared by every instance in the process, and the pid separates concurrent
    // test programs. For example, the third database made with prefix "Layout" in pid 4321 is
    // "layout_4321_2".
    static QAtomicInt counter;
    name_ = QStringLiteral("%1_%2_%3")
                .arg(prefix.toLower())
                .arg(::getpid())
                .arg(counter.fetchAndAddRelaxed(1));
    // The connection name is unique per call, so it never collides with a connection that is
    // already registered.
    const QString admin = QStringLiteral("admin_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        // PostgreSQL needs some database to log into, so it uses "postgres". MariaDB connects with
        // no database selected.
        QSqlDatabase db = connect(kind_, server_,
                                  kind_ == ServerKind::Postgres ? QStringLiteral("postgres") : QString(), admin);
        // Dropping first clears a database left behind by an earlier run that reused the same pid
        // and counter.
        run(db, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name_));
        run(db, kind_ == ServerKind::Postgres
                    ? QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(name_)
                    : QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(name_));
        db.close();
    }
    // removeDatabase runs only after the block has destroyed the last QSqlDatabase handle for this
    // connection.
    QSqlDatabase::removeDatabase(admin);
}

ScratchDatabase::~ScratchDatabase()
{
    // Closing this object's own sessions first keeps them from holding the database open during
    // the drop.
    for (const QString& c : std::as_const(connections_)) {
        {
            QSqlDatabase db = QSqlDatabase::database(c, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(c);
    }
    const QString admin = QStringLiteral("admin_") + QUuid::createUuid().toString(QUuid::Id128);
    // Failures are swallowed and query results ignored, so the destructor never throws.
    try {
        QSqlDatabase db = connect(kind_, server_,
                                  kind_ == ServerKind::Postgres ? QStringLiteral("postgres") : QString(), admin);
        QSqlQuery q(db);
        if (kind_ == ServerKind::Postgres)
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
        else
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name_));
        db.close();
    } catch (...) {
        // A scratch database left behind is dropped with the throw-away cluster.
    }
    QSqlDatabase::removeDatabase(admin);
}

QSqlDatabase ScratchDatabase::open(const QString& connectionName)
{
    // An empty name falls back to the database's name, so repeated open() calls share one
    // connection.
    const QString name = connectionName.isEmpty() ? name_ : connectionName;
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name);
        if (db.isOpen())
            return db;
    }
    connections_ << name;
    // A registered but closed connection reaches this point too. connect() then calls addDatabase
    // with the same name, which replaces it.
    return connect(kind_, server_, name_, name);
}

void ScratchDatabase::exec(const QString& sql)
{
    QSqlDatabase db = open();
    // Plain DDL/DML files: statements end with ';' at the end of a line. Function bodies are kept whole
    // by the dataset layer's script runner; this helper is for simple fixtures only.
    const QStringList parts = sql.split(QRegularExpression(QStringLiteral(";\\s*\\n")), Qt::SkipEmptyParts);
    for (QString s : parts) {
        s = s.trimmed();
        if (s.endsWith(QLatin1Char(';')))
            s.chop(1);
        // A one-line "--" comment is skipped. A part that starts with a comment but has more lines
        // is sent whole.
        if (s.isEmpty() || (s.startsWith(QLatin1String("--")) && !s.contains(QLatin1Char('\n'))))
            continue;
        run(db, s);
    }
}

}  // namespace testsupport
