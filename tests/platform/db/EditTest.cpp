// Edit, insert, delete with cached updates and applyUpdates, on both servers.
#include "DbFixture.h"

#include "platform/db/Field.h"
#include "platform/db/Table.h"

using namespace db;
using namespace dbtest;

namespace {

class EditTest : public DbTest {
protected:
    QVariant value(const QString& statement) { return conn->selectValue(statement); }
};

TEST_P(EditTest, TableRoundTripKeepsServerDefaults)
{
    exec("DROP TABLE IF EXISTS cfg", "DROP TABLE IF EXISTS cfg");
    exec("CREATE TABLE cfg (codigo serial primary key, modelo varchar(50) default 'Padrão', tipo varchar(50), "
         "ativo boolean default false, criado date default current_date, obs text)",
         "CREATE TABLE cfg (codigo int auto_increment primary key, modelo varchar(50) default 'Padrão', "
         "tipo varchar(50), ativo boolean default false, criado date default (curdate()), obs text)");
    Table t(conn.get());
    t.setTableName(QStringLiteral("cfg"));
    t.open();
    EXPECT_TRUE(t.isEmpty());
    t.insert();
    EXPECT_EQ(t.state(), DatasetState::Insert);
    // The database defaults show on the new row, before anything reaches the server.
    EXPECT_EQ(t.fieldByName(QStringLiteral("modelo")).asString(), QStringLiteral("Padrão"));
    EXPECT_FALSE(t.fieldByName(QStringLiteral("ativo")).isNull());
    EXPECT_FALSE(t.fieldByName(QStringLiteral("ativo")).asBoolean());
    EXPECT_TRUE(t.fieldByName(QStringLiteral("codigo")).isNull());
    t.fieldByName(QStringLiteral("tipo")).setValue(QStringLiteral("Impressão Direta"));
    t.post();
    EXPECT_EQ(t.pendingCount(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM cfg")).toInt(), 0);
    t.applyUpdates();
    EXPECT_EQ(t.pendingCount(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM cfg")).toInt(), 1);
    // Key and defaults read back from the server.
    EXPECT_EQ(t.fieldByName(QStringLiteral("codigo")).asInteger(), 1);
    EXPECT_EQ(t.fieldByName(QStringLiteral("criado")).asDate(), value(sql("SELECT current_date", "SELECT curdate()")).toDate());
    EXPECT_EQ(value(QStringLiteral("SELECT modelo FROM cfg")).toString(), QStringLiteral("Padrão"));

    // Only changed columns are sent: a concurrent change of another column survives.
    exec(QStringLiteral("UPDATE cfg SET obs = 'de outro posto'"));
    t.edit();
    t.fieldByName(QStringLiteral("modelo")).setValue(QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta"));
    t.fieldByName(QStringLiteral("ativo")).setValue(true);
    t.post();
    EXPECT_EQ(t.rowStatus(), RowStatus::Modified);
    EXPECT_EQ(t.fieldByName(QStringLiteral("modelo")).oldValue().toString(), QStringLiteral("Padrão"));
    t.applyUpdates();
    EXPECT_EQ(value(QStringLiteral("SELECT modelo FROM cfg")).toString(),
              QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta"));
    EXPECT_EQ(value(QStringLiteral("SELECT obs FROM cfg")).toString(), QStringLiteral("de outro posto"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("obs")).asString(), QStringLiteral("de outro posto"));

    t.deleteRecord();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM cfg")).toInt(), 1);
    t.applyUpdates();
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM cfg")).toInt(), 0);
}

TEST_P(EditTest, FailedApplyChangesNothingAndKeepsChangesPending)
{
    createProducts(QStringLiteral("prod_ed"));
    exec("DROP TABLE IF EXISTS forn_ed", "DROP TABLE IF EXISTS forn_ed");
    exec(QStringLiteral("CREATE TABLE forn_ed (codproduto integer, nome varchar(30))"));
    exec(QStringLiteral("INSERT INTO forn_ed VALUES (1, 'F1')"));
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT p.codproduto, p.descricao, p.preco, f.nome FROM prod_ed p "
                            "LEFT JOIN forn_ed f ON f.codproduto = p.codproduto ORDER BY p.codproduto"));
    q.setCachedUpdates(true);
    q.setKeyFields(QStringLiteral("codproduto"));
    if (!pg())
        q.setUpdatingTable(QStringLiteral("prod_ed"));
    q.open();
    ASSERT_TRUE(q.locate(QStringLiteral("codproduto"), 1));
    q.edit();
    q.fieldByName(QStringLiteral("preco")).setValue(QStringLiteral("26,50"));
    q.fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("não é desta tabela"));
    q.post();
    q.append();
    q.fieldByName(QStringLiteral("codproduto")).setValue(2); // already there
    q.fieldByName(QStringLiteral("descricao")).setValue(QStringLiteral("DUPLICADO"));
    q.post();
    EXPECT_EQ(q.pendingCount(), 2);
    EXPECT_THROW(q.applyUpdates(), Error);
    EXPECT_EQ(q.pendingCount(), 2);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT preco FROM prod_ed WHERE codproduto = 1")).toDouble(), 25.90);
    ASSERT_TRUE(q.locate(QStringLiteral("codproduto"), 1));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("preco")).asFloat(), 26.50);
    EXPECT_EQ(q.rowStatus(), RowStatus::Modified);

    // Mended, the same pending changes go through.
    ASSERT_TRUE(q.locate(QStringLiteral("descricao"), QStringLiteral("DUPLICADO")));
    q.edit();
    q.fieldByName(QStringLiteral("codproduto")).setValue(999);
    q.post();
    q.applyUpdates();
    EXPECT_EQ(q.pendingCount(), 0);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT preco FROM prod_ed WHERE codproduto = 1")).toDouble(), 26.50);
    EXPECT_EQ(value(QStringLiteral("SELECT descricao FROM prod_ed WHERE codproduto = 999")).toString(),
              QStringLiteral("DUPLICADO"));
    EXPECT_EQ(value(QStringLiteral("SELECT nome FROM forn_ed WHERE codproduto = 1")).toString(), QStringLiteral("F1"));

    // A row deleted elsewhere is a conflict, not a silent success.
    q.edit();
    q.fieldByName(QStringLiteral("descricao")).setValue(QStringLiteral("OUTRA"));
    q.post();
    exec(QStringLiteral("DELETE FROM prod_ed WHERE codproduto = 999"));
    try {
        q.applyUpdates();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::Conflict);
    }
    EXPECT_EQ(q.pendingCount(), 1);
    q.cancelUpdates();
    EXPECT_EQ(q.fieldByName(QStringLiteral("descricao")).asString(), QStringLiteral("DUPLICADO"));
    EXPECT_EQ(q.pendingCount(), 0);
}

TEST_P(EditTest, ImmediatePostAndCancel)
{
    createProducts(QStringLiteral("prod_im"));
    Table t(conn.get());
    t.setTableName(QStringLiteral("prod_im"));
    t.setOrderFields(QStringLiteral("codproduto"));
    t.setCachedUpdates(false);
    t.open();
    t.edit();
    t.fieldByName(QStringLiteral("descricao")).setValue(QStringLiteral("ARROZ 😀 O'BRIEN"));
    t.post();
    EXPECT_EQ(value(QStringLiteral("SELECT descricao FROM prod_im WHERE codproduto = 1")).toString(),
              QStringLiteral("ARROZ 😀 O'BRIEN"));
    // A refused write leaves the row in edit with what was typed, and nothing stored.
    t.next();
    t.edit();
    t.fieldByName(QStringLiteral("codproduto")).setValue(1);
    EXPECT_THROW(t.post(), Error);
    EXPECT_EQ(t.state(), DatasetState::Edit);
    EXPECT_EQ(t.fieldByName(QStringLiteral("codproduto")).asInteger(), 1);
    t.cancel();
    EXPECT_EQ(t.fieldByName(QStringLiteral("codproduto")).asInteger(), 2);
    EXPECT_EQ(t.pendingCount(), 0);

    const int count = t.recordCount();
    t.insert();
    EXPECT_EQ(t.recordCount(), count + 1);
    t.cancel();
    EXPECT_EQ(t.recordCount(), count);
    EXPECT_EQ(t.fieldByName(QStringLiteral("codproduto")).asInteger(), 2);

    t.deleteRecord();
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM prod_im WHERE codproduto = 2")).toInt(), 0);
    EXPECT_EQ(t.recordCount(), count - 1);
    EXPECT_EQ(t.fieldByName(QStringLiteral("codproduto")).asInteger(), 3);

    // Values the field cannot hold are refused at once.
    t.edit();
    EXPECT_THROW(t.fieldByName(QStringLiteral("quantidade")).setValue(QStringLiteral("abc")), Error);
    EXPECT_THROW(t.fieldByName(QStringLiteral("codproduto")).setValue(1.5), Error);
    t.cancel();
    EXPECT_THROW(t.fieldByName(QStringLiteral("descricao")).setValue(QStringLiteral("x")), Error); // not editing
}

INSTANTIATE_TEST_SUITE_P(Servers, EditTest, ::testing::Values(ServerKind::Postgres, ServerKind::MariaDB), kindName);

} // namespace
