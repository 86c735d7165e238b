// The one-off price label and the optician labels on real widgets over a small shop: key filters, line
// lookups and values in fixed point, the total of the values as shown, refusals, what reaches the layout, the
// copies and printer rules; the optician rows with every quantity checked before anything prints; and the main
// window's "Avulsa", which opens one form or the other by the model, fresh each time.
#include "jobs/TFEtiquetaAvulsaMod1.h"
#include "jobs/TFEtiquetaAvulsaOtica.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Forms.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

const QString ModeloAvulsa = QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta");
const QString ModeloOtica = QStringLiteral("8,3cm Largura x 1,3cm Altura = 1 Etiqueta");

class EtiquetaAvulsaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja = std::make_unique<Loja>(QStringLiteral("jobs_avulsa"));
        loja->configurar(QStringLiteral("modelo"), ModeloAvulsa);
        loja->configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
        loja->configurar(QStringLiteral("selecaoimpressora"), QStringLiteral("Termica-Balcao"));
        // 3,333 a unit: values with more than two decimals.
        loja->conexao().execute(QStringLiteral(
            "INSERT INTO produto (codproduto, descricao, preco, quantidade) VALUES (301, 'PREGO 3X3', 3.333, 12.5), "
            "(302, 'BRINDE', 0, 1)"));
    }
    void TearDown() override
    {
        vcl::freeForm(FEtiquetaAvulsaMod1);
        vcl::freeForm(FEtiquetaAvulsaOtica);
        loja.reset();
    }
    TFEtiquetaAvulsaMod1& avulsa()
    {
        vcl::bindFormVariable(FEtiquetaAvulsaMod1, new TFEtiquetaAvulsaMod1(nullptr, &loja->contexto().ZConnection1));
        FEtiquetaAvulsaMod1->show();
        QApplication::setActiveWindow(FEtiquetaAvulsaMod1);
        return *FEtiquetaAvulsaMod1;
    }
    // Types into an edit of line `linha` (1..12), field 0 quantity / 1 code, then leaves it with Tab.
    void digitar(int linha, int campo, const QString& texto)
    {
        QLineEdit* e = FEtiquetaAvulsaMod1->edt[(linha - 1) * 3 + campo];
        QApplication::setActiveWindow(FEtiquetaAvulsaMod1); // back from a message box
        e->setFocus();
        e->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    QString valor(int linha) { return FEtiquetaAvulsaMod1->edt[(linha - 1) * 3 + 2]->text(); }
    const std::vector<report::RecordedJob>& trabalhos() { return loja->gravador().jobsPerCopy(); }

    std::unique_ptr<Loja> loja;
};

} // namespace

TEST_F(EtiquetaAvulsaTest, LinesLookUpTheirProductAndTheTotalAddsTheShownValues)
{
    TFEtiquetaAvulsaMod1& f = avulsa();
    // A code left with an empty quantity: quantity 1, one unit's price.
    digitar(1, 1, QStringLiteral("101"));
    EXPECT_EQ(f.edt[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(valor(1), QStringLiteral("R$ 15,49"));
    EXPECT_EQ(f.lblProduto->text(), QStringLiteral("CAFE TORRADO 500G"));
    EXPECT_EQ(f.lblUnitario->text(), QStringLiteral("R$ 15,49"));
    // Quantity with decimals; letters and the dot do not get in.
    digitar(2, 0, QStringLiteral("2a.,5"));
    EXPECT_EQ(f.edt[3]->text(), QStringLiteral("2,5"));
    digitar(2, 1, QStringLiteral("301"));
    EXPECT_EQ(valor(2), QStringLiteral("R$ 8,33")); // 8,3325
    digitar(3, 0, QStringLiteral("0"));
    digitar(3, 1, QStringLiteral("301"));
    EXPECT_EQ(f.edt[6]->text(), QStringLiteral("1"));
    EXPECT_EQ(valor(3), QStringLiteral("R$ 3,33")); // 3,333
    // The total adds 15,49 + 8,33 + 3,33 as shown (not 27,1555).
    EXPECT_EQ(f.lblTotal->text(), QStringLiteral("R$ 27,15"));
    EXPECT_EQ(f.lbl[5]->text(), QStringLiteral("R$ 8,33"));

    // A code not found: its message once, then the code is typed again; no price: no message.
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        digitar(4, 1, QStringLiteral("999"));
        EXPECT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().size(), 1);
        EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Produto não localizado! Código \"999\"."));
    }
    EXPECT_TRUE(f.edt[10]->text().isEmpty());
    EXPECT_EQ(f.focusWidget(), f.edt[10]);
    {
        ModalAnswerer nenhum;
        digitar(4, 1, QStringLiteral("302"));
    }
    EXPECT_TRUE(valor(4).isEmpty());
    // Emptying a line's code empties its value and the total follows.
    digitar(1, 1, QString());
    EXPECT_TRUE(valor(1).isEmpty());
    EXPECT_EQ(f.lblTotal->text(), QStringLiteral("R$ 11,66"));
    // A quantity of two commas is refused with a message, the line keeps what was typed.
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("OK"));
    digitar(2, 0, QStringLiteral("1,,5"));
    EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Quantidade inválida: \"1,,5\"."));
    EXPECT_EQ(f.edt[3]->text(), QStringLiteral("1,,5"));
}

TEST_F(EtiquetaAvulsaTest, PrintRefusesAnEmptyLabelAndHandsThePreviewToTheLayout)
{
    TFEtiquetaAvulsaMod1& f = avulsa();
    QTest::keyClicks(f.edtNomeProduto, QStringLiteral("PREGO"));
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        f.BtnImprimir->click();
        EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Preencha corretamente a etiqueta!"));
    }
    EXPECT_EQ(f.focusWidget(), f.edt[0]);
    digitar(5, 0, QStringLiteral("3"));
    digitar(5, 1, QStringLiteral("104"));
    f.edtNomeProduto->clear();
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        f.BtnImprimir->click();
        EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Preencha o nome do produto! "));
    }
    QTest::keyClicks(f.edtNomeProduto, QStringLiteral("SABONETE D'ERVA"));
    // Single printing set: the copies dialog still opens.
    loja->configurar(QStringLiteral("impressaounica"), true);
    {
        ModalAnswerer dialogos;
        dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).typeText(QStringLiteral("2")).clickButton(QStringLiteral("OK"));
        f.BtnImprimir->click();
    }
    ASSERT_EQ(trabalhos().size(), 2u);
    for (const report::RecordedJob& j : trabalhos()) {
        EXPECT_EQ(j.layoutName, QStringLiteral("frxRAvulsaMOD1"));
        EXPECT_EQ(j.title, QStringLiteral("10cm Largura x 3cm Altura = 1 Etiqueta - SABONETE D'ERVA"));
        EXPECT_EQ(j.printerName, QStringLiteral("Termica-Balcao"));
        const report::RecordedPage& p = j.pages.front();
        EXPECT_EQ(p.find(QStringLiteral("MemoLbl13"))->text, QStringLiteral("3"));
        EXPECT_EQ(p.find(QStringLiteral("MemoLbl14"))->text, QStringLiteral("104"));
        EXPECT_EQ(p.find(QStringLiteral("MemoLbl15"))->text, QStringLiteral("R$ 9,75"));
        EXPECT_EQ(p.find(QStringLiteral("MemoTotal"))->text, QStringLiteral("R$ 9,75"));
        EXPECT_EQ(p.find(QStringLiteral("MemoNomeProduto"))->text, QStringLiteral("SABONETE D'ERVA"));
    }
    // No printer chosen: the platform's message before any copies are asked.
    loja->gravador().clear();
    loja->configurar(QStringLiteral("selecaoimpressora"), QString());
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        f.BtnImprimir->click();
        EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Nenhuma impressora foi escolhida para esta etiqueta. "
                                                              "Verifique a configuração da impressora."));
    }
    EXPECT_TRUE(trabalhos().empty());
    // Another model: the question; nothing printed; the form keeps its lines.
    loja->gravador().clear();
    loja->configurar(QStringLiteral("modelo"), QStringLiteral("10cm Largura x 3cm Altura = 1 Etiqueta"));
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("Não"));
    dialogos.expect().clickButton(QStringLiteral("OK"));
    f.BtnImprimir->click();
    EXPECT_TRUE(trabalhos().empty());
    EXPECT_EQ(valor(5), QStringLiteral("R$ 9,75"));
}

// A column's headings stand over its lines also when its first line is empty; a column with no line has none.
TEST_F(EtiquetaAvulsaTest, AColumnWhoseFirstLineIsEmptyKeepsItsHeadings)
{
    TFEtiquetaAvulsaMod1& f = avulsa();
    digitar(2, 0, QStringLiteral("1"));
    digitar(2, 1, QStringLiteral("101"));
    digitar(8, 0, QStringLiteral("3"));
    digitar(8, 1, QStringLiteral("104"));
    QTest::keyClicks(f.edtNomeProduto, QStringLiteral("CESTA"));
    ModalAnswerer dialogos;
    dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).typeText(QStringLiteral("1")).clickButton(QStringLiteral("OK"));
    f.BtnImprimir->click();
    ASSERT_TRUE(dialogos.done());
    ASSERT_EQ(trabalhos().size(), 1u);
    const report::RecordedPage& p = trabalhos().front().pages.front();
    ASSERT_NE(p.find(QStringLiteral("MemoLbl5")), nullptr);
    EXPECT_EQ(p.find(QStringLiteral("MemoLbl5"))->text, QStringLiteral("101"));
    ASSERT_NE(p.find(QStringLiteral("MemoLbl23")), nullptr);
    EXPECT_EQ(p.find(QStringLiteral("MemoLbl23"))->text, QStringLiteral("104"));
    for (const char* coluna : {"1", "2", "3"}) {
        for (const char* titulo : {"MemoTituloQtd", "MemoTituloCod", "MemoTituloVlr"}) {
            const QString nome = QLatin1String(titulo) + QLatin1String(coluna);
            SCOPED_TRACE(nome.toStdString());
            EXPECT_EQ(p.find(nome) != nullptr, QByteArray(coluna) != "3");
        }
    }
}

TEST_F(EtiquetaAvulsaTest, OpticianRowsPrintTheirQuantityAndABadQuantityStopsBeforeAnything)
{
    // The optician label goes to the system's default printer, the one its layout is made for, not to the
    // settings row's label printer ("Termica-Balcao"): here the user's default is the test server's queue.
    REQUIRE_CUPS();
    const testsupport::CupsQueue fila = *testsupport::cupsPdfQueue();
    qputenv("CUPS_SERVER", fila.server.toUtf8());
    const QByteArray lpdest = qgetenv("LPDEST");
    qputenv("LPDEST", fila.queue.toUtf8());
    const auto devolver = qScopeGuard([&] {
        if (lpdest.isNull())
            qunsetenv("LPDEST");
        else
            qputenv("LPDEST", lpdest);
    });
    loja->configurar(QStringLiteral("modelo"), ModeloOtica);
    vcl::bindFormVariable(FEtiquetaAvulsaOtica, new TFEtiquetaAvulsaOtica());
    TFEtiquetaAvulsaOtica& f = *FEtiquetaAvulsaOtica;
    f.show();
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        f.BtnImprimir->click();
        EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Preencha corretamente a etiqueta!"));
    }
    f.referencia[0]->setText(QStringLiteral("ARMACAO D'OURO"));
    f.valor[0]->setValue(rtl::Currency::fromCents(1250));
    QTest::keyClicks(f.quantidade[0], QStringLiteral("3x"));
    EXPECT_EQ(f.quantidade[0]->text(), QStringLiteral("3"));
    f.referencia[1]->setText(QStringLiteral("LENTE"));
    f.valor[1]->setValue(rtl::Currency(100)); // no quantity: skipped
    f.referencia[2]->setText(QStringLiteral("ESTOJO"));
    QTest::keyClicks(f.quantidade[2], QStringLiteral("1,5"));
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("OK"));
        f.BtnImprimir->click();
        EXPECT_EQ(dialogos.shown().at(0).text,
                  QStringLiteral("Quantidade inválida na linha 3: \"1,5\". Informe um número inteiro."));
    }
    EXPECT_TRUE(trabalhos().empty());
    EXPECT_TRUE(f.quantidade[1]->text().isEmpty());
    f.quantidade[2]->setText(QStringLiteral("1"));
    {
        ModalAnswerer nenhum;
        f.BtnImprimir->click();
    }
    ASSERT_EQ(trabalhos().size(), 4u);
    QStringList vistos;
    for (const report::RecordedJob& j : trabalhos()) {
        EXPECT_EQ(j.printerName, fila.queue);
        EXPECT_EQ(j.title, ModeloOtica + QStringLiteral(" - ") + j.pages.front().find(QStringLiteral("MemoReferencia"))->text);
        vistos << j.pages.front().find(QStringLiteral("MemoReferencia"))->text + u'|' +
                      j.pages.front().find(QStringLiteral("MemoValor"))->text;
    }
    EXPECT_EQ(vistos, (QStringList{"ARMACAO D'OURO|R$ 12,50", "ARMACAO D'OURO|R$ 12,50", "ARMACAO D'OURO|R$ 12,50",
                                   "ESTOJO|R$ 0,00"}));
    EXPECT_TRUE(f.quantidade[1]->text().isEmpty()); // its "0" placeholder is gone
    EXPECT_EQ(f.qtdetiquetas, 0);
    // Preview: one per row with a quantity.
    loja->gravador().clear();
    loja->configurar(QStringLiteral("tipoimpressao"), VisualizarImpressao);
    f.BtnImprimir->click();
    ASSERT_EQ(trabalhos().size(), 2u);
    EXPECT_EQ(trabalhos()[0].kind, report::JobKind::Preview);
}

TEST_F(EtiquetaAvulsaTest, AvulsaOpensTheFormOfTheModelFreshEachTime)
{
    ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
    for (const auto& [modelo, nome] : {std::pair{ModeloAvulsa, QStringLiteral("FEtiquetaAvulsaMod1")},
                                       {ModeloOtica, QStringLiteral("FEtiquetaAvulsaOtica")},
                                       {QStringLiteral("Outro"), QStringLiteral("FEtiquetaAvulsaMod1")}}) {
        loja->configurar(QStringLiteral("modelo"), modelo);
        ModalAnswerer dialogos;
        dialogos.expect().expectName(nome).run([](QWidget* w) { w->close(); });
        loja->janela().BitBtn3Click();
        EXPECT_TRUE(dialogos.done());
        EXPECT_EQ(FEtiquetaAvulsaMod1, nullptr);
        EXPECT_EQ(FEtiquetaAvulsaOtica, nullptr);
    }
}
