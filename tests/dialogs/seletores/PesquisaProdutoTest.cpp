// The product search on real widgets over a small shop, opened by stand-in callers of each kind: a form with
// slots, a form with one result field and a caller that reads the dialog's own result.
#include "controls/TDBGridC.h"
#include "dialogs/LookupProduto.h"
#include "dialogs/TFPesquisaProdutoEtiqueta.h"
#include "dialogs/TFProdutosParaEtiqueta4x1.h"
#include "platform/db/Query.h"
#include "tests/dialogs/seletores/SeletoresTestes.h"
#include "tests/support/Modal.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <map>

using lojateste::Loja;
using testsupport::ModalAnswerer;
using namespace seletoresteste;

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// The descriptions the dialog lists, in its order.
QStringList listados(QWidget* dialogo)
{
    // Reads the descriptions from the dialog's product query, not from the grid, so the order
    // checked is the query's order. The cast is valid only for the search dialog, which is what
    // every run callback in this file receives.
    const db::Query* q = static_cast<TFPesquisaProdutoEtiqueta*>(dialogo)->QListaProdutos;
    QStringList d;
    for (int i = 0; i < q->recordCount(); ++i)
        d << q->valueAt(i, q->fieldByName(QStringLiteral("descricao")).column()).toString();
    return d;
}

// Gives the code in the first listed row, or 0 when the list is empty. The test uses it to learn
// which match Enter-then-Enter must return without fixing the order of equal matches.
int primeiro(QWidget* dialogo)
{
    const db::Query* q = static_cast<TFPesquisaProdutoEtiqueta*>(dialogo)->QListaProdutos;
    return q->isEmpty() ? 0 : q->valueAt(0, q->fieldByName(QStringLiteral("codproduto")).column()).toInt();
}

class PesquisaProdutoTest : public ::testing::Test {
protected:
    // The shop is built once for the whole suite, and only when a PostgreSQL server answers. Each
    // test's SetUp starts with REQUIRE_POSTGRES before anything touches loja.
    static void SetUpTestSuite()
    {
        if (testsupport::postgresServer())
            loja = CriarLoja(QStringLiteral("dialogs_pesquisa"));
    }
    static void TearDownTestSuite()
    {
        // When no server was found, loja is still null here and the delete does nothing.
        delete loja;
        loja = nullptr;
    }
    void SetUp() override { REQUIRE_POSTGRES(); }

    static inline Loja* loja = nullptr;
};

TEST_F(PesquisaProdutoTest, ListsDescriptionsContainingTheTextInAnyCaseAndEnterThenEnterTakesTheFirst)
{
    // Both start at -1 so that a callback that never ran cannot pass as a match with 0, the value
    // returned when nothing is chosen.
    int esperado = -1;
    int codigo = -1;
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .expectName(L("FPesquisaProdutoEtiqueta"))
            .run([](QWidget* d) {
                EXPECT_EQ(d->windowTitle(), L("Pesquisa de Produtos"));
                // With no close box, the dialog can only be left through its buttons and keys.
                EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
                EXPECT_EQ(listados(d).size(), 9); // an empty text lists every product
            })
            .typeText(L("parafuso"), L("Edit2"))
            .pressKey(Qt::Key_Return)
            .run([&esperado](QWidget* d) {
                // The two matches differ in case, which shows the search ignores case. They are
                // sorted first because their listed order is not what this test checks.
                QStringList achados = listados(d);
                achados.sort();
                EXPECT_EQ(achados, QStringList({L("PARAFUSO SEXTAVADO"), L("Parafuso 3/8")}));
                // The first Enter runs the search and moves focus to the grid. The second Enter
                // then takes the grid's current row, the first one.
                EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(static_cast<TFPesquisaProdutoEtiqueta*>(d)->DBGrid1));
                esperado = primeiro(d);
            })
            .pressKey(Qt::Key_Return);
        // An empty form name and slot make this the kind of caller that reads the returned code.
        codigo = PesquisarProduto(QString(), QString(), &loja->janela());
        EXPECT_EQ(dialogos.shown().size(), 1); // no message for a caller that reads the result
    }
    // Either screw may be listed first, so the result is only required to match whatever primeiro
    // saw.
    EXPECT_TRUE(esperado == CodParafuso || esperado == CodParafuso38);
    EXPECT_EQ(codigo, esperado);
    // Once PesquisarProduto returns, the global form pointer is null again.
    EXPECT_EQ(FPesquisaProdutoEtiqueta, nullptr);
}

// '%' and '_' are SQL LIKE wildcards. Finding only the one description that contains them shows
// the typed text is matched character for character.
TEST_F(PesquisaProdutoTest, TheTypedTextIsMatchedLiterallyAndEachSearchStartsAfresh)
{
    {
        ModalAnswerer dialogos;
        dialogos.expect()
            .typeText(L("10%"), L("Edit2"))
            .pressKey(Qt::Key_Return)
            .run([](QWidget* d) { EXPECT_EQ(listados(d), QStringList{L("DESCONTO 10% A_VISTA")}); })
            .clickButton(L("Ok"));
        EXPECT_EQ(PesquisarProduto(QString()), CodDesconto);
    }

    {
        ModalAnswerer denovo;
        denovo.expect()
            .run([](QWidget* d) {
                // The second call opens with an empty text box and the full list, so nothing is
                // kept from the previous search.
                EXPECT_TRUE(d->findChild<QLineEdit*>(L("Edit2"))->text().isEmpty());
                EXPECT_EQ(listados(d).size(), 9);
            })
            .typeText(L("_"), L("Edit2"))
            .clickButton(L("Pesquisar"))
            .run([](QWidget* d) { EXPECT_EQ(listados(d), QStringList{L("DESCONTO 10% A_VISTA")}); })
            .typeText(L("sem produto assim"), L("Edit2"))
            .clickButton(L("Pesquisar"))
            .clickButton(L("Ok"));
        // A search that finds nothing, followed by Ok, returns 0 to this caller. The single shown
        // dialog means no message box appears for it.
        EXPECT_EQ(PesquisarProduto(QString()), 0);
        EXPECT_EQ(denovo.shown().size(), 1);
    }
}

TEST_F(PesquisaProdutoTest, SlotFormsGetTheProductInTheNamedSlotAndNothingWhenNoneWasFound)
{
    // chamador is the QObject registered as the calling form. destino.porSlot maps each slot name,
    // produto1 to produto16, to a callback that records the code it receives.
    QObject chamador;
    std::map<QString, int> escritos;
    DestinoPesquisaProduto destino;
    for (int k = 1; k <= 16; ++k) {
        const QString nome = QStringLiteral("produto%1").arg(k);
        destino.porSlot.insert(nome, [&escritos, nome](int codigo) { escritos[nome] = codigo; });
    }
    RegistrarTelaPesquisa(L("ProdutosEtiquetasAdesivas"), &chamador, destino);

    {
        ModalAnswerer dialogos;
        dialogos.expect().typeText(L("sabonete"), L("Edit2")).pressKey(Qt::Key_Return).pressKey(Qt::Key_Return);
        PesquisarProduto(L("ProdutosEtiquetasAdesivas"), L("produto7"));
    }
    // Only produto7 is written, and it gets the one product matching "sabonete".
    EXPECT_EQ(escritos, (std::map<QString, int>{{L("produto7"), lojateste::CodAlternativo}}));

    // Nothing found: the message, the dialog closes and the slot is left as it was.
    {
        ModalAnswerer vazio;
        vazio.expect().typeText(L("nenhum"), L("Edit2")).pressKey(Qt::Key_Return).clickButton(L("Ok"));
        vazio.expect().clickButton(L("OK"));
        PesquisarProduto(L("ProdutosEtiquetasAdesivas"), L("produto7"));
        ASSERT_TRUE(vazio.done());
        // Index 0 is the search dialog itself; index 1 is the message box that follows it.
        EXPECT_EQ(vazio.shown().at(1).text, L("Produto não selecionado!"));
    }
    EXPECT_EQ(escritos[L("produto7")], lojateste::CodAlternativo);

    // A slot the form does not have gets nothing.
    {
        // produto99 is not among the registered slot names, so the map stays at its single entry.
        ModalAnswerer fora;
        fora.expect().clickButton(L("Ok"));
        PesquisarProduto(L("ProdutosEtiquetasAdesivas"), L("produto99"));
    }
    EXPECT_EQ(escritos.size(), 1u);
}

TEST_F(PesquisaProdutoTest, FieldFormsGetTheCodeOrZeroAndCancelAndEscSayOperationCancelled)
{
    QObject chamador;
    int codprodutopesquisado = -1;
    DestinoPesquisaProduto destino;
    // A form with one result field gets the code through destino.campo instead of by slot name.
    destino.campo = [&codprodutopesquisado](int codigo) { codprodutopesquisado = codigo; };
    RegistrarTelaPesquisa(L("ProdutosA4MOD4"), &chamador, destino);

    {
        ModalAnswerer dialogos;
        dialogos.expect().typeText(L("3/8"), L("Edit2")).pressKey(Qt::Key_Return).clickButton(L("Ok"));
        PesquisarProduto(L("ProdutosA4MOD4"));
    }
    EXPECT_EQ(codprodutopesquisado, CodParafuso38);

    {
        ModalAnswerer vazio;
        vazio.expect().typeText(L("nenhum"), L("Edit2")).pressKey(Qt::Key_Return).clickButton(L("Ok"));
        vazio.expect().clickButton(L("OK"));
        PesquisarProduto(L("ProdutosA4MOD4"));
        EXPECT_EQ(vazio.shown().at(1).text, L("Produto não selecionado!"));
    }
    // Unlike a slot form, whose slot stays untouched, a field form has 0 written into its field
    // when nothing is found.
    EXPECT_EQ(codprodutopesquisado, 0);

    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "Cancelar");
        // The field is preset to 77 so that reading 0 afterwards proves Cancel or Esc wrote it.
        codprodutopesquisado = 77;
        ModalAnswerer cancelar;
        if (esc)
            cancelar.expect().pressKey(Qt::Key_Escape);
        else
            cancelar.expect().clickButton(L("Cancelar"));
        cancelar.expect().clickButton(L("OK"));
        EXPECT_EQ(PesquisarProduto(L("ProdutosA4MOD4")), 0);
        ASSERT_TRUE(cancelar.done());
        EXPECT_EQ(cancelar.shown().at(1).text, L("Operação Cancelada!"));
        EXPECT_EQ(codprodutopesquisado, 0);
    }

    // A caller without a destination: Cancel says so too and hands back 0.
    {
        ModalAnswerer outro;
        outro.expect().clickButton(L("Cancelar"));
        outro.expect().clickButton(L("OK"));
        EXPECT_EQ(PesquisarProduto(QString()), 0);
        EXPECT_EQ(outro.shown().at(1).text, L("Operação Cancelada!"));
    }
}

TEST_F(PesquisaProdutoTest, APickerRegisteredForTheSearchReceivesTheProductInItsSlot)
{
    // The picker registers itself under "TesteSeletor". A result for slot produto2 then fills edt2
    // and the second lookup, while the slot numbered 1 stays unfilled.
    TFProdutosParaEtiqueta4x1 seletor(&loja->janela());
    seletor.registrarNaPesquisa(L("TesteSeletor"));
    {
        ModalAnswerer dialogos;
        dialogos.expect().typeText(L("sabonete"), L("Edit2")).pressKey(Qt::Key_Return).pressKey(Qt::Key_Return);
        PesquisarProduto(L("TesteSeletor"), L("produto2"));
    }
    EXPECT_EQ(seletor.edt2->text(), QString::number(lojateste::CodAlternativo));
    EXPECT_EQ(seletor.DBLookupComboBox2->KeyValue().toInt(), lojateste::CodAlternativo);
    EXPECT_FALSE(seletor.slotProduto(1).preenchido());
}

} // namespace
