// "Lista de Produtos" on the test shop with real widgets: what it lists and shows by the shop's settings,
// the searches and orderings, typed quantities stored per row however the cell is left, the printer dialog,
// and the print runs (three across and offer labels) as the recording sink sees them.
#include "controls/TDBGridC.h"
#include "jobs/TFListaSelecionaProdutoEtiqueta.h"
#include "jobs/TFSelecionaImpressoraImpressao.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/report/PrintSink.h"
#include "platform/report/RecordingSink.h"
#include "platform/report/ReportError.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/platform/report/CupsRelay.h"
#include "tests/shell/BancoTeste.h"
#include "tests/support/Modal.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

const QString modelo27 = QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 27");
const QString modeloOferta = QStringLiteral("10cm Largura x 3cm  Altura = 1 Et. MOD4");
const QString impressora = QStringLiteral("Termica-Lista");

class ListaSelecionaProdutoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja = std::make_unique<Loja>(QStringLiteral("jobs_lista_selecao"));
        db::Connection& c = loja->conexao();
        // A pack barcode with its own text and price, a 9-character code, an inactive and a non-sale product,
        // a text with the filter's special characters, and a stock with five decimals.
        c.execute(QStringLiteral(
            "INSERT INTO produto (codproduto, descricao, preco, unidademedida, quantidade, inativo, classe) VALUES "
            "(105, 'CERVEJA PILSEN 350ML', 24.00, 'UN', 1.23456, false, 'Comercializável'), "
            "(106, 'PRODUTO INATIVO', 1.00, 'UN', 0, true, 'Comercializável'), "
            "(107, 'SACOLA USO INTERNO', 0.10, 'UN', 0, false, 'Uso e Consumo'), "
            "(108, 'DESCONTO 50% LEVE_MAIS D''AGUA', 5.00, 'UN', 0, false, 'Comercializável'), "
            "(123, 'PRODUTO CODIGO 123', 9.99, 'UN', 0, false, 'Comercializável')"));
        c.execute(QStringLiteral(
            "INSERT INTO codigobarra (codproduto, codigobarra, campo1, indicedesconto, fatorbaixa) VALUES "
            "(105, '7891000100103', 'LATA', 12, 1), (108, 'ABC123456', NULL, 0, 1)"));
        ContextoImpressao.ModeloImpressao = modelo27;
        loja->configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
        TFSelecionaImpressoraImpressao::DefinirListaImpressoras(
            [] { return QStringList{QStringLiteral("Outra"), impressora}; });
        janela = new TFListaSelecionaProdutoEtiqueta(&loja->janela());
        vcl::bindFormVariable(FListaSelecionaProdutoEtiqueta, janela);
        janela->pausaOfertaMs = 0;
    }
    void TearDown() override
    {
        vcl::freeForm(FListaSelecionaProdutoEtiqueta);
        TFSelecionaImpressoraImpressao::DefinirListaImpressoras({});
        loja.reset();
    }

    void mostrar()
    {
        janela->show();
        QApplication::setActiveWindow(janela);
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    }
    db::Query& lista() { return *janela->UniQuery1; }
    // "code/barcode" of every listed row, sorted, one blank between them.
    std::string linhas()
    {
        QStringList out;
        for (int i = 0; i < lista().recordCount(); ++i)
            out << QStringLiteral("%1/%2").arg(lista().valueAt(i, 0).toLongLong()).arg(lista().valueAt(i, 1).toString());
        out.sort();
        return out.join(u' ').toStdString();
    }
    QString textoCelula(qint64 codproduto, const QString& barras, const char* campo)
    {
        EXPECT_TRUE(lista().locate(QStringLiteral("codproduto;codigobarra"), {codproduto, barras}));
        return lista().fieldByName(QLatin1String(campo)).displayText();
    }
    // Puts the grid's cursor on the quantity cell of a row.
    void irParaQuantidade(qint64 codproduto, const QString& barras)
    {
        ASSERT_TRUE(lista().locate(QStringLiteral("codproduto;codigobarra"), {codproduto, barras}));
        db::DatasetModel* m = janela->DBGridC1->Modelo();
        janela->DBGridC1->setFocus();
        janela->DBGridC1->setCurrentIndex(m->index(lista().currentRow(), m->columnOf(QStringLiteral("quantidade"))));
    }
    QRect celula(qint64 codproduto, const QString& barras)
    {
        EXPECT_TRUE(lista().locate(QStringLiteral("codproduto;codigobarra"), {codproduto, barras}));
        db::DatasetModel* m = janela->DBGridC1->Modelo();
        return janela->DBGridC1->visualRect(m->index(lista().currentRow(), m->columnOf(QStringLiteral("quantidade"))));
    }
    // Types a quantity into the current quantity cell (the grid opens its editor on the first key).
    QLineEdit* digitar(const QString& texto)
    {
        QTest::keyClick(janela->DBGridC1, texto.at(0).toLatin1());
        // The open editor has the focus (closed ones wait for their deferred deletion).
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_TRUE(editor && editor->objectName() == QLatin1String("edtQuantidade"));
        if (editor)
            QTest::keyClicks(editor, texto.mid(1));
        return editor;
    }
    // What this window's run holds in the selection table: "code/barcode=quantity", sorted.
    QStringList selecao(const QString& execucao)
    {
        QSqlQuery q(loja->banco().open());
        q.prepare(QStringLiteral("SELECT codproduto, codigobarra, quantidade FROM produtosselecionadosetiqueta "
                                 "WHERE codexecucao = :e ORDER BY codproduto, codigobarra"));
        q.bindValue(QStringLiteral(":e"), execucao);
        EXPECT_TRUE(q.exec());
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1/%2=%3").arg(q.value(0).toLongLong()).arg(q.value(1).toString()).arg(q.value(2).toDouble());
        return out;
    }
    void escolherImpressora(ModalAnswerer& d, int tipo)
    {
        d.expect().expectName(QStringLiteral("FSelecionaImpressoraImpressao")).run([tipo](QWidget* w) {
            auto* dialogo = static_cast<TFSelecionaImpressoraImpressao*>(w);
            dialogo->CBImpressora->setCurrentIndex(dialogo->CBImpressora->findText(impressora));
            dialogo->RGOpcaoEtiqueta->button(tipo)->setChecked(true);
        }).clickButton(QStringLiteral("OK"));
    }
    // Quantities straight into the rows, as the grid's editor hands them over.
    void quantidade(qint64 codproduto, const QString& barras, double q)
    {
        ASSERT_TRUE(lista().locate(QStringLiteral("codproduto;codigobarra"), {codproduto, barras}));
        db::DatasetModel* m = janela->DBGridC1->Modelo();
        ASSERT_TRUE(m->setData(m->index(lista().currentRow(), m->columnOf(QStringLiteral("quantidade"))), q));
    }
    const std::vector<report::RecordedJob>& trabalhos() { return loja->gravador().jobs(); }
    // The product codes a strip shows at its three positions ("-" for an empty one).
    static QString posicoes(const report::RecordedJob& j)
    {
        QStringList out;
        for (const char* memo : {"Memo4", "Memo8", "Memo12"}) {
            const report::RecordedObject* o = j.pages.at(0).find(QLatin1String(memo));
            out << (o && !o->text.isEmpty() ? o->text : QStringLiteral("-"));
        }
        return out.join(u',');
    }

    std::unique_ptr<Loja> loja;
    TFListaSelecionaProdutoEtiqueta* janela = nullptr;
};

} // namespace

TEST_F(ListaSelecionaProdutoTest, ListsEachActiveProductPerBarcodeAsTheShopSettingsSay)
{
    mostrar();
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Lista de Produtos"));
    EXPECT_EQ(janela->rgTipoPesquisa->checkedId(), 1);
    EXPECT_EQ(janela->lbTituloPesquisa->text(), QStringLiteral("Cód. Barras"));
    EXPECT_FALSE(janela->findChild<QWidget*>(QStringLiteral("RGOpcaoEtiqueta"))->isVisible());
    janela->RadioGroup1->button(1)->click(); // by code
    EXPECT_EQ(linhas(), "101/7891234567895 102/7896543210982 102/96385074 103/ 104/7890000000017 105/7891000100103 "
                        "107/ 108/ABC123456 123/");
    QList<qint64> codigos;
    for (int i = 0; i < lista().recordCount(); ++i)
        codigos << lista().valueAt(i, 0).toLongLong();
    EXPECT_TRUE(std::is_sorted(codigos.begin(), codigos.end()));
    // Titles in order, the pack's own text and price, two decimals of stock.
    QStringList titulos;
    for (const db::Field& f : lista().visibleFields())
        titulos << f.displayLabel();
    EXPECT_EQ(titulos, (QStringList{"Código", "Cód. Barras", "Descrição", "Estoque", "Qtde Imprimir", "Unid.", "Preço",
                                    "F. Baixa", "Principal"}));
    EXPECT_EQ(textoCelula(105, QStringLiteral("7891000100103"), "descricao"), QStringLiteral("CERVEJA PILSEN 350ML - LATA"));
    EXPECT_EQ(textoCelula(105, QStringLiteral("7891000100103"), "preco"), QStringLiteral("R$ 2,00"));
    EXPECT_EQ(textoCelula(105, QStringLiteral("7891000100103"), "estoque"), QStringLiteral("1,23"));
    EXPECT_EQ(textoCelula(103, QString(), "descricao"), QStringLiteral("PAO FRANCES KG"));
    EXPECT_EQ(textoCelula(103, QString(), "preco"), QStringLiteral("R$ 12,00"));
    EXPECT_EQ(textoCelula(103, QString(), "principallista"), QStringLiteral("Não"));

    // Four decimals and only products for sale, read again at the next showing.
    janela->close();
    loja->conexao().execute(
        QStringLiteral("UPDATE configuracao SET pdvquantidade4casasdecimais = true, pdvsomentecomercializavel = true"));
    mostrar();
    EXPECT_EQ(textoCelula(105, QStringLiteral("7891000100103"), "estoque"), QStringLiteral("1,2346"));
    EXPECT_EQ(linhas().find("107/"), std::string::npos);
    EXPECT_EQ(janela->RadioGroup1->checkedId(), 1); // the ordering survives the showing
}

TEST_F(ListaSelecionaProdutoTest, SearchesMatchWhatWasTypedAndKeepTheOrdering)
{
    mostrar();
    const struct {
        int tipo;
        const char* texto;
        const char* esperado;
    } casos[] = {
        {0, "12", ""}, // a code is matched whole
        {0, "123", "123/"},
        {0, "abc", ""},
        {1, "96385074", "102/96385074"},
        {1, "abc123456", "108/ABC123456"}, // barcodes without regard to case
        {2, "arroz 5kg", "102/7896543210982 102/96385074"},
        {2, "5KG*arroz", "102/7896543210982 102/96385074"},
        {2, "|tipo 1|", "102/7896543210982 102/96385074"},
        {2, "|1 tipo|", ""},
        {2, "lata", "105/7891000100103"},
        // Quotes and the filter's wildcards are characters to find.
        {2, "50%", "108/ABC123456"},
        {2, "leve_", "108/ABC123456"},
        {2, "d'agua", "108/ABC123456"},
        {2, "%", "108/ABC123456"},
        {2, "a_r", ""},
        {2, "", "101/7891234567895 102/7896543210982 102/96385074 103/ 104/7890000000017 105/7891000100103 107/ "
                "108/ABC123456 123/"},
    };
    janela->RadioGroup1->button(1)->click();
    for (const auto& c : casos) {
        janela->rgTipoPesquisa->button(c.tipo)->click();
        janela->edtPesquisa->setText(QString::fromUtf8(c.texto));
        EXPECT_EQ(linhas(), c.esperado) << c.tipo << " " << c.texto;
    }
    EXPECT_EQ(janela->lbTituloPesquisa->text(), QStringLiteral("Descrição"));
    // Ordering by price with a filter on.
    janela->rgTipoPesquisa->button(2)->click();
    janela->edtPesquisa->setText(QStringLiteral("o"));
    janela->RadioGroup1->button(3)->click();
    QList<double> precos;
    for (int i = 0; i < lista().recordCount(); ++i)
        precos << lista().valueAt(i, lista().fieldByName(QStringLiteral("preco")).column()).toDouble();
    EXPECT_TRUE(std::is_sorted(precos.begin(), precos.end()));
    EXPECT_GT(precos.size(), 3);
}

TEST_F(ListaSelecionaProdutoTest, QuantitiesTypedByKeysAndClicksPrintOnceEachThreeAcross)
{
    mostrar();
    const QString execucao = janela->codexecucao();
    // Typed and left with Tab (no print yet): stored for its own row.
    irParaQuantidade(101, lojateste::BarrasCafe);
    QTest::keyClick(digitar(QStringLiteral("3")), Qt::Key_Tab);
    EXPECT_EQ(selecao(execucao), QStringList{"101/7891234567895=3"});
    // Typed before any click, then left by a click on another row's cell.
    irParaQuantidade(102, QStringLiteral("96385074"));
    digitar(QStringLiteral("4"));
    QTest::mouseClick(janela->DBGridC1->viewport(), Qt::LeftButton, {}, celula(104, QStringLiteral("7890000000017")).center());
    EXPECT_EQ(selecao(execucao), (QStringList{"101/7891234567895=3", "102/96385074=4"}));
    // The same product's other barcode is another row; changing a stored quantity keeps one row per pair.
    irParaQuantidade(102, QStringLiteral("7896543210982"));
    QTest::keyClick(digitar(QStringLiteral("1")), Qt::Key_Tab);
    irParaQuantidade(102, QStringLiteral("7896543210982"));
    QTest::keyClick(digitar(QStringLiteral("0")), Qt::Key_Tab);
    EXPECT_EQ(selecao(execucao), (QStringList{"101/7891234567895=3", "102/7896543210982=0", "102/96385074=4"}));

    // Enter on a quantity with a positive one stored starts the run.
    irParaQuantidade(103, QString());
    QLineEdit* editor = digitar(QStringLiteral("2"));
    ModalAnswerer dialogos;
    escolherImpressora(dialogos, 0);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(dialogos.done());

    // Labels in order 101 x3, 102 x4, 103 x2: full strips of one row, then the mixed ones.
    ASSERT_EQ(trabalhos().size(), 3u);
    EXPECT_EQ(posicoes(trabalhos()[0]), QStringLiteral("101,101,101"));
    EXPECT_EQ(posicoes(trabalhos()[1]), QStringLiteral("102,102,102"));
    EXPECT_EQ(posicoes(trabalhos()[2]), QStringLiteral("102,103,103"));
    // A strip of one product is named by it; a strip of several by the list.
    EXPECT_EQ(trabalhos()[1].title, modelo27 + QStringLiteral(" - ARROZ TIPO 1 5KG"));
    EXPECT_EQ(trabalhos()[2].title, modelo27 + QStringLiteral(" - Lista de Produtos"));
    for (const report::RecordedJob& j : trabalhos()) {
        EXPECT_EQ(j.layoutName, QStringLiteral("frxR3por1MOD27"));
        EXPECT_EQ(j.kind, report::JobKind::Print);
        EXPECT_EQ(j.printerName, impressora);
        EXPECT_EQ(j.copies, 1);
    }
    // Each position its own barcode in its own symbology; the product without barcode shows none.
    const report::RecordedPage& misto = trabalhos()[2].pages.at(0);
    EXPECT_EQ(misto.find(QStringLiteral("BarCode1"))->barcodeData, QStringLiteral("96385074"));
    EXPECT_EQ(misto.find(QStringLiteral("BarCode3")), nullptr);
    for (const char* barras : {"BarCode10", "BarCode11", "BarCode12", "BarCode13", "BarCode14", "BarCode15",
                               "BarCode16", "BarCode5"})
        EXPECT_EQ(misto.find(QLatin1String(barras)), nullptr) << barras;
    EXPECT_EQ(misto.find(QStringLiteral("Memo10"))->text, QStringLiteral("PAO FRANCES KG"));
    EXPECT_EQ(misto.find(QStringLiteral("Memo11"))->text, QStringLiteral("12,00"));
    // The run leaves no selection behind and the typed quantities are gone from the list.
    EXPECT_TRUE(selecao(execucao).isEmpty());
    EXPECT_EQ(textoCelula(101, lojateste::BarrasCafe, "quantidade"), QStringLiteral("0"));
}

TEST_F(ListaSelecionaProdutoTest, StripWithEmptyPositionsAndCopiesOfWholeStrips)
{
    mostrar();
    quantidade(101, lojateste::BarrasCafe, 7.5); // 8 labels: 2 strips of 3, then two of them
    ModalAnswerer dialogos;
    escolherImpressora(dialogos, 0);
    {
        // Opened while the main window prints its own product: the strips name the list's product.
        const report::ScopedJobTitle daJanela(QStringLiteral("Outro modelo - PRODUTO DA JANELA"));
        janela->BitBtn2Click();
    }
    ASSERT_EQ(trabalhos().size(), 2u);
    for (const report::RecordedJob& j : trabalhos())
        EXPECT_EQ(j.title, modelo27 + QStringLiteral(" - CAFE TORRADO 500G"));
    EXPECT_EQ(posicoes(trabalhos()[0]), QStringLiteral("101,101,101"));
    EXPECT_EQ(trabalhos()[0].copies, 2);
    EXPECT_EQ(posicoes(trabalhos()[1]), QStringLiteral("101,101,-"));
    EXPECT_EQ(trabalhos()[1].copies, 1);
    const report::RecordedPage& ultima = trabalhos()[1].pages.at(0);
    // An empty position prints no barcode, price nor date.
    for (const char* nome : {"BarCode5", "Memo11", "Date3"})
        EXPECT_EQ(ultima.find(QLatin1String(nome)), nullptr) << nome;
    EXPECT_EQ(ultima.find(QStringLiteral("BarCode3"))->barcodeData, lojateste::BarrasCafe);
    EXPECT_EQ(ultima.find(QStringLiteral("Memo7"))->text, QStringLiteral("15,49"));
}

TEST_F(ListaSelecionaProdutoTest, PrinterDialogListsTheQueuesRefusesNoneAndCancelDiscardsTheSelection)
{
    TFSelecionaImpressoraImpressao::DefinirListaImpressoras({});
    mostrar();
    quantidade(101, lojateste::BarrasCafe, 2);
    const QString execucao = janela->codexecucao();
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .expectName(QStringLiteral("FSelecionaImpressoraImpressao"))
            .run([](QWidget* w) {
                auto* d = static_cast<TFSelecionaImpressoraImpressao*>(w);
                QStringList itens;
                for (int i = 0; i < d->CBImpressora->count(); ++i)
                    itens << d->CBImpressora->itemText(i);
                EXPECT_EQ(itens, QPrinterInfo::availablePrinterNames());
                if (const auto fila = testsupport::cupsPdfQueue()) {
                    EXPECT_TRUE(itens.contains(fila->queue)) << fila->queue.toStdString();
                }
                EXPECT_EQ(d->CBImpressora->currentIndex(), -1);
                EXPECT_EQ(d->RGOpcaoEtiqueta->checkedId(), 0);
                EXPECT_EQ(d->windowTitle(), QStringLiteral("Selecionar Impressora Impressão"));
                d->CBImpressora->setEditText(QStringLiteral("NaoExiste"));
            })
            .clickButton(QStringLiteral("OK"));
        dialogos.expect().clickButton(QStringLiteral("OK")); // "Impressora Inválida!"
        dialogos.expect().clickButton(QStringLiteral("Cancelar"));
        dialogos.expect().clickButton(QStringLiteral("OK")); // "Escolha uma Impressora!"
        janela->BitBtn2Click();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(1).text, QStringLiteral("Impressora Inválida!"));
        EXPECT_EQ(dialogos.shown().at(3).text, QStringLiteral("Escolha uma Impressora!"));
        EXPECT_TRUE(trabalhos().empty());
        EXPECT_TRUE(selecao(execucao).isEmpty());
    }
    EXPECT_EQ(FSelecionaImpressoraImpressao, nullptr); // freed after each run

    // Nothing above 0: the message, and the stored rows stay.
    quantidade(101, lojateste::BarrasCafe, 0);
    quantidade(103, QString(), 0.0);
    TFSelecionaImpressoraImpressao::DefinirListaImpressoras([] { return QStringList{impressora}; });
    quantidade(104, QStringLiteral("7890000000017"), 1);
    quantidade(104, QStringLiteral("7890000000017"), 0);
    ModalAnswerer semQuantidade;
    escolherImpressora(semQuantidade, 0);
    semQuantidade.expect().clickButton(QStringLiteral("OK"));
    janela->BitBtn2Click();
    EXPECT_EQ(semQuantidade.shown().at(1).text, QStringLiteral("Impossível Imprimir sem Informar Quantidade!"));
    EXPECT_EQ(selecao(execucao), QStringList{"104/7890000000017=0"});
}

// A print server that accepts connections and never answers: the printer dialog opens within seconds, lists
// nothing and says the server did not answer; nothing prints.
TEST_F(ListaSelecionaProdutoTest, PrinterDialogSaysASilentPrintServerDidNotAnswer)
{
    TFSelecionaImpressoraImpressao::DefinirListaImpressoras({});
    const QByteArray servidor = qgetenv("CUPS_SERVER");
    const auto restaurar = qScopeGuard([&] { qputenv("CUPS_SERVER", servidor); });
    reporttest::CupsRelay calado(QStringLiteral("127.0.0.1:1"));
    calado.freeze();
    qputenv("CUPS_SERVER", calado.server().toUtf8());
    mostrar();
    quantidade(101, lojateste::BarrasCafe, 2);
    ModalAnswerer dialogos;
    dialogos.expect()
        .expectName(QStringLiteral("FSelecionaImpressoraImpressao"))
        .run([&](QWidget* w) {
            auto* d = static_cast<TFSelecionaImpressoraImpressao*>(w);
            EXPECT_EQ(d->CBImpressora->count(), 0);
            EXPECT_TRUE(d->LbAvisoImpressora->isVisible());
            EXPECT_EQ(d->LbAvisoImpressora->text(),
                      QStringLiteral("Não foi possível listar as impressoras: o CUPS não respondeu (%1)")
                          .arg(calado.server()));
        })
        .clickButton(QStringLiteral("Cancelar"));
    dialogos.expect().clickButton(QStringLiteral("OK")); // "Escolha uma Impressora!"
    QElapsedTimer relogio;
    relogio.start();
    janela->BitBtn2Click();
    EXPECT_TRUE(dialogos.done());
    EXPECT_LT(relogio.elapsed(), 60000); // a lookup's 10 s limit, not libcups's endless wait
    EXPECT_TRUE(trabalhos().empty());
}

TEST_F(ListaSelecionaProdutoTest, OfferRunPrintsEachProductWithItsBarcodeLayoutAndKeepsPainting)
{
    loja->configurar(QStringLiteral("modeloetiquetaoferta"), modeloOferta);
    loja->configurar(QStringLiteral("tipoimpressaooferta"), ImpressaoDireta);
    mostrar();
    janela->pausaOfertaMs = 150;
    quantidade(101, lojateste::BarrasCafe, 2);
    quantidade(102, QStringLiteral("96385074"), 1);
    quantidade(103, QString(), 1);
    quantidade(108, QStringLiteral("ABC123456"), 3);
    quantidade(105, QStringLiteral("7891000100103"), 1);
    // The window paints and timers run during the pauses between products.
    int pinturas = 0;
    struct Pinturas : QObject {
        int* n;
        explicit Pinturas(int* c) : n(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++*n;
            return false;
        }
    } contador(&pinturas);
    janela->installEventFilter(&contador);
    QList<size_t> duranteAPausa;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        duranteAPausa << trabalhos().size();
        janela->update();
    });
    relogio.start(40);
    ModalAnswerer dialogos;
    escolherImpressora(dialogos, 1);
    janela->BitBtn2Click();
    relogio.stop();
    janela->removeEventFilter(&contador);

    const struct {
        const char* layout;
        int copias;
        const char* barras;
        const char* produto;
    } esperado[] = {{"frxREAN13GondolaMOD4", 2, "7891234567895", "CAFE TORRADO 500G"},
                    {"frxREAN8GondolaMOD4", 1, "96385074", "ARROZ TIPO 1 5KG"},
                    {"frxRSemCBGondolaMOD4", 1, nullptr, "PAO FRANCES KG"},
                    {"frxREAN13GondolaMOD4", 1, "7891000100103", "CERVEJA PILSEN 350ML"},
                    {"frxRCODE39GondolaMOD4", 3, "ABC123456", "DESCONTO 50% LEVE_MAIS D'AGUA"}};
    ASSERT_EQ(trabalhos().size(), std::size(esperado));
    for (size_t i = 0; i < std::size(esperado); ++i) {
        const report::RecordedJob& j = trabalhos()[i];
        EXPECT_EQ(j.layoutName, QLatin1String(esperado[i].layout)) << i;
        EXPECT_EQ(j.title, modeloOferta.simplified() + QStringLiteral(" - ") + QString::fromUtf8(esperado[i].produto)) << i;
        EXPECT_EQ(j.copies, esperado[i].copias) << i;
        EXPECT_EQ(j.kind, report::JobKind::Print) << i;
        EXPECT_EQ(j.printerName, impressora);
        const report::RecordedObject* barras = j.pages.at(0).find(QStringLiteral("BarCode1"));
        if (esperado[i].barras)
            EXPECT_EQ(barras ? barras->barcodeData : QString(), QLatin1String(esperado[i].barras)) << i;
        else
            EXPECT_EQ(barras, nullptr);
    }
    // The pack barcode's own text and price; the label without barcode its plain ones.
    EXPECT_EQ(trabalhos()[3].pages.at(0).find(QStringLiteral("frxDBDataset1descricao"))->text,
              QStringLiteral("CERVEJA PILSEN 350ML - LATA"));
    EXPECT_EQ(trabalhos()[3].pages.at(0).find(QStringLiteral("frxDBDataset1preco"))->text, QStringLiteral("R$ 2,00"));
    EXPECT_EQ(trabalhos()[2].pages.at(0).find(QStringLiteral("frxDBDataset1preco"))->text, QStringLiteral("R$ 12,00"));
    const size_t total = std::size(esperado);
    EXPECT_TRUE(std::any_of(duranteAPausa.begin(), duranteAPausa.end(),
                            [total](size_t n) { return n >= 1 && n < total; }));
    EXPECT_GT(pinturas, 0);
}

TEST_F(ListaSelecionaProdutoTest, ALongDescriptionEndsOnlyAfterAWholeWord)
{
    // 117 characters: its first 103 end inside "BOLSO".
    const QString descricao = QStringLiteral("CAMISETA MASCULINA MANGA CURTA EM ALGODAO PENTEADO GOLA CARECA ESTAMPA "
                                             "FLORAL AZUL MARINHO TAM GG COM BOLSO E BORDADO");
    loja->conexao().execute(QStringLiteral("INSERT INTO produto (codproduto, descricao, preco, unidademedida) VALUES "
                                           "(130, :d, 59.90, 'UN')"),
                            {{QStringLiteral("d"), descricao}});
    loja->conexao().execute(
        QStringLiteral("INSERT INTO codigobarra (codproduto, codigobarra) VALUES (130, '7891000200100')"));
    loja->configurar(QStringLiteral("modeloetiquetaoferta"), modeloOferta);
    loja->configurar(QStringLiteral("tipoimpressaooferta"), ImpressaoDireta);
    mostrar();
    // The whole text, or its beginning up to a blank followed by "…".
    const auto palavrasInteiras = [&](const QString& texto) {
        if (texto == descricao)
            return true;
        const QString inicio = texto.chopped(1);
        return texto.endsWith(QChar(0x2026)) && !inicio.isEmpty() && descricao.startsWith(inicio) &&
               descricao.at(inicio.size()) == u' ';
    };
    for (const auto& [tipo, objeto] : {std::pair{1, "frxDBDataset1descricao"}, std::pair{0, "Memo2"}}) {
        SCOPED_TRACE(objeto);
        loja->gravador().clear();
        quantidade(130, QStringLiteral("7891000200100"), 1);
        ModalAnswerer dialogos;
        escolherImpressora(dialogos, tipo);
        janela->BitBtn2Click();
        ASSERT_EQ(trabalhos().size(), 1u);
        const report::RecordedObject* texto = trabalhos()[0].pages.at(0).find(QLatin1String(objeto));
        ASSERT_NE(texto, nullptr);
        EXPECT_TRUE(palavrasInteiras(texto->text)) << texto->text.toStdString();
    }
}

TEST_F(ListaSelecionaProdutoTest, PrintModesKindsAndModelsDecideWhatPrints)
{
    loja->configurar(QStringLiteral("modeloetiquetaoferta"), modeloOferta);
    mostrar();
    const struct {
        const char* modeloAtual;
        const char* modoOferta;
        const char* modo;
        int tipo;
        int trabalhos;
        report::JobKind kind;
        bool dialogo;
    } casos[] = {
        // Three across: the stored print mode decides; the preview lets the user pick the printer again.
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 27", "Impressão Direta", "Visualizar Impressão", 0, 1,
         report::JobKind::Preview, true},
        // Offer: as the offer mode, the ordinary one deciding under "Impressão Direta".
        {"", "Impressão Direta", "Visualizar Impressão", 1, 2, report::JobKind::Preview, false},
        {"", "Visualizar Impressão", "Impressão Direta", 1, 2, report::JobKind::Preview, false},
        {"", "Nenhum", "Impressão Direta", 1, 0, report::JobKind::Print, false},
        // A kind the configured model does not serve prints nothing.
        {"10cm Largura x 3cm  Altura = 1 Etiqueta", "Impressão Direta", "Impressão Direta", 0, 0,
         report::JobKind::Print, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modoOferta + std::string(" ") + c.modo);
        loja->gravador().clear();
        ContextoImpressao.ModeloImpressao = QString::fromUtf8(c.modeloAtual);
        loja->configurar(QStringLiteral("tipoimpressaooferta"), QString::fromUtf8(c.modoOferta));
        loja->configurar(QStringLiteral("tipoimpressao"), QString::fromUtf8(c.modo));
        quantidade(101, lojateste::BarrasCafe, 1);
        quantidade(103, QString(), 1);
        const QString execucao = janela->codexecucao();
        ModalAnswerer dialogos;
        escolherImpressora(dialogos, c.tipo);
        janela->BitBtn2Click();
        ASSERT_EQ(int(trabalhos().size()), c.trabalhos);
        for (const report::RecordedJob& j : trabalhos()) {
            EXPECT_EQ(j.kind, c.kind);
            EXPECT_EQ(j.showDialog, c.dialogo);
        }
        EXPECT_TRUE(selecao(execucao).isEmpty());
    }
}

TEST_F(ListaSelecionaProdutoTest, AQuantityThatCannotBeStoredStopsThePrintRunBeforeAnyLabel)
{
    mostrar();
    quantidade(101, lojateste::BarrasCafe, 3);
    // From now on the selection cannot be written, as when the database refuses it.
    db::Connection& c = loja->conexao();
    c.execute(QStringLiteral("CREATE FUNCTION recusa_selecao() RETURNS trigger LANGUAGE plpgsql AS "
                             "$$ BEGIN RAISE EXCEPTION 'selecao recusada'; END $$"));
    c.execute(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT OR UPDATE ON produtosselecionadosetiqueta "
                             "FOR EACH ROW EXECUTE FUNCTION recusa_selecao()"));
    QStringList erros;
    const vcl::ExceptionHook antes = vcl::setExceptionHook([&](const QString& m) { erros << m; });
    irParaQuantidade(103, QString());
    // Still in the cell when the button is pressed (a run that went on would have closed it).
    const QPointer<QLineEdit> editor = digitar(QStringLiteral("2"));
    {
        testsupport::ModalAnswerer nenhum; // not even the printer dialog, by the button or by Enter in the cell
        janela->BitBtn2->click();
        ASSERT_TRUE(editor);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    if (editor)
        QTest::keyClick(editor, Qt::Key_Escape);
    vcl::setExceptionHook(antes);
    ASSERT_EQ(erros.size(), 2) << erros.join(u'|').toStdString();
    for (const QString& e : erros)
        EXPECT_TRUE(e.contains(QStringLiteral("selecao recusada"))) << e.toStdString();
    EXPECT_TRUE(trabalhos().empty());
}

namespace {
// Fails the second job it is given, as a printer that went away would.
class SinkQueFalha : public report::PrintSink {
public:
    void deliver(const report::PrintJob& job) override
    {
        if (++m_vistos == 2)
            throw report::Error(QStringLiteral("Impressora \"%1\" não encontrada.").arg(job.options.printerName));
        m_impressos << job.layoutName;
    }
    QStringList m_impressos;
    int m_vistos = 0;
};
} // namespace

TEST_F(ListaSelecionaProdutoTest, AFailingJobIsShownAndTheRunGoesOn)
{
    loja->configurar(QStringLiteral("modeloetiquetaoferta"), modeloOferta);
    loja->configurar(QStringLiteral("tipoimpressaooferta"), ImpressaoDireta);
    mostrar();
    quantidade(101, lojateste::BarrasCafe, 1);
    quantidade(103, QString(), 1);
    quantidade(104, QStringLiteral("7890000000017"), 1);
    SinkQueFalha falha;
    report::ScopedJobRecorder instalado(&falha);
    ModalAnswerer dialogos;
    escolherImpressora(dialogos, 1);
    dialogos.expect().clickButton(QStringLiteral("OK"));
    janela->BitBtn2Click();
    EXPECT_EQ(dialogos.shown().at(1).text, QStringLiteral("Impressora \"Termica-Lista\" não encontrada."));
    EXPECT_EQ(falha.m_impressos, (QStringList{"frxREAN13GondolaMOD4", "frxREAN13GondolaMOD4"}));
}

TEST_F(ListaSelecionaProdutoTest, TwoWindowsOnTwoConnectionsKeepTheirSelectionsApart)
{
    mostrar();
    auto outraConexao = bancoteste::conectar(loja->banco());
    TFListaSelecionaProdutoEtiqueta outra(nullptr, outraConexao.get());
    outra.pausaOfertaMs = 0;
    quantidade(101, lojateste::BarrasCafe, 5);
    outra.show(); // opening (and what it empties) touches only its own rows
    ASSERT_NE(outra.codexecucao(), janela->codexecucao());
    ASSERT_TRUE(outra.UniQuery1->locate(QStringLiteral("codproduto;codigobarra"), {103, QString()}));
    db::DatasetModel* m = outra.DBGridC1->Modelo();
    m->setData(m->index(outra.UniQuery1->currentRow(), m->columnOf(QStringLiteral("quantidade"))), 2);
    EXPECT_EQ(selecao(janela->codexecucao()), QStringList{"101/7891234567895=5"});
    EXPECT_EQ(selecao(outra.codexecucao()), QStringList{"103/=2"});
    // The other window's cancel and close leave this one's quantities.
    outra.Btn_QtdCancelClick();
    EXPECT_TRUE(selecao(outra.codexecucao()).isEmpty());
    EXPECT_EQ(selecao(janela->codexecucao()), QStringList{"101/7891234567895=5"});
    // Closing this one empties its own.
    const QString execucao = janela->codexecucao();
    janela->close();
    EXPECT_TRUE(selecao(execucao).isEmpty());
}

TEST_F(ListaSelecionaProdutoTest, LabelOptionSwitchShowsTheWindowModallyWithTheKindSet)
{
    // As the dispatcher's option switch does for the offer model: item 1, then a modal showing.
    janela->RGOpcaoEtiqueta->button(1)->setChecked(true);
    ModalAnswerer dialogos;
    dialogos.expect().expectName(QStringLiteral("FListaSelecionaProdutoEtiqueta")).run([](QWidget* w) {
        auto* j = static_cast<TFListaSelecionaProdutoEtiqueta*>(w);
        EXPECT_EQ(j->RGOpcaoEtiqueta->checkedId(), 1);
        EXPECT_GT(j->UniQuery1->recordCount(), 5);
        EXPECT_EQ(QApplication::focusWidget(), j->edtPesquisa);
    }).clickButton(QStringLiteral("Cancelar"));
    FListaSelecionaProdutoEtiqueta->exec();
    EXPECT_TRUE(dialogos.done());
    EXPECT_NE(FListaSelecionaProdutoEtiqueta, nullptr); // lives on for the next showing
}
