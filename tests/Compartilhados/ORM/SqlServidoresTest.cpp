// Every generated statement runs on the real PostgreSQL and MariaDB servers, in its literal and parameter
// forms, through the query pool; hostile texts go in and come back unchanged and change nothing else.
#include "Compartilhados/ORM/vxPoolQuery.h"
#include "Compartilhados/ORM/vxQuery.h"
#include "Compartilhados/ORM/vxSQL.h"
#include "platform/db/Error.h"
#include "tests/Compartilhados/ORM/EntidadesDeTeste.h"
#include "tests/Compartilhados/ORM/EntidadesSql.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>
#include <map>

using testsupport::ServerKind;

namespace {

// A function-local static map holds one scratch database per server kind. All tests of the suite
// share it, so each schema is created once per server, and TearDownTestSuite drops the databases
// by emptying the map.
std::map<ServerKind, std::unique_ptr<testsupport::ScratchDatabase>>& bancos()
{
    static std::map<ServerKind, std::unique_ptr<testsupport::ScratchDatabase>> b;
    return b;
}

// Texts with quotes, backslashes, a comment marker, accents, an emoji and a parameter-like token.
// Each one becomes both the obs and the apelido of one row.
const QStringList kHostis = {
    QStringLiteral("x' or '1'='1"), QStringLiteral("\\' or 1=1 #"),     QStringLiteral("fim\\"),
    QStringLiteral("ação"),         QStringLiteral("🏷️ etiqueta"), QStringLiteral(":p_0 '';--")};

class SqlServidores : public ::testing::TestWithParam<ServerKind> {
protected:
    static void TearDownTestSuite() { bancos().clear(); }

    // The steps run in this order: check the server for this parameter, create the database and
    // schema on first use, open a fresh connection, register it with the query pool, then empty
    // the tables.
    void SetUp() override
    {
        if (GetParam() == ServerKind::Postgres)
            REQUIRE_POSTGRES();
        else
            REQUIRE_MARIADB();
        auto& b = bancos()[GetParam()];
        if (!b) {
            b = std::make_unique<testsupport::ScratchDatabase>(GetParam(), QStringLiteral("ormsql"));
            // EsquemaSql builds dialect-specific tables: vx_todos on PostgreSQL and vx_todos_my on
            // MariaDB, plus codigobarra on both.
            b->exec(EsquemaSql(pg()));
        }
        db::ConnectionSettings cs;
        cs.driver = pg() ? db::Driver::PostgreSQL : db::Driver::MariaDB;
        cs.host = b->server().host;
        cs.port = b->server().port;
        cs.user = b->server().user;
        cs.password = b->server().password;
        cs.database = b->name();
        conn = std::make_unique<db::Connection>(cs);
        conn->open();
        // The connection is registered before any TvxQueryDoPool in the test uses it, and TearDown
        // hands it back with LiberarConexao.
        TvxPoolQuery::RegistraDono(*conn);
        // The database outlives each test, so rows are removed every time. On PostgreSQL, RESTART
        // IDENTITY also restarts generated keys, so codigo counts from 1 again in each test.
        // MariaDB empties its two tables with two statements.
        conn->execute(pg() ? "TRUNCATE vx_todos, codigobarra RESTART IDENTITY" : "DELETE FROM vx_todos_my");
        if (!pg())
            conn->execute("DELETE FROM codigobarra");
    }

    void TearDown() override
    {
        // conn exists only once SetUp has got past the server check and opened the connection.
        if (conn)
            TvxPoolQuery::LiberarConexao(*conn);
    }

    bool pg() const { return GetParam() == ServerKind::Postgres; }

    // Runs a statement through the pool and returns the rows as entities of T (when it returns rows).
    template <class T> void roda(const QString& sql, const TvxParams& ps = {}, TObjectList<T>* linhas = nullptr)
    {
        // Executa binds ps and runs the statement. When no list is given, the result rows are not
        // read.
        TvxQueryDoPool q(*conn, sql);
        QSqlQuery& r = q->Executa(ps);
        if (linhas)
            TvxRTTI<T>(pg()).DataSetToEntityList(r, *linhas);
    }

    qint64 conta(const QString& where = {})
    {
        // Counts rows in the dialect's table, appending where verbatim after WHERE when it is not
        // empty.
        return conn
            ->selectValue(QStringLiteral("SELECT count(*) FROM ") + (pg() ? "vx_todos" : "vx_todos_my") +
                          (where.isEmpty() ? QString() : " WHERE " + where))
            .toLongLong();
    }

    std::unique_ptr<db::Connection> conn;
};

// Derives every field from i so the read-back can predict it: Preco is 10+i, Ativo is set for even
// i, Promocao for multiples of 3, Validade is day 1+i%28 and the seconds of Updated_at are i%60.
// Obs and Apelido both get the given text.
TTodosAtributos novo(int i, const QString& obs)
{
    TTodosAtributos e;
    e.Empresa_id = 1;
    e.Codigo = i;
    e.Descricao = QStringLiteral("produto %1").arg(i);
    e.Preco = 10 + i;
    e.Peso = 0.25 * i;
    e.Ativo = i % 2 == 0;
    e.Promocao = i % 3 == 0;
    e.Validade = rtl::encodeDate(2025, 1, 1 + i % 28);
    e.Abertura = rtl::encodeTime(8, i % 60, 0);
    e.Updated_at = rtl::encodeDate(2024, 6, 1) + rtl::encodeTime(12, 0, i % 60);
    e.Obs = obs;
    e.Qtd = i;
    // 9007199254740993 is 2^53+1, which a double cannot hold exactly. Reading it back intact shows
    // the values travel as 64-bit integers.
    e.Grande = 9007199254740993LL + i;
    e.Apelido = obs;
    return e;
}

} // namespace

TEST_P(SqlServidores, LiteralStatementsRunAndHostileTextsRoundTrip)
{
    TvxSQL<TTodosAtributos> sql(pg());
    // Multi-row literal insert with every hostile text.
    TObjectList<TTodosAtributos> lista;
    // Row i+1 gets kHostis[i], so ordering by codigo lines the rows up with kHostis.
    for (int i = 0; i < kHostis.size(); ++i)
        lista.Add(std::make_unique<TTodosAtributos>(novo(i + 1, kHostis[i])));
    QString s;
    sql.InsertList(!pg() ? false : true, lista, s);
    roda<TTodosAtributos>(s);
    ASSERT_EQ(conta(), kHostis.size());

    QString sel;
    sql.Select(sel);
    TObjectList<TTodosAtributos> lidos;
    // After ordering, row i holds code i+1, so Preco is 11+i and Validade is day 2+i while i+1
    // stays below 28.
    roda<TTodosAtributos>(sel + " ORDER BY t.codigo", {}, &lidos);
    ASSERT_EQ(lidos.Count(), kHostis.size());
    for (int i = 0; i < lidos.Count(); ++i) {
        EXPECT_EQ(lidos[i]->Obs.Value(), kHostis[i]) << i;
        EXPECT_EQ(lidos[i]->Apelido, kHostis[i]) << i;
        EXPECT_EQ(lidos[i]->Grande, 9007199254740993LL + i + 1);
        EXPECT_DOUBLE_EQ(lidos[i]->Preco, 11 + i);
        EXPECT_EQ(lidos[i]->Validade.Valor, rtl::encodeDate(2025, 1, 2 + i));
    }

    // A literal filter on each hostile text finds exactly its row; an update by it changes only that row.
    TvxRTTI<TTodosAtributos> rtti(pg());
    for (int i = 0; i < kHostis.size(); ++i) {
        QString w;
        // Without a parameter list, AddWhere writes the text into the condition as a literal.
        // Finding exactly one row shows the quoting kept each hostile text from widening the
        // filter.
        rtti.AddWhere({NovoCampoValor("obs", kHostis[i])}, tAddAnd, w);
        sel.clear();
        sql.Select(sel);
        TObjectList<TTodosAtributos> achados;
        roda<TTodosAtributos>(sel + " WHERE " + w, {}, &achados);
        ASSERT_EQ(achados.Count(), 1) << qPrintable(w);
        QString up;
        // Sets apelido to the text plus "!" on the row whose obs is that text. The checks below
        // expect the row count unchanged and each new apelido on exactly one row.
        sql.Update({NovoCampoValor("apelido", kHostis[i] + "!")}, {NovoCampoValor("obs", kHostis[i])}, up);
        roda<TTodosAtributos>(up);
    }
    EXPECT_EQ(conta(), kHostis.size());
    for (int i = 0; i < kHostis.size(); ++i) {
        QString w;
        rtti.AddWhere({NovoCampoValor("apelido", kHostis[i] + "!")}, tAddAnd, w);
        EXPECT_EQ(conta(w), 1) << i;
    }

    // The other literal statements.
    TTodosAtributos e = *lidos[0];
    // Each builder fills t with one literal statement, and each statement must run on the server
    // without throwing.
    for (auto montar : std::vector<std::function<void(QString&)>>{
             [&](QString& t) { sql.SelectItem(e, t); },
             [&](QString& t) {
                 t.clear();
                 sql.SelectPaginado(1, t);
             },
             [&](QString& t) {
                 sql.SelectAgrupado({TCampoAgrupado("codgrupo", TCATNenhum), TCampoAgrupado("preco", TCATSum),
                                     TCampoAgrupado("qtd", TCATMax)},
                                    t);
             },
             [&](QString& t) { sql.Count(t); },
             [&](QString& t) { sql.MaxUpdate(t); },
             [&](QString& t) {
                 t.clear();
                 sql.UltimoUpdate(t);
             },
             [&](QString& t) { sql.MontaTable(e, t); },
             [&](QString& t) { sql.MontaVerificaExiste(e, t); },
             [&](QString& t) {
                 sql.Select({"descricao", "nomegrupo"}, t);
             },
         }) {
        QString t;
        montar(t);
        EXPECT_NO_THROW(roda<TTodosAtributos>(t)) << qPrintable(t);
    }
    e.Descricao = QStringLiteral("mudado ' \\");
    s.clear();
    sql.Update(e, s);
    roda<TTodosAtributos>(s);
    s.clear();
    sql.Update(e, QStringList{"descricao", "peso"}, s);
    roda<TTodosAtributos>(s);
    // The stored text has one quote and one backslash. A PostgreSQL literal keeps the backslash
    // single, while MariaDB needs it doubled, so the search literal differs by dialect. A count of
    // 1 shows both Updates stored the text intact.
    EXPECT_EQ(conta(pg() ? "descricao = 'mudado '' \\'" : "descricao = 'mudado '' \\\\'"), 1);
    s.clear();
    // Adds a row with code 50. The first Delete removes e's row by codigo and the second removes
    // the kHostis[1] row, so the count ends one below kHostis.size().
    sql.InsertItem(true, novo(50, "item"), s);
    roda<TTodosAtributos>(s);
    // s still holds the insert text. The final count holds only if each Delete's text replaces
    // what s held.
    sql.Delete("codigo", e.Codigo, 1, s);
    roda<TTodosAtributos>(s);
    sql.Delete({NovoCampoValor("obs", kHostis[1])}, 1, s);
    roda<TTodosAtributos>(s);
    EXPECT_EQ(conta(), kHostis.size() - 1);
}

TEST_P(SqlServidores, ParameterStatementsRunWithEveryFilter)
{
    TvxSQL<TTodosAtributos> sql(pg());
    TObjectList<TTodosAtributos> lista;
    for (int i = 0; i < kHostis.size(); ++i)
        lista.Add(std::make_unique<TTodosAtributos>(novo(i + 1, kHostis[i])));
    QString s;
    TvxParams ps;
    // In parameter form, s receives placeholders and ps receives one typed value per placeholder.
    sql.InsertList(!pg() ? false : true, lista, s, ps);
    roda<TTodosAtributos>(s, ps);
    ASSERT_EQ(conta(), kHostis.size());

    TvxRTTI<TTodosAtributos> rtti(pg());
    struct Filtro {
        TCampoValor campo;
        int linhas;
    };
    // Counts follow from novo over codes 1 to 6. qtd > 3 keeps 4, 5 and 6. codgrupo 0 becomes "=
    // null" and matches nothing. {1, 2, 99} matches qtd 1 and 2. The updated_at seconds are 1 to
    // 6, so <= second 2 gives 2 rows. promocao holds for 3 and 6. codgrupo is never set, so the
    // null filter matches all rows.
    const std::vector<Filtro> filtros = {
        {NovoCampoValor("obs", kHostis[0]), 1},
        {NovoCampoValor("obs", kHostis[1], twDiferente), int(kHostis.size()) - 1},
        {NovoCampoValor("apelido", "ETIQ", twLikeAll), 1},
        {NovoCampoValor("apelido", "acao", twLikeAllSemAcento), 1},
        {NovoCampoValor("obs", "fim", twLikeEnd), 1},
        {NovoCampoValor("qtd", 3, twMaior), int(kHostis.size()) - 3},
        {NovoCampoValor("codgrupo", 0), 0},
        {NovoCampoValor("qtd", QList<qint32>{1, 2, 99}), 2},
        {NovoCampoValor("obs", QStringList{kHostis[2], kHostis[3]}, twNotIn), int(kHostis.size()) - 2},
        {NovoCampoValor("qtd", QList<qint32>{}), 0},
        {NovoCampoValor("descricao", "00produto 1", twIgualSemZeros), 1},
        {NovoCampoValor("descricao", "1", twLikeEndOnlyNumber), pg() ? 1 : 0}, // MySQL drops punctuation only
        {NovoCampoValor("updated_at", TDataHora(rtl::encodeDate(2024, 6, 1) + rtl::encodeTime(12, 0, 2)), twMenorIgual),
         2},
        {NovoCampoValor("promocao", true), 2},
        {NovoCampoValorNulo("codgrupo"), int(kHostis.size())},
    };
    for (const Filtro& f : filtros) {
        // Each filter runs once as literal text and once with parameters, and both forms must
        // return the same count.
        for (bool literal : {true, false}) {
            QString w, sel;
            TvxParams p;
            if (literal)
                rtti.AddWhere({f.campo}, tAddAnd, w);
            else
                rtti.AddWhere({f.campo}, tAddAnd, w, p);
            sql.Select(sel);
            TObjectList<TTodosAtributos> achados;
            roda<TTodosAtributos>(sel + " WHERE " + w, p, &achados);
            EXPECT_EQ(achados.Count(), f.linhas) << qPrintable(w) << (literal ? " literal" : " parâmetros");
        }
    }

    // e carries code 2, kHostis[1] and a descricao with a quote. The count of 1 for that descricao
    // below shows one of the Updates reached a stored row.
    TTodosAtributos e = novo(2, kHostis[1]);
    e.Descricao = QStringLiteral("novo ' texto");
    for (auto montar : std::vector<std::function<void(QString&, TvxParams&)>>{
             [&](QString&t, TvxParams&p) { sql.SelectItem(e, t, p); },
             [&](QString&t, TvxParams&p) { sql.MontaTable(e, t, p); },
             [&](QString&t, TvxParams&p) { sql.MontaVerificaExiste(e, t, p); },
             [&](QString&t, TvxParams&p) { sql.Update(e, t, p); },
             [&](QString&t, TvxParams&p) { sql.Update(e, QStringList{"apelido"}, t, p); },
             [&](QString&t, TvxParams&p) {
                 // Sets peso to 7.75 on the row whose obs is kHostis[0]; the peso check below
                 // expects exactly one such row.
                 sql.Update({NovoCampoValor("peso", 7.75)}, {NovoCampoValor("obs", kHostis[0])}, t, p);
             },
         }) {
        QString t;
        TvxParams p;
        montar(t, p);
        EXPECT_NO_THROW(roda<TTodosAtributos>(t, p)) << qPrintable(t);
    }
    EXPECT_EQ(conta(pg() ? "descricao = 'novo '' texto'" : "descricao = 'novo '' texto'"), 1);
    EXPECT_EQ(conta("peso = 7.75"), 1);
    s.clear();
    ps.clear();
    // One row is inserted and the kHostis[0] row is deleted, so the total stays at kHostis.size().
    sql.InsertItem(true, novo(60, "x"), s, ps);
    roda<TTodosAtributos>(s, ps);
    ps.clear();
    sql.Delete({NovoCampoValor("obs", kHostis[0])}, 1, s, ps);
    roda<TTodosAtributos>(s, ps);
    EXPECT_EQ(conta(), kHostis.size());
}

TEST_P(SqlServidores, BarcodeEntityRoundTripsThroughTheWrapper)
{
    TvxSQL<TCodigoBarra> sql(pg());
    TCodigoBarra cb;
    cb.Empresa_id = 1;
    // PostgreSQL gets 0 and its key is left for the server to generate. MariaDB gets an explicit
    // 10, so the second, literal insert hits the same key.
    cb.Codcodigobarra = pg() ? 0 : 10;
    cb.Codproduto = 0;
    cb.Codigobarra = QStringLiteral("7891234567895");
    cb.Indicedesconto = 2.5;
    cb.Campo1 = kHostis[0];
    cb.Campo2 = kHostis[1];
    cb.Status = QStringLiteral("A");
    cb.Created_at = rtl::encodeDate(2024, 1, 2) + rtl::encodeTime(3, 4, 5);
    QString s;
    TvxParams ps;
    sql.InsertItem(true, cb, s, ps);
    roda<TCodigoBarra>(s, ps);
    s.clear();
    // On PostgreSQL the literal text is built but not run, so both servers end with one row.
    sql.InsertItem(true, cb, s); // MySQL: the duplicate key makes it an update
    if (!pg())
        roda<TCodigoBarra>(s);
    // ConexaoEfemera is expected to be true only on MariaDB.
    TvxQuery q(*conn, true);
    EXPECT_EQ(q.ConexaoEfemera(), !pg());
    sql.Select(s);
    q.Open(s);
    ASSERT_EQ(q.DataSet().recordCount(), 1);
    EXPECT_EQ(q.FieldByName("campo1").asString(), kHostis[0]);
    EXPECT_EQ(q.FieldByName("campo2").asString(), kHostis[1]);
    // A Codproduto of 0 was stored as NULL.
    EXPECT_TRUE(q.FieldByName("codproduto").isNull());
    // An unknown column name yields an invalid field instead of throwing.
    EXPECT_FALSE(q.FieldByName("nada").isValid());
    // AddWhere and OrderBy chain. Open() without text reruns the statement opened before, now with
    // the added condition and order.
    q.AddWhere("status = 'A'").OrderBy("codigobarra");
    q.Open();
    EXPECT_EQ(q.DataSet().recordCount(), 1);
    // DeleteWhere drops the status condition before "1=0" is added, so the rerun returns no rows.
    q.DeleteWhere().AddWhere("1=0");
    q.Open();
    EXPECT_EQ(q.DataSet().recordCount(), 0);
}

// Runs the fixture once per server. The lambda gives each instance a readable name in test output.
INSTANTIATE_TEST_SUITE_P(Servidores, SqlServidores, ::testing::Values(ServerKind::Postgres, ServerKind::MariaDB),
                         [](const auto& info) {
                             return info.param == ServerKind::Postgres ? "PostgreSQL" : "MariaDB";
                         });
