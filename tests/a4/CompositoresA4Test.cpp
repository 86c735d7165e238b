// The A4 sheet composers on real widgets over a small shop: each slot filled by its code, by its list and by
// the product search; unknown and emptied codes; what each OK puts on the sheet in each print mode; Cancel.
#include "a4/TFProdutosA4MOD2.h"
#include "a4/TFProdutosA4MOD3.h"
#include "a4/TFProdutosA4MOD4.h"
#include "dialogs/LookupProduto.h"
#include "platform/report/Layout.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/DateEdit.h"
#include "shell/ContextoImpressao.h"
#include "tests/dialogs/seletores/SeletoresTestes.h"
#include "tests/support/Modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

const char* const Modelo22 = "21cm Largura x 29,7cm Altura = 22 Etiquetas";

class CompositoresA4Test : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!testsupport::postgresServer())
            return;
        loja = seletoresteste::CriarLoja(QStringLiteral("a4_compositores"));
        loja->conexao().execute(QStringLiteral(
            "UPDATE produto SET locacao01 = 'A-12', locacao02 = 'B-3' WHERE codproduto = 101;"
            "UPDATE produto SET unidademedida = 'KG', preco = 1234.5 WHERE codproduto = 103;"
            "UPDATE produto SET preco = NULL WHERE codproduto = 107"));
    }
    static void TearDownTestSuite()
    {
        delete loja;
        loja = nullptr;
    }
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        ContextoImpressao = {};
        ContextoImpressao.ImpressoraImpressao = L("Etiquetas-A4");
        loja->gravador().clear();
        loja->janela().cancelado = false;
        loja->janela().mobile = false;
    }
    static const std::vector<report::RecordedJob>& trabalhos() { return loja->gravador().jobsPerCopy(); }
    // The text of an object on the first page of the last job.
    static QString texto(const char* objeto)
    {
        const auto& jobs = trabalhos();
        if (jobs.empty() || jobs.back().pages.empty())
            return L("<sem trabalho>");
        const report::RecordedObject* o = jobs.back().pages.front().find(QLatin1String(objeto));
        return o ? o->text : L("<sem objeto>");
    }
    static void mostrar(QDialog& d)
    {
        d.show();
        QApplication::processEvents();
    }
    // OK printing directly: what the closing message says.
    static QString okDireto(QAbstractButton* ok)
    {
        ModalAnswerer fim;
        fim.expect().clickButton(L("OK"));
        ok->click();
        EXPECT_TRUE(fim.waitDone());
        return fim.last().text;
    }

    static inline Loja* loja = nullptr;
};

// ---- 22 shelf labels ----

TEST_F(CompositoresA4Test, SheetOf22FillsEachPositionFromItsSlotByCodeListAndSearch)
{
    // Slot, its controls as the form names them, and the sheet position it feeds.
    struct Linha {
        int slot;
        const char *grupo, *codigo, *lookup, *pesquisa;
    };
    const Linha tabela[] = {
        {1, "grp1", "edt1", "DBLookupComboBox1", "BitBtn8"},     {2, "GroupBox4", "Edit4", "DBLookupComboBox5", "BitBtn4"},
        {7, "GroupBox1", "Edit1", "DBLookupComboBox2", "BitBtn1"}, {13, "GroupBox2", "Edit2", "DBLookupComboBox3", "BitBtn2"},
        {19, "GroupBox3", "Edit3", "DBLookupComboBox4", "BitBtn3"}, {22, "GroupBox21", "Edit21", "DBLookupComboBox22", "BitBtn22"},
        {24, "GroupBox23", "Edit23", "DBLookupComboBox24", "BitBtn24"},
    };
    ContextoImpressao.ModeloImpressao = L(Modelo22);
    ContextoImpressao.TipoImpressaoAtual = L("Impressão Direta");
    TFProdutosA4MOD2 f(&loja->janela());
    mostrar(f);
    for (const Linha& l : tabela) {
        SCOPED_TRACE(l.slot);
        QGroupBox* g = f.findChild<QGroupBox*>(QLatin1String(l.grupo));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->title(), QStringLiteral(" Produto %1 ").arg(l.slot));
        EXPECT_EQ(f.slotProduto(l.slot).codigo(), g->findChild<QLineEdit*>(QLatin1String(l.codigo)));
        EXPECT_EQ(f.slotProduto(l.slot).lookup(), g->findChild<LookupProduto*>(QLatin1String(l.lookup)));
        EXPECT_EQ(f.pesquisaDoSlot(l.slot), g->findChild<QAbstractButton*>(QLatin1String(l.pesquisa)));
    }
    // Slots 23 and 24 reach nothing on the 22-label sheet.
    EXPECT_FALSE(f.slotProduto(23).codigo()->isEnabled());
    EXPECT_FALSE(f.pesquisaDoSlot(24)->isEnabled());

    seletoresteste::Digitar(f.slotProduto(1).codigo(), L("101"));                   // by code
    seletoresteste::Escolher(f.slotProduto(2).lookup(), L("SABONETE D'ERVA"));     // by the list
    EXPECT_EQ(f.slotProduto(2).codigo()->text(), L("104"));
    {
        ModalAnswerer pesquisa; // by the search
        pesquisa.expect().typeText(L("arroz"), L("Edit2")).pressKey(Qt::Key_Return).clickButton(L("Ok"));
        f.pesquisaDoSlot(22)->click();
        ASSERT_TRUE(pesquisa.waitDone());
    }
    EXPECT_EQ(f.slotProduto(22).codigo()->text(), QString::number(lojateste::CodArroz));
    seletoresteste::Digitar(f.slotProduto(7).codigo(), L("101"));
    seletoresteste::Digitar(f.slotProduto(7).codigo(), L("99999")); // no such product: the slot empties
    EXPECT_FALSE(f.slotProduto(7).preenchido());
    {
        // Its code stays and is named at OK: no sheet goes without that label.
        seletoresteste::PassarPor(f.slotProduto(7).lookup());
        ModalAnswerer nomeado;
        nomeado.expect().clickButton(L("OK"));
        f.btnBtn_QtdEtOk->click();
        ASSERT_TRUE(nomeado.waitDone());
        EXPECT_EQ(nomeado.last().text, L("Produto não encontrado: \"99999\". Este campo recebe o código do produto; para ler códigos de barras nele, ligue \"Pesquisar Produto por Código de Barras P/ A4\" na Configuração (aba Geral)."));
        EXPECT_EQ(f.focusWidget(), f.slotProduto(7).codigo());
        EXPECT_TRUE(trabalhos().empty());
        seletoresteste::Digitar(f.slotProduto(7).codigo(), L(""));
    }
    seletoresteste::Digitar(f.slotProduto(13).codigo(), L("102"));
    seletoresteste::Digitar(f.slotProduto(13).codigo(), L(""));     // emptied: the slot empties
    EXPECT_FALSE(f.slotProduto(13).preenchido());
    {
        // A letter in the code: the conversion error, and the slot keeps its product for the sheet.
        ModalAnswerer erro;
        erro.expect().clickButton(L("OK"));
        seletoresteste::Digitar(f.slotProduto(1).codigo(), L("12a"));
        ASSERT_TRUE(erro.waitDone());
        EXPECT_EQ(erro.last().text, L("'12a' não é um valor inteiro válido"));
        EXPECT_EQ(f.slotProduto(1).codproduto(), lojateste::CodCafe);
        seletoresteste::PassarPor(f.slotProduto(1).lookup());
        EXPECT_EQ(f.slotProduto(1).codigo()->text(), L("101"));
    }

    // Each sheet sent is said, with the labels filled on it.
    EXPECT_EQ(okDireto(f.btnBtn_QtdEtOk), L("3 etiquetas (1 folha) enviadas para Etiquetas-A4."));
    okDireto(f.btnBtn_QtdEtOk); // a second sheet from the same showing
    ASSERT_EQ(trabalhos().size(), 2u);
    EXPECT_EQ(trabalhos().back().layoutName, L("frxREtiqueta22x1A4"));
    EXPECT_EQ(trabalhos().back().title, L(Modelo22) + L(" - Etiquetas de Produtos")); // a sheet of several
    EXPECT_EQ(trabalhos().back().printerName, L("Etiquetas-A4"));
    EXPECT_EQ(trabalhos().back().kind, report::JobKind::Print);
    EXPECT_EQ(texto("MemoCodigo1"), L("Cód.: 101"));
    EXPECT_EQ(texto("MemoLocalizacao1_1"), L("Prat: A-12"));
    EXPECT_EQ(texto("MemoLocalizacao2_1"), L("B-3"));
    EXPECT_EQ(texto("MemoDescricao1"), L("CAFE TORRADO 500G"));
    EXPECT_EQ(texto("MemoLocalizacao1_2"), QString()); // no location: no "Prat:" alone
    EXPECT_EQ(texto("MemoDescricao2"), L("SABONETE D'ERVA")); // the quote prints as it is
    EXPECT_EQ(texto("MemoDescricao22"), L("ARROZ TIPO 1 5KG"));
    for (const char* vazio : {"MemoCodigo7", "MemoDescricao7", "MemoCodigo13", "MemoLocalizacao1_13", "MemoDescricao3"})
        EXPECT_EQ(texto(vazio), QString()) << vazio;
    EXPECT_TRUE(f.isVisible()); // the form stays open after OK

    // Preview, then a mode that is neither: one preview, then nothing, and the second says why.
    ContextoImpressao.TipoImpressaoAtual = L("Visualizar Impressão");
    {
        ModalAnswerer nenhum;
        f.btnBtn_QtdEtOk->click();
        EXPECT_TRUE(nenhum.shown().isEmpty());
    }
    ASSERT_EQ(trabalhos().size(), 3u);
    EXPECT_EQ(trabalhos().back().kind, report::JobKind::Preview);
    ContextoImpressao.TipoImpressaoAtual = L("Outra");
    {
        ModalAnswerer aviso;
        aviso.expect().clickButton(L("OK"));
        f.btnBtn_QtdEtOk->click();
        ASSERT_TRUE(aviso.done());
        ASSERT_EQ(aviso.shown().size(), 1);
        EXPECT_TRUE(aviso.shown().at(0).text.contains(L("\"Outra\"")));
    }
    EXPECT_EQ(trabalhos().size(), 3u);

    // Cancel: the message, `cancelado` and the form closed.
    ModalAnswerer mensagem;
    mensagem.expect().clickButton(L("OK"));
    f.btnBtn_QtdCancel->click();
    ASSERT_TRUE(mensagem.waitDone());
    EXPECT_EQ(mensagem.last().text, L("Operação cancelada com sucesso!"));
    EXPECT_TRUE(loja->janela().cancelado);
    EXPECT_FALSE(f.isVisible());

    // The next showing keeps the slots.
    mostrar(f);
    EXPECT_EQ(f.slotProduto(1).codproduto(), lojateste::CodCafe);
    f.hide();
}

// ---- 16 offer labels ----

TEST_F(CompositoresA4Test, SheetOf16RepeatsEachSlotOnItsPositionsWithTheOfferSettings)
{
    loja->configurar(L("modeloetiquetaoferta"), L("21cm Largura x 29,7cm Altura = 16 Etiquetas"));
    loja->configurar(L("tipoimpressaooferta"), L("Impressão Direta"));
    loja->configurar(L("selecaoimpressoraoferta"), L("Oferta-A4"));
    TFProdutosA4MOD3 f(&loja->janela());
    mostrar(f);
    seletoresteste::Digitar(f.slotProduto(1).codigo(), L("103"));
    seletoresteste::Digitar(f.slotProduto(5).codigo(), L("107")); // no price: R$ 0,00
    // Slot 1 on three positions, slot 5 on four.
    EXPECT_EQ(okDireto(f.btnBtn_QtdEtOk), L("7 etiquetas (1 folha) enviadas para Oferta-A4."));
    ASSERT_EQ(trabalhos().size(), 1u);
    EXPECT_EQ(trabalhos().back().printerName, L("Oferta-A4"));
    EXPECT_EQ(trabalhos().back().title, L("21cm Largura x 29,7cm Altura = 16 Etiquetas - Etiquetas de Produtos para A4"));
    EXPECT_EQ(ContextoImpressao.EtiquetasRestantes, 0);
    EXPECT_EQ(ContextoImpressao.PosicaoEtiqueta, 17);
    for (int p = 1; p <= 16; ++p) {
        SCOPED_TRACE(p);
        const int slot = TFProdutosA4MOD3::SlotDaPosicao(p);
        EXPECT_EQ(slot, p <= 12 ? (p - 1) / 3 + 1 : 5);
        const QString nome = texto(QStringLiteral("Memo%1").arg(3 * p - 2).toLatin1().constData());
        const QString preco = texto(QStringLiteral("Memo%1").arg(3 * p - 1).toLatin1().constData());
        const QString unidade = texto(QStringLiteral("Memo%1").arg(3 * p).toLatin1().constData());
        if (slot == 1) {
            EXPECT_EQ(nome, L("PAO FRANCES KG"));
            EXPECT_EQ(preco, L("R$ 1.234,50")); // exact money, thousands separated
            EXPECT_EQ(unidade, L("KG"));
        } else if (slot == 5) {
            EXPECT_EQ(nome, L("PARAFUSO SEXTAVADO"));
            EXPECT_EQ(preco, L("R$ 0,00"));
        } else {
            EXPECT_EQ(nome + preco + unidade, QString());
        }
    }
    EXPECT_FALSE(f.isVisible()); // closed after the print

    // Another offer model: nothing, the form stays open.
    loja->configurar(L("modeloetiquetaoferta"), L("21cm Largura x 29,7cm Altura = 18 Etiquetas"));
    mostrar(f);
    f.btnBtn_QtdEtOk->click();
    EXPECT_EQ(trabalhos().size(), 1u);
    EXPECT_TRUE(f.isVisible());
    // Preview with the settings row's printer, then closed.
    loja->configurar(L("modeloetiquetaoferta"), L("21cm Largura x 29,7cm Altura = 16 Etiquetas"));
    loja->configurar(L("tipoimpressaooferta"), L("Visualizar Impressão"));
    f.btnBtn_QtdEtOk->click();
    ASSERT_EQ(trabalhos().size(), 2u);
    EXPECT_EQ(trabalhos().back().kind, report::JobKind::Preview);
    EXPECT_FALSE(f.isVisible());

    // Cancel: the message; `cancelado` is left alone.
    mostrar(f);
    ModalAnswerer mensagem;
    mensagem.expect().clickButton(L("OK"));
    f.btnBtn_QtdCancel->click();
    ASSERT_TRUE(mensagem.waitDone());
    EXPECT_EQ(mensagem.last().text, L("Operação cancelada com sucesso!"));
    EXPECT_FALSE(loja->janela().cancelado);
}

// ---- 20 dated labels ----

TEST_F(CompositoresA4Test, SheetOf20TakesProductDatesAndPriceAndPrintsEachOkWithItsCopies)
{
    ContextoImpressao.TipoImpressaoAtual = L("Impressão Direta");
    loja->configurar(L("impressaounica"), true);
    TFProdutosA4MOD4 f(&loja->janela());
    mostrar(f);
    EXPECT_EQ(f.findChild<QLineEdit*>(L("Edit0")), f.slotProduto(1).codigo());
    EXPECT_EQ(f.findChild<vcl::DateEdit*>(L("DateEdit4")), f.validade(2));
    EXPECT_EQ(f.findChild<vcl::CurrencyEdit*>(L("CurrencyEdit20")), f.preco(20));

    seletoresteste::Digitar(f.slotProduto(1).codigo(), L("101"));
    EXPECT_EQ(f.preco(1)->value(), rtl::Currency::fromCents(1549));
    f.fabricacao(1)->setText(L("01/12/2026"));
    f.validade(1)->setText(L("01/03/2027"));
    seletoresteste::Escolher(f.slotProduto(2).lookup(), L("ARROZ TIPO 1 5KG"));
    EXPECT_EQ(f.slotProduto(2).codigo()->text(), L("102"));
    f.preco(2)->setValue(rtl::Currency::fromCents(1990)); // typed over the product's price
    seletoresteste::Digitar(f.slotProduto(3).codigo(), L("0")); // the blank row: empty
    EXPECT_FALSE(f.slotProduto(3).preenchido());
    EXPECT_TRUE(f.preco(3)->value().isZero());
    seletoresteste::Digitar(f.slotProduto(4).codigo(), L("107")); // null price reads 0
    EXPECT_TRUE(f.preco(4)->value().isZero());
    {
        // A product added after the show is still taken from the search.
        loja->conexao().execute(L("INSERT INTO produto (codproduto, descricao, preco) VALUES (150, 'QUEIJO NOVO', 9.99)"));
        ModalAnswerer pesquisa;
        pesquisa.expect().typeText(L("queijo"), L("Edit2")).pressKey(Qt::Key_Return).clickButton(L("Ok"));
        f.pesquisaDoSlot(5)->click();
        ASSERT_TRUE(pesquisa.waitDone());
        EXPECT_EQ(f.slotProduto(5).codigo()->text(), L("150"));
        EXPECT_EQ(f.preco(5)->value(), rtl::Currency::fromCents(999));
        loja->conexao().execute(L("DELETE FROM produto WHERE codproduto = 150"));
    }
    {
        // A cancelled search empties the slot.
        seletoresteste::Digitar(f.slotProduto(6).codigo(), L("104"));
        ModalAnswerer pesquisa;
        pesquisa.expect().clickButton(L("Cancelar"));
        pesquisa.expect().clickButton(L("OK"));
        f.pesquisaDoSlot(6)->click();
        ASSERT_TRUE(pesquisa.waitDone());
        EXPECT_FALSE(f.slotProduto(6).preenchido());
        EXPECT_EQ(f.slotProduto(6).codigo()->text(), QString());
    }

    EXPECT_EQ(okDireto(f.btnBtn_QtdEtOk), L("4 etiquetas (1 folha) enviadas para Etiquetas-A4."));
    okDireto(f.btnBtn_QtdEtOk); // single printing: each OK prints its copy
    ASSERT_EQ(trabalhos().size(), 2u);
    EXPECT_EQ(trabalhos().back().layoutName, L("frxRA420EtMOD1"));
    EXPECT_EQ(trabalhos().back().title, L("Etiquetas para Produtos - A4"));
    EXPECT_EQ(trabalhos().back().printerName, L("Etiquetas-A4"));
    EXPECT_EQ(texto("MemoProduto1"), L("CAFE TORRADO 500G"));
    EXPECT_EQ(texto("MemoFabricacao1"), L("Data Fab.: 01/12/2026"));
    EXPECT_EQ(texto("MemoValidade1"), L("Data Val.: 01/03/2027"));
    EXPECT_EQ(texto("MemoPreco1"), L("Valor: R$ 15,49"));
    EXPECT_EQ(texto("MemoFabricacao2"), L("Data Fab.: "));
    EXPECT_EQ(texto("MemoPreco2"), L("Valor: R$ 19,90"));
    EXPECT_EQ(texto("MemoPreco4"), L("Valor: "));
    EXPECT_EQ(texto("MemoProduto5"), L("QUEIJO NOVO"));
    for (const char* vazio : {"MemoProduto3", "MemoPreco3", "MemoFabricacao6", "MemoValidade20"})
        EXPECT_EQ(texto(vazio), QString()) << vazio;

    // Copies asked afresh: three copies, three labels.
    loja->configurar(L("impressaounica"), false);
    {
        ModalAnswerer copias;
        copias.expect().typeText(L("3")).clickButton(L("OK"));
        copias.expect().clickButton(L("OK"));
        f.btnBtn_QtdEtOk->click();
        ASSERT_TRUE(copias.waitDone());
        EXPECT_EQ(copias.last().text, L("12 etiquetas (3 folhas) enviadas para Etiquetas-A4."));
    }
    EXPECT_EQ(trabalhos().size(), 5u);
    ContextoImpressao.TipoImpressaoAtual = L("Visualizar Impressão");
    f.btnBtn_QtdEtOk->click(); // no copies asked
    ASSERT_EQ(trabalhos().size(), 6u);
    EXPECT_EQ(trabalhos().back().kind, report::JobKind::Preview);
    f.btnBtn_QtdCancel->click();
    EXPECT_FALSE(f.isVisible());
}

} // namespace
