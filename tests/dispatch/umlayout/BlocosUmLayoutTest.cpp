// The single-layout models on a real main window over a scratch shop: every model name through the
// dispatcher (layout, copies, preview), the five models that choose by barcode length, the three-price texts
// from the quantity rows, and what each prompt and dialog does to the job (recording sink).
#include "dispatch/BlocosUmLayout.h"
#include "dialogs/TFInformacoesAdicionaisGondolaProduto.h"
#include "dispatch/BlocosGondola.h"
#include "dispatch/Imprimir.h"
#include "platform/report/Layout.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/RecordingSink.h"
#include "platform/vcl/CurrencyEdit.h"
#include "shell/AtualizacaoBanco.h"
#include "shell/ConfiguracaoEtiqueta.h"
#include "shell/ContextoAplicacao.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"
#include "tests/shell/BancoTeste.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

using testsupport::ModalAnswerer;
using testsupport::ScratchDatabase;
using testsupport::ServerKind;

namespace {

// Drives the label dispatcher against a Postgres scratch shop that is seeded once per suite, with
// each test building a fresh application context and main window on it. A ScopedJobRecorder routes
// every print or preview job into a RecordingSink, and the assertions read that sink back by
// layout name, object text, barcode data, symbology or picture count. A test picks a product with
// LocalizarProduto and sets the global ContextoImpressao model and mode. It then calls
// ImprimirEtiqueta with a barcode length, or calls a catalogue block directly. Prompts open inside
// that call, so their answers must be queued on a ModalAnswerer before it. L turns UTF-8 literals
// into QString so that accented model names such as "Preços" match.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// Seed rows, each product chosen for one case. 101 has no barcode, a composition, unit KG,
// supplier 7 (with no external code for it) and an alternative code. 102, 104, 105, 106 and 103
// have barcodes of 8, 12, 14, 10 and 13 digits. 103 has external codes for suppliers 7 and 8. 110
// to 113 have zero to three quantity rows. 112's rows are inserted out of order, and one gives a
// 15% discount instead of a unit price. 120 to 122 feed the instalment divisions.
const char* const Produtos = R"(
INSERT INTO fornecedor (codfornecedor, razaossocialnome) VALUES (7, 'OTICA DISTRIBUIDORA'), (8, 'OUTRO FORNECEDOR');
INSERT INTO produto (codproduto, descricao, preco, precorevenda, unidademedida, composicaoetiqueta, codfornecedor,
                     codalternativoa) VALUES
 (101, 'CAMISETA SEM CODIGO', 10, 8, 'KG', '60% ALGODAO 40% POLIESTER', 7, 'ALT101'),
 (102, 'FEIJAO CARIOCA 1KG', 8.5, 7, 'UN', '', NULL, NULL),
 (103, 'CAFE TORRADO 500G', 15.9, 14, 'UN', NULL, 7, 'ALT103'),
 (104, 'SABAO EM PO 1KG', 3.2, 3, 'UN', NULL, NULL, NULL),
 (105, 'CAIXA LEITE 12 UN', 59.9, 55, 'CX', NULL, NULL, NULL),
 (106, 'OLEO DE SOJA 900ML', 7.49, 7, 'UN', NULL, NULL, NULL),
 (110, 'TRES PRECOS SEM FAIXA', 10, 0, 'UN', NULL, NULL, NULL),
 (111, 'TRES PRECOS UMA FAIXA', 10, 0, 'UN', NULL, NULL, NULL),
 (112, 'TRES PRECOS DUAS FAIXAS', 10, 0, 'UN', NULL, NULL, NULL),
 (113, 'TRES PRECOS TRES FAIXAS', 10, 0, 'UN', NULL, NULL, NULL),
 (114, 'PAO FRANCES KG', 14.99, 0, 'KG', NULL, NULL, NULL),
 (120, 'BLUSA DE TRICO', 100, 90, 'UN', NULL, NULL, NULL),
 (121, 'SAIA JEANS', 90, 80, 'UN', NULL, NULL, NULL),
 (122, 'JAQUETA DE COURO', 1234.5, 1200, 'UN', NULL, NULL, NULL);
INSERT INTO codigobarra (codproduto, codigobarra) VALUES
 (102, '96385074'), (103, '7891234567895'), (104, '036000291452'), (105, '17891234567892'), (106, '1234567890'),
 (120, '7896004000015');
INSERT INTO codigoexterno (codproduto, codfornecedor, codigoexterno) VALUES (103, 7, 'AB-123'), (103, 8, 'OUTRO');
INSERT INTO precoporquantidadeproduto (codproduto, quantidade, valorunitario, descontopreco) VALUES
 (111, 6, 9, 0),
 (112, 12, 0, 15), (112, 6, 9, 0),
 (113, 6, 9, 0), (113, 12, 0, 15), (113, 24, 7.5, 0),
 (114, 2, 13.99, 0);
)";

// Fixture; every test skips when no Postgres server is available, so it is safe for the shared
// banco to stay null.
class BlocosUmLayoutTest : public ::testing::Test {
protected:
    // Runs once for the suite: creates the schema, brings it up to date with the program's own
    // updates, then inserts the seed rows. With no server it returns at once and leaves banco
    // null.
    static void SetUpTestSuite()
    {
        if (!testsupport::postgresServer())
            return;
        banco = new ScratchDatabase(ServerKind::Postgres, QStringLiteral("dispatch_umlayout"));
        bancoteste::carregarEsquemaLoja(*banco);
        auto conexao = bancoteste::conectar(*banco);
        // Applies the program's database updates so the schema has whatever columns the code under
        // test reads; a Falhou result stops the setup before any seeding.
        const ResultadoAtualizacao r = AtualizarBancoDeDados(*conexao, AtualizacoesPrograma());
        ASSERT_NE(r.situacao, ResultadoAtualizacao::Situacao::Falhou) << r.motivo.toStdString();
        banco->exec(QString::fromUtf8(Produtos));
    }
    // Frees the shared scratch database after the last test; deleting a null banco (no server)
    // does nothing.
    static void TearDownTestSuite()
    {
        delete banco;
        banco = nullptr;
    }

    // Per-test setup. The connection must be open before configurar, which runs SQL on it. The
    // settings are reset to single printing with no logo before the window is built, because
    // earlier tests change that row in the shared database.
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        contexto = std::make_unique<ContextoAplicacao>();
        contexto->ZConnection1.setSettings(bancoteste::configuracoes(*banco));
        contexto->ZConnection1.open();
        configurar(L("impressaounica = true, imagemproduto = ''"));
        // The window takes the context's address, so the context must outlive it; TearDown
        // releases them in the reverse order.
        janela = std::make_unique<TFImprimeEtiqueta>(contexto.get());
        janela->AbrirListaProdutos();
        // Installed after the window exists, so only jobs printed by the test itself are recorded.
        recorder = std::make_unique<report::ScopedJobRecorder>(&sink);
        // ContextoImpressao is a global, so it is rebuilt here and again in TearDown so nothing
        // leaks between tests; every test starts in direct printing on the "Argox" printer.
        ContextoImpressao = TContextoImpressao();
        ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
        ContextoImpressao.ImpressoraImpressao = L("Argox");
    }
    // Releases in reverse dependency order: the recorder first (it points at sink), then the
    // window, then the context the window was built on.
    void TearDown() override
    {
        recorder.reset();
        janela.reset();
        contexto.reset();
        ContextoImpressao = TContextoImpressao();
    }

    // Updates the single settings row with a raw SET fragment such as "imagemproduto = ''",
    // spliced into the SQL as given. It reloads tabimprimeetiqueta after the update so the window
    // reads the new values.
    void configurar(const QString& atribuicoes)
    {
        AbrirConfiguracaoEtiqueta(contexto->tabimprimeetiqueta);
        contexto->ZConnection1.execute(L("UPDATE imprimeetiqueta SET ") + atribuicoes);
        AbrirConfiguracaoEtiqueta(contexto->tabimprimeetiqueta);
    }

    // Prints product `codigo` with `modelo` through the dispatcher, as the print buttons do; `tamanho` is the
    // barcode length the caller hands over (-1: the product's own).
    void imprimir(int codigo, const char* modelo, int tamanho = -1)
    {
        // Positions ZQuery1 on the product; a failed lookup ends this helper through the assertion
        // before anything is printed.
        ASSERT_TRUE(janela->LocalizarProduto(codigo, QVariant()));
        ContextoImpressao.ModeloImpressao = L(modelo);
        // The default length is the character count of the current codigobarra. That is 13 for
        // product 103 ('7891234567895') and 0 for product 101, which has no barcode row.
        if (tamanho < 0)
            tamanho = int(janela->ZQuery1->fieldByName(QStringLiteral("codigobarra")).asString().size());
        // Clears earlier jobs so impressos and texto see only what this single dispatch produced.
        sink.clear();
        ImprimirEtiqueta(*janela, tamanho);
    }

    // One entry per recorded job, in order, so a model that printed twice or printed the wrong
    // layout shows up as a list mismatch.
    QStringList impressos() const
    {
        QStringList nomes;
        for (const report::RecordedJob& j : sink.jobs())
            nomes << j.layoutName;
        return nomes;
    }
    // Text of an object of the first page of job `n`; "<none>" when it was not printed.
    QString texto(const char* objeto, size_t n = 0) const
    {
        if (sink.jobs().size() <= n || sink.jobs()[n].pages.empty())
            return L("<no job>");
        const report::RecordedObject* o = sink.jobs()[n].pages[0].find(L(objeto));
        return o ? (o->kind == report::ObjectKind::Barcode ? o->barcodeData : o->text) : L("<none>");
    }
    // Returns null both when nothing was printed and when the first page lacks the object; tests
    // use the null to assert that an object was left out.
    const report::RecordedObject* objeto(const char* nome) const
    {
        return sink.jobs().empty() || sink.jobs()[0].pages.empty() ? nullptr : sink.jobs()[0].pages[0].find(L(nome));
    }

    // Pictures that print something on the job's first page.
    static int figuras(const report::RecordedJob& j)
    {
        int n = 0;
        if (j.report && !j.report->pages.empty())
            for (const report::PreparedItem& item : j.report->pages[0].items)
                n += item.kind == report::ObjectKind::Picture && !item.picture.isNull();
        return n;
    }

    // Shared by every test in the suite; created in SetUpTestSuite and deleted in
    // TearDownTestSuite.
    static inline ScratchDatabase* banco = nullptr;
    std::unique_ptr<ContextoAplicacao> contexto;
    std::unique_ptr<TFImprimeEtiqueta> janela;
    report::RecordingSink sink;
    // Holds a pointer to sink, and is declared after it so that destruction removes the recorder
    // before the sink it writes to.
    std::unique_ptr<report::ScopedJobRecorder> recorder;
};

// What a model's prompt is answered with in the model table.
enum class Resposta { Nenhuma, Tamanho, Rodape, Parcelas };

// Queues the answer for a model's one prompt. Tamanho types "GG" as the size. Rodape accepts the
// footer dialog at its zero values, which prints "Ex.: Nesta embalagem 0 UN R$ 0,00" for product
// 103. Parcelas types 2, giving 15,90 / 2 = 7,95 per instalment.
void responder(ModalAnswerer& dialogos, Resposta r)
{
    switch (r) {
    case Resposta::Nenhuma:
        break;
    case Resposta::Tamanho:
        dialogos.expect().typeText(L("GG")).clickButton(L("OK"));
        break;
    case Resposta::Rodape:
        dialogos.expect().clickButton(L("OK"));
        break;
    case Resposta::Parcelas:
        dialogos.expect().typeText(L("2")).clickButton(L("OK"));
        break;
    }
}

TEST_F(BlocosUmLayoutTest, EveryModelPrintsItsLayoutOnceOnTheJobPrinterAndPreviewsIt)
{
    // The shop has a logo: the labels made around it print without a question.
    QTemporaryDir pasta;
    // A real readable image file, so the settings point at a loadable logo for every model in the
    // table.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(pasta.filePath(L("logo.png"))));
    configurar(L("imagemproduto = '%1'").arg(pasta.filePath(L("logo.png"))));
    // Each row pairs a model name with the single layout it must print. It also gives one object
    // on that layout and the text that object shows for product 103: price 15,90, resale price
    // 14,00, EAN-13 7891234567895.
    const struct {
        const char* modelo;
        const char* layout;
        Resposta resposta;
        const char* objeto; // an object and the text it prints for product 103
        const char* texto;
    } casos[] = {
        {"6cm Largura x 3cm Altura = 1 Etiqueta MOD5", "frxREtiqueta60x30", Resposta::Nenhuma, "BarCode1",
         "7891234567895"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta MOD1", "frxREtiqueta60x401Etcod39", Resposta::Nenhuma, "BarCode1",
         "7891234567895"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta MOD10", "frxREtiqueta60x40Mod10", Resposta::Nenhuma, "MemoDescricao",
         "CAFE TORRADO 500G"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 7", "frxR3por1MOD7", Resposta::Nenhuma, "BarCode3",
         "7891234567895"},
        {"4cm Largura x 4cm Altura = 1 Et. MOD 11", "frxRLoja", Resposta::Nenhuma, "MemoPreco", "R$ 15,90"},
        {"4,5cm Largura x 8cm Altura = 1 Etq. 4 Cod.Barras", "frxR1EtiquetaCodBarra", Resposta::Nenhuma, "BarCode4",
         "7891234567895"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 9", "frxREt3x1emitente", Resposta::Nenhuma, "MemoCodigo2",
         "RF: 103"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 11", "frxREtiquetaMododeUsar", Resposta::Nenhuma,
         "MemoModoDeUsar1", "Modo de usar"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 12", "frxR3por1MOD12", Resposta::Nenhuma, "MemoCodigo1",
         "Cod: 103"},
        {"8cm Largura x 6cm Altura = 1 Etiqueta com Preço", "frxR1Etiqueta8x6", Resposta::Nenhuma, "MemoPreco",
         "R$ 15,90"},
        {"6cm Largura x 3cm Altura = 1 Etiqueta MOD1", "frxR6x31Etiqueta", Resposta::Nenhuma, "MemoPreco", "R$ 15,90"},
        {"6cm Largura x 3cm Altura = 1 Etiqueta MOD6", "frxR6x31Etiquetasempreco", Resposta::Nenhuma, "MemoCodigo",
         "Cód.: 103"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 13", "frxR3por1MOD13", Resposta::Nenhuma, "MemoPreco3",
         "R$ 15,90"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 14", "frxR3por1MOD14", Resposta::Nenhuma, "BarCode2",
         "7891234567895"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 15", "frxR3por1MOD15", Resposta::Nenhuma, "MemoPreco1",
         "R$ 15,90"},
        {"21cm Largura x 29,7cm Altura = 1 Etiq. MOD 1", "frxRGondolafolhaA4MOD3", Resposta::Nenhuma, "MemoDescricao",
         "CAFE TORRADO 500G"},
        {"10cm Largura x 3cm  Altura = 1 Et. 2 Preços", "frxREAN13Gondola2P", Resposta::Nenhuma, "MemoPrecoRevenda",
         "R$ 14,00"},
        {"10cm Largura x 7,5cm Altura = 2 Etiq. MOD 3", "frxREtiquetaProdutoreferencia", Resposta::Tamanho,
         "MemoTamanho2", "GG"},
        {"10cm Largura x 7,5cm Altura = 2 Etiq. MOD 4", "frx10x75modelo04", Resposta::Tamanho, "MemoTamanho1", "GG"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta MOD2", "frxREtiqueta60x40Aplicacao", Resposta::Nenhuma, "MemoPreco",
         "R$ 15,90"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta MOD6", "frxREtiqueta60x40AplicacaoMod6", Resposta::Nenhuma, "MemoPreco",
         "R$ 15,90"},
        {"10cm Largura x 3cm  Altura = 1 Et. 3 Preços", "frxREAN13Gondola3P", Resposta::Nenhuma, "MemoPreco1",
         "R$ 15,90"},
        {"8cm Largura x 3cm Altura = 1 Etiqueta", "frxREAN13Gondola8x3", Resposta::Nenhuma, "MemoPreco", "R$ 15,90"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 24", "frxREan133por1MOD24", Resposta::Nenhuma, "BarCode1",
         "7891234567895"},
        {"6cm Largura x 3cm Altura = 1 Etiqueta MOD3", "frxR6x3EtiquetaComposicao", Resposta::Nenhuma, "MemoCodigo",
         "Cód.: 103"},
        {"8,3cm Largura x 1,3cm Altura = 1 Et. MOD2", "frxREtiquetaparaOticaPMOD2", Resposta::Nenhuma,
         "MemoCodigoExterno", "Ref.: AB-123"},
        {"8cm Largura x 6cm Altura = 2 Etiquetas MOD2", "frxR8x6Mod22Precos", Resposta::Nenhuma, "MemoPrecoRevenda2",
         "R$ 14,00"},
        {"8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD5", "frxReport2x1LogoTopoMOD5", Resposta::Nenhuma, "MemoPreco1",
         "R$ 15,90"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 25", "frxR3por1MOD25", Resposta::Nenhuma, "MemoCodigo3",
         "Cód.: 103"},
        {"3cm Largura x 3cm Altura = 3 Etiquetas MOD 01", "frx3X3CMMOD01", Resposta::Nenhuma, "MemoPreco2", "R$ 15,90"},
        {"6cm Largura x 9cm Altura = 1 Etiqueta - MOD 3", "frxEtiqueta6x9Mod3", Resposta::Nenhuma, "MemoPreco",
         "R$ 15,90"},
        {"10cm Largura x 3cm  Altura = 1 Et. MOD4", "frxREAN13GondolaMOD4", Resposta::Rodape, "MemoRodape",
         "Ex.: Nesta embalagem 0 UN R$ 0,00"},
        {"5cm Largura x 3cm Altura = 1 Etiquetas MOD 02", "Frx5cmLargura3cmAltura", Resposta::Nenhuma, "MemoCodigo",
         "Cód: 103"},
        {"11cm Largura x 3cm Altura = 3 Etq.", "frxR11por3", Resposta::Nenhuma, "MemoValor2", "R$ 15,90"},
        {"4cm Largura x 7cm Altura = 2 Etiquetas", "frx4x7", Resposta::Nenhuma, "MemoPrecoPrazo1", "P.: R$ 14,00"},
        {"4cm Largura x 7cm Altura = 2 Etiquetas MOD 2", "frx4x7MOD2", Resposta::Parcelas, "MemoParcelas2",
         " ou 2 x de R$ 7,95"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        // Each model runs twice, once per mode, so both the print path and the preview path pick
        // the same layout.
        for (const QString& modo : {ImpressaoDireta, VisualizarImpressao}) {
            ContextoImpressao.TipoImpressaoAtual = modo;
            {
                // The answerer lives only for this one dispatch, so its queued answer cannot be
                // consumed by the next mode's run.
                ModalAnswerer dialogos;
                responder(dialogos, c.resposta);
                imprimir(103, c.modelo);
            }
            // ASSERT, not EXPECT: the job indexing below needs exactly one job to exist.
            ASSERT_EQ(impressos(), QStringList{L(c.layout)}) << modo.toStdString();
            const report::RecordedJob& job = sink.jobs()[0];
            EXPECT_EQ(job.kind, modo == ImpressaoDireta ? report::JobKind::Print : report::JobKind::Preview);
            // Named for a person in the queue, the preview's caption and the PDF: the model and the product; the
            // instructions label, which shows no product, after what it prints (this shop has no trade name).
            const QString assunto =
                L(c.layout) == L("frxREtiquetaMododeUsar") ? L("Modo de usar") : L("CAFE TORRADO 500G");
            // simplified() collapses the double space in names like "10cm Largura x 3cm  Altura",
            // so the title has single spaces.
            EXPECT_EQ(job.title, L(c.modelo).simplified() + L(" - ") + assunto);
            // Printer, copies and dialog settings only apply to direct printing; preview jobs are
            // not checked for them.
            if (modo == ImpressaoDireta) {
                EXPECT_EQ(job.printerName, L("Argox"));
                EXPECT_EQ(job.copies, 1);
                EXPECT_FALSE(job.showDialog);
            }
            EXPECT_EQ(texto(c.objeto), L(c.texto));
            // Every barcode object on every page must have encoded without error, not just the one
            // named in the row.
            for (const report::RecordedPage& p : job.pages)
                for (const report::RecordedObject& o : p.objects)
                    EXPECT_TRUE(o.barcodeError.isEmpty())
                        << o.name.toStdString() << " " << o.barcodeError.toStdString();
        }
    }
    // A print mode that is neither direct nor preview prints nothing, and says so.
    ContextoImpressao.TipoImpressaoAtual = L("Outro");
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(L("OK"));
        imprimir(103, "6cm Largura x 3cm Altura = 1 Etiqueta MOD5");
        ASSERT_TRUE(dialogos.done());
        ASSERT_EQ(dialogos.shown().size(), 1);
        EXPECT_TRUE(dialogos.shown().at(0).text.contains(L("\"Outro\"")));
    }
    EXPECT_TRUE(sink.jobs().empty());
}

// The 6 x 4 cm MOD1 label is its description over its barcode: no product code line.
TEST_F(BlocosUmLayoutTest, SixByFourMod1PrintsTheDescriptionAndTheBarcodeOnly)
{
    // The page's objects are read in recorded order, so the expected list also pins that the
    // description comes before the barcode.
    imprimir(103, "6cm Largura x 4cm Altura = 1 Etiqueta MOD1");
    ASSERT_EQ(impressos(), QStringList{L("frxREtiqueta60x401Etcod39")});
    QStringList impresso;
    for (const report::RecordedObject& o : sink.jobs()[0].pages[0].objects)
        impresso << (o.kind == report::ObjectKind::Barcode ? o.barcodeData : o.text);
    EXPECT_EQ(impresso, (QStringList{L("CAFE TORRADO 500G"), L("7891234567895")}));
}

// Five models pick a layout variant from the barcode length passed by the caller rather than from
// the product's data. Product 101 has no barcode, yet it still gets the EAN layouts when 8, 12, 13
// or 14 is passed.
TEST_F(BlocosUmLayoutTest, ModelsThatChooseByBarcodeLength)
{
    const char* const modelos[] = {
        "10cm Largura x 3cm  Altura = 1 Et. 2 Preços", "10cm Largura x 3cm  Altura = 1 Et. 3 Preços",
        "8cm Largura x 3cm Altura = 1 Etiqueta", "3cm Largura x 2cm Altura = 3 Etiquetas MOD 24",
        "10cm Largura x 3cm  Altura = 1 Et. MOD4"};
    // Per length, the layout of each model in the order above ("" = nothing printed, silently).
    const struct {
        // Lengths 0, 5 and 7 fall to the no-barcode layouts, except MOD 24, which accepts only 0.
        // Lengths 9, 11 and 15 print nothing for any model.
        int tamanho;
        std::array<const char*, 5> layouts;
    } casos[] = {
        {0,
         {"frxRSemCBGondola2P", "frxRSemCBGondola3P", "frxRSemCBGondola8x3", "frxRSCB3por1MOD24",
          "frxRSemCBGondolaMOD4"}},
        {5, {"frxRSemCBGondola2P", "frxRSemCBGondola3P", "frxRSemCBGondola8x3", "", "frxRSemCBGondolaMOD4"}},
        {7, {"frxRSemCBGondola2P", "frxRSemCBGondola3P", "frxRSemCBGondola8x3", "", "frxRSemCBGondolaMOD4"}},
        {8,
         {"frxREAN8Gondola2P", "frxREAN8Gondola3P", "frxREAN8Gondola8x3", "frxREan83por1MOD24", "frxREAN8GondolaMOD4"}},
        {9, {"", "", "", "", ""}},
        {11, {"", "", "", "", ""}},
        {12,
         {"frxREAN12Gondola2P", "frxREAN12Gondola3P", "frxREAN12Gondola8x3", "frxREan123por1MOD24",
          "frxREAN12GondolaMOD4"}},
        {13,
         {"frxREAN13Gondola2P", "frxREAN13Gondola3P", "frxREAN13Gondola8x3", "frxREan133por1MOD24",
          "frxREAN13GondolaMOD4"}},
        {14,
         {"frxREAN14Gondola2P", "frxREAN14Gondola3P", "frxREAN14Gondola8x3", "frxREan143por1MOD24",
          "frxREAN14GondolaMOD4"}},
        {15, {"", "", "", "", ""}},
    };
    for (const auto& c : casos) {
        for (int m = 0; m < 5; ++m) {
            SCOPED_TRACE(testing::Message() << modelos[m] << " / " << c.tamanho);
            {
                ModalAnswerer dialogos; // the footer is asked only when the label can print
                // Index 4 is MOD4, whose footer dialog appears only when a layout was found;
                // queuing an OK for an empty row would leave an unanswered expectation.
                if (m == 4 && *c.layouts[m])
                    dialogos.expect().clickButton(L("OK"));
                imprimir(101, modelos[m], c.tamanho);
                // Any dialog from the first four models is a failure; the last dialog's text is
                // streamed to show which one appeared.
                EXPECT_TRUE(dialogos.shown().isEmpty() || m == 4) << dialogos.last().text.toStdString();
            }
            EXPECT_EQ(impressos(), *c.layouts[m] ? QStringList{L(c.layouts[m])} : QStringList());
        }
    }
}

TEST_F(BlocosUmLayoutTest, ThreePriceTextsFromTheQuantityRowsReachTheLayout)
{
    // Expected texts of the six quantity and price objects on the three-price layout; "" means the
    // object prints empty.
    const struct {
        int produto;
        std::array<const char*, 6> textos; // quantidade1, preco1, quantidade2, preco2, quantidade3, preco3
    } casos[] = {
        {110, {"1 unidade", "R$ 10,00", "", "", "", ""}},
        {111, {"1 unidade", "R$ 10,00", "A partir de 6 un", "R$ 9,00", "", ""}},
        {112, {"1 unidade", "R$ 10,00", "A partir de 6 un", "R$ 9,00", "A partir de 12 un", "R$ 8,50"}},
        {113, {"1 unidade", "R$ 10,00", "A partir de 6 un", "R$ 9,00", "A partir de 12 un", "R$ 8,50"}},
        {114, {"1 Kg", "R$ 14,99", "A partir de 2 Kg", "R$ 13,99", "", ""}}, // sold by the kilo
    };
    // A product printed before leaves its texts in the window: the next one never shows them.
    janela->textoetiqueta3 = L("A partir de 99 un");
    janela->precoetiqueta3 = L("R$ 1,00");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.produto);
        // Products 110 to 114 have no barcode, so the three-price model always resolves to its
        // no-barcode layout here.
        imprimir(c.produto, "10cm Largura x 3cm  Altura = 1 Et. 3 Preços");
        ASSERT_EQ(impressos(), QStringList{L("frxRSemCBGondola3P")});
        const char* const objetos[] = {"MemoQuantidade1", "MemoPreco1",      "MemoQuantidade2",
                                       "MemoPreco2",      "MemoQuantidade3", "MemoPreco3"};
        // Product 112's 15% row gives 10,00 x 0,85 = 8,50. Its 6-unit row still lands in slot 2
        // although it was inserted after the 12-unit row. Product 113's third row (24 units) has
        // no slot on this label.
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(texto(objetos[k]), L(c.textos[k])) << objetos[k];
        // The computed texts are also kept on the window fields, which the next product starts
        // from.
        EXPECT_EQ(janela->textoetiqueta2, L(c.textos[2]));
        EXPECT_EQ(janela->precoetiqueta3, L(c.textos[5]));
    }
}

TEST_F(BlocosUmLayoutTest, SizePromptProposesTheLastSizeAndCancelPrintsNothing)
{
    const char* const modelo = "10cm Largura x 7,5cm Altura = 2 Etiq. MOD 3";
    {
        ModalAnswerer dialogos;
        // The first size prompt of the test; "M" becomes the last size remembered for the next
        // prompt.
        dialogos.expect().typeText(L("M")).clickButton(L("OK"));
        imprimir(103, modelo);
        ASSERT_EQ(dialogos.shown().size(), 1);
        EXPECT_EQ(dialogos.shown()[0].windowTitle, L("Informe o tamanho"));
        EXPECT_EQ(dialogos.shown()[0].text, L("Tamanho: "));
    }
    // A filled size prints both the value and its "Tamanho" heading.
    EXPECT_EQ(texto("MemoTamanho1"), L("M"));
    EXPECT_EQ(texto("MemoRotuloTamanho1"), L("Tamanho"));
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(L("OK"));
        // The MOD4 variant's prompt opens already holding "M", and accepting it unchanged prints M
        // in its second size slot.
        imprimir(103, "10cm Largura x 7,5cm Altura = 2 Etiq. MOD 4");
        EXPECT_EQ(dialogos.shown().at(0).inputText, L("M"));
    }
    EXPECT_EQ(texto("MemoTamanho2"), L("M"));
    {
        ModalAnswerer dialogos;
        // Cancelling the size prompt stops the job entirely; no layout is recorded.
        dialogos.expect().clickButton(L("Cancelar"));
        imprimir(103, modelo);
    }
    EXPECT_TRUE(sink.jobs().empty());
    {
        ModalAnswerer dialogos; // OK on an empty text prints an empty size
        dialogos.expect().typeText(QString()).clickButton(L("OK"));
        // Preview mode here checks that an empty but accepted size still produces a job.
        ContextoImpressao.TipoImpressaoAtual = VisualizarImpressao;
        imprimir(103, modelo);
    }
    ASSERT_EQ(impressos(), QStringList{L("frxREtiquetaProdutoreferencia")});
    EXPECT_EQ(texto("MemoTamanho1"), QString());
    // No heading over a size left blank.
    EXPECT_EQ(texto("MemoRotuloTamanho1"), L("<none>"));
    EXPECT_EQ(texto("MemoRotuloTamanho2"), L("<none>"));
}

TEST_F(BlocosUmLayoutTest, FooterDialogTextReachesTheLabelAndCancelPrintsNothing)
{
    const char* const modelo = "10cm Largura x 3cm  Altura = 1 Et. MOD4";
    {
        ModalAnswerer dialogos;
        // Runs the real footer dialog step by step. Its example line starts at 0 and uses product
        // 101's unit KG with no space ("0KG"), while the printed footer has one ("0,5 KG").
        dialogos.expect()
            .expectName(L("FInformacoesAdicionaisGondolaProduto"))
            .run([](QWidget* d) {
                auto* dlg = static_cast<TFInformacoesAdicionaisGondolaProduto*>(d);
                // Shown with both values at 0 and the text they give.
                EXPECT_EQ(dlg->CurrencyEdit1->value(), rtl::Currency());
                // Before any typing, both currency edits are at the default Currency value and the
                // example line reflects those zeros.
                EXPECT_EQ(dlg->Label3->text(), L("Ex.: Nesta embalagem 0KG R$ 0,00"));
            })
            .typeText(L("0,5"), L("CurrencyEdit1"))
            .pressKey(Qt::Key_Return)
            .run([](QWidget* d) {
                EXPECT_EQ(static_cast<TFInformacoesAdicionaisGondolaProduto*>(d)->Label3->text(),
                          L("Ex.: Nesta embalagem 0,5KG R$ 0,00"));
            })
            .typeText(L("12,9"), L("CurrencyEdit2"))
            .pressKey(Qt::Key_Return)
            .clickButton(L("OK"));
        imprimir(101, modelo); // no barcode, unit KG
        ASSERT_EQ(dialogos.shown().size(), 1);
        EXPECT_EQ(dialogos.shown()[0].windowTitle, L("Informações Adicionais Produto"));
    }
    ASSERT_EQ(impressos(), QStringList{L("frxRSemCBGondolaMOD4")});
    // Quantity 0,5 and price 12,90 from the dialog reach the printed footer and are kept on the
    // window for later reads.
    EXPECT_EQ(texto("MemoRodape"), L("Ex.: Nesta embalagem 0,5 KG R$ 12,90"));
    EXPECT_EQ(janela->rodapegondolamod4, L("Ex.: Nesta embalagem 0,5 KG R$ 12,90"));

    // The dialog starts again from 0; Cancel (or Esc) prints nothing and leaves no footer.
    for (bool esc : {false, true}) {
        ModalAnswerer dialogos;
        if (esc)
            dialogos.expect().typeText(L("2"), L("CurrencyEdit1")).pressKey(Qt::Key_Escape);
        else
            dialogos.expect().typeText(L("2"), L("CurrencyEdit1")).clickButton(L("Cancelar"));
        imprimir(103, modelo);
        EXPECT_TRUE(sink.jobs().empty());
        EXPECT_TRUE(janela->rodapegondolamod4.isEmpty());
    }
}

TEST_F(BlocosUmLayoutTest, InstalmentTagChecksTheCountWhereItIsTyped)
{
    const char* const modelo = "4cm Largura x 7cm Altura = 2 Etiquetas MOD 2";
    // 100 / 3 is 33,333..., which prints as 33,33. 90 / 3 = 30,00. " 1 " is trimmed and accepted,
    // giving 1.234,50 with a thousands dot. Zero, negative, non-numeric, fractional and empty
    // counts are refused.
    const struct {
        int produto;
        const char* digitado;
        const char* texto; // "" = refused with a message, nothing printed
    } casos[] = {
        {120, "3", " ou 3 x de R$ 33,33"},
        {121, "3", " ou 3 x de R$ 30,00"},
        {122, " 1 ", " ou 1 x de R$ 1.234,50"},
        {120, "0", ""},
        {120, "-2", ""},
        {120, "abc", ""},
        {120, "2,5", ""},
        {120, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.produto << " '" << c.digitado << "'");
        {
            ModalAnswerer dialogos;
            dialogos.expect().typeText(L(c.digitado)).clickButton(L("OK"));
            // A refused count shows a message, then reopens the count prompt pre-filled with the
            // trimmed text; cancelling that second prompt must leave no job.
            if (!*c.texto) {
                // The slip is said and the count asked again with what was typed; Cancel there prints nothing.
                dialogos.expect().clickButton(L("OK"));
                dialogos.expect()
                    .expectName(L("InputBox"))
                    .run([c](QWidget* d) { EXPECT_EQ(d->findChild<QLineEdit*>()->text(), L(c.digitado).trimmed()); })
                    .clickButton(L("Cancelar"));
            }
            imprimir(c.produto, modelo);
            EXPECT_TRUE(dialogos.done());
            // The first prompt always opens empty, even right after a job in which a count was
            // typed.
            EXPECT_EQ(dialogos.shown().at(0).windowTitle, L("Atenção"));
            EXPECT_EQ(dialogos.shown().at(0).text, L("Informe qtd de vezes parcela"));
            EXPECT_EQ(dialogos.shown().at(0).inputText, QString()); // starts empty on every job
            if (!*c.texto) {
                EXPECT_TRUE(dialogos.shown().at(1).text.contains(L("parcelas inválida")));
            }
        }
        if (!*c.texto) {
            EXPECT_TRUE(sink.jobs().empty());
            continue;
        }
        ASSERT_EQ(impressos(), QStringList{L("frx4x7MOD2")});
        EXPECT_EQ(texto("MemoParcelas1"), L(c.texto));
        EXPECT_EQ(texto("MemoParcelas2"), L(c.texto));
    }
    {
        ModalAnswerer dialogos;
        dialogos.expect().typeText(L("3")).clickButton(L("Cancelar"));
        imprimir(120, modelo);
        EXPECT_TRUE(sink.jobs().empty());
    }
    // A slip corrected at the prompt asked again prints the count then typed.
    ModalAnswerer dialogos;
    // Refused 0, message acknowledged, then 3 typed at the reopened prompt: the job prints with
    // the count from the second prompt.
    dialogos.expect().typeText(L("0")).clickButton(L("OK"));
    dialogos.expect().clickButton(L("OK"));
    dialogos.expect().typeText(L("3")).clickButton(L("OK"));
    imprimir(120, modelo);
    EXPECT_TRUE(dialogos.done());
    ASSERT_EQ(impressos(), QStringList{L("frx4x7MOD2")});
    EXPECT_EQ(texto("MemoParcelas1"), L(" ou 3 x de R$ 33,33"));
}

TEST_F(BlocosUmLayoutTest, Mod12BarcodeTypeIsSetOnEveryJobByTheCode)
{
    // Only the 13-digit code of product 103 is set as ean13; the 8, 12, 14 and 10 digit codes all
    // get code128, and 101 prints no barcode. Product 103 appears again last to check that ean13
    // is set again after the code128 jobs.
    const struct {
        int produto;
        const char* simbologia; // "" = no barcode printed
    } casos[] = {{103, "ean13"},   {102, "code128"}, {104, "code128"}, {105, "code128"},
                 {106, "code128"}, {101, ""},        {103, "ean13"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.produto);
        imprimir(c.produto, "3cm Largura x 2cm Altura = 3 Etiquetas MOD 12");
        ASSERT_EQ(impressos(), QStringList{L("frxR3por1MOD12")});
        for (const char* nome : {"BarCode1", "BarCode2", "BarCode3"}) {
            const report::RecordedObject* o = objeto(nome);
            if (!*c.simbologia) {
                EXPECT_EQ(o, nullptr) << nome;
                continue;
            }
            ASSERT_NE(o, nullptr) << nome;
            EXPECT_EQ(o->symbology, L(c.simbologia));
            // All three barcode slots carry the current product's own code exactly as stored.
            EXPECT_EQ(o->barcodeData, janela->ZQuery1->fieldByName(L("codigobarra")).asString());
            EXPECT_TRUE(o->barcodeError.isEmpty()) << o->barcodeError.toStdString();
        }
    }
}

TEST_F(BlocosUmLayoutTest, Mod7PrintsTheCurrentProductsBarcodeNotAnotherJobsSlot)
{
    // The products alternate between barcode lengths, so every slot must show the code of the
    // product just printed and never one left by the previous job.
    for (int produto : {103, 102, 104}) {
        imprimir(produto, "3cm Largura x 2cm Altura = 3 Etiquetas MOD 7");
        const QString codigo = janela->ZQuery1->fieldByName(L("codigobarra")).asString();
        for (const char* nome : {"BarCode1", "BarCode2", "BarCode3"}) {
            EXPECT_EQ(texto(nome), codigo) << produto;
            EXPECT_TRUE(objeto(nome)->barcodeError.isEmpty()) << produto;
        }
    }
}

TEST_F(BlocosUmLayoutTest, ModelsWithoutDialogPrintWhateverAnEarlierDialogLeft)
{
    // Sets the cancel flag a prompt of another job would leave; models that show no dialog must
    // print anyway.
    janela->cancelado = true; // what a cancelled dialog of another job leaves
    imprimir(103, "21cm Largura x 29,7cm Altura = 1 Etiq. MOD 1");
    EXPECT_EQ(impressos(), QStringList{L("frxRGondolafolhaA4MOD3")});
    imprimir(122, "11cm Largura x 3cm Altura = 3 Etq.");
    ASSERT_EQ(impressos(), QStringList{L("frxR11por3")});
    // The price 1234.5 prints with a thousands separator: "R$ 1.234,50".
    EXPECT_EQ(texto("MemoValor1"), L("R$ 1.234,50"));
    EXPECT_EQ(texto("MemoDescricao3"), L("Ref.: 122 - JAQUETA DE COURO"));
    // The Code 39 of the alternative code; none printed without one.
    imprimir(101, "11cm Largura x 3cm Altura = 3 Etq.");
    EXPECT_EQ(texto("BarCode2"), L("ALT101"));
    imprimir(102, "11cm Largura x 3cm Altura = 3 Etq.");
    EXPECT_EQ(objeto("BarCode2"), nullptr);
}

TEST_F(BlocosUmLayoutTest, LogoFromTheSettingsOnEveryCopyAndAnUnreadableFileStopsBeforePrinting)
{
    QTemporaryDir pasta;
    const QString logo = pasta.filePath(L("logo.png"));
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(logo));
    // A file with an image extension but text contents, so loading it fails where opening it would
    // not.
    const QString quebrado = pasta.filePath(L("quebrado.png"));
    {
        QFile f(quebrado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("não é uma imagem");
    }
    const struct {
        const char* modelo;
        // Index into BlocosModelos for each model's block, so the block is called directly and its
        // per-copy jobs can be inspected.
        int posicao; // catalogue position of its block
        int figuras;
        bool feitaDoLogo; // the label is made around the logo: printing without one is asked first
    } casos[] = {{"6cm Largura x 4cm Altura = 1 Etiqueta MOD2", 139, 1, true},
                 {"6cm Largura x 4cm Altura = 1 Etiqueta MOD6", 140, 1, true},
                 {"6cm Largura x 3cm Altura = 1 Etiqueta MOD3", 177, 1, false},
                 {"8cm Largura x 6cm Altura = 2 Etiquetas MOD2", 179, 2, false},
                 {"4cm Largura x 7cm Altura = 2 Etiquetas", 217, 2, false}};
    QStringList perguntas;
    // Answers every print question with yes and records it; the count then shows whether a model
    // asked before printing without its logo.
    const report::ScopedPrintQuestion sim([&perguntas](const QString& p) {
        perguntas << p;
        return true;
    });
    for (const auto& c : casos) {
        const char* const modelo = c.modelo;
        SCOPED_TRACE(modelo);
        // Two copies, both with the logo.
        configurar(L("imagemproduto = '%1'").arg(logo));
        ASSERT_TRUE(janela->LocalizarProduto(103, QVariant()));
        ContextoImpressao.ModeloImpressao = L(modelo);
        ContextoImpressao.QuantidadeImpressao = 2;
        sink.clear();
        // A position missing from the catalogue yields a null block, which the assertion below
        // catches before the call.
        const BlocoModelo bloco = BlocosModelos().value(c.posicao);
        ASSERT_NE(bloco, nullptr);
        EXPECT_EQ(bloco(*janela), Seguir::Continuar);
        // QuantidadeImpressao is 2, so two copies are expected, each carrying the model's one or
        // two logo pictures.
        ASSERT_EQ(sink.jobsPerCopy().size(), 2u);
        for (const report::RecordedJob& j : sink.jobsPerCopy())
            EXPECT_EQ(figuras(j), c.figuras);
        // No logo configured: printed without picture (asked first, with a "Sim" here, where it is made around it).
        configurar(L("imagemproduto = ''"));
        perguntas.clear();
        imprimir(103, modelo);
        ASSERT_EQ(sink.jobs().size(), 1u);
        EXPECT_EQ(figuras(sink.jobs()[0]), 0);
        EXPECT_EQ(perguntas.size(), c.feitaDoLogo ? 1 : 0);
        // An unreadable file: told, naming it, and nothing printed.
        for (const QString& caminho : {quebrado, pasta.filePath(L("nao-existe.png"))}) {
            configurar(L("imagemproduto = '%1'").arg(caminho));
            ModalAnswerer dialogos;
            dialogos.expect().clickButton(L("OK"));
            imprimir(103, modelo);
            EXPECT_TRUE(sink.jobs().empty());
            EXPECT_TRUE(dialogos.shown().at(0).text.contains(caminho)) << dialogos.shown().at(0).text.toStdString();
        }
    }
    // Restores the shared settings row, since it lives in the suite's database and not in the
    // test.
    configurar(L("imagemproduto = ''"));
}

TEST_F(BlocosUmLayoutTest, CompositionOpticalCodeAndSearchEditsAfterPreview)
{
    imprimir(101, "6cm Largura x 3cm Altura = 1 Etiqueta MOD3");
    // Product 101's composition prints as two CRLF-separated lines, one per fibre.
    EXPECT_EQ(texto("MemoComposicao"), L("60% ALGODAO\r\n40% POLIESTER"));
    // Product 103's composition is NULL, and the label must print it empty rather than reuse 101's
    // text.
    imprimir(103, "6cm Largura x 3cm Altura = 1 Etiqueta MOD3"); // no composition: nothing left of the last one
    EXPECT_EQ(texto("MemoComposicao"), QString());

    // Supplier 7 has an external code only for product 103, so product 101 gets no "Ref.:" object.
    imprimir(101, "8,3cm Largura x 1,3cm Altura = 1 Et. MOD2"); // the supplier has no code for it
    EXPECT_EQ(texto("MemoCodigoExterno"), L("<none>")); // no "Ref.:" without a reference

    ContextoImpressao.TipoImpressaoAtual = VisualizarImpressao;
    // After a preview, MOD 02 keeps the search text in Edit2 and MOD 3 clears it; the pair's bool
    // is the expected emptiness.
    for (const auto& [modelo, limpa] : {std::pair{"5cm Largura x 3cm Altura = 1 Etiquetas MOD 02", false},
                                        std::pair{"6cm Largura x 9cm Altura = 1 Etiqueta - MOD 3", true}}) {
        ASSERT_TRUE(janela->LocalizarProduto(103, QVariant()));
        janela->Edit2->setText(L("CAFE"));
        ContextoImpressao.ModeloImpressao = L(modelo);
        sink.clear();
        // Length 13 is passed as product 103's barcode length, bypassing the helper so Edit2 is
        // not touched before the call.
        ImprimirEtiqueta(*janela, 13);
        EXPECT_EQ(sink.jobs().size(), 1u);
        EXPECT_EQ(janela->Edit2->text().isEmpty(), limpa) << modelo;
    }
}

TEST_F(BlocosUmLayoutTest, MobileRequestsPrintTheQueueQuantity)
{
    const struct {
        const char* modelo;
        int quantidade;
        Resposta resposta;
    } casos[] = {{"3cm Largura x 2cm Altura = 3 Etiquetas MOD 24", 3, Resposta::Nenhuma},
                 {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 25", 2, Resposta::Nenhuma},
                 {"10cm Largura x 3cm  Altura = 1 Et. 3 Preços", 2, Resposta::Nenhuma},
                 {"4cm Largura x 7cm Altura = 2 Etiquetas MOD 2", 2, Resposta::Parcelas},
                 {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 12", 0, Resposta::Nenhuma}};
    // Mobile mode makes the copy count come from the queued mobile request rather than from the
    // window.
    janela->mobile = true;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        // Only one queued request exists per case; the query is reopened so the window reads the
        // new qtdimp.
        contexto->ZConnection1.execute(L("DELETE FROM imprimiretiquetamobile"));
        contexto->ZConnection1.execute(L("INSERT INTO imprimiretiquetamobile (codproduto, qtdimp, nomebotao) "
                                         "VALUES (103, %1, 'Imprimir')")
                                           .arg(c.quantidade));
        janela->VerificaEtiquetaMobile->close();
        janela->VerificaEtiquetaMobile->open();
        {
            // Prompts still run on this station, so models with a prompt get their usual answer.
            ModalAnswerer dialogos; // the station has a person: its prompts show there
            responder(dialogos, c.resposta);
            imprimir(103, c.modelo);
        }
        // The number of copies equals the queued quantity; a quantity of 0 produces no copies at
        // all.
        EXPECT_EQ(int(sink.jobsPerCopy().size()), c.quantidade);
    }
    // Puts the window back in normal mode and empties the queue so later tests see no pending
    // mobile request.
    janela->mobile = false;
    contexto->ZConnection1.execute(L("DELETE FROM imprimiretiquetamobile"));
}

} // namespace
