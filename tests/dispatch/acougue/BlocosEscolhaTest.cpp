// The first models of the chain on a real main window: the 10 x 7,5 cm label's two answers and its
// description size, the instalment labels with their terms on every copy, and the two labels printed straight
// from the product row, in direct, preview and mobile mode; a cancelled or closed dialog prints nothing.
#include "dispatch/BlocosEscolha.h"
#include "dialogs/TFConfirmarDados.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/vcl/CurrencyEdit.h"
#include "shell/ContextoImpressao.h"
#include "tests/dispatch/acougue/LojaAcougue.h"

#include <QLineEdit>
#include <algorithm>

using namespace lojaacougue;
using testsupport::ModalAnswerer;

namespace {

class BlocosEscolhaTest : public AcougueTest {};

const char* const Modelo10x75 = "10cm Largura x 7,5cm Altura = 1 Etiquetas";
const char* const ModeloPrazo = "Gondola ou 3 Carreiras Preco a Prazo";

TEST_F(BlocosEscolhaTest, SimpleModelsPrintTheRowInEveryMode)
{
    const struct {
        BlocoModelo bloco;
        const char* modelo;
        const char* layout;
    } modelos[] = {
        {&BlocoGondolaDividida, "10cm Largura x 3cm Altura = 2 Etiquetas Mod 2", "frxGondolaDividida"},
        {&BlocoEtiqueta5x3, "5cm Largura x 3cm Altura = 1 Etiquetas", "frxEtq5cmPor3cm"},
    };
    for (const auto& m : modelos) {
        for (Modo md : {Modo::Direto, Modo::Visualizar, Modo::Mobile}) {
            SCOPED_TRACE(testing::Message() << m.modelo << " modo " << int(md));
            modo(md, 3);
            produto(CodLinguica, m.modelo);
            {
                ModalAnswerer respostas;
                if (md == Modo::Direto)
                    responderCopias(respostas, 2);
                EXPECT_EQ(m.bloco(janela()), Seguir::Continuar);
            }
            const int esperados = md == Modo::Direto ? 2 : md == Modo::Mobile ? 3 : 1;
            EXPECT_EQ(impressos(), QStringList(esperados, L(m.layout)));
            EXPECT_EQ(previas(), md == Modo::Visualizar ? 1 : 0);
            EXPECT_EQ(loja->gravador().jobsPerCopy().back().printerName, L("Argox"));
            const char* barras =
                QLatin1String(m.layout) == QLatin1String("frxGondolaDividida") ? "BarCode2" : "BarCode1";
            EXPECT_EQ(objeto(barras)->barcodeData, BarrasLinguica);
            EXPECT_TRUE(objeto(barras)->barcodeError.isEmpty());
        }
    }
}

TEST_F(BlocosEscolhaTest, PriceOnlyOrCompleteWithTheDescriptionSizeOfThisProduct)
{
    const struct {
        int produto;
        const char* resposta;
        Modo modo;
        const char* layout;
        int fonte; // 0: not looked at
    } casos[] = {
        {CodDescricao9, "Somente\nPreço", Modo::Direto, "frxMod10Lx75ASomentePreco", 0},
        {CodDescricao25, "Somente\nPreço", Modo::Visualizar, "frxMod10Lx75ASomentePreco", 0},
        {CodDescricao9, "Completo", Modo::Visualizar, "frxMod10Lx75A", 28},
        {CodDescricao15, "Completo", Modo::Visualizar, "frxMod10Lx75A", 28},
        {CodDescricao16, "Completo", Modo::Visualizar, "frxMod10Lx75A", 14},
        {CodDescricao25, "Completo", Modo::Visualizar, "frxMod10Lx75A", 14},
        // Printed right after a long description's preview: the short one still prints large.
        {CodDescricao9, "Completo", Modo::Direto, "frxMod10Lx75A", 28},
        {CodDescricao25, "Completo", Modo::Direto, "frxMod10Lx75A", 14},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.produto << " " << c.resposta << " " << int(c.modo));
        modo(c.modo);
        produto(c.produto, Modelo10x75);
        {
            ModalAnswerer respostas;
            respostas.expect().clickButton(L(c.resposta));
            if (c.modo == Modo::Direto)
                responderCopias(respostas, 1);
            EXPECT_EQ(BlocoPreco10x75(janela()), Seguir::Continuar);
            EXPECT_EQ(respostas.shown().at(0).text, L("Como Deseja Imprimir"));
            EXPECT_EQ(respostas.shown().at(0).windowTitle, L("Impressão"));
        }
        ASSERT_EQ(impressos(), QStringList{L(c.layout)});
        if (c.fonte) {
            // The size the job printed the description with (the block's choice; it fits the box).
            const auto& itens = loja->gravador().jobs().at(0).report->pages.at(0).items;
            const auto d = std::find_if(itens.begin(), itens.end(),
                                        [](const auto& i) { return i.name == L("frxDBDataset1descricao"); });
            ASSERT_NE(d, itens.end());
            EXPECT_EQ(d->font.size, c.fonte);
        }
    }

    // Closed without an answer: nothing printed, and the chain stops.
    produto(CodDescricao9, Modelo10x75);
    ModalAnswerer respostas;
    respostas.expect().close();
    EXPECT_EQ(BlocoPreco10x75(janela()), Seguir::Sair);
    EXPECT_TRUE(impressos().isEmpty());
}

// Types the terms into the instalment dialog and confirms.
void responderParcelas(ModalAnswerer& respostas, const char* qtd, const char* parcela, const char* prazo)
{
    respostas.expect()
        .expectName(L("FConfirmarDados"))
        .typeText(L(qtd), L("edtQtdParcelas"))
        .typeText(L(parcela), L("edtValorParcelas"))
        .typeText(L(prazo), L("edtValoraPrazo"))
        .clickButton(L("Confirmar"));
}

TEST_F(BlocosEscolhaTest, InstalmentTermsOnEveryCopyOfTheChosenLayout)
{
    produto(CodLinguica, ModeloPrazo);
    {
        ModalAnswerer respostas;
        responderParcelas(respostas, "3", "12,50", "37,50");
        respostas.expect().clickButton(L("3 Etiquetas"));
        responderCopias(respostas, 2);
        EXPECT_EQ(BlocoPrecoAPrazo(janela()), Seguir::Continuar);
        EXPECT_EQ(respostas.shown().at(1).text, L("Escolha o tipo de Etiqueta que será Impresso!"));
    }
    EXPECT_EQ(FConfirmarDados, nullptr); // freed after the job
    ASSERT_EQ(impressos(), QStringList(2, L("frx3Lx2A3etqPrecos")));
    report::Layout& r = Janela("frx3Lx2A3etqPrecos");
    for (size_t job = 0; job < 2; ++job) {
        for (const char* n : {"1", "2", "3"}) {
            SCOPED_TRACE(testing::Message() << job << " " << n);
            EXPECT_EQ(r.variable(L("qtdParcelas") + L(n)).toString(), L("3"));
            EXPECT_EQ(r.variable(L("valorparcelas") + L(n)).toString(), L("12,5"));
            EXPECT_EQ(r.variable(L("valoraprazo") + L(n)).toString(), L("37,5"));
            EXPECT_EQ(texto((std::string("MemoParcelas") + n).c_str(), job), L("3 x de"));
            EXPECT_EQ(texto((std::string("MemoValorParcelas") + n).c_str(), job), L("R$ 12,50"));
            EXPECT_EQ(texto((std::string("MemoAPrazo") + n).c_str(), job), L("Total A Prazo R$ 37,50"));
            EXPECT_EQ(texto((std::string("MemoAVista") + n).c_str(), job), L("À Vista R$ 28,50"));
        }
    }
    EXPECT_EQ(janela().qtdsParcelas, L("3"));
    EXPECT_TRUE(janela().continuar);

    // "Gondola", previewed; a count typed with a leading zero prints as the number.
    modo(Modo::Visualizar);
    produto(CodLinguica, ModeloPrazo);
    {
        ModalAnswerer respostas;
        responderParcelas(respostas, "010", "5", "50");
        respostas.expect().clickButton(L("Gondola"));
        BlocoPrecoAPrazo(janela());
    }
    ASSERT_EQ(impressos(), QStringList{L("Frx10Lx3AGondolaprecos")});
    EXPECT_EQ(previas(), 1);
    EXPECT_EQ(texto("MemoParcelas"), L("10 x de"));
    EXPECT_EQ(texto("MemoValorParcelas"), L("R$ 5,00"));
    EXPECT_EQ(texto("MemoAPrazo"), L("Total A Prazo R$ 50,00"));
    EXPECT_EQ(objeto("BarCode1")->barcodeData, BarrasLinguica);
}

TEST_F(BlocosEscolhaTest, InstalmentJobEndsOnCancelCloseOrNoChoice)
{
    // Cancel: the dialog says so; no choice is asked; a closed dialog likewise (also after a confirmed job).
    for (int caso = 0; caso < 3; ++caso) {
        SCOPED_TRACE(caso);
        produto(CodLinguica, ModeloPrazo);
        ModalAnswerer respostas;
        if (caso == 0) {
            respostas.expect().typeText(L("2"), L("edtQtdParcelas")).clickButton(L("Cancelar"));
            respostas.expect().clickButton(L("OK"));
        } else if (caso == 1) {
            respostas.expect().close();
        } else {
            responderParcelas(respostas, "2", "10", "20");
            respostas.expect().close(); // the choice closed without a button
        }
        EXPECT_EQ(BlocoPrecoAPrazo(janela()), Seguir::Sair);
        if (caso == 0) {
            EXPECT_EQ(respostas.shown().at(1).text, L("Operação Cancelada!"));
        }
        EXPECT_TRUE(impressos().isEmpty());
        EXPECT_EQ(FConfirmarDados, nullptr);
    }
    EXPECT_TRUE(janela().continuar); // the last one was confirmed; its choice closed
}

} // namespace
