// The 3 x 2 cm strips with dialogs of their own (MOD 16, 17, 28 to 42) and the two- and three-across picker
// labels, through the dispatcher on a real main window over a small shop: the dialogs answered as a user
// would, then what each job printed (recording sink): layout, copies, the texts and barcodes of the labels;
// what every cancel prints (nothing); the price stickers of MOD 16 entry by entry.
#include "controls/TDBLookupComboBoxC.h"
#include "dispatch/Imprimir.h"
#include "platform/report/RecordingSink.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dialogs/seletores/SeletoresTestes.h"
#include "tests/support/Modal.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <functional>
#include <gtest/gtest.h>

using lojateste::Loja;
using testsupport::ModalAnswer;
using testsupport::ModalAnswerer;
using namespace seletoresteste;

namespace {

// Converts a UTF-8 literal to QString, so that accented texts such as "Operação cancelada!"
// compare equal to what the program shows.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// Finds a child widget of type W anywhere under the dialog by object name. A missing one is
// reported as a non-fatal failure naming it, and the null pointer is still returned to the caller.
template <class W = QLineEdit>
W* filho(QWidget* janela, const char* nome)
{
    auto* w = janela->findChild<W*>(QLatin1String(nome));
    EXPECT_NE(w, nullptr) << nome;
    return w;
}

// The text an object printed; "-" when it was not printed.
QString texto(const report::RecordedJob& job, const char* objeto)
{
    // Only the job's first page is searched, so an object that appears only on a later page reads
    // as not printed.
    const report::RecordedObject* o = job.pages.at(0).find(QLatin1String(objeto));
    if (!o)
        return QStringLiteral("-");
    // A barcode comes back as "symbology:data", for example "ean13:7891234567895". One string then
    // checks both the type the layout chose and the code it carries; any other object gives its
    // text.
    return o->kind == report::ObjectKind::Barcode ? o->symbology + u':' + o->barcodeData : o->text;
}

const char* const Mod16 = "3cm Largura x 2cm Altura = 3 Etiquetas MOD 16";

// Fixture with one shop shared by the whole suite. It is built once in SetUpTestSuite, and every
// test resets four settings and starts a new job, so each test begins from the same configuration.
class BlocosTiras3x2Test : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Without a PostgreSQL server the suite setup returns early and leaves loja null. SetUp
        // then calls REQUIRE_POSTGRES before it touches loja.
        if (!testsupport::postgresServer())
            return;
        loja = CriarLoja(QStringLiteral("dispatch_tiras3x2"));
        db::Connection& c = loja->conexao();
        // The doubled quote is SQL's escape for one quote, so aplicacao is stored as "Uso
        // [externo] 'diário'", which MOD 29 is expected to print verbatim. The 16.90 resale price
        // is what MOD 36 shows on its card line and MOD 39/40 show on their price lines.
        c.execute(QStringLiteral("UPDATE produto SET precorevenda = 16.90, aplicacao = 'Uso [externo] ''diário''' "
                                 "WHERE codproduto = 101"));
        // Product 105 becomes a grid product; the grid models then pick its variants 21 and 22
        // inserted below.
        c.execute(QStringLiteral("UPDATE produto SET tipo = 'Grade' WHERE codproduto = 105"));
        // Two products whose barcodes have 12 and 14 digits. MOD 33 and MOD 16 print them as UPC-A
        // and Code 128C, and MOD 42 prints the 12-digit one as Code 128.
        c.execute(QStringLiteral("INSERT INTO produto (codproduto, descricao, preco, unidademedida) VALUES "
                                 "(110, 'REFRIGERANTE LATA', 4.50, 'UN'), (111, 'CAIXA FARDO 12UN', 48.00, 'CX')"));
        c.execute(QStringLiteral("INSERT INTO codigobarra (codproduto, codigobarra) VALUES (110, '036000291452'), "
                                 "(111, '17891234567892')"));
        c.execute(QStringLiteral("INSERT INTO tamanhos (codtamanho, descricao, sequenciamanual) VALUES (1, 'P', 1), "
                                 "(2, 'M', 2)"));
        // Variant 21 (size P, AZUL) has its own barcode and variant 22 (size M) has none. The grid
        // tests select variant 21 and expect its barcode, not the product's.
        c.execute(QStringLiteral("INSERT INTO grade (codgrade, codproduto, nomegrade, codtamanho, codcor, cor, "
                                 "codigobarra) VALUES (21, 105, 'P', 1, 1, 'AZUL', '7894900011517'), "
                                 "(22, 105, 'M', 2, 2, 'VERDE', NULL)"));
        // Two lots of product 101. The MOD 37 case selects row 1 of the lot grid and expects
        // "L-MEIO" with validity 01/05/2027, taken from the second row here.
        c.execute(QStringLiteral(
            "INSERT INTO loteproduto (codloteproduto, codproduto, numerolote, quantidadelote, datacompra, "
            "datavalidade) VALUES (1, 101, 'L-ANTIGO', 10, '2026-10-01', '2027-04-01'), "
            "(2, 101, 'L-MEIO', 20, '2026-11-01', '2027-05-01')"));
        // The rows changed above by direct SQL are read again through the shop before any test
        // runs.
        loja->reabrirProdutos();
    }
    static void TearDownTestSuite()
    {
        // Deleting a null loja, after a skipped setup, is a no-op.
        delete loja;
        loja = nullptr;
    }
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        // These four settings are switched off before every test. Tests that need one switch it on
        // themselves: etiquetadeprecoproduto in the cancel and price-sticker tests, impressaounica
        // in the MOD 16 barcode-length test.
        for (const char* c : {"impressaounica", "pesquisarprodutoporcodigobarra", "utilizarpesquisacodalternativoa",
                              "etiquetadeprecoproduto"})
            loja->configurar(QLatin1String(c), false);
        loja->novoTrabalho();
    }
    // The dispatcher's print of a model for a product (its barcode row chosen by `codigobarra`), started as
    // "Imprimir" does: the settings row's model, which the price picker reads too.
    bool imprimir(const char* modelo, int codproduto = lojateste::CodCafe, const QString& codigobarra = {})
    {
        // The model is written both to the settings row and to ContextoImpressao, because the
        // dispatcher and the price picker read different ones of the two.
        loja->configurar(QStringLiteral("modelo"), L(modelo));
        ContextoImpressao.ModeloImpressao = L(modelo);
        // EXPECT rather than ASSERT: a failed move is reported, but the print still runs on
        // whatever row is current.
        EXPECT_TRUE(loja->irPara(codproduto, codigobarra));
        const QString codigo = loja->janela().ZQuery1->fieldByName(QStringLiteral("codigobarra")).asString();
        // The dispatcher gets the length of the current row's barcode. For example "7891234567895"
        // passes 13, and for MOD 16 that length chooses the layout.
        return ImprimirEtiqueta(loja->janela(), int(codigo.size()));
    }
    // One entry per recorded job, each carrying its copies count. jobsPerCopy, used where the
    // copies dialog is answered, gives one entry per printed copy instead.
    const std::vector<report::RecordedJob>& jobs() { return loja->gravador().jobs(); }

    // Static so that the suite-level setup and teardown and every test share the single shop.
    static inline Loja* loja = nullptr;
};

// Steps of the dialogs one model opens, in order; the copies dialog is answered by the table.
using Respostas = std::function<void(ModalAnswerer&)>;

// Builds the answers for a picker dialog: it types each field/value pair in the given order, then
// clicks OK. The pairs are captured by value because the lambdas run later, when the dialog
// appears.
Respostas seletorTres(std::vector<std::pair<const char*, const char*>> digitados)
{
    return [digitados](ModalAnswerer& d) {
        d.expect()
            .run([digitados](QWidget* s) {
                for (const auto& [campo, valor] : digitados)
                    Digitar(filho(s, campo), L(valor));
            })
            .clickButton(L("OK"));
    };
}

// One model under test: its name, the answers to its own dialogs, the layout its jobs must use,
// and object texts checked on the first copy only.
struct CasoModelo {
    const char* modelo;
    Respostas respostas;
    const char* layout;
    std::vector<std::pair<const char*, const char*>> textos; // of the first copy
};

TEST_F(BlocosTiras3x2Test, EveryModelPrintsItsLayoutWithWhatItsDialogsAnswered)
{
    // Used for models that open no dialog of their own, so only the copies dialog is answered.
    const Respostas nada = [](ModalAnswerer&) {};
    // Cases where a label is left empty in the picker, such as MOD 30's edt2, expect "-" for that
    // label's objects. In MOD 33 each label shows only the barcode object matching its code's
    // length (13 gives EAN-13, 12 gives UPC-A, 14 gives Code 128C), and the other two objects are
    // absent.
    const CasoModelo casos[] = {
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 28",
         [](ModalAnswerer& d) {
             // MOD 28's price dialog is given 3 installments of 10,00, and its labels are expected
             // to read "3x R$ 10,00".
             d.expect()
                 .expectName(L("FVerificaPrecoProdutoEtiqueta"))
                 .typeText(L("3"), L("CEParcelas"))
                 .typeText(L("10,00"), L("CePrecoAPrazo"))
                 .clickButton(L("OK"));
         },
         "frxR3x2MOD28",
         {{"MemoValor1", "3x R$ 10,00"}, {"MemoValor3", "3x R$ 10,00"}, {"MemoDescricao2", "Ref.: 101 - CAFE TORRADO 500G"}}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 29", nada, "frxR3x2MOD29",
         {{"MemoValor1", "Uso [externo] 'diário'"}, {"BarCode1", "ean13:7891234567895"}}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 30", seletorTres({{"edt1", "101"}, {"edt3", "104"}}),
         "frxR3por2MOD30",
         {{"MemoDescricao1", "CAFE TORRADO 500G"}, {"MemoDescricao2", "-"}, {"MemoDescricao3", "SABONETE D'ERVA"}}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 31", nada, "frx3cmx2cm3EtiquetasMOD30",
         {{"MemoDescricao1", "101 - CAFE TORRADO 500G"}, {"MemoPreco2", "R$ 15,49"}, {"BarCode3", "ean13:7891234567895"}}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 32",
         [](ModalAnswerer& d) {
             // MOD 32's dialog takes only the a-prazo price (12,50); the a-vista line is expected
             // to show the product's own 15,49.
             d.expect().expectName(L("FValoresProdutosEtiqueta")).typeText(L("12,50"), L("CurrencyEdit2")).clickButton(L("OK"));
         },
         "frxR3por1MOD32", {{"MemoAPrazo1", "R$ 12,50"}, {"MemoAVista1", "R$ 15,49"}}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 33", seletorTres({{"edt1", "101"}, {"edt2", "110"}, {"edt3", "111"}}),
         "frxR3Ppor2MOD33",
         {{"BarCodeEan13_1", "ean13:7891234567895"}, {"BarCodeUpca_1", "-"}, {"BarCodeCode128_1", "-"},
          {"BarCodeUpca_2", "upca:036000291452"}, {"BarCodeEan13_2", "-"},
          {"BarCodeCode128_3", "code128c:17891234567892"}, {"BarCodeEan13_3", "-"}}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 34", seletorTres({{"edt2", "104"}}), "frxR3por1MOD34",
         {{"MemoDescricao1", "-"}, {"MemoDescricao2", "SABONETE D'ERVA"}, {"BarCode2", "ean13:7890000000017"}}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 35", seletorTres({{"edt1", "104"}}), "frxR3por1MOD35",
         {{"MemoRef1", "RF: ALT-104"}, {"MemoPreco1", "R$ 3,25"}}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 36", nada, "frxR3por1MOD36",
         {{"MemoAVista1", "R$ 15,49"}, {"MemoCartao1", "R$ 16,90"}}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 37",
         [](ModalAnswerer& d) {
             d.expect()
                 .expectName(L("FDadosLote"))
                 .run([](QWidget* w) {
                     // A failed ASSERT here returns only from this lambda. The OK click that
                     // follows is a separate step of the answer.
                     auto* grade = w->findChild<QAbstractItemView*>(QStringLiteral("dbgLote"));
                     ASSERT_NE(grade, nullptr);
                     // Row 1 is the second row of the lot grid; the expectations below tie it to
                     // lot L-MEIO.
                     grade->setCurrentIndex(grade->model()->index(1, 0));
                 })
                 .clickButton(L("OK"));
         },
         "frxR3por1MOD37",
         {{"MemoLote1", "Lote: L-MEIO"}, {"MemoValidade3", "Val.: 01/05/2027"}, {"MemoUnidade2", "1 UN"},
          {"BarCode1", "code128:7891234567895"}}},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 42", nada, "frxReport3CarreirasMOD42",
         {{"BarCode2", "ean13:7891234567895"}, {"MemoPreco1", "R$ 15,49"}}},
        {"8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD 2", seletorTres({{"edt1", "alt-104"}}),
         "frxrprtEtDestacavel2x1LogoTopoMOD2", {{"MemoDescricao1", "SABONETE D'ERVA"}, {"MemoDescricao2", "-"}}},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas MOD2", seletorTres({{"Edit2", "104"}}),
         "frxReportEtiquetaDestacavel2x1MOD2", {{"MemoPreco2", "R$ 3,25"}, {"MemoDescricao1", "-"}}},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas MOD3", seletorTres({{"edt1", "101"}, {"edttamanho1", "GG"}}),
         "frxrprtEtDestacavel2x1MOD3", {{"MemoTamanho1", "Tamanho: GG"}, {"MemoPreco1", "R$ 15,49"}}},
    };
    // For each model: clear the sink, queue its own dialogs, then queue the copies dialog answered
    // with 2, print, and require every queued answer to have been used.
    for (const CasoModelo& c : casos) {
        SCOPED_TRACE(c.modelo);
        loja->gravador().clear();
        {
            // The answerer lives only in this block, so the recorded jobs are read after it has
            // gone.
            ModalAnswerer dialogos;
            c.respostas(dialogos);
            // The copies dialog is always queued after the model's own dialogs, matching the order
            // in which they appear.
            dialogos.expect().expectName(L("FQtdEtiqueta")).typeText(L("2")).clickButton(L("OK"));
            imprimir(c.modelo);
            EXPECT_TRUE(dialogos.done());
        }
        const std::vector<report::RecordedJob>& copias = loja->gravador().jobsPerCopy();
        // Two copies typed in the copies dialog give two per-copy entries, and every one of them
        // is checked for kind, layout and printer.
        ASSERT_EQ(copias.size(), 2u);
        for (const report::RecordedJob& job : copias) {
            EXPECT_EQ(job.kind, report::JobKind::Print);
            EXPECT_EQ(job.layoutName, L(c.layout));
            EXPECT_EQ(job.printerName, L("Argox"));
        }
        // Texts are compared as std::string so that gtest prints both values on a mismatch.
        for (const auto& [objeto, esperado] : c.textos)
            EXPECT_EQ(texto(copias.at(0), objeto).toStdString(), esperado) << objeto;
    }
}

TEST_F(BlocosTiras3x2Test, Mod28RefusesAPriceOfZeroWhereItIsTypedAndPrintsTheCorrectedOne)
{
    {
        ModalAnswerer d;
        // A zero a-vista price is refused with a message, which the next step answers. The same
        // price dialog is then answered again, this time with a valid a-vista and a zero a-prazo.
        d.expect().typeText(L("0"), L("CEPrecoAVista")).clickButton(L("OK"));
        d.expect().clickButton(L("OK"));
        d.expect()
            .typeText(L("10,00"), L("CEPrecoAVista"))
            .typeText(L("0"), L("CePrecoAPrazo"))
            .clickButton(L("OK"));
        d.expect().clickButton(L("OK"));
        d.expect().typeText(L("5,00"), L("CePrecoAPrazo")).clickButton(L("OK"));
        d.expect().expectName(L("FQtdEtiqueta")).typeText(L("1")).clickButton(L("OK"));
        imprimir("3cm Largura x 2cm Altura = 3 Etiquetas MOD 28");
        ASSERT_TRUE(d.done());
        // The order of shown() is: price dialog, first message, price dialog again, second
        // message, price dialog a third time, copies dialog. Indices 1 and 3 are therefore the two
        // refusals.
        EXPECT_EQ(d.shown().at(1).text, L("Valor à Vista Inválido!"));
        EXPECT_EQ(d.shown().at(3).text, L("Valor à Prazo Inválido!"));
    }
    ASSERT_EQ(jobs().size(), 1u);
    // The single job carries the corrected a-prazo 5,00, not either refused zero.
    EXPECT_EQ(texto(jobs().at(0), "MemoValor2"), L("1x R$ 5,00"));
}

TEST_F(BlocosTiras3x2Test, GridModelsPrintTheChosenVariantsAndItsSizes)
{
    const struct {
        const char* modelo;
        const char* layout;
        std::vector<std::pair<const char*, const char*>> textos;
    } casos[] = {
        {"10,2cm Largura x 6cm Altura = 3 Etiquetas MOD1", "frxREtiqueta3x1ComLogoMOD1",
         {{"MemoGrade1", "Tam.: P"}, {"MemoCodigo1", "Código: 105"}, {"MemoGrade2", ""}, {"MemoDescricao2", "CAFE TORRADO 500G"}}},
        {"10,2cm Largura x 6cm Altura = 3 Etiquetas MOD2", "frxREtiqueta3x1ComLogoComPreco",
         {{"MemoPreco1", "R$ 59,90"}, {"MemoGrade1", "Tam.: P"}}},
        {"10,2cm Largura x 6cm Altura = 3 Etiquetas MOD3", "frxREtiqueta3x1ComLogoMOD3",
         {{"MemoCor1", "AZUL"}, {"BarCode1", "ean13:7894900011517"}, {"MemoDescricao2", "-"}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        loja->gravador().clear();
        ModalAnswerer dialogos;
        // Label 1 is grid product 105, variant 21 and size 1; label 2 is plain product 101. The
        // expected texts show label 2 with an empty grid line ("") under MOD1 and no description
        // at all ("-") under MOD3.
        dialogos.expect()
            .run([](QWidget* s) {
                Digitar(filho(s, "edt1"), L("105"));
                PassarPor(filho<QWidget>(s, "DBLookupComboBox1"));
                filho<TDBLookupComboBoxC>(s, "DBLookupComboBox4")->setKeyValue(21);
                filho<TDBLookupComboBoxC>(s, "DBLookupComboBox7")->setKeyValue(1);
                Digitar(filho(s, "edt2"), L("101"));
            })
            .clickButton(L("OK"));
        dialogos.expect().expectName(L("FQtdEtiqueta")).typeText(L("1")).clickButton(L("OK"));
        imprimir(c.modelo);
        EXPECT_TRUE(dialogos.done());
        ASSERT_EQ(jobs().size(), 1u);
        EXPECT_EQ(jobs().at(0).layoutName, L(c.layout));
        for (const auto& [objeto, esperado] : c.textos)
            EXPECT_EQ(texto(jobs().at(0), objeto).toStdString(), esperado) << objeto;
    }
}

TEST_F(BlocosTiras3x2Test, EveryCancelPrintsNothing)
{
    const struct {
        const char* modelo;
        const char* mensagem; // shown after the cancel; empty: none
    } casos[] = {
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 17", ""},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 28", ""},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 30", ""},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 32", "Operação cancelada!"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 33", ""},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 34", ""},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 35", ""},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 37", "Operação cancelada!"},
        {"8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD 2", ""},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas MOD2", ""},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas MOD3", ""},
        {"10,2cm Largura x 6cm Altura = 3 Etiquetas MOD1", ""},
        {"10,2cm Largura x 6cm Altura = 3 Etiquetas MOD3", ""},
    };
    // Switched on for the whole test, so the MOD 16 cancel further down meets the price picker
    // rather than a product label.
    loja->configurar(QStringLiteral("etiquetadeprecoproduto"), true);
    for (const auto& c : casos) {
        // Each model is tried twice: once with its Cancelar button and once by closing the first
        // dialog's window.
        for (const bool fechar : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.modelo << (fechar ? " closed" : " cancelled"));
            // Resetting the flag means a cancel left by the previous run cannot be the reason this
            // print stops.
            loja->janela().cancelado = false; // a stale flag never decides
            ModalAnswerer dialogos;
            ModalAnswer& r = dialogos.expect();
            if (fechar)
                r.close();
            else
                r.clickButton(L("Cancelar"));
            // A non-empty message means the dialog's cancel is followed by a message box, answered
            // with OK.
            if (*c.mensagem)
                dialogos.expect().clickButton(L("OK"));
            imprimir(c.modelo);
            EXPECT_TRUE(dialogos.done());
            // The message text is checked only when both dialogs actually appeared.
            if (*c.mensagem && dialogos.shown().size() == 2) {
                EXPECT_EQ(dialogos.shown().at(1).text, L(c.mensagem));
            }
            // The sink is never cleared inside this loop, so an empty list also proves that no
            // earlier case printed.
            EXPECT_TRUE(jobs().empty());
        }
    }
    // The price stickers too.
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(L("Cancelar"));
        imprimir(Mod16);
        EXPECT_TRUE(dialogos.done());
    }
    EXPECT_TRUE(jobs().empty());
    // MOD 29 shows no dialog: an earlier cancel does not stop it.
    loja->janela().cancelado = true;
    {
        ModalAnswerer copias;
        copias.expect().expectName(L("FQtdEtiqueta")).typeText(L("1")).clickButton(L("OK"));
        imprimir("3cm Largura x 2cm Altura = 3 Etiquetas MOD 29");
    }
    EXPECT_EQ(jobs().size(), 1u);
}

// The entries below are 4 × 12,50, 4 × 1.234,50 and 2 × 9,90, which is 10 stickers. At three per
// strip they fill 4 jobs in order, the last one with a single sticker and two empty places.
TEST_F(BlocosTiras3x2Test, PriceStickersPrintEachEntrysStickersAndNothingInPreview)
{
    loja->configurar(QStringLiteral("etiquetadeprecoproduto"), true);
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([](QWidget* s) {
                Digitar(filho(s, "edtquantidade1"), L("4"));
                Digitar(filho(s, "CurrencyEdit1"), L("12,50"));
                Digitar(filho(s, "edtquantidade2"), L("4"));
                Digitar(filho(s, "CurrencyEdit2"), L("1234,50"));
                Digitar(filho(s, "edtquantidade3"), L("2"));
                Digitar(filho(s, "CurrencyEdit3"), L("9,90"));
            })
            .clickButton(L("OK"));
        imprimir(Mod16);
        EXPECT_TRUE(dialogos.done());
    }
    ASSERT_EQ(jobs().size(), 4u);
    // Row j lists the three a-vista prices of job j. "" marks an empty place, where the object is
    // printed with no text, unlike "-", which means not printed.
    const char* esperado[4][3] = {{"R$ 12,50", "R$ 12,50", "R$ 12,50"},
                                  {"R$ 12,50", "R$ 1.234,50", "R$ 1.234,50"},
                                  {"R$ 1.234,50", "R$ 1.234,50", "R$ 9,90"},
                                  {"R$ 9,90", "", ""}};
    for (size_t j = 0; j < 4; ++j) {
        const report::RecordedJob& job = jobs().at(j);
        EXPECT_EQ(job.layoutName, L("frxR3por1MOD16Preco"));
        EXPECT_EQ(job.copies, 1);
        EXPECT_EQ(job.printerName, L("Argox"));
        for (int p = 0; p < 3; ++p) {
            const QString avista = texto(job, QStringLiteral("MemoPrecoAVista%1").arg(p + 1).toLatin1().constData());
            EXPECT_EQ(avista, L(esperado[j][p])) << j << ' ' << p;
            // An empty place also has empty installment and payment texts; a filled place always
            // shows "10x" and "Cartão".
            const bool vazio = !*esperado[j][p];
            EXPECT_EQ(texto(job, QStringLiteral("MemoParcelas%1").arg(p + 1).toLatin1().constData()),
                      vazio ? QString() : L("10x"));
            EXPECT_EQ(texto(job, QStringLiteral("MemoFormaPgto%1").arg(p + 1).toLatin1().constData()),
                      vazio ? QString() : L("Cartão"));
        }
    }
    // The second place of job 1 holds 1.234,50, and its a-prazo text is one tenth of that,
    // matching the "10x" installments.
    EXPECT_EQ(texto(jobs().at(1), "MemoPrecoAPrazo2"), L("R$ 123,45"));

    // Twelve stickers of one price: one job of four copies.
    loja->gravador().clear();
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([](QWidget* s) {
                // Twelve stickers at one price make 12 / 3 = 4 identical strips. Clearing the
                // other quantities leaves this as the only entry, so the strips go out as one job
                // with 4 copies.
                Digitar(filho(s, "edtquantidade1"), L("12"));
                Digitar(filho(s, "CurrencyEdit1"), L("2,00"));
                Digitar(filho(s, "edtquantidade2"), QString());
                Digitar(filho(s, "edtquantidade3"), QString());
            })
            .clickButton(L("OK"));
        imprimir(Mod16);
    }
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(jobs().at(0).copies, 4);

    // No preview of price stickers: no picker, nothing printed.
    loja->gravador().clear();
    // Preview mode. The answerer has no steps queued, so the price picker must not open at all.
    ContextoImpressao.TipoImpressaoAtual = VisualizarImpressao;
    ModalAnswerer nenhum;
    imprimir(Mod16);
    EXPECT_TRUE(jobs().empty());
}

TEST_F(BlocosTiras3x2Test, ProductLabelsOfMod16TakeTheLayoutOfTheBarcodeLengthAndTheStandardCopies)
{
    const struct {
        int produto;
        const char* codigo;
        const char* layout;
        const char* barras;
    } casos[] = {
        {102, "96385074", "frxREan83por1MOD16", "ean8:96385074"},
        {110, "036000291452", "frxREan123por1MOD16", "upca:036000291452"},
        {101, "7891234567895", "frxREan133por1MOD16", "ean13:7891234567895"},
        {111, "17891234567892", "frxREan143por1MOD16", "code128c:17891234567892"},
    };
    for (const auto& c : casos) {
        for (const bool unica : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.layout << (unica ? " single printing" : ""));
            loja->gravador().clear();
            // With impressaounica on, no copies dialog is queued and one copy is expected; with it
            // off, the answer 2 gives two copies.
            loja->configurar(QStringLiteral("impressaounica"), unica);
            // Reset before each case so that a quantity left by an earlier print does not change
            // the copies count.
            ContextoImpressao.QuantidadeImpressao = 1;
            ModalAnswerer dialogos;
            if (!unica)
                dialogos.expect().expectName(L("FQtdEtiqueta")).typeText(L("2")).clickButton(L("OK"));
            imprimir(Mod16, c.produto, L(c.codigo));
            EXPECT_TRUE(dialogos.done());
            const auto& copias = loja->gravador().jobsPerCopy();
            ASSERT_EQ(copias.size(), unica ? 1u : 2u);
            EXPECT_EQ(copias.at(0).layoutName, L(c.layout));
            EXPECT_EQ(texto(copias.at(0), "BarCode3"), L(c.barras));
        }
    }
    // Switched off again so the closing case below runs with the copies dialog enabled.
    loja->configurar(QStringLiteral("impressaounica"), false);
    // A length no layout has prints nothing.
    loja->gravador().clear();
    ModalAnswerer nenhum;
    // The product without a barcode passes length 0, which none of the four layouts accepts.
    // Nothing prints, and no dialog is answered.
    imprimir(Mod16, lojateste::CodSemBarras);
    EXPECT_TRUE(jobs().empty());
}

TEST_F(BlocosTiras3x2Test, Mod17PacksTheChosenProductsOnCode39AndMod42FollowsEachJobsBarcode)
{
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([](QWidget* s) {
                // 4 labels of 101 and 2 of 104 make 6 labels, which is two jobs of three. Job 0 is
                // 101 three times; job 1 is 101, 104, 104. So job 1's third barcode and second
                // reference belong to 104.
                Digitar(filho(s, "edt1"), L("101"));
                Digitar(filho(s, "edtquantidade1"), L("4"));
                Digitar(filho(s, "edt2"), L("104"));
                Digitar(filho(s, "edtquantidade2"), L("2"));
            })
            .clickButton(L("OK"));
        imprimir("3cm Largura x 2cm Altura = 3 Etiquetas MOD 17");
        EXPECT_TRUE(dialogos.done());
    }
    ASSERT_EQ(jobs().size(), 2u);
    EXPECT_EQ(jobs().at(0).layoutName, L("frxR3por1MOD17"));
    EXPECT_EQ(texto(jobs().at(0), "BarCode1"), L("code39:7891234567895"));
    EXPECT_EQ(texto(jobs().at(1), "BarCode3"), L("code39:7890000000017"));
    EXPECT_EQ(texto(jobs().at(1), "MemoRef2"), L("Ref.:104"));

    // MOD 42: the barcode type is set on every job from that job's code.
    const struct {
        int produto;
        const char* codigo;
        const char* barras;
    } seguidos[] = {{101, "7891234567895", "ean13:7891234567895"},
                    {102, "96385074", "ean8:96385074"},
                    {110, "036000291452", "code128:036000291452"},
                    {101, "7891234567895", "ean13:7891234567895"}};
    for (const auto& s : seguidos) {
        loja->gravador().clear();
        ModalAnswerer dialogos;
        dialogos.expect().expectName(L("FQtdEtiqueta")).typeText(L("1")).clickButton(L("OK"));
        imprimir("3cm Largura x 2cm Altura = 3 Etiquetas MOD 42", s.produto, L(s.codigo));
        ASSERT_EQ(jobs().size(), 1u) << s.codigo;
        for (const char* b : {"BarCode1", "BarCode2", "BarCode3"})
            EXPECT_EQ(texto(jobs().at(0), b), L(s.barras)) << s.codigo;
    }
}

TEST_F(BlocosTiras3x2Test, SelfPrintingPickersPreviewTheirOwnStripAndClearTheSearchOnce)
{
    const struct {
        const char* modelo;
        const char* layout;
        const char* avista;
        const char* aprazo;
    } casos[] = {
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 39", "frxR3por1MOD39", "R$ 16,90", "R$ 15,49"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 40", "frxR3por1MOD40", "R$ 15,49", "R$ 16,90"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        loja->gravador().clear();
        // A quantity of 5 and the search text "CAFE" are planted, and both are expected cleared
        // after the print: the quantity to 0 and the text to empty.
        ContextoImpressao.QuantidadeImpressao = 5;
        {
            // Signals are blocked only while the text is set, so setting it does not start a
            // search of its own.
            const QSignalBlocker semBusca(loja->janela().Edit2);
            loja->janela().Edit2->setText(L("CAFE"));
        }
        ModalAnswerer dialogos;
        // The picker prints its own preview after OK and then shows again. Cancelar on that second
        // showing ends it, leaving a single preview job.
        dialogos.expect().run([](QWidget* s) { Digitar(filho(s, "edt1"), L("101")); }).clickButton(L("OK"));
        dialogos.expect().clickButton(L("Cancelar"));
        imprimir(c.modelo);
        EXPECT_TRUE(dialogos.done());
        ASSERT_EQ(jobs().size(), 1u);
        EXPECT_EQ(jobs().at(0).kind, report::JobKind::Preview);
        EXPECT_EQ(jobs().at(0).layoutName, L(c.layout));
        // The two models swap the price lines. MOD 39's a-vista is the 16,90 resale price and its
        // a-prazo the 15,49 price; MOD 40 is the other way round.
        EXPECT_EQ(texto(jobs().at(0), "MemoAVista1"), L(c.avista));
        EXPECT_EQ(texto(jobs().at(0), "MemoAPrazo1"), L(c.aprazo));
        EXPECT_EQ(texto(jobs().at(0), "MemoDescricao2"), L("-"));
        EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 0);
        EXPECT_TRUE(loja->janela().Edit2->text().isEmpty());
    }
}

} // namespace
