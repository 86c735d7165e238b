// The butcher, bakery and 4 x 4 blocks on a real main window over the test shop: which dialogs each model
// asks, which layout it prints, how it ends (fixed preview, one label, copies) in direct, preview and mobile
// mode; that closing any dialog or prompt prints nothing; the quantity texts and totals on the labels; one
// label per copy with its own data; the 4 x 4 logo, shop name and price across jobs; the weighed-product code.
#include "dispatch/BlocosAcougue.h"
#include "dialogs/TFInfoProdutos.h"
#include "dispatch/BlocosEscolha.h"
#include "dispatch/CatalogoModelos.h"
#include "dispatch/Imprimir.h"
#include "platform/db/Query.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/PrintQuestion.h"
#include "shell/ContextoImpressao.h"
#include "tests/dispatch/acougue/LojaAcougue.h"

#include <QDate>
#include <QLineEdit>

using namespace lojaacougue;
using testsupport::ModalAnswerer;

namespace {

// Runs each label block (a BlocoModelo called with the main window, returning Seguir::Continuar or
// Seguir::Sair) directly on the butcher fixture, with a ModalAnswerer scripting, in order, the
// reply to every dialog, prompt and question the block opens. The Modelos table links each model
// name to its block, the layout it should print, how it ends and what it asks first, and
// responderPerguntas turns that last item into queued replies. Checks read the recorded jobs: the
// printed layout names, the preview count, and the text, picture or barcode of named report
// objects in a given job. Several tests reuse one window across jobs to show that a cancel flag,
// the shared free-text field or the logo left by one job does not leak into the next. The last
// test, outside the fixture, checks the model catalogue against the BlocosModelos table.
class BlocosAcougueTest : public AcougueTest {};

// Uses the local clock, unlike the ingredients label's shelf life, which is checked against the
// server's date.
QString Hoje(int dias = 0)
{
    return QDate::currentDate().addDays(dias).toString(QStringLiteral("dd/MM/yyyy"));
}

// Previa ends in one preview even in direct mode, and Unica prints a single label. Padrao asks for
// copies in direct mode, prints that many, and may clear the search.
enum class Final { Previa, Unica, Padrao };
// PrimeiroTexto and DadosESim are used only as preludes in the closing test, to reach a later
// dialog of the same model.
enum class Pergunta { Nenhuma, Dados, DadosMod21, Textos, Ima, Peso, Fornecedor, Atacado, PrimeiroTexto, DadosESim };

struct ModeloAcougue {
    const char* nome;
    BlocoModelo bloco;
    const char* layout;
    Final final;
    Pergunta pergunta;
    // Read only for Padrao models under preview. When false, a preview leaves the search edit as
    // it was.
    bool limpaAposPrevia = true; // standard step only
};

// Also feeds the catalogue check at the end. MOD 14 and MOD 17 share the layout
// frx4x4ComCodiBarras, so only the block tells them apart.
const ModeloAcougue Modelos[] = {
    {"6cm Largura x 9cm Altura = 1 Etiqueta - Açougue", &BlocoAcougue6x9, "frxEtiquetaAcougue6x9", Final::Previa,
     Pergunta::Dados},
    {"6cm Largura x 9cm Altura = 1 Etiqueta - Padaria", &BlocoPadaria6x9, "frx6X9Padaria", Final::Previa,
     Pergunta::Nenhuma},
    {"6cm Largura x 4cm Altura = 1 Etiqueta MOD8", &BlocoIngredientes6x4MOD8, "frx6x4SomenteIngredientes", Final::Unica,
     Pergunta::Nenhuma},
    {"6cm Largura x 4cm Altura = 1 Etiqueta MOD9", &BlocoTexto6x4MOD9, "frxReport6x4EmBranco", Final::Unica,
     Pergunta::Textos},
    {"6cm Largura x 9cm Altura = 1 Etiqueta - Açougue 2", &BlocoAcougue6x9Mod2, "frxEtiquetaAcougue6x9mod2",
     Final::Previa, Pergunta::Dados},
    {"6cm Largura x 9cm Altura = 1 Etiqueta - Açougue R", &BlocoAcougue6x9Receita, "frxEtiquetaAcougue6x9mod2receita",
     Final::Previa, Pergunta::Dados},
    {"6cm Largura x 9cm Altura = 1 Etiqueta - Açougue 3", &BlocoAcougue6x9Ima, "frxEtiquetaAcougue6x9mod2ima",
     Final::Previa, Pergunta::Ima},
    {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue", &BlocoAcougue6x4, "frx6cm4cmAcougue", Final::Previa,
     Pergunta::Dados},
    {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 2", &BlocoAcougue6x4Receita, "frx6cm4cmReceitaAcougue",
     Final::Padrao, Pergunta::Dados},
    {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 3", &BlocoAcougue6x4Ima, "frx6cm4cmAcougueIma", Final::Padrao,
     Pergunta::Dados},
    {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 4", &BlocoAcougue6x4Manual, "frx6cm4cmReceitaManualAcougue",
     Final::Padrao, Pergunta::Nenhuma},
    {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 14", &Bloco4x4MOD14, "frx4x4ComCodiBarras", Final::Previa,
     Pergunta::Dados},
    {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 21", &Bloco4x4MOD21, "frx4x4ComSemBarras", Final::Previa,
     Pergunta::DadosMod21},
    {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 22", &Bloco4x4MOD22, "frx4X4Fabricacao", Final::Previa,
     Pergunta::DadosMod21},
    {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 23", &Bloco4x4MOD23, "frxProdutoPedido4X4", Final::Previa,
     Pergunta::Nenhuma},
    {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 15", &Bloco4x4MOD15, "frxREAN134POR4ComPreco", Final::Padrao,
     Pergunta::Nenhuma},
    {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 17", &Bloco4x4MOD17, "frx4x4ComCodiBarras", Final::Previa,
     Pergunta::Dados},
    {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 16", &Bloco4x4MOD16, "frxEtiqueta4x4MOD16", Final::Padrao,
     Pergunta::Peso},
    {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 18", &Bloco4x4MOD18, "frx4x4MOD18", Final::Padrao, Pergunta::Fornecedor,
     false},
    {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 19", &Bloco4x4MOD19, "frx4x4MOD19", Final::Padrao, Pergunta::Fornecedor,
     false},
    {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 20", &Bloco4x4MOD20, "frx4x4MOD20", Final::Padrao, Pergunta::Atacado,
     false},
};

// Queues what the model asks before its ending, answered so the label prints.
void responderPerguntas(ModalAnswerer& r, Pergunta p)
{
    switch (p) {
    case Pergunta::Nenhuma:
        break;
    case Pergunta::Dados:
        // The entries follow the product-data dialog's fields as the data test fills them:
        // description, date, weighing time, quantity, origin, its CNPJ, IMA register and unit.
        responderDados(r, {L("LINGUICA DA CASA"), L("10/12/2026"), L("08:30"), L("1,5"), {}, {}, {}, L("KG")});
        break;
    case Pergunta::DadosMod21:
        // The MOD 21 family opens the other product-data dialog, named here, and only the
        // description and date are given.
        responderDados(r, {L("LINGUICA DA CASA"), L("10/12/2026")}, L("FInfoProdutosMod21"));
        break;
    case Pergunta::Textos:
        // MOD9 asks two texts in a row, each in its own InputBox.
        r.expect().expectName(L("InputBox")).typeText(L("PROMOCAO")).clickButton(L("OK"));
        r.expect().expectName(L("InputBox")).typeText(L("so hoje")).clickButton(L("OK"));
        break;
    case Pergunta::Ima:
        responderDados(r, {L("LINGUICA DA CASA"), L("10/12/2026")});
        // After the product data comes the IMA question, answered "Não" so no register is asked.
        r.expect().clickButton(L("Não"));
        break;
    case Pergunta::Peso:
        // MOD 16 asks the weight that goes into its weighed-product code.
        r.expect().expectName(L("InputBox")).typeText(L("12,34")).clickButton(L("OK"));
        break;
    case Pergunta::Fornecedor:
        // MOD 18 and MOD 19 ask a supplier text.
        r.expect().expectName(L("InputBox")).typeText(L("SITIO BOA VISTA")).clickButton(L("OK"));
        break;
    case Pergunta::Atacado:
        // MOD 20 asks the wholesale piece count.
        r.expect().expectName(L("InputBox")).typeText(L("12")).clickButton(L("OK"));
        break;
    case Pergunta::PrimeiroTexto:
        // Answers MOD9's first text only, so the dialog refused next is the second text.
        r.expect().expectName(L("InputBox")).typeText(L("OFERTA")).clickButton(L("OK"));
        break;
    case Pergunta::DadosESim:
        responderDados(r, {});
        // "Sim" to the IMA question makes the register InputBox the next dialog.
        r.expect().clickButton(L("Sim"));
        break;
    }
}

TEST_F(BlocosAcougueTest, EachModelAsksPrintsAndEndsAsItsModelDoesInEveryMode)
{
    comLogo(true); // MOD9 and MOD 18 are made around it
    for (const ModeloAcougue& m : Modelos) {
        for (Modo md : {Modo::Direto, Modo::Visualizar, Modo::Mobile}) {
            SCOPED_TRACE(testing::Message() << m.nome << " modo " << int(md));
            // The 3 is the requested quantity: in mobile mode a Padrao model prints that many
            // labels without asking for copies.
            modo(md, 3);
            produto(CodLinguica, m.nome);
            // Filled so the test can see at the end whether the block cleared the search.
            janela().Edit3->setText(L("7891"));
            {
                ModalAnswerer respostas;
                responderPerguntas(respostas, m.pergunta);
                // Only direct Padrao asks for copies. Preview and mobile do not, and Previa and
                // Unica models never do.
                if (md == Modo::Direto && m.final == Final::Padrao)
                    responderCopias(respostas, 2);
                EXPECT_EQ(m.bloco(janela()), Seguir::Continuar);
            }
            int trabalhos = 1;
            // For example, MOD 15 (Padrao) prints 2 jobs in direct mode (the copies answered) and
            // 3 in mobile. Under preview it gives 1 job and 1 preview. "Açougue" 6x9 (Previa)
            // gives 1 job and 1 preview in every mode, and MOD8 (Unica) gives 1 job and no preview
            // in direct mode.
            bool previa = md == Modo::Visualizar || m.final == Final::Previa;
            if (!previa && m.final == Final::Padrao)
                trabalhos = md == Modo::Mobile ? 3 : 2;
            EXPECT_EQ(impressos(), QStringList(trabalhos, L(m.layout)));
            EXPECT_EQ(previas(), previa ? 1 : 0);
            // Every job, previews included, carries the printer chosen by modo.
            for (const report::RecordedJob& j : loja->gravador().jobs())
                EXPECT_EQ(j.printerName, L("Argox"));
            // MOD 18 clears the search after its two direct copies but not after a preview, since
            // its limpaAposPrevia is false. Previa and Unica models never clear it.
            const bool limpa = m.final == Final::Padrao && (!previa || m.limpaAposPrevia);
            EXPECT_EQ(janela().Edit3->text().isEmpty(), limpa);
            // The quantity is back to 0 after every ending, including mobile's 3.
            EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 0);
        }
    }
}

TEST_F(BlocosAcougueTest, ClosingAnyDialogOrPromptPrintsNothing)
{
    comLogo(true);
    const struct {
        const char* modelo;
        BlocoModelo bloco;
        Pergunta antes;    // answered so the dialog that is refused comes
        const char* nome;  // object name of the dialog refused
        const char* botao; // its cancel button
        bool limpa;        // the search edits are cleared
    } casos[] = {
        {"6cm Largura x 9cm Altura = 1 Etiqueta - Açougue", &BlocoAcougue6x9, Pergunta::Nenhuma, "FInfoProdutos",
         "Cancelar", false},
        {"6cm Largura x 4cm Altura = 1 Etiqueta MOD9", &BlocoTexto6x4MOD9, Pergunta::Nenhuma, "InputBox", "Cancelar",
         false},
        {"6cm Largura x 9cm Altura = 1 Etiqueta - Açougue 2", &BlocoAcougue6x9Mod2, Pergunta::Nenhuma, "FInfoProdutos",
         "Cancelar", false},
        {"6cm Largura x 9cm Altura = 1 Etiqueta - Açougue R", &BlocoAcougue6x9Receita, Pergunta::Nenhuma,
         "FInfoProdutos", "Cancelar", true},
        {"6cm Largura x 9cm Altura = 1 Etiqueta - Açougue 3", &BlocoAcougue6x9Ima, Pergunta::Nenhuma, "FInfoProdutos",
         "Cancelar", true},
        {"6cm Largura x 9cm Altura = 1 Etiqueta - Açougue 4", &BlocoAcougue6x9MOD4, Pergunta::Nenhuma, "FInfoProdutos",
         "Cancelar", false},
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue", &BlocoAcougue6x4, Pergunta::Nenhuma, "FInfoProdutos",
         "Cancelar", false},
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 2", &BlocoAcougue6x4Receita, Pergunta::Nenhuma,
         "FInfoProdutos", "Cancelar", false},
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 3", &BlocoAcougue6x4Ima, Pergunta::Nenhuma, "FInfoProdutos",
         "Cancelar", false},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 14", &Bloco4x4MOD14, Pergunta::Nenhuma, "FInfoProdutos", "Cancelar",
         false},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 21", &Bloco4x4MOD21, Pergunta::Nenhuma, "FInfoProdutosMod21",
         "Cancelar", false},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 22", &Bloco4x4MOD22, Pergunta::Nenhuma, "FInfoProdutosMod21",
         "Cancelar", false},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 17", &Bloco4x4MOD17, Pergunta::Nenhuma, "FInfoProdutos", "Cancelar",
         false},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 16", &Bloco4x4MOD16, Pergunta::Nenhuma, "InputBox", "Cancelar",
         false},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 18", &Bloco4x4MOD18, Pergunta::Nenhuma, "InputBox", "Cancelar",
         false},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 19", &Bloco4x4MOD19, Pergunta::Nenhuma, "InputBox", "Cancelar",
         false},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 20", &Bloco4x4MOD20, Pergunta::Nenhuma, "InputBox", "Cancelar",
         false},
        // The second text of MOD9 and the register of "Açougue 3".
        {"6cm Largura x 4cm Altura = 1 Etiqueta MOD9", &BlocoTexto6x4MOD9, Pergunta::PrimeiroTexto, "InputBox",
         "Cancelar", false},
        {"6cm Largura x 9cm Altura = 1 Etiqueta - Açougue 3", &BlocoAcougue6x9Ima, Pergunta::DadosESim, "InputBox",
         "Cancelar", true},
    };
    // Each refusal is tried twice, with the dialog's Cancel button and with the close box, each
    // time in direct and in preview mode.
    for (const auto& c : casos) {
        for (bool fechar : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.modelo << " " << c.nome << (fechar ? " fechado" : " cancelado"));
            for (Modo md : {Modo::Direto, Modo::Visualizar}) {
                modo(md);
                produto(CodLinguica, c.modelo);
                janela().Edit3->setText(L("7891"));
                ModalAnswerer respostas;
                // The label-per-copy model asks the copies first.
                if (c.bloco == &BlocoAcougue6x9MOD4 && md == Modo::Direto)
                    responderCopias(respostas, 2);
                responderPerguntas(respostas, c.antes);
                // Matched by object name, so a different dialog appearing in its place fails the
                // case.
                testsupport::ModalAnswer& recusa = respostas.expect().expectName(L(c.nome));
                if (fechar)
                    recusa.close();
                else
                    recusa.clickButton(L(c.botao));
                // Refusing any dialog ends the block with Sair before anything is printed or
                // previewed.
                EXPECT_EQ(c.bloco(janela()), Seguir::Sair);
                EXPECT_TRUE(impressos().isEmpty());
                // Only the recipe and IMA 6x9 blocks clear the search on a refusal. The others
                // leave the scanned text in place.
                EXPECT_EQ(janela().Edit3->text().isEmpty(), c.limpa);
            }
        }
    }
}

TEST_F(BlocosAcougueTest, ACancelDoesNotCarryIntoTheNextJob)
{
    for (const char* modelo :
         {"6cm Largura x 9cm Altura = 1 Etiqueta - Açougue R", "6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 3"}) {
        SCOPED_TRACE(modelo);
        // The two models differ by size, so the "9cm" in the name picks the 6x9 recipe block or
        // the 6x4 IMA block.
        BlocoModelo bloco =
            QLatin1String(modelo).contains(QLatin1String("9cm")) ? &BlocoAcougue6x9Receita : &BlocoAcougue6x4Ima;
        modo(Modo::Visualizar);
        produto(CodLinguica, modelo);
        {
            ModalAnswerer respostas;
            // The product-data dialog is the first one, and its Cancel ends the job.
            respostas.expect().clickButton(L("Cancelar"));
            EXPECT_EQ(bloco(janela()), Seguir::Sair);
        }
        // The refusal leaves the window's cancelado flag set.
        EXPECT_TRUE(janela().cancelado);
        produto(CodLinguica, modelo);
        {
            ModalAnswerer respostas;
            responderDados(respostas, {});
            // The same window runs again. It has to clear the flag itself, or this job would end
            // as the first one did.
            EXPECT_EQ(bloco(janela()), Seguir::Continuar);
        }
        EXPECT_EQ(impressos().size(), 1);
        EXPECT_FALSE(janela().cancelado);
    }
}

TEST_F(BlocosAcougueTest, ProductDataReachesTheLabelsWithQuantitiesAndTotalsInTheUnitChosen)
{
    // Preview mode keeps each case to a single job with no copies dialog.
    modo(Modo::Visualizar);
    const struct {
        const char* modelo;
        BlocoModelo bloco;
        const char* qtd;
        const char* unidade;
        const char* objeto;
        // The recipe price is the quantity in kilograms times R$ 30,00. For example, 1,25 KG or
        // 1250 G gives 37,50, and 3 UND gives 90,00. Its weight caption turns grams into kilograms
        // from 1000 G up (1250 G → 1,250Kg, 500 G → 500g), while plain "Açougue" prints the
        // quantity as typed ("250 G"). Validity 13/12/2026 is the date typed, 10/12/2026, plus the
        // 3 days shown.
        const char* esperado;
    } casos[] = {
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 2", &BlocoAcougue6x4Receita, "1,25", "KG", "MemoPeso",
         "Peso Líquido: 1,250Kg"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 2", &BlocoAcougue6x4Receita, "1,25", "KG", "MemoPreco",
         "R$ 37,50"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 2", &BlocoAcougue6x4Receita, "1250", "G", "MemoPreco",
         "R$ 37,50"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 2", &BlocoAcougue6x4Receita, "1250", "G", "MemoPeso",
         "Peso Líquido: 1,250Kg"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 2", &BlocoAcougue6x4Receita, "500", "G", "MemoPeso",
         "Peso Líquido: 500g"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 2", &BlocoAcougue6x4Receita, "3", "UND", "MemoPreco",
         "R$ 90,00"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 2", &BlocoAcougue6x4Receita, "3", "UND", "MemoPeso",
         "Peso Líquido: 3 UND"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 2", &BlocoAcougue6x4Receita, "3", "UND", "MemoIngredientes",
         "Ingredientes: CARNE SUINA, SAL, ALHO E PIMENTA"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue", &BlocoAcougue6x4, "250", "G", "MemoPeso",
         "Peso Líquido: 250 G"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue", &BlocoAcougue6x4, "1,5", "KG", "MemoPeso",
         "Peso Líquido: 1,5 KG"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue", &BlocoAcougue6x4, "1,5", "KG", "MemoValidade",
         "Validade: 3 dias"},
        // No quantity typed (0): no weight caption, whatever the unit.
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue", &BlocoAcougue6x4, "0", "G", "MemoPeso", "<oculto>"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue", &BlocoAcougue6x4, "", "KG", "MemoPeso", "<oculto>"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 3", &BlocoAcougue6x4Ima, "0", "KG", "MemoPeso", "<oculto>"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 3", &BlocoAcougue6x4Ima, "2", "KG", "MemoPeso",
         "Peso Líquido: 2 KG"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 3", &BlocoAcougue6x4Ima, "2", "KG", "MemoRegistroIma",
         "Registro IMA: 1+1"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 3", &BlocoAcougue6x4Ima, "2", "KG", "MemoIma", "1+1"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 3", &BlocoAcougue6x4Ima, "2", "KG", "MemoOrigem",
         "Origem..: FAZENDA SAO JOSE"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 3", &BlocoAcougue6x4Ima, "2", "KG", "MemoCnpjOrigem",
         "CNPJ.....: 98.765.432/0001-10"},
        {"6cm Largura x 9cm Altura = 1 Etiqueta - Açougue", &BlocoAcougue6x9, "2", "KG", "MemoDataValidade",
         "Data Validade: 13/12/2026"},
        {"6cm Largura x 9cm Altura = 1 Etiqueta - Açougue", &BlocoAcougue6x9, "2", "KG", "MemoHoraPesagem",
         "Hora Pesagem: 08:30"},
        {"6cm Largura x 9cm Altura = 1 Etiqueta - Açougue", &BlocoAcougue6x9, "2", "KG", "MemoProcedencia",
         "Procedência: FRIGORIFICO MINAS LTDA"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.modelo << " " << c.qtd << " " << c.unidade << " " << c.objeto);
        produto(CodLinguica, c.modelo);
        {
            ModalAnswerer respostas;
            responderDados(respostas, {L("LINGUICA DA CASA"), L("10/12/2026"), L("08:30"), L(c.qtd),
                                       L("FAZENDA SAO JOSE"), L("98.765.432/0001-10"), L("1+1"), L(c.unidade)});
            EXPECT_EQ(c.bloco(janela()), Seguir::Continuar);
        }
        // Exactly one job per case, so the object texts read below belong to this case.
        ASSERT_EQ(impressos().size(), 1);
        EXPECT_EQ(texto(c.objeto), L(c.esperado));
        // The description typed in the dialog reaches the label whatever the model.
        EXPECT_EQ(texto("MemoDescricao"), L("LINGUICA DA CASA"));
        // The unit comes from this job's dialog, whatever a 4 x 4 prompt left in the shared field.
        janela().campolivreetiqueta = L("SITIO BOA VISTA");
    }
    EXPECT_EQ(janela().inteiros, 3);
}

// The recipe label's price is the quantity times the product's price: with no quantity typed (0) it would print
// "R$ 0,00". "Gravar" in the product data says so and the dialog stays open with everything typed, once: no second
// box asks the same value. Cancel there prints nothing.
TEST_F(BlocosAcougueTest, RecipeLabelWithoutQuantityIsRefusedInTheProductData)
{
    modo(Modo::Visualizar);
    const char* const modelo = "6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 2";
    // The exact wording the refusal must show.
    const QString semQuantidade = L("Informe a quantidade do produto, maior que zero: ela dá o preço da etiqueta.");
    const struct {
        const char* qtd; // typed first
        const char* unidade;
        const char* correta; // then typed
        const char* peso;
        const char* preco;
    } casos[] = {
        {"0", "KG", "1,25", "Peso Líquido: 1,250Kg", "R$ 37,50"},
        {"", "G", "750", "Peso Líquido: 750g", "R$ 22,50"},
        {"0,000", "UND", "3", "Peso Líquido: 3 UND", "R$ 90,00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.unidade << " " << c.qtd);
        for (const bool corrige : {true, false}) {
            produto(CodLinguica, modelo);
            ModalAnswerer respostas;
            responderDados(respostas, {L("LINGUICA DA CASA"), L("10/12/2026"), L("08:30"), L(c.qtd), {}, {}, {},
                                       L(c.unidade)});
            // Dismisses the refusal box. The product-data dialog then returns, keeping what was
            // typed.
            respostas.expect().clickButton(L("OK"));
            if (corrige) {
                // Only the quantity is given again, and the other fields stay as typed the first
                // time.
                responderDados(respostas, {{}, {}, {}, L(c.correta)});
            } else {
                respostas.expect().expectName(L("FInfoProdutos")).clickButton(L("Cancelar"));
            }
            EXPECT_EQ(BlocoAcougue6x4Receita(janela()), corrige ? Seguir::Continuar : Seguir::Sair);
            ASSERT_TRUE(respostas.done());
            // Exactly three dialogs: data, refusal, data again. No separate box asks for the
            // quantity.
            ASSERT_EQ(respostas.shown().size(), 3);
            EXPECT_EQ(respostas.shown().at(1).text, semQuantidade);
            EXPECT_EQ(respostas.shown().at(2).objectName, L("FInfoProdutos"));
            if (!corrige) {
                EXPECT_TRUE(impressos().isEmpty());
                // A refused and cancelled job has no label texts to check.
                continue;
            }
            ASSERT_EQ(impressos().size(), 1);
            EXPECT_EQ(texto("MemoPreco"), L(c.preco));
            EXPECT_EQ(texto("MemoPeso"), L(c.peso));
            EXPECT_EQ(texto("MemoDescricao"), L("LINGUICA DA CASA"));
        }
    }

    // The labels whose price is not made of the quantity still take none.
    produto(CodLinguica, "6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 3");
    {
        ModalAnswerer respostas;
        responderDados(respostas, {L("LINGUICA DA CASA"), L("10/12/2026"), L("08:30"), L("0"), {}, {}, {}, L("KG")});
        EXPECT_EQ(BlocoAcougue6x4Ima(janela()), Seguir::Continuar);
        EXPECT_TRUE(respostas.done());
    }
    EXPECT_EQ(impressos().size(), 1);
}

TEST_F(BlocosAcougueTest, ButcherLabelWithQuantityAsksTheDataOfEachLabel)
{
    const char* const modelo = "6cm Largura x 9cm Altura = 1 Etiqueta - Açougue 4";
    produto(CodLinguica, modelo);
    {
        ModalAnswerer respostas;
        // Three copies mean three product-data dialogs, one per label, answered in order.
        responderCopias(respostas, 3);
        responderDados(respostas, {L("LINGUICA A"), L("01/12/2026"), L("07:00"), L("1500"), {}, {}, {}, L("G")});
        responderDados(respostas, {L("LINGUICA B"), L("02/12/2026"), L("08:00"), L("250,4"), {}, {}, {}, L("G")});
        responderDados(respostas, {L("LINGUICA C"), L("03/12/2026"), L("09:00"), L("1,25"), {}, {}, {}, L("KG")});
        EXPECT_EQ(BlocoAcougue6x9MOD4(janela()), Seguir::Continuar);
    }
    ASSERT_EQ(impressos(), QStringList(3, L("frxEtiquetaAcougue6x9MOD4")));
    // Each label keeps its own data. Validity is the weighing date plus 3 days (01/12 → 04/12),
    // and a gram quantity prints whole grams ("250,4" G → 250g) or kilograms from 1000 up (1500 G
    // → 1,500Kg).
    const char* const esperados[][4] = {
        {"LINGUICA A", "Qtd: 1,500Kg", "Data Pesagem: 01/12/2026", "Data Validade: 04/12/2026"},
        {"LINGUICA B", "Qtd: 250g", "Data Pesagem: 02/12/2026", "Data Validade: 05/12/2026"},
        {"LINGUICA C", "Qtd: 1,250Kg", "Data Pesagem: 03/12/2026", "Data Validade: 06/12/2026"},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texto("MemoDescricao", i), L(esperados[i][0]));
        EXPECT_EQ(texto("MemoQtd", i), L(esperados[i][1]));
        EXPECT_EQ(texto("MemoDataPesagem", i), L(esperados[i][2]));
        EXPECT_EQ(texto("MemoDataValidade", i), L(esperados[i][3]));
        // Every copy carries the product's barcode and the shop name.
        EXPECT_EQ(objeto("BarCode1", i)->barcodeData, BarrasLinguica);
        EXPECT_EQ(texto("MemoLoja", i), L("BOI BOM"));
    }

    // Cancelled at the second label: the first stays printed, no further one is asked.
    produto(CodLinguica, modelo);
    {
        ModalAnswerer respostas;
        responderCopias(respostas, 3);
        responderDados(respostas, {L("LINGUICA A"), {}, {}, L("1")});
        respostas.expect().clickButton(L("Cancelar"));
        // Cancelling the second label's dialog returns Sair, yet the first job stays printed.
        EXPECT_EQ(BlocoAcougue6x9MOD4(janela()), Seguir::Sair);
    }
    EXPECT_EQ(impressos().size(), 1);
    // The copies count is reset even when the run stops partway.
    EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 0);

    // A mobile request of 2: no copies dialog, one data dialog per label.
    modo(Modo::Mobile, 2);
    produto(CodLinguica, modelo);
    {
        ModalAnswerer respostas;
        // Only the description is given per label, and the second job shows the second one.
        responderDados(respostas, {L("LINGUICA E")});
        responderDados(respostas, {L("LINGUICA F")});
        EXPECT_EQ(BlocoAcougue6x9MOD4(janela()), Seguir::Continuar);
    }
    ASSERT_EQ(impressos().size(), 2);
    EXPECT_EQ(texto("MemoDescricao", 1), L("LINGUICA F"));

    // Previewed: one dialog, one preview, the search kept.
    modo(Modo::Visualizar);
    produto(CodLinguica, modelo);
    janela().Edit3->setText(L("7891"));
    {
        ModalAnswerer respostas;
        responderDados(respostas, {L("LINGUICA D"), {}, {}, L("3"), {}, {}, {}, L("UND")});
        // Under preview one data dialog leads to one preview, even though the model asks for
        // copies in direct mode.
        BlocoAcougue6x9MOD4(janela());
    }
    EXPECT_EQ(previas(), 1);
    EXPECT_EQ(texto("MemoQtd"), L("Qtd: 3 UND"));
    EXPECT_EQ(texto("MemoDescricao"), L("LINGUICA D"));
    EXPECT_EQ(janela().Edit3->text(), L("7891"));
}

TEST_F(BlocosAcougueTest, InspectionSealShownWithTheRegisterAsTypedOrHidden)
{
    modo(Modo::Visualizar);
    const char* const modelo = "6cm Largura x 9cm Altura = 1 Etiqueta - Açougue 3";
    // Objects that appear only when an IMA register is given.
    const char* const selo[] = {"logo", "ima", "imamemo", "inspecionado", "mg"};
    // The second register holds a slash and quotes to show it reaches the label exactly as typed.
    for (const char* registro : {"123", "MG-0042/7 'A'"}) {
        produto(CodLinguica, modelo);
        ModalAnswerer respostas;
        // 555 goes in the register field of the product data, the seventh entry.
        responderDados(respostas, {{}, {}, {}, {}, {}, {}, L("555")});
        respostas.expect().clickButton(L("Sim"));
        respostas.expect().expectName(L("InputBox")).typeText(L(registro)).clickButton(L("OK"));
        BlocoAcougue6x9Ima(janela());
        EXPECT_EQ(respostas.shown().at(1).text, L("Deseja Informar o IMA?"));
        EXPECT_EQ(respostas.shown().at(1).windowTitle, L("Atenção!"));
        // The register prompt is pre-filled with the register from the product data.
        EXPECT_EQ(respostas.shown().at(2).inputText, L("555")); // offered the register of the product data
        for (const char* o : selo)
            EXPECT_NE(objeto(o), nullptr) << o;
        EXPECT_EQ(texto("ima"), L(registro));
    }
    produto(CodLinguica, modelo);
    ModalAnswerer respostas;
    responderDados(respostas, {});
    // Answering "Não" leaves every seal object out of the job.
    respostas.expect().clickButton(L("Não"));
    BlocoAcougue6x9Ima(janela());
    ASSERT_EQ(impressos().size(), 1);
    for (const char* o : selo)
        EXPECT_EQ(objeto(o), nullptr) << o;
}

TEST_F(BlocosAcougueTest, FourByFourLogoShopNameAndPriceAreSetByEveryJob)
{
    modo(Modo::Visualizar);
    const struct {
        const char* modelo;
        BlocoModelo bloco;
        const char* dialogo; // "" = none
        bool logo;
        const char* layout;
        bool loja; // shop name printed (when the layout has it)
        int preco; // -1: the layout has none
    } jobs[] = {
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 14", &Bloco4x4MOD14, "FInfoProdutos", true, "frx4x4ComCodiBarras",
         false, 1},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 17", &Bloco4x4MOD17, "FInfoProdutos", false, "frx4x4ComCodiBarras",
         true, 0},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 14", &Bloco4x4MOD14, "FInfoProdutos", false, "frx4x4ComCodiBarras",
         true, 1},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 17", &Bloco4x4MOD17, "FInfoProdutos", true, "frx4x4ComCodiBarras",
         false, 0},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 21", &Bloco4x4MOD21, "FInfoProdutosMod21", true,
         "frx4x4ComSemBarras", false, 1},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 21", &Bloco4x4MOD21, "FInfoProdutosMod21", false,
         "frx4x4ComSemBarras", true, 1},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 22", &Bloco4x4MOD22, "FInfoProdutosMod21", true, "frx4X4Fabricacao",
         false, -1},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 22", &Bloco4x4MOD22, "FInfoProdutosMod21", false,
         "frx4X4Fabricacao", false, -1},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 23", &Bloco4x4MOD23, "", true, "frxProdutoPedido4X4", false, -1},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 23", &Bloco4x4MOD23, "", false, "frxProdutoPedido4X4", false, -1},
    };
    // Logo on and off alternate over the same layouts, so a picture or caption left by the
    // previous job would show in the next.
    for (const auto& j : jobs) {
        SCOPED_TRACE(testing::Message() << j.modelo << (j.logo ? " com logo" : " sem logo"));
        comLogo(j.logo);
        produto(CodLinguica, j.modelo);
        {
            ModalAnswerer respostas;
            if (*j.dialogo)
                responderDados(respostas, {{}, L("10/12/2026")}, L(j.dialogo));
            EXPECT_EQ(j.bloco(janela()), Seguir::Continuar);
        }
        ASSERT_EQ(impressos(), QStringList{L(j.layout)});
        // With the logo the picture is filled from the logo file. Without it, either no Picture1
        // exists or it is empty.
        EXPECT_EQ(objeto("Picture1") != nullptr, j.logo);
        if (j.logo) {
            ASSERT_NE(objeto("Picture1"), nullptr);
            EXPECT_EQ(objeto("Picture1")->pictureFile, caminhoLogo());
            EXPECT_TRUE(objeto("Picture1")->hasPicture);
        } else if (const report::RecordedObject* figura = objeto("Picture1")) {
            EXPECT_FALSE(figura->hasPicture);
        }
        // Only layouts that contain the shop-name object are checked for it.
        if (Janela(j.layout).findObject(L("frxDBDataset1nomefantasiaemitente"))) {
            // The shop name takes the logo's place: shown when the logo is off, hidden when it is
            // on.
            EXPECT_EQ(texto("frxDBDataset1nomefantasiaemitente"), j.loja ? L("BOI BOM") : L("<oculto>"));
        }
        if (j.preco >= 0) {
            // MOD 14 and MOD 21 show the price of R$ 30,00, and MOD 17 hides it.
            EXPECT_EQ(texto("frxDBDataset1preco"), j.preco ? L("R$ 30,00") : L("<oculto>"));
        }
        if (*j.dialogo) {
            // The captions end with the date, hence right(10): fabrication 10/12/2026 as typed and
            // validity 13/12/2026, three days later.
            EXPECT_EQ(texto("MemoFabricacao").right(10), L("10/12/2026"));
            EXPECT_EQ(texto("MemoValidade").right(10), L("13/12/2026"));
        }
    }
}

TEST_F(BlocosAcougueTest, WeighedLabelCarriesTheAssembledCodeOnEveryCopy)
{
    produto(CodLinguica, "4cm Largura x 4cm Altura = 1 Etiqueta MOD 16");
    {
        ModalAnswerer respostas;
        // The weight comes before the copies here.
        respostas.expect().expectName(L("InputBox")).typeText(L("21,58")).clickButton(L("OK"));
        responderCopias(respostas, 2);
        EXPECT_EQ(Bloco4x4MOD16(janela()), Seguir::Continuar);
        EXPECT_EQ(respostas.shown().at(0).windowTitle, L("Peso Produto"));
        EXPECT_EQ(respostas.shown().at(0).text, L("Digite o peso do produto:  \nEx: 21,58"));
    }
    ASSERT_EQ(impressos(), QStringList(2, L("frxEtiqueta4x4MOD16")));
    for (size_t i = 0; i < 2; ++i) {
        // Both copies carry the same code in code128. It starts with the prefix 9000 and ends with
        // the six weight digits 002158, and it renders without error.
        EXPECT_EQ(objeto("BarCode1", i)->barcodeData, L("9000201002158"));
        EXPECT_EQ(objeto("BarCode1", i)->symbology, L("code128"));
        EXPECT_TRUE(objeto("BarCode1", i)->barcodeError.isEmpty());
        EXPECT_EQ(texto("MemoPeso", i), L("Peso: 21,58 Kg"));
        EXPECT_EQ(texto("MemoDescricao", i), L("LINGUICA TOSCANA"));
    }
    // The window and the print context keep the code, its prefix and the weight digits after the
    // job.
    EXPECT_EQ(janela().codmontando, L("9000201002158"));
    EXPECT_EQ(janela().pesoprodutosempontos, L("002158"));
    EXPECT_EQ(ContextoImpressao.CodigoMontado, L("9000201002158"));
    EXPECT_EQ(ContextoImpressao.PrefixoCodigo, L("9000"));

    // One weight, one code however many decimals were typed: the prompt's example shows two places, so 1,5 is
    // 000150 (a checkout reading 15 would charge a tenth of the piece).
    const struct {
        const char* peso;
        const char* codigo;
    } pesos[] = {{"1,5", "9000201000150"}, {"1,50", "9000201000150"}, {"1,500", "9000201000150"},
                 {"0,29", "9000201000029"}, {" 9999,99 ", "9000201999999"}};
    for (const auto& c : pesos) {
        SCOPED_TRACE(c.peso);
        produto(CodLinguica, "4cm Largura x 4cm Altura = 1 Etiqueta MOD 16");
        ModalAnswerer respostas;
        respostas.expect().expectName(L("InputBox")).typeText(L(c.peso)).clickButton(L("OK"));
        responderCopias(respostas, 1);
        EXPECT_EQ(Bloco4x4MOD16(janela()), Seguir::Continuar);
        ASSERT_EQ(impressos(), QStringList{L("frxEtiqueta4x4MOD16")});
        EXPECT_EQ(objeto("BarCode1")->barcodeData, L(c.codigo));
        // The caption shows the weight as typed once trimmed, so "1,50" stays "1,50" while the
        // code is the same as for "1,5".
        EXPECT_EQ(texto("MemoPeso"), L("Peso: %1 Kg").arg(L(c.peso).trimmed()));
    }

    // A weight the code cannot carry (0 would print "Peso: 0 Kg" and sell nothing; 10000 or a third decimal would
    // not fit its six digits) is said where it is typed and asked again with what was typed: the weight then
    // typed prints. Cancel there prints nothing.
    for (const char* peso : {"1.234", "abc", "", "1,2,3", "0", "0,00", "-1", "10000", "1,555"}) {
        SCOPED_TRACE(peso);
        for (const bool corrige : {true, false}) {
            produto(CodLinguica, "4cm Largura x 4cm Altura = 1 Etiqueta MOD 16");
            ModalAnswerer respostas;
            // This first prompt is not matched by name, since it is the only dialog before the
            // error.
            respostas.expect().typeText(L(peso)).clickButton(L("OK"));
            // Dismisses the error box.
            respostas.expect().clickButton(L("OK"));
            // The prompt comes back pre-filled with the rejected text, checked when it opens.
            auto& denovo = respostas.expect().expectName(L("InputBox")).run([peso](QWidget* d) {
                EXPECT_EQ(d->findChild<QLineEdit*>()->text(), L(peso));
            });
            if (corrige) {
                denovo.typeText(L("1,5")).clickButton(L("OK"));
                responderCopias(respostas, 1);
            } else {
                denovo.clickButton(L("Cancelar"));
            }
            EXPECT_EQ(Bloco4x4MOD16(janela()), corrige ? Seguir::Continuar : Seguir::Sair);
            ASSERT_TRUE(respostas.done());
            // The error is the second dialog shown and quotes the typed text exactly.
            EXPECT_EQ(respostas.shown().at(1).text,
                      L("Peso inválido: \"%1\". Nada foi impresso ainda. Digite um peso maior que zero e até "
                        "9999,99, só números, com vírgula e no máximo 2 casas decimais. Ex: 21,58")
                          .arg(L(peso)));
            if (corrige) {
                ASSERT_EQ(impressos(), QStringList{L("frxEtiqueta4x4MOD16")});
                EXPECT_EQ(texto("MemoPeso"), L("Peso: 1,5 Kg"));
            } else {
                EXPECT_TRUE(impressos().isEmpty());
            }
        }
    }
}

TEST_F(BlocosAcougueTest, SupplierAndWholesaleTextsAndTheirChecks)
{
    modo(Modo::Visualizar);
    // Left in the shared field as an earlier job would leave it.
    janela().campolivreetiqueta = L("SITIO ANTERIOR");
    produto(CodLinguica, "4cm Largura x 4cm Altura = 1 Etiqueta MOD 18");
    {
        // No logo: asked (a "Sim" here), printed without one.
        const report::ScopedPrintQuestion sim([](const QString&) { return true; });
        ModalAnswerer respostas;
        respostas.expect().typeText(L("SITIO BOA VISTA")).clickButton(L("OK"));
        Bloco4x4MOD18(janela());
        // The supplier prompt offers the shared field's text.
        EXPECT_EQ(respostas.shown().at(0).inputText, L("SITIO ANTERIOR"));
    }
    // The label combines the product's price and the supplier text.
    EXPECT_EQ(texto("MemoPrecoFornecedor"), L("R$ 30,00 - SITIO BOA VISTA"));
    EXPECT_TRUE(Janela("frx4x4MOD18").object(L("Picture1")).picture().isNull());

    // An unreadable logo is a clear message naming the file, and nothing prints.
    loja->configurar(QStringLiteral("imagemproduto"), L("/nao/existe/logo.png"));
    produto(CodLinguica, "4cm Largura x 4cm Altura = 1 Etiqueta MOD 18");
    {
        ModalAnswerer respostas;
        respostas.expect().clickButton(L("OK"));
        // Two boxes are dismissed, and the second one names the file.
        respostas.expect().clickButton(L("OK"));
        EXPECT_EQ(Bloco4x4MOD18(janela()), Seguir::Sair);
        ASSERT_TRUE(respostas.done());
        EXPECT_NE(respostas.shown().at(1).text.indexOf(L("/nao/existe/logo.png")), -1)
            << respostas.shown().at(1).text.toStdString();
    }
    EXPECT_TRUE(impressos().isEmpty());
    // Restores the state where no logo is set.
    comLogo(false);

    produto(CodLinguica, "4cm Largura x 4cm Altura = 1 Etiqueta MOD 20");
    {
        ModalAnswerer respostas;
        // Spaces around the count are dropped. 12 pieces prints the wholesale caption and its
        // price, 28,50.
        respostas.expect().typeText(L(" 12 ")).clickButton(L("OK"));
        Bloco4x4MOD20(janela());
    }
    EXPECT_EQ(texto("MemoQtdAtacado"), L("*Acima de 12 peças*"));
    EXPECT_EQ(texto("MemoPrecoAtacado"), L("R$ 28,50"));
    // A count that is no whole number of pieces is said and asked again with what was typed; Cancel there prints
    // nothing.
    for (const char* qtd : {"", "0", "doze", "1,5", "-3", "1000000"}) {
        SCOPED_TRACE(qtd);
        for (const bool corrige : {true, false}) {
            produto(CodLinguica, "4cm Largura x 4cm Altura = 1 Etiqueta MOD 20");
            ModalAnswerer respostas;
            respostas.expect().typeText(L(qtd)).clickButton(L("OK"));
            respostas.expect().clickButton(L("OK"));
            // The prompt returns with the rejected text, as the weight prompt does.
            auto& denovo = respostas.expect().expectName(L("InputBox")).run([qtd](QWidget* d) {
                EXPECT_EQ(d->findChild<QLineEdit*>()->text(), L(qtd));
            });
            if (corrige)
                denovo.typeText(L("6")).clickButton(L("OK"));
            else
                denovo.clickButton(L("Cancelar"));
            EXPECT_EQ(Bloco4x4MOD20(janela()), corrige ? Seguir::Continuar : Seguir::Sair);
            ASSERT_TRUE(respostas.done());
            EXPECT_EQ(respostas.shown().at(1).text,
                      L("Quantidade para atacado inválida: \"%1\". Nada foi impresso ainda. Digite o número de "
                        "peças, um número inteiro de 1 a 999999.")
                          .arg(L(qtd)));
            if (corrige) {
                ASSERT_EQ(impressos(), QStringList{L("frx4x4MOD20")});
                EXPECT_EQ(texto("MemoQtdAtacado"), L("*Acima de 6 peças*"));
            } else {
                EXPECT_TRUE(impressos().isEmpty());
            }
        }
    }
}

TEST_F(BlocosAcougueTest, PriceLabelByTheCallersBarcodeLengthWithTheLogo)
{
    comLogo(true);
    // The layout follows the barcode length alone: 8, 12, 13 and 14 each have their own, while 0
    // and 10 have none.
    const struct {
        int produto;
        int tamanho;
        const char* layout;
    } casos[] = {
        {102, 8, "frxREan84por4ComPreco"},
        {CodUpc, 12, "frxREAN124POR4ComPreco"},
        {CodLinguica, 13, "frxREAN134POR4ComPreco"},
        {CodDun, 14, "frxREan144por4ComPreco"},
        {CodPaoQueijo, 0, ""},
        {CodLinguica, 10, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tamanho);
        modo(Modo::Visualizar);
        // Product 102 is put on its EAN-8 row so its barcode fits the 8-digit layout.
        produto(c.produto, "4cm Largura x 4cm Altura = 1 Etiqueta MOD 15",
                c.produto == 102 ? L("96385074") : QString());
        // Set after produto and before the block, since the block reads this length and not the
        // product's code.
        ContextoImpressao.TamanhoCodigoBarras = c.tamanho; // as the caller measured it
        ModalAnswerer nenhum;
        // A length with no layout still returns Continuar, but no job is recorded.
        EXPECT_EQ(Bloco4x4MOD15(janela()), Seguir::Continuar);
        EXPECT_EQ(impressos(), *c.layout ? QStringList{L(c.layout)} : QStringList{});
        if (*c.layout) {
            EXPECT_NE(objeto("Picture1"), nullptr);
            // The product's code fits the layout chosen for its length.
            EXPECT_TRUE(objeto("BarCode1")->barcodeError.isEmpty()) << objeto("BarCode1")->barcodeError.toStdString();
        }
    }
}

TEST_F(BlocosAcougueTest, FreeTextLabelAndIngredientsLabel)
{
    comLogo(true);
    produto(CodLinguica, "6cm Largura x 4cm Altura = 1 Etiqueta MOD9");
    {
        ModalAnswerer respostas;
        respostas.expect().typeText(L("OFERTA")).clickButton(L("OK"));
        // The second prompt is only confirmed, so it keeps the first text it was offered.
        respostas.expect().run([](QWidget*) {}).clickButton(L("OK")); // keeps the first text, offered again
        BlocoTexto6x4MOD9(janela());
        EXPECT_EQ(respostas.shown().at(0).inputText, QString()); // every job starts empty
        EXPECT_EQ(respostas.shown().at(1).inputText, L("OFERTA"));
        EXPECT_EQ(respostas.shown().at(1).text, L("SECUNDÁRIO"));
    }
    EXPECT_EQ(texto("MemoTexto"), L("OFERTA"));
    // Both the large and the small text carry the same word.
    EXPECT_EQ(texto("MemoTextoMenor"), L("OFERTA"));

    produto(CodPaoQueijo, "6cm Largura x 4cm Altura = 1 Etiqueta MOD8");
    {
        ModalAnswerer nenhum;
        BlocoIngredientes6x4MOD8(janela());
    }
    EXPECT_EQ(texto("MemoIngredientes"), L("Ingredientes POLVILHO, QUEIJO, OVOS, LEITE"));
    // The shelf life counts from the server's day (the shop's time zone), which near midnight is not ours.
    db::Query hoje(&loja->conexao());
    // Ten days after the server's date, in the label's format.
    hoje.setSql(QStringLiteral("SELECT to_char(current_date + 10, 'DD/MM/YYYY')"));
    hoje.open();
    EXPECT_EQ(texto("MemoValidoAte"), L("Válido Até: ") + hoje.field(0).asString());

    modo(Modo::Visualizar);
    produto(CodPaoQueijo, "6cm Largura x 9cm Altura = 1 Etiqueta - Padaria");
    {
        ModalAnswerer nenhum;
        BlocoPadaria6x9(janela());
    }
    // The bakery label counts its ten days from the local date.
    EXPECT_EQ(texto("MemoDataValidade"), L("Consumir até: ") + Hoje(10));
    EXPECT_EQ(texto("MemoIngredientes"), L("POLVILHO, QUEIJO, OVOS, LEITE"));

    produto(CodLinguica, "6cm Largura x 4cm Altura = 1 Etiqueta - Açougue 4");
    {
        ModalAnswerer nenhum;
        BlocoAcougue6x4Manual(janela());
    }
    // The manual block asks nothing and still prints the product's description.
    EXPECT_EQ(texto("MemoDescricao"), L("LINGUICA TOSCANA"));
    EXPECT_EQ(janela().qEtiquetaAcougue->fieldByName(L("diadatavalidade")).asDate(), QDate(1800, 1, 4));
}

TEST_F(BlocosAcougueTest, TheDispatcherRunsTheseBlocksForTheirNames)
{
    // Through the dispatcher, for one model of each group.
    loja->configurar(QStringLiteral("impressaounica"), true);
    // Through ImprimirEtiqueta with a 13-digit code. With impressaounica set, MOD 19 asks only its
    // supplier text.
    produto(CodLinguica, "4cm Largura x 4cm Altura = 1 Etiqueta MOD 19");
    {
        ModalAnswerer respostas;
        respostas.expect().typeText(L("SITIO")).clickButton(L("OK"));
        EXPECT_TRUE(ImprimirEtiqueta(janela(), 13));
    }
    EXPECT_EQ(impressos(), QStringList{L("frx4x4MOD19")});

    // A model outside the Modelos table, run by the dispatcher with no dialog.
    produto(CodLinguica, "5cm Largura x 3cm Altura = 1 Etiquetas");
    {
        ModalAnswerer nenhum;
        EXPECT_TRUE(ImprimirEtiqueta(janela(), 13));
    }
    EXPECT_EQ(impressos(), QStringList{L("frxEtq5cmPor3cm")});
}

} // namespace

// A block at a wrong position would print another model's label.
TEST(CadeiaBlocosAcougue, EachBlockAnswersToItsModelName)
{
    const QHash<int, BlocoModelo>& blocos = BlocosModelos();
    // Models from other tests, joined below by every model in Modelos.
    QList<QPair<const char*, BlocoModelo>> casos = {
        {"6cm Largura x 9cm Altura = 1 Etiqueta - Açougue 4", &BlocoAcougue6x9MOD4},
        {"10cm Largura x 3cm Altura = 2 Etiquetas Mod 2", &BlocoGondolaDividida},
        {"10cm Largura x 7,5cm Altura = 1 Etiquetas", &BlocoPreco10x75},
        {"Gondola ou 3 Carreiras Preco a Prazo", &BlocoPrecoAPrazo},
        {"5cm Largura x 3cm Altura = 1 Etiquetas", &BlocoEtiqueta5x3},
    };
    for (const ModeloAcougue& m : Modelos)
        casos.append({m.nome, m.bloco});
    for (const auto& [modelo, bloco] : casos) {
        SCOPED_TRACE(modelo);
        int vezes = 0;
        // Counts the catalogue entries with this name whose position maps to this block. A name
        // listed twice gives 2, and a block at the wrong position gives 0.
        for (const EntradaCatalogo& entrada : CatalogoModelos())
            if (entrada.nome == QString::fromUtf8(modelo) && blocos.value(entrada.posicao) == bloco)
                ++vezes;
        EXPECT_EQ(vezes, 1);
    }
}
