// The main window on a demo shop, driven on real widgets: it opens through the start-up with the grid, the
// search edits, the radio groups, the legend and the button bar; each search kind moves (or filters) the
// product list; ordering and the stock filter; F5 and the refresh button keep the row (product and barcode);
// the last search kind and ordering come back at the next start; products on promotion in the legend's colour;
// the print buttons print the product on the screen: the code typed, or the row picked after it.
#include "controls/TDBGridC.h"
#include "dispatch/CatalogoModelos.h"
#include "platform/db/DatasetModel.h"
#include "platform/report/DataSource.h"
#include "platform/report/PrintSink.h"
#include "platform/report/RecordingSink.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/Forms.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ConsultasJanelaPrincipal.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TDMConexao.h"
#include "shell/TFImprimeEtiqueta.h"
#include "tests/shell/BancoTeste.h"
#include "tests/shell/mainwindow/JanelaPrincipalTeste.h"
#include "tests/shell/mainwindow/LojaDemo.h"
#include "tests/support/Modal.h"
#include "ui_TFImprimeEtiqueta.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <optional>

namespace {

using janelateste::JanelaPrincipal;
using testsupport::ModalAnswerer;

TEST_F(JanelaPrincipal, AbreComAListaAsPesquisasEOsBotoes)
{
    configurar(QStringLiteral("ultimapesquisa = NULL, ultimaposicaoradiogroup = 0"));
    TFImprimeEtiqueta& j = abrir();
    EXPECT_TRUE(j.windowTitle().startsWith(QStringLiteral("Impressão de Etiquetas Versão: ")));
    EXPECT_EQ(j.width(), 1111);
    EXPECT_EQ(j.centralWidget()->height(), 593);

    // The product list, ordered by code on its first row, with the grid's columns and titles.
    ASSERT_TRUE(produtos().isActive());
    EXPECT_EQ(produtos().indexFieldNames(), QStringLiteral("CodProduto"));
    EXPECT_EQ(codigoAtual(), numero(QStringLiteral("SELECT min(codproduto) FROM produto WHERE preco > 0")));
    db::DatasetModel* modelo = j.DBGridC1->Modelo();
    QStringList titulos;
    for (int c = 0; c < modelo->columnCount(); ++c)
        titulos << modelo->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, QStringList({"    ", "Cód Produto", "Cód. Barra", "Descrição", "Preço", "Tipo Preço",
                                    "Unidade Medida", "Preço Revenda", "Quantidade", "Razão Social ",
                                    "Cód Alternativo A", "Aplicação", "Nome Grupo", "proporcaocalculopreco",
                                    "unidadeproporcional"}));

    // The search strip, the radio groups, the legend.
    const QStringList legendas = {j.ui->Label1->text(), j.Label9->text(), j.ui->Label3->text(), j.ui->Label11->text(),
                                  j.ui->Label12->text()};
    EXPECT_EQ(legendas, QStringList({"Código", "Código de Barras", "Descrição", "Fornecedor", "Marca"}));
    const QList<QLineEdit*> edicoes = {j.Edit2, j.Edit3, j.Edit4, j.Edit11, j.Edit1};
    // The barcode edit is wider than the design's 92 pixels: a whole 14-digit code fits.
    const int larguras[] = {97, 92, 307, 245, 152};
    for (int i = 0; i < edicoes.size(); ++i)
        if (i == 1)
            EXPECT_GE(edicoes[i]->width(), larguras[i]);
        else
            EXPECT_EQ(edicoes[i]->width(), larguras[i]) << i;
    EXPECT_EQ(j.ui->RadioGroup1->title(), QStringLiteral("Ordenação"));
    EXPECT_EQ(j.RadioGroup1->buttons().size(), 5);
    EXPECT_EQ(j.RadioGroup1->checkedId(), 0);
    EXPECT_EQ(j.ui->RadioGroup2->title(), QStringLiteral(" Exibir Estoque "));
    EXPECT_EQ(j.RadioGroup2->checkedId(), 0);
    EXPECT_EQ(j.ui->Label2->text(), QStringLiteral("Produtos em Promoção"));
    EXPECT_EQ(j.findChild<QToolButton*>(QStringLiteral("btnAtualizar"))->toolTip(),
              QStringLiteral("Atualizar Lista de Produtos ou F5"));

    // The button bar: every button of the design; only those whose commands exist are enabled.
    const struct {
        const char* nome;
        const char* legenda;
        bool habilitado, visivel;
    } botoes[] = {
        {"Btn_GerarCod", "Gerar Código", true, true},  {"BitBtn3", "Avulsa", true, true},
        {"BitBtn2", "Imprimir", true, true},           {"BitBtn12", "Imp. 02", true, true},
        {"BitBtn4", "Ofertas", true, true},            {"BitBtn5", "Avulsa Oferta", true, true},
        {"BitBtn7", "Black Friday", true, true},       {"BitBtn6", "Etiqueta N.F.", true, true},
        {"BitBtnImprimirEstoque", "Estoque", false, true}, {"BitBtn1", "Configuração", true, true},
        {"BitBtn8", "Cliente", true, true},           {"BitBtn10", "Preços Alt.", true, true},
        {"BitBtn11", "Relatório", true, true},         {"BitBtn9", "Teste Impressão", true, false},
        {"Button1", "Button1", false, false},
    };
    int x = -1;
    for (const auto& b : botoes) {
        auto* botao = j.findChild<QToolButton*>(QLatin1String(b.nome));
        ASSERT_NE(botao, nullptr) << b.nome;
        EXPECT_EQ(botao->text(), QString::fromUtf8(b.legenda));
        EXPECT_EQ(botao->isEnabled(), b.habilitado) << b.nome;
        EXPECT_EQ(botao->isVisible(), b.visivel) << b.nome;
        if (b.visivel) {
            EXPECT_GT(botao->x(), x) << b.nome; // left to right
            x = botao->x();
            // Nothing clipped: the caption fits its button.
            EXPECT_LE(botao->fontMetrics().horizontalAdvance(botao->text()), botao->width()) << b.nome;
        }
    }
    EXPECT_EQ(j.focusWidget(), j.Edit2); // no last search: the code edit

    // Every query of the window holds its statement, and the layouts reach the current product by name.
    for (const ConsultaJanela& c : ConsultasJanelaPrincipal()) {
        ASSERT_NE(j.Consulta(c.nome), nullptr) << c.nome.toStdString();
        EXPECT_EQ(j.Consulta(c.nome)->sql(), c.sql);
    }
    for (const char* nome : {"frxDBDataset1", "FImprimeEtiqueta.frxDBDataset1"}) {
        report::DataSource* d = report::registeredDataSource(QLatin1String(nome));
        ASSERT_NE(d, nullptr) << nome;
        EXPECT_EQ(d->value(d->currentRow(), d->fieldIndex(QStringLiteral("codproduto"))).toLongLong(), codigoAtual());
    }
    EXPECT_EQ(report::registeredDataSource(QStringLiteral("frxDBDataset2"))->rowCount(), 1);
}

TEST_F(JanelaPrincipal, CadaPesquisaEncontraALinhaCerta)
{
    configurar(QStringLiteral("pesquisaavancadaproduto = false, trocarcaractereespecialcodigobarraetiqueta = false"));
    TFImprimeEtiqueta& j = abrir();

    // Code: digits only, partial key, the ordering stays.
    QTest::keyClicks(j.Edit2, QStringLiteral("99x0003"));
    EXPECT_EQ(j.Edit2->text(), QStringLiteral("990003"));
    EXPECT_EQ(codigoAtual(), 990003);
    EXPECT_EQ(j.campopesquisa, QStringLiteral("codigo"));
    EXPECT_EQ(produtos().indexFieldNames(), QStringLiteral("CodProduto"));

    // Barcode edit: digits only unless the settings let any key through.
    QTest::keyClicks(j.Edit3, QStringLiteral("78a9;"));
    EXPECT_EQ(j.Edit3->text(), QStringLiteral("789"));
    EXPECT_EQ(j.campopesquisa, QStringLiteral("codigobarras"));

    // Description, without regard to case and accents; a locate that finds nothing leaves the row.
    QTest::keyClicks(j.Edit4, QStringLiteral("agua tonica quixada"));
    EXPECT_EQ(codigoAtual(), 990004);
    EXPECT_EQ(j.campopesquisa, QStringLiteral("descricao"));
    QTest::keyClicks(j.Edit4, QStringLiteral("zzz"));
    EXPECT_EQ(codigoAtual(), 990004);

    // Supplier and brand: the start of the name, any case; blanks only do not move the list. QTest types
    // ASCII keys only: names with accents or apostrophes are left out.
    const QString fornecedor = [&] {
        db::Query q(conexao.get());
        q.setSql(QStringLiteral("SELECT f.razaossocialnome FROM produto p JOIN fornecedor f ON f.codfornecedor = "
                                "p.codfornecedor WHERE p.preco > 0 AND left(f.razaossocialnome, 8) ~ '^[A-Z0-9 .-]+$' "
                                "ORDER BY p.codproduto DESC LIMIT 1"));
        q.open();
        return q.field(0).asString();
    }();
    QTest::keyClicks(j.Edit11, fornecedor.left(8).toLower());
    EXPECT_TRUE(textoAtual("razaossocialnome").startsWith(fornecedor.left(8), Qt::CaseInsensitive));
    EXPECT_EQ(j.campopesquisa, QStringLiteral("fornecedor"));
    produtos().last();
    const int linha = produtos().recNo();
    j.Edit11->clear();
    QTest::keyClicks(j.Edit11, QStringLiteral("   "));
    EXPECT_EQ(produtos().recNo(), linha);

    const QString marca = [&] {
        db::Query q(conexao.get());
        q.setSql(QStringLiteral("SELECT m.marcadescricao FROM produto p JOIN marca m ON m.codmarca = p.codmarca "
                                "WHERE p.preco > 0 AND m.marcadescricao ~ '^[A-Z0-9 ]+$' "
                                "ORDER BY p.codproduto DESC LIMIT 1"));
        q.open();
        return q.field(0).asString();
    }();
    produtos().first();
    QTest::keyClicks(j.Edit1, marca.toLower());
    EXPECT_EQ(textoAtual("marcadescricao").toUpper(), marca.toUpper());
    EXPECT_EQ(j.campopesquisa, QStringLiteral("marcadescricao"));
}

TEST_F(JanelaPrincipal, FiltroDaDescricaoEEstoqueDividemOFiltro)
{
    configurar(QStringLiteral("pesquisaavancadaproduto = true, trocarcaractereespecialcodigobarraetiqueta = true"));
    TFImprimeEtiqueta& j = abrir();
    const int todas = produtos().recordCount();

    QTest::keyClicks(j.Edit4, QStringLiteral("TONICA quix"));
    EXPECT_EQ(produtos().recordCount(), 1);
    EXPECT_EQ(codigoAtual(), 990004);
    // A quote in the text is data, not the end of the pattern.
    j.Edit4->setText(QStringLiteral("d'agua"));
    EXPECT_EQ(produtos().recordCount(), 0);
    // So are "%", "_" and "*": the text is found as it stands.
    const struct {
        const char* digitado;
        QList<qint64> codigos;
    } literais[] = {
        {"ZZ 100%", {880001}},
        {"zz 1_0", {880003}},
        {"ZZ 1*", {}},
    };
    for (const auto& caso : literais) {
        j.Edit4->clear();
        QTest::keyClicks(j.Edit4, QLatin1String(caso.digitado));
        QList<qint64> codigos;
        for (produtos().first(); !produtos().eof(); produtos().next())
            codigos << codigoAtual();
        EXPECT_EQ(codigos, caso.codigos) << caso.digitado;
    }
    j.Edit4->clear();
    QTest::keyClicks(j.Edit4, QStringLiteral("%"));
    EXPECT_LT(produtos().recordCount(), todas);
    for (produtos().first(); !produtos().eof(); produtos().next())
        EXPECT_TRUE(textoAtual("descricao").contains(u'%')) << textoAtual("descricao").toStdString();

    // The stock filter replaces the description filter, and the other way round.
    j.RadioGroup2->button(1)->click();
    EXPECT_EQ(produtos().filter(), QStringLiteral("quantidade > 0"));
    EXPECT_EQ(produtos().recordCount(),
              numero(QStringLiteral("SELECT count(*) FROM produto p LEFT JOIN codigobarra cb ON cb.codproduto = "
                                    "p.codproduto WHERE p.preco > 0 AND p.quantidade > 0")));
    j.RadioGroup2->button(2)->click();
    for (produtos().first(); !produtos().eof(); produtos().next())
        ASSERT_EQ(produtos().fieldByName(QStringLiteral("quantidade")).asFloat(), 0);
    j.Edit4->clear();
    EXPECT_FALSE(produtos().filtered());
    EXPECT_EQ(produtos().recordCount(), todas);

    // With any key allowed in the barcode edit, ";" becomes "/".
    QTest::keyClicks(j.Edit3, QStringLiteral("AB;12"));
    EXPECT_EQ(j.Edit3->text(), QStringLiteral("AB/12"));
}

TEST_F(JanelaPrincipal, OrdenacaoGravaAEscolhaEVoltaNaPartida)
{
    configurar(QStringLiteral("ultimapesquisa = 'descricao', ultimaposicaoradiogroup = 0, "
                              "utilizarpesquisacodalternativoa = false"));
    TFImprimeEtiqueta& j = abrir();
    EXPECT_EQ(j.focusWidget(), j.Edit4);

    // The product highlighted stays highlighted in the new order.
    const qint64 antes = codigoAtual();
    j.RadioGroup1->button(3)->click();
    EXPECT_EQ(produtos().indexFieldNames(), QStringLiteral("preco"));
    EXPECT_EQ(codigoAtual(), antes);
    EXPECT_EQ(numero(QStringLiteral("SELECT ultimaposicaoradiogroup FROM imprimeetiqueta")), 3);
    j.RadioGroup2->button(1)->click();

    // Next start: the ordering chosen last, the stock filter back on "Todos".
    TFImprimeEtiqueta& k = abrir();
    EXPECT_EQ(k.RadioGroup1->checkedId(), 3);
    EXPECT_EQ(produtos().indexFieldNames(), QStringLiteral("preco"));
    EXPECT_EQ(produtos().recNo(), 1);
    EXPECT_EQ(k.RadioGroup2->checkedId(), 0);
    EXPECT_FALSE(produtos().filtered());

    // The alternative-code search: its caption, its column right after the marker, its edit focused.
    configurar(QStringLiteral("ultimapesquisa = 'codalternativoa', utilizarpesquisacodalternativoa = true"));
    TFImprimeEtiqueta& m = abrir();
    EXPECT_EQ(m.Label9->text(), QStringLiteral("Cód. Alternativo A"));
    EXPECT_EQ(m.DBGridC1->Modelo()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Cód Alternativo A"));
    EXPECT_EQ(m.focusWidget(), m.Edit3);
    QTest::keyClicks(m.Edit3, QStringLiteral("AB;"));
    EXPECT_EQ(m.Edit3->text(), QStringLiteral("AB;"));
    EXPECT_EQ(m.campopesquisa, QStringLiteral("codalternativoa"));

    // A kind of search that moves no focus ("marcadescricao") leaves it where the window put it.
    configurar(QStringLiteral("ultimapesquisa = 'marcadescricao', utilizarpesquisacodalternativoa = false"));
    TFImprimeEtiqueta& n = abrir();
    EXPECT_NE(n.focusWidget(), n.Edit1);
    EXPECT_EQ(n.Label9->text(), QStringLiteral("Código de Barras"));
    EXPECT_EQ(n.DBGridC1->Modelo()->headerData(10, Qt::Horizontal).toString(), QStringLiteral("Cód Alternativo A"));
}

TEST_F(JanelaPrincipal, AtualizarVoltaAMesmaLinhaProdutoECodigo)
{
    configurar(QStringLiteral("ultimapesquisa = NULL, ultimaposicaoradiogroup = 0"));
    TFImprimeEtiqueta& j = abrir();
    ASSERT_TRUE(j.LocalizarProduto(990003, QStringLiteral("7890000000048")));
    const int linha = produtos().recNo();
    conexao->execute(QStringLiteral("UPDATE produto SET preco = 8.25 WHERE codproduto = 990003"));

    QTest::keyClick(&j, Qt::Key_F5);
    EXPECT_EQ(codigoAtual(), 990003);
    EXPECT_EQ(textoAtual("codigobarra"), QStringLiteral("7890000000048"));
    EXPECT_EQ(produtos().recNo(), linha);
    EXPECT_EQ(produtos().fieldByName(QStringLiteral("preco")).asCurrency(), rtl::Currency::fromCents(825));

    j.findChild<QToolButton*>(QStringLiteral("btnAtualizar"))->click();
    EXPECT_EQ(textoAtual("codigobarra"), QStringLiteral("7890000000048"));

    // A product without barcode is found again too.
    ASSERT_TRUE(j.LocalizarProduto(990001, QVariant()));
    QTest::keyClick(&j, Qt::Key_F5);
    EXPECT_EQ(codigoAtual(), 990001);
    conexao->execute(QStringLiteral("UPDATE produto SET preco = 7.5 WHERE codproduto = 990003"));
}

TEST_F(JanelaPrincipal, ProdutoEmPromocaoNaCorDaLegenda)
{
    configurar(QStringLiteral("ultimapesquisa = NULL, ultimaposicaoradiogroup = 0"));
    TFImprimeEtiqueta& j = abrir();
    produtos().setFilter(QStringLiteral("codproduto >= 990001"));
    produtos().setFiltered(true);
    produtos().last(); // rows 0 (on promotion) and 1 drawn unselected
    j.DBGridC1->resize(900, 300);
    const QImage imagem = j.DBGridC1->viewport()->grab().toImage();
    const int coluna = j.DBGridC1->Modelo()->columnOf(QStringLiteral("descricao"));
    const auto rosa = [&](int linha) {
        const QRect r = j.DBGridC1->visualRect(j.DBGridC1->Modelo()->index(linha, coluna));
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = imagem.pixelColor(x * imagem.width() / j.DBGridC1->viewport()->width(),
                                                   y * imagem.height() / j.DBGridC1->viewport()->height());
                n += c.red() > 180 && c.green() < 110 && c.blue() > 60 && c.blue() < 190;
            }
        return n;
    };
    EXPECT_GT(rosa(0), 5);
    EXPECT_EQ(rosa(1), 0);
}

} // namespace

namespace {

// Tab goes from search field to search field and back (Shift+Tab) without moving the list; Enter moves on too.
TEST_F(JanelaPrincipal, TabPassaDeCampoEmCampoSemMexerNaLista)
{
    configurar(QStringLiteral("ultimapesquisa = NULL, pesquisaavancadaproduto = false"));
    TFImprimeEtiqueta& j = abrir();
    ASSERT_TRUE(j.LocalizarProduto(990003, QStringLiteral("7890000000048")));
    const QList<QLineEdit*> campos = {j.Edit2, j.Edit3, j.Edit4, j.Edit11, j.Edit1};
    j.Edit2->setFocus();
    for (int i = 1; i < campos.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), campos[i]) << i;
    }
    for (int i = campos.size() - 2; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), campos[i]) << i;
    }
    EXPECT_EQ(codigoAtual(), 990003);
    EXPECT_EQ(textoAtual("codigobarra"), QStringLiteral("7890000000048"));
    EXPECT_TRUE(j.Edit2->text().isEmpty());
    EXPECT_TRUE(j.Edit3->text().isEmpty());
}

// What the grid and the search strip show is whole: money with its symbol and two decimals, every text of the
// first rows inside its column (a 14-digit pack code included), a 13-digit code inside the barcode edit.
TEST_F(JanelaPrincipal, PrecosComDuasCasasEColunasSemCortar)
{
    configurar(QStringLiteral("ultimapesquisa = NULL, ultimaposicaoradiogroup = 0"));
    TFImprimeEtiqueta& j = abrir();
    db::DatasetModel* modelo = j.DBGridC1->Modelo();
    ASSERT_TRUE(j.LocalizarProduto(990003, QStringLiteral("7890000000048")));
    const auto texto = [&](const char* campo) {
        return modelo->index(produtos().recNo() - 1, modelo->columnOf(QLatin1String(campo))).data().toString();
    };
    EXPECT_EQ(texto("preco"), QStringLiteral("R$ 7,50"));
    ASSERT_TRUE(j.LocalizarProduto(990002, QStringLiteral("17890000000024")));
    EXPECT_EQ(texto("preco"), QStringLiteral("R$ 60,00")); // pack of 6 at 10
    EXPECT_TRUE(texto("precorevenda").isEmpty() || texto("precorevenda").contains(QRegularExpression(
                                                       QStringLiteral("^R\\$ [0-9.]+,[0-9]{2}$"))))
        << texto("precorevenda").toStdString();

    // Sorting resets the grid's header: the widths must come back as well.
    j.DBGridC1->Ordenar(QStringLiteral("descricao"));
    const QFontMetrics medidas(j.DBGridC1->font());
    const QHeaderView* titulos = j.DBGridC1->horizontalHeader();
    for (const char* campo : {"codproduto", "codigobarra", "preco", "precorevenda", "quantidade", "razaossocialnome",
                              "nomegrupo"}) {
        const int coluna = modelo->columnOf(QLatin1String(campo));
        ASSERT_GE(coluna, 0) << campo;
        for (int linha = 0; linha < qMin(modelo->rowCount(), 200); ++linha) {
            const QString t = modelo->index(linha, coluna).data().toString();
            EXPECT_LE(medidas.horizontalAdvance(t) + 4, titulos->sectionSize(coluna)) << campo << ": " << t.toStdString();
        }
    }
    EXPECT_LE(medidas.horizontalAdvance(QStringLiteral("17890000000024")) + 4,
              titulos->sectionSize(modelo->columnOf(QStringLiteral("codigobarra"))));

    j.Edit3->setText(QStringLiteral("7890000000048"));
    EXPECT_LE(j.Edit3->fontMetrics().horizontalAdvance(j.Edit3->text()), j.Edit3->contentsRect().width() - 4);
    j.Edit3->clear();
}

} // namespace

namespace {

// What "Imprimir" prints is the product on the screen: a code typed in "Código" only when a product has exactly
// that code (the search stops on the first code that begins with it), and a row picked afterwards with the
// mouse, whatever "Código" still holds.
TEST_F(JanelaPrincipal, ImprimirImprimeOCodigoDigitadoOuALinhaEscolhida)
{
    TFImprimeEtiqueta& j = abrirParaImprimir(true);
    QTest::keyClicks(j.Edit2, QStringLiteral("237"));
    ASSERT_EQ(codigoAtual(), 2370);
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        imprimir();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Código Não Encontrado!"));
    }
    EXPECT_TRUE(gravador.jobs().empty());

    // Ctrl+A selects the text, so the whole code typed next replaces it.
    QTest::keyClick(j.Edit2, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(j.Edit2->selectedText(), QStringLiteral("237"));
    QTest::keyClicks(j.Edit2, QStringLiteral("2370"));
    EXPECT_EQ(j.Edit2->text(), QStringLiteral("2370"));
    {
        ModalAnswerer nenhum;
        imprimir();
    }
    ASSERT_EQ(gravador.jobs().size(), 1u);
    EXPECT_EQ(codigoImpresso(gravador.jobs().back()), QStringLiteral("Cód.: 2370"));

    // A two-digit code, then a click on a row two above it: codes that do not begin with the one typed.
    const qint64 digitado = numero(QStringLiteral("SELECT min(codproduto) FROM produto WHERE preco > 0 AND "
                                                  "codproduto >= 12"));
    ASSERT_LT(digitado, 100);
    QTest::keyClicks(j.Edit2, QString::number(digitado));
    ASSERT_EQ(codigoAtual(), digitado);
    db::DatasetModel* modelo = j.DBGridC1->Modelo();
    const QModelIndex celula = modelo->index(produtos().recNo() - 3, modelo->columnOf(QStringLiteral("descricao")));
    j.DBGridC1->scrollTo(celula);
    QTest::mouseClick(j.DBGridC1->viewport(), Qt::LeftButton, {}, j.DBGridC1->visualRect(celula).center());
    const qint64 escolhido = codigoAtual();
    ASSERT_LT(escolhido, digitado);
    {
        ModalAnswerer nenhum;
        imprimir();
    }
    ASSERT_EQ(gravador.jobs().size(), 2u);
    EXPECT_EQ(codigoImpresso(gravador.jobs().back()), QStringLiteral("Cód.: %1").arg(escolhido));
    EXPECT_TRUE(j.Edit2->text().isEmpty());
}

// Copies confirmed with Enter: the key's release comes after the dialog closed, to "Código", which the job
// emptied. The list stays on the product just printed, and "Imprimir" prints it again.
TEST_F(JanelaPrincipal, EnterNoDialogoDeCopiasNaoMexeNaLista)
{
    TFImprimeEtiqueta& j = abrirParaImprimir(false);
    QTest::keyClicks(j.Edit2, QStringLiteral("2370"));
    {
        ModalAnswerer dialogos;
        // Enter in the edit goes to "OK"; Enter on "OK" closes the dialog before the key comes up.
        dialogos.expect()
            .expectName(QStringLiteral("FQtdEtiqueta"))
            .typeText(QStringLiteral("1"))
            .pressKey(Qt::Key_Return)
            .run([](QWidget* dialogo) { QTest::keyPress(dialogo->focusWidget(), Qt::Key_Return); });
        imprimir();
        ASSERT_TRUE(dialogos.done());
    }
    ASSERT_EQ(gravador.jobs().size(), 1u);
    QApplication::setActiveWindow(&j); // as the window manager does once the dialog is gone
    ASSERT_EQ(QApplication::focusWidget(), j.Edit2);
    EXPECT_TRUE(j.Edit2->text().isEmpty());
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(codigoAtual(), 2370);

    {
        ModalAnswerer dialogos;
        dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).typeText(QStringLiteral("1")).clickButton(
            QStringLiteral("OK"));
        imprimir();
        ASSERT_TRUE(dialogos.done());
    }
    ASSERT_EQ(gravador.jobs().size(), 2u);
    EXPECT_EQ(codigoImpresso(gravador.jobs().back()), QStringLiteral("Cód.: 2370"));
}

} // namespace

namespace {

// The keyboard leaves the product list as a Windows user does: Ctrl+Tab and Ctrl+Shift+Tab go to the controls
// beside it, Esc back to the field the user searches with, its text selected for the next scan; none of them
// changes the product the user highlighted.
TEST_F(JanelaPrincipal, CtrlTabEEscSaemDaListaSemTrocarOProduto)
{
    TFImprimeEtiqueta& j = abrirParaImprimir(true);
    const struct {
        const char* caso;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
    } casos[] = {
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
        {"Esc", Qt::Key_Escape, Qt::NoModifier},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        digitarCodigo(QStringLiteral("237"));
        for (int i = 0; i < 60 && QApplication::focusWidget() != j.DBGridC1; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), j.DBGridC1);
        QTest::keyClick(j.DBGridC1, Qt::Key_Down);
        const qint64 escolhido = codigoAtual();
        ASSERT_NE(escolhido, 2370);
        QTest::keyClick(j.DBGridC1, c.tecla, c.modificadores);
        EXPECT_NE(QApplication::focusWidget(), j.DBGridC1);
        EXPECT_EQ(codigoAtual(), escolhido);
        if (c.tecla == Qt::Key_Escape) {
            EXPECT_EQ(QApplication::focusWidget(), j.Edit2);
            EXPECT_EQ(j.Edit2->selectedText(), QStringLiteral("237"));
        }
    }
}

// Whatever order the list is in ("Ordenação", which the window keeps for the next start), a code typed whole
// finds its own product, not the first longer code that begins with it, and "Imprimir" prints it. A code that
// no product has is still refused.
TEST_F(JanelaPrincipal, OCodigoDigitadoAchaSeuProdutoEmQualquerOrdem)
{
    TFImprimeEtiqueta& j = abrirParaImprimir(true);
    for (QAbstractButton* ordem : j.RadioGroup1->buttons()) {
        SCOPED_TRACE(ordem->text().toStdString());
        QTest::mouseClick(ordem, Qt::LeftButton);
        ASSERT_TRUE(ordem->isChecked());
        for (const qint64 codigo : {7701, 77010}) {
            digitarCodigo(QString::number(codigo));
            EXPECT_EQ(codigoAtual(), codigo);
            EXPECT_EQ(imprimirSemPerguntas(), QStringLiteral("Cód.: %1").arg(codigo));
        }
        digitarCodigo(QStringLiteral("237"));
        EXPECT_EQ(codigoAtual(), 2370);
        imprimirRecusado();
    }
}

// Once the user has chosen the highlighted row (the keys or a click in the grid, even back onto the row the
// code search left, or a scan), "Imprimir" prints it, whatever "Código" still holds.
TEST_F(JanelaPrincipal, ImprimirImprimeALinhaQueOUsuarioEscolheu)
{
    TFImprimeEtiqueta& j = abrirParaImprimir(true);
    // Tab to the grid, one row down and back up onto 2370.
    digitarCodigo(QStringLiteral("237"));
    for (int i = 0; i < 60 && QApplication::focusWidget() != j.DBGridC1; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), j.DBGridC1);
    ASSERT_EQ(codigoAtual(), 2370);
    QTest::keyClick(j.DBGridC1, Qt::Key_Down);
    EXPECT_NE(codigoAtual(), 2370);
    QTest::keyClick(j.DBGridC1, Qt::Key_Up);
    ASSERT_EQ(codigoAtual(), 2370);
    EXPECT_EQ(j.Edit2->text(), QStringLiteral("237"));
    EXPECT_EQ(imprimirSemPerguntas(), QStringLiteral("Cód.: 2370"));

    // A click on the very row the search highlighted.
    digitarCodigo(QStringLiteral("237"));
    db::DatasetModel* modelo = j.DBGridC1->Modelo();
    const QModelIndex celula = modelo->index(produtos().recNo() - 1, modelo->columnOf(QStringLiteral("descricao")));
    j.DBGridC1->scrollTo(celula);
    QTest::mouseClick(j.DBGridC1->viewport(), Qt::LeftButton, {}, j.DBGridC1->visualRect(celula).center());
    ASSERT_EQ(codigoAtual(), 2370);
    EXPECT_EQ(imprimirSemPerguntas(), QStringLiteral("Cód.: 2370"));

    // Printing straight from a scan: a barcode whose product the list does not hold prints nothing, not the
    // row on the screen.
    const qint64 linha = codigoAtual();
    j.Edit3->setFocus();
    QTest::keyClicks(j.Edit3, QStringLiteral("7890000002370"));
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        QTest::keyClick(j.Edit3, Qt::Key_Return);
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Produto 237 - LINGUICA SEM PRECO está sem preço"));
    }
    EXPECT_EQ(codigoAtual(), linha);
    EXPECT_EQ(gravador.jobs().size(), 2u);
}

// A scan that names no product of the list (a code nobody registered, a product without a price, one the stock
// filter hides) leaves the row of before on the screen, the product just printed: the scan says why, and
// "Imprimir" says it again and prints nothing until a product is chosen.
TEST_F(JanelaPrincipal, UmCodigoLidoSemProdutoNaListaNaoImprimeOProdutoAnterior)
{
    TFImprimeEtiqueta& j = abrirParaImprimir(true);
    ASSERT_EQ(numero(QStringLiteral("SELECT count(*) FROM codigobarra WHERE codigobarra = '7891234567895'")), 0);
    const struct {
        const char* lido;
        int estoque; // item of " Exibir Estoque "
        const char* mensagem;
    } casos[] = {
        {"7891234567895", 0, "Código de barras 7891234567895 não cadastrado. Confira o código ou cadastre o produto."},
        {"7890000002370", 0, "Produto 237 - LINGUICA SEM PRECO está sem preço"},
        {"17890000000024", 1,
         "Produto 990002 - TESTE DEZ não aparece na lista: \"Exibir Estoque\" mostra só os Positivos"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.lido);
        QTest::mouseClick(j.RadioGroup2->button(caso.estoque), Qt::LeftButton);
        digitarCodigo(QStringLiteral("2370"));
        ASSERT_EQ(imprimirSemPerguntas(), QStringLiteral("Cód.: 2370"));
        const size_t impressos = gravador.jobs().size();
        // The job emptied the barcode edit; the scanner types the code there and Enter.
        ASSERT_TRUE(j.Edit3->text().isEmpty());
        QApplication::setActiveWindow(&j); // as the window manager does once the last message is gone
        j.Edit3->setFocus();
        QTest::keyClicks(j.Edit3, QLatin1String(caso.lido));
        const QString mensagem = QString::fromUtf8(caso.mensagem);
        {
            ModalAnswerer dialogos;
            dialogos.expect().clickButton(QStringLiteral("OK"));
            QTest::keyClick(j.Edit3, Qt::Key_Return);
            ASSERT_TRUE(dialogos.done());
            EXPECT_EQ(dialogos.shown().at(0).text, mensagem);
        }
        EXPECT_EQ(codigoAtual(), 2370);
        {
            ModalAnswerer dialogos;
            dialogos.expect().clickButton(QStringLiteral("OK"));
            imprimir();
            ASSERT_TRUE(dialogos.done());
            ASSERT_EQ(dialogos.shown().size(), 1);
            EXPECT_EQ(dialogos.shown().at(0).text, mensagem);
        }
        EXPECT_EQ(gravador.jobs().size(), impressos);
    }
    // A row chosen in the grid is the user's choice again, whatever the barcode edit still holds.
    QTest::mouseClick(j.RadioGroup2->button(0), Qt::LeftButton);
    j.DBGridC1->setFocus();
    QTest::keyClick(j.DBGridC1, Qt::Key_Down);
    const qint64 escolhido = codigoAtual();
    EXPECT_EQ(imprimirSemPerguntas(), QStringLiteral("Cód.: %1").arg(escolhido));
}

// A scan in preview mode shows the product; after a partial code typed before it, "Imprimir" previews the
// scanned product, in each order of the list.
TEST_F(JanelaPrincipal, UmCodigoLidoDepoisDeUmCodigoIncompletoEAEscolha)
{
    TFImprimeEtiqueta& j = abrirParaImprimir(true, VisualizarImpressao);
    for (const int ordem : {0, 2}) {
        SCOPED_TRACE(ordem);
        QTest::mouseClick(j.RadioGroup1->button(ordem), Qt::LeftButton);
        digitarCodigo(QStringLiteral("770"));
        j.Edit3->setFocus();
        QTest::keyClicks(j.Edit3, QStringLiteral("7890000077019"));
        {
            ModalAnswerer nenhum;
            QTest::keyClick(j.Edit3, Qt::Key_Return);
        }
        ASSERT_EQ(codigoAtual(), 7701);
        EXPECT_EQ(j.Edit2->text(), QStringLiteral("770"));
        ASSERT_EQ(imprimirSemPerguntas(), QStringLiteral("Cód.: 7701"));
        EXPECT_EQ(gravador.jobs().back().kind, report::JobKind::Preview);
    }
}

} // namespace
