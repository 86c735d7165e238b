// Edit, insert, delete with cached updates and applyUpdates, on both servers.
#include "DbFixture.h"

#include "platform/db/Field.h"
#include "platform/db/QueryData.h"
#include "platform/db/Table.h"

#include <set>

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

// Many cached changes of every kind on one list: each row is written once, in the order it was first changed,
// whatever was posted, posted again, deleted, re-read or cancelled in between.
TEST_P(EditTest, ManyCachedChangesApplyOncePerRowInOrder)
{
    exec("DROP TABLE IF EXISTS muitos", "DROP TABLE IF EXISTS muitos");
    exec(QStringLiteral("CREATE TABLE muitos (cod integer primary key, valor integer)"));
    exec(sql("INSERT INTO muitos SELECT g, 0 FROM generate_series(1, 400) g",
             "INSERT INTO muitos WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < 400) "
             "SELECT n, 0 FROM g"));
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT cod, valor FROM muitos ORDER BY cod"));
    q.setCachedUpdates(true);
    q.setKeyFields(QStringLiteral("cod"));
    q.setUpdatingTable(QStringLiteral("muitos"));
    q.open();
    Field cod = q.fieldByName(QStringLiteral("cod"));
    Field valor = q.fieldByName(QStringLiteral("valor"));
    auto mudar = [&](int recNo, int v) {
        q.setRecNo(recNo);
        q.edit();
        valor.setValue(v);
        q.post();
    };
    for (int i = 1; i <= 400; ++i)
        mudar(i, i);
    for (int i = 1; i <= 400; i += 2)
        mudar(i, -i); // posted again: still one change of the row
    EXPECT_EQ(q.pendingCount(), 400);

    // Row 10 read again drops its change; changed again, it is pending once more (after the others).
    q.setRecNo(10);
    q.refreshRecord();
    EXPECT_EQ(valor.asInteger(), 0);
    EXPECT_EQ(q.pendingCount(), 399);
    mudar(10, 1010);
    EXPECT_EQ(q.pendingCount(), 400);

    // Row 400 deleted, and a new row takes its key: written after the delete, or the key would clash.
    q.setRecNo(400);
    q.deleteRecord();
    q.append();
    cod.setValue(400);
    valor.setValue(4000);
    q.post();
    // A new row cancelled, and another deleted before it was written, leave nothing behind.
    q.append();
    cod.setValue(401);
    q.cancel();
    q.append();
    cod.setValue(402);
    q.post();
    q.deleteRecord();
    EXPECT_EQ(q.pendingCount(), 401);

    q.applyUpdates();
    EXPECT_EQ(q.pendingCount(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM muitos")).toInt(), 400);
    EXPECT_EQ(value(QStringLiteral("SELECT sum(valor) FROM muitos WHERE cod < 400 AND cod <> 10")).toLongLong(),
              [] {
                  qint64 soma = 0;
                  for (int i = 1; i < 400; ++i)
                      soma += i == 10 ? 0 : (i % 2 ? -i : i);
                  return soma;
              }());
    EXPECT_EQ(value(QStringLiteral("SELECT valor FROM muitos WHERE cod = 10")).toInt(), 1010);
    EXPECT_EQ(value(QStringLiteral("SELECT valor FROM muitos WHERE cod = 400")).toInt(), 4000);
}

// One field of every listed row set at once: only the rows shown, as one cached change each that can be
// cancelled or applied; without cached updates written at once, and on failure nothing changes.
TEST_P(EditTest, ValueOfAllListedRows)
{
    createProducts(QStringLiteral("prod_todos"));
    Query q(conn.get());
    q.setSql(QStringLiteral("SELECT codproduto, descricao, quantidade FROM prod_todos"));
    q.setCachedUpdates(true);
    q.setKeyFields(QStringLiteral("codproduto"));
    q.setUpdatingTable(QStringLiteral("prod_todos"));
    q.open();
    q.setIndexFieldNames(QStringLiteral("codproduto"));
    q.setFilter(QStringLiteral("quantidade > 0"));
    q.setFiltered(true);
    ASSERT_EQ(codes(q), (QList<int>{1, 3, 15, 20}));
    q.setRecNo(3);
    q.edit();
    q.fieldByName(QStringLiteral("descricao")).setValue(QStringLiteral("ÁGUA")); // in edit: posted first
    const Field quantidade = q.fieldByName(QStringLiteral("quantidade"));

    EXPECT_EQ(q.setValueOfAllRows(QStringLiteral("quantidade"), QStringLiteral("48")), 3); // 15 holds 48 already
    EXPECT_EQ(q.state(), DatasetState::Browse);
    EXPECT_EQ(q.recNo(), 3); // the cursor stays
    EXPECT_EQ(q.pendingCount(), 4);
    EXPECT_EQ(q.fieldByName(QStringLiteral("descricao")).asString(), QStringLiteral("ÁGUA"));
    EXPECT_DOUBLE_EQ(quantidade.oldValue().toDouble(), 48);
    q.setRecNo(1);
    EXPECT_DOUBLE_EQ(quantidade.oldValue().toDouble(), 10);
    EXPECT_DOUBLE_EQ(quantidade.asFloat(), 48);
    EXPECT_THROW(q.setValueOfAllRows(QStringLiteral("quantidade"), QStringLiteral("abc")), Error);
    q.fieldByName(QStringLiteral("descricao")).setReadOnly(true);
    EXPECT_THROW(q.setValueOfAllRows(QStringLiteral("descricao"), QStringLiteral("x")), Error);
    q.fieldByName(QStringLiteral("descricao")).setReadOnly(false);

    q.cancelUpdates();
    EXPECT_EQ(q.pendingCount(), 0);
    EXPECT_DOUBLE_EQ(quantidade.asFloat(), 10);
    q.setValueOfAllRows(QStringLiteral("quantidade"), 1);
    q.applyUpdates();
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM prod_todos WHERE quantidade = 1")).toInt(), 4);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM prod_todos")).toInt(), 7); // hidden rows untouched
    EXPECT_EQ(value(QStringLiteral("SELECT quantidade FROM prod_todos WHERE codproduto = 12")).toInt(), -2);

    // Immediate mode: one transaction. A row another station deleted fails it, and every row keeps its value.
    q.setCachedUpdates(false);
    exec(QStringLiteral("DELETE FROM prod_todos WHERE codproduto = 20"));
    EXPECT_THROW(q.setValueOfAllRows(QStringLiteral("quantidade"), 9), Error);
    EXPECT_EQ(q.pendingCount(), 0);
    EXPECT_EQ(codes(q), (QList<int>{1, 3, 15, 20}));
    for (q.first(); !q.eof(); q.next())
        EXPECT_DOUBLE_EQ(quantidade.asFloat(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM prod_todos WHERE quantidade = 9")).toInt(), 0);
    exec(QStringLiteral("INSERT INTO prod_todos (codproduto, descricao, quantidade) VALUES (20, 'CAFÉ', 1)"));
    EXPECT_EQ(q.setValueOfAllRows(QStringLiteral("quantidade"), 9), 4);
    EXPECT_EQ(q.pendingCount(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM prod_todos WHERE quantidade = 9")).toInt(), 4);
}

// The index of pending rows: added and removed in any order, it lists each pending row once, in the order
// it last became pending.
TEST(PendingRowsTest, OrderAndMembership)
{
    struct Caso {
        const char* passos; // "+n" adds row n, "-n" removes it
        std::vector<int> linhas;
    };
    const Caso casos[] = {
        {"+3 +1 +2 +1", {3, 1, 2}},
        {"+3 +1 +2 -2", {3, 1}},
        {"+3 +1 +2 -1", {3, 2}},
        {"+3 +1 +2 -1 +1", {3, 2, 1}},
        {"+3 +1 -3 +3 -3 +3 +5", {1, 3, 5}},
        {"+0 +1 -0 -1", {}},
        {"-4 +70000 +2", {70000, 2}},
    };
    for (const Caso& caso : casos) {
        PendingRows pendentes;
        std::set<int> esperado;
        for (const QString& passo : QString::fromLatin1(caso.passos).split(u' ')) {
            const int linha = passo.mid(1).toInt();
            if (passo.startsWith(u'+')) {
                pendentes.add(linha);
                esperado.insert(linha);
            } else {
                pendentes.remove(linha);
                esperado.erase(linha);
            }
            for (int l : {0, 1, 2, 3, 4, 5, 70000})
                EXPECT_EQ(pendentes.contains(l), esperado.count(l) > 0) << caso.passos << " " << l;
        }
        EXPECT_EQ(pendentes.rows(), caso.linhas) << caso.passos;
        EXPECT_EQ(pendentes.size(), int(caso.linhas.size())) << caso.passos;
        EXPECT_EQ(pendentes.rows(), caso.linhas) << caso.passos; // reading it changes nothing
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, EditTest, ::testing::Values(ServerKind::Postgres, ServerKind::MariaDB), kindName);

} // namespace
