// Addresses of the throw-away servers that scripts/servers starts, read from the environment, and
// scratch databases on them: each suite works in a database of its own, dropped when it is done.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

namespace testsupport {

struct ServerAddress {
    QString host;
    int port = 0;
    QString user;
    QString password;
};

struct CupsQueue {
    QString server;     // value for CUPS_SERVER (host:port)
    QString queue;      // name of the PDF queue
    QString outputDir;  // folder where the queue writes its PDF files
};

// TEST_PG_HOST, TEST_PG_PORT, TEST_PG_USER, TEST_PG_PASSWORD
std::optional<ServerAddress> postgresServer();
// TEST_MY_HOST, TEST_MY_PORT, TEST_MY_USER, TEST_MY_PASSWORD
std::optional<ServerAddress> mariadbServer();
// TEST_CUPS_SERVER, TEST_CUPS_PDF_QUEUE, TEST_CUPS_PDF_OUT
std::optional<CupsQueue> cupsPdfQueue();
// REQUIRE_SERVERS=1: a missing server fails the test instead of skipping it.
bool serversRequired();

// Source and build folders of the project (set by CTest; fall back to the working folder).
QString sourceDir();
QString binaryDir();
// Path of a file under tests/fixtures.
QString fixturePath(const QString& relative);

enum class ServerKind { Postgres, MariaDB };

// A database created for one suite with a unique name and dropped in the destructor. `open()` returns
// a QSqlDatabase on it under a connection name of its own.
class ScratchDatabase {
public:
    ScratchDatabase(ServerKind kind, const QString& prefix);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    ServerKind kind() const { return kind_; }
    const QString& name() const { return name_; }
    const ServerAddress& server() const { return server_; }
    // "host=.. port=.. dbname=.. user=.. password=.." for the tools that take a connection text (render-layout).
    QString conninfo() const
    {
        return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
            .arg(server_.host)
            .arg(server_.port)
            .arg(name_, server_.user, server_.password);
    }
    QString driver() const { return kind_ == ServerKind::Postgres ? QStringLiteral("QPSQL") : QStringLiteral("QMYSQL"); }
    // Opens (or returns the already opened) connection to this database; throws on failure.
    QSqlDatabase open(const QString& connectionName = {});
    // Runs statements separated by ";\n" (a plain file of DDL); throws with the server's message.
    void exec(const QString& sql);

private:
    ServerKind kind_;
    ServerAddress server_;
    QString name_;
    QStringList connections_;
};

}  // namespace testsupport

// In a test body or SetUp(): skip (or fail with REQUIRE_SERVERS=1) when the server is not running.
#define REQUIRE_SERVER(optionalAddress, what)                                                              \
    do {                                                                                                   \
        if (!(optionalAddress)) {                                                                          \
            if (::testsupport::serversRequired())                                                          \
                GTEST_FAIL() << what << " is required (REQUIRE_SERVERS=1) but its address is not set";    \
            else                                                                                           \
                GTEST_SKIP() << what << " not running: start scripts/servers and export what it prints"; \
        }                                                                                                  \
    } while (0)
#define REQUIRE_POSTGRES() REQUIRE_SERVER(::testsupport::postgresServer(), "PostgreSQL")
#define REQUIRE_MARIADB() REQUIRE_SERVER(::testsupport::mariadbServer(), "MariaDB")
#define REQUIRE_CUPS() REQUIRE_SERVER(::testsupport::cupsPdfQueue(), "CUPS with a PDF queue")
