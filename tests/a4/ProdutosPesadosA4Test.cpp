// The seven-strip A4 sheet of weighed products: the picker's price and weight texts, refused weights, the
// default expiry at month ends, OK and Cancel; the block's strips (texts, logo, line, "COD.:") over used and
// blank strips; and the block of the twenty-label sheet, which makes a fresh composer every run.
#include "a4/TFProdutosA4MOD4.h"
#include "dialogs/TFProdutosParaEtiquetaA4ComPeso.h"
#include "dispatch/BlocosCompositoresA4.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/DateEdit.h"
#include "shell/ContextoImpressao.h"
#include "tests/dialogs/seletores/SeletoresTestes.h"
#include "tests/support/Modal.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

// Converts a UTF-8 literal so accented message texts compare exactly.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// The price is the price per kilogram times grams/1000, rounded half up to the cent. For example,
// 2590 x 100/1000 = 259 cents gives "R$ 2,59", and 123456789 x 2500/1000 = 308641972.5 rounds to
// 308641973, giving "R$ 3.086.419,73".
TEST(PrecoPesoA4, PriceOfTheWeightIsExactMoneyWithThousandsAndTwoDecimals)
{
    struct Caso {
        qint64 precoCentavos, gramas;
        const char* texto;
    };
    const Caso casos[] = {
        {2590, 100, "R$ 2,59"},          {1234567, 1000, "R$ 12.345,67"}, {1000, 250, "R$ 2,50"},
        {1, 500, "R$ 0,01"},             // half a cent goes up
        {3, 500, "R$ 0,02"},             // 1,5 cent
        {999, 1, "R$ 0,01"},             {123456789, 2500, "R$ 3.086.419,73"},
        {2990, 333, "R$ 9,96"},          // 9,9567
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TFProdutosParaEtiquetaA4ComPeso::TextoPrecoPeso(rtl::Currency::fromCents(c.precoCentavos), c.gramas),
                  L(c.texto))
            << c.precoCentavos << " " << c.gramas;
    // Each refused entry yields 0: empty, zero, negative, a decimal comma, letters, and 1000000.
    for (const char* recusado : {"", "0", "-5", "1,5", "abc", "1000000"})
        EXPECT_EQ(TFProdutosParaEtiquetaA4ComPeso::PesoDigitado(L(recusado)), 0) << recusado;
    // Leading zeros are accepted, so "0250" reads as 250 grams.
    EXPECT_EQ(TFProdutosParaEtiquetaA4ComPeso::PesoDigitado(L("0250")), 250);
}

class ProdutosPesadosA4Test : public ::testing::Test {
protected:
    // One shop serves the whole suite and is built only when a PostgreSQL server is available.
    // SetUp requires that server before any test touches loja.
    static void SetUpTestSuite()
    {
        if (testsupport::postgresServer())
            loja = seletoresteste::CriarLoja(QStringLiteral("a4_pesados"));
    }
    static void TearDownTestSuite()
    {
        delete loja;
        loja = nullptr;
    }
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        // Direct printing to the printer named "A4", with the job recorder emptied, so each test
        // sees only its own jobs.
        ContextoImpressao = {};
        ContextoImpressao.TipoImpressaoAtual = L("Impressão Direta");
        ContextoImpressao.ImpressoraImpressao = L("A4");
        loja->gravador().clear();
        loja->configurar(L("impressaounica"), true);
        loja->janela().mobile = false;
    }
    // Drops the fixed clock so later tests see the real date again.
    void TearDown() override { rtl::setFixedNow(QDateTime()); }
    static inline Loja* loja = nullptr;
};

TEST_F(ProdutosPesadosA4Test, PickerStartsAfreshChecksWeightsAndHandsBackTheStripTexts)
{
    TFProdutosParaEtiquetaA4ComPeso f(&loja->janela());
    // Expiry eight months ahead, clamped to the month's end.
    const std::pair<QDate, QDate> datas[] = {{QDate(2026, 5, 31), QDate(2027, 1, 31)},
                                             {QDate(2026, 6, 30), QDate(2027, 2, 28)},
                                             {QDate(2027, 6, 30), QDate(2028, 2, 29)}};
    for (const auto& [hoje, validade] : datas) {
        // Each showing computes its defaults from the fixed "now"; processEvents lets the show
        // handling run before the fields are read.
        rtl::setFixedNow(QDateTime(hoje, QTime(10, 0)));
        f.show();
        QApplication::processEvents();
        EXPECT_EQ(f.validade(7)->date(), validade) << hoje.toString().toStdString();
        // Each showing puts the default weight of 100 grams back.
        EXPECT_EQ(f.peso(3)->text(), L("100"));
        f.hide();
    }
    f.show();
    QApplication::processEvents();
    seletoresteste::Digitar(f.codigo(1), L("101"));
    seletoresteste::Digitar(f.codigo(3), L("103"));
    seletoresteste::Digitar(f.codigo(4), L("99999")); // no such product: named at OK
    // The expected "R$ 18,00" for 1500 g below means product 103 costs 12,00 per kilogram.
    f.peso(3)->setText(L("1500"));
    f.validade(3)->setText(L("31/01/2028"));
    // Preset so the test can see that a refused OK writes nothing, and that a successful OK
    // empties the unused strips.
    loja->janela().produto2 = L("de antes");
    {
        ModalAnswerer mensagem;
        mensagem.expect().clickButton(L("OK"));
        f.btnBtn_QtdEtOk->click();
        ASSERT_TRUE(mensagem.waitDone());
        EXPECT_EQ(mensagem.last().text, L("Produto não encontrado: \"99999\". Este campo recebe o código do produto; para ler códigos de barras nele, ligue \"Pesquisar Produto por Código de Barras P/ A4\" na Configuração (aba Geral)."));
    }
    // After the unknown-code message, focus goes to the offending code field.
    EXPECT_EQ(f.focusWidget(), f.codigo(4));
    // Emptying strip 4 makes it a blank strip, so the next OK can pass the code check.
    seletoresteste::Digitar(f.codigo(4), L("")); // emptied: a blank strip

    // A refused weight: the message, focus on it, nothing written.
    f.peso(1)->setText(L("0"));
    {
        ModalAnswerer mensagem;
        mensagem.expect().clickButton(L("OK"));
        f.btnBtn_QtdEtOk->click();
        ASSERT_TRUE(mensagem.waitDone());
        EXPECT_EQ(mensagem.last().text, L("Peso inválido!"));
    }
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(loja->janela().produto2, L("de antes"));
    EXPECT_EQ(f.focusWidget(), f.peso(1));

    f.peso(1)->setText(L("250"));
    // With every field valid, OK raises no dialog and writes the strip texts into the main window.
    f.btnBtn_QtdEtOk->click();
    const TFImprimeEtiqueta& j = loja->janela();
    EXPECT_FALSE(j.cancelado);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(j.produto1, L("CAFE TORRADO 500G"));
    EXPECT_EQ(j.preco1, L("R$ 3,87")); // 15,49 x 0,250 = 3,8725
    // The weight text carries its own leading " / " separator.
    EXPECT_EQ(j.peso1, L(" / 250g"));
    EXPECT_EQ(j.codigo1, L("101"));
    EXPECT_EQ(j.preco3, L("R$ 18,00"));
    EXPECT_EQ(j.validade3, L("Validade.: 31/01/2028"));
    // Unused strips come back empty, including produto2, which held "de antes" before this OK.
    for (const QString* vazio : {&j.produto2, &j.preco2, &j.peso4, &j.codigo4, &j.validade7})
        EXPECT_TRUE(vazio->isEmpty());

    // Cancel: `cancelado`, and the texts of the last OK stay.
    f.show();
    QApplication::processEvents();
    // Showing the form again clears the codes typed for the previous OK.
    EXPECT_TRUE(f.codigo(1)->text().isEmpty()); // a new showing starts afresh
    f.btnBtn_QtdCancel->click();
    EXPECT_TRUE(j.cancelado);
    // Cancel sets cancelado but leaves the texts of the last OK in place.
    EXPECT_EQ(j.codigo1, L("101"));
}

TEST_F(ProdutosPesadosA4Test, StripsShowLogoLineAndCaptionOnlyWhenUsedAndEveryRunSetsThemAgain)
{
    QTemporaryDir pasta;
    const QString logo = pasta.filePath(L("logo.png"));
    // A 40 x 20 red PNG serves as a readable logo.
    QImage imagem(40, 20, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    ASSERT_TRUE(imagem.save(logo));
    loja->configurar(L("imagemproduto"), logo);
    TFImprimeEtiqueta& j = loja->janela();

    // Queues a scripted answer for the modal picker, then runs the seven-strip block. The answer
    // types the codes into strips 1, 2, ... in order, where "" leaves a strip blank, and clicks
    // OK. Returns whether that scripted answer ran.
    const auto rodar = [&](std::initializer_list<const char*> codigos) {
        ContextoImpressao.QuantidadeImpressao = 1; // single printing: the print buttons' count
        ModalAnswerer picker;
        picker.expect().run([codigos](QWidget* d) {
            auto* f = static_cast<TFProdutosParaEtiquetaA4ComPeso*>(d);
            int k = 1;
            for (const char* c : codigos)
                seletoresteste::Digitar(f->codigo(k++), L(c));
            f->btnBtn_QtdEtOk->click();
        });
        BlocoA47EtiqMOD1(j);
        return picker.waitDone();
    };
    // Strips 1 and 5 are used; strips 2 to 4 are typed blank, and strips 6 and 7 are untouched.
    ASSERT_TRUE(rodar({"101", "", "", "", "102"}));
    ASSERT_EQ(loja->gravador().jobs().size(), 1u);
    const report::RecordedPage& pagina = loja->gravador().jobs().back().pages.front();
    // Strip n owns Picture n, Line n and Memo 35+n, so Memo36 belongs to strip 1 and Memo40 to
    // strip 5. All three appear only on used strips.
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        const bool usada = n == 1 || n == 5;
        EXPECT_EQ(pagina.find(QStringLiteral("Picture%1").arg(n)) != nullptr, usada);
        EXPECT_EQ(pagina.find(QStringLiteral("Line%1").arg(n)) != nullptr, usada);
        EXPECT_EQ(pagina.find(QStringLiteral("Memo%1").arg(35 + n)) != nullptr, usada);
    }
    EXPECT_EQ(pagina.find(L("MemoProduto5"))->text, L("ARROZ TIPO 1 5KG"));
    // At the default 100 g, "R$ 2,19" is 2190 x 100/1000 = 219 cents, so product 102 costs 21,90
    // per kilogram.
    EXPECT_EQ(pagina.find(L("MemoPreco5"))->text, L("R$ 2,19"));
    EXPECT_EQ(pagina.find(L("MemoCodigo1"))->text, L("101"));
    EXPECT_EQ(pagina.find(L("Memo36"))->text, L("COD.:"));
    EXPECT_EQ(pagina.find(L("Memo37")), nullptr);

    // Strip 1 blank in the next run: its decoration goes.
    ASSERT_TRUE(rodar({"", "103"}));
    const report::RecordedPage& segunda = loja->gravador().jobs().back().pages.front();
    EXPECT_EQ(segunda.find(L("Picture1")), nullptr);
    EXPECT_EQ(segunda.find(L("Memo36")), nullptr);
    EXPECT_NE(segunda.find(L("Line2")), nullptr);

    // An unreadable logo: a message naming it, nothing printed.
    loja->configurar(L("imagemproduto"), pasta.filePath(L("nao-existe.png")));
    loja->gravador().clear();
    {
        ModalAnswerer dialogos;
        dialogos.expect().run([](QWidget* d) {
            auto* f = static_cast<TFProdutosParaEtiquetaA4ComPeso*>(d);
            seletoresteste::Digitar(f->codigo(1), L("101"));
            f->btnBtn_QtdEtOk->click();
        });
        // The second modal is the message about the unreadable logo, answered with OK.
        dialogos.expect().clickButton(L("OK"));
        BlocoA47EtiqMOD1(j);
        ASSERT_TRUE(dialogos.waitDone());
        EXPECT_TRUE(dialogos.last().text.contains(L("nao-existe.png"))) << dialogos.last().text.toStdString();
    }
    EXPECT_TRUE(loja->gravador().jobs().empty());

    // Cancelled picker: nothing printed.
    {
        ModalAnswerer cancelar;
        cancelar.expect().clickButton(L("Cancelar"));
        // A cancelled picker makes the block return Seguir::Sair, and nothing reaches the
        // recorder.
        EXPECT_EQ(BlocoA47EtiqMOD1(j), Seguir::Sair);
    }
    EXPECT_TRUE(loja->gravador().jobs().empty());
    // Restores the logo setting, since the shop is shared by every test in the suite.
    loja->configurar(L("imagemproduto"), QString());
}

TEST_F(ProdutosPesadosA4Test, TwentyLabelBlockMakesAFreshComposerEveryRunAndFreesIt)
{
    TFImprimeEtiqueta& j = loja->janela();
    // QPointer becomes null once the composer widget is destroyed, which proves the block freed
    // it.
    QPointer<QWidget> primeiro;
    {
        ModalAnswerer composer;
        composer.expect().run([&primeiro](QWidget* d) {
            primeiro = d;
            auto* f = static_cast<TFProdutosA4MOD4*>(d);
            seletoresteste::Digitar(f->slotProduto(1).codigo(), L("101"));
            f->btnBtn_QtdEtOk->click();
            // OK prints and Cancel closes, both inside the single modal run of the composer.
            f->btnBtn_QtdCancel->click();
        });
        composer.expect().clickButton(L("OK")); // "1 etiqueta (1 folha) enviada para A4."
        BlocoA420EtiqMOD1(j);
        ASSERT_TRUE(composer.waitDone());
    }
    // The block also clears the global composer pointer after the run.
    EXPECT_EQ(FProdutosA4MOD4, nullptr);
    EXPECT_TRUE(primeiro.isNull());
    ASSERT_EQ(loja->gravador().jobs().size(), 1u);
    {
        // The next run starts from empty slots; the close box frees it too.
        ModalAnswerer composer;
        composer.expect().run([](QWidget* d) {
            auto* f = static_cast<TFProdutosA4MOD4*>(d);
            EXPECT_TRUE(f->slotProduto(1).codigo()->text().isEmpty());
            // Closing through the window box must also free the composer, as checked below.
            f->close();
        });
        BlocoA420EtiqMOD1(j);
        ASSERT_TRUE(composer.waitDone());
    }
    EXPECT_EQ(FProdutosA4MOD4, nullptr);
}

} // namespace
