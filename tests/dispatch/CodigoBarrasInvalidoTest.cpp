// A label whose barcode holds data its symbology cannot encode, printed with "Imprimir" on the real main window
// over a small shop: the user is told which product and code before any copies are asked, nothing is sent and
// the search stays as typed. A product without barcode still prints its label.
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Modal.h"
#include "ui_TFImprimeEtiqueta.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

class CodigoBarrasInvalidoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja = std::make_unique<Loja>(QStringLiteral("dispatch_codigo_invalido"));
        // Thirteen characters with letters, and thirteen digits whose check digit is wrong: both take the EAN-13
        // shelf label by their length.
        loja->conexao().execute(L("INSERT INTO produto (codproduto, descricao, preco, unidademedida) VALUES "
                                  "(110, 'BISCOITO RECHEADO CHOCOLATE 140G', 4.50, 'UN'), "
                                  "(111, 'SALAME ITALIANO KG', 100.49, 'KG')"));
        loja->conexao().execute(L("INSERT INTO codigobarra (codproduto, codigobarra) VALUES "
                                  "(110, 'ABCDEF1234567'), (111, '7890000900134')"));
        loja->reabrirProdutos();
        loja->configurar(L("modelo"), ModeloPadrao);
        loja->configurar(L("tipoimpressao"), ImpressaoDireta);
        loja->configurar(L("selecaoimpressora"), L("Termica-Caixa"));
        loja->configurar(L("impressaounica"), true);
        loja->configurar(L("etiquetacomfundopreto"), false);
        // The print buttons come on once the shop is reached.
        loja->contexto().definirConectado(false);
        loja->contexto().definirConectado(true);
    }

    TFImprimeEtiqueta& janela() { return loja->janela(); }
    // Types a code into "Código", as the user does, and presses "Imprimir".
    void imprimir(const char* codigo, ModalAnswerer& dialogos)
    {
        janela().Edit2->clear();
        QTest::keyClicks(janela().Edit2, L(codigo));
        ASSERT_TRUE(janela().ui->BitBtn2->isEnabled());
        janela().ui->BitBtn2->click();
        EXPECT_TRUE(dialogos.done());
    }

    std::unique_ptr<Loja> loja;
};

} // namespace

TEST_F(CodigoBarrasInvalidoTest, ALabelItsSymbologyCannotEncodeIsNotPrintedAndTheUserIsTold)
{
    const struct {
        const char* codigo;
        const char* mensagem;
        const char* motivo;
    } casos[] = {
        {"110", "Código de barras inválido no produto 110 - BISCOITO RECHEADO CHOCOLATE 140G: \"ABCDEF1234567\"",
         "EAN-13 aceita só 12 ou 13 dígitos"},
        {"111", "Código de barras inválido no produto 111 - SALAME ITALIANO KG: \"7890000900134\"",
         "EAN-13 com dígito verificador inválido"},
    };
    // With the copies asked or not: the code is refused before the copies dialog.
    for (const bool umaCopia : {true, false}) {
        loja->configurar(L("impressaounica"), umaCopia);
        for (const auto& c : casos) {
            SCOPED_TRACE(testing::Message() << c.codigo << (umaCopia ? " one copy" : " copies asked"));
            ModalAnswerer dialogos;
            dialogos.expect().clickButton(L("OK"));
            imprimir(c.codigo, dialogos);
            ASSERT_EQ(dialogos.shown().size(), 1);
            const QString texto = dialogos.shown().at(0).text;
            EXPECT_TRUE(texto.startsWith(L(c.mensagem))) << texto.toStdString();
            EXPECT_TRUE(texto.contains(L(c.motivo))) << texto.toStdString();
            EXPECT_EQ(dialogos.shown().at(0).icon, int(QMessageBox::Critical));
            EXPECT_TRUE(loja->gravador().jobs().empty());
            // Not cleared as after a good print: the user sees what was refused.
            EXPECT_EQ(janela().Edit2->text(), L(c.codigo));
            EXPECT_FALSE(ContextoImpressao.trabalhoEmAndamento);
        }
    }

    // The shelf label's own questions (the price of a product on promotion, the black background) come after
    // the check too: the refusal is the only dialog.
    loja->conexao().execute(L("INSERT INTO promocao (codpromocao, descricao) VALUES (90, 'Semana')"));
    loja->conexao().execute(L("INSERT INTO promocaoproduto (codpromocao, codproduto, precoantigo, precopromocao) "
                              "VALUES (90, 111, 110, 100.49)"));
    loja->reabrirProdutos();
    for (const bool fundoPreto : {false, true}) {
        SCOPED_TRACE(fundoPreto ? "black background asked" : "promotion price asked");
        loja->configurar(L("etiquetacomfundopreto"), fundoPreto);
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(L("OK"));
        imprimir("111", dialogos);
        ASSERT_EQ(dialogos.shown().size(), 1);
        EXPECT_TRUE(dialogos.shown().at(0).text.contains(L("EAN-13 com dígito verificador inválido")));
        EXPECT_TRUE(loja->gravador().jobs().empty());
    }
    loja->configurar(L("etiquetacomfundopreto"), false);

    // A good code checked, then the copies cancelled: nothing prints, and the next product's job is its own
    // (the pages prepared for the check are not reused).
    loja->configurar(L("impressaounica"), false);
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(L("Cancelar"));
        dialogos.expect().clickButton(L("OK")); // "Cancelado com Sucesso"
        imprimir("101", dialogos);
        EXPECT_TRUE(loja->gravador().jobs().empty());
    }
    {
        ModalAnswerer dialogos;
        dialogos.expect().typeText(L("2")).clickButton(L("OK"));
        imprimir("104", dialogos);
        ASSERT_EQ(loja->gravador().jobs().size(), 1u);
        const report::RecordedJob& job = loja->gravador().jobs().front();
        EXPECT_EQ(job.layoutName, L("frxREAN13Gondola"));
        EXPECT_EQ(job.copies, 2);
        ASSERT_FALSE(job.pages.empty());
        bool sabonete = false;
        for (const report::RecordedObject& o : job.pages.at(0).objects)
            sabonete = sabonete || o.text.contains(L("SABONETE"));
        EXPECT_TRUE(sabonete);
        loja->gravador().clear();
    }

    // A product without barcode prints its label, and the search is cleared.
    loja->configurar(L("impressaounica"), true);
    ModalAnswerer nenhum;
    imprimir("103", nenhum);
    ASSERT_EQ(loja->gravador().jobs().size(), 1u);
    EXPECT_EQ(loja->gravador().jobs().front().layoutName, L("frxRSemCBGondola2"));
    EXPECT_TRUE(janela().Edit2->text().isEmpty());
}
