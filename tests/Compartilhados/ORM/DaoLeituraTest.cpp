// Reads through the generic DAO on PostgreSQL and MariaDB: filter chains with bound values, OR groups,
// ordering, count then find, column restriction, pages and their bounds, and where the filter goes in a
// statement that already has its own GROUP BY / ORDER BY.
#include "Compartilhados/ORM/DTO/CodigoBarra.h"
#include "Compartilhados/ORM/vxDAO.h"
#include "Compartilhados/ORM/vxErro.h"
#include "tests/Compartilhados/ORM/DaoBanco.h"

#include <gtest/gtest.h>

using testsupport::ServerKind;

namespace {

// Runs once per server kind, and every test starts from the same ten rows.
class DaoLeitura : public ::testing::TestWithParam<ServerKind> {
protected:
    // After the suite, releases and drops the cached databases for both servers.
    static void TearDownTestSuite() { DaoBanco::LiberaTodos(); }

    void SetUp() override
    {
        // Skips the test when the chosen server is not running, before Do could return nullptr.
        if (GetParam() == ServerKind::Postgres)
            REQUIRE_POSTGRES();
        else
            REQUIRE_MARIADB();
        banco = DaoBanco::Do(GetParam());
        // Emptying first keeps keys and counts exact whatever the previous test left behind.
        banco->Esvazia();
        // Ten barcodes of products 1..5 (two each); product 0 stands for "no product" (null column).
        TObjectList<TCodigoBarra> lista;
        for (int i = 1; i <= 10; ++i) {
            TCodigoBarra* cb = lista.Add();
            cb->Empresa_id = 1;
            cb->Codcodigobarra = i;
            // For i from 1 to 9 this gives products 1,1,2,2,3,3,4,4,5; key 10 gets 0.
            cb->Codproduto = i <= 9 ? (i + 1) / 2 : 0;
            // The key is zero-padded to ten digits after 789, so key 5 becomes "7890000000005".
            cb->Codigobarra = QStringLiteral("789%1").arg(i, 10, 10, QLatin1Char('0'));
            // Cycles 2,3,1: keys 3, 6 and 9 get 1, keys 4 and 7 get 2, and keys 2, 5, 8 and 10 get
            // 3.
            cb->Fatorbaixa = i % 3 + 1;
            // Row 4 holds text shaped like an injection, so the filter cases can show that values
            // are bound rather than spliced in.
            cb->Campo1 = i == 4 ? QStringLiteral("x' or '1'='1") : QStringLiteral("c%1").arg(i);
            // Key i is dated 2024-01-i, so a filter of "from January 8" keeps keys 8, 9 and 10.
            cb->Updated_at = rtl::encodeDate(2024, 1, i);
        }
        Novo()->Insert(false, lista, 0);
        ASSERT_EQ(banco->Conta("codigobarra"), 10);
    }

    std::shared_ptr<ivxDAO<TCodigoBarra>> Novo() { return TvxDAO<TCodigoBarra>::New(banco->Conn(), true); }

    // Keeps the read order, so comparisons also check ordering.
    static QList<int> Chaves(const TObjectList<TCodigoBarra>& itens)
    {
        QList<int> k;
        for (TCodigoBarra* cb : itens)
            k << cb->Codcodigobarra;
        return k;
    }

    DaoBanco* banco = nullptr;
};

TEST_P(DaoLeitura, FiltersChainWithAndBetweenCallsAndOrInsideAGroup)
{
    auto dao = Novo();
    // (codproduto = 2 or codproduto = 4) and fatorbaixa > 1, ordered by key descending.
    dao->AddWhereOr({NovoCampoValor("codproduto", 2), NovoCampoValor("codproduto", 4)})
        .AddWhere("fatorbaixa", 1, twMaior)
        .Order(TCampoOrder("codcodigobarra", tcoDecrescente))
        .Find(0);
    // Products 2 and 4 are keys 3, 4, 7 and 8. Key 3 has fatorbaixa 1 and fails "> 1", leaving 8,
    // 7, 4 in descending order.
    EXPECT_EQ(Chaves(dao->Itens()), (QList<int>{8, 7, 4}));

    struct Caso {
        const char* nome;
        std::function<void(ivxDAO<TCodigoBarra>&)> filtro;
        QList<int> chaves;
    };
    // Each case gets a fresh DAO and is read in key order.
    const std::vector<Caso> casos = {
        {"text equality", [](auto& d) { d.AddWhere("codigobarra", "7890000000005", twIgual); }, {5}},
        {"hostile text is only a value", [](auto& d) { d.AddWhere("campo1", "x' or '1'='1", twIgual); }, {4}},
        {"hostile text matches nothing else", [](auto& d) { d.AddWhere("campo1", "' or 1=1 --", twIgual); }, {}},
        {"in",
         [](auto& d) {
             // Products 1 and 5 are keys 1, 2 and 9; key 10 has a null product.
             d.AddWhereIn("codproduto", QList<qint32>{1, 5});
         },
         {1, 2, 9}},
        {"not in texts",
         [](auto& d) {
             // Product at most 3 keeps keys 1 to 6, and the NOT IN drops keys 1 to 3. Key 4's text
             // is the hostile string, not "c4", so it stays.
             d.AddWhereNotIn("campo1", QStringList{"c1", "c2", "c3"}).AddWhere("codproduto", 3, twMenorIgual);
         },
         {4, 5, 6}},
        {"is null", [](auto& d) { d.AddWhereIsNull("codproduto"); }, {10}},
        {"zero foreign key means is null", [](auto& d) { d.AddWhere("codproduto", 0, twIgual); }, {10}},
        {"date-time",
         [](auto& d) { d.AddWhere("updated_at", TDataHora(rtl::encodeDate(2024, 1, 8)), twMaiorIgual); },
         {8, 9, 10}},
        {"unknown name adds nothing",
         [](auto& d) { d.AddWhere("naoexiste", 1, twIgual).AddWhere("codproduto", 1, twIgual); },
         {1, 2}},
        {"like", [](auto& d) { d.AddWhere(NovoCampoValor("campo1", "c1", twLikeAll)); }, {1, 10}},
    };
    for (const Caso& c : casos) {
        auto d = Novo();
        c.filtro(*d);
        d->Order("codcodigobarra").Find(0);
        EXPECT_EQ(Chaves(d->Itens()), c.chaves) << c.nome;
    }
    // None of the hostile filters changed the table.
    EXPECT_EQ(banco->Conta("codigobarra"), 10);
}

TEST_P(DaoLeitura, CountKeepsFiltersAndOrderForTheNextFindWhichClearsThem)
{
    auto dao = Novo();
    dao->AddWhere("codproduto", 3, twMenorIgual).Order(TCampoOrder("codcodigobarra", tcoDecrescente));
    // Product at most 3 counts keys 1 to 6. Find(2) then reads the first two in descending order:
    // 6 and 5.
    EXPECT_EQ(dao->Count(), 6);
    dao->Find(2);
    EXPECT_EQ(Chaves(dao->Itens()), (QList<int>{6, 5}));
    // The filters went with the read: the next one sees every row.
    EXPECT_EQ(dao->Count(), 10);
    dao->Find(0);
    EXPECT_EQ(dao->Itens().Count(), 10);
}

TEST_P(DaoLeitura, CamposRestrictsLaterReadsAndDiscardsEarlierFilters)
{
    auto dao = Novo();
    // Campos drops the product filter, so all rows are read and Find(3) yields keys 1 to 3 rather
    // than just keys 1 and 2.
    dao->AddWhere("codproduto", 1, twIgual).Campos({"codcodigobarra", "campo1"}).Order("codcodigobarra").Find(3);
    ASSERT_EQ(dao->Itens().Count(), 3);
    EXPECT_EQ(dao->Itens()[2]->Codcodigobarra, 3);
    EXPECT_EQ(dao->Itens()[2]->Campo1, "c3");
    EXPECT_TRUE(dao->Itens()[2]->Codigobarra.isEmpty()); // not selected
    // The restriction stays for the next Find on the same object.
    dao->AddWhere("codcodigobarra", 7, twIgual).Find(1);
    ASSERT_EQ(dao->Itens().Count(), 1);
    EXPECT_EQ(dao->Itens()[0]->Campo1, "c7");
    EXPECT_TRUE(dao->Itens()[0]->Codigobarra.isEmpty());

    // First and ItensCopia are the caller's copies; First of nothing is an empty entity.
    std::unique_ptr<TCodigoBarra> primeiro = dao->First();
    EXPECT_EQ(primeiro->Codcodigobarra, 7);
    dao->AddWhere("codcodigobarra", 99, twIgual).Find(1);
    // No key 99 exists, so First gives a default entity with key 0.
    EXPECT_EQ(dao->First()->Codcodigobarra, 0);
    EXPECT_EQ(dao->ItensCopia()->Count(), 0);
}

TEST_P(DaoLeitura, FilterGoesBeforeTheStatementsOwnGroupAndOrder)
{
    // A value instance, so the assembled SQL text can be inspected before running it.
    auto dao = TvxDAO<TCodigoBarra>(banco->Conn(), true);
    dao.CamposAgrupado({TCampoAgrupado("codproduto", TCATNenhum), TCampoAgrupado("fatorbaixa", TCATMax)})
        .AddWhere("codproduto", 2, twMaiorIgual)
        .Order("codproduto");
    // The filter must land before GROUP BY, and the ORDER BY must stay last.
    const QString sql = dao.MontaSQLFinal();
    const qsizetype where = sql.indexOf(" where ");
    ASSERT_GT(where, 0) << sql.toStdString();
    EXPECT_LT(where, sql.indexOf("GROUP BY", 0, Qt::CaseInsensitive)) << sql.toStdString();
    EXPECT_TRUE(sql.trimmed().endsWith(" order by cb.codproduto asc")) << sql.toStdString();
    dao.Find(0);
    // The row with the null product is left out by ">= 2". Product 5 forms its own group from key
    // 9 alone.
    ASSERT_EQ(dao.Itens().Count(), 4); // products 2..5
    EXPECT_EQ(dao.Itens()[0]->Codproduto, 2);
    EXPECT_EQ(dao.Itens()[0]->Fatorbaixa, 2); // max over keys 3 and 4 (1 and 2)
}

TEST_P(DaoLeitura, PagesAndTheirBounds)
{
    struct Caso {
        int limit, offset;
        int esperadoLimit, esperadoOffset, itens;
        bool proxima;
    };
    // {0,-5} is clamped to a page of 1 at offset 0. {4,8} holds keys 9 and 10. {5,5} ends exactly
    // at row 10, so there is no next page. {3,12} starts past the end.
    const Caso casos[] = {
        {0, -5, 1, 0, 1, true}, {4, 0, 4, 0, 4, true},    {4, 8, 4, 8, 2, false},
        {5, 5, 5, 5, 5, false}, {3, 12, 3, 12, 0, false},
    };
    for (const Caso& c : casos) {
        auto dao = Novo();
        dao->Order("codcodigobarra");
        auto pagina = dao->FindPage(c.limit, c.offset);
        EXPECT_EQ(pagina->Limit, c.esperadoLimit);
        EXPECT_EQ(pagina->Offset, c.esperadoOffset);
        EXPECT_EQ(pagina->TotalItems, 10);
        EXPECT_EQ(pagina->Items()->Count(), c.itens) << c.limit << "/" << c.offset;
        EXPECT_EQ(pagina->HasNextPage, c.proxima) << c.limit << "/" << c.offset;
        if (c.itens > 0) {
            // Keys run 1 to 10 in read order, so a page's first key is its offset plus one.
            EXPECT_EQ((*pagina->Items())[0]->Codcodigobarra, c.esperadoOffset + 1);
        }
    }
    auto dao = Novo();
    auto vazia = dao->AddWhere("codproduto", 77, twIgual).FindPage(10, 0);
    EXPECT_EQ(vazia->TotalItems, 0);
    EXPECT_EQ(vazia->Items()->Count(), 0);
    EXPECT_FALSE(vazia->HasNextPage);
    // Even a read that found nothing cleared its filters.
    EXPECT_EQ(dao->Count(), 10); // the filters went with the empty page
}

TEST_P(DaoLeitura, FindFieldAndErrorsComeBackAsGeneralErrors)
{
    auto dao = Novo();
    // The name given is the property name "Campo1", not the column name.
    db::Field f = dao->AddWhere("codcodigobarra", 6, twIgual).FindField("Campo1");
    ASSERT_TRUE(f.isValid());
    EXPECT_EQ(f.asString(), "c6");

    // A server error reaches the caller with the server's text as a general framework error.
    auto ruim = Novo();
    ruim->ExecuteQuery(QStringLiteral("CREATE TABLE dao_temp (x integer)"));
    ruim->ExecuteQuery(QStringLiteral("DROP TABLE dao_temp"));
    // The table was already dropped, so this third statement fails on the server.
    EXPECT_THROW(ruim->ExecuteQuery(QStringLiteral("DROP TABLE dao_temp")), std::exception);
    ruim->AddWhere("codigobarra", "1", twIgual);
    // The mapped read still selects campo2, so the server rejects it and its text names that
    // column.
    banco->Conn().execute(QStringLiteral("ALTER TABLE codigobarra RENAME COLUMN campo2 TO campo2x"));
    try {
        ruim->Find(1);
        ADD_FAILURE() << "expected an error";
    } catch (const EvxErro& e) {
        EXPECT_TRUE(e.Message().contains("campo2", Qt::CaseInsensitive)) << e.Message().toStdString();
    }
    // The schema is shared by every later test on this server and Esvazia never rebuilds it, so
    // the rename must be undone here.
    banco->Conn().execute(QStringLiteral("ALTER TABLE codigobarra RENAME COLUMN campo2x TO campo2"));
    // The failed read cleared its filters; the object still works.
    ruim->Find(0);
    EXPECT_EQ(ruim->Itens().Count(), 10);
}

// Names each instance after its server instead of an index.
INSTANTIATE_TEST_SUITE_P(Servidores, DaoLeitura, ::testing::Values(ServerKind::Postgres, ServerKind::MariaDB),
                         [](const auto& info) {
                             return info.param == ServerKind::Postgres ? "PostgreSQL" : "MariaDB";
                         });

} // namespace
