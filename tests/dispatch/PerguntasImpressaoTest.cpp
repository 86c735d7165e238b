// Every question between a print button and the printer, left with Escape or the window's close box: nothing
// prints and nothing more is asked. Through the main window's buttons on a small test shop; jobs are recorded.
#include "dispatch/BotoesImpressao.h"
#include "dispatch/CatalogoModelos.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Modal.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

// Each test builds a fresh shop, adds an active promotion (code 1) that puts product 101 on offer
// from 17,90 to 15,49, and rereads the product list so the window sees it. A test then writes the
// settings the print buttons read, queues replies to the modal dialogs in a ModalAnswerer, and
// fires a button through a member pointer (or the scan routine). Afterwards it reads what was
// shown and the recorded jobs. Each attempt starts with novoTrabalho, which resets the print
// context and drops earlier jobs, so every job check sees only that attempt.
class PerguntasImpressaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the shop is built, since the shop's constructor relies on the caller
        // having checked for the server.
        REQUIRE_POSTGRES();
        loja = std::make_unique<Loja>(QStringLiteral("dispatch_perguntas"));
        // The promotion is needed for the "preço da promoção" case: only a product on offer asks
        // which price to print.
        loja->conexao().execute(QStringLiteral(
            "INSERT INTO promocao (codpromocao, descricao, tipopromocao, status) VALUES (1, 'SEMANA', 'Normal', true)"));
        loja->conexao().execute(QStringLiteral(
            "INSERT INTO promocaoproduto (codpromocao, codproduto, precoantigo, precopromocao) "
            "VALUES (1, 101, 17.90, 15.49)"));
        // Reread after the inserts so the product list is read with the promotion rows already
        // present.
        loja->reabrirProdutos();
    }
    // Drops the shop, with its window and database, before the next test builds its own.
    void TearDown() override { loja.reset(); }

    std::unique_ptr<Loja> loja;
};

TEST_F(PerguntasImpressaoTest, EscapeOrTheCloseBoxOnAPrintQuestionPrintsNothing)
{
    using Botao = void (TFImprimeEtiqueta::*)();
    // One print question per case, reached by choosing the model, settings, product and button
    // that lead to it.
    struct Caso {
        const char* nome;
        int modelo;          // catalogue position of the normal and offer models
        bool fundoPreto;     // etiquetacomfundopreto
        bool umaCopia;       // impressaounica
        int produto;
        Botao botao;
        const char* pergunta; // the question's text, or the dialog's object name
        bool avisaCancelado;  // Escape and the close box answer as the dialog's own "Cancelar", which says
                              // "Cancelado com Sucesso"
    };
    // The model position picks both the normal and the offer model, so Imprimir and Ofertas reach
    // the same question.
    const Caso casos[] = {
        {"preço da promoção", 50, false, true, lojateste::CodCafe, &TFImprimeEtiqueta::BitBtn2Click,
         "Esse Produto está em Promoção, Escolha o preço que será Impresso!", false},
        {"fundo preto", 50, true, true, lojateste::CodArroz, &TFImprimeEtiqueta::BitBtn2Click,
         "Deseja imprimir com fundo preto?", false},
        // "Ofertas" keeps the copies count it finds: one left by an earlier job must not print.
        {"cópias", 50, false, false, lojateste::CodArroz, &TFImprimeEtiqueta::BitBtn4Click, "FQtdEtiqueta", true},
        {"como imprimir", 3, false, true, lojateste::CodArroz, &TFImprimeEtiqueta::BitBtn2Click,
         "Como Deseja Imprimir", false},
        {"datas", 165, false, true, lojateste::CodCafe, &TFImprimeEtiqueta::BitBtn2Click, "FDatasFabVal", true},
        {"cartaz Black Friday", 46, false, true, lojateste::CodArroz, &TFImprimeEtiqueta::BitBtn7Click,
         "Deseja Imprimir Etiqueta Black Friday?", false},
    };
    // Every setting the path reads is written anew for each case, so nothing chosen for one case
    // steers the next.
    for (const Caso& caso : casos) {
        const QString modelo = EntradaCatalogoNaPosicao(caso.modelo).nome;
        loja->configurar(QStringLiteral("modelo"), modelo);
        loja->configurar(QStringLiteral("modeloetiquetaoferta"), modelo);
        loja->configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
        loja->configurar(QStringLiteral("tipoimpressaooferta"), ImpressaoDireta);
        loja->configurar(QStringLiteral("selecaoimpressora"), QStringLiteral("Argox"));
        loja->configurar(QStringLiteral("selecaoimpressoraoferta"), QStringLiteral("Argox"));
        loja->configurar(QStringLiteral("exibirconfiguracoesantesdeimprimir"), false);
        loja->configurar(QStringLiteral("etiquetacomfundopreto"), caso.fundoPreto);
        loja->configurar(QStringLiteral("impressaounica"), caso.umaCopia);
        // The body is a lambda called on the spot, because ASSERT macros return from the enclosing
        // void function, which here is the lambda.
        for (const bool escape : {true, false}) [&] {
            // A failure ends this answer only: every question and answer is tried.
            SCOPED_TRACE(testing::Message() << caso.nome << (escape ? ": Esc" : ": fechar"));
            loja->novoTrabalho();
            // Set after novoTrabalho, which would clear it. It leaves 3 copies as an earlier job
            // would, and the "cópias" case must still print nothing.
            ContextoImpressao.QuantidadeImpressao = 3;
            ASSERT_TRUE(loja->irPara(caso.produto));
            // The replies are queued before the click because the click returns only after the
            // dialogs it opens are answered.
            ModalAnswerer dialogos(10000);
            if (escape)
                dialogos.expect().pressKey(Qt::Key_Escape);
            else
                dialogos.expect().close();
            // A second reply is queued only for dialogs whose own Cancel shows a "Cancelado com
            // Sucesso" box.
            if (caso.avisaCancelado)
                dialogos.expect().clickButton(QStringLiteral("OK"));
            (loja->janela().*caso.botao)();
            // Every queued reply was used, so the question did appear and got its Escape or close.
            ASSERT_TRUE(dialogos.done());
            // One dialog, or two with the cancel notice: anything more means something else was
            // asked after the refusal.
            ASSERT_EQ(dialogos.shown().size(), caso.avisaCancelado ? 2 : 1);
            const testsupport::ShownDialog& pergunta = dialogos.shown().at(0);
            const QString esperado = QString::fromUtf8(caso.pergunta);
            // Message boxes are matched by their text, and form dialogs such as FQtdEtiqueta or
            // FDatasFabVal by their object name.
            EXPECT_TRUE(pergunta.text == esperado || pergunta.objectName == esperado)
                << pergunta.objectName.toStdString() << ": " << pergunta.text.toStdString();
            // No job at all means neither a print nor a preview.
            EXPECT_TRUE(loja->gravador().jobs().empty());
        }();
    }
}

// A print mode other than the two (typed by hand, or left empty) says why nothing printed, at once; a mode
// stored in other letter case is that mode.
TEST_F(PerguntasImpressaoTest, APrintModeOutsideTheListSaysWhyNothingPrinted)
{
    // tipo is read only when imprime is true, so refused modes keep the default.
    struct Caso {
        const char* modo;
        bool imprime;
        report::JobKind tipo = report::JobKind::Print;
    };
    // "Visualizar Impresso" and the unaccented "Impressao Direta" are not either mode and are
    // refused. "IMPRESSÃO DIRETA" differs from direct printing only in case, so it prints, and
    // "visualizar impressão" previews.
    const Caso casos[] = {
        {"Visualizar Impresso", false},
        {"", false},
        {"Impressao Direta", false},
        {"IMPRESSÃO DIRETA", true, report::JobKind::Print},
        {"visualizar impressão", true, report::JobKind::Preview},
    };
    loja->configurar(QStringLiteral("modelo"), ModeloPadrao);
    loja->configurar(QStringLiteral("modeloetiquetaoferta"), ModeloPadrao);
    loja->configurar(QStringLiteral("selecaoimpressora"), QStringLiteral("Argox"));
    loja->configurar(QStringLiteral("selecaoimpressoraoferta"), QStringLiteral("Argox"));
    loja->configurar(QStringLiteral("exibirconfiguracoesantesdeimprimir"), false);
    loja->configurar(QStringLiteral("impressaounica"), true);
    using Botao = void (TFImprimeEtiqueta::*)();
    // Imprimir reads tipoimpressao and Ofertas reads tipoimpressaooferta. Both columns get the
    // same value, so each button faces the mode under test.
    const std::pair<const char*, Botao> botoes[] = {{"Imprimir", &TFImprimeEtiqueta::BitBtn2Click},
                                                    {"Ofertas", &TFImprimeEtiqueta::BitBtn4Click}};
    for (const Caso& c : casos) {
        for (const auto& [nome, botao] : botoes) {
            SCOPED_TRACE(testing::Message() << nome << ": '" << c.modo << "'");
            const QString modo = QString::fromUtf8(c.modo);
            loja->configurar(QStringLiteral("tipoimpressao"), modo);
            loja->configurar(QStringLiteral("tipoimpressaooferta"), modo);
            loja->novoTrabalho();
            ContextoImpressao.QuantidadeImpressao = 1;
            // Picks Arroz's EAN-13 row, not its first barcode row.
            ASSERT_TRUE(loja->irPara(lojateste::CodArroz, QStringLiteral("7896543210982")));
            ModalAnswerer dialogos(10000);
            if (!c.imprime)
                dialogos.expect().clickButton(QStringLiteral("OK"));
            (loja->janela().*botao)();
            ASSERT_TRUE(dialogos.done());
            if (!c.imprime) {
                ASSERT_EQ(dialogos.shown().size(), 1);
                EXPECT_TRUE(dialogos.shown().at(0).text.startsWith(QStringLiteral("Nenhuma etiqueta foi impressa")))
                    << dialogos.shown().at(0).text.toStdString();
                // The refusal quotes the stored text: for "Impressao Direta" it contains
                // "\"Impressao Direta\"", and an empty mode is reported as undefined.
                EXPECT_TRUE(dialogos.shown().at(0).text.contains(modo.isEmpty() ? QStringLiteral("não está definido")
                                                                                  : u'"' + modo + u'"'));
                EXPECT_TRUE(loja->gravador().jobs().empty());
            } else {
                // A mode that is accepted yields exactly one job, printed or previewed as the case
                // says.
                ASSERT_EQ(loja->gravador().jobs().size(), 1u);
                EXPECT_EQ(loja->gravador().jobs().at(0).kind, c.tipo);
            }
        }
    }
}

// A scan prints at once under the direct mode however its letters are stored; under a mode that is none of the
// two, it shows the product and says why nothing printed.
TEST_F(PerguntasImpressaoTest, AScanReadsThePrintModeAsTheButtonsDo)
{
    const std::pair<const char*, bool> casos[] = {{"impressão direta", true}, {"Impressao Direta", false}};
    loja->configurar(QStringLiteral("modelo"), ModeloPadrao);
    loja->configurar(QStringLiteral("selecaoimpressora"), QStringLiteral("Argox"));
    loja->configurar(QStringLiteral("exibirconfiguracoesantesdeimprimir"), false);
    loja->configurar(QStringLiteral("impressaounica"), true);
    for (const auto& [modo, imprime] : casos) {
        SCOPED_TRACE(modo);
        loja->configurar(QStringLiteral("tipoimpressao"), QString::fromUtf8(modo));
        loja->novoTrabalho();
        // The Arroz EAN-13 is put in the search edit as a scanner would type it.
        loja->janela().Edit3->setText(QStringLiteral("7896543210982"));
        ModalAnswerer dialogos(10000);
        if (!imprime)
            dialogos.expect().clickButton(QStringLiteral("OK"));
        // True in both cases: the code is read and the product shown even when the mode stops the
        // print.
        EXPECT_TRUE(ImprimirCodigoLido(loja->janela()));
        ASSERT_TRUE(dialogos.done());
        // Direct mode in any letter case prints one job. The unaccented mode prints none and shows
        // only the refusal box.
        EXPECT_EQ(loja->gravador().jobs().size(), imprime ? 1u : 0u);
        if (!imprime) {
            ASSERT_EQ(dialogos.shown().size(), 1);
            EXPECT_TRUE(dialogos.shown().at(0).text.startsWith(QStringLiteral("Nenhuma etiqueta foi impressa")));
        }
    }
}

} // namespace
