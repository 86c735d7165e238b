// A query of the program read by a layout: the page band at the query's current row, a data band over all its
// rows, the cursor left where it was, and a closed query printing nothing.
#include "ReportTestTools.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/QueryDataSource.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

using namespace report;

TEST(QueryDataSource, LayoutReadsTheQueryWithoutMovingIt)
{
    // The three rows are inserted out of no particular order, but the select orders by codproduto,
    // so the data band must see ARROZ, FEIJÃO, CAFÉ in that order.
    REQUIRE_POSTGRES();
    testsupport::ScratchDatabase scratch(testsupport::ServerKind::Postgres, QStringLiteral("report"));
    scratch.exec(QStringLiteral("create table produto (codproduto integer primary key, descricao varchar(60), "
                                "preco numeric(15,4));\n"
                                "insert into produto values (1, 'ARROZ', 21.9), (2, 'FEIJÃO', 8.49), (3, 'CAFÉ', 15)"));
    db::ConnectionSettings settings;
    settings.host = scratch.server().host;
    settings.port = scratch.server().port;
    settings.user = scratch.server().user;
    settings.password = scratch.server().password;
    settings.database = scratch.name();
    db::Connection connection(settings);
    connection.open();
    db::Query query(&connection);
    query.setSql(QStringLiteral("select codproduto, descricao, preco from produto order by codproduto"));
    query.open();
    // Opening leaves the cursor on the first row and one next() moves it to the second, so recNo
    // is 2 and FEIJÃO is the row the page band must print.
    query.next();
    ASSERT_EQ(query.recNo(), 2);

    // The page band reads only the current row, its price through the "%2.2m" format (8.49 gives
    // "R$ 8,49"); the data band walks every row, with its field names unquoted and in another case
    // than the columns.
    auto layout = reporttest::layoutFromJson(R"({"format": "etiqueta-layout/1", "name": "Q",
        "pages": [{"width": 60, "height": 40, "bands": [
          {"kind": "page", "objects": [{"type": "text", "name": "Atual", "left": 0, "top": 0, "width": 60, "height": 5,
            "text": "[frxDBDataset1.\"descricao\"] [frxDBDataset1.\"preco\"]", "format": "%2.2m"}]},
          {"kind": "data", "dataset": "frxDBDataset1", "top": 6, "height": 5, "objects": [
            {"type": "text", "name": "Linha", "left": 0, "top": 0, "width": 60, "height": 5,
             "text": "[frxDBDataset1.codproduto] [frxDBDataset1.DESCRICAO]"}]}]}]})");
    QueryDataSource source(QStringLiteral("frxDBDataset1"), &query);
    layout->setDataSource(source.name(), &source);

    const PreparedReport& r = layout->prepare();
    QStringList lines;
    QString current;
    // Each "Linha" item is one data-band row; the only other item is the page band's text.
    for (const PreparedItem& item : r.pages.front().items) {
        if (item.name == QLatin1String("Linha"))
            lines << item.text;
        else
            current = item.text;
    }
    EXPECT_EQ(current, QStringLiteral("FEIJÃO R$ 8,49"));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("1 ARROZ"), QStringLiteral("2 FEIJÃO"), QStringLiteral("3 CAFÉ")}));
    // Walking all rows for the data band must put the cursor back on row 2.
    EXPECT_EQ(query.recNo(), 2);

    // A closed query gives the data band no rows, leaving only the page band's item, whose two
    // empty fields leave just the space between them.
    query.close();
    const PreparedReport& closed = layout->prepare();
    ASSERT_EQ(closed.pages.front().items.size(), 1u);
    EXPECT_EQ(closed.pages.front().items.front().text, QStringLiteral(" "));
}
