// Scripts on both servers: a failing statement in the middle under each error policy, and blocks.
#include "DbFixture.h"

#include "platform/db/Script.h"

using namespace db;
using namespace dbtest;

namespace {

class ScriptTest : public DbTest {
protected:
    // Counts rows through the connection, outside any Script.
    int count(const QString& table) { return conn->selectValue(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }
};

TEST_P(ScriptTest, ContinuePolicyRunsEveryStatementAndReportsEachFailure)
{
    exec(QStringLiteral("DROP TABLE IF EXISTS sc1"));
    Script s(*conn);
    s.setErrorPolicy(Script::ErrorPolicy::Continue);
    QList<StatementFailure> seen;
    // The handler receives each failure as it happens, in addition to the list in the result.
    s.setFailureHandler([&](const StatementFailure& f) { seen << f; });
    s.setSql(QStringLiteral("CREATE TABLE sc1 (x varchar(20) default 'a;b');\n"
                            "-- a comment; with a semicolon\n"
                            "INSERT INTO sc1 VALUES ('um');\n"
                            "INSERT INTO tabela_que_nao_existe VALUES (1);\n"
                            "INSERT INTO sc1 VALUES ('dois;'); INSERT INTO sc1 (y) VALUES (3);\n"
                            "INSERT INTO sc1 VALUES ('três')"));
    const ScriptResult r = s.execute();
    EXPECT_EQ(r.executed, 4);
    ASSERT_EQ(r.failures.size(), 2);
    EXPECT_EQ(r.failures[0].index, 2);
    EXPECT_EQ(r.failures[0].line, 4);
    EXPECT_TRUE(r.failures[0].message.contains(u"tabela_que_nao_existe")) << r.failures[0].message.toStdString();
    EXPECT_EQ(r.failures[1].line, 5);
    EXPECT_EQ(seen.size(), 2);
    EXPECT_EQ(count(QStringLiteral("sc1")), 3);
}

TEST_P(ScriptTest, StopPolicyEndsAtTheFirstFailure)
{
    exec(QStringLiteral("DROP TABLE IF EXISTS sc2"));
    Script s(*conn);
    // With no policy set, the script stops at the first failure; the text 'x' fails on an integer
    // column, so only 1 is stored.
    s.setSql(QStringLiteral("CREATE TABLE sc2 (x integer);\nINSERT INTO sc2 VALUES (1);\nINSERT INTO sc2 VALUES ('x');\n"
                            "INSERT INTO sc2 VALUES (3);"));
    if (pg()) {
        EXPECT_THROW(s.execute(), Error);
        EXPECT_EQ(count(QStringLiteral("sc2")), 1);
    } else {
        // MariaDB outside strict mode would store 0; the session is strict by default in 10.11.
        try {
            s.execute();
        } catch (const Error&) {
        }
        EXPECT_LE(count(QStringLiteral("sc2")), 2);
    }
    int reported = 0;
    // This time execute returns a result. The failure reaches the handler once, stopped is set,
    // and the third insert never runs.
    s.setFailureHandler([&](const StatementFailure&) { ++reported; });
    exec(QStringLiteral("DELETE FROM sc2"));
    s.setSql(QStringLiteral("INSERT INTO sc2 VALUES (1); INSERT INTO nada VALUES (2); INSERT INTO sc2 VALUES (3)"));
    const ScriptResult r = s.execute();
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(count(QStringLiteral("sc2")), 1);
}

TEST_P(ScriptTest, BlocksAreAllOrNothing)
{
    exec(QStringLiteral("DROP TABLE IF EXISTS sc3"));
    exec(QStringLiteral("CREATE TABLE sc3 (x integer primary key)"));
    Script s(*conn);
    s.setErrorPolicy(Script::ErrorPolicy::Continue);
    s.setSql(QStringLiteral("BEGIN;\nINSERT INTO sc3 VALUES (1);\nINSERT INTO sc3 VALUES (1);\nCOMMIT;\n"
                            "START TRANSACTION;\nINSERT INTO sc3 VALUES (2);\nINSERT INTO sc3 VALUES (3);\nCOMMIT;\n"
                            "INSERT INTO sc3 VALUES (4);"));
    const ScriptResult r = s.execute();
    ASSERT_EQ(r.failures.size(), 1);
    EXPECT_EQ(r.failures[0].line, 3);
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT min(x) FROM sc3")).toInt(), 2);
    EXPECT_EQ(count(QStringLiteral("sc3")), 3);
    // No transaction is left open by a block that failed.
    EXPECT_FALSE(conn->inTransaction());
}

TEST_P(ScriptTest, PostgresFunctionBodiesAndDoBlocks)
{
    if (!pg())
        GTEST_SKIP() << "dollar quoting is PostgreSQL's";
    Script s(*conn);
    // The semicolons inside the dollar-quoted bodies do not split statements, giving 6 in all. The
    // trigger appends ';ok' to each text, and ':naoparam' is stored as written.
    s.setSql(QStringLiteral(
        "DROP TABLE IF EXISTS sc4;\n"
        "CREATE TABLE sc4 (x text);\n"
        "CREATE OR REPLACE FUNCTION sc4_trg() RETURNS trigger AS $$\nBEGIN\n  NEW.x := NEW.x || ';ok';\n"
        "  RETURN NEW;\nEND;\n$$ LANGUAGE plpgsql;\n"
        "CREATE TRIGGER sc4_t BEFORE INSERT ON sc4 FOR EACH ROW EXECUTE FUNCTION sc4_trg();\n"
        "DO $body$ BEGIN INSERT INTO sc4 VALUES ('do'); END $body$;\n"
        "INSERT INTO sc4 VALUES (':naoparam');"));
    const ScriptResult r = s.execute();
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.executed, 6);
    // Sorted, ':' comes before 'd', which gives ":naoparam;ok" first.
    EXPECT_EQ(conn->selectValue(QStringLiteral("SELECT string_agg(x, ',' ORDER BY x) FROM sc4")).toString(),
              QStringLiteral(":naoparam;ok,do;ok"));
}

TEST_P(ScriptTest, InsideACallersTransactionAFailureUndoesOnlyItself)
{
    exec(QStringLiteral("DROP TABLE IF EXISTS sc5"));
    exec(QStringLiteral("CREATE TABLE sc5 (x integer primary key)"));
    // The script runs inside the caller's open transaction.
    Transaction t(*conn);
    Script s(*conn);
    s.setErrorPolicy(Script::ErrorPolicy::Continue);
    // The duplicate insert of 1 is undone alone; 1 and 2 stay and are committed by the caller.
    s.setSql(QStringLiteral("INSERT INTO sc5 VALUES (1); INSERT INTO sc5 VALUES (1); INSERT INTO sc5 VALUES (2)"));
    const ScriptResult r = s.execute();
    EXPECT_EQ(r.failures.size(), 1);
    t.commit();
    EXPECT_EQ(count(QStringLiteral("sc5")), 2);
}

INSTANTIATE_TEST_SUITE_P(Servers, ScriptTest, ::testing::Values(ServerKind::Postgres, ServerKind::MariaDB), kindName);

} // namespace
