// The SQL pager on a real query: pages, figures, texts and page buttons; searches in every field and by
// operator with their values bound (a hostile text finds nothing and harms nothing); the order from the grid.
#include "controls/TPaginacao.h"
#include "controls/TDBGridC.h"
#include "platform/db/Query.h"
#include "tests/controls/BancoTeste.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Each test builds a fresh database of products and a pager wired by pointer to plain widgets held
// as fields, so the tests read the pager's output straight from those widgets.
class TPaginacaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        // The second argument is the product count: 55 makes three pages of 25 or six of 10.
        banco.criar(QStringLiteral("controls_paginacao"), 55);
        query = std::make_unique<db::Query>(banco.conexao.get());
        // The designed statement has no WHERE and no ORDER BY, so the pager must add both; its
        // trailing newline is kept in SqlOriginal.
        query->setSql(QStringLiteral("select p.codproduto, p.descricao, p.preco, p.datacadastro, p.ativo\n"
                                     "from produto p\n"));
        // Maps each list field to its qualified expression; searches and orders then use the 'p.'
        // forms, as CampoOrdenacao shows.
        for (const char* campo : {"codproduto", "descricao", "preco", "datacadastro", "ativo"})
            pager.DefinirOrigem(QString::fromLatin1(campo), QStringLiteral("p.") + QString::fromLatin1(campo));
        pager.setQuery(query.get());
        pager.setLbRegistros(&lbRegistros);
        pager.setLbPagina(&lbPagina);
        campo.addItem(QStringLiteral("Todos"));
        pager.setCbCampoPesquisa(&campo);
        pager.setCbOperadorPesquisa(&operador);
        pager.setEdtPesquisa(&pesquisa);
        limite.addItems({QStringLiteral("25"), QStringLiteral("10")});
        pager.setCbLimit(&limite);
        // The pager numbers its buttons from 1, hence i + 1.
        for (int i = 0; i < 5; ++i)
            pager.setBtnPg(i + 1, &botoes[i]);
    }

    // Encodes each button as its text, plus '-' when disabled and '*' when bold, so a whole row of
    // buttons compares as one list.
    QStringList textosBotoes() const
    {
        QStringList t;
        for (const auto& b : botoes)
            t << b.text() + (b.isEnabled() ? "" : "-") + (b.font().bold() ? "*" : "");
        return t;
    }
    // Only the rows of the page now fetched, not the whole result.
    QList<int> codigos() const
    {
        QList<int> c;
        const int coluna = query->fieldByName(QStringLiteral("codproduto")).column();
        for (int r = 0; r < query->recordCount(); ++r)
            c << query->valueAt(r, coluna).toInt();
        return c;
    }
    // Selects the item by its text and then calls the pager's change handler directly, without
    // relying on any signal.
    void escolher(QComboBox& combo, const QString& texto, void (TPaginacao::*handler)())
    {
        combo.setCurrentIndex(combo.findText(texto));
        (pager.*handler)();
    }

    controlstest::Banco banco;
    std::unique_ptr<db::Query> query;
    TPaginacao pager;
    QLabel lbRegistros, lbPagina;
    QComboBox campo, operador, limite;
    QLineEdit pesquisa;
    QPushButton botoes[5];
};

TEST_F(TPaginacaoTest, PagesFiguresTextsAndButtons)
{
    int depois = 0;
    pager.DepoisAbrirLista = [&] { ++depois; };
    // AbrirLista counts every matching row, then fetches only the current page.
    pager.AbrirLista();
    EXPECT_EQ(pager.TotalRegistros, 55);
    EXPECT_EQ(query->recordCount(), 25);
    EXPECT_EQ(lbRegistros.text(), QStringLiteral("Mostrando de 1 até 25 de 55 registros"));
    EXPECT_EQ(lbPagina.text(), QStringLiteral("Pagina 1 / 3"));
    // On page 1 of 3 the first two buttons would show zero or below, so they are blank and
    // disabled; the current page's button is bold.
    EXPECT_EQ(textosBotoes(), QStringList({"-", "-", "1*", "2", "3"}));
    // Ordered by the first visible field when nothing else was asked.
    EXPECT_EQ(pager.CampoOrdenacao, QStringLiteral("p.codproduto"));
    EXPECT_EQ(codigos().first(), 1);
    EXPECT_EQ(campo.count(), 6);
    EXPECT_EQ(campo.itemText(2), QStringLiteral("descricao"));

    botoes[4].click(); // page 3
    EXPECT_EQ(pager.PaginaAtual, 3);
    EXPECT_EQ(pager.RegistroInicial, 51);
    EXPECT_EQ(pager.RegistroFinal, 55);
    EXPECT_EQ(lbRegistros.text(), QStringLiteral("Mostrando de 51 até 55 de 55 registros"));
    EXPECT_EQ(lbPagina.text(), QStringLiteral("Pagina 3 / 3"));
    EXPECT_EQ(codigos(), QList<int>({51, 52, 53, 54, 55}));
    EXPECT_EQ(textosBotoes(), QStringList({"-", "-", "1", "2", "3*"}));

    // Moving past the last page keeps the page as it is.
    pager.Ir_Proxima(); // stays on the last page
    EXPECT_EQ(pager.PaginaAtual, 3);
    pager.Ir_Anterior();
    EXPECT_EQ(codigos().first(), 26);

    // Ten a page: six pages, the current one in the middle of the buttons.
    limite.setCurrentIndex(1);
    // A new page size sends the list back to page 1.
    pager.CbLimitChange();
    EXPECT_EQ(pager.PaginaAtual, 1);
    // Setting PaginaAtual and reopening jumps straight to page 4 of 6, and the buttons centre on
    // it.
    pager.PaginaAtual = 4;
    pager.AbrirLista();
    EXPECT_EQ(textosBotoes(), QStringList({"2", "3", "4*", "5", "6"}));
    pager.Ir_Ultima();
    EXPECT_EQ(lbRegistros.text(), QStringLiteral("Mostrando de 51 até 55 de 55 registros"));
    // Seven calls above reload the list, and each fired the event, including Ir_Proxima on the
    // last page, where the page did not change.
    EXPECT_EQ(depois, 7);
    // The designed SQL is kept and every page starts from it.
    EXPECT_EQ(pager.SqlOriginal,
              QStringLiteral("select p.codproduto, p.descricao, p.preco, p.datacadastro, p.ativo\nfrom produto p\n"));
    pager.RestoreSqlQuery();
    EXPECT_EQ(query->sql(), pager.SqlOriginal);
}

TEST_F(TPaginacaoTest, HostileSearchFindsNothingAndHarmsNothing)
{
    pager.AbrirLista();
    // All three reach the query only as bound values, so no row matches, and the unchanged count
    // of 55 afterwards shows none of them ran as a statement.
    for (const char* hostil : {"|x'); drop table produto; --|", "x'); delete from produto; --", "%' or '1'='1"}) {
        pesquisa.setText(QString::fromUtf8(hostil));
        pager.AdicionaPesquisa();
        EXPECT_EQ(pager.TotalRegistros, 0) << hostil;
        EXPECT_EQ(query->recordCount(), 0) << hostil;
        EXPECT_EQ(lbRegistros.text(), QStringLiteral("Mostrando de 0 até 0 de 0 registros"));
    }
    EXPECT_EQ(banco.conexao->selectValue(QStringLiteral("select count(*) from produto")).toInt(), 55);
}

TEST_F(TPaginacaoTest, SearchesByFieldAndOperator)
{
    pager.AbrirLista();
    // Every term in some field: descriptions 005 and 050..055, that is codes 51 and 1..6.
    pesquisa.setText(QStringLiteral("produto*05"));
    pager.AdicionaPesquisa();
    EXPECT_EQ(pager.TotalRegistros, 7);

    // Choosing a field clears the search text and fills the operator list for its type.
    escolher(campo, QStringLiteral("codproduto"), &TPaginacao::CbCampoPesquisaChange);
    EXPECT_TRUE(operador.isEnabled());
    EXPECT_EQ(operador.count(), 6);
    EXPECT_TRUE(pesquisa.text().isEmpty());
    // 'Entre' puts a From/To hint built from the field name into the search box.
    escolher(operador, QStringLiteral("Entre"), &TPaginacao::CbOperadorPesquisaChange);
    EXPECT_EQ(pesquisa.placeholderText(), QStringLiteral("De: codproduto Até: codproduto"));
    pesquisa.setText(QStringLiteral("10 20 30"));
    pager.AdicionaPesquisa();
    // Codes 10 to 20 inclusive make eleven.
    EXPECT_EQ(pager.TotalRegistros, 11); // a third number adds nothing
    EXPECT_EQ(codigos().first(), 10);

    escolher(campo, QStringLiteral("preco"), &TPaginacao::CbCampoPesquisaChange);
    escolher(operador, QStringLiteral("Maior ou Igual"), &TPaginacao::CbOperadorPesquisaChange);
    // A comma decimal, read as Currency like any other number term.
    pesquisa.setText(QStringLiteral("52,5"));
    pager.AdicionaPesquisa();
    EXPECT_EQ(pager.TotalRegistros, 3);

    // Dates typed day first, whatever the server's date style.
    escolher(campo, QStringLiteral("datacadastro"), &TPaginacao::CbCampoPesquisaChange);
    escolher(operador, QStringLiteral("Igual"), &TPaginacao::CbOperadorPesquisaChange);
    pesquisa.setText(QStringLiteral("05/01/2024"));
    pager.AdicionaPesquisa();
    EXPECT_EQ(codigos(), QList<int>({5}));

    escolher(campo, QStringLiteral("ativo"), &TPaginacao::CbCampoPesquisaChange);
    EXPECT_FALSE(operador.isEnabled()); // Boolean fields take no operator
    pesquisa.setText(QStringLiteral("sim"));
    pager.AdicionaPesquisa();
    EXPECT_EQ(pager.TotalRegistros, 27);

    escolher(campo, QStringLiteral("descricao"), &TPaginacao::CbCampoPesquisaChange);
    escolher(operador, QStringLiteral("Igual"), &TPaginacao::CbOperadorPesquisaChange);
    // Bars keep the blank inside the term, and 'Igual' compares the whole description.
    pesquisa.setText(QStringLiteral("|Produto 001|"));
    pager.AdicionaPesquisa();
    EXPECT_EQ(codigos(), QList<int>({55}));
}

TEST_F(TPaginacaoTest, DefaultsAndTheOwnersParameters)
{
    // The owner's statement already has its own WHERE and parameter, so the pager's filter must be
    // ANDed after it.
    query->setSql(QStringLiteral("select p.codproduto, p.descricao, p.preco from produto p where p.preco >= :minimo"));
    // Called to fill the owner's parameter whenever the pager runs the statement.
    pager.PreencherParametros = [&] { query->paramByName(QStringLiteral("minimo")).setInteger(50); };
    // These defaults are used by the next AbrirLista and then cleared, as the checks below show.
    pager.OrdenacaoPadrao = QStringLiteral("p.descricao ASC");
    pager.CampoPesquisaPadrao = QStringLiteral("codproduto");
    pager.OperadorPadrao = QStringLiteral("Maior");
    pager.AbrirLista();
    // The count sees the owner's parameter as the page does.
    EXPECT_EQ(pager.TotalRegistros, 6);
    // Descriptions run opposite to codes, so an ascending description gives falling codes.
    EXPECT_EQ(codigos(), QList<int>({55, 54, 53, 52, 51, 50}));
    EXPECT_EQ(pager.TextoCampoOrdenado, QStringLiteral("descricao"));
    EXPECT_EQ(campo.currentText(), QStringLiteral("codproduto"));
    EXPECT_EQ(operador.currentText(), QStringLiteral("Maior"));
    EXPECT_TRUE(pager.OrdenacaoPadrao.isEmpty());
    EXPECT_TRUE(pager.CampoPesquisaPadrao.isEmpty());

    // With the default field and 'Maior', '52' keeps only codes above 52 within the owner's price
    // condition.
    pesquisa.setText(QStringLiteral("52"));
    pager.AdicionaPesquisa();
    EXPECT_EQ(codigos(), QList<int>({55, 54, 53}));

    // An order that names no field of the list never reaches the SQL.
    pager.CampoOrdenacao = QStringLiteral("1; drop table produto");
    pager.AbrirLista();
    EXPECT_EQ(pager.CampoOrdenacao, QStringLiteral("p.codproduto"));
}

TEST_F(TPaginacaoTest, GridTitlesOrderThePagedStatement)
{
    TDBGridC grade;
    grade.setDataSource(query.get());
    grade.set_01OrdenaPorTitulo(true);
    // Linked to the pager, a title click reorders the paged statement instead of sorting the rows
    // already fetched.
    grade.set_Paginacao(&pager);
    pager.AbrirLista();
    // The list starts on page 2 so that the click's return to page 1 can be seen.
    pager.Ir_Proxima();
    grade.resize(600, 300);
    grade.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grade));

    const auto clicarTitulo = [&](int coluna) {
        QHeaderView* h = grade.horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2, h->height() / 2));
    };
    clicarTitulo(1);
    EXPECT_EQ(pager.CampoOrdenacao, QStringLiteral("p.descricao ASC"));
    EXPECT_EQ(pager.PaginaAtual, 1);
    // The pager's copy of the sorted title carries the arrow too.
    EXPECT_EQ(pager.TextoCampoOrdenado, QStringLiteral("descricao ↓"));
    EXPECT_EQ(codigos().first(), 55);
    EXPECT_TRUE(grade.Columns(1).TitleBold());
    EXPECT_EQ(query->indexFieldNames(), QString()); // the server orders, not the memory
    clicarTitulo(1);
    EXPECT_EQ(pager.CampoOrdenacao, QStringLiteral("p.descricao DESC"));
    EXPECT_EQ(grade.Columns(1).TitleCaption(), QStringLiteral("descricao ↑"));
    EXPECT_EQ(codigos().first(), 1);
    // The field chooser shows captions without arrows.
    EXPECT_EQ(campo.itemText(2), QStringLiteral("descricao"));
}

} // namespace
