// The invoice-label window on real widgets over a small shop: finding invoices by number and by supplier
// (typed quotes, wildcards and SQL stay data), the lines of the chosen invoice, the sort, Enter as Tab and
// when "Imprimir" is enabled; then the job with each of the seventeen models and with one it does not
// serve, in direct and preview mode, on the recording sink.
#include "jobs/TFEtiquetaNF.h"

#include "controls/TDBGridC.h"
#include "platform/db/Query.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "platform/report/PageRenderer.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <map>
#include <set>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

const QString Impressora = QStringLiteral("Termica-NF");
const QString Cancelada = QStringLiteral("Impressão cancelada!");
// The line of invoice 5001 whose quantity (0,4) gives no label.
const QString SemPao = QStringLiteral("Ficaram sem etiqueta:\n103 - PAO FRANCES KG: quantidade 0,4 na nota");

// Barcodes each product of the invoice may print (its own barcodes, alternative code and code).
const std::map<int, QStringList>& codigosProduto()
{
    static const std::map<int, QStringList> codigos = {
        {101, {"7891234567895", "101"}},
        {102, {"96385074", "7896543210982", "102"}},
        {103, {"103"}},
        {104, {"7890000000017", "ALT-104", "104"}},
    };
    return codigos;
}

class EtiquetaNFTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja = std::make_unique<Loja>(QStringLiteral("jobs_nf"));
        loja->configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
        loja->configurar(QStringLiteral("selecaoimpressora"), Impressora);
        db::Connection& c = loja->conexao();
        c.execute(QStringLiteral("UPDATE produto SET aplicacao = 'USO DIARIO' WHERE codproduto = 101"));
        c.execute(QStringLiteral(
            "INSERT INTO fornecedor (codfornecedor, razaossocialnome) VALUES (1, 'DISTRIBUIDORA D''OESTE LTDA'), "
            "(2, 'ATACADO 100% BOM'), (3, 'DISTRIBUIDORA D''OESTE LTDA'), (4, 'BEBIDAS_NORTE')"));
        // Invoice 5001 of supplier 1 in two deliveries; the same number from a supplier of the same name.
        c.execute(QStringLiteral("INSERT INTO compra (codcompra, numeronf, codfornecedor) VALUES (1, 5001, 1), "
                                 "(2, 5001, 1), (3, 5001, 3), (4, 7007, 2), (5, 9009, 4)"));
        c.execute(QStringLiteral(
            "INSERT INTO produtocompra (codcompra, codproduto, quantidade, valorunitario, valortotal) VALUES "
            "(2, 103, 0.4, 8, 3.2), (1, 101, 2.5, 10, 25), (1, 102, 3.5, 15, 52.5), (2, 104, 1, 2, 2), "
            "(3, 103, 5, 8, 40), (4, 104, 6, 2, 12), (5, 101, 0, 10, 0), (5, 102, -1, 15, -15)"));
        loja->reabrirProdutos(); // the product list with the application set above
    }
    void TearDown() override
    {
        vcl::freeForm(FEtiquetaNF);
        loja.reset();
    }
    TFEtiquetaNF& janela()
    {
        if (!FEtiquetaNF)
            vcl::bindFormVariable(FEtiquetaNF, new TFEtiquetaNF(nullptr, &loja->contexto().ZConnection1));
        FEtiquetaNF->show();
        QApplication::setActiveWindow(FEtiquetaNF);
        return *FEtiquetaNF;
    }
    // Types into "Número NF" or "Fornecedor" and leaves it with Enter, as the user does.
    void digitar(QLineEdit* e, const QString& texto)
    {
        QApplication::setActiveWindow(FEtiquetaNF);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
    }
    QStringList notas()
    {
        QStringList r;
        db::Query* q = FEtiquetaNF->QryEtiquetaNFFornecedor;
        if (!q->isActive())
            return r;
        for (int i = 0; i < q->recordCount(); ++i)
            r << QStringLiteral("%1 %2").arg(q->valueAt(i, q->fieldByName(QStringLiteral("numeronf")).column()).toString(),
                                             q->valueAt(i, q->fieldByName(QStringLiteral("razaossocialnome")).column()).toString());
        return r;
    }
    QList<int> linhas()
    {
        QList<int> r;
        db::Query* q = FEtiquetaNF->QryEtiquetaNFProdutos;
        if (!q->isActive())
            return r;
        for (int i = 0; i < q->recordCount(); ++i)
            r << q->valueAt(i, q->fieldByName(QStringLiteral("codproduto")).column()).toInt();
        return r;
    }
    // The window on invoice 5001 of supplier 1: lines 101 (2,5: 2 labels), 102 (3,5: 4), 103 (0,4: none), 104 (1).
    TFEtiquetaNF& notaDoFornecedor(int codfornecedor = 1, const QString& numero = QStringLiteral("5001"))
    {
        TFEtiquetaNF& f = janela();
        digitar(f.Edit1, numero);
        EXPECT_TRUE(f.QryEtiquetaNFFornecedor->locate(QStringLiteral("codfornecedor"), codfornecedor));
        return f;
    }
    const std::vector<report::RecordedJob>& trabalhos() { return loja->gravador().jobsPerCopy(); }

    std::unique_ptr<Loja> loja;
};


TEST_F(EtiquetaNFTest, SearchesKeepTypedTextAsDataAndLoadTheChosenInvoicesLines)
{
    TFEtiquetaNF& f = janela();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Etiqueta N.F."));
    EXPECT_FALSE(f.BtnImprimir->isEnabled());
    EXPECT_EQ(f.focusWidget(), f.Edit1);

    // A number and Enter: every purchase with that number, whatever the supplier; the first one's lines.
    digitar(f.Edit1, QStringLiteral("5001"));
    // (one row per purchase: the two deliveries of supplier 1 and the other supplier's)
    EXPECT_EQ(notas().join(u'|'), QStringLiteral("5001 DISTRIBUIDORA D'OESTE LTDA|5001 DISTRIBUIDORA D'OESTE LTDA|"
                                                 "5001 DISTRIBUIDORA D'OESTE LTDA"));
    EXPECT_NE(f.focusWidget(), f.Edit1); // Enter moved on like Tab
    EXPECT_TRUE(f.BtnImprimir->isEnabled());
    // Suppliers of the same name stay apart: each invoice row loads its own lines; two deliveries under one
    // number list together in purchase order.
    ASSERT_TRUE(f.QryEtiquetaNFFornecedor->locate(QStringLiteral("codfornecedor"), 1));
    EXPECT_EQ(linhas(), (QList<int>{101, 102, 103, 104}));
    ASSERT_TRUE(f.QryEtiquetaNFFornecedor->locate(QStringLiteral("codfornecedor"), 3));
    EXPECT_EQ(linhas(), (QList<int>{103}));

    // A number followed by SQL finds nothing and fails nothing; a text that is no number neither.
    for (const char* texto : {"5001 or 1=1", "5001; delete from compra", "abc", "99999999999"}) {
        ModalAnswerer nenhum;
        digitar(f.Edit1, QString::fromUtf8(texto));
        EXPECT_TRUE(notas().isEmpty()) << texto;
        EXPECT_TRUE(linhas().isEmpty()) << texto;
        EXPECT_FALSE(f.BtnImprimir->isEnabled()) << texto;
    }
    EXPECT_EQ(loja->conexao().selectValue(QStringLiteral("select count(*) from compra")).toInt(), 5);

    // Entering "Fornecedor" clears the number, closes both lists and disables "Imprimir".
    digitar(f.Edit1, QStringLiteral("7007"));
    ASSERT_TRUE(f.BtnImprimir->isEnabled());
    f.Edit2->setFocus();
    EXPECT_TRUE(f.Edit1->text().isEmpty());
    EXPECT_FALSE(f.QryEtiquetaNFFornecedor->isActive());
    EXPECT_FALSE(f.QryEtiquetaNFProdutos->isActive());
    EXPECT_FALSE(f.BtnImprimir->isEnabled());

    // Part of a name in lower case, with a quote; % and _ match themselves.
    const struct {
        const char* texto;
        QStringList esperado;
    } casos[] = {
        {"d'oeste", {"5001 DISTRIBUIDORA D'OESTE LTDA", "5001 DISTRIBUIDORA D'OESTE LTDA", "5001 DISTRIBUIDORA D'OESTE LTDA"}},
        {"100%", {"7007 ATACADO 100% BOM"}},
        {"%", {"7007 ATACADO 100% BOM"}},
        {"_", {"9009 BEBIDAS_NORTE"}},
        {"t_i", {}},
        {"' or ''='", {}},
    };
    for (const auto& c : casos) {
        ModalAnswerer nenhum;
        digitar(f.Edit2, QString::fromUtf8(c.texto));
        EXPECT_EQ(notas().join(u'|'), c.esperado.join(u'|')) << c.texto << " digitado: " << f.Edit2->text().toStdString();
        EXPECT_EQ(f.BtnImprimir->isEnabled(), !c.esperado.isEmpty()) << c.texto;
    }
}

TEST_F(EtiquetaNFTest, SortReordersTheListedInvoicesAndSairClosesEverything)
{
    TFEtiquetaNF& f = janela();
    digitar(f.Edit2, QStringLiteral("a"));
    EXPECT_EQ(notas().join(u'|'), QStringLiteral("5001 DISTRIBUIDORA D'OESTE LTDA|5001 DISTRIBUIDORA D'OESTE LTDA|"
                                                 "5001 DISTRIBUIDORA D'OESTE LTDA|7007 ATACADO 100% BOM|9009 BEBIDAS_NORTE"));
    // The rows already fetched are sorted, with no new query: a row added meanwhile does not appear.
    loja->conexao().execute(QStringLiteral("INSERT INTO compra (codcompra, numeronf, codfornecedor) VALUES (6, 1, 2)"));
    f.RadioGroup1->button(1)->click();
    EXPECT_EQ(notas().join(u'|'), QStringLiteral("7007 ATACADO 100% BOM|9009 BEBIDAS_NORTE|5001 DISTRIBUIDORA D'OESTE LTDA|"
                                                 "5001 DISTRIBUIDORA D'OESTE LTDA|5001 DISTRIBUIDORA D'OESTE LTDA"));
    f.QryEtiquetaNFFornecedor->first();
    EXPECT_EQ(linhas(), (QList<int>{104})); // the lines follow the current invoice

    f.BitBtn2->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.RadioGroup1->checkedId(), 0);
    EXPECT_FALSE(f.QryEtiquetaNFFornecedor->isActive());
    EXPECT_FALSE(f.QryEtiquetaNFProdutos->isActive());
    // Shown again: the supplier text is cleared as soon as the focus enters "Número NF".
    janela();
    EXPECT_TRUE(f.Edit2->text().isEmpty());
    EXPECT_FALSE(f.BtnImprimir->isEnabled());
}

TEST_F(EtiquetaNFTest, MainWindowButtonOpensTheWindow)
{
    QAbstractButton* botao = loja->janela().findChild<QAbstractButton*>(QStringLiteral("BitBtn6"));
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->text(), QStringLiteral("Etiqueta N.F."));
    ModalAnswerer dialogos;
    dialogos.expect().expectName(QStringLiteral("FEtiquetaNF")).run([](QWidget* d) {
        EXPECT_EQ(d, FEtiquetaNF);
    }).clickButton(QStringLiteral("Sair"));
    loja->janela().BitBtn6Click();
    EXPECT_TRUE(dialogos.done());
}

TEST_F(EtiquetaNFTest, EachModelPrintsEveryLabelOfTheInvoiceOnItsLayouts)
{
    struct Caso {
        const char* modelo;
        QString tipo;
        QStringList layouts; // per copy, in order
        QList<int> produtos; // per copy; empty: rows of several products
        bool pergunta = false;
    };
    const QString d = ImpressaoDireta;
    const QString v = VisualizarImpressao;
    const auto vezes = [](const char* nome, int n) { return QStringList(n, QString::fromLatin1(nome)); };
    const QList<int> porEtiqueta = {101, 101, 102, 102, 102, 102, 104};
    const QList<Caso> casos = {
        {"6cm Largura x 3cm Altura = 1 Etiqueta MOD1", d, vezes("frxR6x31Etiqueta", 7), porEtiqueta},
        {"6cm Largura x 3cm Altura = 1 Etiqueta MOD1", v, vezes("frxR6x31Etiqueta", 7), porEtiqueta},
        {"21cm Largura x 29,7cm Altura = 65 Etiquetas MOD1", d, vezes("frxREtiquetas65x1ComPreco", 1), {}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas Com Logo", d, vezes("frxrprt3x1comlogo", 3), {}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas Com Logo", v, {}, {}, true},
        {"21cm Largura x 29,7cm Altura = 65 Etiquetas MOD1", v, vezes("frxREtiquetas65x1ComPreco", 1), {}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 12", d, vezes("frxR3por1MOD12", 3), {}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 12", v, {}, {}, true},
        {"10,7cm Largura x 2,3cm Altura = 3 Etiquetas MOD1", v, {}, {}, true},
        {"8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD4", d, vezes("frxrprtEtDestacavel2x1LogoTopoMOD4", 4), {}},
        {"10,7cm Largura x 2,3cm Altura = 3 Etiquetas MOD1", d, vezes("frxReportEtiqueta3x1MOD1NF", 3), {}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 6", d, vezes("frxR3por1MOD4", 3), {}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 6", v, {}, {}, true},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 16", d, vezes("frxREan133por1MOD16", 3), {}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 16", v, vezes("frxREan133por1MOD16", 3), {}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 22", d, vezes("frxREan133por1MOD22", 3), {}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 22", v, vezes("frxREan133por1MOD22", 3), {}},
        {"8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD4", v, vezes("frxrprtEtDestacavel2x1LogoTopoMOD4", 4), {}},
        {"11cm Largura x 3cm Altura = 3 Etq.", d, vezes("frxR11por3", 3), {}},
        {"11cm Largura x 3cm Altura = 3 Etq.", v, {}, {}, true},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 29", d, vezes("frxR3x2MOD29", 1), {104}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 29", v, vezes("frxR3x2MOD29", 1), {104}},
        {"10cm Largura x 3cm  Altura = 1 Etiqueta", d,
         {"frxREAN13Gondola", "frxREAN8Gondola", "frxRSemCBGondola", "frxREAN13Gondola"}, {101, 102, 103, 104}},
        {"10cm Largura x 3cm  Altura = 1 Etiqueta", v,
         {"frxREAN13Gondola", "frxREAN8Gondola", "frxRSemCBGondola", "frxREAN13Gondola"}, {101, 102, 103, 104}},
        {"10cm Largura x 3cm Altura = 1 Etiqueta", d, {}, {}, true}, // one blank before "Altura": another model
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 5", d,
         vezes("frxREAN133POR1MOD5", 2) + vezes("frxREan83por1MOD5", 4) + vezes("frxREAN133POR1MOD5", 1), porEtiqueta},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 5", v,
         vezes("frxREAN133POR1MOD5", 2) + vezes("frxREan83por1MOD5", 4) + vezes("frxREAN133POR1MOD5", 1), porEtiqueta},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 10", d,
         vezes("frxREAN133POR1ComPreco", 2) + vezes("frxREan83por1ComPreco", 4) + vezes("frxREAN133POR1ComPreco", 1),
         porEtiqueta},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 10", v,
         vezes("frxREAN133POR1ComPreco", 2) + vezes("frxREan83por1ComPreco", 4) + vezes("frxREAN133POR1ComPreco", 1),
         porEtiqueta},
        {"9,9cm Largura x 1,1cm Altura = 1 Etiqueta", v, vezes("frxREtiquetaparaOtica", 7), porEtiqueta},
        {"8cm Largura x 6cm Altura = 1 Etiqueta com Preço", d, vezes("frxR1Etiqueta8x6", 7), porEtiqueta},
        {"8cm Largura x 6cm Altura = 1 Etiqueta com Preço", v, vezes("frxR1Etiqueta8x6", 7), porEtiqueta},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 14", d, vezes("frxR3por1MOD14", 4), {101, 102, 102, 104}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 14", v, vezes("frxR3por1MOD14", 4), {101, 102, 102, 104}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 1", d, {}, {}, true},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 1", v, {}, {}, true},
    };
    std::set<QString> lidos; // layout and product already read back by zbar
    TFEtiquetaNF& f = notaDoFornecedor();
    loja->configurar(QStringLiteral("impressaounica"), true);
    for (const Caso& c : casos) {
        const QString modelo = QString::fromUtf8(c.modelo);
        SCOPED_TRACE(modelo.toStdString() + " / " + c.tipo.toStdString());
        loja->configurar(QStringLiteral("modelo"), modelo);
        loja->configurar(QStringLiteral("tipoimpressao"), c.tipo);
        loja->gravador().clear();
        f.QryEtiquetaNFProdutos->last(); // every model but 11 walks from the first line
        const bool sempreImprime = modelo.contains(QLatin1String("MOD1")) && modelo.startsWith(u'6');
        const bool folha = modelo.startsWith(QLatin1String("21cm"));
        const bool par = modelo.startsWith(QLatin1String("8cm Largura x 5,5"));
        // The closing word: the labels sent (7 from the walk; model 29 a strip of three of one line; the shelf
        // label one per line) and the line whose quantity gives none; a preview only names that line.
        const bool mod29 = modelo.endsWith(QLatin1String("MOD 29"));
        const bool gondola = modelo.startsWith(QLatin1String("10cm Largura x 3cm  Altura"));
        const bool soPrevia = folha || (c.tipo == v && !sempreImprime && !par);
        QStringList fim;
        if (!soPrevia)
            fim << QStringLiteral("%1 etiquetas enviadas para %2.").arg(mod29 ? 3 : gondola ? 4 : 7).arg(Impressora);
        if (!mod29 && !gondola)
            fim << SemPao;
        ModalAnswerer dialogos;
        if (c.pergunta) {
            dialogos.expect().clickButton(QStringLiteral("Não"));
            dialogos.expect().clickButton(QStringLiteral("OK"));
        } else if (!fim.isEmpty()) {
            dialogos.expect().clickButton(QStringLiteral("OK"));
        }
        f.BtnImprimirClick();
        EXPECT_TRUE(dialogos.done());
        if (c.pergunta) {
            ASSERT_EQ(dialogos.shown().size(), 2);
            EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Impressora não configurada para o modelo ") +
                                                       modelo + QChar(13) + QStringLiteral("Deseja configurar agora?"));
            EXPECT_EQ(dialogos.shown().at(1).text, Cancelada);
        } else if (!fim.isEmpty()) {
            ASSERT_EQ(dialogos.shown().size(), 1);
            EXPECT_EQ(dialogos.shown().at(0).text, fim.join(QStringLiteral("\n\n")));
        }
        QStringList vistos;
        for (size_t i = 0; i < trabalhos().size(); ++i) {
            const report::RecordedJob& job = trabalhos()[i];
            vistos << job.layoutName;
            const bool previa = folha || (c.tipo == v && !sempreImprime && !par);
            EXPECT_EQ(job.kind, previa ? report::JobKind::Preview : report::JobKind::Print) << job.layoutName.toStdString();
            if (job.kind == report::JobKind::Print) {
                EXPECT_EQ(job.printerName, Impressora);
                EXPECT_FALSE(job.showDialog);
            }
            // A job of one line is named by its product, one of several lines by the form.
            static const std::map<int, QString> descricoes = {{101, QStringLiteral("CAFE TORRADO 500G")},
                                                              {102, QStringLiteral("ARROZ TIPO 1 5KG")},
                                                              {103, QStringLiteral("PAO FRANCES KG")},
                                                              {104, QStringLiteral("SABONETE D'ERVA")}};
            const bool umaLinha = !c.produtos.isEmpty() && int(i) < c.produtos.size();
            EXPECT_EQ(job.title, modelo.simplified() + QStringLiteral(" - ") +
                                     (umaLinha ? descricoes.at(c.produtos[int(i)]) : QStringLiteral("Etiqueta N.F.")));
            // Every barcode printed belongs to the product of its line, also as zbar reads it from the raster.
            ASSERT_FALSE(job.pages.empty());
            const QList<int> seus = !c.produtos.isEmpty() && int(i) < c.produtos.size() ? QList<int>{c.produtos[int(i)]}
                                                                                       : QList<int>{101, 102, 103, 104};
            const QString chave = job.layoutName + QString::number(seus.size() == 1 ? seus.front() : 0);
            if (lidos.insert(chave).second) {
                for (const QString& lido : reporttest::decode(report::PageRenderer::toImage(job.report->pages.front(), 203))) {
                    const QString dado = lido.section(u':', 1);
                    bool dele = false;
                    for (int cod : seus)
                        dele = dele || codigosProduto().at(cod).contains(dado) ||
                               (dado.startsWith(u'0') && codigosProduto().at(cod).contains(dado.mid(1)));
                    EXPECT_TRUE(dele) << job.layoutName.toStdString() << " leu " << lido.toStdString();
                }
            }
            for (const report::RecordedObject& o : job.pages.front().objects) {
                if (o.kind != report::ObjectKind::Barcode || o.barcodeData.isEmpty())
                    continue;
                EXPECT_TRUE(o.barcodeError.isEmpty()) << job.layoutName.toStdString() << " " << o.name.toStdString()
                                                      << ": " << o.barcodeError.toStdString();
                if (!c.produtos.isEmpty() && int(i) < c.produtos.size()) {
                    EXPECT_TRUE(codigosProduto().at(c.produtos[int(i)]).contains(o.barcodeData))
                        << o.name.toStdString() << " " << o.barcodeData.toStdString();
                } else {
                    bool algum = false;
                    for (const auto& [cod, codigos] : codigosProduto())
                        algum = algum || codigos.contains(o.barcodeData);
                    EXPECT_TRUE(algum) << o.barcodeData.toStdString();
                }
            }
        }
        EXPECT_EQ(vistos, c.layouts);
    }
    // Models 1 and 29 put the main window's product back where it was, unfiltered.
    EXPECT_TRUE(loja->janela().ZQuery1->filter().isEmpty());
    EXPECT_FALSE(loja->janela().ZQuery1->filtered());
}

// A previewed row carries its copies and printer, so what is printed from the preview is what a direct print
// gives: invoice 7007's line of 6 labels is one row of three in 2 copies on the configured printer.
TEST_F(EtiquetaNFTest, PreviewedRowsCarryTheCopiesAndPrinterOfADirectPrint)
{
    TFEtiquetaNF& f = notaDoFornecedor(2, QStringLiteral("7007"));
    for (const char* modelo : {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 16", "3cm Largura x 2cm Altura = 3 Etiquetas MOD 22"}) {
        std::map<QString, QStringList> porTipo;
        for (const QString& tipo : {ImpressaoDireta, VisualizarImpressao}) {
            SCOPED_TRACE(std::string(modelo) + " / " + tipo.toStdString());
            loja->configurar(QStringLiteral("modelo"), QString::fromUtf8(modelo));
            loja->configurar(QStringLiteral("tipoimpressao"), tipo);
            loja->gravador().clear();
            ModalAnswerer dialogos;
            if (tipo == ImpressaoDireta)
                dialogos.expect().clickButton(QStringLiteral("OK")); // the count sent
            f.BtnImprimirClick();
            EXPECT_TRUE(dialogos.done());
            for (const report::RecordedJob& job : loja->gravador().jobs()) {
                EXPECT_EQ(job.kind, tipo == ImpressaoDireta ? report::JobKind::Print : report::JobKind::Preview);
                EXPECT_FALSE(job.showDialog);
                porTipo[tipo] << QStringLiteral("%1 x%2 em %3").arg(job.layoutName).arg(job.copies).arg(job.printerName);
            }
        }
        const QString layout = QString::fromUtf8(modelo).endsWith(QLatin1String("16")) ? QStringLiteral("frxREan133por1MOD16")
                                                                                        : QStringLiteral("frxREan133por1MOD22");
        EXPECT_EQ(porTipo[ImpressaoDireta].join(u';'), layout + QStringLiteral(" x2 em ") + Impressora) << modelo;
        EXPECT_EQ(porTipo[VisualizarImpressao].join(u';'), porTipo[ImpressaoDireta].join(u';')) << modelo;
    }
}

TEST_F(EtiquetaNFTest, RowsPairsAndSheetsCarryTheLinesValuesAndBlankFreeSlots)
{
    TFEtiquetaNF& f = notaDoFornecedor();
    const auto imprimir = [&](const char* modelo) {
        loja->configurar(QStringLiteral("modelo"), QString::fromUtf8(modelo));
        loja->gravador().clear();
        ModalAnswerer fim; // every walk says what it sent and the line it left out
        fim.expect().clickButton(QStringLiteral("OK"));
        f.BtnImprimirClick();
        EXPECT_TRUE(fim.done());
        EXPECT_TRUE(fim.last().text.endsWith(SemPao)) << fim.last().text.toStdString();
        return loja->gravador().jobs();
    };
    const auto texto = [](const report::RecordedJob& j, const char* objeto) {
        const report::RecordedObject* o = j.pages.front().find(QLatin1String(objeto));
        return o ? o->text : QStringLiteral("<oculto>");
    };

    // Rows of three: (A, A, B) (B, B, B) and the last open row (D, -, -), one copy each.
    std::vector<report::RecordedJob> j = imprimir("3cm Largura x 2cm Altura = 3 Etiquetas MOD 12");
    ASSERT_EQ(j.size(), 3u);
    EXPECT_EQ(texto(j[0], "MemoDescricao1"), QStringLiteral("CAFE TORRADO 500G"));
    EXPECT_EQ(texto(j[0], "MemoDescricao3"), QStringLiteral("ARROZ TIPO 1 5KG"));
    EXPECT_EQ(texto(j[1], "MemoCodigo2"), QStringLiteral("Cod: 102"));
    EXPECT_EQ(texto(j[2], "MemoDescricao1"), QStringLiteral("SABONETE D'ERVA"));
    EXPECT_EQ(texto(j[2], "MemoDescricao2"), QStringLiteral("<oculto>"));
    EXPECT_EQ(texto(j[2], "MemoDescricao3"), QStringLiteral("<oculto>"));
    for (const report::RecordedJob& r : j)
        EXPECT_EQ(r.copies, 1);

    // The issuer of model 22 comes from the settings row, as data.
    loja->configurar(QStringLiteral("razaosocialnomealternativo"), QStringLiteral("LOJA ' + [Date] + '"));
    j = imprimir("3cm Largura x 2cm Altura = 3 Etiquetas MOD 22");
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(texto(j[0], "MemoEmitente1"), QStringLiteral("LOJA ' + [Date] + '"));

    // Pairs: (A, A), (B, B), (B, B), (D, -); each slot's price as money.
    j = imprimir("8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD4");
    ASSERT_EQ(j.size(), 4u);
    EXPECT_EQ(texto(j[0], "MemoValor1"), QStringLiteral("R$ 15,49"));
    EXPECT_EQ(texto(j[1], "MemoValor2"), QStringLiteral("R$ 21,90"));
    EXPECT_EQ(texto(j[3], "MemoValor1"), QStringLiteral("R$ 3,25"));
    EXPECT_EQ(texto(j[3], "MemoValor2"), QStringLiteral("<oculto>"));
    EXPECT_EQ(f.auxcont, 1);

    // Model 14 (3 x 2 cm, three of one line): a last shorter row prints only its labels.
    loja->configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
    j = imprimir("3cm Largura x 2cm Altura = 3 Etiquetas MOD 14");
    ASSERT_EQ(j.size(), 4u); // 101: 2; 102: 3 + 1; 104: 1
    EXPECT_EQ(texto(j[0], "MemoDescricao2"), QStringLiteral("CAFE TORRADO 500G"));
    EXPECT_EQ(texto(j[0], "MemoDescricao3"), QStringLiteral("<oculto>"));
    EXPECT_EQ(texto(j[1], "MemoDescricao3"), QStringLiteral("ARROZ TIPO 1 5KG"));
    EXPECT_EQ(texto(j[2], "MemoDescricao2"), QStringLiteral("<oculto>"));

    // The sheet: positions 1-2 coffee, 3-6 rice, 7 soap, each with its barcode; the rest blank.
    j = imprimir("21cm Largura x 29,7cm Altura = 65 Etiquetas MOD1");
    ASSERT_EQ(j.size(), 1u);
    report::Layout& folha = report::layout(QStringLiteral("TFEtiquetaNF"), QStringLiteral("frxREtiquetas65x1ComPreco"));
    EXPECT_EQ(folha.variable(QStringLiteral("descricao2")).toString(), QStringLiteral("CAFE TORRADO 500G"));
    EXPECT_EQ(folha.variable(QStringLiteral("preco2")).toString(), QStringLiteral("15,49"));
    EXPECT_EQ(folha.variable(QStringLiteral("codigo2")).toString(), QStringLiteral("7891234567895"));
    EXPECT_EQ(folha.variable(QStringLiteral("codigo6")).toString(), QStringLiteral("96385074"));
    EXPECT_EQ(folha.variable(QStringLiteral("descricao7")).toString(), QStringLiteral("SABONETE D'ERVA"));
    EXPECT_EQ(folha.variable(QStringLiteral("descricao8")).toString(), QString());
    EXPECT_EQ(folha.variable(QStringLiteral("preco65")).toString(), QStringLiteral("0.00"));
}

// A job of the 9,9 x 1,1 model cancelled at its copies dialog has set its product's GS1 code on the layout the
// invoice labels of that model print: it leaves nothing there, each label carries its own line's barcode.
TEST_F(EtiquetaNFTest, AJobCancelledAtItsCopiesLeavesNothingForTheInvoiceLabels)
{
    TFEtiquetaNF& f = notaDoFornecedor();
    loja->configurar(QStringLiteral("modelo"), QStringLiteral("9,9cm Largura x 1,1cm Altura = 1 Etiqueta"));
    ASSERT_TRUE(loja->irPara(lojateste::CodArroz, QStringLiteral("96385074")));
    {
        ModalAnswerer dialogos;
        dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).clickButton(QStringLiteral("Cancelar"));
        dialogos.expect().clickButton(QStringLiteral("OK")); // "Cancelado com Sucesso"
        loja->janela().BitBtn2Click();
        EXPECT_TRUE(dialogos.done());
    }
    ASSERT_TRUE(loja->gravador().jobs().empty());

    loja->configurar(QStringLiteral("tipoimpressao"), VisualizarImpressao);
    {
        ModalAnswerer fim;
        fim.expect().clickButton(QStringLiteral("OK"));
        f.BtnImprimirClick();
        EXPECT_TRUE(fim.done());
        EXPECT_EQ(fim.last().text, SemPao); // a preview sends nothing: only the line left out
    }
    QStringList barras;
    for (const report::RecordedJob& j : loja->gravador().jobs()) {
        const report::RecordedObject* b = j.pages.front().find(QStringLiteral("BarCode1"));
        barras << (b ? b->barcodeData : QStringLiteral("-"));
    }
    // Lines 101 (2 labels), 102 (4) and 104 (1), each product's own barcode row.
    ASSERT_EQ(barras.size(), 7);
    EXPECT_EQ(barras.mid(0, 2), QStringList(2, lojateste::BarrasCafe));
    EXPECT_FALSE(barras.contains(QStringLiteral("(01)00000096385074"))) << barras.join(u' ').toStdString();
}

TEST_F(EtiquetaNFTest, CopiesQuestionsPrinterAndTheMainWindowsProduct)
{
    TFEtiquetaNF& f = notaDoFornecedor();
    ASSERT_TRUE(loja->irPara(lojateste::CodArroz));
    const int antes = loja->janela().ZQuery1->recNo();

    // Model 9,9 x 1,1 asks for copies at every label (2 + 4 + 1 labels); a cancel prints nothing for it.
    loja->configurar(QStringLiteral("modelo"), QStringLiteral("9,9cm Largura x 1,1cm Altura = 1 Etiqueta"));
    {
        ModalAnswerer dialogos;
        dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).typeText(QStringLiteral("2")).clickButton(QStringLiteral("OK"));
        for (int k = 0; k < 5; ++k)
            dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).typeText(QStringLiteral("1")).clickButton(QStringLiteral("OK"));
        dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).clickButton(QStringLiteral("Cancelar"));
        dialogos.expect().clickButton(QStringLiteral("OK")); // "Cancelado com Sucesso"
        dialogos.expect().clickButton(QStringLiteral("OK"));
        f.BtnImprimirClick();
        EXPECT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.last().text, QStringLiteral("7 etiquetas enviadas para Termica-NF.\n\n") + SemPao);
    }
    EXPECT_EQ(loja->gravador().copiesPrinted(), 7);
    // The main window's list is back on its product, unfiltered.
    EXPECT_FALSE(loja->janela().ZQuery1->filtered());
    EXPECT_EQ(loja->janela().ZQuery1->recNo(), antes);

    // Model 29 prints the line selected in the grid, its application as data; single printing: one copy.
    loja->gravador().clear();
    loja->configurar(QStringLiteral("modelo"), QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 29"));
    loja->configurar(QStringLiteral("impressaounica"), true);
    f.QryEtiquetaNFProdutos->first();
    {
        ModalAnswerer fim;
        fim.expect().clickButton(QStringLiteral("OK"));
        f.BtnImprimirClick();
        EXPECT_EQ(fim.last().text, QStringLiteral("3 etiquetas enviadas para Termica-NF.")); // one strip of three
    }
    ASSERT_EQ(loja->gravador().jobs().size(), 1u);
    EXPECT_EQ(loja->gravador().jobs()[0].copies, 1);
    // (read by what is printed, whatever the layout names its objects)
    QStringList textos, barras;
    for (const report::RecordedObject& o : loja->gravador().jobs()[0].pages.front().objects)
        (o.kind == report::ObjectKind::Barcode ? barras : textos) << (o.kind == report::ObjectKind::Barcode ? o.barcodeData : o.text);
    EXPECT_TRUE(textos.join(u'|').contains(QStringLiteral("USO DIARIO"))) << textos.join(u'|').toStdString();
    EXPECT_TRUE(barras.contains(lojateste::BarrasCafe)) << barras.join(u'|').toStdString();

    // No printer chosen: the platform's message, nothing printed.
    loja->gravador().clear();
    loja->configurar(QStringLiteral("selecaoimpressora"), QString());
    loja->configurar(QStringLiteral("modelo"), QStringLiteral("8cm Largura x 6cm Altura = 1 Etiqueta com Preço"));
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        f.BtnImprimirClick();
        ASSERT_EQ(dialogos.shown().size(), 1);
        EXPECT_TRUE(dialogos.shown().at(0).text.startsWith(QStringLiteral("Nenhuma impressora foi escolhida")));
    }
    EXPECT_TRUE(loja->gravador().jobs().empty());

    // A model the window does not serve, over lines that all count 0 or less: nothing asked, nothing printed.
    loja->configurar(QStringLiteral("modelo"), QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 1"));
    notaDoFornecedor(4, QStringLiteral("9009"));
    {
        ModalAnswerer nenhum;
        f.BtnImprimirClick();
    }
    EXPECT_TRUE(loja->gravador().jobs().empty());
    // No lines at all.
    f.QryEtiquetaNFProdutos->close();
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("OK"));
    f.BtnImprimirClick();
    ASSERT_EQ(dialogos.shown().size(), 1);
    EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Não existem produtos para serem impressos."));
}

// Lines a model cannot label are named with the reason, after the count of what was sent, never skipped in
// silence: no barcode or one of a length the model has no layout for, a quantity that rounds to no label, a
// product the main window's list does not hold (no price).
TEST_F(EtiquetaNFTest, LinesLeftWithoutALabelAreNamedWithWhyAfterTheCountSent)
{
    db::Connection& c = loja->conexao();
    c.execute(QStringLiteral("INSERT INTO produto (codproduto, descricao, preco) VALUES (105, 'BALA AVULSA', 0)"));
    c.execute(QStringLiteral("INSERT INTO codigobarra (codproduto, codigobarra) VALUES (105, '1234567890')"));
    c.execute(QStringLiteral("INSERT INTO compra (codcompra, numeronf, codfornecedor) VALUES (7, 8008, 2)"));
    c.execute(QStringLiteral("INSERT INTO produtocompra (codcompra, codproduto, quantidade, valorunitario, valortotal) "
                             "VALUES (7, 101, 2, 10, 20), (7, 103, 3, 8, 24), (7, 105, 1, 1, 1), (7, 102, 0, 15, 0)"));
    loja->reabrirProdutos();
    TFEtiquetaNF& f = notaDoFornecedor(2, QStringLiteral("8008"));
    const QString semBarras = QStringLiteral("103 - PAO FRANCES KG: sem código de barras");
    const QString dezDigitos = QStringLiteral("105 - BALA AVULSA: código de barras de 10 dígitos, que este modelo não imprime");
    const QString zero = QStringLiteral("102 - ARROZ TIPO 1 5KG: quantidade 0 na nota");
    const struct {
        const char* modelo;
        QString tipo;
        int copias;
        QString mensagem;
    } casos[] = {
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 5", ImpressaoDireta, 2,
         QStringLiteral("2 etiquetas enviadas para Termica-NF.\n\nFicaram sem etiqueta:\n") + semBarras + u'\n' +
             dezDigitos + u'\n' + zero},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 10", VisualizarImpressao, 2,
         QStringLiteral("Ficaram sem etiqueta:\n") + semBarras + u'\n' + dezDigitos + u'\n' + zero},
        {"10cm Largura x 3cm  Altura = 1 Etiqueta", ImpressaoDireta, 3,
         QStringLiteral("3 etiquetas enviadas para Termica-NF.\n\nFicaram sem etiqueta:\n") + dezDigitos},
        {"6cm Largura x 3cm Altura = 1 Etiqueta MOD1", ImpressaoDireta, 5,
         QStringLiteral("5 etiquetas enviadas para Termica-NF.\n\nFicaram sem etiqueta:\n") +
             QStringLiteral("105 - BALA AVULSA: fora da lista de produtos da tela principal\n") + zero},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.modelo);
        loja->configurar(QStringLiteral("modelo"), QString::fromUtf8(caso.modelo));
        loja->configurar(QStringLiteral("tipoimpressao"), caso.tipo);
        loja->gravador().clear();
        ModalAnswerer fim;
        fim.expect().clickButton(QStringLiteral("OK"));
        QTest::mouseClick(f.BtnImprimir, Qt::LeftButton);
        ASSERT_TRUE(fim.waitDone());
        EXPECT_EQ(fim.last().text, caso.mensagem);
        EXPECT_EQ(int(loja->gravador().jobsPerCopy().size()), caso.copias);
    }

    // An invoice of many such lines names the first ones and counts the rest.
    c.execute(QStringLiteral("INSERT INTO compra (codcompra, numeronf, codfornecedor) VALUES (8, 9100, 2)"));
    c.execute(QStringLiteral("INSERT INTO produtocompra (codcompra, codproduto, quantidade, valorunitario, valortotal) "
                             "SELECT 8, 103, 1, 8, 8 FROM generate_series(1, 20)"));
    c.execute(QStringLiteral("INSERT INTO produtocompra (codcompra, codproduto, quantidade, valorunitario, valortotal) "
                             "VALUES (8, 101, 3, 10, 30)"));
    notaDoFornecedor(2, QStringLiteral("9100"));
    loja->configurar(QStringLiteral("modelo"), QStringLiteral("4cm Largura x 4cm Altura = 1 Etiqueta MOD 5"));
    loja->configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
    ModalAnswerer fim;
    fim.expect().clickButton(QStringLiteral("OK"));
    QTest::mouseClick(f.BtnImprimir, Qt::LeftButton);
    ASSERT_TRUE(fim.waitDone());
    const QStringList linhas = fim.last().text.split(u'\n');
    EXPECT_EQ(linhas.first(), QStringLiteral("3 etiquetas enviadas para Termica-NF."));
    EXPECT_EQ(linhas.count(semBarras), 15);
    EXPECT_EQ(linhas.last(), QStringLiteral("... e mais 5 itens."));

    // A label that cannot be printed stops the job: its error says what was already sent, so the labels are not
    // printed twice by a second run.
    c.execute(QStringLiteral("INSERT INTO produto (codproduto, descricao, preco) VALUES (106, 'LEITE 1L', 5)"));
    c.execute(QStringLiteral("INSERT INTO codigobarra (codproduto, codigobarra) VALUES (106, '7891234567890')"));
    c.execute(QStringLiteral("INSERT INTO compra (codcompra, numeronf, codfornecedor) VALUES (9, 9200, 2)"));
    c.execute(QStringLiteral("INSERT INTO produtocompra (codcompra, codproduto, quantidade, valorunitario, valortotal) "
                             "VALUES (9, 101, 2, 10, 20), (9, 106, 1, 5, 5), (9, 102, 1, 15, 15)"));
    notaDoFornecedor(2, QStringLiteral("9200"));
    loja->gravador().clear();
    ModalAnswerer erro;
    erro.expect().clickButton(QStringLiteral("OK"));
    QTest::mouseClick(f.BtnImprimir, Qt::LeftButton);
    ASSERT_TRUE(erro.waitDone());
    EXPECT_TRUE(erro.last().text.contains(QStringLiteral("7891234567890"))) << erro.last().text.toStdString();
    EXPECT_TRUE(erro.last().text.endsWith(QStringLiteral("\n\nAntes do erro: 2 etiquetas enviadas para Termica-NF.")))
        << erro.last().text.toStdString();
    EXPECT_EQ(loja->gravador().copiesPrinted(), 2);
}

} // namespace
