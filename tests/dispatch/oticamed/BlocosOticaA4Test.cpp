// The optical strips, the 4 x 4 MOD 10 label, the rows of one product and of the logo, the A4 offer sheets,
// the MOD3 shelf label, the 3,5 x 4,5 and picture labels and the label option switch, through the dispatcher
// on a real main window over a small shop (recording sink): one row per model, the barcode-length tables,
// the symbology of each code, the option switch over its option, models and print path.
#include "a4/TFProdutosA4MOD3.h"
#include "controls/TDBLookupComboBoxC.h"
#include "dialogs/TFDatasFabVal.h"
#include "dialogs/TFProdutos3x1Grade.h"
#include "dispatch/BlocosOticaA4.h"
#include "dispatch/BotoesImpressao.h"
#include "dispatch/Imprimir.h"
#include "jobs/TFListaSelecionaProdutoEtiqueta.h"
#include "platform/db/Query.h"
#include "platform/report/RecordingSink.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"
#include "platform/vcl/DateEdit.h"
#include "tests/dialogs/seletores/SeletoresTestes.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Modal.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

// Builds a QString from a UTF-8 literal for the accented model names, configuration values and
// expected texts.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// These model names are passed exactly as written. The double space in "3cm  Altura" is part of
// the three shelf-label names.
const char* const Gondola = "10cm Largura x 3cm  Altura = 1 Etiqueta";
const char* const GondolaMOD3 = "10cm Largura x 3cm  Altura = 1 Et. MOD3";
const char* const GondolaMOD4 = "10cm Largura x 3cm  Altura = 1 Et. MOD4";
const char* const Logo3x1 = "10,8cm Largura x 2,4cm Altura = EtiquetaLogo 1";
const char* const Imagem8x6 = "8cm Largura x 6cm Altura = 1 Etiqueta Imagem";
const char* const Mod26 = "3cm Largura x 2cm Altura = 3 Etiquetas MOD 26";
const char* const Mod27 = "3cm Largura x 2cm Altura = 3 Etiquetas MOD 27";
const char* const Folha16 = "21cm Largura x 29,7cm Altura = 16 Etiquetas";

// Extra products: a GTIN-14, a code of nine characters that is no GTIN and a UPC-A.
constexpr int CodGtin14 = 105;
// Product 106 carries the barcode "ARM-00042" and product 107 carries the 12-digit "036000291452".
// Product 105 carries the 14-digit "17891234567892".
constexpr int CodInterno = 106;
constexpr int CodUpcA = 107;

class BlocosOticaA4Test : public ::testing::Test {
protected:
    // Adds the three extra products and their barcodes, then turns 105 into a size-grid product.
    // Without a server, loja stays null and REQUIRE_POSTGRES stops each test.
    static void SetUpTestSuite()
    {
        if (!testsupport::postgresServer())
            return;
        loja = new Loja(QStringLiteral("dispatch_oticamed"));
        loja->conexao().execute(L("INSERT INTO produto (codproduto, descricao, preco, unidademedida) VALUES "
                                  "(105, 'ARMACAO ACETATO CX 6', 189.90, 'CX'), (106, 'LENTE CR39 1.56', 79.00, 'PR'), "
                                  "(107, 'ESTOJO OCULOS', 25.00, 'UN')"));
        loja->conexao().execute(L("INSERT INTO codigobarra (codproduto, codigobarra) VALUES "
                                  "(105, '17891234567892'), (106, 'ARM-00042'), (107, '036000291452')"));
        // Frame 105 comes in sizes P (no barcode of its own) and G (with one).
        loja->conexao().execute(L("UPDATE produto SET tipo = 'Grade' WHERE codproduto = 105"));
        // sequenciamanual gives P the value 1 and G the value 3. The size picker lists them as P
        // then G, so index 1 is G.
        loja->conexao().execute(L("INSERT INTO tamanhos (codtamanho, descricao, sequenciamanual) VALUES "
                                  "(1, 'P', 1), (3, 'G', 3)"));
        // Grid row 20 (size G) has its own barcode, and row 21 (size P) has an empty one. The
        // size-row test picks G and expects 2000000000206.
        loja->conexao().execute(L("INSERT INTO grade (codgrade, codproduto, nomegrade, codtamanho, codcor, cor, "
                                  "codigobarra) VALUES (20, 105, 'G', 3, 1, 'PRETO', '2000000000206'), "
                                  "(21, 105, 'P', 1, 1, 'PRETO', '')"));
        // The product data is reopened so the window sees the new products, barcodes and grid.
        loja->reabrirProdutos();
    }
    static void TearDownTestSuite()
    {
        delete loja;
        loja = nullptr;
    }
    // Tests change single printing, the picture path and the label option. SetUp puts all three
    // back, along with the mobile flag, before each test.
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja->configurar(L("impressaounica"), false);
        loja->configurar(L("imagemproduto"), QString());
        loja->configurar(L("opcaoescolheretiqueta"), L("Padrão"));
        janela().mobile = false;
        loja->novoTrabalho();
    }
    TFImprimeEtiqueta& janela() { return loja->janela(); }
    report::RecordingSink& gravador() { return loja->gravador(); }

    // Prints a product with a model through the dispatcher; `tamanho` < 0: the product's barcode length.
    void imprimir(int codigo, const char* modelo, int tamanho = -1, const QString& barras = {})
    {
        // barras is handed to irPara together with the code. The cases that need an 8-digit code
        // for product 102 or CodArroz pass "96385074" here.
        ASSERT_TRUE(loja->irPara(codigo, barras));
        ContextoImpressao.ModeloImpressao = L(modelo);
        // The length comes from the current product's barcode after the move. For example,
        // 7891234567895 gives 13 and ARM-00042 gives 9, and that length is what ImprimirEtiqueta
        // receives.
        if (tamanho < 0)
            tamanho = int(janela().ZQuery1->fieldByName(L("codigobarra")).asString().size());
        gravador().clear();
        ImprimirEtiqueta(janela(), tamanho);
    }
    // Lists one entry per printed copy, with previews prefixed. Two copies of a layout appear as
    // its name twice, and one preview appears as "preview:" plus its name.
    QStringList impressos() const
    {
        QStringList nomes;
        for (const report::RecordedJob& j : loja->gravador().jobsPerCopy())
            nomes << (j.kind == report::JobKind::Preview ? L("preview:") : QString()) + j.layoutName;
        return nomes;
    }
    // Returns null when the job or its first page is missing, so callers can test for an absent
    // object before reading it.
    const report::RecordedObject* objeto(const char* nome, size_t job = 0) const
    {
        const auto& jobs = loja->gravador().jobs();
        return jobs.size() <= job || jobs[job].pages.empty() ? nullptr : jobs[job].pages[0].find(L(nome));
    }
    // A request of the mobile queue for the current product with this quantity.
    void pedidoMobile(int codigo, int quantidade)
    {
        // Earlier requests are deleted first, so the queue holds exactly one request. The query is
        // then closed and reopened so the window reads the new row. The callers clear mobile and
        // the table afterwards.
        loja->conexao().execute(L("DELETE FROM imprimiretiquetamobile"));
        loja->conexao().execute(L("INSERT INTO imprimiretiquetamobile (codproduto, qtdimp, nomebotao) "
                                  "VALUES (%1, %2, 'Imprimir')")
                                    .arg(codigo)
                                    .arg(quantidade));
        janela().VerificaEtiquetaMobile->close();
        janela().VerificaEtiquetaMobile->open();
        janela().mobile = true;
    }

    static inline Loja* loja = nullptr;
};

TEST_F(BlocosOticaA4Test, EachModelPrintsItsLayoutWithItsCopiesOrPreview)
{
    const struct {
        const char* modelo;
        int produto;
        // This is a reference to the global print-mode constants, so each case's mode is read at
        // the moment it is assigned.
        const QString& modo;
        const char* copias; // typed in the copies dialog; null: none asked
        QStringList esperado;
    } casos[] = {
        {"9,9cm Largura x 1,1cm Altura = 1 Etiqueta", 101, ImpressaoDireta, "2",
         {L("frxREtiquetaparaOtica"), L("frxREtiquetaparaOtica")}},
        {"8,3cm Largura x 1,3cm Altura = 1 Etiqueta", 101, ImpressaoDireta, "1", {L("frxREtiquetaparaOticaP")}},
        {"10,7cm Largura x 2,3cm Altura = 3 Etiquetas MOD1", 104, ImpressaoDireta, "2",
         {L("frxReportEtiqueta3x1MOD1"), L("frxReportEtiqueta3x1MOD1")}},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 10", 101, VisualizarImpressao, nullptr,
         {L("preview:frxREAN133POR1ComPreco")}},
        {GondolaMOD3, 101, ImpressaoDireta, "3",
         {L("frxREAN13GondolaMOD3"), L("frxREAN13GondolaMOD3"), L("frxREAN13GondolaMOD3")}},
        {"3,5cm Largura X  4,5cm Altura = 2 Etiquetas", 102, ImpressaoDireta, "1", {L("frx35x45cmAltura2Etiquetas")}},
        {Imagem8x6, 101, VisualizarImpressao, nullptr, {L("preview:frxReport3")}},
        {"Oferta A4 Mod 2", 101, ImpressaoDireta, nullptr, {L("preview:frxOfertaA4EmPe")}},
    };
    // Each case sets the print mode and then prints inside its own answerer. Preview cases queue
    // no copies dialog, and the "Oferta A4 Mod 2" case previews even in direct mode.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        ContextoImpressao.TipoImpressaoAtual = c.modo;
        {
            ModalAnswerer dialogos;
            if (c.copias)
                dialogos.expect().expectName(L("FQtdEtiqueta")).typeText(L(c.copias)).clickButton(L("OK"));
            imprimir(c.produto, c.modelo);
        }
        EXPECT_EQ(impressos(), c.esperado);
        // The printer name is checked only on print jobs; preview jobs are skipped.
        for (const report::RecordedJob& j : gravador().jobs()) {
            if (j.kind == report::JobKind::Print) {
                EXPECT_EQ(j.printerName, L("Argox"));
            }
        }
    }

    // The three labels of the 10,7 x 2,3 row are the product of the current row, read from the first slot.
    loja->configurar(L("impressaounica"), true);
    // With single printing on and no answerer active, no copies dialog is expected for this direct
    // print.
    ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
    imprimir(104, "10,7cm Largura x 2,3cm Altura = 3 Etiquetas MOD1", -1);
    // The first slot's query is positioned on product 104. All three description memos show its
    // name, and the third barcode shows its code.
    EXPECT_EQ(janela().QProduto1->fieldByName(L("codproduto")).asInteger(), 104);
    for (const char* o : {"MemoDescricao1", "MemoDescricao2", "MemoDescricao3"})
        EXPECT_EQ(objeto(o) ? objeto(o)->text : QString(), L("SABONETE D'ERVA"));
    EXPECT_EQ(objeto("BarCode3") ? objeto("BarCode3")->barcodeData : QString(), L("7890000000017"));
}

TEST_F(BlocosOticaA4Test, Mod3ShelfLabelHasALayoutForEveryLength)
{
    loja->configurar(L("impressaounica"), true);
    // The EAN-8 and UPC-A layouts get a product whose code they encode (a label they cannot is refused).
    const struct {
        int tamanho;
        const char* layout;
        int produto = 101;
        const char* barras = "";
    } casos[] = {{0, "frxRSemCBGondolaMOD3"},
                 {5, "frxRSemCBGondolaMOD3"},
                 {8, "frxREAN8GondolaMOD3", lojateste::CodArroz, "96385074"},
                 {12, "frxREAN12GondolaMOD3", CodUpcA},
                 {13, "frxREAN13GondolaMOD3"},
                 {11, "frxREANGGondolaMOD3"},
                 {14, "frxREANGGondolaMOD3"},
                 {20, "frxREANGGondolaMOD3"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tamanho);
        // No expectation is queued, because this path is expected to open no dialog at all.
        ModalAnswerer nenhum;
        imprimir(c.produto, GondolaMOD3, c.tamanho, L(c.barras));
        EXPECT_EQ(impressos(), QStringList{L(c.layout)});
    }
    // Preview with single printing on: the preview only, for every length.
    ContextoImpressao.TipoImpressaoAtual = VisualizarImpressao;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tamanho);
        ModalAnswerer nenhum;
        imprimir(c.produto, GondolaMOD3, c.tamanho, L(c.barras));
        EXPECT_EQ(impressos(), QStringList{L("preview:") + L(c.layout)});
    }
}

TEST_F(BlocosOticaA4Test, FourByFourMod10ChoosesByLengthAndPrintsNothingForOthers)
{
    loja->configurar(L("impressaounica"), true);
    // The EAN-8 and UPC-A layouts get a product whose code they encode (a label they cannot is refused).
    const struct {
        int tamanho;
        const char* layout; // null: nothing
        int produto = 101;
        const char* barras = "";
    } casos[] = {{8, "frxREan83por1ComPreco", lojateste::CodArroz, "96385074"},
                 {12, "frxREAN123POR1ComPreco", CodUpcA},
                 {13, "frxREAN133POR1ComPreco"},
                 {14, "frxREan143por1ComPreco"},
                 {0, nullptr},
                 {11, nullptr},
                 {15, nullptr}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tamanho);
        ModalAnswerer nenhum; // no message either
        imprimir(c.produto, "4cm Largura x 4cm Altura = 1 Etiqueta MOD 10", c.tamanho, L(c.barras));
        EXPECT_EQ(impressos(), c.layout ? QStringList{L(c.layout)} : QStringList());
    }
}

TEST_F(BlocosOticaA4Test, Ean128IsGs1ForAGtinAndCode128ForAnyOtherCode)
{
    loja->configurar(L("impressaounica"), true);
    // GTIN codes are padded to 14 digits under AI (01). For example, 7891234567895 becomes
    // (01)07891234567895, and 96385074 becomes (01)00000096385074. Any other code goes raw into
    // code128, and product 103 prints no barcode object.
    const struct {
        const char* modelo;
        int produto;
        const char* barras;
        const char* simbologia; // null: no barcode printed
        const char* dados;
    } casos[] = {
        {"9,9cm Largura x 1,1cm Altura = 1 Etiqueta", 101, "", "gs1-128", "(01)07891234567895"},
        {"9,9cm Largura x 1,1cm Altura = 1 Etiqueta", 102, "96385074", "gs1-128", "(01)00000096385074"},
        {"9,9cm Largura x 1,1cm Altura = 1 Etiqueta", CodInterno, "", "code128", "ARM-00042"},
        {"9,9cm Largura x 1,1cm Altura = 1 Etiqueta", 103, "", nullptr, ""},
        {GondolaMOD3, CodGtin14, "", "gs1-128", "(01)17891234567892"},
        {GondolaMOD3, CodInterno, "", "code128", "ARM-00042"},
    };
    for (const auto& c : casos) {
        // SCOPED_TRACE names both the model and the product, because the same model appears with
        // several products.
        SCOPED_TRACE(std::string(c.modelo) + " " + std::to_string(c.produto));
        imprimir(c.produto, c.modelo, -1, L(c.barras));
        ASSERT_EQ(gravador().jobs().size(), 1u);
        const report::RecordedObject* b = objeto("BarCode1");
        if (!c.simbologia) {
            EXPECT_EQ(b, nullptr);
            continue;
        }
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->symbology, L(c.simbologia));
        EXPECT_EQ(b->barcodeData, L(c.dados));
        EXPECT_TRUE(b->barcodeError.isEmpty()) << b->barcodeError.toStdString();
    }
}

TEST_F(BlocosOticaA4Test, LogoRowPrintsOnceOnTheJobsPrinterAndNeedsALogo)
{
    // A 60 by 30 PNG is written into a temporary directory and used later as the configured logo.
    QTemporaryDir pasta;
    const QString logo = pasta.filePath(L("logo.png"));
    QImage img(60, 30, QImage::Format_RGB32);
    img.fill(Qt::black);
    ASSERT_TRUE(img.save(logo));

    {
        // With no logo configured, one message mentioning "logotipo" is shown and nothing is
        // printed.
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(L("OK"));
        imprimir(101, Logo3x1);
        ASSERT_TRUE(dialogos.done());
        EXPECT_TRUE(dialogos.shown().at(0).text.contains(L("logotipo")));
    }
    EXPECT_TRUE(impressos().isEmpty());

    // With a readable logo configured, one row prints with no copies dialog, on Argox, with all
    // three pictures filled.
    loja->configurar(L("imagemproduto"), logo);
    {
        ModalAnswerer nenhum; // no copies asked
        imprimir(101, Logo3x1);
    }
    ASSERT_EQ(impressos(), QStringList{L("frxREtiquetaComLogo3x1")});
    EXPECT_EQ(gravador().jobs()[0].printerName, L("Argox"));
    for (const char* p : {"Picture1", "Picture2", "Picture3"})
        EXPECT_TRUE(objeto(p) && objeto(p)->hasPicture) << p;

    // A request of the mobile queue for 3 copies still prints one row.
    pedidoMobile(101, 3);
    {
        // The queued request asks for 3 copies, but the logo row still records a single copy.
        ModalAnswerer nenhum;
        imprimir(101, Logo3x1);
    }
    EXPECT_EQ(impressos(), QStringList{L("frxREtiquetaComLogo3x1")});
    janela().mobile = false;

    // A file that cannot be read is told, naming it, and nothing prints.
    loja->configurar(L("imagemproduto"), pasta.filePath(L("sumiu.png")));
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(L("OK"));
        imprimir(101, Logo3x1);
        ASSERT_TRUE(dialogos.done());
        EXPECT_TRUE(dialogos.shown().at(0).text.contains(L("sumiu.png")));
    }
    EXPECT_TRUE(impressos().isEmpty());
}

TEST_F(BlocosOticaA4Test, OfferSheetsAlwaysPreviewAndCancelInTheDatePromptShowsNothing)
{
    {
        ModalAnswerer dialogos;
        // The offer sheet asks for the promotion's end date in an input box. The typed date
        // appears in MemoValidade after the upper-case caption.
        dialogos.expect().expectName(L("InputBox")).typeText(L("31/12/2026")).clickButton(L("OK"));
        imprimir(101, "Oferta A4 Mod 1");
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(0).windowTitle, L("Atenção!"));
        EXPECT_EQ(dialogos.shown().at(0).text, L("Informe até qual dia durará a promoção:"));
    }
    EXPECT_EQ(impressos(), QStringList{L("preview:frxOfertaA4")});
    EXPECT_EQ(objeto("MemoValidade") ? objeto("MemoValidade")->text : QString(), L("PROMOÇÃO VÁLIDA ATÉ 31/12/2026"));
    {
        ModalAnswerer dialogos;
        // Cancelling the input box prints nothing, whatever was typed into it.
        dialogos.expect().expectName(L("InputBox")).typeText(L("15/01")).clickButton(L("Cancelar"));
        imprimir(101, "Oferta A4 Mod 1");
    }
    EXPECT_TRUE(impressos().isEmpty());
}

TEST_F(BlocosOticaA4Test, PictureLabelPrintsTheShopsPictureOrOurDefault)
{
    loja->configurar(L("impressaounica"), true);
    // A red 40 by 58 PNG is saved as the shop's picture, and single printing keeps this to one job
    // per print.
    QTemporaryDir pasta;
    const QString figura = pasta.filePath(L("loja.png"));
    QImage img(40, 58, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(figura));

    loja->configurar(L("imagemproduto"), figura);
    imprimir(101, Imagem8x6);
    ASSERT_NE(objeto("Picture1"), nullptr);
    EXPECT_EQ(objeto("Picture1")->pictureFile, figura);
    // Without a picture configured the default comes back, not the last shop's picture.
    loja->configurar(L("imagemproduto"), QString());
    imprimir(101, Imagem8x6);
    ASSERT_NE(objeto("Picture1"), nullptr);
    EXPECT_TRUE(objeto("Picture1")->hasPicture);
    EXPECT_TRUE(objeto("Picture1")->pictureFile.isEmpty());
}

TEST_F(BlocosOticaA4Test, MobileRequestsTakeTheRequestsCopies)
{
    // For both models, a queued request for 3 copies prints 3 copies with no copies dialog. The
    // queue and the flag are cleared after the loop.
    for (const char* modelo : {"3,5cm Largura X  4,5cm Altura = 2 Etiquetas", "9,9cm Largura x 1,1cm Altura = 1 Etiqueta"}) {
        SCOPED_TRACE(modelo);
        pedidoMobile(101, 3);
        {
            ModalAnswerer nenhum; // no copies dialog
            imprimir(101, modelo);
        }
        EXPECT_EQ(gravador().copiesPrinted(), 3);
    }
    janela().mobile = false;
    loja->conexao().execute(L("DELETE FROM imprimiretiquetamobile"));
}

TEST_F(BlocosOticaA4Test, TwentyTwoLabelSheetOpensTheComposer)
{
    ModalAnswerer dialogos;
    // This model opens the FProdutosA4MOD2 composer. Closing it by the close box prints nothing.
    dialogos.expect().expectName(L("FProdutosA4MOD2")).close();
    imprimir(101, "21cm Largura x 29,7cm Altura = 22 Etiquetas");
    EXPECT_TRUE(dialogos.done());
    EXPECT_TRUE(impressos().isEmpty());
}

TEST_F(BlocosOticaA4Test, DatedLabelPrintsTheTypedDatesAndCancelPrintsNothing)
{
    const char* const modelo = "6cm Largura x 3cm Altura = 1 Etiqueta MOD2";
    // A value left from an earlier job is seeded, so the test shows that the typed dates, not this
    // value, reach the label.
    janela().validade = L("01/01/2020"); // an earlier job's
    {
        ModalAnswerer dialogos;
        // Cancelling the dates dialog shows a confirmation message and prints nothing.
        dialogos.expect().expectName(L("FDatasFabVal")).clickButton(L("Cancelar"));
        dialogos.expect().clickButton(L("OK")); // "Cancelado com Sucesso"
        imprimir(101, modelo);
        ASSERT_TRUE(dialogos.done());
    }
    EXPECT_TRUE(impressos().isEmpty());
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .expectName(L("FDatasFabVal"))
            .run([](QWidget* w) {
                auto* d = qobject_cast<TFDatasFabVal*>(w);
                ASSERT_NE(d, nullptr);
                d->DateEdit1->setText(L("01/12/2026"));
                // The expiry date is cleared, so OK is refused with "Informe a data de validade."
                // and the dates dialog shows again (shown index 2).
                d->DateEdit2->clearDate();
            })
            .clickButton(L("OK"));
        dialogos.expect().clickButton(L("OK")); // the expiry date is required
        dialogos.expect()
            .run([](QWidget* w) { qobject_cast<TFDatasFabVal*>(w)->DateEdit2->setText(L("01/03/2027")); })
            .clickButton(L("OK"));
        dialogos.expect().expectName(L("FQtdEtiqueta")).typeText(L("2")).clickButton(L("OK"));
        // Product 102 is printed with barcode "96385074", which makes the length 8. That gives the
        // EAN-8 barcode checked below.
        imprimir(102, modelo, -1, L("96385074"));
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(1).text, L("Informe a data de validade."));
    }
    ASSERT_EQ(impressos(), QStringList({L("frxREtiqueta6x3MOD2"), L("frxREtiqueta6x3MOD2")}));
    EXPECT_EQ(objeto("MemoFabricacao") ? objeto("MemoFabricacao")->text : QString(), L("Fabricação: 01/12/2026"));
    EXPECT_EQ(objeto("MemoValidade") ? objeto("MemoValidade")->text : QString(), L("Validade: 01/03/2027"));
    // An 8-digit code prints as EAN-8, never as an empty EAN-13 box.
    ASSERT_NE(objeto("BarCode1"), nullptr);
    EXPECT_EQ(objeto("BarCode1")->symbology, L("ean8"));
    EXPECT_TRUE(objeto("BarCode1")->barcodeError.isEmpty());
}

TEST_F(BlocosOticaA4Test, SizeRowPrintsThePickedProductsAndSizesAndCancelPrintsNothing)
{
    const char* const modelo = "3,4cm Largura x 6cm Altura = 3 Etiquetas";
    // Types 105 into the first slot and picks size G, which is index 1 after P. activated is
    // emitted by hand, because setCurrentIndex does not emit it. The second slot gets 101, and the
    // third is left empty.
    const auto escolher = [](QWidget* w) {
        auto* s = qobject_cast<TFProdutos3x1Grade*>(w);
        ASSERT_NE(s, nullptr);
        seletoresteste::Digitar(s->edt1, L("105"));
        ASSERT_EQ(s->DBLookupComboBox4->count(), 2); // P, G
        s->DBLookupComboBox4->setCurrentIndex(1);
        emit s->DBLookupComboBox4->activated(1);
        seletoresteste::Digitar(s->edt2, L("101"));
        seletoresteste::Digitar(s->edt3, QString());
    };
    {
        ModalAnswerer dialogos;
        // Cancelling the picker prints nothing, even after all three slots were filled.
        dialogos.expect().expectName(L("FProdutos3x1Grade")).run(escolher).clickButton(L("Cancelar"));
        imprimir(101, modelo);
        ASSERT_TRUE(dialogos.done());
    }
    EXPECT_TRUE(impressos().isEmpty());
    {
        ModalAnswerer dialogos;
        dialogos.expect().expectName(L("FProdutos3x1Grade")).run(escolher).clickButton(L("OK"));
        dialogos.expect().expectName(L("FQtdEtiqueta")).typeText(L("1")).clickButton(L("OK"));
        imprimir(101, modelo);
        ASSERT_TRUE(dialogos.done());
    }
    ASSERT_EQ(impressos(), QStringList{L("frxR34x60Etiqueta3x1")});
    const auto texto = [this](const char* o) { return objeto(o) ? objeto(o)->text : L("<none>"); };
    const auto barras = [this](const char* o) { return objeto(o) ? objeto(o)->barcodeData : L("<none>"); };
    EXPECT_EQ(texto("MemoDescricao1"), L("ARMACAO ACETATO CX 6"));
    EXPECT_EQ(texto("MemoTamanho1"), L("Tamanho: G"));
    // The first slot prints the barcode of size G (2000000000206) instead of product 105's own
    // GTIN-14.
    EXPECT_EQ(barras("BarCode1"), L("2000000000206")); // the size's own barcode
    EXPECT_EQ(texto("MemoDescricao2"), L("CAFE TORRADO 500G"));
    EXPECT_EQ(texto("MemoTamanho2"), L("<none>")); // no bare "Tamanho:"
    EXPECT_EQ(barras("BarCode2"), L("7891234567895")); // no size: the product's
    // The third position was left empty: it prints blank.
    for (const char* o : {"MemoDescricao3", "MemoRef3", "MemoTamanho3", "BarCode3", "Picture3"})
        EXPECT_EQ(objeto(o), nullptr) << o;

    // A request of the mobile queue shows the picker and takes the request's copies.
    pedidoMobile(101, 3);
    {
        ModalAnswerer dialogos;
        // In mobile mode the picker still opens. OK is pressed with nothing chosen, and the
        // request's 3 copies are printed.
        dialogos.expect().expectName(L("FProdutos3x1Grade")).clickButton(L("OK"));
        imprimir(101, modelo);
        ASSERT_TRUE(dialogos.done());
    }
    EXPECT_EQ(gravador().copiesPrinted(), 3);
    janela().mobile = false;
    loja->conexao().execute(L("DELETE FROM imprimiretiquetamobile"));
}

// ---- The label option switch ----

enum class Caminho { Botao, Ofertas, Mobile };

TEST_F(BlocosOticaA4Test, OptionSwitchByOptionModelOfferModelAndPrintPath)
{
    // The main and offer paths get different printers, Argox and Elgin, both printing directly.
    loja->configurar(L("tipoimpressao"), ImpressaoDireta);
    loja->configurar(L("tipoimpressaooferta"), ImpressaoDireta);
    loja->configurar(L("selecaoimpressora"), L("Argox"));
    loja->configurar(L("selecaoimpressoraoferta"), L("Elgin"));
    // The composer pointer is remembered from the first case that opens it, to prove that later
    // openings reuse the same form.
    TFProdutosA4MOD3* compositor = nullptr;
    const struct {
        const char* opcao;
        const char* modelo;
        const char* oferta;
        Caminho caminho;
        const char* formulario; // null: none opens
        int itemLista;          // item of the list form's option, when it opens
        QStringList impressos;
        bool avisoNadaImpresso = false; // MOD 26 and MOD 27 print only with "Etiqueta Principal": the user is told
    } casos[] = {
        {"Padrão", Mod26, Folha16, Caminho::Botao, nullptr, -1, {}, true},
        {"Padrão", Mod27, Folha16, Caminho::Botao, nullptr, -1, {}, true},
        {"Etiqueta Principal", Mod26, "", Caminho::Botao, nullptr, -1, {L("frxR3por1MOD26"), L("frxR3por1MOD26")}},
        {"Etiqueta Principal", Mod26, "", Caminho::Mobile, nullptr, -1, {L("frxR3por1MOD26"), L("frxR3por1MOD26")}},
        {"Etiqueta Principal", Mod27, "", Caminho::Botao, "FListaSelecionaProdutoEtiqueta", 0, {}},
        {"Etiqueta Principal", Gondola, Folha16, Caminho::Botao, nullptr, -1, {L("frxREAN13Gondola"), L("frxREAN13Gondola")}},
        {"Etiqueta de Oferta", Gondola, Folha16, Caminho::Botao, "FProdutosA4MOD3", -1,
         {L("frxREAN13Gondola"), L("frxREAN13Gondola")}},
        {"Etiqueta de Oferta", Gondola, Folha16, Caminho::Mobile, "FProdutosA4MOD3", -1,
         {L("frxREAN13Gondola"), L("frxREAN13Gondola")}},
        {"Etiqueta de Oferta", Mod26, "Oferta A4 Mod 1", Caminho::Botao, nullptr, -1, {}, true},
        {"etiqueta de oferta", Mod26, Folha16, Caminho::Botao, nullptr, -1, {}, true},
        {"Etiqueta Principal ", Mod26, Folha16, Caminho::Botao, nullptr, -1, {}, true},
    };
    // Each case sets the option and both models. Mobile cases queue a request for 2 copies. Every
    // case prints product 101 through ImprimirProdutoAtual.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.opcao) + " | " + c.modelo + " | " + c.oferta + " | " +
                     std::to_string(int(c.caminho)));
        loja->configurar(L("opcaoescolheretiqueta"), L(c.opcao));
        loja->configurar(L("modelo"), L(c.modelo));
        loja->configurar(L("modeloetiquetaoferta"), L(c.oferta));
        if (c.caminho == Caminho::Mobile)
            pedidoMobile(101, 2);
        ASSERT_TRUE(loja->irPara(101));
        gravador().clear();
        int itemVisto = -1;
        {
            ModalAnswerer dialogos;
            // Only the button path with something to print asks for copies (2 are typed). On the
            // mobile path the queued quantity of 2 is used.
            if (c.caminho == Caminho::Botao && c.impressos.size() > 0)
                dialogos.expect().expectName(L("FQtdEtiqueta")).typeText(L("2")).clickButton(L("OK"));
            if (c.formulario) {
                dialogos.expect()
                    .expectName(L(c.formulario))
                    .run([&itemVisto](QWidget* w) {
                        // Only the list form is cast, and its checked option is read. For the MOD
                        // 27 case under "Etiqueta Principal" that option is 0.
                        if (auto* lista = qobject_cast<TFListaSelecionaProdutoEtiqueta*>(w))
                            itemVisto = lista->RGOpcaoEtiqueta->checkedId();
                    })
                    .close();
            }
            if (c.avisoNadaImpresso)
                dialogos.expect().clickButton(L("OK"));
            ImprimirProdutoAtual(janela(), c.caminho == Caminho::Ofertas ? BotaoImpressao::Ofertas
                                                                         : BotaoImpressao::Imprimir);
            if (c.avisoNadaImpresso) {
                ASSERT_TRUE(dialogos.done());
                // The warning is the last modal shown, and it names the model that was set in the
                // case.
                EXPECT_EQ(dialogos.shown().back().text,
                          L("O modelo \"%1\" só é impresso com a opção \"Etiqueta Principal\" em \"Impressão "
                            "Principal\" na Configuração. Nenhuma etiqueta foi impressa.")
                              .arg(L(c.modelo)));
            }
        }
        EXPECT_EQ(impressos(), c.impressos);
        if (c.itemLista >= 0) {
            EXPECT_EQ(itemVisto, c.itemLista);
        }
        // FProdutosA4MOD3 stays alive after being closed. The mobile case opens the same composer
        // as the button case before it.
        if (c.formulario && QLatin1String(c.formulario) == QLatin1String("FProdutosA4MOD3")) {
            // Made once and kept: the second opening shows the same composer.
            ASSERT_NE(FProdutosA4MOD3, nullptr);
            if (compositor) {
                EXPECT_EQ(FProdutosA4MOD3, compositor);
            }
            compositor = FProdutosA4MOD3;
        }
        // The mobile flag is cleared after every case, so the next case goes through the copies
        // dialog again.
        janela().mobile = false;
    }
    loja->conexao().execute(L("DELETE FROM imprimiretiquetamobile"));
}

TEST_F(BlocosOticaA4Test, OfferSwitchThenTheMod4BlockPrintsItsLabel)
{
    // The offer option points at the MOD4 shelf model, with direct printing and single printing.
    // QuantidadeImpressao is set to 1 directly, since no copies dialog is queued.
    loja->configurar(L("opcaoescolheretiqueta"), L("Etiqueta de Oferta"));
    loja->configurar(L("modeloetiquetaoferta"), L(GondolaMOD4));
    loja->configurar(L("tipoimpressaooferta"), ImpressaoDireta);
    loja->configurar(L("impressaounica"), true);
    ASSERT_TRUE(loja->irPara(101));
    ContextoImpressao.QuantidadeImpressao = 1;
    {
        ModalAnswerer dialogos;
        // Through the Ofertas button, the list form shows first and is closed. The
        // additional-information dialog follows and is confirmed, and then the MOD4 block prints.
        dialogos.expect().expectName(L("FListaSelecionaProdutoEtiqueta")).close();
        dialogos.expect().expectName(L("FInformacoesAdicionaisGondolaProduto")).clickButton(L("OK"));
        ImprimirProdutoAtual(janela(), BotaoImpressao::Ofertas);
        EXPECT_TRUE(dialogos.done());
    }
    ASSERT_FALSE(impressos().isEmpty());
    EXPECT_TRUE(impressos().constLast().contains(L("MOD4"))) << impressos().join(u',').toStdString();
}

} // namespace
