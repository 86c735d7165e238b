// Queries on both servers: parameters and types, cursor, locate, local sort and filter, refresh.
#include "DbFixture.h"

#include "platform/db/Field.h"
#include "platform/rtl/Currency.h"

#include <QSqlQuery>
#include <cmath>

using namespace db;
using namespace dbtest;

namespace {

class QueryTest : public DbTest {};

// The text mixes a quote, a backslash, double quotes, accented letters, a character outside the
// Basic Multilingual Plane, a semicolon, a comment dash pair and a colon before a name; bound as a
// parameter value, all of it must reach the server and come back unchanged.
const QString tricky = QStringLiteral("O'Brien \\ \"aspas\" ação ÇÃÕ 😀 ; -- :naoparam");

TEST_P(QueryTest, ParametersAndTypesRoundTrip)
{
    // Each exec and sql call here takes the PostgreSQL text first and the MariaDB text second, as
    // the column types in the CREATE below show (bytea against blob, timestamptz against
    // timestamp).
    exec("DROP TABLE IF EXISTS tipos", "DROP TABLE IF EXISTS tipos");
    // The instante column is declared null on MariaDB so that the second row, which is all nulls,
    // can store NULL there as well.
    exec("CREATE TABLE tipos (id integer primary key, grande bigint, real8 double precision, valor numeric(12,2), "
         "curto varchar(20), longo text, ativo boolean, dia date, hora time, momento timestamp(3), "
         "instante timestamptz, dados bytea)",
         "CREATE TABLE tipos (id integer primary key, grande bigint, real8 double, valor decimal(12,2), "
         "curto varchar(20), longo text, ativo boolean, dia date, hora time, momento datetime(3), "
         "instante timestamp(3) null, dados blob)");
    // The time is late in the evening and has milliseconds, so any shift between zones would also
    // change the date read back, and timestamp(3) and datetime(3) must keep the 123 ms.
    const QDateTime wall(QDate(2024, 1, 30), QTime(23, 30, 15, 123));
    const QDateTime instant = QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC);
    const QByteArray bytes("a\0b\xff", 4);
    Query ins(conn.get());
    ins.setSql(QStringLiteral("INSERT INTO tipos VALUES (:id, :grande, :real8, :valor, :curto, :longo, :ativo, :dia, "
                              ":hora, :momento, :instante, :dados)"));
    ins.paramByName(QStringLiteral("id")).setInteger(1);
    // The name is written in capitals, so parameter lookup must ignore case. 9007199254740993 is
    // 2^53 + 1, so a trip through a double would read back as 9007199254740992.
    ins.paramByName(QStringLiteral("GRANDE")).setInteger(9007199254740993LL); // not exact as a double
    ins.paramByName(QStringLiteral("real8")).setFloat(0.1);
    ins.paramByName(QStringLiteral("valor")).setCurrency(rtl::Currency::fromString(QStringLiteral("1234,56")));
    ins.paramByName(QStringLiteral("curto")).setText(QStringLiteral("ação 😀"));
    ins.paramByName(QStringLiteral("longo")).setText(tricky);
    ins.paramByName(QStringLiteral("ativo")).setBoolean(true);
    // 29 February 2024 is a leap day, so a wrong year or day calculation would reject or shift it.
    ins.paramByName(QStringLiteral("dia")).setDate(QDate(2024, 2, 29));
    ins.paramByName(QStringLiteral("hora")).setTime(QTime(8, 5, 9));
    ins.paramByName(QStringLiteral("momento")).setDateTime(wall);
    ins.paramByName(QStringLiteral("instante")).setDateTime(instant);
    ins.paramByName(QStringLiteral("dados")).setBytes(bytes);
    EXPECT_EQ(ins.execSql(), 1);
    // A row of nulls, each typed by its parameter.
    ins.paramByName(QStringLiteral("id")).setInteger(2);
    // Each null keeps the type its parameter took for row 1, so the server still receives a typed
    // null for every column, the bytea and timestamptz ones included.
    for (const char* n : {"grande", "real8", "valor", "curto", "longo", "ativo", "dia", "hora", "momento",
                          "instante", "dados"})
        ins.paramByName(QString::fromUtf8(n)).setNull(ins.paramByName(QString::fromUtf8(n)).type());
    EXPECT_EQ(ins.execSql(), 1);

    // The same parameter twice, and a text that looks like SQL found only by its exact value.
    Query q(conn.get());
    // :t appears twice but is one parameter, as the next line asserts. No row has id 99, so only
    // row 1 matches, through longo. Row 2's null longo matches nothing.
    q.setSql(QStringLiteral("SELECT * FROM tipos WHERE longo = :t OR (curto = :t AND id = 99) ORDER BY id"));
    ASSERT_EQ(q.params().count(), 1);
    q.paramByName(QStringLiteral("t")).setText(tricky);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("id")).type(), FieldType::Integer);
    EXPECT_EQ(q.fieldByName(QStringLiteral("grande")).type(), FieldType::LargeInt);
    EXPECT_EQ(q.fieldByName(QStringLiteral("grande")).asInteger(), 9007199254740993LL);
    EXPECT_EQ(q.fieldByName(QStringLiteral("real8")).type(), FieldType::Float);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("real8")).asFloat(), 0.1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("valor")).type(), FieldType::Numeric);
    EXPECT_EQ(q.fieldByName(QStringLiteral("valor")).asCurrency(), rtl::Currency::fromString(QStringLiteral("1234,56")));
    EXPECT_EQ(q.fieldByName(QStringLiteral("valor")).asString(), QStringLiteral("1234,56"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("curto")).type(), FieldType::Text);
    // The size comes from varchar(20) in the table definition.
    EXPECT_EQ(q.fieldByName(QStringLiteral("curto")).def().size, 20);
    EXPECT_EQ(q.fieldByName(QStringLiteral("curto")).asString(), QStringLiteral("ação 😀"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("longo")).type(), FieldType::Memo);
    EXPECT_EQ(q.fieldByName(QStringLiteral("longo")).asString(), tricky);
    EXPECT_EQ(q.fieldByName(QStringLiteral("ativo")).type(), FieldType::Boolean);
    EXPECT_TRUE(q.fieldByName(QStringLiteral("ativo")).asBoolean());
    EXPECT_EQ(q.fieldByName(QStringLiteral("dia")).type(), FieldType::Date);
    EXPECT_EQ(q.fieldByName(QStringLiteral("dia")).asDate(), QDate(2024, 2, 29));
    // A date's string form is day/month/year with four-digit years.
    EXPECT_EQ(q.fieldByName(QStringLiteral("dia")).asString(), QStringLiteral("29/02/2024"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("hora")).type(), FieldType::Time);
    EXPECT_EQ(q.fieldByName(QStringLiteral("hora")).asTime(), QTime(8, 5, 9));
    EXPECT_EQ(q.fieldByName(QStringLiteral("momento")).type(), FieldType::Timestamp);
    // The wall clock written is the wall clock read, whatever the zones of the process and the server.
    EXPECT_EQ(q.fieldByName(QStringLiteral("momento")).asDateTime().date(), wall.date());
    EXPECT_EQ(q.fieldByName(QStringLiteral("momento")).asDateTime().time(), wall.time());
    // A timestamptz value is compared in UTC, because the zone it is read back in may differ from
    // the zone it was written in.
    EXPECT_EQ(q.fieldByName(QStringLiteral("instante")).asDateTime().toUTC(), instant);
    EXPECT_EQ(q.fieldByName(QStringLiteral("dados")).type(), FieldType::Bytes);
    EXPECT_EQ(q.fieldByName(QStringLiteral("dados")).asBytes(), bytes);

    // Closing and setting new SQL replaces the parameter list, so the only parameter now is id.
    q.close();
    q.setSql(QStringLiteral("SELECT * FROM tipos WHERE id = :id"));
    q.paramByName(QStringLiteral("id")).setInteger(2);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    // Every column except the key must read as null in the row of typed nulls.
    for (const Field& f : q.fields()) {
        if (f.name() != u"id") {
            EXPECT_TRUE(f.isNull()) << f.name().toStdString();
        }
    }
    // Null fields still answer the typed getters: a null integer reads as 0 and a null text as an
    // empty QString.
    EXPECT_EQ(q.fieldByName(QStringLiteral("grande")).asInteger(), 0);
    EXPECT_EQ(q.fieldByName(QStringLiteral("curto")).asString(), QString());
}

// Rows are read from the server's text without the driver's conversion where that is plain; every value must
// still be what the driver makes of it, edge values and repeated texts included.
TEST_P(QueryTest, RowsReadAsTheDriverReadsThem)
{
    // The row-reading path checked here is used only on PostgreSQL, so on MariaDB there is nothing
    // to compare.
    if (!pg())
        GTEST_SKIP() << "only PostgreSQL rows are read past the driver";
    // The query builds 10000 rows whose values cycle through edge cases by i modulo a small
    // number: the smallest int, the largest bigint minus i, NaN and the infinities, a numeric NaN
    // and a 23-digit numeric, infinite, BC and five-digit-year dates, char(5) padding, money, and
    // texts that repeat or stay constant over long runs. Each column also has nulls.
    const QString text = QStringLiteral(
        "SELECT i,"
        " (CASE i % 4 WHEN 0 THEN NULL WHEN 1 THEN -2147483648 WHEN 2 THEN 0 ELSE i END)::integer AS inteiro,"
        " (CASE WHEN i % 5 = 0 THEN NULL ELSE 9223372036854775807 - i END)::bigint AS grande,"
        " ((ARRAY['NaN','Infinity','-Infinity','1e-300','0.1','-2.5e10',NULL])[i % 7 + 1])::float8 AS real8,"
        " ((ARRAY['NaN','-0.005','12345678901234567890.123','0',NULL,'7.10'])[i % 6 + 1])::numeric AS valor,"
        " ((ARRAY['t','f',NULL])[i % 3 + 1])::boolean AS ativo,"
        " ((ARRAY['infinity','-infinity','2024-02-29','0044-03-15 BC','0001-01-01',NULL,'12345-06-07'])"
        "[i % 7 + 1])::date AS dia,"
        " ((ARRAY['','ação 😀',NULL,'ab'])[i % 4 + 1])::char(5) AS fixo,"
        " CASE WHEN i % 2 = 0 THEN 'par' ELSE 'n' || i END AS texto,"
        " CASE WHEN i < 5000 THEN 'loja' ELSE 'outra' END AS constante,"
        " (CASE WHEN i % 3 = 0 THEN 1.5 END)::money AS dinheiro "
        "FROM generate_series(1, 10000) AS i ORDER BY i");
    Query q(conn.get());
    q.setSql(text);
    // The first pass calls close on a query that was never opened, which must do nothing.
    for (int pass = 0; pass < 2; ++pass) { // the second open is sized by the first
        q.close();
        q.open();
        // A plain QSqlQuery on the same connection runs the same text, and its values are the
        // reference for every cell.
        QSqlQuery driver(conn->database());
        ASSERT_TRUE(driver.exec(text));
        int row = 0;
        while (driver.next()) {
            // If the reference has more rows, this fails before valueAt reads past the end of the
            // dataset.
            ASSERT_LT(row, q.recordCount());
            for (int c = 0; c < q.fieldCount(); ++c) {
                const QVariant want = driver.value(c);
                const QVariant got = q.valueAt(row, c);
                const std::string where = q.fieldDef(c).name.toStdString() + " row " + std::to_string(row);
                // Nullness must agree first; once both sides are null, there is no value left to
                // compare.
                ASSERT_EQ(q.isNullAt(row, c), want.isNull()) << where;
                if (want.isNull())
                    continue;
                switch (q.fieldDef(c).type) {
                case FieldType::Integer:
                case FieldType::LargeInt: EXPECT_EQ(got.toLongLong(), want.toLongLong()) << where; break;
                case FieldType::Float:
                case FieldType::Numeric: {
                    const double a = got.toDouble(), b = want.toDouble();
                    // NaN never equals itself, so a pair of NaNs counts as a match; any other pair
                    // must be exactly equal, including the infinities.
                    EXPECT_TRUE((std::isnan(a) && std::isnan(b)) || a == b) << where << ": " << a << " " << b;
                    break;
                }
                case FieldType::Boolean: EXPECT_EQ(got.toBool(), want.toBool()) << where; break;
                case FieldType::Date: EXPECT_EQ(got.toDate(), want.toDate()) << where; break;
                // The only non-null money value the query produces is 1.5, so this checks against
                // that number and not against the driver's value.
                case FieldType::Currency: EXPECT_DOUBLE_EQ(got.toDouble(), 1.5) << where; break;
                // Text columns, the char(5) column with its padding among them, are compared
                // through their string forms.
                default: EXPECT_EQ(got.toString(), want.toString()) << where; break;
                }
            }
            ++row;
        }
        EXPECT_EQ(row, q.recordCount());
    }
    EXPECT_EQ(q.fieldByName(QStringLiteral("dia")).type(), FieldType::Date);
    EXPECT_EQ(q.fieldByName(QStringLiteral("fixo")).type(), FieldType::Text);
    EXPECT_EQ(q.fieldByName(QStringLiteral("dinheiro")).type(), FieldType::Currency);
}

TEST_P(QueryTest, CastsCommentsAndUnsetParameters)
{
    Query q(conn.get());
    // Only :d and :n are parameters. The ::date and ::integer casts, the quoted ':x', the block
    // comment and the line comment (which ends at the \n) must not produce parameters.
    q.setSql(sql("SELECT (:d::date + 5) AS vence, ':x' AS texto /* :y */ -- :z\n, :n::integer AS nada",
                 "SELECT DATE_ADD(:d, INTERVAL 5 DAY) AS vence, ':x' AS texto /* :y */ -- :z\n, :n AS nada"));
    // Parameter names come in the order in which they appear in the text.
    EXPECT_EQ(q.params().names(), (QStringList{QStringLiteral("d"), QStringLiteral("n")}));
    q.paramByName(QStringLiteral("d")).setDate(QDate(2024, 1, 30));
    q.open();
    // 30 January plus 5 days crosses the end of the month and lands on 4 February.
    EXPECT_EQ(q.fieldByName(QStringLiteral("vence")).asDate(), QDate(2024, 2, 4));
    EXPECT_EQ(q.fieldByName(QStringLiteral("texto")).asString(), QStringLiteral(":x"));
    // :n was never set, so it is sent as null.
    EXPECT_TRUE(q.fieldByName(QStringLiteral("nada")).isNull());
    // :y appears only inside a comment, so looking it up as a parameter throws.
    EXPECT_THROW(q.paramByName(QStringLiteral("y")), Error);
}

// The test runs in Brazil's zone, whose summer time began at midnight on 4 Nov 2018: that day has no midnight, and
// a day taken as its midnight was no moment at all (read back, and filtered on, as 30/12/1899).
TEST_P(QueryTest, ADayWhoseMidnightTheZoneSkipsIsThatDay)
{
    Query q(conn.get());
    q.setSql(sql("SELECT DATE '2018-11-04' AS dia, TIMESTAMP '2018-11-04 00:00:00' AS momento",
                 "SELECT DATE('2018-11-04') AS dia, CAST('2018-11-04 00:00:00' AS DATETIME) AS momento"));
    q.open();
    const Field& dia = q.fieldByName(QStringLiteral("dia"));
    EXPECT_EQ(dia.asDate(), QDate(2018, 11, 4));
    EXPECT_TRUE(dia.asDateTime().isValid());
    EXPECT_EQ(dia.asDateTime().date(), QDate(2018, 11, 4));
    EXPECT_EQ(dia.asString(), QStringLiteral("04/11/2018"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("momento")).asDateTime().date(), QDate(2018, 11, 4));
    // A date filter accepts both the day/month/year form and the ISO form, and each must find the
    // one row.
    for (const char* filter : {"dia = '04/11/2018'", "dia = '2018-11-04'"}) {
        SCOPED_TRACE(filter);
        q.setFilter(QString::fromUtf8(filter));
        q.setFiltered(true);
        EXPECT_EQ(q.recordCount(), 1);
        // Filtering is turned off between attempts, so each filter is applied to the full dataset.
        q.setFiltered(false);
    }
}

TEST_P(QueryTest, ServerErrorsKeepTheOpenDataset)
{
    createProducts(QStringLiteral("prod_err"));
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT * FROM prod_err ORDER BY codproduto"));
    q.open();
    // This moves the cursor to row 2. The failing statement below must leave that position alone.
    q.next();
    try {
        // The error is raised through the connection, not the open query, while the query stays
        // active.
        conn->execute(QStringLiteral("SELECT coluna_que_nao_existe FROM prod_err"));
        FAIL() << "no error";
    } catch (const Error& e) {
        // An unknown column is reported as a statement error, and the server's message names the
        // column.
        EXPECT_EQ(e.kind(), Error::Kind::Statement);
        EXPECT_TRUE(e.message().contains(u"coluna_que_nao_existe")) << e.message().toStdString();
    }
    EXPECT_EQ(q.recNo(), 2);
    Query bad(conn.get());
    bad.setSql(QStringLiteral("SELECT * FROM tabela_inexistente"));
    // A failed open throws and must leave the query inactive, not half-open.
    EXPECT_THROW(bad.open(), Error);
    EXPECT_FALSE(bad.isActive());
}

TEST_P(QueryTest, CursorMovesAsTheOriginalDid)
{
    createProducts(QStringLiteral("prod_cur"));
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT * FROM prod_cur ORDER BY codproduto"));
    q.open();
    EXPECT_EQ(q.recordCount(), 7);
    // Right after opening, the cursor is on record 1 and bof is already true.
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.recNo(), 1);
    // prior on the first record stays there and keeps bof set.
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recNo(), 1);
    // In this dataset, last sets eof at once, before any next is called.
    q.last();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.fieldByName(QStringLiteral("codproduto")).asInteger(), 120);
    // next past the last record keeps the cursor on record 7.
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.recNo(), 7);
    EXPECT_EQ(codes(q), (QList<int>{1, 2, 3, 12, 15, 20, 120}));
    EXPECT_THROW(q.fieldByName(QStringLiteral("nao_existe")), Error);

    Query empty(conn.get());
    empty.setSql(QStringLiteral("SELECT * FROM prod_cur WHERE codproduto < 0"));
    empty.open();
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    // An empty result has both bof and eof set and the record number 0.
    EXPECT_EQ(empty.recNo(), 0);
    // The field exists, but there is no row to read it from, so reading it throws.
    EXPECT_THROW(empty.fieldByName(QStringLiteral("descricao")).asString(), Error);
}

struct LocateCase {
    // One or more field names separated by semicolons, matched without regard to case, with one
    // value per name.
    const char* fields;
    QVariantList values;
    LocateOptions options;
    int found; // code of the row found, 0 = not found (the cursor stays)
};

TEST_P(QueryTest, LocateTable)
{
    createProducts(QStringLiteral("prod_loc"));
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT * FROM prod_loc"));
    q.open();
    // Sorting by code makes the partial-key cases scan in code order.
    q.setIndexFieldNames(QStringLiteral("codproduto"));
    const LocateOptions ci = LocateOption::CaseInsensitive;
    const LocateOptions partial = LocateOption::PartialKey;
    const LocateOptions both = ci | partial;
    // Case by case: "12" as a partial key finds 12 before 120. "9" and "1a" begin no code. "arr"
    // with case ignored finds 1, but with case kept only 2's lower-case description matches. "ARR"
    // with case kept finds 1. Accents are not folded, so "acu" fails. A whole-value search needs
    // the whole text. An invalid QVariant finds the first null barcode. "7,99" converts like 7.99.
    // A text that is no number simply fails to match.
    const std::vector<LocateCase> cases = {
        {"codproduto", {12}, {}, 12},
        {"CodProduto", {QStringLiteral("12")}, partial, 12}, // first code beginning with 12 in code order
        {"codproduto", {QStringLiteral("1")}, partial, 1},
        {"codproduto", {QStringLiteral("9")}, partial, 0},
        {"codproduto", {QStringLiteral("1a")}, partial, 0},
        {"descricao", {QStringLiteral("arr")}, both, 1},
        {"descricao", {QStringLiteral("arr")}, partial, 2},
        {"descricao", {QStringLiteral("ARR")}, partial, 1},
        {"descricao", {QStringLiteral("açú")}, both, 120},
        {"descricao", {QStringLiteral("acu")}, both, 0}, // accents count
        {"descricao", {QStringLiteral("arroz integral 1KG")}, ci, 2},
        {"descricao", {QStringLiteral("arroz integral")}, ci, 0},
        {"razaossocialnome", {QStringLiteral("cerealista sul")}, ci, 1},
        {"razaossocialnome;codproduto", {QStringLiteral("cerealista sul"), 2}, ci, 2},
        {"codigobarra", {QVariant()}, {}, 2},
        {"preco", {7.99}, {}, 12},
        {"preco", {QStringLiteral("7,99")}, {}, 12},
        {"quantidade", {QStringLiteral("abc")}, {}, 0},
    };
    for (const LocateCase& c : cases) {
        // Each case starts from code 12, so a failed search can show that the cursor did not move.
        q.setRecNo(4); // code 12
        const int before = int(q.fieldByName(QStringLiteral("codproduto")).asInteger());
        const bool found = q.locate(QString::fromUtf8(c.fields), c.values, c.options);
        const int now = int(q.fieldByName(QStringLiteral("codproduto")).asInteger());
        EXPECT_EQ(found, c.found != 0) << c.fields << " " << c.values.value(0).toString().toStdString();
        EXPECT_EQ(now, c.found != 0 ? c.found : before) << c.fields << " " << c.values.value(0).toString().toStdString();
    }
    // An unknown field name throws instead of returning false.
    EXPECT_THROW(q.locate(QStringLiteral("semcampo"), QVariant(1)), Error);

    // Over the current order and filter.
    q.setIndexFieldNames(QStringLiteral("codproduto DESC"));
    // With descending order, the first code beginning with "12" is now 120, not 12.
    ASSERT_TRUE(q.locate(QStringLiteral("codproduto"), QStringLiteral("12"), partial));
    EXPECT_EQ(q.fieldByName(QStringLiteral("codproduto")).asInteger(), 120);
    q.setFilter(QStringLiteral("quantidade > 0"));
    q.setFiltered(true);
    // Code 2 has quantity 0, so the filter hides it and locate fails even though the row exists.
    EXPECT_FALSE(q.locate(QStringLiteral("codproduto"), 2));
}

TEST_P(QueryTest, SortByIndexFieldNames)
{
    createProducts(QStringLiteral("prod_sort"));
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT * FROM prod_sort ORDER BY codproduto"));
    q.open();
    q.setRecNo(4); // code 12 stays current through every sort
    q.setIndexFieldNames(QStringLiteral("descricao"));
    // Letters first ignoring case and accents: AÇÚCAR, Água, arroz integral, ARROZ TIPO...
    EXPECT_EQ(codes(q), (QList<int>{120, 15, 2, 1, 20, 3, 12}));
    EXPECT_EQ(q.fieldByName(QStringLiteral("codproduto")).asInteger(), 12);
    q.setIndexFieldNames(QStringLiteral("preco DESC"));
    // With prices descending, ties and all, the expected order is fixed for this product set.
    EXPECT_EQ(codes(q), (QList<int>{1, 120, 20, 2, 12, 3, 15}));
    q.setIndexFieldNames(QStringLiteral("codigobarra"));
    // Codes 2 and 20 have null barcodes, and nulls sort first.
    EXPECT_EQ(codes(q).mid(0, 2), (QList<int>{2, 20})); // nulls first
    q.setIndexFieldNames(QStringLiteral("quantidade;codproduto DESC"));
    // Semicolons separate sort keys, and each key takes its own direction; code descending breaks
    // ties within a quantity.
    EXPECT_EQ(codes(q), (QList<int>{12, 120, 2, 3, 20, 1, 15}));
    EXPECT_EQ(q.fieldByName(QStringLiteral("codproduto")).asInteger(), 12);
    // Unknown fields and direction words other than DESC are rejected with an error.
    EXPECT_THROW(q.setIndexFieldNames(QStringLiteral("semcampo")), Error);
    EXPECT_THROW(q.setIndexFieldNames(QStringLiteral("descricao para cima")), Error);
    // An empty index leaves the order the statement produced, which is by code.
    q.setIndexFieldNames(QString());
    EXPECT_EQ(codes(q), (QList<int>{1, 2, 3, 12, 15, 20, 120}));
    // The order survives a reopen.
    q.setIndexFieldNames(QStringLiteral("CodProduto DESC"));
    q.close();
    q.open();
    EXPECT_EQ(codes(q).first(), 120);

    // A text column without a single value (a shop with no barcodes yet) sorts as all nulls.
    Query vazia(conn.get());
    // The cast gives the column a text type even though every value is null.
    vazia.setSql(QStringLiteral("SELECT codproduto, CAST(NULL AS varchar(14)) AS vazio FROM prod_sort ORDER BY codproduto"));
    vazia.open();
    vazia.setIndexFieldNames(QStringLiteral("vazio"));
    EXPECT_EQ(codes(vazia), (QList<int>{1, 2, 3, 12, 15, 20, 120}));
    vazia.setIndexFieldNames(QStringLiteral("vazio DESC;codproduto DESC"));
    // With every key value null, the second key decides the whole order.
    EXPECT_EQ(codes(vazia), (QList<int>{120, 20, 15, 12, 3, 2, 1}));
}

struct FilterCase {
    const char* filter;
    // Options that apply to this one filter, set before it is applied.
    FilterOptions options;
    QList<int> expected; // in code order
};

TEST_P(QueryTest, FilterTable)
{
    createProducts(QStringLiteral("prod_fil"));
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT * FROM prod_fil ORDER BY codproduto"));
    q.open();
    const FilterOptions ci = FilterOption::CaseInsensitive;
    // Both * and % work as wildcards in like, '' is an embedded quote, and case is ignored only
    // with the option. between compares codes as numbers even with quoted bounds: 120 is excluded,
    // though as a text '120' would fall between '10' and '20'. containing takes % and _ literally,
    // so those searches find nothing.
    const std::vector<FilterCase> cases = {
        {"descricao like '*arroz*'", {}, {2}},
        {"descricao like '*arroz*'", ci, {1, 2}},
        {"descricao like '*ÁGUA*'", ci, {3, 15}},
        {"descricao like '*d''água*'", ci, {3}},
        {"descricao like 'arroz%'", ci, {1, 2}},
        {"descricao like '%5kg'", ci, {1, 120}},
        {"quantidade > 0", {}, {1, 3, 15, 20}},
        {"quantidade = 0", {}, {2, 120}},
        {"CODPRODUTO=12", {}, {12}},
        {"codproduto between '10' and '20'", {}, {12, 15, 20}},
        {"codigobarra is null", {}, {2, 20}},
        {"codigobarra is not null and quantidade <= 0", {}, {12, 120}},
        {"quantidade < 0 or preco >= 19.9", {}, {1, 12, 120}},
        {"not (quantidade > 0)", {}, {2, 12, 120}},
        {"preco = 7.99", {}, {12}},
        {"razaossocialnome = 'cerealista sul'", ci, {1, 2}},
        {"codproduto in (1, 3, 999)", {}, {1, 3}},
        {"codigobarra like '7890*'", {}, {3, 12, 15, 120}},
        // CONTAINING finds the text as it stands: wildcards and quotes are characters.
        {"descricao containing 'arroz'", ci, {1, 2}},
        {"descricao containing 'D''ÁGUA'", ci, {3}},
        {"descricao containing '%'", {}, {}},
        {"descricao containing 'a_r'", ci, {}},
        {"not descricao containing 'arroz'", ci, {3, 12, 15, 20, 120}},
    };
    for (const FilterCase& c : cases) {
        // Filtering is switched off before the options and text change, so each case applies to
        // the full seven rows.
        q.setFiltered(false);
        q.setFilterOptions(c.options);
        q.setFilter(QString::fromUtf8(c.filter));
        q.setFiltered(true);
        EXPECT_EQ(codes(q), c.expected) << c.filter;
        EXPECT_EQ(q.recordCount(), c.expected.size()) << c.filter;
    }
    // Bad filters are errors and leave the filter in force as it was.
    q.setFilterOptions({});
    q.setFilter(QStringLiteral("quantidade > 0"));
    // The bad filters are an incomplete expression, an unknown field, a text compared to a number,
    // and like applied to a number.
    for (const char* bad : {"quantidade >", "semcampo = 1", "preco = 'abc'", "descricao like 5"}) {
        EXPECT_THROW(q.setFilter(QString::fromUtf8(bad)), Error) << bad;
        EXPECT_EQ(q.filter(), QStringLiteral("quantidade > 0"));
        // 4 is the row count of the filter still in force, codes 1, 3, 15 and 20.
        EXPECT_EQ(q.recordCount(), 4);
    }
    q.setFiltered(false);
    EXPECT_EQ(q.recordCount(), 7);
    // Filtering keeps the current row when it still shows, else goes to the first.
    q.setRecNo(5); // code 15
    q.setFilter(QStringLiteral("quantidade > 0"));
    q.setFiltered(true);
    // Code 15 has a positive quantity, so it remains current.
    EXPECT_EQ(q.fieldByName(QStringLiteral("codproduto")).asInteger(), 15);
    q.setFilter(QStringLiteral("quantidade = 0"));
    // Code 15 has quantity above 0, so the new filter hides it and the cursor moves to the first
    // visible row.
    EXPECT_EQ(q.recNo(), 1);
}

TEST_P(QueryTest, RefreshKeepsPositionAndRefreshRecordRereads)
{
    createProducts(QStringLiteral("prod_ref"));
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT codproduto, descricao, preco FROM prod_ref ORDER BY codproduto"));
    // The key field lets refreshRecord find the current row again on the server.
    q.setKeyFields(QStringLiteral("codproduto"));
    q.open();
    q.fieldByName(QStringLiteral("descricao")).setDisplayLabel(QStringLiteral("Descrição"));
    ASSERT_TRUE(q.locate(QStringLiteral("codproduto"), 15));
    // The new code 4 sorts between 3 and 12, so code 15 moves from row 5 to row 6 after refresh.
    exec(QStringLiteral("INSERT INTO prod_ref (codproduto, descricao, preco) VALUES (4, 'NOVO', 1)"));
    exec(QStringLiteral("UPDATE prod_ref SET preco = 2.00 WHERE codproduto = 15"));
    q.refresh();
    EXPECT_EQ(q.recordCount(), 8);
    EXPECT_EQ(q.fieldByName(QStringLiteral("codproduto")).asInteger(), 15);
    EXPECT_EQ(q.recNo(), 6);
    EXPECT_EQ(q.fieldByName(QStringLiteral("preco")).asFloat(), 2.0);
    // Field settings such as the display label survive the refresh.
    EXPECT_EQ(q.fieldByName(QStringLiteral("descricao")).displayLabel(), QStringLiteral("Descrição"));

    exec(QStringLiteral("UPDATE prod_ref SET descricao = 'ÁGUA COM GÁS' WHERE codproduto = 15"));
    // Only the current row is read again; the count stays 8.
    q.refreshRecord();
    EXPECT_EQ(q.fieldByName(QStringLiteral("descricao")).asString(), QStringLiteral("ÁGUA COM GÁS"));
    EXPECT_EQ(q.recordCount(), 8);
    exec(QStringLiteral("DELETE FROM prod_ref WHERE codproduto = 15"));
    try {
        q.refreshRecord();
        FAIL() << "no error";
    } catch (const Error& e) {
        // Once the current row's key no longer exists on the server, rereading it is a conflict.
        EXPECT_EQ(e.kind(), Error::Kind::Conflict);
    }
    // The current row gone: refresh keeps the row number.
    q.refresh();
    EXPECT_EQ(q.recNo(), 6);
}

TEST_P(QueryTest, FieldDefinitions)
{
    createProducts(QStringLiteral("prod_def"));
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT p.codproduto, p.descricao, p.preco * 2 AS dobro FROM prod_def p"));
    q.open();
    Field desc = q.fieldByName(QStringLiteral("DESCRICAO"));
    // Only the PostgreSQL driver reports the table a column came from.
    if (pg()) {
        EXPECT_EQ(desc.def().originTable, QStringLiteral("prod_def"));
        EXPECT_EQ(desc.origin(), QStringLiteral("prod_def.descricao"));
    }
    // The origin can be set by hand, and the new value replaces the reported one.
    desc.setOrigin(QStringLiteral("p.descricao"));
    EXPECT_EQ(desc.origin(), QStringLiteral("p.descricao"));
    // Positions count from 0, so descricao is at 1 in the select list.
    EXPECT_EQ(desc.position(), 1);
    // Moving dobro to the front shifts the others, so descricao moves to 2.
    q.fieldByName(QStringLiteral("dobro")).setPosition(0);
    EXPECT_EQ(q.field(0).name(), QStringLiteral("dobro"));
    EXPECT_EQ(desc.position(), 2);
    q.fieldByName(QStringLiteral("codproduto")).setVisible(false);
    // Hidden fields are left out of visibleFields, which keeps the current field order.
    ASSERT_EQ(q.visibleFields().size(), 2);
    EXPECT_EQ(q.visibleFields().at(1).name(), QStringLiteral("descricao"));
    // Settings are kept by name when the statement runs again.
    q.close();
    q.open();
    EXPECT_EQ(q.field(0).name(), QStringLiteral("dobro"));
    EXPECT_FALSE(q.fieldByName(QStringLiteral("codproduto")).visible());
    EXPECT_EQ(q.fieldByName(QStringLiteral("descricao")).origin(), QStringLiteral("p.descricao"));
}

// Every test runs once against each server, and kindName names the instance.
INSTANTIATE_TEST_SUITE_P(Servers, QueryTest, ::testing::Values(ServerKind::Postgres, ServerKind::MariaDB), kindName);

} // namespace
