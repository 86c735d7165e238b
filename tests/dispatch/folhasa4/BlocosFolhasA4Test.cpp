// The sheets filled by product pickers, through the dispatcher's blocks on a real main window over a small
// shop: the pickers answered as a user would, then what each job printed (recording sink).
#include "dialogs/LookupProduto.h"
#include "dialogs/TFProdutosEtiquetaA4.h"
#include "dialogs/TFProdutosEtiquetasAdesivas.h"
#include "dispatch/BlocosFolhasA4.h"
#include "dispatch/Imprimir.h"
#include "platform/db/Query.h"
#include "platform/report/RecordingSink.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/PictureButton.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFImprimeEtiqueta.h"
#include "tests/dialogs/seletores/SeletoresTestes.h"
#include "tests/support/Modal.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using lojateste::Loja;
using testsupport::ModalAnswerer;
using namespace seletoresteste;

namespace {

// Converts a UTF-8 literal, so expected texts with accents, such as "inválida" and "posições",
// compare correctly.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// The cancel test compares its loop pointer with Folha18 by address, so it must be handed these
// very constants; the job-title test compares them as text instead.
const char* const Folha18 = "21cm Largura x 29,7cm Altura = 18 Etiquetas";
const char* const Folha18Mod1 = "21cm Largura x 29,7cm Altura = 18 Etiq. MOD 1";

// Products priced at the band edges and at the cases of the rounding rule (codes 201 to 210).
struct ProdutoFolha {
    // Code of a seeded offer product; the description is built as "OFERTA " followed by this code.
    int codigo;
    // Price in SQL decimal-point form, spliced unquoted into the INSERT.
    const char* preco;
};
// Read against the first test's expected table, the bands are: below 80 no instalment line, 80 to
// 119.99 two, 120 to 199.99 three, 200 and above four; e.g. 202 at 149.90 gives 149.90 / 3 =
// 49.966, 49.97 to the cent, 49.95 by the five-cent rule, and cash 10 % off 134.91, printed as
// 134.90.
const ProdutoFolha produtosFolha[] = {{201, "100.00"}, {202, "149.90"}, {203, "59.90"},  {204, "250.00"},
                                      {205, "119.99"}, {206, "79.99"},  {207, "80.00"},  {208, "199.99"},
                                      {209, "200.00"}, {210, "120.00"}};

// Returns "-" when the first page has no object of that name, so a "-" in the expected tables
// means nothing was recorded for that object, which differs from a recorded empty text.
QString texto(const report::RecordedJob& job, const QString& objeto)
{
    const report::RecordedObject* o = job.pages.at(0).find(objeto);
    return o ? o->text : QStringLiteral("-");
}

// EXPECT rather than ASSERT because gtest's ASSERT macros need a void function; a missing edit is
// recorded as a failure and nullptr still goes back to the caller.
QLineEdit* edit(QWidget* s, const QString& nome)
{
    auto* e = s->findChild<QLineEdit*>(nome);
    EXPECT_NE(e, nullptr) << nome.toStdString();
    return e;
}

// Gives 0 for a closed query or one with no row; the tests use it to tell whether a slot query was
// cleared, left alone or filled.
int produtoDe(const db::Query* q)
{
    return q->isActive() && !q->isEmpty() ? int(q->fieldByName(QStringLiteral("codproduto")).asInteger()) : 0;
}

class BlocosFolhasA4Test : public ::testing::Test {
protected:
    // Builds the shop once for the whole suite; without a PostgreSQL server loja stays null and
    // each test is stopped by REQUIRE_POSTGRES in SetUp.
    static void SetUpTestSuite()
    {
        if (!testsupport::postgresServer())
            return;
        loja = CriarLoja(QStringLiteral("dispatch_folhasa4"));
        // One multi-row VALUES list: the first tuple gets an empty prefix and each later one ", ",
        // e.g. "(201, 'OFERTA 201', 100.00, 'UN'), (202, 'OFERTA 202', 149.90, 'UN')"; %2 appears
        // twice, so the code also lands in the description.
        QString valores;
        for (const ProdutoFolha& p : produtosFolha)
            valores += QStringLiteral("%1(%2, 'OFERTA %2', %3, 'UN')")
                           .arg(valores.isEmpty() ? QString() : QStringLiteral(", "))
                           .arg(p.codigo)
                           .arg(QLatin1String(p.preco));
        loja->conexao().execute(
            QStringLiteral("INSERT INTO produto (codproduto, descricao, preco, unidademedida) VALUES ") + valores);
        // Only 201 and 202 get barcodes, and both begin with the prefix the barcode-search test
        // types, so that prefix matches two products and the picker takes the first.
        loja->conexao().execute(QStringLiteral(
            "INSERT INTO codigobarra (codproduto, codigobarra) VALUES (201, '7891000000014'), (202, '7891000000021')"));
    }
    // Also runs when no server was found; deleting a null loja does nothing.
    static void TearDownTestSuite()
    {
        delete loja;
        loja = nullptr;
    }
    // Runs before each test; loja is shared by the whole suite, so the three options that some
    // tests switch on are switched off again here.
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        for (const char* c : {"pesquisarprodutoporcodigobarra", "utilizarparcelasetiquetaa4", "impressaounica"})
            loja->configurar(QLatin1String(c), false);
        // A fresh job per test; the titles test calls it again inside its loop and still expects
        // exactly one recorded job each round.
        loja->novoTrabalho();
    }
    TFImprimeEtiqueta& janela() { return loja->janela(); }
    const std::vector<report::RecordedJob>& jobs() { return loja->gravador().jobs(); }
    // ModeloImpressao lives in the global ContextoImpressao and carries over from test to test, so
    // every test sets it before calling a block.
    static void modelo(const char* nome) { ContextoImpressao.ModeloImpressao = L(nome); }
    // Every amount of the offer sheet is back at 0.
    void esperarValoresZerados()
    {
        TFImprimeEtiqueta& j = janela();
        // Checks only positions 1, 2, 9 and 18, each as an instalment value and a cash value.
        const rtl::Currency v[] = {j.aprazo1, j.avista1, j.aprazo2, j.avista2, j.aprazo9, j.avista9, j.aprazo18, j.avista18};
        for (const rtl::Currency& c : v)
            EXPECT_TRUE(c.isZero());
    }

    // Shared by every test of the suite; null when no server was found.
    static inline Loja* loja = nullptr;
};

TEST_F(BlocosFolhasA4Test, OfferSheetWorksOutEachSlotByItsPriceBandAndFiveCentRule)
{
    // One position of the sheet: the slot number, the product typed into it and the texts it must
    // print.
    struct Esperado {
        int slot;
        int codigo;
        const char* parcelas; // "-" when the instalment line is hidden
        const char* aprazo;
        const char* avista;
    };
    // Slot 10 is skipped and slot 11 filled, so an empty position between filled ones is covered;
    // e.g. slot 8: 199.99 / 3 = 66.663, 66.66 to the cent, 66.65 by the five-cent rule; cash
    // 179.991, 179.99, then 180.00.
    const Esperado esperados[] = {
        {1, 201, "2x", "R$ 50,00", "R$ 90,00"},   {2, 202, "3x", "R$ 49,95", "R$ 134,90"},
        {3, 203, "-", "-", "R$ 53,90"},           {4, 204, "4x", "R$ 62,50", "R$ 225,00"},
        {5, 205, "2x", "R$ 60,00", "R$ 108,00"},  {6, 206, "-", "-", "R$ 72,00"},
        {7, 207, "2x", "R$ 40,00", "R$ 72,00"},   {8, 208, "3x", "R$ 66,65", "R$ 180,00"},
        {9, 209, "4x", "R$ 50,00", "R$ 180,00"},  {11, 210, "3x", "R$ 40,00", "R$ 108,00"},
    };
    // An earlier sheet's values never reach this one.
    janela().aprazo1 = rtl::Currency(7);
    // A stale 9 sits in avista11 while slot 11 is filled, so the printed R$ 108,00 shows the stale
    // value was not reused.
    janela().avista11 = rtl::Currency(9);
    modelo(Folha18);
    {
        // Answers the modal dialogs in the order they open: the product picker first, then the
        // quantity dialog with one copy.
        ModalAnswerer dialogos;
        dialogos.expect()
            .expectName(L("FProdutosEtiquetaA4"))
            .run([&esperados](QWidget* s) {
                // The picker's code edits are named edt followed by the slot number.
                for (const Esperado& e : esperados)
                    Digitar(edit(s, QStringLiteral("edt%1").arg(e.slot)), QString::number(e.codigo));
            })
            .clickButton(L("OK"));
        dialogos.expect().expectName(L("FQtdEtiqueta")).typeText(L("1")).clickButton(L("OK"));
        EXPECT_EQ(BlocoFolhaA4Parcelas(janela()), Seguir::Continuar);
        EXPECT_TRUE(dialogos.done());
    }
    // The whole sheet is one job.
    ASSERT_EQ(jobs().size(), 1u);
    const report::RecordedJob& job = jobs().front();
    EXPECT_EQ(job.layoutName, L("frxEtiquetaparaA4"));
    for (const Esperado& e : esperados) {
        SCOPED_TRACE(e.slot);
        EXPECT_EQ(texto(job, QStringLiteral("MemoDescricao%1").arg(e.slot)), QStringLiteral("OFERTA %1").arg(e.codigo));
        EXPECT_EQ(texto(job, QStringLiteral("MemoParcelas%1").arg(e.slot)), L(e.parcelas));
        EXPECT_EQ(texto(job, QStringLiteral("MemoAPrazo%1").arg(e.slot)), L(e.aprazo));
        EXPECT_EQ(texto(job, QStringLiteral("MemoAVista%1").arg(e.slot)), L(e.avista));
    }
    // Slot 10 was left empty: its label is blank; the slot's EAN-13 prints for the products that have one.
    EXPECT_EQ(texto(job, L("MemoDescricao10")), L("-"));
    EXPECT_EQ(texto(job, L("MemoAVistaTitulo10")), L("-"));
    // BarCode2 must carry product 202's barcode, and an empty barcodeError means the renderer
    // accepted it as a symbol.
    const report::RecordedObject* barras = job.pages.at(0).find(L("BarCode2"));
    ASSERT_NE(barras, nullptr);
    EXPECT_EQ(barras->barcodeData, L("7891000000021"));
    EXPECT_TRUE(barras->barcodeError.isEmpty());
    // After printing, the sheet's amounts are zeroed while slot 2's instalment count stays at 3.
    esperarValoresZerados();
    EXPECT_EQ(janela().parcelaproduto2, 3);
}

TEST_F(BlocosFolhasA4Test, TypedInstalmentsPrintAsTypedAndAValueLeftAtZeroIsWorkedOut)
{
    // With this option the picker enables its instalment fields; with single printing and
    // QuantidadeImpressao 1, only the picker is expected and no quantity dialog.
    loja->configurar(QStringLiteral("utilizarparcelasetiquetaa4"), true);
    loja->configurar(QStringLiteral("impressaounica"), true);
    ContextoImpressao.QuantidadeImpressao = 1;
    modelo(Folha18);
    ModalAnswerer dialogos;
    dialogos.expect()
        .run([](QWidget* s) {
            auto* f = static_cast<TFProdutosEtiquetaA4*>(s);
            EXPECT_TRUE(f->parcelas(1)->isEnabled());
            Digitar(f->codigo(1), L("201"));
            Digitar(f->parcelas(1), L("5"));
            // The instalment value is set straight on slot 1's currency edit rather than typed.
            f->valorParcelas(1)->setValue(rtl::Currency::fromString(L("12,34")));
            Digitar(f->codigo(2), L("202")); // no typed count, no typed values
            Digitar(f->codigo(3), L("203"));
            Digitar(f->parcelas(3), L("1")); // one instalment typed: the cash value is the price shown
        })
        .clickButton(L("OK"));
    EXPECT_EQ(BlocoFolhaA4Parcelas(janela()), Seguir::Continuar);
    EXPECT_TRUE(dialogos.done());
    ASSERT_EQ(jobs().size(), 1u);
    const report::RecordedJob& job = jobs().front();
    EXPECT_EQ(texto(job, L("MemoParcelas1")), L("5x"));
    EXPECT_EQ(texto(job, L("MemoAPrazo1")), L("R$ 12,34"));
    EXPECT_EQ(texto(job, L("MemoAVista1")), L("R$ 100,00")); // the price the picker showed, as typed
    // Slot 2, with nothing typed, is worked out as on the plain offer sheet: three instalments of
    // 49.95 and 134.90 cash.
    EXPECT_EQ(texto(job, L("MemoAPrazo2")), L("R$ 49,95"));
    EXPECT_EQ(texto(job, L("MemoAVista2")), L("R$ 134,90"));
    // With one typed instalment, slot 3 has no instalment line and prints the full 59.90 cash, not
    // the 53.90 the plain sheet gives.
    EXPECT_EQ(texto(job, L("MemoParcelas3")), L("-"));
    EXPECT_EQ(texto(job, L("MemoAVista3")), L("R$ 59,90"));
    esperarValoresZerados();
}

TEST_F(BlocosFolhasA4Test, ACancelledOfferSheetPrintsNothingAndCarriesNothingToTheNext)
{
    // Folha18 goes through the instalment block and MOD 1 through the shelf block; a cancel
    // answers Sair in both.
    for (const char* m : {Folha18, Folha18Mod1}) {
        SCOPED_TRACE(m);
        modelo(m);
        janela().cancelado = false;
        // A stale cash value that the cancel must zero as well.
        janela().avista1 = rtl::Currency(3);
        {
            ModalAnswerer dialogos;
            dialogos.expect().run([](QWidget* s) { Digitar(edit(s, L("edt1")), L("201")); }).clickButton(L("Cancelar"));
            EXPECT_EQ(m == Folha18 ? BlocoFolhaA4Parcelas(janela()) : BlocoFolhaA4Gondola(janela()), Seguir::Sair);
            EXPECT_TRUE(dialogos.done());
        }
        EXPECT_TRUE(jobs().empty());
        esperarValoresZerados();
        // The next showing starts empty.
        SeletorProdutosEtiquetaA4(&janela());
        EXPECT_TRUE(FProdutosEtiquetaA4->codigo(1)->text().isEmpty());
        EXPECT_TRUE(FProdutosEtiquetaA4->lookup(1)->KeyValue().isNull());
    }
}

TEST_F(BlocosFolhasA4Test, RefusedInstalmentCountsWriteNothing)
{
    loja->configurar(QStringLiteral("utilizarparcelasetiquetaa4"), true);
    modelo(Folha18);
    // The picker is taken once and executed directly in each round, not through a block.
    TFProdutosEtiquetaA4& f = SeletorProdutosEtiquetaA4(&janela());
    // Zero, a negative, a word and a fraction are all refused as instalment counts.
    for (const char* contagem : {"0", "-2", "dois", "1,5"}) {
        SCOPED_TRACE(contagem);
        // Slot 1's query is opened on 203, and parcelaproduto1 and cancelado get known values, so
        // any write caused by the refused OK would show.
        db::Query* q1 = janela().Produto1EtiquetaA4;
        q1->close();
        q1->paramByName(QStringLiteral("codproduto")).setValue(203);
        q1->paramByName(QStringLiteral("parcelas")).setValue(1);
        q1->paramByName(QStringLiteral("porcentagem")).setValue(10);
        q1->open();
        janela().parcelaproduto1 = 9;
        janela().cancelado = true;
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([contagem](QWidget* s) {
                auto* p = static_cast<TFProdutosEtiquetaA4*>(s);
                Digitar(p->codigo(1), L("201"));
                Digitar(p->codigo(4), L("204"));
                Digitar(p->parcelas(4), L(contagem));
            })
            .clickButton(L("OK"));
        // After the message, the picker opens again with the focus on the field it refused, and
        // Cancelar then leaves it.
        dialogos.expect().clickButton(L("OK")); // "Quantidade de parcelas inválida!"
        dialogos.expect()
            .run([](QWidget* s) {
                EXPECT_EQ(s->focusWidget(), static_cast<TFProdutosEtiquetaA4*>(s)->parcelas(4));
            })
            .clickButton(L("Cancelar"));
        f.exec();
        EXPECT_TRUE(dialogos.done());
        // Entry 1 is the second dialog shown, the message box after the picker.
        ASSERT_GE(dialogos.shown().size(), 2);
        EXPECT_EQ(dialogos.shown().at(1).text, L("Quantidade de parcelas inválida!"));
        // The refused OK wrote nothing: the query is still on 203, the count is 9 and cancelado is
        // still true.
        EXPECT_EQ(produtoDe(q1), 203);
        EXPECT_EQ(janela().parcelaproduto1, 9);
        EXPECT_TRUE(janela().cancelado);
    }
}

TEST_F(BlocosFolhasA4Test, PickerOfEighteenFindsByBarcodePrefixAndClosesSlotsSeventeenAndEighteenForMod1)
{
    loja->configurar(QStringLiteral("pesquisarprodutoporcodigobarra"), true);
    modelo(Folha18Mod1);
    ModalAnswerer dialogos;
    dialogos.expect()
        .run([](QWidget* s) {
            auto* f = static_cast<TFProdutosEtiquetaA4*>(s);
            // MOD 1 prints 16 labels, so the code and lookup of 17 and 18 are disabled; the
            // instalment fields stay disabled because their option is off in this test.
            EXPECT_FALSE(f->codigo(17)->isEnabled());
            EXPECT_FALSE(f->lookup(18)->isEnabled());
            EXPECT_FALSE(f->parcelas(1)->isEnabled());
            // The grey slots say why, in their titles and when pointed at.
            const QString porque = L("O modelo \"21cm Largura x 29,7cm Altura = 18 Etiq. MOD 1\" imprime 16 "
                                     "etiquetas por folha: as posições 17 e 18 não são impressas.");
            for (int k : {17, 18}) {
                const auto* grupo = qobject_cast<QGroupBox*>(f->codigo(k)->parentWidget());
                ASSERT_NE(grupo, nullptr);
                EXPECT_EQ(grupo->title(), L(" Produto %1 (não impresso: o modelo MOD 1 tem 16 etiquetas) ").arg(k));
                EXPECT_EQ(grupo->toolTip(), porque);
                EXPECT_EQ(f->codigo(k)->toolTip(), porque);
                EXPECT_EQ(f->lookup(k)->toolTip(), porque);
            }
            EXPECT_TRUE(f->codigo(16)->toolTip().isEmpty());
            Digitar(f->codigo(1), L("78910000000"));   // the first product whose barcode begins so
            Digitar(f->codigo(2), L("202"));           // no barcode begins so: the product code
            // Once the focus passes slot 2's lookup, the edit still reads 202 and the cash field
            // shows that product's price.
            PassarPor(f->lookup(2));
            EXPECT_EQ(f->codigo(2)->text(), L("202"));
            EXPECT_EQ(f->valorAVista(2)->value(), rtl::Currency::fromString(L("149,9")));
        })
        .clickButton(L("OK"));
    dialogos.expect().expectName(L("FQtdEtiqueta")).typeText(L("1")).clickButton(L("OK"));
    EXPECT_EQ(BlocoFolhaA4Gondola(janela()), Seguir::Continuar);
    EXPECT_TRUE(dialogos.done());
    ASSERT_EQ(jobs().size(), 1u);
    // MOD 1 prints through the shelf layout, not the offer layout.
    EXPECT_EQ(jobs().front().layoutName, L("frxGondolafolhaa4"));
    // Only the description's prefix is checked, which both barcoded products share.
    EXPECT_EQ(texto(jobs().front(), L("MemoDescricao1")).left(7), L("OFERTA "));
    EXPECT_EQ(texto(jobs().front(), L("MemoPreco2")), L("R$ 149,90"));
    EXPECT_EQ(texto(jobs().front(), L("MemoDescricao3")), L("-"));
    // Slot 17's query holds no product under MOD 1.
    EXPECT_EQ(produtoDe(janela().Produto17EtiquetaA4), 0);

    // The sheet of 18 opens them again, without the word.
    modelo(Folha18);
    // The same picker under Folha18 enables slot 17 again, with a plain group title and no
    // tooltips; cancelling the instalment block answers Sair.
    ModalAnswerer folha18;
    folha18.expect()
        .run([](QWidget* s) {
            auto* f = static_cast<TFProdutosEtiquetaA4*>(s);
            EXPECT_TRUE(f->codigo(17)->isEnabled());
            EXPECT_EQ(qobject_cast<QGroupBox*>(f->codigo(17)->parentWidget())->title(), L(" Produto 17 "));
            EXPECT_TRUE(f->codigo(18)->toolTip().isEmpty());
        })
        .clickButton(L("Cancelar"));
    EXPECT_EQ(BlocoFolhaA4Parcelas(janela()), Seguir::Sair);
    EXPECT_TRUE(folha18.done());
}

// Printed from the main window on another product, a sheet's job is named by what it holds: its products, each
// once, when they are few, else the sheet.
TEST_F(BlocosFolhasA4Test, ASheetsJobIsNamedByTheProductsItHolds)
{
    // This model opens no quantity dialog here, unlike Folha18.
    const char* const Adesiva65 = "21cm Largura x 29,7cm Altura = 65 Etiquetas";
    struct Caso {
        const char* modelo;
        std::vector<std::pair<int, int>> posicoes; // (slot, product)
        const char* assunto;
    };
    const Caso casos[] = {
        {Folha18, {{1, 201}}, "OFERTA 201"},
        {Folha18, {{1, 201}, {2, 202}, {3, 201}}, "OFERTA 201, OFERTA 202"},
        {Folha18, {{1, 201}, {2, 202}, {3, 203}, {4, 204}}, "Produtos Para Etiqueta A4"},
        {Adesiva65, {{2, 203}}, "OFERTA 203"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.modelo << ": " << c.assunto);
        loja->novoTrabalho();
        modelo(c.modelo);
        // The main window is first moved to another product, so the title has to come from the
        // sheet's slots and not from the window's product.
        ASSERT_TRUE(loja->irPara(lojateste::CodArroz));
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&c](QWidget* s) {
                for (const auto& [slot, produto] : c.posicoes)
                    Digitar(edit(s, QStringLiteral("edt%1").arg(slot)), QString::number(produto));
            })
            .clickButton(L("OK"));
        // Compared as text, since c.modelo and Folha18 may be different pointers.
        if (L(c.modelo) == L(Folha18))
            dialogos.expect().expectName(L("FQtdEtiqueta")).typeText(L("1")).clickButton(L("OK"));
        EXPECT_TRUE(ImprimirEtiqueta(janela(), 13));
        EXPECT_TRUE(dialogos.done());
        ASSERT_EQ(jobs().size(), 1u);
        // The title is the model name, " - " and the subject; 201 typed twice is listed once, and
        // four different products fall back to a fixed subject.
        EXPECT_EQ(jobs().front().title.toStdString(), std::string(c.modelo) + " - " + c.assunto);
    }
}

TEST_F(BlocosFolhasA4Test, AdhesiveSheetsPrintOneSheetInEachModeAndACancelLetsTheChainGoOn)
{
    struct Folha {
        const char* modelo;
        // Each entry calls one of the two adhesive blocks on the window.
        BlocoModelo bloco;
        const char* layout;
        // On the 65 sheet this is column 5 of row 2, on the 96 sheet column 6; both must show slot
        // 2's product.
        const char* objetoLinha2; // a label of row 2
    };
    const Folha folhas[] = {
        {"21cm Largura x 29,7cm Altura = 65 Etiquetas", &BlocoAdesiva65, "frxREtiquetas65x1", "MemoDescricao2_5"},
        {"21cm Largura x 29,7cm Altura = 96 Etiquetas", &BlocoAdesiva96, "frxREtiqueta96x1A4", "MemoDescricao2_6"},
    };
    for (const Folha& f : folhas) {
        // Each sheet is printed once in direct mode and once in preview mode.
        for (const QString& modo : {ImpressaoDireta, VisualizarImpressao}) {
            SCOPED_TRACE(testing::Message() << f.modelo << " " << modo.toStdString());
            ContextoImpressao.TipoImpressaoAtual = modo;
            janela().mobile = true; // a mobile request prints one sheet too
            modelo(f.modelo);
            // The recorder is cleared so that each round counts only its own job.
            loja->gravador().clear();
            {
                ModalAnswerer dialogos;
                dialogos.expect()
                    .run([](QWidget* s) {
                        // 101 goes into slot 2 and 201 into slot 5; slot 1 stays blank.
                        Digitar(edit(s, L("edt2")), L("101"));
                        Digitar(edit(s, L("edt5")), L("201"));
                    })
                    .clickButton(L("OK"));
                EXPECT_EQ(f.bloco(janela()), Seguir::Continuar);
                EXPECT_TRUE(dialogos.done());
            }
            janela().mobile = false;
            ASSERT_EQ(jobs().size(), 1u);
            const report::RecordedJob& job = jobs().front();
            EXPECT_EQ(job.layoutName, L(f.layout));
            // One copy even though the request is marked as mobile.
            EXPECT_EQ(job.copies, 1);
            EXPECT_EQ(texto(job, L(f.objetoLinha2)), L("CAFE TORRADO 500G"));
            EXPECT_EQ(texto(job, L("MemoDescricao1_1")), L("-"));
            EXPECT_EQ(texto(job, L("MemoDescricao5_1")), L("OFERTA 201"));
            // Slot 1's query holds no product after the print.
            EXPECT_EQ(produtoDe(janela().Produto1EtiquetaA4), 0);
        }
        // Cancel: nothing printed, the chain goes on; a mode that is neither opens nothing.
        ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
        loja->gravador().clear();
        {
            ModalAnswerer dialogos;
            // Cancelling an adhesive sheet answers Continuar, unlike the offer sheets, which
            // answer Sair.
            dialogos.expect().clickButton(L("Cancelar"));
            EXPECT_EQ(f.bloco(janela()), Seguir::Continuar);
            EXPECT_TRUE(dialogos.done());
        }
        // "Outro" is neither known mode: the block opens no dialog and still answers Continuar.
        ContextoImpressao.TipoImpressaoAtual = L("Outro");
        {
            ModalAnswerer nenhum;
            EXPECT_EQ(f.bloco(janela()), Seguir::Continuar);
        }
        EXPECT_TRUE(jobs().empty());
    }
    // The 65-label sheet's barcodes are read per row.
}

TEST_F(BlocosFolhasA4Test, SearchButtonFillsItsSlotAndMovesTheFocusOn)
{
    ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
    modelo("21cm Largura x 29,7cm Altura = 96 Etiquetas");
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(L("BitBtn1")); // slot 2's search
    // The search dialog gets "sabonete" in Edit2, and two Return presses pick the product.
    dialogos.expect()
        .expectName(L("FPesquisaProdutoEtiqueta"))
        .typeText(L("sabonete"), L("Edit2"))
        .pressKey(Qt::Key_Return)
        .pressKey(Qt::Key_Return);
    dialogos.expect()
        .run([](QWidget* s) {
            auto* f = static_cast<TFProdutosEtiquetasAdesivas*>(s);
            // The search filled slot 2 with 104 and moved the focus on to slot 3.
            EXPECT_EQ(f->codigo(2)->text(), L("104"));
            EXPECT_EQ(f->focusWidget(), f->codigo(3));
        })
        .clickButton(L("BitBtn16")); // slot 16's search, cancelled
    // Cancelling the search brings up a message, which is answered OK.
    dialogos.expect().expectName(L("FPesquisaProdutoEtiqueta")).clickButton(L("Cancelar"));
    dialogos.expect().clickButton(L("OK")); // "Operação Cancelada!"
    dialogos.expect()
        .run([](QWidget* s) {
            auto* f = static_cast<TFProdutosEtiquetasAdesivas*>(s);
            EXPECT_TRUE(f->codigo(16)->text().isEmpty());
            // Slot 16 stays empty, and the focus goes to the OK button.
            EXPECT_EQ(f->focusWidget(), static_cast<QWidget*>(f->btnBtn_QtdEtOk));
        })
        .clickButton(L("OK"));
    EXPECT_EQ(BlocoAdesiva96(janela()), Seguir::Continuar);
    EXPECT_TRUE(dialogos.done());
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(texto(jobs().front(), L("MemoDescricao2_1")), L("SABONETE D'ERVA"));
    // Slot 2's query ends up holding 104.
    EXPECT_EQ(produtoDe(janela().Produto2EtiquetaA4), 104);
}

TEST_F(BlocosFolhasA4Test, FourShelfLabelsAndLogoTopPairsPrintFilledAndBlankPositions)
{
    // The four-label sheet shows its picker whatever the mode; the pairs show theirs only in a known mode.
    modelo("21cm Largura x 29,7cm Altura = 4 Etiq. MOD 1");
    {
        ModalAnswerer dialogos;
        dialogos.expect().run([](QWidget* s) { Digitar(edit(s, L("edt1")), L("102")); }).clickButton(L("OK"));
        dialogos.expect().expectName(L("FQtdEtiqueta")).typeText(L("1")).clickButton(L("OK"));
        EXPECT_EQ(BlocoFolhaA4QuatroGondola(janela()), Seguir::Continuar);
        EXPECT_TRUE(dialogos.done());
    }
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(texto(jobs().front(), L("MemoDescricao1")), L("ARROZ TIPO 1 5KG"));
    // The four-label sheet prefixes the code with "COD: ", and slot 1's barcode is recorded as
    // EAN-8.
    EXPECT_EQ(texto(jobs().front(), L("MemoCodigo1")), L("COD: 102"));
    EXPECT_EQ(texto(jobs().front(), L("MemoDescricao2")), L("-"));
    EXPECT_EQ(jobs().front().pages.at(0).find(L("BarCode1"))->symbology, L("ean8"));

    loja->gravador().clear();
    // This picker has a size field, edttamanho1, whose text prints after "TAM: ".
    modelo("8cm Largura x 5,5cm Altura = Logo Topo MOD 3");
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([](QWidget* s) {
                Digitar(edit(s, L("edt1")), L("101"));
                Digitar(edit(s, L("edttamanho1")), L("GG"));
            })
            .clickButton(L("OK"));
        dialogos.expect().expectName(L("FQtdEtiqueta")).typeText(L("1")).clickButton(L("OK"));
        EXPECT_EQ(BlocoLogoTopoMOD3(janela()), Seguir::Continuar);
        EXPECT_TRUE(dialogos.done());
    }
    ASSERT_EQ(jobs().size(), 1u);
    EXPECT_EQ(texto(jobs().front(), L("MemoTamanho1")), L("TAM: GG"));
    EXPECT_EQ(texto(jobs().front(), L("MemoDescricao2")), L("-"));

    // In an unknown mode the four-label sheet still shows its picker, and a cancel answers Sair;
    // the pairs open nothing and answer Continuar.
    ContextoImpressao.TipoImpressaoAtual = L("Outro");
    loja->gravador().clear();
    {
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(L("Cancelar"));
        EXPECT_EQ(BlocoFolhaA4QuatroGondola(janela()), Seguir::Sair);
        EXPECT_TRUE(dialogos.done());
    }
    {
        ModalAnswerer nenhum;
        EXPECT_EQ(BlocoLogoTopoMOD2(janela()), Seguir::Continuar);
        EXPECT_EQ(BlocoLogoTopoMOD3(janela()), Seguir::Continuar);
    }
    EXPECT_TRUE(jobs().empty());
}

} // namespace
