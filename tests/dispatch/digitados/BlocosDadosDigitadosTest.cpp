// The models with data typed at print time, through the dispatcher on a real main window over a small shop:
// each model in direct, preview and mobile mode with its dialogs answered in order (layout, copies, what the
// label shows), every dialog and prompt cancelled, escaped or closed (nothing printed, and the same word for each),
// the weighed label's codes, prompts and print log rows and a run of them ended midway, both loyalty-card
// blocks, the logo dialog, the labels made around the shop's logo in a shop without one, and the strips chosen
// by barcode length.
#include "dialogs/TFDetalhesEtiquetaLogomarca.h"
#include "dialogs/TFValoresProdutosEtiqueta.h"
#include "controls/TDBLookupComboBoxC.h"
#include "dialogs/TFSelecionaCliente.h"
#include "dispatch/Imprimir.h"
#include "dispatch/rules/TextosDigitados.h"
#include "platform/db/Query.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrintSink.h"
#include "platform/report/RecordingSink.h"
#include "platform/report/ReportError.h"
#include "platform/vcl/CurrencyEdit.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Modal.h"

#include <QDate>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

// Integration tests that run ImprimirEtiqueta on one shared Loja, a Postgres-backed shop with its
// main window, and then inspect what the RecordingSink captured and the rows written to
// relimpressaoetiqueta. Each test first queues, on a ModalAnswerer, the dialogs it expects, in the
// exact order they must appear. It then calls imprimir, which fills the global ContextoImpressao,
// moves to the product and dispatches the job. d.done() confirms that every queued answer was
// used. SetUp restores configuration, log tables, window flags and the recorder before each test
// so no case leaks into the next, and texto() reads what one object printed on the first page of a
// recorded job.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// Direta and Mobile both print through the printer, and only Direta asks for the copy count;
// Visualizar records a single preview job.
enum class Modo { Direta, Visualizar, Mobile };

const char* NomeModo(Modo m)
{
    return m == Modo::Direta ? "direta" : m == Modo::Visualizar ? "visualizar" : "mobile";
}

// Answers an input prompt.
void Digitar(ModalAnswerer& d, const char* texto)
{
    d.expect().expectName(L("InputBox")).typeText(L(texto)).clickButton(L("OK"));
}

// The copy count dialog shown by direct printing; Copias types the count and confirms.
void Copias(ModalAnswerer& d, const char* n)
{
    d.expect().expectName(L("FQtdEtiqueta")).typeText(L(n)).clickButton(L("OK"));
}

// A logo picture in `pasta`; its path, empty when it could not be written (a failure then).
QString LogoEm(const QTemporaryDir& pasta)
{
    // The picture is written into the temporary folder, so it exists only as long as the
    // QTemporaryDir that the caller keeps alive.
    const QString logo = pasta.filePath(L("logo.png"));
    QImage imagem(40, 20, QImage::Format_RGB32);
    imagem.fill(Qt::darkBlue);
    if (!imagem.save(logo)) {
        // ADD_FAILURE marks the test failed but lets it continue with an empty path, which the
        // labels then treat as no logo.
        ADD_FAILURE() << "logo não gravado em " << logo.toStdString();
        return {};
    }
    return logo;
}

class BlocosDadosDigitadosTest : public ::testing::Test {
protected:
    // Without a server no shop is built and loja stays null, which is why TearDown checks it.
    static void SetUpTestSuite()
    {
        if (!testsupport::postgresServer())
            return;
        loja = new Loja(QStringLiteral("dispatch_digitados"));
        loja->conexao().execute(L("INSERT INTO cidade (codcidade, nomecidade, uf) VALUES (1, 'BETIM', 'MG')"));
        loja->conexao().execute(L(
            "INSERT INTO emitente (razaosocial, nomefantasia, cnpjcpf, telefone, codcidade) VALUES "
            "('SUPERMERCADO BOM PRECO LTDA', 'BOM PRECO', '12.345.678/0001-90', '(31) 3333-4444', 1)"));
        // Customer 2 has no loyalty code and customer 3 has "77"; the loyalty card tests rely on
        // both cases.
        loja->conexao().execute(L("INSERT INTO cliente (codcliente, razaosocialnome, codfidelidade) VALUES "
                                  "(1, 'MARIA DAS DORES', 'FID-0001'), (2, 'ANTONIO SOUZA', NULL), "
                                  "(3, 'ZULEICA PRADO', '77')"));
        loja->conexao().execute(L("INSERT INTO produto (codproduto, descricao, preco, unidademedida) VALUES "
                                  "(105, 'REFRIGERANTE LATA', 4.5, 'UN'), (106, 'CAIXA LEITE 12', 59.9, 'CX'), "
                                  "(1234567, 'QUEIJO MINAS KG', 39.9, 'KG')"));
        // Product 105 gets a 12-digit barcode and 106 a 14-digit one, so the strip test can check
        // layouts for these lengths.
        loja->conexao().execute(L("INSERT INTO codigobarra (codproduto, codigobarra) VALUES "
                                  "(105, '036000291452'), (106, '17891234567892')"));
        // The rows were inserted directly through the connection, after the shop was built, and
        // reabrirProdutos is called only once they are all in.
        loja->reabrirProdutos();
    }
    static void TearDownTestSuite()
    {
        delete loja;
        loja = nullptr;
    }
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        // Single printing off, no logo, and a corporate name with a blank in it, so the split-name
        // layouts have two parts to print.
        loja->configurar(QStringLiteral("impressaounica"), false);
        loja->configurar(QStringLiteral("imagemproduto"), QString());
        loja->configurar(QStringLiteral("razaosocialnomealternativo"), L("LOJA SILVA LTDA"));
        // Both tables are emptied so that log counts and mobile requests start from zero in every
        // test.
        loja->conexao().execute(L("DELETE FROM relimpressaoetiqueta"));
        loja->conexao().execute(L("DELETE FROM imprimiretiquetamobile"));
        // mobile and cancelado live on the shared window and would otherwise carry over into the
        // next test.
        janela().mobile = false;
        janela().cancelado = false;
        ContextoImpressao = {};
        loja->gravador().clear();
    }
    void TearDown() override
    {
        // loja may be null when no server was found, so it is only touched when it exists.
        if (loja)
            janela().mobile = false;
    }

    TFImprimeEtiqueta& janela() { return loja->janela(); }
    report::RecordingSink& gravador() { return loja->gravador(); }

    // The print buttons' start of a job: the mode, the printer, the count preset, the model and the product.
    void imprimir(const char* modelo, Modo modo, int codproduto = lojateste::CodCafe)
    {
        ASSERT_TRUE(loja->irPara(codproduto));
        TContextoImpressao& c = ContextoImpressao;
        c.TipoImpressaoAtual = modo == Modo::Visualizar ? VisualizarImpressao : ImpressaoDireta;
        c.ImpressoraImpressao = L("Argox");
        // A preset count of 0 is what the direct print tests run with: each of them queues a copy
        // count dialog.
        c.QuantidadeImpressao = 0;
        c.ModeloImpressao = L(modelo);
        if (modo == Modo::Mobile) {
            // A mobile job reads its request from imprimiretiquetamobile: one row for this product
            // with qtdimp 3, which is where the 3 copies expected in mobile mode come from. The
            // query is closed and reopened so it reads the new row.
            loja->conexao().execute(L("DELETE FROM imprimiretiquetamobile"));
            loja->conexao().execute(L("INSERT INTO imprimiretiquetamobile (codproduto, qtdimp, nomebotao) "
                                      "VALUES (%1, 3, 'Imprimir')")
                                        .arg(codproduto));
            janela().VerificaEtiquetaMobile->close();
            janela().VerificaEtiquetaMobile->open();
        }
        janela().mobile = modo == Modo::Mobile;
        gravador().clear();
        // The second argument is the length of the highlighted product's barcode text;
        // StripsFollowTheBarcodeLength depends on it to pick a layout.
        ImprimirEtiqueta(janela(), int(janela().ZQuery1->fieldByName(QStringLiteral("codigobarra")).asString().size()));
        // The flag is cleared as soon as dispatch returns, so a later direct call does not inherit
        // mobile mode.
        janela().mobile = false;
    }

    // Two different markers separate "no such job or page" from "job without that object". Barcode
    // objects return their encoded data, all others their text, and only page 0 is searched.
    QString texto(const char* objeto, size_t job = 0)
    {
        const auto& jobs = gravador().jobs();
        if (jobs.size() <= job || jobs[job].pages.empty())
            return L("<sem job>");
        const report::RecordedObject* o = jobs[job].pages[0].find(L(objeto));
        if (!o)
            return L("<sem objeto>");
        return o->kind == report::ObjectKind::Barcode ? o->barcodeData : o->text;
    }
    int linhasLog()
    {
        db::Query q(&loja->conexao());
        q.setSql(L("select count(*) from relimpressaoetiqueta"));
        q.open();
        return q.field(0).asInteger();
    }

    // The shop is built once for the whole suite; SetUp is what keeps its state apart between
    // tests.
    static inline Loja* loja = nullptr;
};

struct Caso {
    const char* modelo;
    const char* layout;
    int codproduto;
    // Answers queued in the order this model shows its own dialogs, between the copy count
    // answers.
    std::function<void(ModalAnswerer&)> dados; // the model's own dialogs, answered
    bool copiasPrimeiro;                        // direct mode asks the copies before the model's dialogs
    // Object name paired with the exact text expected on the first recorded job.
    std::vector<std::pair<const char*, const char*>> mostra;
    // When set, no copy count dialog is queued in any mode, and every mode expects 2 copies, even
    // mobile, whose request would otherwise give 3.
    bool dialogoDaCopias = false; // the model's dialog gives the copies (2)
};

void Valor(ModalAnswerer& d, const char* valor)
{
    d.expect().expectName(L("FValorEtiqueta")).typeText(L(valor)).clickButton(L("OK"));
}

// Built once on first use. The rows show how typed data reaches the labels. "r$ 12.5" typed into
// the price prompt prints "R$ 12,50". "LOJA SILVA LTDA" is split at its first blank into "LOJA "
// and "SILVA LTDA". A MOD 8 edit that is left unset prints an empty cell.
const std::vector<Caso>& Casos()
{
    static const std::vector<Caso> casos = {
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 3", "frxRModSemCodigoBarra", 101, {}, false,
         {{"MemoDescricao3", "CAFE TORRADO 500G"}, {"MemoPreco1", "R$ 15,49"}, {"MemoCodigo2", "RF: 101"},
          {"MemoFantasia1", "BOM PRECO"}}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD Promo", "frxRModSemCodigoBarraPromo", 101, {}, false,
         {{"MemoDescricao3", "CAFE TORRADO 500G"}, {"MemoPreco1", "R$ 15,49"}, {"MemoPromocao2", "PROMOÇÃO"}}},
        {"10cm Largura x 6cm Altura = 3 Etiqueta", "frxRE10X6", 101,
         [](ModalAnswerer& d) {
             // The first prompt gives the size and the second the reference; that order matters
             // because the answerer matches prompts in sequence.
             Digitar(d, "GG");
             Digitar(d, "AB-12");
         },
         false,
         {{"MemoTamanho1", "Tam.: GG"}, {"MemoReferencia3", "Ref:AB-12"}, {"MemoEmitente2", "LOJA SILVA LTDA"}}},
        {"10,2cm Largura x 6cm Altura = 3 Etiqueta MOD7", "frxREAN133POR1MOD7", 101, {}, false,
         {{"BarCode2", "7891234567895"}}},
        {"10,2cm Largura x 6cm Altura = 3 Etiqueta MOD8", "frxRRefMOD8", 104, {}, false,
         {{"MemoReferencia1", "Ref.: 7890000000017"}, {"MemoCodigo3", "Cód.: ALT-104"}, {"BarCode1", "7890000000017"}}},
        {"10,5cm Largura x 3,5cm Altura = 1 Etiqueta Mod 2", "frxREtiqueta3x10", 101,
         [](ModalAnswerer& d) {
             d.expect()
                 .expectName(L("FQuantidadeEtiqueta3x10"))
                 .typeText(L("2"), L("Edt_QtdEtiqueta"))
                 .typeText(L("PAGUE NO CARNE"), L("EdtObsEtiqueta"))
                 .typeText(L("3"), L("EditQtdParcelas"))
                 .run([](QWidget* w) {
                     // The instalment value is filled alongside the count of 3, since a count
                     // without a value is refused by this dialog.
                     w->findChild<vcl::CurrencyEdit*>(L("CurrencyEdit1"))->setValue(rtl::Currency::fromString(L("5,17")));
                 })
                 .clickButton(L("OK"));
         },
         false,
         {{"MemoObs", "Obs.: PAGUE NO CARNE"}, {"MemoPreco", "R$ 15,49"}},
         true},
        {"5,9cm Largura x 3,9cm Altura = 1 Etiqueta", "frxReportEtiquetaToalhas", 101,
         [](ModalAnswerer& d) {
             d.expect().expectName(L("FTamanhoCor")).typeText(L("P"), L("EdtTamanho")).typeText(L("AZUL"), L("EdtCor")).clickButton(L("OK"));
         },
         true,
         {{"MemoTamanho", "Tam.: P"}, {"MemoReferencia", "Ref.: 7891234567895"}}},
        {"9,8cm Largura x 6,8cm Altura = 1 Etiqueta Com Logo", "frxReportEtiquetaComLogomarca", 101,
         [](ModalAnswerer& d) {
             d.expect()
                 .expectName(L("FDetalhesEtiquetaLogomarca"))
                 .typeText(L("LOTE 7"), L("Edit1"))
                 .typeText(L("MANTER REFRIGERADO"), L("EdtTamanho"))
                 .clickButton(L("OK"));
         },
         false,
         {{"MemoLote", "Lote: LOTE 7"}, {"MemoObservacao", "MANTER REFRIGERADO"}}},
        {"10cm Largura x 3cm Altura = 2 Etiquetas Mod 1", "frx10x3Mod1", 101, {}, false,
         {{"MemoPrazo2", "Prazo p/ Troca: 15 dias"}}},
        {"7cm Largura x 3cm  Altura = 1 Et. MOD1", "frxEtiqueta7x3MOD8", 101, [](ModalAnswerer& d) { Valor(d, "8,9"); },
         false, {{"MemoPreco", "R$ 8,90"}, {"MemoCada", "a cada 100g"}}},
        {"7cm Largura x 3,5cm  Altura = 1 Et. MOD1", "frxEtiqueta7x35MOD1", 102, {}, false,
         {{"MemoPreco", "R$ 21,90"}}},
        {"8cm Largura x 4,5cm Altura = 1 Etiqueta", "frx8x45MOD1", 101, {}, false, {{"BarCode1", "7891234567895"}}},
        {"9,6cm Largura x 8cm Altura = 2 Etiqueta", "frxrprt1x4coddebarras", 101,
         [](ModalAnswerer& d) {
             d.expect().expectName(L("FNumeroPedido")).typeText(L("4521"), L("edtnumeropedido")).clickButton(L("OK"));
         },
         true, {{"MemoPedido4", "PC - 4521"}, {"MemoDescricao1", "CAFE TORRADO 500G"}}},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD9", "frxReportEAN1340x40", 104, {}, false,
         {{"MemoReferencia", "Ref.: ALT-104"}, {"BarCode1", "7890000000017"}}},
        {"8,5cm Largura x 14,8cm Altura = 2 Etiquetas", "frxRRoupascomCNPJ2x1", 101, {}, false,
         {{"MemoCnpj2", "CNPJ: 12.345.678/0001-90"}}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 8", "frxR3por1MOD8", 101,
         [](ModalAnswerer& d) {
             d.expect()
                 .expectName(L("FValoresProdutosEtiqueta"))
                 .run([](QWidget* w) {
                     // Only edits 1, 2 and 5 are set, so the second and fourth price cells print
                     // empty while the third parcelado cell gets 1.234,50.
                     auto* f = static_cast<TFValoresProdutosEtiqueta*>(w);
                     f->CurrencyEdit1->setValue(rtl::Currency::fromString(L("12,5")));
                     f->CurrencyEdit2->setValue(rtl::Currency::fromString(L("10")));
                     f->CurrencyEdit5->setValue(rtl::Currency::fromString(L("1234,5")));
                 })
                 .clickButton(L("OK"));
         },
         false,
         {{"MemoRazaoSocial11", "LOJA "}, {"MemoRazaoSocial21", "SILVA LTDA"}, {"MemoParcelado1", "R$ 12,50"},
          {"MemoVista1", "R$ 10,00"}, {"MemoParcelado2", ""}, {"MemoParcelado3", "R$ 1.234,50"}, {"MemoVista3", ""}}},
        {"10,8cm Largura x 2,4cm Altura = 3 Etq. Razaosoc", "frxREtiquetaApenasRazaoSocial3x1", 101, {}, false,
         {{"MemoRazaoSocial3", "LOJA SILVA LTDA"}}},
        {"10cm Largura x 7,5cm Altura = 2 Etiq. Troca MOD 1", "frxRAutorizacaodeTroca", 101, {}, false,
         {{"MemoRazaoSocial11", "LOJA "}, {"MemoRazaoSocial22", "SILVA LTDA"}}},
        {"10cm Largura x 7,5cm Altura = 2 Etiq. Troca MOD 2", "frxREtiquetaGarantiaTroca", 101, {}, false,
         {{"MemoRazaoSocial2", "LOJA "}}},
        {"6cm Largura x 4cm Altura = 1 Etiqueta MOD4", "frxREtiqueta60x40Peixes", 104,
         [](ModalAnswerer& d) { Digitar(d, "12"); }, true,
         {{"MemoQuantidade", "Quantidade: 12"}, {"MemoCodigo", "Cód.: ALT-104"}}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 43", "frx3CMEtiquetaPerguntandoPreco", 101,
         [](ModalAnswerer& d) { Digitar(d, "r$ 12.5"); }, false,
         {{"MemoPreco2", "R$ 12,50"}, {"MemoTelefone3", "(31) 3333-4444"}}},
        {"4,5cm Largura x 8cm Altura = 1 Etq. 4 CB MOD 2", "frxR1EtiquetaCodBarraMOD2", 101,
         [](ModalAnswerer& d) { Valor(d, "7"); }, false, {{"MemoPreco4", "R$ 7,00"}, {"BarCode3", "7891234567895"}}},
    };
    return casos;
}

TEST_F(BlocosDadosDigitadosTest, EachModelAsksItsDialogsInOrderAndPrintsItsLayoutInEveryMode)
{
    for (const Caso& c : Casos()) {
        for (Modo modo : {Modo::Direta, Modo::Visualizar, Modo::Mobile}) {
            SCOPED_TRACE(std::string(c.modelo) + " / " + NomeModo(modo));
            {
                ModalAnswerer d;
                // The copy count is asked only in direct mode, and only when the model's own
                // dialog does not supply it; copiasPrimeiro decides whether it is asked before or
                // after that dialog.
                const bool copias = modo == Modo::Direta && !c.dialogoDaCopias;
                if (copias && c.copiasPrimeiro)
                    Copias(d, "2");
                if (c.dados)
                    c.dados(d);
                if (copias && !c.copiasPrimeiro)
                    Copias(d, "2");
                imprimir(c.modelo, modo, c.codproduto);
                // Checked inside the block, before the answerer is destroyed, so an unused queued
                // answer is reported against this model and mode.
                EXPECT_TRUE(d.done());
            }
            ASSERT_FALSE(gravador().jobs().empty());
            for (const report::RecordedJob& j : gravador().jobs())
                EXPECT_EQ(j.layoutName, L(c.layout));
            if (modo == Modo::Visualizar) {
                EXPECT_EQ(gravador().jobs().size(), 1u);
                EXPECT_EQ(gravador().jobs()[0].kind, report::JobKind::Preview);
            } else {
                // For example, a model without its own copy count gives 2 in direct mode (typed)
                // and 3 in mobile mode (the request's qtdimp). A model that asks for copies gives
                // 2 in both.
                const int esperadas = c.dialogoDaCopias || modo == Modo::Direta ? 2 : 3;
                EXPECT_EQ(gravador().copiesPrinted(), esperadas);
                EXPECT_EQ(gravador().jobs()[0].printerName, L("Argox"));
            }
            // Only the first job is inspected, through texto's default argument.
            for (const auto& [objeto, valor] : c.mostra)
                EXPECT_EQ(texto(objeto), L(valor)) << objeto;
        }
    }
}

// Every way out of every dialog and prompt of these models, in each mode that shows it: nothing prints, and a
// dialog whose "Cancelar" says "Cancelado com Sucesso" says it whichever way it was left.
TEST_F(BlocosDadosDigitadosTest, CancelEscapeOrCloseBoxInAnyDialogPrintsNothing)
{
    using Saida = std::function<void(testsupport::ModalAnswer&)>;
    // The three ways out: the Cancel button, the Escape key and closing the window, each applied
    // to the same dialog.
    const Saida cancelar = [](testsupport::ModalAnswer& a) { a.clickButton(L("Cancelar")); };
    const Saida escape = [](testsupport::ModalAnswer& a) { a.pressKey(Qt::Key_Escape); };
    const Saida fechar = [](testsupport::ModalAnswer& a) { a.close(); };
    const struct {
        const char* modelo;
        std::function<void(ModalAnswerer&)> antes; // dialogs answered before the one left
        const char* dialogo;
        bool mensagem; // its Cancel shows "Cancelado com Sucesso"
        // Defaults to product 101 in every row, since no row sets it.
        int codproduto = 101;
    } casos[] = {
        {"10cm Largura x 6cm Altura = 3 Etiqueta", {}, "InputBox", false},
        {"10cm Largura x 6cm Altura = 3 Etiqueta", [](ModalAnswerer& d) { Digitar(d, "M"); }, "InputBox", false},
        {"10,5cm Largura x 3,5cm Altura = 1 Etiqueta Mod 2", {}, "FQuantidadeEtiqueta3x10", true},
        {"5,9cm Largura x 3,9cm Altura = 1 Etiqueta", [](ModalAnswerer& d) { Copias(d, "2"); }, "FTamanhoCor", false},
        {"5,9cm Largura x 3,9cm Altura = 1 Etiqueta", {}, "FQtdEtiqueta", true},
        {"9,8cm Largura x 6,8cm Altura = 1 Etiqueta Com Logo", {}, "FDetalhesEtiquetaLogomarca", true},
        {"7cm Largura x 3cm  Altura = 1 Et. MOD1", {}, "FValorEtiqueta", true},
        {"9,6cm Largura x 8cm Altura = 2 Etiqueta", [](ModalAnswerer& d) { Copias(d, "2"); }, "FNumeroPedido", false},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 8", {}, "FValoresProdutosEtiqueta", false},
        {"6cm Largura x 4cm Altura = 1 Etiqueta MOD3", [](ModalAnswerer& d) { Copias(d, "2"); }, "InputBox", false},
        {"6cm Largura x 4cm Altura = 1 Etiqueta MOD4", [](ModalAnswerer& d) { Copias(d, "2"); }, "InputBox", false},
        {"6cm Largura x 4cm Altura = 1 Etiqueta MOD4", {}, "FQtdEtiqueta", true},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 43", {}, "InputBox", false},
        {"4,5cm Largura x 8cm Altura = 1 Etq. 4 CB MOD 2", {}, "FValorEtiqueta", true},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 10", {}, "FSelecionaCliente", true},
    };
    for (const auto& c : casos) {
        for (const Saida* saida : {&cancelar, &escape, &fechar}) {
            SCOPED_TRACE(std::string(c.modelo) + " / " + c.dialogo +
                         (saida == &cancelar ? " / Cancelar" : saida == &escape ? " / Esc" : " / fechar"));
            {
                ModalAnswerer d;
                if (c.antes)
                    c.antes(d);
                (*saida)(d.expect().expectName(L(c.dialogo)));
                // These dialogs follow a cancel with a message box; OK dismisses it, and its text
                // is checked below.
                if (c.mensagem)
                    d.expect().clickButton(L("OK"));
                // A model whose name contains "MOD 8" shows one more box after the cancel. The
                // substring test matches only the row named "... MOD 8", not MOD8 or MOD 43.
                if (std::string(c.modelo).find("MOD 8") != std::string::npos)
                    d.expect().clickButton(L("OK")); // "Operação cancelada!"
                imprimir(c.modelo, Modo::Direta, c.codproduto);
                ASSERT_TRUE(d.done());
                if (c.mensagem) {
                    // The message must be the last thing shown, whichever way the dialog was left.
                    EXPECT_EQ(d.shown().back().text, L("Cancelado com Sucesso"));
                }
            }
            // A cancelled job records nothing and writes no log row.
            EXPECT_TRUE(gravador().jobs().empty());
            EXPECT_EQ(linhasLog(), 0);
        }
    }
}

// Models without a dialog of their own print after a cancel left by another job.
TEST_F(BlocosDadosDigitadosTest, ModelsWithoutDialogNeverReadAnotherJobsCancel)
{
    for (const char* modelo : {"8cm Largura x 4,5cm Altura = 1 Etiqueta", "4cm Largura x 4cm Altura = 1 Etiqueta MOD9",
                               "8,5cm Largura x 14,8cm Altura = 2 Etiquetas"}) {
        SCOPED_TRACE(modelo);
        // A cancel left on the window by an earlier job; these models must still print the single
        // copy typed.
        janela().cancelado = true;
        {
            ModalAnswerer d;
            Copias(d, "1");
            imprimir(modelo, Modo::Direta);
        }
        EXPECT_EQ(gravador().copiesPrinted(), 1);
    }
}

TEST_F(BlocosDadosDigitadosTest, WeighedLabelsEachGetTheirOwnCodeAndOneLogRowPerLabel)
{
    {
        ModalAnswerer d;
        // Three copies, then one weight prompt per label. shown() starts with the copy count
        // dialog, so prompts 1 to 3 come after it.
        Copias(d, "3");
        Digitar(d, "21,580");
        Digitar(d, " 1,5 ");
        Digitar(d, "0,29");
        imprimir("6cm Largura x 4cm Altura = 1 Etiqueta MOD3", Modo::Direta, 101);
        EXPECT_TRUE(d.done());
        // Each prompt says which label of the run it asks for.
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(d.shown().at(k).windowTitle, L("Peso Produto"));
            EXPECT_EQ(d.shown().at(k).text.toStdString(),
                      L("Digite o peso do produto (etiqueta %1 de 3):  \nEx: 21,580").arg(k).toStdString());
        }
    }
    ASSERT_EQ(gravador().jobs().size(), 3u);
    // The prompt's example shows three places: the code's weight field has them, however the weight was typed.
    const char* const codigos[] = {"0000101021580", "0000101001500", "0000101000290"};
    const char* const pesos[] = {"QTD: 21,580", "QTD: 1,5", "QTD: 0,29"};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(texto("BarCode1", k), L(codigos[k]));
        EXPECT_EQ(texto("MemoQtd", k), L(pesos[k]));
        EXPECT_EQ(gravador().jobs()[k].pages[0].find(L("BarCode1"))->symbology, L("code128"));
    }
    db::Query q(&loja->conexao());
    q.setSql(L("select quantidade, codproduto, dataimpressao is not null from relimpressaoetiqueta "
               "order by codrelimpressaoetiqueta"));
    q.open();
    QStringList linhas;
    for (q.first(); !q.eof(); q.next())
        linhas << q.field(0).asString() + L("/") + q.field(1).asString() + L("/") +
                      q.field(2).asString();
    EXPECT_EQ(linhas.size(), 3);
    for (int k = 0; k < linhas.size(); ++k) {
        // The boolean column may come back as "True" or "true", so either is accepted.
        EXPECT_TRUE(linhas[k].endsWith(L("/101/True")) || linhas[k].endsWith(L("/101/true"))) << linhas[k].toStdString();
    }
    // The stored quantity is read back as text and parsed after turning the comma into a point,
    // because its exact rendering is not fixed.
    EXPECT_DOUBLE_EQ(QString(linhas.value(0)).section(u'/', 0, 0).replace(u',', u'.').toDouble(), 21.58);
    EXPECT_DOUBLE_EQ(QString(linhas.value(2)).section(u'/', 0, 0).replace(u',', u'.').toDouble(), 0.29);

    // A 7-digit code fills the product's place. A run of three ended at the second weight (a slip there said
    // of that label, not of the job) keeps the first label and its row only, and says what did not print.
    loja->conexao().execute(L("DELETE FROM relimpressaoetiqueta"));
    // shown() for this run holds, in order: the copy count, the prompt answered 2,5, the prompt
    // answered 0, the refusal, the prompt asked again and then escaped or cancelled, and the
    // summary. That is why the summary is at index 5.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "Cancelar");
        gravador().clear();
        loja->conexao().execute(L("DELETE FROM relimpressaoetiqueta"));
        ModalAnswerer d;
        Copias(d, "3");
        Digitar(d, "2,5");
        Digitar(d, "0");
        d.expect().clickButton(L("OK"));
        if (escape)
            d.expect().expectName(L("InputBox")).pressKey(Qt::Key_Escape);
        else
            d.expect().expectName(L("InputBox")).clickButton(L("Cancelar"));
        d.expect().clickButton(L("OK"));
        // Product 1234567 fills all seven code places, so 2,5 kg reads 1234567002500.
        imprimir("6cm Largura x 4cm Altura = 1 Etiqueta MOD3", Modo::Direta, 1234567);
        ASSERT_TRUE(d.done());
        EXPECT_EQ(d.shown().at(3).text.toStdString(),
                  "Peso inválido: \"0\". A etiqueta 2 de 3 não foi impressa ainda. Digite um peso maior que zero e "
                  "até 999,999, só números, com vírgula e no máximo 3 casas decimais. Ex: 21,580");
        EXPECT_EQ(d.shown().at(5).text.toStdString(),
                  "Impressão interrompida na etiqueta 2 de 3: 1 etiqueta foi impressa e 2 não foram impressas.");
        ASSERT_EQ(gravador().jobs().size(), 1u);
        EXPECT_EQ(texto("BarCode1"), L("1234567002500"));
        EXPECT_EQ(linhasLog(), 1);
    }

    // A weight the code cannot carry, 0 included, is said where it is typed and asked again: the label goes out
    // with the weight then typed, and only that one is logged.
    loja->conexao().execute(L("DELETE FROM relimpressaoetiqueta"));
    // Each wrong weight is refused and asked again, then 2,5 is typed. The cases cover a comma
    // twice, a point, empty text, letters, zero written two ways, a negative, 1000 (above 999,999)
    // and 1,5555 (four decimals).
    for (const char* errado : {"1,2,3", "21.58", "", "abc", "0", "0,000", "-2", "1000", "1,5555"}) {
        SCOPED_TRACE(errado);
        ModalAnswerer d;
        Copias(d, "1");
        Digitar(d, errado);
        d.expect().clickButton(L("OK"));
        Digitar(d, "2,5");
        imprimir("6cm Largura x 4cm Altura = 1 Etiqueta MOD3", Modo::Direta, 101);
        ASSERT_TRUE(d.done());
        // Index 2 holds the refusal, after the copy count and the first prompt. With only one
        // label, the text says nothing was printed yet.
        EXPECT_EQ(d.shown().at(2).text, L("Peso inválido: \"%1\". Nada foi impresso ainda. Digite um peso maior que "
                                          "zero e até 999,999, só números, com vírgula e no máximo 3 casas decimais. "
                                          "Ex: 21,580")
                                             .arg(L(errado)));
        ASSERT_EQ(gravador().jobs().size(), 1u);
        EXPECT_EQ(texto("BarCode1"), L("0000101002500"));
    }
    // Nine single-label runs, one row each, all of them kept because the rows were not deleted
    // inside the loop.
    EXPECT_EQ(linhasLog(), 9);
    loja->conexao().execute(L("DELETE FROM relimpressaoetiqueta"));

    // Preview: one weight, one preview, no row; mobile: the request's copies, each asked.
    {
        ModalAnswerer d;
        // Preview asks for no copy count and only one weight, and it writes no log row.
        Digitar(d, "3");
        imprimir("6cm Largura x 4cm Altura = 1 Etiqueta MOD3", Modo::Visualizar, 101);
    }
    ASSERT_EQ(gravador().jobs().size(), 1u);
    EXPECT_EQ(gravador().jobs()[0].kind, report::JobKind::Preview);
    EXPECT_EQ(texto("BarCode1"), L("0000101003000"));
    EXPECT_EQ(linhasLog(), 0);
    {
        ModalAnswerer d;
        // Mobile asks one weight for each of the request's 3 copies, and logs each label.
        for (int k = 0; k < 3; ++k)
            Digitar(d, "1");
        imprimir("6cm Largura x 4cm Altura = 1 Etiqueta MOD3", Modo::Mobile, 101);
    }
    EXPECT_EQ(gravador().copiesPrinted(), 3);
    EXPECT_EQ(linhasLog(), 3);
}

// A fish count that is no whole number above 0 is said where it is typed and asked again with what was typed:
// the copies already answered stand and the count then typed prints. Cancel there prints nothing.
TEST_F(BlocosDadosDigitadosTest, FishCountSlipIsAskedAgain)
{
    // Each bad count is tried twice: once corrected to 7 and once cancelled at the second prompt.
    // 1000000 is one above the accepted range of 1 to 999999.
    for (const char* errado : {"", "0", "doze", "2,5", "-3", "1000000"}) {
        SCOPED_TRACE(errado);
        for (const bool corrige : {true, false}) {
            ModalAnswerer d;
            Copias(d, "2");
            Digitar(d, errado);
            d.expect().clickButton(L("OK"));
            // The prompt asked again must come back holding the rejected text, not an empty field.
            auto& denovo = d.expect().expectName(L("InputBox")).run([errado](QWidget* w) {
                EXPECT_EQ(w->findChild<QLineEdit*>()->text(), L(errado));
            });
            if (corrige)
                denovo.typeText(L("7")).clickButton(L("OK"));
            else
                denovo.clickButton(L("Cancelar"));
            imprimir("6cm Largura x 4cm Altura = 1 Etiqueta MOD4", Modo::Direta, 104);
            ASSERT_TRUE(d.done());
            // Index 2 is the refusal, after the copy count and the first prompt.
            EXPECT_EQ(d.shown().at(2).text, L("Quantidade de peixes inválida: \"%1\". Nada foi impresso ainda. "
                                              "Informe um número inteiro de 1 a 999999.")
                                                 .arg(L(errado)));
            if (!corrige) {
                EXPECT_TRUE(gravador().jobs().empty());
                continue;
            }
            // The two copies answered before the slip still apply to the corrected count.
            EXPECT_EQ(gravador().copiesPrinted(), 2);
            EXPECT_EQ(texto("MemoQuantidade"), L("Quantidade: 7"));
        }
    }
}

TEST_F(BlocosDadosDigitadosTest, LoyaltyCardsPrintBothBlocksInBothModesAndOnlyOneForAMobileRequest)
{
    // Each picker has three customer slots; key 0 leaves a slot empty.
    const auto escolher = [](int c1, int c2, int c3) {
        return [=](QWidget* w) {
            auto* p = static_cast<TFSelecionaCliente*>(w);
            p->DBLookupComboBox1->setKeyValue(c1);
            p->DBLookupComboBox2->setKeyValue(c2);
            p->DBLookupComboBox3->setKeyValue(c3);
        };
    };
    const char* const modelo = "3cm Largura x 2cm Altura = 3 Etiquetas MOD 10";
    for (Modo modo : {Modo::Direta, Modo::Visualizar}) {
        SCOPED_TRACE(NomeModo(modo));
        {
            ModalAnswerer d;
            // First block: customers 1, 2 and 3 with 2 copies. Second block: only customer 3, in
            // the middle slot, with 1 copy. That makes two jobs and 3 copies in direct mode.
            d.expect().expectName(L("FSelecionaCliente")).run(escolher(1, 2, 3)).clickButton(L("OK"));
            if (modo == Modo::Direta)
                Copias(d, "2");
            d.expect().expectName(L("FSelecionaCliente")).run(escolher(0, 3, 0)).clickButton(L("OK"));
            if (modo == Modo::Direta)
                Copias(d, "1");
            imprimir(modelo, modo);
            EXPECT_TRUE(d.done());
        }
        ASSERT_EQ(gravador().jobs().size(), 2u);
        for (const auto& j : gravador().jobs())
            EXPECT_EQ(j.layoutName, L("frxREtiquetaCartaoFidelidade"));
        if (modo == Modo::Direta) {
            EXPECT_EQ(gravador().copiesPrinted(), 3);
        }
        EXPECT_EQ(texto("MemoCliente1", 0), L("MARIA DAS DORES"));
        EXPECT_EQ(texto("MemoCodigo1", 0), L("COD.: FID-0001"));
        // Customer 2 has a NULL loyalty code, so its code object is left out of the job rather
        // than printed as an empty "COD.:".
        EXPECT_EQ(texto("MemoCodigo2", 0), L("<sem objeto>")); // a customer without loyalty code: no bare "COD.:"
        // Only customer 2 in the second row: the others print the heading and an empty name.
        EXPECT_EQ(texto("MemoCliente1", 1), L(""));
        EXPECT_EQ(texto("MemoTitulo1", 1), L("Cliente Especial"));
        EXPECT_EQ(texto("MemoCliente2", 1), L("ZULEICA PRADO"));
        EXPECT_EQ(texto("MemoFantasia3", 1), L("BOM PRECO"));
    }
    // Single printing prints one row per block.
    loja->configurar(QStringLiteral("impressaounica"), true);
    {
        ModalAnswerer d;
        d.expect().run(escolher(1, 0, 0)).clickButton(L("OK"));
        d.expect().run(escolher(2, 0, 0)).clickButton(L("OK"));
        ContextoImpressao.QuantidadeImpressao = 1;
        imprimir(modelo, Modo::Direta);
    }
    EXPECT_EQ(gravador().copiesPrinted(), 2);
    // A mobile request: the first block prints the request's copies, the second asks nothing.
    {
        ModalAnswerer d;
        d.expect().run(escolher(1, 0, 0)).clickButton(L("OK"));
        // Only the first picker is answered: the request's 3 copies go to that block, and the
        // second block shows no picker at all.
        imprimir(modelo, Modo::Mobile);
        EXPECT_TRUE(d.done());
    }
    EXPECT_EQ(gravador().copiesPrinted(), 3);
    // A cancel in the second picker keeps what the first printed.
    loja->configurar(QStringLiteral("impressaounica"), false);
    {
        ModalAnswerer d;
        d.expect().run(escolher(1, 0, 0)).clickButton(L("OK"));
        Copias(d, "1");
        // The second picker is cancelled and its message dismissed; the 1 copy from the first
        // block stays recorded.
        d.expect().clickButton(L("Cancelar"));
        d.expect().clickButton(L("OK"));
        imprimir(modelo, Modo::Direta);
        EXPECT_TRUE(d.done());
    }
    EXPECT_EQ(gravador().copiesPrinted(), 1);
}

// OK with no customer in any slot would print "Cliente Especial" cards with nobody on them: the picker says so
// and stays open; the customer chosen there then prints.
TEST_F(BlocosDadosDigitadosTest, LoyaltyCardsWithNoCustomerChosenAreRefusedInThePicker)
{
    const auto escolher = [](int c2) {
        return [c2](QWidget* w) {
            auto* p = static_cast<TFSelecionaCliente*>(w);
            p->DBLookupComboBox1->setKeyValue(0);
            p->DBLookupComboBox2->setKeyValue(c2);
            p->DBLookupComboBox3->setKeyValue(0);
        };
    };
    ModalAnswerer d;
    // OK with all slots empty brings up a warning box, which is index 1 in shown(). The picker
    // then reopens, and customer 1 is put in the middle slot.
    d.expect().expectName(L("FSelecionaCliente")).run(escolher(0)).clickButton(L("OK"));
    d.expect().clickButton(L("OK"));
    d.expect().expectName(L("FSelecionaCliente")).run(escolher(1)).clickButton(L("OK"));
    Copias(d, "1");
    // The second block is cancelled, so only the first block's job remains.
    d.expect().expectName(L("FSelecionaCliente")).clickButton(L("Cancelar"));
    d.expect().clickButton(L("OK"));
    imprimir("3cm Largura x 2cm Altura = 3 Etiquetas MOD 10", Modo::Direta);
    ASSERT_TRUE(d.done());
    EXPECT_EQ(d.shown().at(1).text, L("Nenhum cliente selecionado! Informe ao menos um cliente."));
    ASSERT_EQ(gravador().jobs().size(), 1u);
    EXPECT_EQ(texto("MemoCliente2"), L("MARIA DAS DORES"));
}

// A label that shows no product (a message, the shop's name, customers, typed texts, instructions, a picture or
// logos only) names its job after what it prints, never after the product that happened to be highlighted.
TEST_F(BlocosDadosDigitadosTest, JobsOfLabelsWithoutTheProductAreNamedAfterWhatTheyPrint)
{
    QTemporaryDir pasta;
    // The logo is set from inside the answer lambda, just before dispatch. Only rows that call
    // comLogo print with one, since the loop clears the setting for every row.
    const auto comLogo = [this, &pasta] {
        loja->configurar(QStringLiteral("imagemproduto"), LogoEm(pasta));
    };
    const struct {
        const char* modelo;
        std::function<void(ModalAnswerer&)> responder;
        const char* assunto;
    } casos[] = {
        {"3cm Largura x 2cm Altura = 3 Mensagem c. Logo",
         [&comLogo](ModalAnswerer& d) {
             comLogo();
             d.expect()
                 .expectName(L("FMensagemEtiqueta"))
                 .run([](QWidget* w) {
                     w->findChild<QPlainTextEdit*>(L("edtMensagem"))->setPlainText(L("LEVE 3 PAGUE 2"));
                 })
                 .clickButton(L("Confirmar"));
         },
         "LEVE 3 PAGUE 2"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 10",
         [](ModalAnswerer& d) {
             d.expect()
                 .expectName(L("FSelecionaCliente"))
                 .run([](QWidget* w) {
                     auto* p = static_cast<TFSelecionaCliente*>(w);
                     p->DBLookupComboBox1->setKeyValue(1);
                     p->DBLookupComboBox2->setKeyValue(0);
                     p->DBLookupComboBox3->setKeyValue(3);
                 })
                 .clickButton(L("OK"));
             // The second loyalty block is cancelled, so the title names only the two customers of
             // the first block, joined by ", ".
             d.expect().expectName(L("FSelecionaCliente")).clickButton(L("Cancelar"));
             d.expect().clickButton(L("OK"));
         },
         "MARIA DAS DORES, ZULEICA PRADO"},
        {"10,8cm Largura x 2,4cm Altura = 3 Etq. Razaosoc", [](ModalAnswerer&) {}, "LOJA SILVA LTDA"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta MOD9",
         [&comLogo](ModalAnswerer& d) {
             comLogo();
             Digitar(d, "QUEIJO COALHO");
             Digitar(d, "ARTESANAL");
         },
         "QUEIJO COALHO"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 8",
         [](ModalAnswerer& d) {
             d.expect()
                 .expectName(L("FValoresProdutosEtiqueta"))
                 .run([](QWidget* w) {
                     static_cast<TFValoresProdutosEtiqueta*>(w)->CurrencyEdit1->setValue(
                         rtl::Currency::fromString(L("12,5")));
                 })
                 .clickButton(L("OK"));
         },
         "LOJA SILVA LTDA"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 11", [](ModalAnswerer&) {}, "Modo de usar, BOM PRECO"},
        {"8cm Largura x 6cm Altura = 1 Etiqueta Imagem", [](ModalAnswerer&) {}, "Imagem padrão"},
        {"10,8cm Largura x 2,4cm Altura = EtiquetaLogo 1", [&comLogo](ModalAnswerer&) { comLogo(); }, "logo.png"},
        {"8cm Largura x 6cm Altura = 1 Etiqueta Imagem", [&comLogo](ModalAnswerer&) { comLogo(); }, "logo.png"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        loja->configurar(QStringLiteral("imagemproduto"), QString());
        {
            ModalAnswerer d;
            c.responder(d);
            imprimir(c.modelo, Modo::Visualizar);
            ASSERT_TRUE(d.done());
        }
        ASSERT_FALSE(gravador().jobs().empty());
        // The expected title is built with the same report::jobTitle call from the model name and
        // its subject, so only the subject is under test.
        EXPECT_EQ(gravador().jobs()[0].title, report::jobTitle(L(c.modelo), L(c.assunto)));
    }
}

// A label made around the shop's logo, in a shop with none set, asks once per print whether to print without it,
// before anything else is asked: "Sim" prints every copy with the logo's place empty, "Não" prints nothing and
// says nothing more. With a logo set nothing is asked and every copy carries it.
TEST_F(BlocosDadosDigitadosTest, LabelsMadeAroundTheLogoAskOncePerPrintWhenTheShopHasNone)
{
    const auto mensagem = [](ModalAnswerer& d) {
        d.expect()
            .expectName(L("FMensagemEtiqueta"))
            .run([](QWidget* w) { w->findChild<QPlainTextEdit*>(L("edtMensagem"))->setPlainText(L("OFERTA")); })
            .clickButton(L("Confirmar"));
        Copias(d, "2");
    };
    const auto textos = [](ModalAnswerer& d) {
        Digitar(d, "QUEIJO COALHO");
        Digitar(d, "ARTESANAL");
    };
    const auto fornecedor = [](ModalAnswerer& d) {
        Digitar(d, "LATICINIOS SERRA");
        Copias(d, "2");
    };
    // The common case: only the copy count; the logo question goes through ScopedPrintQuestion,
    // not a dialog.
    const auto copias = [](ModalAnswerer& d) { Copias(d, "2"); };
    const struct {
        const char* modelo;
        std::function<void(ModalAnswerer&)> dialogos;
        std::vector<const char*> figuras;
        int copias;
    } casos[] = {
        {"3cm Largura x 2cm Altura = 3 Mensagem c. Logo", mensagem, {"Picture1", "Picture2", "Picture3"}, 2},
        {"3cm Largura x 2cm Altura = 3 Descrição Logo", copias, {"Picture1", "Picture2", "Picture3"}, 2},
        {"6cm Largura x 4cm Altura = 1 Etiqueta MOD2", copias, {"Picture1"}, 2},
        {"6cm Largura x 4cm Altura = 1 Etiqueta MOD6", copias, {"Picture1"}, 2},
        {"6cm Largura x 4cm Altura = 1 Etiqueta MOD9", textos, {"Picture1"}, 1},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 18", fornecedor, {"Picture1"}, 2},
    };
    QTemporaryDir pasta;
    const QString logo = LogoEm(pasta);

    QStringList perguntas;
    bool sim = true;
    // While this object exists, the yes/no question is passed to the lambda. The lambda records
    // the text and returns sim, which it captures by reference, so the loop can change the answer
    // for each case.
    const report::ScopedPrintQuestion responder([&](const QString& p) {
        perguntas << p;
        return sim;
    });
    for (const auto& c : casos) {
        for (const char* situacao : {"sem logo, Sim", "sem logo, Não", "com logo"}) {
            SCOPED_TRACE(std::string(c.modelo) + " / " + situacao);
            const bool semLogo = QLatin1String(situacao).startsWith(QLatin1String("sem"));
            sim = QLatin1String(situacao).endsWith(QLatin1String("Sim"));
            loja->configurar(QStringLiteral("imagemproduto"), semLogo ? QString() : logo);
            perguntas.clear();
            {
                ModalAnswerer d;
                // With no logo and "Não", nothing is queued, because the question comes before
                // every other dialog; dispatch is expected to throw DeclinedLabel.
                if (!semLogo || sim) {
                    c.dialogos(d);
                    imprimir(c.modelo, Modo::Direta);
                } else {
                    // The user's own answer: the window shows nothing more for it.
                    EXPECT_THROW(imprimir(c.modelo, Modo::Direta), report::DeclinedLabel);
                }
                ASSERT_TRUE(d.done());
            }
            if (!semLogo) {
                EXPECT_TRUE(perguntas.isEmpty()) << perguntas.join(u'|').toStdString();
            } else {
                // Exactly one question per print, naming the model, even for models that ask for
                // several copies.
                EXPECT_EQ(perguntas, QStringList{L("O modelo \"%1\" imprime o logotipo da loja, e nenhum está "
                                                   "configurado (Configuração, aba \"Geral\", \"Logomarca\"): o "
                                                   "lugar dele sairá em branco.\n\nImprimir sem o logotipo?")
                                                     .arg(L(c.modelo))});
            }
            if (semLogo && !sim) {
                EXPECT_TRUE(gravador().jobs().empty());
                continue;
            }
            ASSERT_FALSE(gravador().jobs().empty());
            EXPECT_EQ(gravador().copiesPrinted(), c.copias);
            for (const report::RecordedJob& j : gravador().jobs())
                for (const char* figura : c.figuras) {
                    const report::RecordedObject* o = j.pages.at(0).find(L(figura));
                    ASSERT_TRUE(o) << figura;
                    // Every copy and every logo place shows a picture only when a logo is
                    // configured.
                    EXPECT_EQ(o->hasPicture, !semLogo) << figura;
                }
        }
    }
}

TEST_F(BlocosDadosDigitadosTest, LogoDialogKeepsTheSavedLogoWhenNoneIsChosenAndLabelsCarryIt)
{
    QTemporaryDir pasta;
    const QString logo = LogoEm(pasta);
    loja->configurar(QStringLiteral("imagemproduto"), logo);
    {
        ModalAnswerer d;
        // OK is clicked without choosing a picture; the dialog must already show the saved logo.
        d.expect()
            .run([](QWidget* w) {
                EXPECT_FALSE(static_cast<TFDetalhesEtiquetaLogomarca*>(w)->Image1->pixmap().isNull());
            })
            .clickButton(L("OK"));
        Copias(d, "1");
        imprimir("9,8cm Largura x 6,8cm Altura = 1 Etiqueta Com Logo", Modo::Direta);
    }
    // The saved path stays the same both in the window's table and in the imprimeetiqueta row.
    EXPECT_EQ(janela().tabimprimeetiqueta.fieldByName(L("imagemproduto")).asString(), logo);
    db::Query q(&loja->conexao());
    q.setSql(L("select imagemproduto from imprimeetiqueta"));
    q.open();
    EXPECT_EQ(q.field(0).asString(), logo);
    ASSERT_EQ(gravador().jobs().size(), 1u);
    EXPECT_EQ(gravador().jobs()[0].pages[0].find(L("Picture1"))->pictureFile, logo);
    // The date is compared against today's date, formatted dd/MM/yyyy.
    EXPECT_EQ(texto("MemoData"), L("Data: ") + QDate::currentDate().toString(L("dd/MM/yyyy")));

    // The exchange tags carry it too; an empty path prints none (nothing left from the job before).
    {
        ModalAnswerer d;
        Copias(d, "1");
        imprimir("10cm Largura x 7,5cm Altura = 2 Etiq. Troca MOD 2", Modo::Direta);
    }
    EXPECT_TRUE(gravador().jobs()[0].pages[0].find(L("Picture2"))->hasPicture);
    loja->configurar(QStringLiteral("imagemproduto"), QString());
    {
        ModalAnswerer d;
        Copias(d, "1");
        imprimir("10cm Largura x 7,5cm Altura = 2 Etiq. Troca MOD 2", Modo::Direta);
    }
    const report::RecordedObject* figura = gravador().jobs()[0].pages[0].find(L("Picture2"));
    // With an empty path, the picture object may be missing or present without a picture; either
    // passes.
    EXPECT_TRUE(!figura || !figura->hasPicture);
}

TEST_F(BlocosDadosDigitadosTest, StripsFollowTheBarcodeLength)
{
    const struct {
        int codproduto;
        const char* layout; // nullptr: nothing printed
        const char* simbologia;
    } casos[] = {{102, "frxREan83por1MOD7", "ean8"},
                 {105, "frxREAN123POR1MOD7", "upca"},
                 {101, "frxREAN133POR1MOD7", "ean13"},
                 {106, "frxREan143por1MOD7", "code128c"},
                 {103, nullptr, nullptr}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codproduto);
        {
            ModalAnswerer d;
            if (c.layout)
                Copias(d, "1");
            imprimir("10,2cm Largura x 6cm Altura = 3 Etiqueta MOD7", Modo::Direta, c.codproduto);
        }
        if (!c.layout) {
            EXPECT_TRUE(gravador().jobs().empty());
            continue;
        }
        ASSERT_EQ(gravador().jobs().size(), 1u);
        EXPECT_EQ(gravador().jobs()[0].layoutName, L(c.layout));
        const report::RecordedObject* barras = gravador().jobs()[0].pages[0].find(L("BarCode3"));
        ASSERT_TRUE(barras);
        EXPECT_EQ(barras->symbology, L(c.simbologia));
        // An empty barcode error means the code data was accepted by the chosen symbology.
        EXPECT_TRUE(barras->barcodeError.isEmpty()) << barras->barcodeError.toStdString();
    }
    // The instalment label is for EAN-13 products only: another length shows not even its dialog.
    {
        // Nothing is queued, so any dialog shown here would go unanswered.
        ModalAnswerer nenhum;
        imprimir("10,5cm Largura x 3,5cm Altura = 1 Etiqueta Mod 2", Modo::Direta, 105);
    }
    EXPECT_TRUE(gravador().jobs().empty());
}

TEST_F(BlocosDadosDigitadosTest, CorporateNameStripWithoutNameSaysSoAndPrintsNothing)
{
    loja->configurar(QStringLiteral("razaosocialnomealternativo"), QString());
    {
        ModalAnswerer d;
        // OK dismisses the "Razão Social não definida!" box, which is also the last thing shown.
        d.expect().clickButton(L("OK"));
        imprimir("10,8cm Largura x 2,4cm Altura = 3 Etq. Razaosoc", Modo::Direta);
        EXPECT_EQ(d.last().text, L("Razão Social não definida!"));
    }
    EXPECT_TRUE(gravador().jobs().empty());
    // A name without blank prints whole on the second line.
    loja->configurar(QStringLiteral("razaosocialnomealternativo"), L("MERCADINHO"));
    {
        ModalAnswerer d;
        Copias(d, "1");
        imprimir("10cm Largura x 7,5cm Altura = 2 Etiq. Troca MOD 1", Modo::Direta);
    }
    // With no blank to split at, the first line is empty and the whole name goes on the second
    // line.
    EXPECT_EQ(texto("MemoRazaoSocial12"), L(""));
    EXPECT_EQ(texto("MemoRazaoSocial22"), L("MERCADINHO"));
}

} // namespace

// The instalment label reads "OU EM <count> Parcelas de <value>": a count typed without its value is refused in
// the dialog, which stays open with the value edit to fill; filled, the whole sentence prints.
TEST_F(BlocosDadosDigitadosTest, InstalmentCountWithoutItsValueIsRefusedWhereItIsTyped)
{
    // The edit is kept from the first showing, so the second showing can check that it has the
    // focus.
    vcl::CurrencyEdit* valor = nullptr;
    {
        ModalAnswerer d;
        d.expect()
            .expectName(L("FQuantidadeEtiqueta3x10"))
            .typeText(L("1"), L("Edt_QtdEtiqueta"))
            .typeText(L("3"), L("EditQtdParcelas"))
            .run([&](QWidget* w) {
                valor = w->findChild<vcl::CurrencyEdit*>(L("CurrencyEdit1"));
                // The value is cleared, so the count of 3 goes in with no instalment value.
                valor->clearValue();
            })
            .clickButton(L("OK"));
        // Dismisses the refusal, which is index 1 in shown(), after the dialog itself.
        d.expect().clickButton(L("OK"));
        d.expect()
            .expectName(L("FQuantidadeEtiqueta3x10"))
            .run([&](QWidget* w) {
                // On the dialog's second showing the value edit has the focus and nothing has been
                // recorded yet; the value is then filled and accepted.
                EXPECT_EQ(w->focusWidget(), valor);
                EXPECT_TRUE(gravador().jobs().empty());
                valor->setValue(rtl::Currency::fromString(L("5,17")));
            })
            .clickButton(L("OK"));
        imprimir("10,5cm Largura x 3,5cm Altura = 1 Etiqueta Mod 2", Modo::Direta);
        ASSERT_TRUE(d.done());
        EXPECT_EQ(d.shown().at(1).text, L("Informe o valor da parcela ou apague o número de parcelas."));
    }
    ASSERT_EQ(gravador().jobs().size(), 1u);
    // The sentence joins the count and the value as typed: "OU EM 3 Parcelas de 5,17".
    EXPECT_EQ(texto("MemoParcelas"), L("OU EM 3 Parcelas de 5,17"));
}
