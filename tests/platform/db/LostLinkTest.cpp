// A connection whose server goes away and comes back (through a relay that stops and starts as the server
// would): statements fail with the lost-connection message while it is away and work again once it is back,
// without anyone reopening the connection; a transaction cut by the loss is not resumed; cached changes wait
// and are written on the new link; a task that fails at every tick reports each outage once.
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "tests/platform/db/ServerOutage.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

class LostLink : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (testsupport::postgresServer())
            banco_ = std::make_unique<testsupport::ScratchDatabase>(testsupport::ServerKind::Postgres,
                                                                    QStringLiteral("lostlink"));
    }
    static void TearDownTestSuite() { banco_.reset(); }

    void SetUp() override
    {
        REQUIRE_POSTGRES();
        relay = std::make_unique<testsupport::ServerOutage>(banco_->server());
        ConnectionSettings s;
        s.host = relay->address().host;
        s.port = relay->port();
        s.user = banco_->server().user;
        s.password = banco_->server().password;
        s.database = banco_->name();
        s.connectTimeoutSeconds = 5;
        conn = std::make_unique<Connection>(s);
        conn->open();
        ConnectionSettings d = s;
        d.host = banco_->server().host;
        d.port = banco_->server().port;
        direct = std::make_unique<Connection>(d);
        direct->open();
        direct->execute(QStringLiteral("DROP TABLE IF EXISTS preco"));
        direct->execute(QStringLiteral("CREATE TABLE preco (codproduto integer PRIMARY KEY, valor numeric(12,2))"));
        direct->execute(QStringLiteral("INSERT INTO preco VALUES (1, 10), (2, 20), (3, 30)"));
    }
    void TearDown() override
    {
        conn.reset();
        direct.reset();
        relay.reset();
    }

    // Runs `statement` and returns the lost-connection message it failed with ("" when it worked).
    template <class F> QString lostMessage(F&& statement)
    {
        try {
            statement();
            return {};
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::ConnectionLost) << e.message().toStdString();
            return e.message();
        }
    }
    qint64 sum() { return direct->selectValue(QStringLiteral("SELECT sum(valor) FROM preco")).toLongLong(); }

    static std::unique_ptr<testsupport::ScratchDatabase> banco_;
    std::unique_ptr<testsupport::ServerOutage> relay;
    std::unique_ptr<Connection> conn;
    std::unique_ptr<Connection> direct;
};
std::unique_ptr<testsupport::ScratchDatabase> LostLink::banco_;

const QString lostPrefix = QStringLiteral("A conexão com o banco de dados foi perdida");

TEST_F(LostLink, StatementsFailWhileTheServerIsAwayAndWorkOnceItIsBack)
{
    const auto read = [&] { return conn->selectValue(QStringLiteral("SELECT valor FROM preco WHERE codproduto = 2")); };
    EXPECT_EQ(read().toInt(), 20);

    relay->stop();
    // The first statement finds the session ended by the server, the reopening refused.
    const QString first = lostMessage(read);
    EXPECT_TRUE(first.startsWith(lostPrefix)) << first.toStdString();
    EXPECT_TRUE(conn->isLinkDown());
    EXPECT_FALSE(conn->isOpen());
    const QString again = lostMessage([&] { conn->execute(QStringLiteral("UPDATE preco SET valor = 0")); });
    EXPECT_TRUE(again.startsWith(lostPrefix)) << again.toStdString();
    EXPECT_FALSE(again.contains(banco_->server().password));
    EXPECT_EQ(conn->outages(), 1u); // one outage, however many statements failed in it
    EXPECT_EQ(sum(), 60);

    relay->start();
    EXPECT_EQ(read().toInt(), 20);
    EXPECT_FALSE(conn->isLinkDown());
    EXPECT_EQ(conn->generation(), 2u);

    // Stopped and started between two statements: the next one works at once, and a write runs once.
    relay->stop();
    relay->start();
    EXPECT_EQ(conn->execute(QStringLiteral("UPDATE preco SET valor = valor + 1 WHERE codproduto = 1")), 1);
    EXPECT_EQ(sum(), 61);
    EXPECT_EQ(conn->outages(), 2u);
    conn->check();
    EXPECT_EQ(conn->generation(), 3u);
}

TEST_F(LostLink, ATransactionCutByTheLossIsNotResumed)
{
    {
        Transaction t(*conn);
        conn->execute(QStringLiteral("UPDATE preco SET valor = 100 WHERE codproduto = 1"));
        relay->stop();
        relay->start();
        // The rest of the transaction must not run on the new link by itself, nor be committed.
        const QString m = lostMessage([&] { conn->execute(QStringLiteral("UPDATE preco SET valor = 200 WHERE codproduto = 2")); });
        EXPECT_TRUE(m.startsWith(lostPrefix)) << m.toStdString();
        const QString c = lostMessage([&] { t.commit(); });
        EXPECT_TRUE(c.startsWith(lostPrefix)) << c.toStdString();
    }
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(sum(), 60);
    // Rolled back: the next unit of work opens the connection anew.
    Transaction t(*conn);
    conn->execute(QStringLiteral("UPDATE preco SET valor = 11 WHERE codproduto = 1"));
    t.commit();
    EXPECT_EQ(sum(), 61);
}

TEST_F(LostLink, PendingCachedChangesWaitForTheLinkAndAreWrittenOnce)
{
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT * FROM preco ORDER BY codproduto"));
    q.setCachedUpdates(true);
    q.setKeyFields(QStringLiteral("codproduto"));
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("valor")).setValue(15);
    q.post();
    q.last();
    q.deleteRecord();
    ASSERT_EQ(q.pendingCount(), 2);

    relay->stop();
    EXPECT_TRUE(lostMessage([&] { q.applyUpdates(); }).startsWith(lostPrefix));
    EXPECT_TRUE(lostMessage([&] { q.refresh(); }).startsWith(lostPrefix));
    // Nothing of the dataset was lost.
    EXPECT_EQ(q.pendingCount(), 2);
    EXPECT_EQ(q.recordCount(), 2);
    q.first();
    EXPECT_EQ(q.fieldByName(QStringLiteral("valor")).asInteger(), 15);
    EXPECT_EQ(sum(), 60);

    relay->start();
    q.applyUpdates();
    EXPECT_EQ(q.pendingCount(), 0);
    EXPECT_EQ(sum(), 35);
    EXPECT_EQ(direct->selectValue(QStringLiteral("SELECT count(*) FROM preco")).toInt(), 2);
}

TEST_F(LostLink, ATaskThatFailsAtEveryTickReportsEachOutageOnce)
{
    OutageNotice notice;
    QStringList log;
    const auto tick = [&] {
        try {
            conn->selectValue(QStringLiteral("SELECT 1"));
            if (notice.back(*conn))
                log << QStringLiteral("back");
        } catch (const Error& e) {
            if (e.kind() == Error::Kind::ConnectionLost && notice.lost(*conn))
                log << QStringLiteral("lost");
        }
    };
    tick();
    relay->stop();
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_TRUE(notice.reporting());
    relay->start();
    for (int i = 0; i < 3; ++i)
        tick();
    relay->stop();
    for (int i = 0; i < 3; ++i)
        tick();
    relay->start();
    tick();
    EXPECT_EQ(log, QStringList({"lost", "back", "lost", "back"}));
    EXPECT_FALSE(notice.reporting());
}

TEST_F(LostLink, AConnectionThatNeverOpenedOpensOnceTheServerIsUp)
{
    relay->stop();
    Connection late(conn->settings());
    try {
        late.open();
        FAIL() << "opened with the server away";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::Connection);
    }
    EXPECT_THROW(late.selectValue(QStringLiteral("SELECT 1")), Error);
    relay->start();
    EXPECT_EQ(late.selectValue(QStringLiteral("SELECT count(*) FROM preco")).toInt(), 3);
    // Closed on purpose: nothing opens it behind the program's back.
    late.close();
    try {
        late.selectValue(QStringLiteral("SELECT 1"));
        FAIL() << "a closed connection ran a statement";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("A conexão com o banco de dados não está aberta"));
    }
}

} // namespace
