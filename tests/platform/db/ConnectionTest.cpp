// Connections on both servers: refused logins, a clone on another thread, transactions, advisory locks and a
// session ended under a dataset.
#include "DbFixture.h"

#include "platform/db/Field.h"

#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <thread>

using namespace db;
using namespace dbtest;

namespace {

class ConnectionTest : public DbTest {};

TEST_P(ConnectionTest, RefusedLoginCarriesTheServersMessageButNotThePassword)
{
    // Start from the fixture's working settings and change only the password, so the refusal can
    // only come from the login.
    ConnectionSettings s = settings();
    s.password = QStringLiteral("senha-errada-123");
    Connection bad(s);
    try {
        bad.open();
        FAIL() << "connected with a wrong password";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::Connection);
        EXPECT_TRUE(e.message().startsWith(u"Não foi possível conectar ao banco de dados: "));
        // The message must carry more than the fixed prefix: the server's reason has to follow it.
        EXPECT_GT(e.message().size(), 50) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(s.password));
    }
    // A failed open leaves the connection closed, so it can be opened again later with corrected
    // settings.
    EXPECT_FALSE(bad.isOpen());
    s = settings();
    s.host = QStringLiteral("127.0.0.1");
    s.port = 1; // nothing listens there
    Connection nowhere(s);
    EXPECT_THROW(nowhere.open(), Error);
}

// What a shop reads when a connection fails is Portuguese: no English of the client library after it.
TEST_P(ConnectionTest, RefusedConnectionsAreSaidInPortuguese)
{
    // Each case names itself, changes one setting through muda and gives the exact text expected
    // after the prefix; only the password text differs by server.
    const struct {
        const char* caso;
        std::function<void(ConnectionSettings&)> muda;
        QString esperado;
    } casos[] = {
        {"senha", [](ConnectionSettings& s) { s.password = QStringLiteral("senha-errada-123"); },
         pg() ? QStringLiteral("a senha do usuário \"%1\" foi recusada").arg(settings().user)
              : QStringLiteral("o usuário \"%1\" ou a sua senha foram recusados").arg(settings().user)},
        {"porta", [](ConnectionSettings& s) { s.host = QStringLiteral("127.0.0.1"), s.port = 1; },
         QStringLiteral("o servidor recusou a conexão (o banco de dados não está em execução nesse endereço e porta)")},
        {"banco", [](ConnectionSettings& s) { s.database = QStringLiteral("banco_que_nao_existe"); },
         QStringLiteral("o banco de dados \"banco_que_nao_existe\" não existe nesse servidor")},
    };
    for (const auto& c : casos) {
        // The loop runs three cases in one test, so each failure is tagged with the name of its
        // case.
        SCOPED_TRACE(c.caso);
        ConnectionSettings s = settings();
        c.muda(s);
        Connection falha(s);
        try {
            falha.open();
            ADD_FAILURE() << "conectou";
        } catch (const Error& e) {
            // The whole message is compared, so any text the client library adds after the
            // Portuguese reason fails the case.
            EXPECT_EQ(e.message().toStdString(),
                      (QStringLiteral("Não foi possível conectar ao banco de dados: ") + c.esperado).toStdString());
        }
    }
}

TEST_P(ConnectionTest, CloneWorksOnAnotherThread)
{
    // The clone starts closed; it is opened, used and closed only on the worker thread, and its
    // result and error are read after the join.
    std::unique_ptr<Connection> copy = conn->clone();
    EXPECT_FALSE(copy->isOpen());
    QString result;
    QString failure;
    // Joined, not QThread::wait(): ThreadSanitizer sees the join order the thread's writes before the reads.
    std::thread worker([&] {
        try {
            copy->open();
            // The named parameter :a is bound to 41; the value is kept as text and checked as the
            // number 42 after the join, so no assertion runs on the worker.
            result = copy->selectValue(QStringLiteral("SELECT :a + 1"), {{QStringLiteral("a"), 41}}).toString();
            copy->close();
        } catch (const Error& e) {
            failure = e.message();
        }
    });
    worker.join();
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(result.toDouble(), 42.0);
    // Only PostgreSQL is asked for application_name, which must match the applicationName that
    // settings() puts on every test connection.
    if (pg()) {
        EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT current_setting('application_name')")).toString(),
                  QStringLiteral("etiqueta-testes"));
    }
}

TEST_P(ConnectionTest, NestedTransactionsUseSavepoints)
{
    exec(QStringLiteral("DROP TABLE IF EXISTS tr1"));
    // MariaDB gets InnoDB so the table takes part in transactions and the rollbacks below have an
    // effect.
    exec(sql("CREATE TABLE tr1 (x integer)", "CREATE TABLE tr1 (x integer) ENGINE=InnoDB"));
    {
        Transaction outer(*conn);
        exec(QStringLiteral("INSERT INTO tr1 VALUES (1)"));
        {
            // The inner Transaction ends without commit, so only its insert of 2 is undone and the
            // outer one survives: the sum is 1, not 3.
            Transaction inner(*conn);
            exec(QStringLiteral("INSERT INTO tr1 VALUES (2)"));
        } // rolled back
        EXPECT_EQ(conn->transactionDepth(), 1);
        outer.commit();
    }
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT sum(x) FROM tr1")).toInt(), 1);
    {
        // An uncommitted outermost transaction rolls back as well: the 5 is lost and the sum stays
        // 1.
        Transaction t(*conn);
        exec(QStringLiteral("INSERT INTO tr1 VALUES (5)"));
    }
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT sum(x) FROM tr1")).toInt(), 1);
}

TEST_P(ConnectionTest, AdvisoryLocksArePerSession)
{
    if (!pg()) {
        // On MariaDB advisory locks are refused with an Error rather than emulated.
        EXPECT_THROW(conn->tryAdvisoryLock(42), Error);
        return;
    }
    // Locks belong to a session, so a second open connection is needed to see the first one's
    // lock.
    std::unique_ptr<Connection> other = conn->clone();
    other->open();
    {
        // The lock is held only while lock is in scope; after it the other session takes the key,
        // and its unlock returns true.
        AdvisoryLock lock(*conn, 7301);
        EXPECT_FALSE(other->tryAdvisoryLock(7301));
    }
    EXPECT_TRUE(other->tryAdvisoryLock(7301));
    EXPECT_TRUE(other->advisoryUnlock(7301));
}

TEST_P(ConnectionTest, EndedSessionIsReopenedOnTheNextStatement)
{
    createProducts(QStringLiteral("prod_drop"));
    std::unique_ptr<Connection> victim = conn->clone();
    victim->open();
    Query q(victim.get());
    q.setSql(QStringLiteral("SELECT * FROM prod_drop ORDER BY codproduto"));
    // With cached updates the edit and the delete stay pending; in codproduto order the second row
    // is code 2, so applying leaves 7 − 1 = 6 rows and code 1 at 99.
    q.setCachedUpdates(true);
    q.setKeyFields(QStringLiteral("codproduto"));
    q.setUpdatingTable(QStringLiteral("prod_drop"));
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("preco")).setValue(99.0);
    q.post();
    q.next();
    q.deleteRecord();
    ASSERT_EQ(q.pendingCount(), 2);
    // Ends victim's session from conn by its server process id, then polls every 5 ms, for at most
    // 30 s, until the server no longer lists it.
    const auto kill = [&] {
        const qint64 pid = victim->serverProcessId();
        conn->execute(pg() ? QStringLiteral("SELECT pg_terminate_backend(:p)") : QStringLiteral("KILL :p"),
                      {{QStringLiteral("p"), pid}});
        // The server ends the session a moment later: wait until it no longer lists it.
        const QString listada = pg() ? QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = :p")
                                     : QStringLiteral("SELECT count(*) FROM information_schema.processlist WHERE id = :p");
        QElapsedTimer espera;
        espera.start();
        while (conn->selectValue(listada, {{QStringLiteral("p"), pid}}).toInt() > 0 && espera.elapsed() < 30000)
            QThread::msleep(5);
    };

    // The session ended between two statements: the next one reopens the connection and runs, once.
    kill();
    // generation counts sessions: 1 after the first open, one more for each reopen.
    EXPECT_EQ(victim->generation(), 1u);
    q.applyUpdates();
    EXPECT_EQ(q.pendingCount(), 0);
    EXPECT_EQ(victim->generation(), 2u);
    EXPECT_FALSE(victim->isLinkDown());
    EXPECT_DOUBLE_EQ(conn->selectValue(QStringLiteral("SELECT preco FROM prod_drop WHERE codproduto = 1")).toDouble(), 99.0);
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT count(*) FROM prod_drop")).toInt(), 6);

    kill();
    // A read after the second kill also reopens the session and loads all 6 rows.
    q.refresh();
    EXPECT_EQ(q.recordCount(), 6);
    // A write is sent again only when the server said it ended the session (PostgreSQL); MariaDB only says the
    // link broke during the statement, which might have run: the write fails and the next one works.
    kill();
    // Code 500 is not among the seeded codes, so this insert can succeed once only.
    const QString insert = QStringLiteral("INSERT INTO prod_drop (codproduto, descricao) VALUES (500, 'X')");
    if (pg()) {
        EXPECT_EQ(victim->execute(insert), 1);
    } else {
        try {
            victim->execute(insert);
            FAIL() << "a write repeated after the link broke during it";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::ConnectionLost);
        }
        // The refused write stored nothing, and the retry on the next session stores the row once.
        EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT count(*) FROM prod_drop WHERE codproduto = 500")).toInt(), 0);
        EXPECT_EQ(victim->execute(insert), 1);
    }
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT count(*) FROM prod_drop WHERE codproduto = 500")).toInt(), 1);
    // Three kills mean three outages, and 1 + 3 = 4 sessions on either server.
    EXPECT_EQ(victim->outages(), 3u);
    EXPECT_EQ(victim->generation(), 4u);
}

// kindName gives each instantiation the server's name in the test names.
INSTANTIATE_TEST_SUITE_P(Servers, ConnectionTest, ::testing::Values(ServerKind::Postgres, ServerKind::MariaDB),
                         kindName);

} // namespace
