// The self-printing pickers of the MOD 39 and MOD 40 strips on real widgets over a small shop: what each
// state of the slots gives on OK (a message, or a preview of the form's own strip with only the filled
// slots), how a typed code finds its row, and what closing leaves for the next job.
#include "dialogs/LookupProduto.h"
#include "dialogs/TFProdutosEtiqueta3x1PrecoMod39.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/RecordingSink.h"
#include "tests/platform/report/ReportTestTools.h"
#include "platform/vcl/CurrencyEdit.h"
#include "tests/dialogs/seletores/SeletoresTestes.h"
#include "tests/support/Modal.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using lojateste::Loja;
using testsupport::ModalAnswerer;
using namespace seletoresteste;

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// Returns the text of a named object on the first page, or the data for a barcode object. It
// returns "-" when the page has no such object, which is how a blank slot shows.
QString texto(const report::RecordedJob& job, const char* objeto)
{
    const report::RecordedObject* o = job.pages.at(0).find(QLatin1String(objeto));
    if (!o)
        return QStringLiteral("-");
    return o->kind == report::ObjectKind::Barcode ? o->barcodeData : o->text;
}

class PrecoMod39Test : public ::testing::Test {
protected:
    // Product 101 is given a resale price so it passes the price check in the last case, where
    // product 104 fails it.
    static void SetUpTestSuite()
    {
        if (!testsupport::postgresServer())
            return;
        loja = CriarLoja(QStringLiteral("dialogs_precomod39"));
        loja->conexao().execute(
            QStringLiteral("UPDATE produto SET precorevenda = 16.90 WHERE codproduto = 101"));
    }
    static void TearDownTestSuite()
    {
        delete loja;
        loja = nullptr;
    }
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        // Both search options are off, so a typed code is matched as a product code only. The
        // second test turns them on.
        for (const char* c : {"pesquisarprodutoporcodigobarra", "utilizarpesquisacodalternativoa"})
            loja->configurar(QLatin1String(c), false);
        // Clearing the recorder makes jobs() hold only the report jobs of the current test.
        loja->gravador().clear();
    }
    const std::vector<report::RecordedJob>& jobs() { return loja->gravador().jobs(); }

    static inline Loja* loja = nullptr;
};

TEST_F(PrecoMod39Test, OkChecksOnlyTheFilledSlotsAndPreviewsThemAsManyTimesAsPressed)
{
    TFProdutosEtiqueta3x1PrecoMod39 seletor(&loja->janela());
    EXPECT_EQ(seletor.windowTitle(), L("Produtos para Etiqueta Com Preços"));
    // Each case gives the code typed into each slot and the message OK must raise. An empty
    // message means OK previews instead.
    const struct {
        const char* codigos[3]; // typed in slots 1 to 3; empty: left empty
        const char* mensagem;   // empty: a preview
    } casos[] = {
        {{"", "", ""}, "Nenhum produto selecionado! Informe ao menos um produto."},
        {{"107", "103", ""}, "Impossível Gerar Etiqueta Com Produto Sem Código de Barras!"}, // 107 lacks a price too
        {{"106", "", "104"}, "Impossível Gerar Etiqueta Sem Preço À Prazo"},
        {{"106", "", "101"}, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.codigos[0] << '|' << c.codigos[1] << '|' << c.codigos[2]);
        loja->gravador().clear();
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&](QWidget*) {
                QLineEdit* edits[] = {seletor.edt1, seletor.edt2, seletor.edt3};
                for (int i = 0; i < 3; ++i)
                    if (*c.codigos[i])
                        Digitar(edits[i], L(c.codigos[i]));
            })
            .clickButton(L("OK"));
        // After a message, its OK returns to the still-open form. After a preview, the form is
        // still shown, so a second OK previews again. Cancel ends both paths.
        if (*c.mensagem) {
            dialogos.expect().clickButton(L("OK"));
        } else {
            // OK again: the form stays open and previews the same slots once more.
            dialogos.expect().clickButton(L("OK"));
        }
        dialogos.expect().clickButton(L("Cancelar"));
        seletor.exec();
        EXPECT_TRUE(dialogos.done());
        if (*c.mensagem) {
            // The three shown dialogs are the form, the message, and the form again.
            ASSERT_EQ(dialogos.shown().size(), 3u);
            EXPECT_EQ(dialogos.shown().at(1).text, L(c.mensagem));
            // A rejected case produces no report job at all.
            EXPECT_TRUE(jobs().empty());
            continue;
        }
        // Two OKs give two preview jobs with the same content.
        ASSERT_EQ(jobs().size(), 2u);
        for (const report::RecordedJob& job : jobs()) {
            EXPECT_EQ(job.kind, report::JobKind::Preview);
            EXPECT_EQ(job.layoutName, L("frxR3por1MOD39"));
            EXPECT_EQ(job.title, L("Produtos para Etiqueta Com Preços")); // three chosen products, no model set
            EXPECT_EQ(texto(job, "MemoDescricao1"), L("BLUSA REF 12-40 M"));
            EXPECT_EQ(texto(job, "MemoAVista1"), L("R$ 41,00")); // MOD 39: the term price under "À Vista:"
            EXPECT_EQ(texto(job, "MemoAPrazo1"), L("R$ 39,90"));
            EXPECT_EQ(texto(job, "BarCode1"), L("7894900011517"));
            // An empty slot is a blank position, never its list's first row.
            EXPECT_EQ(texto(job, "MemoDescricao2"), L("-"));
            EXPECT_EQ(texto(job, "BarCode2"), L("-"));
            // Slot 3 keeps its own position even though slot 2 is blank.
            EXPECT_EQ(texto(job, "MemoCodigo3"), L("Cód: 101"));
        }
    }
    // The final Cancel leaves cancelado set on the main window.
    EXPECT_TRUE(loja->janela().cancelado);
}

TEST_F(PrecoMod39Test, TypedCodesFindTheirRowAndClosingEmptiesTheSlots)
{
    TFProdutosEtiqueta3x1PrecoMod40 seletor(&loja->janela());
    // The alternative code BL-1240 only finds the blouse once these options are on.
    loja->configurar(QStringLiteral("utilizarpesquisacodalternativoa"), true);
    loja->configurar(QStringLiteral("pesquisarprodutoporcodigobarra"), true);
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&](QWidget*) {
                // The alternative code comes first, then the barcode.
                Digitar(seletor.edt1, L("BL-1240"));
                EXPECT_EQ(seletor.DBLookupComboBox1->KeyValue().toInt(), CodBlusa);
                // Filling slot 1 puts the blouse's price of 39,90 into CurrencyEdit1.
                EXPECT_EQ(seletor.CurrencyEdit1->value(), rtl::Currency::fromCents(3990));
                // A product with two barcodes is listed once per barcode, each with its code.
                EXPECT_GE(seletor.DBLookupComboBox2->findText(L("ARROZ TIPO 1 5KG 96385074")), 0);
                EXPECT_GE(seletor.DBLookupComboBox2->findText(L("ARROZ TIPO 1 5KG 7896543210982")), 0);
                Escolher(seletor.DBLookupComboBox2, L("ARROZ TIPO 1 5KG 7896543210982"));
                EXPECT_EQ(seletor.edt2->text(), L("102"));
                Digitar(seletor.edt3, L("999"));
                EXPECT_TRUE(seletor.DBLookupComboBox3->KeyValue().isNull());
            })
            .close();
        seletor.exec();
    }
    EXPECT_TRUE(loja->janela().cancelado);
    // At the next show after closing, every code box, the first lookup and the price are empty.
    ModalAnswerer denovo;
    denovo.expect()
        .run([&](QWidget*) {
            for (QLineEdit* e : {seletor.edt1, seletor.edt2, seletor.edt3})
                EXPECT_TRUE(e->text().isEmpty());
            EXPECT_TRUE(seletor.DBLookupComboBox1->KeyValue().isNull());
            EXPECT_EQ(seletor.CurrencyEdit1->value(), rtl::Currency());
        })
        .clickButton(L("Cancelar"));
    seletor.exec();
}

TEST_F(PrecoMod39Test, EachSlotsBarcodeTakesTheSymbologyItsCodeFits)
{
    // Product 102 is given a price so both of its barcode rows pass the price check and a preview
    // is produced.
    loja->conexao().execute(QStringLiteral("UPDATE produto SET precorevenda = 25.90 WHERE codproduto = 102"));
    TFProdutosEtiqueta3x1PrecoMod39 seletor(&loja->janela());
    ModalAnswerer dialogos;
    dialogos.expect()
        .run([&](QWidget*) {
            // The same product by its EAN-8 row and by its EAN-13 row.
            Escolher(seletor.DBLookupComboBox1, L("ARROZ TIPO 1 5KG 96385074"));
            Escolher(seletor.DBLookupComboBox2, L("ARROZ TIPO 1 5KG 7896543210982"));
        })
        .clickButton(L("OK"));
    dialogos.expect().clickButton(L("Cancelar"));
    seletor.exec();
    EXPECT_TRUE(dialogos.done());
    // A single OK gives a single preview job.
    ASSERT_EQ(jobs().size(), 1u);
    const struct {
        const char* objeto;
        const char* codigo;
        const char* simbologia;
    } esperados[] = {{"BarCode1", "96385074", "ean8"}, {"BarCode2", "7896543210982", "ean13"}};
    for (const auto& e : esperados) {
        const report::RecordedObject* b = jobs().front().pages.at(0).find(QLatin1String(e.objeto));
        ASSERT_NE(b, nullptr) << e.objeto;
        EXPECT_EQ(b->barcodeData.toStdString(), e.codigo);
        EXPECT_EQ(b->symbology.toStdString(), e.simbologia) << e.objeto;
        EXPECT_TRUE(b->barcodeError.isEmpty()) << b->barcodeError.toStdString();
    }
    ASSERT_TRUE(jobs().front().report);
    // The first page is rendered to an image and decoded, to confirm the EAN-8 bars read back as
    // its code.
    const QStringList leituras = reporttest::decode(report::PageRenderer::toImage(jobs().front().report->pages.at(0), 203));
    EXPECT_TRUE(leituras.contains(L("EAN-8:96385074"))) << leituras.join(u' ').toStdString();
}

} // namespace
