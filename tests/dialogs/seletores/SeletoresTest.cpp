// The product slot pickers on real widgets over a small shop, answered as a user would: which extras each
// model offers, how a typed code finds its product under each setting, what OK hands back for filled and
// empty slots, what stays on screen for the next job, what is refused, and Cancel and the close button.
#include "a4/TFProdutosA4MOD2.h"
#include "a4/TFProdutosA4MOD3.h"
#include "a4/TFProdutosA4MOD4.h"
#include "apparel/TFProdutoEtiqueta8x6DuasCarreiras.h"
#include "dialogs/ListaSlot.h"
#include "dialogs/LookupProduto.h"
#include "dialogs/TFProdutosEtiqueta3x1Preco.h"
#include "dialogs/TFProdutosEtiquetaA4.h"
#include "dialogs/TFProdutosParaEtiqueta2x1.h"
#include "dialogs/TFProdutosParaEtiqueta2x1ComLogo.h"
#include "dialogs/TFProdutosParaEtiqueta2x1LogoTopo.h"
#include "dialogs/TFProdutosParaEtiqueta4x1.h"
#include "dialogs/TFProdutos3x1Grade.h"
#include "dialogs/TFProdutosEtiqueta3x1Grade.h"
#include "dialogs/TFProdutosEtiqueta3x1PrecoMod39.h"
#include "dialogs/TFProdutosEtiquetaAdesivaA4.h"
#include "dialogs/TFProdutosEtiquetasAdesivas.h"
#include "dialogs/TFProdutosParaEtiquetaA4ComPeso.h"
#include "platform/db/Query.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/PictureButton.h"
#include "shell/ContextoImpressao.h"
#include "tests/dialogs/seletores/SeletoresTestes.h"
#include "tests/support/Modal.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>

using lojateste::Loja;
using testsupport::ModalAnswer;
using testsupport::ModalAnswerer;
using namespace seletoresteste;

namespace {

// Converts a UTF-8 literal to QString so accented texts such as "Preços" compare equal to what the
// widgets show. Each test builds a picker on the shop's single label window, sets the model
// through `modelo` or `configurado`, and calls exec() while a ModalAnswerer plays the user. Every
// expect() answers the next modal that comes up, in order: the picker, a message its OK raised,
// the picker again within the same exec. It runs a lambda on that modal, then clicks a named
// button or closes it, and shown() keeps each modal's text in order. Results are read back from
// the window's slot queries through produtoDe and from its codprod, qtdeprod, tamanho and ref
// fields. Tests seed those fields beforehand with marker values such as 77, 5 or "velho", so an
// unchanged value proves nothing was written.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// The price picker's model. Of all the models here it is the only one whose slots take counts, so
// tests on it fill a count as well as a product and read results from codprod and qtdeprod.
const char* const ComPrecos = "3cm Largura x 2cm Altura = 3 Etiquetas Com Preços";
// The price picker's cases show this model taking the prices path with "etiquetadeprecoproduto" on
// and the plain products path with it off.
const char* const Mod16 = "3cm Largura x 2cm Altura = 3 Etiquetas MOD 16";
// What a code edit that takes product codes says of a code no product has, with the barcode setting off.
const char* const Explicacao = "Este campo recebe o código do produto; para ler códigos de barras nele, ligue "
                               "\"Pesquisar Produto por Código de Barras P/ A4\" na Configuração (aba Geral).";

// The product a slot query stands on; 0 when it has no row.
int produtoDe(const db::Query* q)
{
    // isActive is tested before isEmpty, so a closed query reads as 0 without its fields being
    // touched. Tests that must tell a closed query from an empty one also check isActive.
    return q->isActive() && !q->isEmpty() ? int(q->fieldByName(QStringLiteral("codproduto")).asInteger()) : 0;
}

// Null when the lookup has no row chosen. A null key's toInt() is 0, which lets case tables use 0
// for "nothing found".
QVariant chave(const LookupProduto* lookup)
{
    return lookup->KeyValue();
}

// One shop and one label window serve every test in the suite. Each test sets the settings it
// needs on top of the reset done in SetUp.
class SeletoresTest : public ::testing::Test {
protected:
    // The shop is created only when a Postgres server is available, so loja stays null otherwise.
    // SetUp runs REQUIRE_POSTGRES before anything uses loja.
    static void SetUpTestSuite()
    {
        if (testsupport::postgresServer())
            loja = CriarLoja(QStringLiteral("dialogs_seletores"));
    }
    static void TearDownTestSuite()
    {
        // Deleting a null pointer does nothing, so the suite tears down the same way whether or
        // not a server was found.
        delete loja;
        loja = nullptr;
    }
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        // The print context is cleared so that the job model set by the last test's `configurado`
        // does not carry into this one.
        ContextoImpressao = {};
        // These three settings are forced off before every test, and a test that needs one turns
        // it on itself, so no case depends on test order. Other settings, such as
        // "utilizarparcelasetiquetaa4", are not reset here and must be restored by the test that
        // changes them.
        for (const char* c : {"pesquisarprodutoporcodigobarra", "utilizarpesquisacodalternativoa", "etiquetadeprecoproduto"})
            loja->configurar(QLatin1String(c), false);
    }
    // Every picker in a test writes into this same window, so its fields and slot queries carry
    // from one exec to the next.
    TFImprimeEtiqueta& janela() { return loja->janela(); }
    // The model of the job and of the settings row alike.
    static void modelo(const char* nome) { configurado(nome, nome); }
    // A settings row's model while the job prints another (an offer model): pickers that go by the settings
    // row must show and hand back the same as with `modelo`.
    static void configurado(const char* nome, const char* doTrabalho)
    {
        // The settings row that pickers reading the configuration go by.
        loja->configurar(QStringLiteral("modelo"), QString::fromUtf8(nome));
        // The model of the job being printed, kept in the print context apart from the settings
        // row.
        ContextoImpressao.ModeloImpressao = QString::fromUtf8(doTrabalho);
    }
    // Puts a slot query on a product, as an earlier job would have left it.
    static void deixar(db::Query* q, int codproduto)
    {
        // Closing first and reopening makes the query run again with the new parameter, so it
        // holds the row of `codproduto`.
        q->close();
        q->paramByName(QStringLiteral("codproduto")).setValue(codproduto);
        q->open();
    }

    // Shared by the static suite hooks and every test through `loja`.
    static inline Loja* loja = nullptr;
};

// ---- Every picker ----

// Each showing of every picker starts with the cursor in slot 1's code, its text selected, wherever the last job
// left the focus (on OK, after Enter pressed it): Enter then walks on and a scan replaces the code, and nothing
// the last job held is printed again without the user going to OK.
TEST_F(SeletoresTest, EveryPickerOpensWithTheCursorInTheFirstCodeWhateverTheLastJobLeftFocused)
{
    // Any model will do here: this test only checks focus and selection on opening, which every
    // picker must get right whatever its model.
    modelo("8cm Largura x 5,5cm Altura = 2 Etiquetas");
    // Each entry pairs a trace name with a factory that parents the picker on the window, so each
    // picker is built fresh inside the loop.
    const std::pair<const char*, std::function<TFSeletorProdutos*()>> seletores[] = {
        {"2x1", [&] { return new TFProdutosParaEtiqueta2x1(&janela()); }},
        {"2x1 com logo", [&] { return new TFProdutosParaEtiqueta2x1ComLogo(&janela()); }},
        {"2x1 logo no topo", [&] { return new TFProdutosParaEtiqueta2x1LogoTopo(&janela()); }},
        {"4x1", [&] { return new TFProdutosParaEtiqueta4x1(&janela()); }},
        {"3x1 com preços", [&] { return new TFProdutosEtiqueta3x1Preco(&janela()); }},
        {"3x1 MOD 39", [&] { return new TFProdutosEtiqueta3x1PrecoMod39(&janela()); }},
        {"3x1 grade", [&] { return new TFProdutosEtiqueta3x1Grade(&janela()); }},
        {"3x1 grade e tamanho", [&] { return new TFProdutos3x1Grade(&janela()); }},
        {"A4 de 18", [&] { return new TFProdutosEtiquetaA4(&janela()); }},
        {"A4 com peso", [&] { return new TFProdutosParaEtiquetaA4ComPeso(&janela()); }},
        {"adesiva A4", [&] { return new TFProdutosEtiquetaAdesivaA4(&janela()); }},
        {"adesivas", [&] { return new TFProdutosEtiquetasAdesivas(&janela()); }},
    };
    for (const auto& [nome, criar] : seletores) {
        SCOPED_TRACE(nome);
        // The unique_ptr deletes the picker at the end of each iteration, so a picker never runs
        // with another's leftover state.
        std::unique_ptr<TFSeletorProdutos> seletor(criar());
        QLineEdit* codigo = seletor->slotProduto(1).codigo();
        // The first enabled push button among the picker's children is taken, with no check of its
        // caption. It only serves as a place to leave the focus, the way a job confirmed from its
        // button would.
        QPushButton* ok = nullptr;
        for (QPushButton* b : seletor->findChildren<QPushButton*>())
            if (!ok && b->isEnabled())
                ok = b;
        ASSERT_TRUE(ok);
        // Two showings are run: the first opens a fresh picker, and the second follows a showing
        // that typed 101 and left focus on a button. That checks both the initial state and the
        // state a previous job leaves behind.
        for (int vez = 1; vez <= 2; ++vez) {
            ModalAnswerer dialogos;
            dialogos.expect()
                .run([&](QWidget*) {
                    // Making the picker the active window lets focusWidget() report the picker's
                    // own focus rather than nothing.
                    QApplication::setActiveWindow(seletor.get());
                    EXPECT_EQ(QApplication::focusWidget(), codigo) << "showing " << vez;
                    // Text selected in full means the next typing or scan replaces the code rather
                    // than being appended to it.
                    EXPECT_EQ(codigo->selectedText(), codigo->text()) << "showing " << vez;
                    codigo->setText(QStringLiteral("101"));
                    ok->setFocus(); // where the last job's Enter on OK left it
                })
                .close();
            // exec() blocks until the answerer's close() ends the showing, which is what the close
            // button does.
            seletor->exec();
            EXPECT_TRUE(dialogos.done());
        }
    }
}

// The two-label picker of the shop's day: a job of codes 101 and 104 confirmed by Enter on OK; at the next job
// Enter alone prints nothing, and a scan of 102 with its Enter replaces slot 1's code instead of being lost.
// Every picker's product code follows the shop's barcode setting. On, a scanned barcode finds its product and a
// product code still finds its own; a code that is neither is said at once. Off, a barcode (a code no product
// carries) is said at once under the edit where it was typed, with what the edit takes and the setting that
// makes it take barcodes. The 8 x 6 tags take a barcode first whatever the setting.
TEST_F(SeletoresTest, EveryPickersCodeFollowsTheBarcodeSettingAndSaysAtOnceWhatItTakes)
{
    // sempreBarras marks the picker that looks up barcodes first with the barcode setting off too;
    // it only changes which branch below is expected.
    const struct {
        const char* nome;
        const char* modelo;
        std::function<TFSeletorProdutos*(QWidget*)> criar;
        bool sempreBarras = false;
    } seletores[] = {
        {"2x1", "8cm Largura x 5,5cm Altura = 2 Etiquetas MOD2", [](QWidget* p) { return new TFProdutosParaEtiqueta2x1(p); }},
        {"2x1 com logo", "8cm Largura x 5,5cm Altura = 2 Etiquetas MOD3",
         [](QWidget* p) { return new TFProdutosParaEtiqueta2x1ComLogo(p); }},
        {"2x1 logo no topo MOD3", "8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD3",
         [](QWidget* p) { return new TFProdutosParaEtiqueta2x1LogoTopo(p); }},
        {"2x1 logo no topo 10x8", "10cm Largura x 8cm ALtura = 2 Etiq.",
         [](QWidget* p) { return new TFProdutosParaEtiqueta2x1LogoTopo(p); }},
        {"4x1", "", [](QWidget* p) { return new TFProdutosParaEtiqueta4x1(p); }},
        {"3x1 com preços", ComPrecos, [](QWidget* p) { return new TFProdutosEtiqueta3x1Preco(p); }},
        {"3x1 MOD 39", "", [](QWidget* p) { return new TFProdutosEtiqueta3x1PrecoMod39(p); }},
        {"3x1 grade", "", [](QWidget* p) { return new TFProdutosEtiqueta3x1Grade(p); }},
        {"3x1 grade e tamanho", "", [](QWidget* p) { return new TFProdutos3x1Grade(p); }},
        {"A4 de 18", "", [](QWidget* p) { return new TFProdutosEtiquetaA4(p); }},
        {"A4 com peso", "", [](QWidget* p) { return new TFProdutosParaEtiquetaA4ComPeso(p); }},
        {"adesiva A4", "", [](QWidget* p) { return new TFProdutosEtiquetaAdesivaA4(p); }},
        {"adesivas", "", [](QWidget* p) { return new TFProdutosEtiquetasAdesivas(p); }},
        {"A4 MOD2", "21cm Largura x 29,7cm Altura = 22 Etiquetas", [](QWidget* p) { return new TFProdutosA4MOD2(p); }},
        {"A4 MOD3", "", [](QWidget* p) { return new TFProdutosA4MOD3(p); }},
        {"A4 MOD4", "", [](QWidget* p) { return new TFProdutosA4MOD4(p); }},
        {"8x6 duas carreiras", "10,5cm Largura x 6cm Altura = 3 Etiquetas Mod 2",
         [](QWidget* p) { return new TFProdutoEtiqueta8x6DuasCarreiras(p); }, true},
    };
    const QString blusa = L("7894900011517"); // the barcode of product 106, no product's code
    for (const auto& s : seletores) {
        // Each picker is run with the barcode setting on and off, and a new picker is built each
        // time so the setting in force at construction is the one under test.
        for (const bool barras : {true, false}) {
            SCOPED_TRACE(testing::Message() << s.nome << (barras ? ", barcodes on" : ", barcodes off"));
            modelo(s.modelo);
            loja->configurar(QStringLiteral("pesquisarprodutoporcodigobarra"), barras);
            std::unique_ptr<TFSeletorProdutos> seletor(s.criar(&janela()));
            // Shown without exec and with events processed, so the widgets are laid out before
            // mapToGlobal places the tooltip expected below them.
            seletor->show();
            QApplication::processEvents();
            SlotProduto& um = seletor->slotProduto(1);
            const auto digitar = [&](const QString& texto) {
                // Any earlier tooltip is hidden first, so isVisible() afterwards speaks of this
                // entry only.
                QToolTip::hideText();
                Digitar(um.codigo(), texto);
                QApplication::processEvents(); // the hint is shown once the focus has moved on
            };
            // Checks that a code not found leaves the slot empty and raises a tooltip with the
            // text "Produto não encontrado: \"<typed>\". <explanation>", placed just below the
            // edit.
            const auto dito = [&](const QString& texto, const QString& explicacao) {
                EXPECT_FALSE(um.preenchido());
                ASSERT_TRUE(QToolTip::isVisible());
                EXPECT_EQ(QToolTip::text(), L("Produto não encontrado: \"%1\". %2").arg(texto, explicacao));
                QWidget* dica = nullptr;
                // QTipLabel is Qt's class for the tooltip window. The visible one among the
                // top-level widgets is the tip whose position is then checked.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->inherits("QTipLabel") && w->isVisible())
                        dica = w;
                ASSERT_TRUE(dica);
                // The global point at the bottom-left corner of slot 1's code edit, where the tip
                // is expected to start.
                const QPoint sob = um.codigo()->mapToGlobal(QPoint(0, um.codigo()->height()));
                // The tip's top must be within 40 pixels of the edit's bottom edge.
                EXPECT_LE(std::abs(dica->geometry().top() - sob.y()), 40);
                // Across the edit (a tip near the screen's edge is moved in).
                EXPECT_LE(dica->geometry().left(), sob.x() + 40);
                EXPECT_GE(dica->geometry().right(), sob.x());
            };
            digitar(blusa);
            // A barcode is looked up when the setting is on, or always for the 8 x 6 picker. Then
            // product 106 is found and no tip is shown.
            if (barras || s.sempreBarras) {
                EXPECT_EQ(um.codproduto(), CodBlusa);
                EXPECT_FALSE(QToolTip::isVisible());
                // 103 matches no barcode and is taken as a product code, so a product without
                // barcodes is still found with the setting on.
                digitar(L("103"));
                EXPECT_EQ(um.codproduto(), lojateste::CodSemBarras);
                // 999 is neither a barcode nor a code, and the message says both were tried.
                digitar(L("999"));
                dito(L("999"), L("Nenhum produto tem esse código de barras nem esse código."));
            } else {
                // With the setting off, the barcode is read as a product code, and the message
                // appends the explanation of which setting makes the edit take barcodes.
                dito(blusa, L(Explicacao));
            }
            QToolTip::hideText();
            seletor->close(); // the close button: Cancel
        }
    }
}

TEST_F(SeletoresTest, AReopenedPickerTakesTheScanIntoItsFirstSlotAndEnterNeverReprintsTheLastJob)
{
    TFImprimeEtiqueta& j = janela();
    modelo("8cm Largura x 5,5cm Altura = 2 Etiquetas MOD2");
    // One picker on the stack serves both execs, so the second showing meets whatever the first
    // job left on it.
    TFProdutosParaEtiqueta2x1 seletor(&j);
    {
        ModalAnswerer dialogos;
        dialogos.expect().run([&](QWidget*) {
            // The first job types codes 101 and 104 and presses Enter on OK. This answer has no
            // button or close, so only that Enter can end the exec that `done` asserts has ended.
            Digitar(seletor.Edit1, L("101"));
            Digitar(seletor.Edit2, L("104"));
            seletor.Btn_QtdEtOk->setFocus();
            QTest::keyClick(seletor.Btn_QtdEtOk, Qt::Key_Return);
        });
        seletor.exec();
        ASSERT_TRUE(dialogos.done());
    }
    // cancelado false shows that Enter on OK confirmed the job.
    ASSERT_FALSE(j.cancelado);
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&](QWidget*) {
                QApplication::setActiveWindow(&seletor);
                // When no widget has focus, keys go to the picker itself, so each key press still
                // lands and the test shows where it went.
                const auto foco = [&] { return QApplication::focusWidget() ? QApplication::focusWidget() : &seletor; };
                // The scanner's digits arrive with no click first, so they land in slot 1's code
                // only if the picker reopened with focus there and its text selected.
                QTest::keyClicks(foco(), L("102"));
                // The scanner's Enter must walk on from the code, not press OK and reprint the
                // last job.
                QTest::keyClick(foco(), Qt::Key_Return);
                ASSERT_TRUE(seletor.isVisible()); // nothing confirmed
                EXPECT_EQ(seletor.Edit1->text(), L("102"));
                // The lookup shows product 102's description, so the scanned code was looked up,
                // not only typed.
                EXPECT_EQ(seletor.DBLookupComboBox1->currentText(), L("ARROZ TIPO 1 5KG"));
                // A second Enter still confirms nothing.
                QTest::keyClick(foco(), Qt::Key_Return);
                EXPECT_TRUE(seletor.isVisible());
            })
            .clickButton(L("Cancelar"));
        seletor.exec();
        EXPECT_TRUE(dialogos.done());
    }
    // Cancel at the end is what sets cancelado back to true.
    EXPECT_TRUE(j.cancelado);
}

// ---- Three-slot price picker ----

TEST_F(SeletoresTest, PricePickerOffersTheExtrasOfItsModelAndOkFollowsItsPath)
{
    using Caminho = TFProdutosEtiqueta3x1Preco::Caminho;
    // Each case gives the settings row's model, the "etiquetadeprecoproduto" setting, which extra
    // edits must be enabled (counts, sizes, prices), and the path OK takes.
    struct Caso {
        const char* modelo;
        bool etiquetaDePreco;
        bool quantidade, tamanho, preco;
        Caminho caminho;
    };
    const Caso casos[] = {
        {ComPrecos, false, true, false, false, Caminho::Quantidades},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 6", false, true, true, false, Caminho::Quantidades},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 17", false, true, false, false, Caminho::Quantidades},
        {"21cm Largura x 29,7cm Altura = 65 Etiquetas", false, true, false, false, Caminho::Quantidades},
        {Mod16, true, true, false, true, Caminho::Precos},
        {Mod16, false, false, false, false, Caminho::Produtos},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 30", false, false, false, false, Caminho::ProdutosETamanhos},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 33", false, false, false, false, Caminho::Produtos},
        {"3cm Largura x 2cm Altura = 3 Etiquetas Com Logo", false, false, false, false, Caminho::Produtos},
        {"10cm Largura x 6,6cm Altura = 3 Etiquetas Logo", false, false, true, false, Caminho::ProdutosETamanhos},
        {"3,4cm Largura x 6cm Altura = 3 Etiquetas", false, false, true, false, Caminho::ProdutosETamanhos},
    };
    // A single picker is reused for every case, so each showing must set its extras from the
    // current model and not from the case before.
    TFProdutosEtiqueta3x1Preco seletor(&janela());
    EXPECT_EQ(seletor.windowTitle(), L("Produtos para Etiqueta Com Preços"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.modelo << " " << c.etiquetaDePreco);
        // The job's model stays MOD 33 while the settings row changes, so the enabled extras are
        // shown to follow the settings row.
        configurado(c.modelo, "3cm Largura x 2cm Altura = 3 Etiquetas MOD 33");
        loja->configurar(QStringLiteral("etiquetadeprecoproduto"), c.etiquetaDePreco);
        // CaminhoDoModelo is a static that maps a model name and the price-label setting to a
        // path. For example, Mod16 gives Precos with the setting on and Produtos with it off.
        EXPECT_EQ(TFProdutosEtiqueta3x1Preco::CaminhoDoModelo(L(c.modelo), c.etiquetaDePreco), c.caminho);
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&](QWidget*) {
                for (QLineEdit* w : {seletor.edtquantidade1, seletor.edtquantidade2, seletor.edtquantidade3})
                    EXPECT_EQ(w->isEnabled(), c.quantidade);
                for (QLineEdit* w : {seletor.Edit1, seletor.Edit2, seletor.Edit3})
                    EXPECT_EQ(w->isEnabled(), c.tamanho);
                for (vcl::CurrencyEdit* w : {seletor.CurrencyEdit1, seletor.CurrencyEdit2, seletor.CurrencyEdit3})
                    EXPECT_EQ(w->isEnabled(), c.preco);
                // Whatever the extras, the cursor opens in slot 1's code edit.
                EXPECT_EQ(QApplication::focusWidget(), seletor.edt1);
            })
            .clickButton(L("Cancelar"));
        seletor.exec();
    }
}

TEST_F(SeletoresTest, TypedCodeFindsItsProductByTheShopsSearchSettingOrEmptiesTheSlot)
{
    struct Caso {
        bool alternativo, barras;
        const char* digitado;
        int produto; // 0: the slot is empty; -1: the conversion error, the slot keeps its product
    };
    // With every setting off, "0104" still finds 104 because the code is read as an integer, while
    // "abc" and "12a" raise the conversion message. With barcodes on, only a whole barcode
    // matches, as the "789" case shows. The alternative code is matched with its letter case, so
    // "alt-104" finds nothing. With both settings on, the whole barcode of product 101 finds
    // nothing.
    const Caso casos[] = {
        {false, false, "101", 101},
        {false, false, "0104", 104},
        {false, false, "999", 0},
        {false, false, "abc", -1},
        {false, false, "12a", -1},
        {false, false, "7891234567895", 0},
        {false, true, "7896543210982", 102}, // the second barcode of the product
        {false, true, "7891234567895", 101},
        {false, true, "789", 0},             // exact, not a prefix
        {false, true, "101", 101},           // no barcode is it: the product code
        {true, false, "ALT-104", 104},
        {true, false, "alt-104", 0},
        {true, true, "ALT-104", 104},       // the alternative code comes first
        {true, true, "7891234567895", 0},
    };
    modelo(ComPrecos);
    // One picker serves every case, each in its own exec.
    TFProdutosEtiqueta3x1Preco seletor(&janela());
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.digitado << " alt " << c.alternativo << " barras " << c.barras);
        loja->configurar(QStringLiteral("utilizarpesquisacodalternativoa"), c.alternativo);
        loja->configurar(QStringLiteral("pesquisarprodutoporcodigobarra"), c.barras);
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&](QWidget*) {
                // A product chosen before: a code that names none must not leave it (nor any row) chosen.
                Escolher(seletor.DBLookupComboBox1, L("SABONETE D'ERVA"));
                // A second answerer for the message box raised while typing. It is armed only for
                // the conversion-error cases, so any message in other cases is unexpected.
                ModalAnswerer erro;
                if (c.produto < 0)
                    erro.expect().clickButton(L("OK"));
                Digitar(seletor.edt1, L(c.digitado));
                if (c.produto < 0) {
                    // A typing slip is said, and the product chosen stays.
                    ASSERT_TRUE(erro.done());
                    EXPECT_EQ(erro.shown().at(0).text,
                              L("'%1' não é um valor inteiro válido").arg(L(c.digitado)));
                    // The product Escolher chose above, CodAlternativo, is still the lookup's key
                    // after the conversion error.
                    EXPECT_EQ(chave(seletor.DBLookupComboBox1).toInt(), lojateste::CodAlternativo);
                } else if (c.produto) {
                    EXPECT_EQ(chave(seletor.DBLookupComboBox1).toInt(), c.produto);
                } else {
                    // A null key with index -1 means no row is chosen at all, not merely a
                    // different one.
                    EXPECT_TRUE(chave(seletor.DBLookupComboBox1).isNull());
                    EXPECT_EQ(seletor.DBLookupComboBox1->currentIndex(), -1);
                }
                // Leaving the lookup keeps what was typed.
                PassarPor(seletor.DBLookupComboBox1);
                // The typed text survives the lookup's focus-out, including a text that found
                // nothing or failed to convert.
                EXPECT_EQ(seletor.edt1->text(), L(c.digitado));
            })
            .clickButton(L("Cancelar"));
        seletor.exec();
    }
    // A product chosen in the lookup with the code edit empty shows its code there.
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&](QWidget*) {
                // With slot 2's code edit empty, choosing from the lookup fills that edit with the
                // product's code, 102.
                Escolher(seletor.DBLookupComboBox2, L("ARROZ TIPO 1 5KG"));
                EXPECT_EQ(seletor.edt2->text(), L("102"));
                EXPECT_EQ(seletor.DBLookupComboBox2->currentText(), L("ARROZ TIPO 1 5KG"));
            })
            .clickButton(L("Cancelar"));
        seletor.exec();
    }
}

TEST_F(SeletoresTest, QuantitiesPathChecksEverySlotFirstAndHandsBackWhatEachSlotShows)
{
    modelo(ComPrecos);
    loja->configurar(QStringLiteral("pesquisarprodutoporcodigobarra"), true);
    TFImprimeEtiqueta& j = janela();
    // Marker values 77 and cancelado true are set first, so any field the picker writes, or leaves
    // alone, shows in the checks.
    j.qtdeprod1 = j.qtdeprod2 = j.qtdeprod3 = 77;
    j.codprod1 = j.codprod2 = j.codprod3 = 77;
    j.cancelado = true;
    TFProdutosEtiqueta3x1Preco seletor(&j);
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&](QWidget*) {
                // Slot 1 is filled by barcode, which the setting turned on above allows.
                Digitar(seletor.edt1, lojateste::BarrasCafe);
                Digitar(seletor.edtquantidade1, L("7"));
                Digitar(seletor.edtquantidade2, L("2")); // a count without a product
            })
            .clickButton(L("OK"));
        // Each OK the picker refuses raises a message box, answered here with OK. The picker then
        // comes back in the same exec for the next answer.
        dialogos.expect().clickButton(L("OK"));
        dialogos.expect()
            .run([&](QWidget*) {
                // The cursor goes to slot 2's code, the slot whose count has no product.
                EXPECT_EQ(seletor.focusWidget(), seletor.edt2);
                // Nothing is written to the window while any slot fails, even though slot 1 was
                // valid.
                EXPECT_EQ(j.qtdeprod1, 77); // nothing written
                Digitar(seletor.edtquantidade2, QString());
                Escolher(seletor.DBLookupComboBox3, L("ARROZ TIPO 1 5KG"));
                // A negative count is refused as invalid, like a count without a product.
                Digitar(seletor.edtquantidade3, L("-1"));
            })
            .clickButton(L("OK"));
        dialogos.expect().clickButton(L("OK"));
        dialogos.expect()
            .run([&](QWidget*) {
                // The refusal of -1 puts the cursor on that slot's count.
                EXPECT_EQ(seletor.focusWidget(), seletor.edtquantidade3);
                EXPECT_EQ(j.codprod1, 77);
                // An empty count next to a chosen product is refused too, as the following answer
                // checks.
                Digitar(seletor.edtquantidade3, QString());
            })
            .clickButton(L("OK"));
        dialogos.expect().clickButton(L("OK"));
        dialogos.expect()
            .run([&](QWidget*) {
                EXPECT_EQ(seletor.focusWidget(), seletor.edtquantidade3); // a product without a count
                Digitar(seletor.edtquantidade3, L("2"));
            })
            .clickButton(L("OK"));
        seletor.exec();
        ASSERT_TRUE(dialogos.done());
        // shown() alternates the picker and its messages, so entries 1, 3 and 5 are the three
        // refusals between the picker's four showings.
        for (int i : {1, 3, 5})
            EXPECT_EQ(dialogos.shown().at(i).text, L("Produto e/ou quantidade inválida!"));
    }
    EXPECT_FALSE(j.cancelado);
    // The code edit of slot 1 held a barcode: the product it found is handed back.
    EXPECT_EQ(std::vector<int>({j.codprod1, j.codprod2, j.codprod3}), std::vector<int>({101, 0, 102}));
    EXPECT_EQ(std::vector<int>({j.qtdeprod1, j.qtdeprod2, j.qtdeprod3}), std::vector<int>({7, 0, 2}));
}

// A count typed in a slot that holds no product is named for what it is, with the cursor on that slot's code, also
// when no other slot holds a product (it is not "no product chosen": the user typed something that would be lost).
TEST_F(SeletoresTest, ACountTypedInASlotWithoutProductIsNamedAtThatSlotsCode)
{
    modelo(ComPrecos);
    // SetUp does not reset this setting, so the scope guard turns it off again however the test
    // ends.
    loja->configurar(QStringLiteral("utilizarparcelasetiquetaa4"), true);
    const auto restaurar = qScopeGuard([] { loja->configurar(QStringLiteral("utilizarparcelasetiquetaa4"), false); });
    TFImprimeEtiqueta& j = janela();
    TFProdutosEtiqueta3x1Preco precos(&j);
    TFProdutosEtiquetaA4 a4(&j);
    // Each case gives a picker, the edit in slot 2 that takes a number (the price picker's count,
    // the A4 picker's `parcelas(2)`), and slot 2's code edit, where the cursor must end up.
    const struct {
        TFSeletorProdutos* seletor;
        QLineEdit* valor;  // typed in slot 2
        QLineEdit* codigo; // slot 2's code
    } casos[] = {
        {&precos, precos.edtquantidade2, precos.edt2},
        {&a4, a4.parcelas(2), a4.codigo(2)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.seletor->objectName().toStdString());
        // cancelado is set false first, so the final Cancel is seen to set it.
        j.cancelado = false;
        ModalAnswerer dialogos;
        dialogos.expect().run([&](QWidget*) { Digitar(c.valor, L("2")); }).clickButton(L("OK"));
        dialogos.expect().clickButton(L("OK"));
        dialogos.expect()
            .run([&](QWidget* w) { EXPECT_EQ(w->focusWidget(), c.codigo); })
            .clickButton(L("Cancelar"));
        c.seletor->exec();
        ASSERT_TRUE(dialogos.done());
        // Entry 1 is the message between the picker's two showings.
        EXPECT_EQ(dialogos.shown().at(1).text, L("Produto e/ou quantidade inválida!"));
        EXPECT_TRUE(j.cancelado);
    }
}

// The A4 sheets of 18 (and of 16) print two labels across, in rows: its picker numbers the slots the same way, so
// slot k stands where label k prints ("Produto 3" opens the second row, on the left). A number typed into a
// description box (where a code goes in "Codígo") is said, not lost.
TEST_F(SeletoresTest, A4PickerStandsItsSlotsAsTheSheetsLabelsAndSaysWhenADescriptionBoxFindsNothing)
{
    TFProdutosEtiquetaA4 a4(&janela());
    ModalAnswerer dialogos;
    dialogos.expect()
        .run([&](QWidget*) {
            // The geometry of the container holding slot k's code edit, which stands for the whole
            // slot on the form.
            const auto lugar = [&](int k) { return a4.codigo(k)->parentWidget()->geometry(); };
            // Slots are checked in pairs: k and k+1 share a top edge, with k+1 to the right. From
            // k = 3 on, each odd slot starts at slot 1's left edge below slot k-1. For example,
            // slot 3 lines up with slot 1 and sits below slot 2.
            for (int k = 1; k <= 18; k += 2) {
                EXPECT_EQ(lugar(k + 1).top(), lugar(k).top()) << k;
                EXPECT_GT(lugar(k + 1).left(), lugar(k).right()) << k;
                if (k > 1) {
                    EXPECT_EQ(lugar(k).left(), lugar(1).left()) << k;
                    EXPECT_GT(lugar(k).top(), lugar(k - 1).bottom()) << k;
                }
            }

            LookupProduto* descricao = a4.lookup(1);
            descricao->setFocus();
            // Digits typed into a description lookup find no description. The tooltip must quote
            // what was typed, and the lookup must be left with no row.
            QTest::keyClicks(descricao, L("7891"));
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_TRUE(QToolTip::text().contains(L("\"7891\""))) << QToolTip::text().toStdString();
            EXPECT_EQ(descricao->currentIndex(), -1);
        })
        .clickButton(L("Cancelar"));
    a4.exec();
    EXPECT_TRUE(dialogos.done());
    // The tip is hidden so it cannot be seen by a later test that checks isVisible().
    QToolTip::hideText();
}

TEST_F(SeletoresTest, PriceLabelsKeepTypedPricesExactAndRefuseMissingCountsAndPrices)
{
    modelo(Mod16);
    loja->configurar(QStringLiteral("etiquetadeprecoproduto"), true);
    TFImprimeEtiqueta& j = janela();
    // Marker values for slot 2 (count 9 and both prices 9), so the check after OK shows slot 2 was
    // reset, not left as before.
    j.qtdeprod2 = 9;
    j.valoravista2 = j.valorparcelado2 = rtl::Currency(9);
    TFProdutosEtiqueta3x1Preco seletor(&j);
    {
        ModalAnswerer dialogos;
        // A price without a count is refused with "Quantidade inválida!", and the cursor goes to
        // that slot's count.
        dialogos.expect().run([&](QWidget*) { Digitar(seletor.CurrencyEdit1, L("12,50")); }).clickButton(L("OK"));
        dialogos.expect().clickButton(L("OK"));
        dialogos.expect()
            .run([&](QWidget*) {
                EXPECT_EQ(seletor.focusWidget(), seletor.edtquantidade1);
                Digitar(seletor.edtquantidade1, L("5"));
                // A count without a price is refused with "Preço inválido!", and the cursor goes
                // to that slot's price.
                Digitar(seletor.edtquantidade2, L("3")); // a count with no price
            })
            .clickButton(L("OK"));
        dialogos.expect().clickButton(L("OK"));
        dialogos.expect()
            .run([&](QWidget*) {
                EXPECT_EQ(seletor.focusWidget(), seletor.CurrencyEdit2);
                // Still nothing written after the second refusal.
                EXPECT_EQ(j.qtdeprod2, 9);
                Digitar(seletor.edtquantidade2, QString());
                Digitar(seletor.CurrencyEdit2, L("9,99")); // a price without a count prints nothing
                Digitar(seletor.edtquantidade3, L("1"));
                Digitar(seletor.CurrencyEdit3, L("0,01"));
            })
            .clickButton(L("OK"));
        // Both checked slots then pass, and the third answer's OK closes the picker.
        seletor.exec();
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().at(1).text, L("Quantidade inválida!"));
        EXPECT_EQ(dialogos.shown().at(3).text, L("Preço inválido!"));
    }
    EXPECT_FALSE(j.cancelado);
    EXPECT_EQ(std::vector<int>({j.qtdeprod1, j.qtdeprod2, j.qtdeprod3}), std::vector<int>({5, 0, 1}));
    // In both filled slots the installment value is a tenth of the typed price. 12,50 is 1250
    // cents and gives 125 cents; 0,01 is 1 cent and gives raw 10, which is 0,001. So raw units are
    // finer than cents, and no rounding is done.
    EXPECT_EQ(j.valoravista1, rtl::Currency::fromCents(1250));
    EXPECT_EQ(j.valorparcelado1, rtl::Currency::fromCents(125));
    // Slot 2 printed nothing, and its old prices of 9 are replaced by zero.
    EXPECT_EQ(j.valoravista2, rtl::Currency());
    EXPECT_EQ(j.valorparcelado2, rtl::Currency());
    EXPECT_EQ(j.valoravista3, rtl::Currency::fromCents(1));
    EXPECT_EQ(j.valorparcelado3, rtl::Currency::fromRaw(10)); // 0,001 exactly
}

TEST_F(SeletoresTest, ProductPathsOpenEverySlotQueryEmptySlotsOnNoRowAndThePickerOpensEmptyNextTime)
{
    TFImprimeEtiqueta& j = janela();
    // Slot 2's query and size are left as an earlier job would have left them, so the checks after
    // OK prove they were reset.
    deixar(j.QProduto2, 102);
    j.tamanho2 = L("XG");
    TFProdutosEtiqueta3x1Preco seletor(&j);
    // The model is set after the picker was built, and the picker still follows it once shown.
    modelo("10cm Largura x 6,6cm Altura = 3 Etiquetas Logo");
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&](QWidget*) {
                Digitar(seletor.edt1, L("101"));
                Digitar(seletor.Edit1, L("P"));
                Digitar(seletor.Edit2, L("G")); // a size without a product
                Digitar(seletor.edt3, L("104"));
            })
            .clickButton(L("OK"));
        seletor.exec();
    }
    EXPECT_FALSE(j.cancelado);
    EXPECT_EQ(produtoDe(j.QProduto1), 101);
    // Slot 2 had a size but no product. Its query is reopened with no row, not left on 102, and
    // stays active, as the next check shows.
    EXPECT_EQ(produtoDe(j.QProduto2), 0);
    EXPECT_TRUE(j.QProduto2->isActive());
    EXPECT_EQ(produtoDe(j.QProduto3), 104);
    // Only slot 1, which has both product and size, hands back a size. Slot 2's old "XG" becomes
    // empty.
    EXPECT_EQ(QStringList({j.tamanho1, j.tamanho2, j.tamanho3}), QStringList({L("P"), QString(), QString()}));

    // A model on the plain products path, reused on the same picker for the next job.
    modelo("3cm Largura x 2cm Altura = 3 Etiquetas Com Logo");
    {
        ModalAnswerer denovo;
        denovo.expect()
            .run([&](QWidget*) {
                // After a confirmed job, the next showing opens with slot 1's code, lookup and
                // size empty.
                EXPECT_TRUE(seletor.edt1->text().isEmpty());
                EXPECT_TRUE(chave(seletor.DBLookupComboBox1).isNull());
                EXPECT_TRUE(seletor.Edit1->text().isEmpty());
            })
            .clickButton(L("OK"));
        // Nothing chosen: said, the picker stays open, and nothing is handed back.
        denovo.expect().clickButton(L("OK"));
        // The picker comes back after the message, and Cancel ends the exec.
        denovo.expect().clickButton(L("Cancelar"));
        seletor.exec();
        ASSERT_TRUE(denovo.done());
        EXPECT_EQ(denovo.shown().at(1).text, L("Nenhum produto selecionado! Informe ao menos um produto."));
    }
    // The refused OK and the Cancel leave the queries as the first job's OK set them.
    EXPECT_EQ(produtoDe(j.QProduto1), 101);
    EXPECT_EQ(produtoDe(j.QProduto3), 104);
}

TEST_F(SeletoresTest, CancelAndTheCloseButtonHandBackCancelledAndWriteNothing)
{
    struct Seletor {
        const char* modelo;
        const char* digitado; // a text that fills slot 1 with this model
        std::function<TFSeletorProdutos*(QWidget*)> criar;
    };
    // Each row gives a model and a text that fills slot 1 under it: product code 101, the
    // alternative code "ALT-104", or the description fragment "cafe".
    const Seletor seletores[] = {
        {ComPrecos, "101", [](QWidget* p) { return new TFProdutosEtiqueta3x1Preco(p); }},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas", "101", [](QWidget* p) { return new TFProdutosParaEtiqueta2x1(p); }},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas Com Logo", "ALT-104",
         [](QWidget* p) { return new TFProdutosParaEtiqueta2x1ComLogo(p); }},
        {"9,6cm Largura x 4,3cm Altura = 4 Etiquetas", "101",
         [](QWidget* p) { return new TFProdutosParaEtiqueta4x1(p); }},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas Logo Topo", "cafe",
         [](QWidget* p) { return new TFProdutosParaEtiqueta2x1LogoTopo(p); }},
    };
    TFImprimeEtiqueta& j = janela();
    for (const Seletor& s : seletores) {
        for (const bool fechar : {false, true}) {
            SCOPED_TRACE(testing::Message() << s.modelo << (fechar ? " close button" : " Cancelar"));
            modelo(s.modelo);
            // Marker state before each run: slot 1's query on 103, codprod1 5 and cancelado false,
            // so Cancel is seen to change cancelado and leave the rest alone.
            deixar(j.QProduto1, 103);
            j.cancelado = false;
            j.codprod1 = 5;
            std::unique_ptr<TFSeletorProdutos> seletor(s.criar(&j));
            ModalAnswerer dialogos;
            // The answer is kept so the same run can end with either the close button or Cancel.
            ModalAnswer& resposta = dialogos.expect().run([&](QWidget*) {
                Digitar(seletor->slotProduto(1).codigo(), L(s.digitado));
                EXPECT_TRUE(seletor->slotProduto(1).preenchido());
            });
            if (fechar)
                resposta.close();
            else
                resposta.clickButton(L("Cancelar"));
            seletor->exec();
            EXPECT_TRUE(dialogos.done());
            // Only the picker itself was shown: no message on Cancel or close, even with a slot
            // filled.
            EXPECT_EQ(dialogos.shown().size(), 1); // no message
            EXPECT_TRUE(j.cancelado);
            EXPECT_EQ(produtoDe(j.QProduto1), 103);
            EXPECT_EQ(j.codprod1, 5);
            // The next show starts empty.
            ModalAnswerer denovo;
            denovo.expect()
                .run([&](QWidget*) {
                    EXPECT_TRUE(seletor->slotProduto(1).codigo()->text().isEmpty());
                    EXPECT_FALSE(seletor->slotProduto(1).preenchido());
                })
                .clickButton(L("Cancelar"));
            seletor->exec();
        }
    }
}

// A code typed and not found is no empty slot: OK names it, stays open on it and hands nothing back; emptied,
// the slot prints blank as an empty slot does.
TEST_F(SeletoresTest, ATypedCodeThatFindsNoProductIsNamedAtOkAndHandsNothingBack)
{
    struct Caso {
        const char* modelo;
        const char* ausente; // typed in slot 1
        const char* achado;  // typed in slot 2
        std::function<TFSeletorProdutos*(QWidget*)> criar;
        int produto2;  // what slot 2 hands back
        bool codigo;   // slot 1 takes product codes: the message says so, and which setting takes barcodes
    };
    // Each row gives the model, a text that finds nothing and one that finds the product in slot
    // 2's result. On the Com Logo model the alternative code is matched with its letter case, so
    // "CAM-10" misses and "cam-10" finds. On Logo Topo, descriptions are searched.
    const Caso casos[] = {
        {"3cm Largura x 2cm Altura = 3 Etiquetas Com Logo", "999", "101",
         [](QWidget* p) { return new TFProdutosEtiqueta3x1Preco(p); }, 101, true},
        {ComPrecos, "999", "101", [](QWidget* p) { return new TFProdutosEtiqueta3x1Preco(p); }, 101, true},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas Com Logo", "CAM-10", "cam-10",
         [](QWidget* p) { return new TFProdutosParaEtiqueta2x1ComLogo(p); }, CodCamisa, false},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas MOD3", "999", "105",
         [](QWidget* p) { return new TFProdutosParaEtiqueta2x1ComLogo(p); }, CodCamisa, true},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas Logo Topo", "nada disso", "arroz",
         [](QWidget* p) { return new TFProdutosParaEtiqueta2x1LogoTopo(p); }, 102, false},
    };
    TFImprimeEtiqueta& j = janela();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo);
        modelo(c.modelo);
        deixar(j.QProduto1, 103);
        deixar(j.QProduto2, 103);
        // Markers for both slots, so that each is seen being written only by the final OK.
        j.codprod1 = j.codprod2 = 77;
        j.cancelado = true;
        // Only this model takes counts: slot 2 then needs a count to pass, and results are read
        // from codprod rather than the queries.
        const bool quantidades = L(c.modelo) == L(ComPrecos);
        std::unique_ptr<TFSeletorProdutos> seletor(c.criar(&j));
        SlotProduto& um = seletor->slotProduto(1);
        SlotProduto& dois = seletor->slotProduto(2);
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&](QWidget* w) {
                Digitar(um.codigo(), L(c.ausente));
                EXPECT_FALSE(um.preenchido());
                PassarPor(um.lookup()); // leaving the lookup keeps the code
                EXPECT_EQ(um.codigo()->text(), L(c.ausente));
                Digitar(dois.codigo(), L(c.achado));
                if (quantidades)
                    Digitar(w->findChild<QLineEdit*>(QStringLiteral("edtquantidade2")), L("2"));
            })
            .clickButton(L("OK"));
        dialogos.expect().clickButton(L("OK"));
        dialogos.expect()
            .run([&](QWidget*) {
                // The refusal puts the cursor on the code that found nothing.
                EXPECT_EQ(seletor->focusWidget(), um.codigo());
                EXPECT_TRUE(j.cancelado);
                EXPECT_EQ(produtoDe(j.QProduto2), 103); // nothing handed back
                EXPECT_EQ(j.codprod2, 77);
                // Emptying slot 1 makes it an empty slot, which the next OK accepts and prints
                // blank.
                Digitar(um.codigo(), QString());
            })
            .clickButton(L("OK"));
        seletor->exec();
        ASSERT_TRUE(dialogos.done());
        // Exactly three modals: the picker, the message naming the code, and the picker again.
        ASSERT_EQ(dialogos.shown().size(), 3);
        EXPECT_EQ(dialogos.shown().at(1).text,
                  L("Produto não encontrado: \"%1\".").arg(L(c.ausente)) + (c.codigo ? L(" %1").arg(Explicacao) : QString()));
        EXPECT_FALSE(j.cancelado);
        if (quantidades) {
            // Slot 1, emptied, hands back 0, and slot 2 hands back the product its text found.
            EXPECT_EQ(std::vector<int>({j.codprod1, j.codprod2}), std::vector<int>({0, c.produto2}));
        } else {
            EXPECT_EQ(produtoDe(j.QProduto1), 0);
            EXPECT_EQ(produtoDe(j.QProduto2), c.produto2);
        }
    }
}

// ---- Two- and four-slot pickers ----

TEST_F(SeletoresTest, TwoSlotPickerShowsThePriceOfTheProductAndKeepsItsEntriesUntilCancel)
{
    TFImprimeEtiqueta& j = janela();
    TFProdutosParaEtiqueta2x1 seletor(&j);
    EXPECT_EQ(seletor.windowTitle(), L("Produtos Para Etiqueta"));
    // Of these three models, only MOD4 enables the price edits.
    for (const auto& [nome, habilitado] : {std::pair{"8cm Largura x 5,5cm Altura = 2 Etiquetas MOD2", false},
                                           std::pair{"21cm Largura x 29,7cm Altura = 65 Etiquetas", false},
                                           std::pair{"8cm Largura x 5,5cm Altura = 2 Etiquetas MOD4", true}}) {
        SCOPED_TRACE(nome);
        modelo(nome);
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&, habilitado = habilitado](QWidget*) {
                EXPECT_EQ(seletor.CurrencyEdit1->isEnabled(), habilitado);
                EXPECT_EQ(seletor.CurrencyEdit2->isEnabled(), habilitado);
                // Shown only: what the label prints is the product's own price.
                EXPECT_TRUE(seletor.CurrencyEdit1->isReadOnly());
            })
            .clickButton(L("Cancelar"));
        seletor.exec();
    }
    modelo("8cm Largura x 5,5cm Altura = 2 Etiquetas");
    // Slot 2's query is left on 104, so its 0 after OK shows that emptying the slot reset it.
    deixar(j.QProduto2, 104);
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&](QWidget*) {
                Digitar(seletor.Edit1, L("101"));
                EXPECT_EQ(seletor.DBLookupComboBox1->currentText(), L("CAFE TORRADO 500G"));
                // The product's own price, 1549 cents, appears as soon as its code is typed.
                EXPECT_EQ(seletor.CurrencyEdit1->value(), rtl::Currency::fromCents(1549));
                Escolher(seletor.DBLookupComboBox1, L("ARROZ TIPO 1 5KG"));
                EXPECT_EQ(seletor.Edit1->text(), L("102"));
                // Choosing another product in the lookup rewrites both the code edit and the
                // price, here 2190 cents.
                EXPECT_EQ(seletor.CurrencyEdit1->value(), rtl::Currency::fromCents(2190));
                Digitar(seletor.Edit2, L("104"));
                // Delete empties the lookup; leaving it empties the code and the price.
                seletor.DBLookupComboBox2->setFocus();
                QTest::keyClick(seletor.DBLookupComboBox2, Qt::Key_Delete);
                QTest::keyClick(seletor.DBLookupComboBox2, Qt::Key_Tab);
                EXPECT_TRUE(seletor.Edit2->text().isEmpty());
                EXPECT_EQ(seletor.CurrencyEdit2->value(), rtl::Currency());
            })
            .clickButton(L("OK"));
        seletor.exec();
    }
    EXPECT_FALSE(j.cancelado);
    // Slot 1 hands back the product chosen last in the lookup, not the code typed first.
    EXPECT_EQ(produtoDe(j.QProduto1), 102);
    EXPECT_EQ(produtoDe(j.QProduto2), 0);

    // The next job offers the same choice again, read from the list as it is now.
    {
        ModalAnswerer denovo;
        denovo.expect()
            .run([&](QWidget*) {
                // After OK, the entries stay, so the next job offers 102 again, with its
                // description read from the list.
                EXPECT_EQ(seletor.Edit1->text(), L("102"));
                EXPECT_EQ(seletor.DBLookupComboBox1->currentText(), L("ARROZ TIPO 1 5KG"));
            })
            .clickButton(L("Cancelar"));
        seletor.exec();
    }
    {
        // The Cancel above emptied the entries, so this showing opens with no code and no row.
        ModalAnswerer vazio;
        vazio.expect()
            .run([&](QWidget*) {
                EXPECT_TRUE(seletor.Edit1->text().isEmpty());
                EXPECT_EQ(seletor.DBLookupComboBox1->currentIndex(), -1);
            })
            .clickButton(L("Cancelar"));
        seletor.exec();
    }
}

TEST_F(SeletoresTest, LogoTagsTakeTheAlternativeCodeAsReferenceOrTheDigitsOfTheDescription)
{
    TFImprimeEtiqueta& j = janela();
    TFProdutosParaEtiqueta2x1ComLogo seletor(&j);
    // ReferenciaDaDescricao keeps only the digits of the description, in order: "CAMISA 1020 AZ-3"
    // gives "10203", and a description with no digits gives an empty string.
    EXPECT_EQ(TFProdutosParaEtiqueta2x1ComLogo::ReferenciaDaDescricao(L("CAMISA 1020 AZ-3")), L("10203"));
    EXPECT_EQ(TFProdutosParaEtiqueta2x1ComLogo::ReferenciaDaDescricao(L("CAMISA AZUL")), QString());

    // Each model is the settings row's while an offer job prints another of the same picker.
    configurado("8cm Largura x 5,5cm Altura = 2 Etiquetas Com Logo", "8cm Largura x 5,5cm Altura = 2 Etiquetas MOD3");
    // Markers for slot 2, which OK must clear because only a size is typed there.
    j.ref2 = j.tamanho2 = L("velho");
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&](QWidget*) {
                Digitar(seletor.edt1, L("CAM-10")); // exact, letter case included
                EXPECT_FALSE(seletor.slotProduto(1).preenchido());
                // Typed in the same case as stored, the alternative code finds the product.
                Digitar(seletor.edt1, L("cam-10"));
                EXPECT_EQ(chave(seletor.DBLookupComboBox1).toInt(), CodCamisa);
                PassarPor(seletor.DBLookupComboBox1);
                EXPECT_EQ(seletor.edt1->text(), L("cam-10"));
                Digitar(seletor.edttamanho1, L("G"));
                Digitar(seletor.edttamanho2, L("M")); // a size without a product
            })
            .clickButton(L("OK"));
        seletor.exec();
    }
    EXPECT_EQ(produtoDe(j.QProduto1), CodCamisa);
    // On the Com Logo settings model, the reference handed back is the alternative code as typed.
    EXPECT_EQ(j.ref1, L("cam-10"));
    EXPECT_EQ(j.tamanho1, L("G"));
    EXPECT_EQ(produtoDe(j.QProduto2), 0);
    // Slot 2 had a size but no product, so both its old reference and its old size become empty.
    EXPECT_EQ(j.ref2, QString());
    EXPECT_EQ(j.tamanho2, QString());

    // The settings row and the job's model swap roles here, and the reference is now taken from
    // the product's description.
    configurado("8cm Largura x 5,5cm Altura = 2 Etiquetas MOD3", "8cm Largura x 5,5cm Altura = 2 Etiquetas Com Logo");
    {
        ModalAnswerer mod3;
        mod3.expect()
            .run([&](QWidget*) {
                Digitar(seletor.edt1, L("105"));
                PassarPor(seletor.DBLookupComboBox1);
                EXPECT_EQ(seletor.edt1->text(), L("105"));
            })
            .clickButton(L("OK"));
        seletor.exec();
    }
    // The reference now comes from product 105's description, the digits ReferenciaDaDescricao
    // gives.
    EXPECT_EQ(j.ref1, L("10203"));

    // A settings model under which the picker disables the size edit.
    configurado("8cm Largura x 5,5cm Altura = Logo Topo MOD 2", "8cm Largura x 5,5cm Altura = 2 Etiquetas MOD3");
    {
        ModalAnswerer semTamanho;
        semTamanho.expect()
            .run([&](QWidget*) {
                EXPECT_FALSE(seletor.edttamanho1->isEnabled());
                // The disabled edit still shows the size from the last OK.
                EXPECT_EQ(seletor.edttamanho1->text(), L("G")); // kept from the last OK
            })
            .clickButton(L("OK"));
        seletor.exec();
    }
    // The window still holds "G" for slot 1's size after OK under this model.
    EXPECT_EQ(j.tamanho1, L("G"));
}

TEST_F(SeletoresTest, FourSlotPickerFindsBarcodePrefixesLiterallyAndKeepsTheSlotsFilter)
{
    TFImprimeEtiqueta& j = janela();
    loja->configurar(QStringLiteral("pesquisarprodutoporcodigobarra"), true);
    modelo("9,6cm Largura x 4,3cm Altura = 4 Etiquetas");
    TFProdutosParaEtiqueta4x1 seletor(&j);
    j.tamanho2 = j.tamanho4 = L("velho");
    // Slot 4's query is left on 101, so its 0 after OK shows that a slot with a size and no
    // product is reset.
    deixar(j.QProduto4, 101);

    // The first row of the list whose barcode begins with 789, and how many rows do.
    auto comPrefixo = [&](const QString& prefixo, int* quantas) {
        int primeiro = 0;
        *quantas = 0;
        db::Query& lista = *seletor.QListaProdutos;
        for (int i = 0; i < lista.recordCount(); ++i) {
            const QString cb = lista.valueAt(i, lista.fieldByName(QStringLiteral("codigobarra")).column()).toString();
            if (cb.startsWith(prefixo)) {
                ++*quantas;
                if (!primeiro)
                    primeiro = lista.valueAt(i, lista.fieldByName(QStringLiteral("codproduto")).column()).toInt();
            }
        }
        return primeiro;
    };
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&](QWidget*) {
                const struct {
                    const char* digitado;
                    int produto;
                } casos[] = {{"12%", CodCamisa}, {"78%", 0}, {"789'", 0}, {"103", 103}, {"_", 0}};
                for (const auto& c : casos) {
                    SCOPED_TRACE(c.digitado);
                    Digitar(seletor.edt1, L(c.digitado));
                    EXPECT_EQ(chave(seletor.DBLookupComboBox1).toInt(), c.produto);
                    // Nothing found: the lookup offers the whole list again.
                    if (!c.produto) {
                        EXPECT_EQ(seletor.DBLookupComboBox1->count(), seletor.QListaProdutos->recordCount());
                    }
                }
                // Slot 1 ends on the whole barcode, which the last checks expect to leave its
                // lookup with one row.
                Digitar(seletor.edt1, L("7891234567895"));
                Digitar(seletor.edttamanho1, L("P"));
                Digitar(seletor.edt3, L("104"));
                Digitar(seletor.edttamanho3, L("GG"));
                Digitar(seletor.edttamanho4, L("M")); // a size without a product

                int quantas = 0;
                // Prefix 789 is expected to match four rows of the list. Slot 2 must narrow its
                // lookup to those rows and choose the first of them.
                const int primeiro = comPrefixo(L("789"), &quantas);
                EXPECT_EQ(quantas, 4);
                Digitar(seletor.edt2, L("789"));
                EXPECT_EQ(chave(seletor.DBLookupComboBox2).toInt(), primeiro);
                EXPECT_EQ(seletor.DBLookupComboBox2->count(), quantas);
                // Each slot has its own filter: the others are not touched.
                EXPECT_EQ(seletor.DBLookupComboBox1->count(), 1);
                EXPECT_EQ(seletor.DBLookupComboBox4->count(), seletor.QListaProdutos->recordCount());
                Escolher(seletor.DBLookupComboBox2, L("ARROZ TIPO 1 5KG"));
                // Delete in the lookup empties slot 2 even though a product was just chosen.
                QTest::keyClick(seletor.DBLookupComboBox2, Qt::Key_Delete);
                EXPECT_FALSE(seletor.slotProduto(2).preenchido());
            })
            .clickButton(L("OK"));
        seletor.exec();
    }
    EXPECT_EQ(produtoDe(j.QProduto1), 101);
    EXPECT_EQ(produtoDe(j.QProduto2), 0);
    EXPECT_EQ(produtoDe(j.QProduto3), 104);
    EXPECT_EQ(produtoDe(j.QProduto4), 0);
    // Sizes come back only where a product stands: slot 4's typed "M" and slot 2's old "velho"
    // both become empty.
    EXPECT_EQ(QStringList({j.tamanho1, j.tamanho2, j.tamanho3, j.tamanho4}),
              QStringList({L("P"), QString(), L("GG"), QString()}));

    // Entries and slot 2's filter stay for the next job; Cancel empties the entries, not the filter.
    {
        ModalAnswerer denovo;
        denovo.expect()
            .run([&](QWidget*) {
                EXPECT_EQ(seletor.edt3->text(), L("104"));
                EXPECT_EQ(seletor.DBLookupComboBox3->currentText(), L("SABONETE D'ERVA"));
                EXPECT_EQ(seletor.edttamanho3->text(), L("GG"));
                int quantas = 0;
                comPrefixo(L("789"), &quantas);
                // After OK, slot 2's lookup keeps its prefix filter on the next showing.
                EXPECT_EQ(seletor.DBLookupComboBox2->count(), quantas);
            })
            .clickButton(L("Cancelar"));
        seletor.exec();
    }
    {
        ModalAnswerer vazio;
        vazio.expect()
            .run([&](QWidget*) {
                EXPECT_TRUE(seletor.edt3->text().isEmpty());
                EXPECT_TRUE(seletor.edttamanho3->text().isEmpty());
                EXPECT_FALSE(seletor.slotProduto(3).preenchido());
                int quantas = 0;
                comPrefixo(L("789"), &quantas);
                // After Cancel, the entries are emptied, yet slot 2's lookup still holds the
                // filtered rows.
                EXPECT_EQ(seletor.DBLookupComboBox2->count(), quantas);
            })
            .clickButton(L("Cancelar"));
        seletor.exec();
    }

    // Under this A4 model, no slot's size edit is enabled.
    modelo("21cm Largura x 29,7cm Altura = 4 Etiq. MOD 1");
    {
        ModalAnswerer a4;
        a4.expect()
            .run([&](QWidget*) {
                for (QLineEdit* w : {seletor.edttamanho1, seletor.edttamanho2, seletor.edttamanho3, seletor.edttamanho4})
                    EXPECT_FALSE(w->isEnabled());
            })
            .clickButton(L("Cancelar"));
        seletor.exec();
    }
}

// ---- Two-slot picker with the logo on top ----

TEST_F(SeletoresTest, LogoOnTopFindsByDescriptionAndHandsBackTheTypedBarcodeSizeAndReference)
{
    TFImprimeEtiqueta& j = janela();
    TFProdutosParaEtiqueta2x1LogoTopo seletor(&j);
    EXPECT_EQ(seletor.windowTitle(), L("Seleciona Produtos para Etiquetas"));
    // On this picker, "BLUSA REF 12-40 M" gives "12-40", with its dash kept, unlike the
    // digits-only reference of the Com Logo picker.
    EXPECT_EQ(TFProdutosParaEtiqueta2x1LogoTopo::ReferenciaDaDescricao(L("BLUSA REF 12-40 M")), L("12-40"));
    EXPECT_EQ(TFProdutosParaEtiqueta2x1LogoTopo::MesAno(QDate(2025, 7, 14)), L("7/2025"));
    modelo("8cm Largura x 5,5cm Altura = 2 Etiquetas Logo Topo");
    // Markers for slot 2's barcode, reference and size, which OK must clear.
    j.codigobarra2 = j.ref2 = j.tamanho2 = L("velho");
    // Slot 2's query is left on a product, so its 0 after OK shows the emptied slot was reset.
    deixar(j.QProduto2, 101);
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&](QWidget*) {
                // On this model, the barcode edit is enabled while the colour and month edits are
                // not.
                EXPECT_TRUE(seletor.EdtCodigoBarra1->isEnabled());
                EXPECT_FALSE(seletor.edtCor01->isEnabled());
                EXPECT_FALSE(seletor.EdtMesAno1->isEnabled());
                // A piece of the description finds the product. The picker fills the barcode edit
                // with the product's own barcode and moves focus to the lookup.
                Digitar(seletor.edt1, L("cami"));
                EXPECT_EQ(chave(seletor.DBLookupComboBox1).toInt(), CodCamisa);
                EXPECT_EQ(seletor.EdtCodigoBarra1->text(), L("12%34"));
                EXPECT_EQ(QApplication::focusWidget(), seletor.DBLookupComboBox1);
                // Slot 2 searches something else; slot 1's code edit still shows slot 1's product.
                Digitar(seletor.edt2, L("arroz"));
                EXPECT_EQ(chave(seletor.DBLookupComboBox2).toInt(), 102);
                PassarPor(seletor.DBLookupComboBox1);
                // Leaving the lookup puts the found product's code, 105, into slot 1's code edit.
                EXPECT_EQ(seletor.edt1->text(), L("105"));
                Digitar(seletor.edt2, L("10%")); // the % is a character: no description holds "10%" but one
                EXPECT_EQ(chave(seletor.DBLookupComboBox2).toInt(), CodDesconto);
                // A text that finds nothing leaves slot 2 without a product.
                Digitar(seletor.edt2, L("nada disso"));
                EXPECT_FALSE(seletor.slotProduto(2).preenchido());
                Digitar(seletor.edt2, QString()); // emptied: a slot left empty prints blank
                Digitar(seletor.edttamanho1, L("M"));
                Digitar(seletor.EdtCodigoBarra1, L("78a91234567895")); // only digits get in
                EXPECT_EQ(seletor.EdtCodigoBarra1->text(), lojateste::BarrasCafe);
            })
            .clickButton(L("OK"));
        seletor.exec();
    }
    EXPECT_FALSE(j.cancelado);
    EXPECT_EQ(produtoDe(j.QProduto1), CodCamisa);
    // The barcode typed by hand, not the product's own, is handed back both in the manual-barcode
    // query and in codigobarra1.
    EXPECT_EQ(j.QProdutoCBManual1->fieldByName(QStringLiteral("codigobarramanual")).asString(), lojateste::BarrasCafe);
    EXPECT_EQ(j.codigobarra1, lojateste::BarrasCafe);
    EXPECT_EQ(j.tamanho1, L("M"));
    EXPECT_EQ(j.ref1, L("1020-3"));
    EXPECT_EQ(produtoDe(j.QProduto2), 0);
    EXPECT_EQ(produtoDe(j.QProdutoCBManual2), 0);
    // The emptied slot 2 hands back empty barcode, reference and size in place of the markers.
    EXPECT_EQ(QStringList({j.codigobarra2, j.ref2, j.tamanho2}), QStringList({QString(), QString(), QString()}));
}

TEST_F(SeletoresTest, LogoOnTopOtherModelsFindByAlternativeCodeOrProductCode)
{
    TFImprimeEtiqueta& j = janela();
    TFProdutosParaEtiqueta2x1LogoTopo seletor(&j);

    // Under this model, neither the size edit nor the barcode edit is enabled.
    modelo("8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD 2");
    j.tamanho1 = j.ref1 = L("velho");
    {
        ModalAnswerer mod2;
        mod2.expect()
            .run([&](QWidget*) {
                EXPECT_FALSE(seletor.edttamanho1->isEnabled());
                EXPECT_FALSE(seletor.EdtCodigoBarra1->isEnabled());
                Digitar(seletor.edt1, L("BL%")); // wildcards are characters: no alternative code is "BL%"
                EXPECT_FALSE(seletor.slotProduto(1).preenchido());
                Digitar(seletor.edt1, L("bl-1240"));
                EXPECT_EQ(chave(seletor.DBLookupComboBox1).toInt(), CodBlusa);
                PassarPor(seletor.DBLookupComboBox1);
                // Leaving the lookup puts the code of the product found by alternative code, 106,
                // into the code edit.
                EXPECT_EQ(seletor.edt1->text(), L("106"));
            })
            .clickButton(L("OK"));
        seletor.exec();
    }
    EXPECT_EQ(produtoDe(j.QProduto1), CodBlusa);
    EXPECT_EQ(j.tamanho1, L("velho")); // this model hands back the product only
    EXPECT_EQ(j.ref1, L("velho"));

    modelo("8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD3");
    {
        // The month comes from the program's clock, not the machine's.
        rtl::setFixedNow(QDateTime(QDate(2025, 7, 14), QTime(10, 0)));
        // The guard restores the program's clock however the block ends, so later tests see the
        // real time.
        const auto relogio = qScopeGuard([] { rtl::setFixedNow(QDateTime()); });
        ModalAnswerer mod3;
        mod3.expect()
            .run([&](QWidget*) {
                // Both month edits open filled from the fixed clock.
                EXPECT_EQ(seletor.EdtMesAno1->text(), L("7/2025"));
                EXPECT_EQ(seletor.EdtMesAno2->text(), L("7/2025"));
                EXPECT_TRUE(seletor.EdtMesAno1->isEnabled());
                Digitar(seletor.edt1, L("106"));
                Digitar(seletor.edttamanho1, L("G"));
            })
            .clickButton(L("OK"));
        seletor.exec();
    }
    EXPECT_EQ(j.mesano1, L("7/2025"));
    // Slot 2 held no product, so it hands back an empty month although its edit was filled.
    EXPECT_EQ(j.mesano2, QString());
    // Slot 1's alternative-barcode query is opened on the chosen product.
    EXPECT_EQ(j.QProduto1CodAltBarra->fieldByName(QStringLiteral("codigobarraalternativo")).asString(), L("BL-1240"));
    // The reference matches what ReferenciaDaDescricao gave for the blusa description checked in
    // the test before.
    EXPECT_EQ(j.ref1, L("12-40"));
    EXPECT_EQ(j.tamanho1, L("G"));

    // Under this model, the colour and barcode edits are enabled, and the month edits open empty.
    modelo("10cm Largura x 8cm ALtura = 2 Etiq.");
    {
        ModalAnswerer dez;
        dez.expect()
            .run([&](QWidget*) {
                EXPECT_TRUE(seletor.edtCor01->isEnabled());
                EXPECT_TRUE(seletor.EdtCodigoBarra2->isEnabled());
                EXPECT_TRUE(seletor.EdtMesAno1->text().isEmpty());
                Digitar(seletor.edt1, L("101"));
                // A product code that finds its product moves focus to the lookup, as the
                // description search does on the Logo Topo model.
                EXPECT_EQ(QApplication::focusWidget(), seletor.DBLookupComboBox1);
                Digitar(seletor.edt1, L("999")); // no such product: the slot is empty
                EXPECT_FALSE(seletor.slotProduto(1).preenchido());
                Digitar(seletor.edt1, L("101"));
                PassarPor(seletor.DBLookupComboBox1);
                // Finding 101 again refills the barcode edit with that product's own barcode.
                EXPECT_EQ(seletor.EdtCodigoBarra1->text(), lojateste::BarrasCafe);
                Digitar(seletor.edtCor01, L("AZUL"));
            })
            .clickButton(L("OK"));
        seletor.exec();
    }
    EXPECT_EQ(j.cor01, L("AZUL"));
    // Only slot 1's colour was typed, so slot 2 hands back an empty colour.
    EXPECT_EQ(j.cor02, QString());
    EXPECT_EQ(produtoDe(j.QProduto1), 101);
}

} // namespace
