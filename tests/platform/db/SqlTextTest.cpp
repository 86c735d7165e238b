// Parsing without a server: parameters, statement splitting and the local filter language.
#include "platform/db/Error.h"
#include "platform/db/Filter.h"
#include "platform/db/Script.h"
#include "platform/db/SqlText.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

// One case of parameter rewriting: the SQL as written with :name markers and the dialect it is
// rewritten for.
struct ParamCase {
    const char* sql;
    Driver driver;
    const char* text;  // expected text sent to the server
    const char* names; // expected parameter names, comma-separated
};

class ParameterParsing : public ::testing::TestWithParam<ParamCase> {};

// Checks both the rewritten text and the parameter order, names joined by commas, so a wrong count
// or order shows as a text difference.
TEST_P(ParameterParsing, FindsOnlyRealParameters)
{
    const ParamCase& c = GetParam();
    const detail::ParsedStatement p = detail::parseParameters(QString::fromUtf8(c.sql), c.driver);
    EXPECT_EQ(p.text, QString::fromUtf8(c.text));
    EXPECT_EQ(p.names.join(u','), QString::fromUtf8(c.names));
}

// PostgreSQL numbers each distinct name once, so :cod and :COD both become $1 and one name is
// listed; MariaDB repeats ? for each use but still lists cod once. Casts such as ::date, quoted
// text, dollar bodies, nested block comments, line comments and := are never parameters.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterParsing,
    ::testing::Values(
        ParamCase{"select * from p where a = :cod or b = :COD", Driver::PostgreSQL,
                  "select * from p where a = $1 or b = $1", "cod"},
        ParamCase{"select * from p where a = :cod or b = :cod", Driver::MariaDB,
                  "select * from p where a = ? or b = ?", "cod"},
        ParamCase{"select (:datafabricao::date + p.validade), x::text from p where c = :c", Driver::PostgreSQL,
                  "select ($1::date + p.validade), x::text from p where c = $2", "datafabricao,c"},
        ParamCase{"select ':no', \"a:b\", E'\\':no', $$ :no $$, $f$ :no $f$ /* :no /* :no */ */ -- :no\n, :yes",
                  Driver::PostgreSQL,
                  "select ':no', \"a:b\", E'\\':no', $$ :no $$, $f$ :no $f$ /* :no /* :no */ */ -- :no\n, $1",
                  "yes"},
        ParamCase{"select 'it''s :no', `:no`, '\\':no' # :no\n, :yes", Driver::MariaDB,
                  "select 'it''s :no', `:no`, '\\':no' # :no\n, ?", "yes"},
        ParamCase{"select @x := 1, :a", Driver::MariaDB, "select @x := 1, ?", "a"},
        ParamCase{"select a$b, :ação", Driver::PostgreSQL, "select a$b, $1", "ação"}));

// Expects five statements: the header comment and the comment-only line yield none, and BEGIN and
// COMMIT are not returned but mark what lies between them.
TEST(ScriptSplit, HonoursQuotesDollarBodiesCommentsAndBlocks)
{
    const QString sql = QStringLiteral(
        "-- header comment; not a statement\n"
        "create table a (x text default 'a;b');\n"
        "create function f() returns trigger as $body$\n"
        "begin\n  new.x := 'y;z'; -- ;\n  return new;\nend;\n$body$ language plpgsql;\n"
        "/* only a comment; */\n"
        "BEGIN;\n"
        "insert into a values ('1');\n"
        "insert into a values (E'\\';');\n"
        "COMMIT;\n"
        "update a set x = \"x;y\"\n");
    const QList<ScriptStatement> s = Script::split(sql, Driver::PostgreSQL);
    ASSERT_EQ(s.size(), 5);
    EXPECT_EQ(s[0].text, QStringLiteral("create table a (x text default 'a;b')"));
    // line is the 1-based line where the statement's text starts, after the leading comment line.
    EXPECT_EQ(s[0].line, 2);
    EXPECT_TRUE(s[1].text.startsWith(u"create function f()"));
    EXPECT_TRUE(s[1].text.endsWith(u"language plpgsql"));
    EXPECT_EQ(s[1].line, 3);
    // block is -1 outside a transaction and 0 for statements inside the first BEGIN ... COMMIT.
    EXPECT_EQ(s[1].block, -1);
    EXPECT_EQ(s[2].block, 0);
    // The E'' escape keeps \' inside the string, so its semicolon does not split the statement.
    EXPECT_EQ(s[3].text, QStringLiteral("insert into a values (E'\\';')"));
    EXPECT_EQ(s[3].block, 0);
    EXPECT_EQ(s[4].block, -1);
    EXPECT_EQ(s[4].line, 14);
}

TEST(ScriptSplit, MariaDbHashCommentsAndBackslashes)
{
    // The # comment and the backslash-escaped quote each hide a semicolon, and the trailing select
    // has none.
    const QList<ScriptStatement> s =
        Script::split(QStringLiteral("# x;\ninsert into t values ('a\\';b');\nselect 1"), Driver::MariaDB);
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0].text, QStringLiteral("insert into t values ('a\\';b')"));
    EXPECT_EQ(s[1].text, QStringLiteral("select 1"));
}

TEST(FilterSyntax, AcceptsTheFormsInUseAndRejectsTheRest)
{
    // Accepted forms include * globs, doubled quotes inside strings, between, in lists and
    // negative numbers.
    for (const char* ok : {"descricao like '*arroz*'", "quantidade > 0", "quantidade = 0", "CODPRODUTO=12",
                           "codproduto between '10' and '20'", "codigobarra is null", "codigobarra is not null",
                           "(a = 1 or b <> 'x') and not c like 'y%'", "preco >= -1.5", "a in (1, 2, 3)",
                           "descricao like '*d''agua*'"}) {
        EXPECT_NO_THROW(detail::parseFilter(QString::fromUtf8(ok))) << ok;
    }
    // Rejected: missing operands, an unterminated string, an unknown operator, two comparisons
    // with no connective, a second statement after ; and an unbalanced parenthesis.
    for (const char* bad : {"descricao like", "quantidade >", "a = 'x", "a ! 1", "a = 1 b = 2", "between 1 and 2",
                            "a = 1; drop table x", "(a = 1"}) {
        EXPECT_THROW(detail::parseFilter(QString::fromUtf8(bad)), Error) << bad;
    }
}

// Both * and % match any run, including an empty one, and _ matches exactly one character.
TEST(FilterSyntax, LikeGlob)
{
    EXPECT_TRUE(detail::likeMatch(u"ARROZ TIPO 1", u"*TIPO*"));
    EXPECT_TRUE(detail::likeMatch(u"ARROZ", u"A_R%"));
    EXPECT_FALSE(detail::likeMatch(u"FEIJAO", u"*ARROZ*"));
    EXPECT_TRUE(detail::likeMatch(u"", u"*"));
}

} // namespace
