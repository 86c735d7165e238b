// The grid's model over a query: columns, texts, and following the query's changes and cursor.
#include "DbFixture.h"

#include "platform/db/DatasetModel.h"
#include "platform/db/Field.h"
#include "platform/db/FieldSettings.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace db;
using namespace dbtest;

namespace {

// Adds nothing to DbTest: each test runs once per server kind listed at the instantiation at the
// end, over the fixture's connection conn.
class ModelTest : public DbTest {};

TEST_P(ModelTest, FollowsTheQuery)
{
    createProducts(QStringLiteral("prod_mod"));
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT codproduto, descricao, preco, quantidade, codigobarra FROM prod_mod "
                            "ORDER BY codproduto"));
    q.setKeyFields(QStringLiteral("codproduto"));
    q.setUpdatingTable(QStringLiteral("prod_mod"));
    q.setCachedUpdates(true);
    // The model is built before the query opens, so it must show no rows until open() and then
    // follow the query's own changes.
    DatasetModel model(&q);
    // The tester checks every signal and answer of the model for consistency and stops the test at
    // the first violation.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    q.open();
    EXPECT_EQ(model.rowCount(), 7);
    EXPECT_EQ(model.columnCount(), 5);

    // Hiding quantidade leaves 4 columns, and moving codigobarra to 0 gives codigobarra,
    // codproduto, descricao, preco, so descricao is column 2 and preco column 3.
    q.fieldByName(QStringLiteral("descricao")).setDisplayLabel(QStringLiteral("Descrição"));
    q.fieldByName(QStringLiteral("quantidade")).setVisible(false);
    q.fieldByName(QStringLiteral("codigobarra")).setPosition(0);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("codigobarra"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, DatasetModel::FieldNameRole).toString(), QStringLiteral("descricao"));
    // Field names are matched without regard to case; a hidden field has no column and gives -1.
    EXPECT_EQ(model.columnOf(QStringLiteral("PRECO")), 3);
    EXPECT_EQ(model.columnOf(QStringLiteral("quantidade")), -1);
    EXPECT_EQ(model.fieldAt(3).name(), QStringLiteral("preco"));

    // Without a format the price shows with a comma and no trailing zero; the format then forces
    // two decimals, so the same cell changes text.
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("25,9"));
    q.fieldByName(QStringLiteral("preco")).setDisplayFormat(QStringLiteral("#,##0.00"));
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("25,90"));
    // Row 1 has no barcode, so its first column reports null; ValueRole gives the raw value rather
    // than the text.
    EXPECT_EQ(model.data(model.index(1, 0), DatasetModel::IsNullRole).toBool(), true);
    EXPECT_EQ(model.data(model.index(0, 1), DatasetModel::ValueRole).toInt(), 1);
    EXPECT_EQ(model.data(model.index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);

    // The cursor and the model's current row move together.
    QSignalSpy current(&model, &DatasetModel::currentRowChanged);
    // Locating product 15 moves the cursor to row 4, and the model both reports that row and
    // signals it as the first argument.
    ASSERT_TRUE(q.locate(QStringLiteral("codproduto"), 15));
    EXPECT_EQ(model.currentRow(), 4);
    ASSERT_FALSE(current.isEmpty());
    EXPECT_EQ(current.last().at(0).toInt(), 4);
    // The link also runs the other way: setting row 2 moves the query's cursor to product 3.
    model.setCurrentRow(2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("codproduto")).asInteger(), 3);

    // Edits through the model, filter and sort, insert and delete: all reach the view.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Writing through the model puts the dataset into Edit and emits dataChanged before post()
    // stores the change in the cache.
    ASSERT_TRUE(model.setData(model.index(0, 2), QStringLiteral("ARROZ NOVO")));
    EXPECT_EQ(q.state(), DatasetState::Edit);
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("ARROZ NOVO"));
    EXPECT_FALSE(changed.isEmpty());
    q.post();
    q.setFilter(QStringLiteral("descricao like '*KG*'"));
    q.setFiltered(true);
    EXPECT_EQ(model.rowCount(), q.recordCount());
    // Sorted by price descending, the first row is product 120.
    q.setIndexFieldNames(QStringLiteral("preco DESC"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("120"));
    q.setFiltered(false);
    // An appended row is a real row of the model (8 rows, current 7) until cancel() takes it away.
    q.append();
    EXPECT_EQ(model.rowCount(), 8);
    EXPECT_EQ(model.currentRow(), 7);
    q.cancel();
    EXPECT_EQ(model.rowCount(), 7);
    q.first();
    q.deleteRecord();
    EXPECT_EQ(model.rowCount(), 6);
    // The delete was only cached, so cancelUpdates() brings the row back.
    q.cancelUpdates();
    EXPECT_EQ(model.rowCount(), 7);
    // Closing leaves neither rows nor columns.
    q.close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

// A field set on every row at once reaches the view as one change of all its rows, not one per row.
TEST_P(ModelTest, ValueOfAllRowsIsOneChange)
{
    createProducts(QStringLiteral("prod_mod_todos"));
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT codproduto, quantidade FROM prod_mod_todos ORDER BY codproduto"));
    q.setCachedUpdates(true);
    DatasetModel model(&q);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    q.open();
    ASSERT_EQ(model.rowCount(), 7);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_EQ(q.setValueOfAllRows(QStringLiteral("quantidade"), 3), 6);
    // All rows at once, and at most the current row again for those that follow it alone.
    ASSERT_GE(changed.size(), 1);
    EXPECT_LE(changed.size(), 2);
    // The first change spans (0,0) to (6,1): every row and both columns in one signal.
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), model.index(0, 0));
    EXPECT_EQ(changed.at(0).at(1).toModelIndex(), model.index(6, 1));
    EXPECT_EQ(model.data(model.index(6, 1)).toString(), QStringLiteral("3"));
}

// Field settings changed in a batch rebuild the view's columns once, when the last batch ends.
TEST_P(ModelTest, FieldSettingsInABatchAreOneReset)
{
    createProducts(QStringLiteral("prod_mod_lote"));
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT codproduto, descricao, preco, quantidade FROM prod_mod_lote"));
    DatasetModel model(&q);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    q.open();
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    {
        // Batches nest: only the end of the outermost one rebuilds the columns, so hiding every
        // field in the inner one causes no reset.
        const FieldSettingsBatch fora(&q);
        {
            const FieldSettingsBatch dentro(&q);
            for (const Field& f : q.fields())
                q.fieldByName(f.name()).setVisible(false);
        }
        EXPECT_EQ(resets.size(), 0);
        q.fieldByName(QStringLiteral("preco")).setVisible(true);
        q.fieldByName(QStringLiteral("preco")).setDisplayLabel(QStringLiteral("Preço"));
    }
    EXPECT_EQ(resets.size(), 1);
    // Only preco was made visible again, so one column remains, with the label set inside the
    // batch.
    ASSERT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Preço"));
    { const FieldSettingsBatch nada(&q); } // nothing changed: no reset
    EXPECT_EQ(resets.size(), 1);
}

// kindName gives each instantiation its readable name.
INSTANTIATE_TEST_SUITE_P(Servers, ModelTest, ::testing::Values(ServerKind::Postgres, ServerKind::MariaDB), kindName);

} // namespace
