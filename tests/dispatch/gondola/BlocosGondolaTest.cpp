// The gondola, offer and strip blocks on a real main window over a scratch shop database: what each path
// asks, which layout it prints with which variables (recording sink), and what it refuses.
#include "dispatch/BlocosGondola.h"
#include "dialogs/TFMensagemEtiqueta.h"
#include "dialogs/TFValorEtiqueta.h"
#include "dialogs/Tfdatahora.h"
#include "dispatch/CatalogoModelos.h"
#include "platform/report/Layout.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrintSink.h"
#include "platform/report/RecordingSink.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/DateEdit.h"
#include "shell/AtualizacaoBanco.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"
#include "tests/shell/BancoTeste.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QPlainTextEdit>

using testsupport::ModalAnswerer;
using testsupport::ScratchDatabase;
using testsupport::ServerKind;

namespace {

// Converts a UTF-8 literal to QString. The expected texts carry accented letters ("Promoção",
// "Não"), and the comparisons only match when the literal is read as UTF-8.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// Seed products 101 to 113, so produto(n) in the fixture picks product 100 + n. Barcode lengths
// decide the layout: 102 has 8 digits, 107 has 12, 103, 104 and others have 13, 106 has 14, 105
// has 10, and 101 and 108 have none. Products 104, 108 and 102 are on promotion. The setval makes
// the next generated product code 1001, clear of the seeded ones.
const char* const Produtos = R"(
INSERT INTO produto (codproduto, descricao, preco, unidademedida, valor_gramatura) VALUES
 (101, 'ARROZ TIPO 1 SEM CODIGO', 10, 'KG', ''),
 (102, 'FEIJAO CARIOCA 1KG', 8.5, 'UN', ''),
 (103, 'CAFE TORRADO 500G', 15.9, 'G', '500'),
 (104, 'CAFE EM PROMOCAO 250G', 12.9, 'UN', ''),
 (105, 'OLEO DE SOJA 900ML', 7.49, 'ML', '900'),
 (106, 'CAIXA LEITE 12 UN', 59.9, 'CX', ''),
 (107, 'SABAO EM PO 1KG', 3.2, 'UN', ''),
 (108, 'BALA SEM CODIGO EM PROMOCAO', 5, 'UN', ''),
 (109, 'ARROZ TIPO 1 5KG', 29.9, 'UN', ''),
 (110, 'CREME DENTAL 90G', 5.29, 'UN', ''),
 (111, 'BISCOITO AMANTEIGADO 420G', 12.99, 'UN', '420'),
 (112, 'QUEIJO RALADO 300G', 9.9, 'UN', ''),
 (113, 'REFRIGERANTE 1,5L', 8.99, 'UN', '');
UPDATE produto SET proporcaocalculopreco = 5, unidadeproporcional = 'Kg' WHERE codproduto = 109;
UPDATE produto SET proporcaocalculopreco = 0.09, unidadeproporcional = 'Kg' WHERE codproduto = 110;
UPDATE produto SET proporcaocalculopreco = 0.3, unidadeproporcional = 'Kg' WHERE codproduto = 112;
UPDATE produto SET proporcaocalculopreco = 1.5, unidadeproporcional = 'Litro' WHERE codproduto = 113;
INSERT INTO codigobarra (codproduto, codigobarra) VALUES
 (102, '96385074'), (103, '7891234567895'), (104, '7896004000015'), (105, '1234567890'), (106, '17891234567892'),
 (107, '036000291452'), (109, '7891000100103'), (111, '7891000300107'), (112, '7891000400104'),
 (113, '7891000500101');
-- Pack barcodes: a box of 6 and one of 24.
INSERT INTO codigobarra (codproduto, codigobarra, fatorbaixa) VALUES
 (109, '17891000100100', 6), (110, '27891000200104', 24);
UPDATE produto SET codalternativoa = 'REF-' || codproduto;
INSERT INTO promocao (codpromocao, descricao) VALUES (1, 'Semana');
INSERT INTO promocaoproduto (codpromocao, codproduto, precoantigo, precopromocao) VALUES
 (1, 104, 14.9, 12.9), (1, 108, 6, 5), (1, 102, 9.5, 8.5);
SELECT setval('produto_codproduto_seq', 1000);
)";

// One scratch Postgres shop database is shared by the whole suite. Each test gets its own
// application context, label window and job recorder, so window state does not leak between tests,
// but database rows and settings do persist.
class BlocosGondolaTest : public ::testing::Test {
protected:
    // The schema is loaded first, then the program's own database updates run, and only then are
    // the seed rows inserted. This way the products meet the schema as the program leaves it.
    // Without a Postgres server it returns at once, leaving banco null.
    static void SetUpTestSuite()
    {
        if (!testsupport::postgresServer())
            return;
        banco = new ScratchDatabase(ServerKind::Postgres, QStringLiteral("dispatch_gondola"));
        bancoteste::carregarEsquemaLoja(*banco);
        auto conexao = bancoteste::conectar(*banco);
        const ResultadoAtualizacao r = AtualizarBancoDeDados(*conexao, AtualizacoesPrograma());
        // An ASSERT failure returns from this function before the products are inserted. The
        // failure reason from the update is streamed into the message.
        ASSERT_NE(r.situacao, ResultadoAtualizacao::Situacao::Falhou) << r.motivo.toStdString();
        banco->exec(QString::fromUtf8(Produtos));
    }
    // Deleting a null pointer does nothing, so this is harmless when SetUpTestSuite returned
    // early.
    static void TearDownTestSuite()
    {
        delete banco;
        banco = nullptr;
    }

    // The connection is opened before configurar, which runs SQL through it. The settings are
    // written before the window is built, and ContextoImpressao is a global reset to defaults.
    // Every test therefore starts with direct printing to "Argox", and several tests check that
    // printer name on the recorded job.
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        contexto = std::make_unique<ContextoAplicacao>();
        contexto->ZConnection1.setSettings(bancoteste::configuracoes(*banco));
        contexto->ZConnection1.open();
        // Baseline for every test: single printing (no quantity question), no black background,
        // promotions allowed, no product image. Tests that need another setting call configurar
        // again.
        configurar(L("impressaounica = true, etiquetacomfundopreto = false, naoimprimirprodutoetiquetapromocao = "
                     "false, imagemproduto = ''"));
        // The window keeps the raw context pointer it is given, so it must not outlive contexto.
        janela = std::make_unique<TFImprimeEtiqueta>(contexto.get());
        janela->AbrirListaProdutos();
        // The recorder routes print jobs into sink instead of a printer. The tests read layout
        // names, copies, pages and objects from sink.jobs().
        recorder = std::make_unique<report::ScopedJobRecorder>(&sink);
        ContextoImpressao = TContextoImpressao();
        ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
        ContextoImpressao.ImpressoraImpressao = L("Argox");
    }
    // Teardown runs in reverse order of creation. The recorder goes first, then the window before
    // the context it points to. The global print context is reset so the next test does not
    // inherit a model, quantity or print mode.
    void TearDown() override
    {
        recorder.reset();
        janela.reset();
        contexto.reset();
        ContextoImpressao = TContextoImpressao();
    }

    // The UPDATE has no WHERE clause, so it changes every settings row. Columns not named keep
    // their earlier values: a call that sets only etiquetacomfundopreto keeps impressaounica from
    // SetUp. The table is opened again afterwards so contexto->tabimprimeetiqueta sees the new
    // values.
    void configurar(const QString& atribuicoes)
    {
        AbrirConfiguracaoEtiqueta(contexto->tabimprimeetiqueta); // a new shop gets its settings row here
        contexto->ZConnection1.execute(L("UPDATE imprimeetiqueta SET ") + atribuicoes);
        AbrirConfiguracaoEtiqueta(contexto->tabimprimeetiqueta);
    }

    // Product 100 + `codigo` current (on that barcode's row, when given), one copy to print (single printing), as
    // the dispatcher's preamble leaves it.
    void produto(int codigo, const char* modelo, const char* codigobarra = nullptr)
    {
        // Passing a null QVariant when no barcode is given leaves the choice of row to
        // LocalizarProduto. A product with several barcodes, such as 109, can then be pinned to
        // one row.
        ASSERT_TRUE(janela->LocalizarProduto(100 + codigo, codigobarra ? QVariant(L(codigobarra)) : QVariant()));
        if (codigobarra) {
            ASSERT_EQ(janela->ZQuery1->fieldByName(QStringLiteral("codigobarra")).asString(), L(codigobarra));
        }
        ContextoImpressao.ModeloImpressao = L(modelo);
        ContextoImpressao.QuantidadeImpressao = 1;
        // The barcode length comes from the current row, as the dispatcher would compute it. For
        // example, product 103 with "7891234567895" gives 13, which is the length that picks an
        // EAN-13 layout.
        ContextoImpressao.TamanhoCodigoBarras =
            int(janela->ZQuery1->fieldByName(QStringLiteral("codigobarra")).asString().size());
        // The sink is cleared last, so each check sees only the jobs printed by the block call
        // that follows.
        sink.clear();
    }

    // Returns the layout names of the recorded jobs in print order. A one-element list proves
    // exactly one job was printed.
    QStringList impressos() const
    {
        QStringList nomes;
        for (const report::RecordedJob& j : sink.jobs())
            nomes << j.layoutName;
        return nomes;
    }

    // Created once in SetUpTestSuite and shared by every test of the suite.
    static inline ScratchDatabase* banco = nullptr;
    std::unique_ptr<ContextoAplicacao> contexto;
    std::unique_ptr<TFImprimeEtiqueta> janela;
    report::RecordingSink sink;
    std::unique_ptr<report::ScopedJobRecorder> recorder;
};

// The double space is part of the model name. The catalogue check at the end of the file uses the
// same string, so it must match exactly.
const char* const Gondola = "10cm Largura x 3cm  Altura = 1 Etiqueta";

TEST_F(BlocosGondolaTest, GondolaLayoutByLengthBackgroundAndPromotionAnswer)
{
    struct Caso {
        int produto;
        bool fundoPreto;
        const char* respostaFundo; // button pressed in the black-background question, "" = not asked
        const char* respostaPreco; // button pressed in the promotion question, "" = not asked
        const char* layout;        // "" = nothing printed
        int tipoPreco;             // -1 = not looked at
        bool semLayout = false;    // a code length no layout draws: said before any question, nothing printed
    };
    // Worked rows: product 108 has no barcode and is on promotion, so answering "Promoção" prints
    // frxRSemCBGondola with TipoPreco 1 and "Antigo" gives 2. Product 101 (no barcode, no
    // promotion) prints frxRSemCBGondola2. With the black background offered and answered "Sim",
    // the MOD02/MOD2 variants print and no price question comes, even for 104. Answering "Não"
    // gives the plain layout with TipoPreco 0.
    const Caso casos[] = {
        {1, false, "", "", "frxRSemCBGondola2", -1},       {8, false, "", "Promoção", "frxRSemCBGondola", 1},
        {8, false, "", "Antigo", "frxRSemCBGondola", 2},   {2, false, "", "Antigo", "frxREAN8Gondola", 1},
        {7, false, "", "", "frxREAN12Gondola", -1},        {3, false, "", "", "frxREAN13Gondola", 0},
        {4, false, "", "Promoção", "frxREAN13Gondola", 1}, {4, false, "", "Antigo", "frxREAN13Gondola", 2},
        {6, false, "", "", "frxREAN14Gondola", -1},        {5, false, "", "", "", -1, true},
        {1, true, "Sim", "", "frxRSemCBGondolaMOD02", -1}, {2, true, "Sim", "", "frxREAN8GondolaMOD02", -1},
        {7, true, "Sim", "", "frxREAN12GondolaMOD2", -1},  {4, true, "Sim", "", "frxREAN13GondolaMOD2", -1},
        {6, true, "Sim", "", "frxREAN14GondolaMOD02", -1}, {8, true, "Não", "", "frxRSemCBGondola", 0},
        {4, true, "Não", "", "frxREAN13Gondola", 0},       {5, true, "", "", "", -1, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.produto << " fundo " << c.fundoPreto << " " << c.respostaPreco);
        // The assignment is rewritten on every case because the setting persists in the shared
        // database between rows.
        configurar(c.fundoPreto ? L("etiquetacomfundopreto = true") : L("etiquetacomfundopreto = false"));
        produto(c.produto, Gondola);
        // A stale value must never decide: the block sets it on every path that reads it.
        report::Layout& r13 = blocos::LayoutJanela(L("frxREAN13Gondola"));
        r13.setVariable(L("TipoPreco"), 7);
        blocos::LayoutJanela(L("frxRSemCBGondola")).setVariable(L("TipoPreco"), 7);
        {
            // Answers are queued in the order the dialogs are expected. The scope closes before
            // the sink is inspected, so every dialog has been handled by then.
            ModalAnswerer dialogos;
            if (*c.respostaFundo)
                dialogos.expect().clickButton(L(c.respostaFundo));
            if (*c.respostaPreco)
                dialogos.expect().clickButton(L(c.respostaPreco));
            // For the 10-digit product 105, the only dialog is this warning, even with the black
            // background on. The code length is checked before either question is asked.
            if (c.semLayout)
                dialogos.expect().clickButton(L("OK"));
            // Every row returns Continuar, including the refusal of a code length that has no
            // layout.
            EXPECT_EQ(BlocoGondola10x3(*janela), Seguir::Continuar);
            if (c.semLayout) {
                ASSERT_EQ(dialogos.shown().size(), 1);
                EXPECT_EQ(dialogos.shown().at(0).text,
                          L("Não há etiqueta de gôndola para código de barras de 10 caracteres (produto 105 - OLEO DE "
                            "SOJA 900ML: \"1234567890\"). Nenhuma etiqueta foi impressa."));
            }
            if (*c.respostaFundo) {
                ASSERT_GE(dialogos.shown().size(), 1);
                EXPECT_EQ(dialogos.shown().at(0).text, L("Deseja imprimir com fundo preto?"));
                EXPECT_EQ(dialogos.shown().at(0).windowTitle, L("Impressão"));
            }
            if (*c.respostaPreco) {
                EXPECT_EQ(dialogos.shown().back().text,
                          L("Esse Produto está em Promoção, Escolha o preço que será Impresso!"));
            }
        }
        // An empty layout means the block printed nothing, so there is no job whose printer,
        // copies or variables could be checked.
        if (!*c.layout) {
            EXPECT_TRUE(sink.jobs().empty());
            continue;
        }
        ASSERT_EQ(impressos(), QStringList{L(c.layout)});
        EXPECT_EQ(sink.jobs()[0].printerName, L("Argox"));
        EXPECT_EQ(sink.jobs()[0].copies, 1);
        // Rows marked -1 either never set TipoPreco or use a layout whose variable is not under
        // test.
        if (c.tipoPreco >= 0) {
            EXPECT_EQ(blocos::LayoutJanela(L(c.layout)).variable(L("TipoPreco")).toInt(), c.tipoPreco);
        }
        // After the block, the global length must still equal the current row's barcode length,
        // the same value produto() put there.
        EXPECT_EQ(ContextoImpressao.TamanhoCodigoBarras,
                  int(janela->ZQuery1->fieldByName(L("codigobarra")).asString().size()));
    }
}

// A shop that refuses products on promotion refuses them on the normal path only: with the black background
// offered, the label prints whatever the answer and no price question is asked.
TEST_F(BlocosGondolaTest, ProductsOnPromotionAreRefusedOnTheNormalPathOnly)
{
    // Product 104 is on promotion, so on the path without the background question the shop setting
    // refuses it. The block returns Sair, not the Continuar given for a missing layout.
    configurar(L("naoimprimirprodutoetiquetapromocao = true, etiquetacomfundopreto = false"));
    produto(4, Gondola);
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(L("OK"));
        EXPECT_EQ(BlocoGondola10x3(*janela), Seguir::Sair);
        ASSERT_EQ(dialogos.shown().size(), 1);
        EXPECT_EQ(dialogos.shown().at(0).text, L("Esse Produto está em Promoção. Não será possível Imprimir!"));
        EXPECT_TRUE(sink.jobs().empty());
    }
    const struct {
        int produto;
        const char* respostaFundo;
        const char* layout;
    } casos[] = {{4, "Sim", "frxREAN13GondolaMOD2"},
                 {4, "Não", "frxREAN13Gondola"},
                 {8, "Sim", "frxRSemCBGondolaMOD02"},
                 {8, "Não", "frxRSemCBGondola"}};
    // With the background question offered, both promotion products print whatever the answer.
    // "Sim" gives the MOD2/MOD02 layout, "Não" the plain one.
    configurar(L("naoimprimirprodutoetiquetapromocao = true, etiquetacomfundopreto = true"));
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.produto << " " << c.respostaFundo);
        produto(c.produto, Gondola);
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(L(c.respostaFundo));
        EXPECT_EQ(BlocoGondola10x3(*janela), Seguir::Continuar);
        // Only the background question: neither the promotion's refusal nor its price question.
        ASSERT_EQ(dialogos.shown().size(), 1);
        EXPECT_EQ(dialogos.shown().at(0).text, L("Deseja imprimir com fundo preto?"));
        EXPECT_EQ(impressos(), QStringList{L(c.layout)});
    }
}

// Product 104 is on promotion with default settings, so the price question is the only dialog.
// Closing it with no button chosen ends the block with Sair and no job.
TEST_F(BlocosGondolaTest, PromotionQuestionClosedWithoutAnswerPrintsNothing)
{
    produto(4, Gondola);
    ModalAnswerer dialogos;
    dialogos.expect().close();
    EXPECT_EQ(BlocoGondola10x3(*janela), Seguir::Sair);
    EXPECT_TRUE(sink.jobs().empty());
}

TEST_F(BlocosGondolaTest, ShelfLawLabelPricePerUnitAndBarcodeOfEveryLength)
{
    struct Caso {
        int produto;
        const char* layout;
        const char* porUnidade;
        const char* total;
        const char* simbologia;
        const char* codigobarra = nullptr; // the row of this barcode
    };
    const char* const comCodigo = "frxRGondolaLeiPrecificacaoEAN13";
    // Worked values: 103 costs 15,90 per 500 G, which gives 31,80 per Kg. 105 costs 7,49 per 900
    // ML, which gives 8,32 per Litro. 112 costs 9,90 for 0,3 Kg, which gives 33,00. 109's box of 6
    // costs 29,90 × 6 = 179,40 over 5 Kg × 6 = 30 Kg, which gives 5,98. 110's pack of 24 costs
    // 5,29 × 24 = 126,96 over 0,09 × 24 = 2,16 Kg, which gives 58,78. The symbology follows the
    // length: 13 digits is ean13, 8 is ean8, 10 is code128 and 14 is code128c.
    const Caso casos[] = {
        {3, comCodigo, "Preço por Kg: R$ 31,80", "R$ 15,90", "ean13"},
        {5, comCodigo, "Preço por Litro: R$ 8,32", "R$ 7,49", "code128"},
        {2, comCodigo, "Preço por Unidade: R$ 8,50", "R$ 8,50", "ean8"},
        {6, comCodigo, "Preço por CX: R$ 59,90", "R$ 59,90", "code128c"},
        {1, "frxRGondolaLeiPrecificacaoSemCB", "Preço por Kg: R$ 10,00", "R$ 10,00", ""},
        {12, comCodigo, "Preço por Kg: R$ 33,00", "R$ 9,90", "ean13"},
        {13, comCodigo, "Preço por Litro: R$ 5,99", "R$ 8,99", "ean13"},
        // A box barcode sells the box: its price over the contents of all its units.
        {9, comCodigo, "Preço por Kg: R$ 5,98", "R$ 29,90", "ean13", "7891000100103"},
        {9, comCodigo, "Preço por Kg: R$ 5,98", "R$ 179,40", "code128c", "17891000100100"},
        {10, comCodigo, "Preço por Kg: R$ 58,78", "R$ 126,96", "code128c", "27891000200104"},
        // 420 sold by the piece names no unit (grams?): no price per unit rather than R$ 0,03 "por Unidade".
        {11, comCodigo, "", "R$ 12,99", "ean13"},
    };
    // Both model names are served by the same block, so the whole table runs once for each name.
    for (const char* modelo :
         {"10cm Largura x 3cm  Altura = Gôndola Lei", "10cm Largura x 3cm  Altura = Gôndola Lei Precificação"}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(testing::Message() << modelo << " " << c.produto << " " << (c.codigobarra ? c.codigobarra : ""));
            produto(c.produto, modelo, c.codigobarra);
            ContextoImpressao.TamanhoCodigoBarras = 99; // the caller's length is not looked at
            ModalAnswerer nenhum;
            BlocoGondolaLei(*janela);
            ASSERT_EQ(impressos(), QStringList{L(c.layout)});
            // Only the first page of the single job is read. The three memos and the barcode are
            // looked up there by name.
            const report::RecordedPage& p = sink.jobs()[0].pages.at(0);
            EXPECT_EQ(p.find(L("MemoPrecoUnidade"))->text, L(c.porUnidade));
            EXPECT_EQ(p.find(L("MemoPreco"))->text, L(c.total));
            EXPECT_EQ(p.find(L("MemoDescricao"))->text, janela->ZQuery1->fieldByName(L("descricao")).asString());
            if (*c.simbologia) {
                EXPECT_EQ(p.find(L("BarCode1"))->symbology, L(c.simbologia));
                EXPECT_TRUE(p.find(L("BarCode1"))->barcodeError.isEmpty())
                    << p.find(L("BarCode1"))->barcodeError.toStdString();
            }
        }
    }
}

TEST_F(BlocosGondolaTest, TypedValueLabelPrintsTheValueAndNothingAfterCancel)
{
    // Product 103 under the MOD7 model: the block asks for a value in FValorEtiqueta. "12,5" is
    // typed with a decimal comma and printed as "R$ 12,50".
    produto(3, "10cm Largura x 3cm  Altura = 1 Et. MOD7");
    {
        ModalAnswerer dialogos;
        dialogos.expect().expectName(L("FValorEtiqueta")).typeText(L("12,5")).clickButton(L("OK"));
        BlocoGondola10x3MOD7(*janela);
    }
    ASSERT_EQ(impressos(), QStringList{L("frxEtiqueta10x3MOD7")});
    EXPECT_EQ(sink.jobs()[0].pages.at(0).find(L("MemoPreco"))->text, L("R$ 12,50"));
    // The typed value is a price per 100 g, and the label says so.
    ASSERT_TRUE(sink.jobs()[0].pages.at(0).find(L("MemoCada100g")));
    EXPECT_EQ(sink.jobs()[0].pages.at(0).find(L("MemoCada100g"))->text, L("a cada 100g"));
    EXPECT_DOUBLE_EQ(janela->valoretiquetacb, 12.5);

    // valoretiquetacb still holds 12.5 from the first run. The check that it is 0 after Cancelar
    // proves the cancel path resets it rather than leaving the old value.
    produto(3, "10cm Largura x 3cm  Altura = 1 Et. MOD7");
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(L("Cancelar"));
        // The cancel path shows a second dialog, the confirmation, which must also be answered.
        dialogos.expect().clickButton(L("OK")); // "Cancelado com Sucesso"
        EXPECT_EQ(BlocoGondola10x3MOD7(*janela), Seguir::Sair);
        EXPECT_EQ(dialogos.shown().at(1).text, L("Cancelado com Sucesso"));
    }
    EXPECT_TRUE(sink.jobs().empty());
    EXPECT_EQ(janela->valoretiquetacb, 0);
}

TEST_F(BlocosGondolaTest, StripsRefuseOrSkipBarcodesOfTheWrongLength)
{
    // 3 x 2,2 cm MOD 1 prints only 13-digit codes and says so.
    for (int p : {1, 2, 6, 7}) {
        SCOPED_TRACE(p);
        produto(p, "3cm Largura x 2,2cm Altura = 3 Etiquetas MOD 1");
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(L("OK"));
        EXPECT_EQ(BlocoTira3x22MOD1(*janela), Seguir::Sair);
        EXPECT_EQ(dialogos.shown().at(0).text,
                  L("Impossível imprimir, etiqueta configurada para código de barras de 13 dígitos!"));
        EXPECT_TRUE(sink.jobs().empty());
    }
    produto(3, "3cm Largura x 2,2cm Altura = 3 Etiquetas MOD 1");
    {
        ModalAnswerer nenhum;
        BlocoTira3x22MOD1(*janela);
    }
    EXPECT_EQ(impressos(), QStringList{L("frx3x220_3Etiquetas_EAN13")});
    // Three labels of a description and an EAN-13 each: no price, no reference line.
    QStringList textos, barras;
    // Objects that carry barcode data are counted apart from text objects. Any price or reference
    // text on the page would add a fourth distinct entry to textos and fail the comparison.
    for (const report::RecordedObject& o : sink.jobs().at(0).pages.at(0).objects) {
        if (!o.barcodeData.isEmpty())
            barras << o.barcodeData;
        else if (!o.text.isEmpty())
            textos << o.text;
    }
    EXPECT_EQ(textos, QStringList(3, L("CAFE TORRADO 500G")));
    EXPECT_EQ(barras, QStringList(3, L("7891234567895")));

    // 3 x 2,2 cm MOD 2: its two blocks print 13 and 14 digits, anything else silently nothing.
    const std::pair<int, const char*> pares[] = {
        {3, "frx3cmx220_EtiquetasMod2"}, {6, "frx3x320cm143por1MOD2"}, {2, ""}, {1, ""}};
    for (const auto& [p, layout] : pares) {
        SCOPED_TRACE(p);
        produto(p, "3cm Largura x 2,2cm Altura = 3 Etiquetas MOD 2");
        // Starting at 0 means the second block only sees a length the first block computed.
        // Otherwise the value left by produto() could decide.
        ContextoImpressao.TamanhoCodigoBarras = 0; // recomputed by the first block, read by the second
        ModalAnswerer nenhum;
        BlocoTira3x22MOD2Ean13(*janela);
        BlocoTira3x22MOD2Code14(*janela);
        EXPECT_EQ(impressos(), *layout ? QStringList{L(layout)} : QStringList{});
    }

    // 3 x 2 cm MOD 1 by length, no layout without barcode.
    const std::pair<int, const char*> mod1[] = {
        {2, "frxREan83por1"}, {7, "frxREan123por1"}, {3, "frxREan133por1"}, {6, "frxREan143por1"}, {1, ""}, {5, ""}};
    for (const auto& [p, layout] : mod1) {
        SCOPED_TRACE(p);
        produto(p, "3cm Largura x 2cm Altura = 3 Etiquetas MOD 1");
        ModalAnswerer nenhum;
        BlocoTira3x2MOD1(*janela);
        EXPECT_EQ(impressos(), *layout ? QStringList{L(layout)} : QStringList{});
        if (*layout) {
            ASSERT_EQ(sink.jobs().size(), 1u);
            const report::RecordedPage& pg = sink.jobs()[0].pages.at(0);
            // Each of the three strip positions must carry a barcode object that encoded without
            // error.
            for (const char* b : {"BarCode1", "BarCode2", "BarCode3"}) {
                const report::RecordedObject* barras = pg.find(L(b));
                ASSERT_NE(barras, nullptr) << b;
                EXPECT_TRUE(barras->barcodeError.isEmpty()) << b << barras->barcodeError.toStdString();
            }
        }
    }
}

TEST_F(BlocosGondolaTest, MessageLabelsFontSizeByLengthAndCancel)
{
    // The shop has no logo: the labels print without it, at a "Sim" to the question.
    const report::ScopedPrintQuestion sim([](const QString&) { return true; });
    // "OFERTA" (6 characters) prints at 14 and "PROMOCAO DIA" (12) at 11. "Promocao dia", of the
    // same length in lower case, stays at 14, and the 20-character text drops to 7.
    const std::pair<const char*, int> casos[] = {
        {"OFERTA", 14}, {"PROMOCAO DIA", 11}, {"Promocao dia", 14}, {"LEVE 3 PAGUE 2 HOJE!", 7}};
    for (const auto& [texto, tamanho] : casos) {
        SCOPED_TRACE(texto);
        produto(3, "3cm Largura x 2cm Altura = 3 Mensagem c. Logo");
        ModalAnswerer dialogos;
        dialogos.expect()
            .expectName(L("FMensagemEtiqueta"))
            .run([t = L(texto)](QWidget* d) { d->findChild<QPlainTextEdit*>(L("edtMensagem"))->setPlainText(t); })
            .clickButton(L("Confirmar"));
        EXPECT_EQ(BlocoTira3x2MensagemLogo(*janela), Seguir::Continuar);
        ASSERT_EQ(impressos(), QStringList{L("frxR3por2MsgLogo")});
        ASSERT_TRUE(sink.jobs()[0].report);
        for (const char* m : {"msg1", "msg2", "msg3"}) {
            // The font size is read from the layout items the job carried, while the printed text
            // is read from the rendered page. Both must agree for each of msg1, msg2 and msg3.
            const auto& itens = sink.jobs()[0].report->pages.at(0).items;
            const auto item = std::find_if(itens.begin(), itens.end(), [m](const auto& i) { return i.name == L(m); });
            ASSERT_NE(item, itens.end()) << m;
            EXPECT_EQ(item->font.size, tamanho);
            EXPECT_EQ(sink.jobs()[0].pages.at(0).find(L(m))->text, L(texto));
        }
        EXPECT_EQ(janela->mensagem, L(texto));
        EXPECT_FALSE(janela->cancelado);
    }

    // Cancelar is followed by a second dialog, "Operação cancelada!". The block returns Sair and
    // leaves the window's cancelado flag set.
    produto(3, "3cm Largura x 2cm Altura = 3 Mensagem c. Logo");
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(L("Cancelar"));
    dialogos.expect().clickButton(L("OK"));
    EXPECT_EQ(BlocoTira3x2MensagemLogo(*janela), Seguir::Sair);
    EXPECT_EQ(dialogos.shown().at(1).text, L("Operação cancelada!"));
    EXPECT_TRUE(janela->cancelado);
    EXPECT_TRUE(sink.jobs().empty());
}

TEST_F(BlocosGondolaTest, CampaignPosterQuestionsPrintOneJobWithTheCopiesCount)
{
    // With single printing off, the quantity question comes first. The typed 3 becomes the copies
    // count of one job rather than three jobs.
    configurar(L("impressaounica = false"));
    produto(3, "10,5cm Largura x 16cm Altura = 1 Etiqueta BF");
    {
        ModalAnswerer dialogos;
        dialogos.expect().expectName(L("FQtdEtiqueta")).typeText(L("3")).clickButton(L("OK"));
        dialogos.expect().clickButton(L("Sim"));
        EXPECT_EQ(BlocoBlackFriday(*janela), Seguir::Sair);
        EXPECT_EQ(dialogos.shown().at(1).text, L("Deseja Imprimir Etiqueta Black Friday?"));
        // The trailing space is part of the expected window title.
        EXPECT_EQ(dialogos.shown().at(1).windowTitle, L("Confirmar "));
    }
    ASSERT_EQ(impressos(), QStringList{L("frxReportBlackFriday")});
    EXPECT_EQ(sink.jobs()[0].copies, 3);

    // Every answer No: the questions end, nothing printed.
    produto(3, "10,5cm Largura x 16cm Altura = 1 Etiqueta BF");
    {
        ModalAnswerer dialogos;
        dialogos.expect().typeText(L("1")).clickButton(L("OK"));
        for (int i = 0; i < 4; ++i)
            dialogos.expect().clickButton(L("Não"));
        EXPECT_EQ(BlocoBlackFriday(*janela), Seguir::Continuar);
    }
    EXPECT_TRUE(sink.jobs().empty());

    // Preview with a free text in lower case: previewed in capitals on the chosen background.
    ContextoImpressao.TipoImpressaoAtual = VisualizarImpressao;
    produto(3, "10,5cm Largura x 16cm Altura = 1 Etiqueta BF");
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(L("Não"));
        dialogos.expect().clickButton(L("Sim"));
        dialogos.expect().clickButton(L("Sim"));
        dialogos.expect().expectName(L("InputBox")).typeText(L("queima de estoque")).clickButton(L("OK"));
        EXPECT_EQ(BlocoBlackFriday(*janela), Seguir::Sair);
    }
    ASSERT_EQ(impressos(), QStringList{L("frxReportBlackFridayMOD2")});
    EXPECT_EQ(sink.jobs()[0].kind, report::JobKind::Preview);
    EXPECT_EQ(sink.jobs()[0].pages.at(0).find(L("Memo1"))->text, L("QUEIMA DE ESTOQUE"));
    EXPECT_EQ(janela->campolivreetiqueta, L("queima de estoque"));
}

TEST_F(BlocosGondolaTest, OfferPosterByCallerLengthAndLogoFromSettings)
{
    // The layout follows the length that produto() stored in the global context. 101, which has no
    // barcode, falls back to the gondola layout frxRSemCBGondola, and 105 with 10 digits prints
    // nothing.
    const std::pair<int, const char*> casos[] = {{1, "frxRSemCBGondola"},   {2, "frxREan83por1MOD6"},
                                                 {7, "frxREAN123POR1MOD6"}, {3, "frxREAN133POR1MOD6"},
                                                 {6, "frxREan143por1MOD6"}, {5, ""}};
    for (const auto& [p, layout] : casos) {
        SCOPED_TRACE(p);
        produto(p, "10,5cm Largura x 16cm Altura = 1 Etiqueta MOD 6");
        ModalAnswerer nenhum;
        BlocoOfertaMOD6(*janela);
        EXPECT_EQ(impressos(), *layout ? QStringList{L(layout)} : QStringList{});
    }

    // An unreadable logo is a clear error naming the file; an empty column prints without a logo.
    configurar(L("logoetiquetamod7oferta = '/nao/existe/logo.png'"));
    produto(3, "10,5cm Largura x 16cm Altura = 1 Etiqueta MOD 7");
    ModalAnswerer nenhum;
    try {
        BlocoOfertaMOD7(*janela);
        // Reached only when the block returns normally instead of throwing.
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(L("/nao/existe/logo.png")), -1) << e.what();
    }
    EXPECT_TRUE(sink.jobs().empty());
    // Emptying the column makes the same block print its layout without a logo.
    configurar(L("logoetiquetamod7oferta = ''"));
    produto(3, "10,5cm Largura x 16cm Altura = 1 Etiqueta MOD 7");
    BlocoOfertaMOD7(*janela);
    EXPECT_EQ(impressos(), QStringList{L("frxEtiquetaOfertaMod7")});
}

TEST_F(BlocosGondolaTest, ButcherStripAsksOnlyThePackingDateAndPrintsIt)
{
    produto(3, "3cm Largura x 2cm Altura = 3 Etiquetas MOD Açougue");
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .expectName(L("fdatahora"))
            .run([](QWidget* d) {
                // Only the packing date is asked: GroupBox1 must be hidden when the dialog shows.
                // The date is then typed into edtDataFabricacao before Gravar.
                EXPECT_FALSE(d->findChild<QWidget*>(L("GroupBox1"))->isVisible());
                d->findChild<vcl::DateEdit*>(L("edtDataFabricacao"))->setText(L("05/03/2025"));
            })
            .clickButton(L("Gravar"));
        EXPECT_EQ(BlocoTira3x2Acougue(*janela), Seguir::Continuar);
        // done() confirms the date dialog was the only one shown and that it was answered.
        EXPECT_TRUE(dialogos.done());
    }
    ASSERT_EQ(impressos(), QStringList{L("frxEtiqueta3x2Acougue")});
    // Each of the three strip positions prints the packing line with the typed date.
    for (const char* m : {"MemoEmbalagem1", "MemoEmbalagem2", "MemoEmbalagem3"})
        EXPECT_EQ(sink.jobs()[0].pages.at(0).find(L(m))->text, L("Embalado em: 05/03/2025")) << m;
    EXPECT_EQ(janela->fabricacao, L("05/03/2025"));
}

TEST_F(BlocosGondolaTest, ThreeByOneStripShowsThePrintDialogAndCarriesCodeAndBarcode)
{
    produto(3, "3cm Largura x 1cm Altura = 3 Etiquetas MOD 1");
    {
        ModalAnswerer nenhum;
        BlocoTira3x1MOD1(*janela);
    }
    ASSERT_EQ(impressos(), QStringList{L("frxEtiqueta3Etiquetas2e30por1cm")});
    const report::RecordedJob& job = sink.jobs()[0];
    // The print dialog is shown even though the mode is direct printing, and the chosen printer
    // "Argox" still reaches the job.
    EXPECT_TRUE(job.showDialog);
    EXPECT_EQ(job.printerName, L("Argox"));
    const report::RecordedPage& pg = job.pages.at(0);
    for (const char* n : {"1", "2", "3"}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(pg.find(L("MemoCod") + L(n)));
        // Positions 1 to 3 each carry the product code, the price 15,90 and an EAN-13 of 103's
        // barcode.
        EXPECT_EQ(pg.find(L("MemoCod") + L(n))->text, L("COD.: 103"));
        EXPECT_EQ(pg.find(L("MemoPreco") + L(n))->text, L("R$ 15,90"));
        const report::RecordedObject* barras = pg.find(L("BarCode") + L(n));
        ASSERT_TRUE(barras);
        EXPECT_EQ(barras->symbology, L("ean13"));
        EXPECT_EQ(barras->barcodeData, L("7891234567895"));
        EXPECT_TRUE(barras->barcodeError.isEmpty()) << barras->barcodeError.toStdString();
    }
}

TEST_F(BlocosGondolaTest, ShopNameStripsCarryTheAlternativeCode)
{
    const std::pair<int, const char*> casos[] = {
        {2, "frxREan83por1MOD4"}, {7, "frxREAN123POR1MOD4"}, {3, "frxREAN133POR1MOD4"}, {6, "frxREan143por1MOD4"}};
    for (const auto& [p, layout] : casos) {
        SCOPED_TRACE(layout);
        produto(p, "3cm Largura x 2cm Altura = 3 Etiquetas MOD 4");
        ModalAnswerer nenhum;
        BlocoTira3x2MOD4(*janela);
        ASSERT_EQ(impressos(), QStringList{L(layout)});
        for (const char* m : {"MemoRef1", "MemoRef2", "MemoRef3"}) {
            const report::RecordedObject* ref = sink.jobs()[0].pages.at(0).find(L(m));
            ASSERT_TRUE(ref) << m;
            // The reference comes from codalternativoa, which the seed sets to 'REF-' plus the
            // product code. For p = 2 it reads "Ref.: REF-102".
            EXPECT_EQ(ref->text, L("Ref.: REF-") + QString::number(100 + p));
        }
    }
}

// These gondola models keep the search edits after a preview; every model clears them after printing.
TEST_F(BlocosGondolaTest, SomeGondolaModelsKeepTheSearchAfterThePreview)
{
    // Of these models, only BlocoGondola10x3 clears the search after a preview. After direct
    // printing, every one of them clears it.
    const struct {
        BlocoModelo bloco;
        const char* modelo;
        bool limpaAposVisualizar;
    } casos[] = {
        {&BlocoGondola10x3MOD7, "10cm Largura x 3cm  Altura = 1 Et. MOD7", false},
        {&BlocoGondolaReduzida, "10cm Largura x 3cm  Altura = 1 Et. Reduzida", false},
        {&BlocoGondola10x3MOD8, "10cm Largura x 3cm Altura = 1 Et. MOD8", false},
        {&BlocoGondola10x3MOD9, "10cm Largura x 3cm Altura = 1 Et. MOD9", false},
        {&BlocoGondola10x3, Gondola, true},
    };
    for (const auto& caso : casos) {
        // Each block runs once in preview mode and once in direct mode, with the search edit
        // freshly set to "CAFE" each time.
        for (const QString& modo : {VisualizarImpressao, ImpressaoDireta}) {
            SCOPED_TRACE(testing::Message() << caso.modelo << " " << modo.toStdString());
            ContextoImpressao.TipoImpressaoAtual = modo;
            produto(3, caso.modelo);
            janela->Edit4->setText(L("CAFE"));
            ModalAnswerer dialogos;
            // Only the MOD7 block asks for a typed value, so only it gets an answer queued.
            // Function pointers are compared to pick it out.
            if (caso.bloco == &BlocoGondola10x3MOD7)
                dialogos.expect().typeText(L("3,99")).clickButton(L("OK"));
            caso.bloco(*janela);
            EXPECT_TRUE(dialogos.done());
            ASSERT_EQ(sink.jobs().size(), 1u);
            // Worked case: BlocoGondolaReduzida under VisualizarImpressao gives false || false, so
            // "CAFE" must remain. Under ImpressaoDireta it gives true, so the edit must be empty.
            const bool limpa = modo == ImpressaoDireta || caso.limpaAposVisualizar;
            EXPECT_EQ(janela->Edit4->text(), limpa ? QString() : L("CAFE"));
        }
    }
}

} // namespace

// The dispatcher runs each block for the model name at its position; a block at a wrong position would
// print another model's label.
TEST(CadeiaBlocosGondola, EachBlockAnswersToItsModelName)
{
    // The 3 x 2,2 cm MOD 2 name appears twice with two different blocks, and BlocoGondolaLei
    // appears under two names. Each pair is checked on its own.
    const struct {
        BlocoModelo bloco;
        const char* modelo;
    } casos[] = {
        {&BlocoTira3x2MOD1, "3cm Largura x 2cm Altura = 3 Etiquetas MOD 1"},
        {&BlocoTira3x22MOD1, "3cm Largura x 2,2cm Altura = 3 Etiquetas MOD 1"},
        {&BlocoTira3x22MOD2Ean13, "3cm Largura x 2,2cm Altura = 3 Etiquetas MOD 2"},
        {&BlocoTira3x22MOD2Code14, "3cm Largura x 2,2cm Altura = 3 Etiquetas MOD 2"},
        {&BlocoTira3x1MOD1, "3cm Largura x 1cm Altura = 3 Etiquetas MOD 1"},
        {&BlocoTira3x2DescricaoLogo, "3cm Largura x 2cm Altura = 3 Descrição Logo"},
        {&BlocoTira3x2MensagemLogo, "3cm Largura x 2cm Altura = 3 Mensagem c. Logo"},
        {&BlocoTira3x2MOD2, "3cm Largura x 2cm Altura = 3 Etiquetas MOD 2"},
        {&BlocoTira3x2MOD38, "3cm Largura x 2cm Altura = 3 Etiquetas MOD 38"},
        {&BlocoTira3x2MOD4, "3cm Largura x 2cm Altura = 3 Etiquetas MOD 4"},
        {&BlocoTira3x2Acougue, "3cm Largura x 2cm Altura = 3 Etiquetas MOD Açougue"},
        {&BlocoEtiqueta40x13Mod1, "4cm Largura x 1,3cm Altura = 1 Etiqueta Mod 1"},
        {&BlocoEtiqueta40x13Mod2, "4cm Largura x 1,3cm Altura = 1 Etiqueta Mod 2"},
        {&BlocoEtiqueta4x4MOD5, "4cm Largura x 4cm Altura = 1 Etiqueta MOD 5"},
        {&BlocoOfertaMOD7, "10,5cm Largura x 16cm Altura = 1 Etiqueta MOD 7"},
        {&BlocoOfertaMOD8, "10,5cm Largura x 16cm Altura = 1 Etiqueta MOD 8"},
        {&BlocoOfertaMOD6, "10,5cm Largura x 16cm Altura = 1 Etiqueta MOD 6"},
        {&BlocoBlackFriday, "10,5cm Largura x 16cm Altura = 1 Etiqueta BF"},
        {&BlocoGondola10x3, "10cm Largura x 3cm  Altura = 1 Etiqueta"},
        {&BlocoGondolaLei, "10cm Largura x 3cm  Altura = Gôndola Lei"},
        {&BlocoGondolaLei, "10cm Largura x 3cm  Altura = Gôndola Lei Precificação"},
        {&BlocoGondola10x3MOD7, "10cm Largura x 3cm  Altura = 1 Et. MOD7"},
        {&BlocoGondolaReduzida, "10cm Largura x 3cm  Altura = 1 Et. Reduzida"},
        {&BlocoGondola10x3MOD8, "10cm Largura x 3cm Altura = 1 Et. MOD8"},
        {&BlocoGondola10x3MOD9, "10cm Largura x 3cm Altura = 1 Et. MOD9"},
    };
    // BlocosModelos maps catalogue positions to block functions. QHash::value returns a null
    // pointer for a position with no block, which never equals a real block address.
    const QHash<int, BlocoModelo>& blocos = BlocosModelos();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.modelo);
        int vezes = 0;
        // A pair counts only when its name and its mapped block both match. The expected count of
        // 1 catches a missing entry and a duplicate alike.
        for (const EntradaCatalogo& entrada : CatalogoModelos())
            if (entrada.nome == L(caso.modelo) && blocos.value(entrada.posicao) == caso.bloco)
                ++vezes;
        EXPECT_EQ(vezes, 1);
    }
}
