// The clothing-tag models through the dispatcher on a real main window over a small shop, each dialog
// answered as a user would: what each job printed (recording sink) per position (texts, barcode data and
// type, pictures), copies and previews, what a cancel prints (nothing), the instalment texts and refusals,
// and that a slot left empty after a full one prints blank.
#include "apparel/TFDadosEtiquetaTecido.h"
#include "apparel/TFProdutoEtiqueta8x6DuasCarreiras.h"
#include "apparel/TFReferenciaTamanho.h"
#include "dialogs/LookupProduto.h"
#include "dialogs/TFPecasParaEtiqueta.h"
#include "dispatch/BlocosConfeccao.h"
#include "dispatch/Imprimir.h"
#include "platform/report/RecordingSink.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/DateEdit.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dialogs/seletores/SeletoresTestes.h"
#include "tests/support/Modal.h"

#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using lojateste::Loja;
using testsupport::ModalAnswerer;
using namespace seletoresteste;

namespace {

// UTF-8 to QString, needed for the accented dialog texts compared below.
QString U(const char* s)
{
    return QString::fromUtf8(s);
}

// What an object printed; "-" when it was not printed (a blank position).
QString impresso(const report::RecordedJob& job, const QString& objeto)
{
    // Only the first page of the job is searched.
    const report::RecordedObject* o = job.pages.at(0).find(objeto);
    // Barcodes compare by their encoded data and every other object by its text. "-" marks an
    // object that was not printed, unlike an empty QString, which means it printed with no text.
    return o ? (o->kind == report::ObjectKind::Barcode ? o->barcodeData : o->text) : QStringLiteral("-");
}

// May return null, so the tests ASSERT_NE before dereferencing it.
const report::RecordedObject* objeto(const report::RecordedJob& job, const char* nome)
{
    return job.pages.at(0).find(QLatin1String(nome));
}

// Drives the apparel models through ImprimirEtiqueta on the shop's real main window, answering
// each modal with ModalAnswerer. The suite shares one shop, while each test gets its own temporary
// folder and logo.
class BlocosConfeccaoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // With no server, `loja` stays null and each test stops at REQUIRE_POSTGRES.
        if (!testsupport::postgresServer())
            return;
        loja = CriarLoja(QStringLiteral("dispatch_confeccao"));
        // The two-price tags print the price and the resale price, as a shop that prints them has both.
        loja->conexao().execute(
            QStringLiteral("UPDATE produto SET precorevenda = preco - 0.50 WHERE codproduto IN (101, 104)"));
    }
    static void TearDownTestSuite()
    {
        // Deleted along with the shop, before `loja` is cleared.
        delete FDadosEtiquetaTecido;
        delete loja;
        loja = nullptr;
    }
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        ASSERT_TRUE(pasta.isValid());
        // `pasta` is a member, so each test writes its own 40 × 20 logo. The "imagemproduto"
        // setting points at that file, which is the path the picture assertions compare against.
        logo = pasta.filePath(QStringLiteral("logo.png"));
        QImage imagem(40, 20, QImage::Format_RGB32);
        imagem.fill(Qt::darkBlue);
        ASSERT_TRUE(imagem.save(logo));
        loja->configurar(QStringLiteral("impressaounica"), false);
        loja->configurar(QStringLiteral("imagemproduto"), logo);
        loja->configurar(QStringLiteral("utilizardescricaomanualproduto"), false);
        loja->configurar(QStringLiteral("razaosocialnomealternativo"), U("MODAS SILVA LTDA"));
        loja->configurar(QStringLiteral("cnpjcpfalternativo"), U("12.345.678/0001-90"));
        // Run after the settings, so the job starts with them in place.
        loja->novoTrabalho();
    }
    // As "Imprimir" starts a job: the settings row's model, which some pickers read too.
    void imprimir(const char* modelo, int produto = lojateste::CodCafe)
    {
        // The model is written both to the settings row and to the print context, because some
        // pickers read it from the settings.
        loja->configurar(QStringLiteral("modelo"), U(modelo));
        ContextoImpressao.ModeloImpressao = U(modelo);
        ASSERT_TRUE(loja->irPara(produto));
        ImprimirEtiqueta(loja->janela(), 13);
    }
    // One entry per job. Copies are a field of the job, so two copies still give a single entry.
    const std::vector<report::RecordedJob>& jobs() { return loja->gravador().jobs(); }
    TFImprimeEtiqueta& janela() { return loja->janela(); }

    // Static and shared by every test of the suite. `pasta` and `logo` below are per test.
    static inline Loja* loja = nullptr;
    QTemporaryDir pasta;
    QString logo;
};

// Fills the apparel slots dialog: slot 1 the coffee (reference "ref-1", size "g"), slot 2 the soap
// (unless `segundo` is false), slot 3 empty; then "Imprimir".
std::function<void(QWidget*)> preencher8x6(bool segundo = true, const char* parcelas = "4")
{
    // The returned lambda copies `segundo` and `parcelas`, because it runs only when the dialog
    // opens.
    return [segundo, parcelas](QWidget* w) {
        auto* d = static_cast<TFProdutoEtiqueta8x6DuasCarreiras*>(w);
        const auto& c = d->caixas;
        // Slot 1 gets product 101, the coffee, and slot 2 gets product 104, the soap. Slot 3 is
        // never typed.
        Digitar(c[0].EdtCodProduto, QStringLiteral("101"));
        if (segundo)
            Digitar(c[1].EdtCodProduto, QStringLiteral("104"));
        // Typed after the lookups were left: leaving one puts the product's own reference in its box.
        c[0].edtRef->setText(QStringLiteral("ref-1"));
        c[0].edtRefCliente->setText(QStringLiteral("cli-1"));
        c[0].edtmesano->setText(QStringLiteral("12/2026"));
        c[0].edtLocalExposicao->setText(QStringLiteral("vitrine"));
        c[0].edtcor->setText(QStringLiteral("azul"));
        c[0].edttamanho->setText(QStringLiteral("g"));
        c[0].edtsigladep->setText(QStringLiteral("fem"));
        c[0].edtsiglasecao->setText(QStringLiteral("blu"));
        c[0].edtSiglaCarre->setText(QStringLiteral("c1"));
        // The instalment count goes in slot 1 only. The instalment test passes "0" and "" here to
        // provoke the refusal.
        c[0].edtQtdParcela->setText(QLatin1String(parcelas));
        if (segundo) {
            c[1].edtRef->setText(QStringLiteral("REF-2"));
            c[1].edtcor->setText(QStringLiteral("verde"));
        }
        // Calls the button's handler directly instead of clicking it.
        d->btnGravarClick();
    };
}

// One reference-tag model: the name the user chooses, the layout it must print, how many slots it
// has, and whether it prints the full set of extra fields.
struct ModeloReferencia {
    const char* modelo;
    const char* layout;
    int posicoes;
    bool completos; // month/year, display location, section and loading codes
};

// Every model gets the same answers: two products in the slots dialog and 2 copies. Each must
// print one job with the coffee's texts, its uppercased reference as Code 128, and the logo.
TEST_F(BlocosConfeccaoTest, ReferenceTagsPrintEachSlotsTextsTheReferenceAsCode128AndTheLogo)
{
    const ModeloReferencia modelos[] = {
        {"8cm Largura x 5,5cm Altura = Logo Topo MOD 4", "frxrprtEtDestacavel2x1LogoTopoMOD8", 2, true},
        {"10cm Largura x 7,5cm Altura = 2 Etiq. MOD 5", "FRXDUASETIQUETATAG10LARG750ALT", 2, true},
        {"8cm Largura x 2,5 Altura = 2 Etq. Mod 01", "frx8X2DuasColl", 2, false},
        {"10,5cm Largura x 6cm Altura = 3 Etiquetas Mod 2", "frx105cmLarg6cmAlt3EtiqMod2", 3, false},
        {"6cm Largura x 4cm Altura = 1 Etiqueta MOD5", "frx6Largura4Altura1etq", 1, false},
    };
    for (const ModeloReferencia& m : modelos) {
        SCOPED_TRACE(m.modelo);
        // Cleared per model, so `jobs().front()` is always this model's job.
        loja->gravador().clear();
        ModalAnswerer dialogos;
        dialogos.expect().expectName(U("FProdutoEtiqueta8x6DuasCarreiras")).run(preencher8x6());
        dialogos.expect().expectName(U("FQtdEtiqueta")).typeText(U("2")).clickButton(U("OK"));
        imprimir(m.modelo);
        ASSERT_EQ(jobs().size(), 1u);
        const report::RecordedJob& j = jobs().front();
        EXPECT_EQ(j.layoutName, U(m.layout));
        EXPECT_EQ(j.copies, 2);
        EXPECT_EQ(j.printerName, U("Argox"));
        EXPECT_FALSE(j.showDialog); // straight to the job's printer, never a print dialog per copy
        EXPECT_EQ(impresso(j, U("MemoDescricao1")), U("CAFE TORRADO 500G"));
        // "ref-1" was typed in slot 1, yet the reference prints uppercased.
        EXPECT_EQ(impresso(j, U("BarCode1")), U("REF-1"));
        ASSERT_NE(objeto(j, "BarCode1"), nullptr);
        EXPECT_EQ(objeto(j, "BarCode1")->symbology, U("code128"));
        // A layout without Picture1 passes trivially by comparing the logo with itself; one with
        // it must show the shop's logo file.
        EXPECT_EQ(objeto(j, "Picture1") ? objeto(j, "Picture1")->pictureFile : logo, logo);
        if (m.posicoes >= 2) {
            EXPECT_EQ(impresso(j, U("BarCode2")), U("REF-2"));
            // Either memo may hold the colour, since the layouts name the size/colour object
            // differently.
            EXPECT_TRUE(impresso(j, U("MemoTamanhoCor2")).contains(U("VERDE")) ||
                        impresso(j, U("MemoCor2")).contains(U("VERDE")));
        }
        if (m.posicoes == 3) {
            EXPECT_EQ(impresso(j, U("MemoDescricao3")), U("-")); // the empty third slot prints blank
        }
        if (m.completos) {
            EXPECT_EQ(impresso(j, U("MemoLocalExpo1")), U("VITRINE"));
            EXPECT_EQ(impresso(j, U("MemoSiglas1")), U("BLU C1"));
            EXPECT_EQ(impresso(j, U("MemoMesAno1")), U("12/2026"));
        }
    }
}

TEST_F(BlocosConfeccaoTest, ASlotLeftEmptyAfterAFullOnePrintsBlank)
{
    const char* modelo = "10cm Largura x 7,5cm Altura = 2 Etiq. MOD 5";
    // The same model runs twice without clearing the recorder: first with both slots filled, then
    // with slot 2 left empty. The second job must not keep the soap from the first.
    for (bool segundo : {true, false}) {
        ModalAnswerer dialogos;
        // Answers queued without names, so only their order matters.
        dialogos.expect().run(preencher8x6(segundo));
        dialogos.expect().typeText(U("1")).clickButton(U("OK"));
        imprimir(modelo);
    }
    ASSERT_EQ(jobs().size(), 2u);
    EXPECT_EQ(impresso(jobs()[0], U("MemoDescricao2")), U("SABONETE D'ERVA"));
    EXPECT_EQ(impresso(jobs()[1], U("MemoDescricao2")), U("-"));
    EXPECT_EQ(impresso(jobs()[1], U("BarCode2")), U("-"));
}

TEST_F(BlocosConfeccaoTest, CancelledDialogsPrintNothing)
{
    // A model and the answers that lead it to a cancel.
    struct Caso {
        const char* modelo;
        std::function<void(ModalAnswerer&)> responder;
    };
    const Caso casos[] = {
        {"10,5cm Largura x 6cm Altura = 3 Etiquetas Mod 2", [](ModalAnswerer& d) { d.expect().clickButton(U("Cancelar")); }},
        {"5cm Largura x 7,5cm Altura = 2 Etiquetas Mod 2", [](ModalAnswerer& d) { d.expect().clickButton(U("Cancelar")); }},
        {"10cm Largura x 6,6cm Altura = 3 Etiquetas Logo", [](ModalAnswerer& d) { d.expect().clickButton(U("Cancelar")); }},
        {"10cm Largura x 8cm ALtura = 2 Etiq.", [](ModalAnswerer& d) { d.expect().clickButton(U("Cancelar")); }},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 12", [](ModalAnswerer& d) { d.expect().clickButton(U("Cancelar")); }},
        {"11cm Largura x 4cm Altura = 2 Etiqueta MOD 1", [](ModalAnswerer& d) { d.expect().clickButton(U("Cancelar")); }},
        {"10cm Largura x 5cm Altura = 4 Etiquetas Tecido", [](ModalAnswerer& d) { d.expect().clickButton(U("Cancelar")); }},
        {"8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD6", [](ModalAnswerer& d) { d.expect().clickButton(U("Cancelar")); }},
        {"8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD7", [](ModalAnswerer& d) { d.expect().clickButton(U("Cancelar")); }},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas MOD5",
         [](ModalAnswerer& d) {
             // MOD5 passes its first prompt with OK and cancels the second.
             d.expect().clickButton(U("OK"));
             d.expect().clickButton(U("Cancelar"));
         }},
        {"8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD3",
         [](ModalAnswerer& d) {
             // MOD3 picks product 101 and gives 1 copy, then cancels the first reference prompt.
             d.expect().run([](QWidget* w) {
                 Digitar(w->findChild<QLineEdit*>(U("edt1")), U("101"));
                 w->findChild<QPushButton*>(U("btnBtn_QtdEtOk"))->click();
             });
             d.expect().expectName(U("FQtdEtiqueta")).typeText(U("1")).clickButton(U("OK"));
             d.expect().clickButton(U("Cancelar")); // the first reference
         }},
    };
    // The recorder is never cleared between cases. A job printed by any case would therefore also
    // fail the emptiness check of every later case.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo);
        ModalAnswerer dialogos;
        c.responder(dialogos);
        imprimir(c.modelo);
        // `done()` confirms every queued answer was consumed, so the cancel happened at the
        // expected dialog.
        EXPECT_TRUE(dialogos.done());
        EXPECT_TRUE(jobs().empty());
    }
}

TEST_F(BlocosConfeccaoTest, InstalmentTagsDivideThePriceAndRefuseABadCount)
{
    const char* modelo = "10,5cm Largura x 6cm Altura = 3 Etiquetas Mod 3";
    {
        ModalAnswerer dialogos;
        dialogos.expect().run(preencher8x6(true, "4"));
        dialogos.expect().typeText(U("1")).clickButton(U("OK"));
        // The current product is the rice, but the tags print the slots' products 101 and 104.
        imprimir(modelo, lojateste::CodArroz);
    }
    ASSERT_EQ(jobs().size(), 1u);
    const report::RecordedJob& j = jobs().front();
    EXPECT_EQ(j.layoutName, U("frxEtq105x6"));
    // Named by the tags' products, not by the main window's.
    EXPECT_EQ(j.title.toStdString(), std::string(modelo) + " - CAFE TORRADO 500G, SABONETE D'ERVA");
    EXPECT_EQ(impresso(j, U("MemoPrazo1")), U("4X de R$3,87")); // 15,49 / 4
    EXPECT_EQ(impresso(j, U("MemoPrazo2")), U("4X de R$0,81")); // 3,25 / 4
    EXPECT_EQ(impresso(j, U("MemoPrazo3")), U("-"));            // no product: no instalment text
    EXPECT_EQ(impresso(j, U("BarCode1")), lojateste::BarrasCafe);
    // Called directly: 100 split in 4 gives 4X de R$25,00.
    EXPECT_EQ(TextoPrazoConfeccao(U("4"), rtl::Currency(100)), U("4X de R$25,00"));
    // A count of "0" and an empty count are both refused after the slots dialog. The refusal is
    // the second dialog shown, answered with OK, and the copies are never asked.
    for (const char* ruim : {"0", ""}) {
        loja->gravador().clear();
        ModalAnswerer dialogos;
        dialogos.expect().run(preencher8x6(false, ruim));
        dialogos.expect().clickButton(U("OK"));
        imprimir(modelo);
        ASSERT_EQ(dialogos.shown().size(), 2);
        EXPECT_EQ(dialogos.shown().at(1).text, U("Quantidade de Parcelas Inválida!"));
        EXPECT_TRUE(jobs().empty());
    }
}

// The tags that print each product's price and resale price refuse a product chosen without a resale price, by
// name, before the copies are asked; with both prices they print.
TEST_F(BlocosConfeccaoTest, TwoPriceTagsRefuseAProductWithoutAResalePrice)
{
    // Picks the soap (104) in the picker and clears `edt2`.
    auto sabonete = [](QWidget* w) {
        Digitar(w->findChild<QLineEdit*>(U("edt1")), U("104"));
        Digitar(w->findChild<QLineEdit*>(U("edt2")), QString()); // the picker keeps what it was given
        w->findChild<QPushButton*>(U("btnBtn_QtdEtOk"))->click();
    };
    // The exact refusal text, naming the product's code and description.
    const QString recusa = U("Impossível Gerar Etiqueta Sem Preço À Vista: o produto 104 - SABONETE D'ERVA não tem "
                             "\"Preço Revenda\" cadastrado. Nada foi impresso.");
    struct Caso {
        const char* modelo;
        const char* layout;
        std::function<void(QWidget*)> escolher;
    };
    // Two models with different pickers, one via the slots dialog and one via the product picker,
    // both expected to refuse the same way.
    const Caso casos[] = {
        {"10,5cm Largura x 6cm Altura = 3 Etiquetas Mod 3", "frxEtq105x6", preencher8x6(true, "4")},
        {"10cm Largura x 8cm ALtura = 2 Etiq.", "frx10x8Destacavel2Etiquetas", sabonete},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo);
        loja->gravador().clear();
        {
            ModalAnswerer dialogos;
            dialogos.expect().run(c.escolher);
            dialogos.expect().expectName(U("FQtdEtiqueta")).typeText(U("1")).clickButton(U("OK"));
            imprimir(c.modelo);
            EXPECT_TRUE(dialogos.done());
        }
        ASSERT_EQ(jobs().size(), 1u);
        EXPECT_EQ(jobs()[0].layoutName, U(c.layout));

        // Zeroes the soap's resale price, so the same choices now end at the refusal with no
        // copies dialog.
        loja->conexao().execute(QStringLiteral("UPDATE produto SET precorevenda = 0 WHERE codproduto = 104"));
        loja->gravador().clear();
        {
            ModalAnswerer dialogos;
            dialogos.expect().run(c.escolher);
            dialogos.expect().clickButton(U("OK"));
            imprimir(c.modelo);
            EXPECT_TRUE(dialogos.done());
            ASSERT_EQ(dialogos.shown().size(), 2);
            EXPECT_EQ(dialogos.shown().at(1).text, recusa);
        }
        EXPECT_TRUE(jobs().empty());
        // Restores a nonzero resale price so the next case, and later tests on the shared shop,
        // find both prices again.
        loja->conexao().execute(QStringLiteral("UPDATE produto SET precorevenda = 2.75 WHERE codproduto = 104"));
    }
}

TEST_F(BlocosConfeccaoTest, LogoTopMOD3AsksTheReferencesAfterTheCopiesAndPrintsThem)
{
    ModalAnswerer dialogos;
    dialogos.expect().run([](QWidget* w) {
        Digitar(w->findChild<QLineEdit*>(U("edt1")), U("101"));
        w->findChild<QPushButton*>(U("btnBtn_QtdEtOk"))->click();
    });
    dialogos.expect().expectName(U("FQtdEtiqueta")).typeText(U("1")).clickButton(U("OK"));
    dialogos.expect().typeText(U("A12")).clickButton(U("OK"));
    dialogos.expect().typeText(U("B34")).clickButton(U("OK"));
    imprimir("8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD3");
    // Four dialogs were shown. The third and fourth are the two reference prompts, checked by
    // title and text.
    ASSERT_EQ(dialogos.shown().size(), 4);
    EXPECT_EQ(dialogos.shown().at(2).windowTitle, U("Informe a Referência"));
    EXPECT_EQ(dialogos.shown().at(3).text, U("informe a referência do segundo produto"));
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(jobs()[0].layoutName, U("frxrprtEtDestacavel2x1LogoTopoMOD3"));
    EXPECT_EQ(impresso(jobs()[0], U("MemoReferencia1")), U("REF: A12"));
    // The second reference was typed, yet slot 2 has no product and prints blank.
    EXPECT_EQ(impresso(jobs()[0], U("MemoDescricao2")), U("-"));
}

TEST_F(BlocosConfeccaoTest, ReferenceSizeModelsPrintTablesAAndB)
{
    // Fills both tags of the reference-size dialog: references R1 and R2, prices 59.90 and 100,
    // products 101 and 104 with their barcodes, and no date. The same answers are used for the Mod
    // 2 and Mod 3 models.
    auto preencher = [](QWidget* w) {
        auto* d = static_cast<TFReferenciaTamanho*>(w);
        for (int i = 0; i < 2; ++i) {
            auto& t = d->etiquetas[size_t(i)];
            t.edtRef->setText(i == 0 ? U("R1") : U("R2"));
            t.edtTamanhoEtq->setText(U("M"));
            t.edtCorEtq->setText(U("AZUL"));
            t.edtPreco->setValue(rtl::Currency::fromDouble(i == 0 ? 59.9 : 100));
            t.edtCodProduto->setText(i == 0 ? U("101") : U("104"));
            t.edtCodBarra->setText(i == 0 ? lojateste::BarrasCafe : U("7890000000017"));
            // Clearing the date makes MemoData1 print empty text (QString()), not "-".
            t.edtData->clearDate();
        }
        Escolher(d->etiquetas[0].cbbProdEtq, U("CAFE TORRADO 500G"));
        Escolher(d->etiquetas[1].cbbProdEtq, U("SABONETE D'ERVA"));
        d->BitBtn1Click();
    };
    {
        ModalAnswerer dialogos;
        dialogos.expect().run(preencher);
        dialogos.expect().typeText(U("1")).clickButton(U("OK"));
        imprimir("5cm Largura x 7,5cm Altura = 2 Etiquetas Mod 2");
    }
    {
        ModalAnswerer dialogos;
        dialogos.expect().run(preencher);
        dialogos.expect().typeText(U("1")).clickButton(U("OK"));
        imprimir("5cm Largura x 7,5cm Altura = 2 Etiquetas Mod 3");
    }
    ASSERT_EQ(jobs().size(), 2u);
    const report::RecordedJob& a = jobs()[0];
    EXPECT_EQ(a.layoutName, U("frxEtiqueta5cm75cm2EtiquetasMod2"));
    EXPECT_EQ(impresso(a, U("MemoPreco1")), U("R$ 59,90")); // in the money style
    EXPECT_EQ(impresso(a, U("MemoDescricaoLista2")), U("SABONETE D'ERVA")); // lookup mode: the slot's product
    EXPECT_EQ(impresso(a, U("BarCode2")), U("7890000000017"));
    ASSERT_NE(objeto(a, "BarCode2"), nullptr);
    // The typed barcode 7890000000017 prints as EAN-13.
    EXPECT_EQ(objeto(a, "BarCode2")->symbology, U("ean13"));
    const report::RecordedJob& b = jobs()[1];
    EXPECT_EQ(b.layoutName, U("frxEtiqueta5cm75cm2EtiquetasMod3"));
    EXPECT_EQ(impresso(b, U("MemoDescricao2")), U("SABONETE D'ERVA"));
    EXPECT_EQ(impresso(b, U("MemoPreco2")), U("R$ 100,00")); // typed in this job, lookup mode too
    EXPECT_EQ(impresso(b, U("MemoData1")), QString());    // no date typed: none printed
    EXPECT_EQ(impresso(b, U("MemoRef2")), U("Ref.: R2"));
}

// Typed descriptions switched off after a job that used them: the label shows the products looked up, never
// the texts the hidden edits kept.
TEST_F(BlocosConfeccaoTest, ReferenceSizeLabelShowsTheProductLookedUpOnceTypedDescriptionsAreOff)
{
    // Returns a dialog answer for either setting. With manual descriptions on, both tags use
    // product 101 and get a typed description. With them off, tag 2 takes product 104, and both
    // products are chosen from the combo boxes.
    const auto preencher = [](bool manual) {
        return [manual](QWidget* w) {
            auto* d = static_cast<TFReferenciaTamanho*>(w);
            for (auto& t : d->etiquetas) {
                // Tag 2 is switched to the soap only when descriptions are off.
                const bool segunda = &t == &d->etiquetas[1] && !manual;
                t.edtRef->setText(U("R1"));
                t.edtTamanhoEtq->setText(U("M"));
                t.edtCorEtq->setText(U("AZUL"));
                t.edtPreco->setValue(rtl::Currency::fromDouble(10));
                t.edtCodProduto->setText(segunda ? U("104") : U("101"));
                t.edtCodBarra->setText(segunda ? U("7890000000017") : lojateste::BarrasCafe);
                if (manual)
                    Digitar(t.edtDescricao, U("BISCOITO RECHEADO CHOCOLATE 140G C/3 UND"));
            }
            if (!manual) {
                Escolher(d->etiquetas[0].cbbProdEtq, U("CAFE TORRADO 500G"));
                Escolher(d->etiquetas[1].cbbProdEtq, U("SABONETE D'ERVA"));
            }
            d->BitBtn1Click();
        };
    };
    // The first job runs with typed descriptions and the second without. The second must not reuse
    // the texts typed in the first.
    for (const bool manual : {true, false}) {
        loja->configurar(QStringLiteral("utilizardescricaomanualproduto"), manual);
        ModalAnswerer dialogos;
        dialogos.expect().run(preencher(manual));
        dialogos.expect().typeText(U("1")).clickButton(U("OK"));
        imprimir("5cm Largura x 7,5cm Altura = 2 Etiquetas Mod 2");
        ASSERT_TRUE(dialogos.done());
    }
    ASSERT_EQ(jobs().size(), 2u);
    EXPECT_EQ(impresso(jobs()[0], U("MemoProduto1")), U("BISCOITO RECHEADO CHOCOLATE 140G C/3 UND"));
    EXPECT_EQ(impresso(jobs()[1], U("MemoProduto1")), U("-"));
    EXPECT_EQ(impresso(jobs()[1], U("MemoProduto2")), U("-"));
    EXPECT_EQ(impresso(jobs()[1], U("MemoDescricaoLista1")), U("CAFE TORRADO 500G"));
    EXPECT_EQ(impresso(jobs()[1], U("MemoDescricaoLista2")), U("SABONETE D'ERVA"));
}

TEST_F(BlocosConfeccaoTest, DetachableAndCompositionSheets)
{
    {
        ModalAnswerer dialogos;
        dialogos.expect().run([](QWidget* w) {
            Digitar(w->findChild<QLineEdit*>(U("edt1")), U("101"));
            // Edit1 carries the size "GG", which the first tag prints; the copies asked below are
            // 2.
            w->findChild<QLineEdit*>(U("Edit1"))->setText(U("GG"));
            w->findChild<QPushButton*>(U("btnBtn_QtdEtOk"))->click();
        });
        dialogos.expect().typeText(U("2")).clickButton(U("OK"));
        imprimir("10cm Largura x 6,6cm Altura = 3 Etiquetas Logo");
    }
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(jobs()[0].layoutName, U("frxR10x6Destacavel3Etiquetas"));
    EXPECT_EQ(jobs()[0].copies, 2);
    EXPECT_EQ(impresso(jobs()[0], U("MemoTamanho1")), U("GG"));
    ASSERT_NE(objeto(jobs()[0], "Picture1"), nullptr);
    EXPECT_EQ(objeto(jobs()[0], "Picture1")->pictureFile, logo);
    EXPECT_EQ(impresso(jobs()[0], U("MemoDescricao2")), U("-"));

    // The grade picker: a product without a grid has no grade; the empty slots print blank.
    loja->gravador().clear();
    {
        ModalAnswerer dialogos;
        dialogos.expect().run([](QWidget* w) {
            Digitar(w->findChild<QLineEdit*>(U("edt1")), U("101"));
            w->findChild<QPushButton*>(U("btnBtn_QtdEtOk"))->click();
        });
        dialogos.expect().typeText(U("1")).clickButton(U("OK"));
        imprimir("4cm Largura x 4cm Altura = 1 Etiqueta MOD 12");
    }
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(jobs()[0].layoutName, U("frxREtiqueta3x1ComLogoMOD1"));
    EXPECT_EQ(impresso(jobs()[0], U("MemoDescricao1")), U("CAFE TORRADO 500G"));
    EXPECT_EQ(impresso(jobs()[0], U("MemoGrade1")), QString());
    EXPECT_EQ(impresso(jobs()[0], U("BarCode1")), lojateste::BarrasCafe);
    EXPECT_EQ(impresso(jobs()[0], U("MemoDescricao2")), U("-"));

    // No dialog of its own: an earlier cancel does not stop it.
    loja->gravador().clear();
    // `cancelado` is left set from an earlier cancel, and the context is switched to preview. A
    // model without a dialog must still print, and as a preview.
    janela().cancelado = true;
    ContextoImpressao.TipoImpressaoAtual = VisualizarImpressao;
    imprimir("10,5cm Largura x 6cm Altura = 3 Etiquetas");
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(jobs()[0].kind, report::JobKind::Preview);
    // The alternative company name from SetUp is what the tag prints.
    EXPECT_EQ(impresso(jobs()[0], U("MemoEmpresa3")), U("MODAS SILVA LTDA"));
    EXPECT_EQ(impresso(jobs()[0], U("BarCode2")), lojateste::BarrasCafe);

    loja->gravador().clear();
    // Composition given as "60% ALGODAO 40% POLIESTER" prints as "60% ALGODAO", CRLF, "40%
    // POLIESTER".
    loja->conexao().execute(U("UPDATE produto SET composicaoetiqueta = '60% ALGODAO 40% POLIESTER' WHERE codproduto = 101"));
    // With the alternative name emptied, MemoEmitente1 must fall back to the shop's own fantasy
    // name from the window's query.
    loja->configurar(QStringLiteral("razaosocialnomealternativo"), QString());
    imprimir("9,4cm Largura x 8cm Altura = 2 Etiquetas");
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(impresso(jobs()[0], U("MemoComposicao1")), U("60% ALGODAO\r\n40% POLIESTER"));
    EXPECT_EQ(impresso(jobs()[0], U("MemoCNPJ2")), U("CNPJ: 12.345.678/0001-90"));
    // The shop's own name when the alternative one is empty.
    EXPECT_EQ(impresso(jobs()[0], U("MemoEmitente1")),
              janela().ZQuery1->fieldByName(QStringLiteral("nomefantasiaemitente")).asString());
}

// Four prints run without clearing the recorder, so jobs 0 to 3 are fabric, pieces, MOD5 and MOD7
// in that order.
TEST_F(BlocosConfeccaoTest, TwoAcrossAndFabricTags)
{
    // Fabric: the four tags with the dialog's texts and its care picture.
    {
        ModalAnswerer dialogos;
        dialogos.expect().run([this](QWidget* w) {
            auto* d = static_cast<TFDadosEtiquetaTecido*>(w);
            // Typed in lower case, printed as "MARCA".
            d->edtMarca->setText(U("marca"));
            d->edtCNPJ->setText(U("1"));
            d->edtComp->setText(U("100% SEDA"));
            d->edtTamanho->setText(U("P"));
            d->edtRef->setText(U("X9"));
            d->edtFab->setText(U("FEITO NO BRASIL"));
            // The care picture is the test's logo file, which the fourth fabric tag must print.
            d->edtImagem->setText(logo);
            d->ConfirmarClick();
        });
        dialogos.expect().typeText(U("1")).clickButton(U("OK"));
        imprimir("10cm Largura x 5cm Altura = 4 Etiquetas Tecido");
    }
    // Pieces: both lists print.
    {
        ModalAnswerer dialogos;
        dialogos.expect().run([](QWidget* w) {
            auto* d = static_cast<TFPecasParaEtiqueta*>(w);
            d->EditNumeroPecas->setText(U("Contém 2 Peças"));
            d->Memo1->setPlainText(U("BLUSA"));
            d->Memo2->setPlainText(U("SAIA"));
            d->Btn_QtdEtOkClick();
        });
        dialogos.expect().typeText(U("1")).clickButton(U("OK"));
        imprimir("11cm Largura x 4cm Altura = 2 Etiqueta MOD 1");
    }
    // MOD5: two prompts, then the reference after "Ref:".
    {
        ModalAnswerer dialogos;
        // MOD5 asks the size "M", then the reference "A12", then the copies.
        dialogos.expect().typeText(U("M")).clickButton(U("OK"));
        dialogos.expect().typeText(U("A12")).clickButton(U("OK"));
        dialogos.expect().typeText(U("1")).clickButton(U("OK"));
        imprimir("8cm Largura x 5,5cm Altura = 2 Etiquetas MOD5");
    }
    // MOD7: the price check's texts.
    {
        ModalAnswerer dialogos;
        // MOD7 shows the price check first, which OK accepts; its texts then print as "1x R$
        // 15,49".
        dialogos.expect().clickButton(U("OK"));
        dialogos.expect().typeText(U("1")).clickButton(U("OK"));
        imprimir("8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD7");
    }
    ASSERT_EQ(jobs().size(), 4u);
    const report::RecordedJob& tecido = jobs()[0];
    EXPECT_EQ(tecido.layoutName, U("frx10x5Tecido"));
    EXPECT_EQ(impresso(tecido, U("MemoMarca4")), U("MARCA"));
    EXPECT_EQ(impresso(tecido, U("MemoReferencia2")), U("REF.: X9"));
    ASSERT_NE(objeto(tecido, "Picture4"), nullptr);
    EXPECT_EQ(objeto(tecido, "Picture4")->pictureFile, logo);
    const report::RecordedJob& pecas = jobs()[1];
    EXPECT_EQ(impresso(pecas, U("MemoPecas1")), U("BLUSA"));
    EXPECT_EQ(impresso(pecas, U("MemoPecas2")), U("SAIA"));
    EXPECT_EQ(impresso(pecas, U("MemoNumeroPecas2")), U("Contém 2 Peças"));
    EXPECT_EQ(impresso(jobs()[2], U("MemoReferencia1")), U("Ref:A12"));
    EXPECT_EQ(impresso(jobs()[2], U("MemoTamanho2")), U("M"));
    EXPECT_EQ(impresso(jobs()[3], U("MemoValor21")), U("1x R$ 15,49"));
    ASSERT_NE(objeto(jobs()[3], "Picture2"), nullptr);
    EXPECT_EQ(objeto(jobs()[3], "Picture2")->pictureFile, logo);
}

} // namespace
