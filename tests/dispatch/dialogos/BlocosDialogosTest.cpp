// The labels whose data is typed or chosen in a dialog, on a real main window over the test shop: what each
// model asks and prints in direct, preview and mobile mode; that Cancel or the close box of every dialog or
// prompt prints nothing; the weighed label's values and its nutrition label; the two runs of MOD 19; the lot
// chosen in the list; the sale volumes; the size tag's query by size.
#include "dialogs/TFDatasFabVal.h"
#include "dialogs/TFEtiqueta10x5Mod3.h"
#include "dialogs/TFListaLote.h"
#include "dialogs/TFValoresProdutosEtiqueta.h"
#include "dispatch/BlocosDialogos.h"
#include "dispatch/Imprimir.h"
#include "platform/db/Query.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "tests/dispatch/acougue/LojaAcougue.h"

#include <QAbstractItemView>
#include <QLineEdit>

using namespace lojaacougue;
using testsupport::ModalAnswer;
using testsupport::ModalAnswerer;

namespace {

// Extends the butcher-shop fixture with a customer, seller, three sales, a sale order, two lots
// and nutrition data for product 201, plus alternative size codes. It does this once per suite, on
// top of the base shop.
class BlocosDialogosTest : public AcougueTest {
protected:
    static void SetUpTestSuite()
    {
        AcougueTest::SetUpTestSuite();
        // The base suite setup can leave loja null, and then there is nothing to insert into.
        if (!loja)
            return;
        // Sale 5001 has quantity 3, 5002 has 2.5 and 5003 has 0, which drives the volume cases.
        // Lot LT-NOVO has the later purchase and validity dates, and LT-ANTIGO the earlier ones.
        // The codalternativo columns of 201 are what the size tag reads for G, M and P.
        const QString comandos = L(R"(
INSERT INTO cliente (codcliente, razaosocialnome) VALUES (1, 'SUPERMERCADO BOA COMPRA LTDA');
INSERT INTO vendedor (codvendedor, nome) VALUES (1, 'JOAO VENDEDOR');
INSERT INTO venda (numeronf, codcliente, quantidade) VALUES (5001, 1, 3), (5002, 1, 2.5), (5003, 1, 0);
INSERT INTO pedidovenda (codpedidovenda, datapedido, dataentrega, codcliente, codvendedor)
 VALUES (77, '2026-12-10', '2026-12-20', 1, 1);
INSERT INTO loteproduto (codloteproduto, codproduto, numerolote, quantidadelote, datacompra, datavalidade) VALUES
 (1, 201, 'LT-ANTIGO', 10, '2026-12-01', '2026-12-04'), (2, 201, 'LT-NOVO', 5, '2026-12-10', '2026-12-13');
INSERT INTO informacoesadicionaisproduto (codproduto, quantidadeporporcao, valorenergetico, valorenergeticoporc)
 VALUES (201, '100 g', '250', 12);
UPDATE produto SET codalternativoa = 'LIN-G', codalternativob = 'LIN-M', codalternativoc = 'LIN-P'
 WHERE codproduto = 201;
)");
        // Splitting on ';' works only because no literal here contains a semicolon. The whitespace
        // left after the last ';' is skipped by the trimmed() check.
        for (const QString& comando : comandos.split(u';', Qt::SkipEmptyParts))
            if (!comando.trimmed().isEmpty())
                loja->conexao().execute(comando);
    }

    // Runs before each test and resets window values that would otherwise carry from one test into
    // the next.
    void SetUp() override
    {
        AcougueTest::SetUp();
        // The MOD 19 test expects this name split across memos: "MERCADO " in MemoRazao1_1 and
        // "BOI BOM LTDA" in MemoRazao2_3.
        loja->configurar(QStringLiteral("razaosocialnomealternativo"), L("MERCADO BOI BOM LTDA"));
        janela().vTARA.clear();
        janela().vQTD.clear();
        janela().auxtextopromocao.clear();
        janela().auxvalorpromocao.clear();
    }

    // Texts of an object in every job, in order.
    QStringList textos(const char* objeto) const
    {
        // Gives one entry per recorded job, in job order. A job in which the object printed
        // nothing yields an empty QString, as the MOD 19 test expects.
        QStringList t;
        for (size_t i = 0; i < loja->gravador().jobsPerCopy().size(); ++i)
            t << texto(objeto, i);
        return t;
    }
};

// Forwards to L. It is used for dialog, control and button names and for typed text.
QString M(const char* s)
{
    return L(s);
}

// Queues the answer for one InputBox: it types the text and presses OK. An empty text accepts the
// box with nothing typed.
void entrada(ModalAnswerer& r, const char* texto)
{
    r.expect().expectName(M("InputBox")).typeText(M(texto)).clickButton(M("OK"));
}

void sim(ModalAnswerer& r, bool s = true)
{
    // With s false, clicks "Não" instead, which the weighed label test uses to refuse the
    // confirmation.
    r.expect().clickButton(s ? M("Sim") : M("Não"));
}

void ok(ModalAnswerer& r)
{
    r.expect().clickButton(M("OK"));
}

// Fills the values dialog, parcelado into CurrencyEdit1 and à vista into CurrencyEdit2. The MOD 19
// test shows a value left at 0 prints nothing.
void valores(ModalAnswerer& r, const char* parcelado, const char* avista)
{
    r.expect()
        .expectName(M("FValoresProdutosEtiqueta"))
        .typeText(M(parcelado), M("CurrencyEdit1"))
        .typeText(M(avista), M("CurrencyEdit2"))
        .clickButton(M("btnBtn_QtdEtOk"));
}

// Dates are typed as plain digits: "10122026" prints as 10/12/2026. An empty validade leaves
// DateEdit2 untouched.
void datas(ModalAnswerer& r, const char* fabricacao, const char* validade = "")
{
    ModalAnswer& a = r.expect().expectName(M("FDatasFabVal")).typeText(M(fabricacao), M("DateEdit1"));
    if (*validade)
        a.typeText(M(validade), M("DateEdit2"));
    a.clickButton(M("OK"));
}

// Always types reference REF-9 and price "59,9", which the size tag test expects printed as "R$
// 59,90". The size is typed as given.
void tamanho(ModalAnswerer& r, const char* tam)
{
    r.expect()
        .expectName(M("FEtiqueta10x5Mod3"))
        .typeText(M("REF-9"), M("EdtRef"))
        .typeText(M(tam), M("EdtTamanho"))
        .typeText(M("59,9"), M("CurEdtPreco"))
        .clickButton(M("btnBtn_QtdEtOk"));
}

// Decides how many labels a model yields. Padrao asks the copy count in direct mode. Unica prints
// one label without asking. Volumes3 prints one label per volume of sale 5001, which is three.
enum class Fim { Padrao, Unica, Volumes3 };

struct ModeloDialogo {
    const char* nome;
    BlocoModelo bloco;
    const char* layout;
    // A null perguntas means the model asks nothing before the copy count.
    std::function<void(ModalAnswerer&, Modo)> perguntas; // what is answered before the copies
    Fim fim = Fim::Padrao;
};

const std::vector<ModeloDialogo>& Modelos()
{
    static const std::vector<ModeloDialogo> m = {
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 18", &BlocoTiraMOD18, "frxR3por1MOD18", nullptr},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 19", &BlocoTiraMOD19, "frxR3por1MOD19",
         [](ModalAnswerer& r, Modo) { valores(r, "12,5", "10"); }},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 20", &BlocoTiraMOD20, "frxR3por1MOD20",
         [](ModalAnswerer& r, Modo) {
             entrada(r, "SO HOJE");
             entrada(r, "9,9");
         }},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 21", &BlocoTiraMOD21, "frxREan133por1MOD21",
         [](ModalAnswerer& r, Modo) { datas(r, "10122026"); }},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 41", &BlocoTiraMOD41, "frx3x2Nome_Lote_Val_Fab",
         [](ModalAnswerer& r, Modo) { r.expect().expectName(M("FListaLote")).clickButton(M("Imprimir")); },
         Fim::Unica},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 22", &BlocoTiraMOD22, "frxREan133por1MOD22", nullptr},
        {"6cm Largura x 9cm Altura = 1 Etiqueta", &BlocoVolumesVenda, "frxREtiqueta6x9",
         [](ModalAnswerer& r, Modo) { entrada(r, "5001"); }, Fim::Volumes3},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 23", &BlocoPrecoDigitadoMOD23, "frxREan133por1MOD23",
         [](ModalAnswerer& r, Modo) { entrada(r, "12,5"); }},
        {"4cm Largura x 4cm Altura = 1 Et. Ordem Servico", &BlocoOrdemServico, "frxREtiqueta40x40OrdemServico",
         [](ModalAnswerer& r, Modo) { entrada(r, "77"); }},
        {"6cm Largura x 3cm Altura = 1 Etiqueta MOD4", &BlocoAVista6x3MOD4, "frxR6x31EtiquetaMOD4",
         [](ModalAnswerer& r, Modo) { valores(r, "", "9,9"); }},
        {"4cm Largura x 2,5cm Altura = 2 Etiquetas", &BlocoTamanho4x25, "frxR10x53Etiquetas",
         [](ModalAnswerer& r, Modo) { tamanho(r, "g"); }},
        {"8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD4", &BlocoDoisPrecosLogoTpMOD4,
         "frxrprtEtDestacavel2x1LogoTopoMOD4",
         [](ModalAnswerer& r, Modo) { r.expect().expectName(M("FVerificaPrecoProdutoEtiqueta")).clickButton(M("btnBtn_QtdEtOk")); }},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas MOD4", &BlocoDoisProdutos2x1MOD4,
         "frxReportEtiquetaDestacavel2x1MOD4",
         [](ModalAnswerer& r, Modo) {
             r.expect()
                 .expectName(M("FProdutosParaEtiqueta2x1"))
                 .typeText(QString::number(CodLinguica), M("Edit1"))
                 .clickButton(M("OK"));
         }},
        {"6cm Largura x 9cm Altura = 1 Etiqueta MOD2", &BlocoDatado6x9MOD2, "frxREtiqueta6x9MOD2",
         [](ModalAnswerer& r, Modo) { datas(r, "10122026", "20122026"); }},
    };
    return m;
}

TEST_F(BlocosDialogosTest, EachModelAsksAndPrintsItsLayoutInEveryMode)
{
    // Every model runs in each of the three modes, against a fresh product selection each time.
    for (const ModeloDialogo& m : Modelos()) {
        for (Modo md : {Modo::Direto, Modo::Visualizar, Modo::Mobile}) {
            SCOPED_TRACE(testing::Message() << m.nome << " modo " << int(md));
            // The second argument matches the mobile count the expectations use: 3 labels here,
            // and 2 after modo(Modo::Mobile, 2) in the MOD 19 test.
            modo(md, 3);
            produto(CodLinguica, m.nome);
            // Set to 5 so an Unica model can be shown to neither ask for nor change it.
            ContextoImpressao.QuantidadeImpressao = 5;
            {
                ModalAnswerer r;
                if (m.perguntas)
                    m.perguntas(r, md);
                // Only direct mode with a Padrao model asks for copies. Queuing the answer in any
                // other case would leave r not done.
                if (md == Modo::Direto && m.fim == Fim::Padrao)
                    responderCopias(r, 2);
                EXPECT_EQ(m.bloco(janela()), Seguir::Continuar);
                EXPECT_TRUE(r.done());
            }
            // Preview gives one label, or three for sale volumes. Otherwise Unica gives 1,
            // Volumes3 gives 3, mobile gives 3, and direct gives the 2 answered above. For
            // example, MOD 19 gives 2 in direct mode and 3 in mobile mode.
            const int esperadas = md == Modo::Visualizar ? (m.fim == Fim::Volumes3 ? 3 : 1)
                                  : m.fim == Fim::Unica  ? 1
                                  : m.fim == Fim::Volumes3 ? 3
                                  : md == Modo::Mobile   ? 3
                                                         : 2;
            EXPECT_EQ(impressos(), QStringList(esperadas, L(m.layout)));
            // Only preview mode may produce previews. Direct and mobile modes must produce none.
            EXPECT_EQ(previas(), md == Modo::Visualizar ? esperadas : 0);
            if (m.fim == Fim::Unica) {
                EXPECT_EQ(ContextoImpressao.QuantidadeImpressao, 5); // neither asked nor used
            }
            for (const report::RecordedJob& j : loja->gravador().jobs())
                if (j.kind == report::JobKind::Print) {
                    // Every real print job, in any mode, must go to the label printer "Argox".
                    EXPECT_EQ(j.printerName, L("Argox"));
                }
        }
    }
}

TEST_F(BlocosDialogosTest, CancelOrCloseInAnyDialogOrPromptPrintsNothing)
{
    // InputBox prompts are cancelled with their "Cancelar" button. Every other dialog is closed
    // with its close box.
    const auto cancelar = [](const char* nome) {
        return [nome](ModalAnswerer& r) {
            if (QString::fromUtf8(nome) == M("InputBox"))
                r.expect().expectName(M("InputBox")).clickButton(M("Cancelar"));
            else
                r.expect().expectName(M(nome)).close();
        };
    };
    const struct {
        const char* modelo;
        BlocoModelo bloco;
        std::function<void(ModalAnswerer&)> antes; // answered before the one cancelled
        std::function<void(ModalAnswerer&)> cancela;
        std::function<void(ModalAnswerer&)> depois; // messages that follow the cancel
    } casos[] = {
        {"6cm Largura x 4cm Altura = 2 Etiqueta MOD7", &BlocoAplicacaoMod7, nullptr, cancelar("InputBox"), nullptr},
        {"6cm Largura x 4cm Altura = 2 Etiqueta MOD7", &BlocoAplicacaoMod7, [](ModalAnswerer& r) { entrada(r, ""); },
         cancelar("InputBox"), nullptr},
        {"6cm Largura x 4cm Altura = 2 Etiqueta MOD7", &BlocoAplicacaoMod7,
         [](ModalAnswerer& r) {
             entrada(r, "");
             entrada(r, "1,5");
         },
         cancelar("FQtdEtiqueta"), ok}, // closed as "Cancelar": "Cancelado com Sucesso"
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 19", &BlocoTiraMOD19, nullptr, cancelar("FValoresProdutosEtiqueta"),
         ok},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 20", &BlocoTiraMOD20, nullptr, cancelar("InputBox"), nullptr},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 20", &BlocoTiraMOD20, [](ModalAnswerer& r) { entrada(r, "X"); },
         cancelar("InputBox"), nullptr},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 21", &BlocoTiraMOD21, nullptr,
         [](ModalAnswerer& r) { r.expect().expectName(M("FDatasFabVal")).clickButton(M("Cancelar")); }, ok},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 41", &BlocoTiraMOD41, nullptr, cancelar("FListaLote"), nullptr},
        {"6cm Largura x 9cm Altura = 1 Etiqueta", &BlocoVolumesVenda, nullptr, cancelar("InputBox"), nullptr},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 23", &BlocoPrecoDigitadoMOD23, nullptr, cancelar("InputBox"),
         nullptr},
        {"4cm Largura x 4cm Altura = 1 Et. Ordem Servico", &BlocoOrdemServico, nullptr, cancelar("InputBox"), nullptr},
        {"6cm Largura x 3cm Altura = 1 Etiqueta MOD4", &BlocoAVista6x3MOD4, nullptr, cancelar("FValoresProdutosEtiqueta"),
         ok},
        {"4cm Largura x 2,5cm Altura = 2 Etiquetas", &BlocoTamanho4x25, nullptr, cancelar("FEtiqueta10x5Mod3"), nullptr},
        {"8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD4", &BlocoDoisPrecosLogoTpMOD4, nullptr,
         cancelar("FVerificaPrecoProdutoEtiqueta"), nullptr},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas MOD4", &BlocoDoisProdutos2x1MOD4, nullptr,
         cancelar("FProdutosParaEtiqueta2x1"), nullptr},
        {"6cm Largura x 9cm Altura = 1 Etiqueta MOD2", &BlocoDatado6x9MOD2, nullptr, cancelar("FDatasFabVal"), ok},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        produto(CodLinguica, c.modelo);
        ModalAnswerer r;
        if (c.antes)
            c.antes(r);
        c.cancela(r);
        if (c.depois)
            c.depois(r);
        // Every cancel must make the block return Sair, consume every queued answer and print
        // nothing.
        EXPECT_EQ(c.bloco(janela()), Seguir::Sair);
        EXPECT_TRUE(r.done());
        EXPECT_TRUE(impressos().isEmpty());
    }
}

TEST_F(BlocosDialogosTest, WeighedLabelPrintsNetWeightTareAndTotalThenOffersTheNutritionLabel)
{
    produto(CodLinguica, "6cm Largura x 4cm Altura = 2 Etiqueta MOD7"); // KG, 30,00
    {
        ModalAnswerer r;
        // Tare 0,150 and weight 1,400 give a net weight of 1,250. At 30,00 per KG that is 1,250 ×
        // 30 = 37,50, as checked below.
        entrada(r, "0,150");
        entrada(r, "1,400");
        // The order of answers is: copies, count message, confirmation, nutrition question, then
        // the same three again for the nutrition label.
        responderCopias(r, 2);
        ok(r); // "QTD Etiquetas a Serem Impressas: 2"
        sim(r);
        sim(r); // the nutrition label
        responderCopias(r, 1);
        ok(r);
        sim(r);
        EXPECT_EQ(BlocoAplicacaoMod7(janela()), Seguir::Continuar);
        ASSERT_TRUE(r.done());
        // shown() indices follow the order of the dialogs: 0 tare, 1 weight, 2 copies, 3 count
        // message, 4 confirmation, 5 nutrition question.
        EXPECT_EQ(r.shown().at(3).text, L("QTD Etiquetas a Serem Impressas: 2"));
        EXPECT_EQ(r.shown().at(4).text, L("Confirma a Impressão?"));
        EXPECT_EQ(r.shown().at(4).windowTitle, L("Confirmar"));
        EXPECT_EQ(r.shown().at(5).text, L("Você deseja Imprimir a Etiqueta Nutricional Deste Item?"));
    }
    // The two copies of the weighed label come first, then the single nutrition label.
    EXPECT_EQ(impressos(), (QStringList{L("frxREtiqueta60x40AplicacaoMod7"), L("frxREtiqueta60x40AplicacaoMod7"),
                                        L("frxREtiqueta60x40AplicacaoMod7Etiqueta2")}));
    EXPECT_EQ(texto("MemoPeso"), L("Peso Líq.: 1,250 KG"));
    EXPECT_EQ(texto("MemoTara"), L("Tara: 0,150 KG"));
    EXPECT_EQ(texto("MemoTotal"), L("R$ 37,50"));
    // Job index 2 is the nutrition label. Its portion and energy come from the
    // informacoesadicionaisproduto row inserted for 201.
    EXPECT_EQ(texto("MemoPorcao", 2), L("Porção de 100 g"));
    EXPECT_EQ(texto("MemoValor1", 2), L("250 kcal"));

    // The next job proposes what was typed; not confirmed: nothing prints and no nutrition label is offered.
    loja->gravador().clear();
    {
        ModalAnswerer r;
        // The boxes come up holding the previous job's 0,150 and 1,400, and OK keeps them.
        r.expect().run([](QWidget* w) { EXPECT_EQ(ModalAnswerer::describe(w).inputText, L("0,150")); })
            .clickButton(M("OK"));
        r.expect().run([](QWidget* w) { EXPECT_EQ(ModalAnswerer::describe(w).inputText, L("1,400")); })
            .clickButton(M("OK"));
        responderCopias(r, 1);
        ok(r);
        // Refusing the confirmation ends the job with Sair before the nutrition question is asked.
        sim(r, false);
        EXPECT_EQ(BlocoAplicacaoMod7(janela()), Seguir::Sair);
    }
    EXPECT_TRUE(impressos().isEmpty());

    // A weight that is not above the tare (0 included) is said where typed and both asked again with what was
    // typed (Esc there prints nothing); a unit the label cannot price ends the job.
    // Each message ends its sentences before the next one starts.
    const struct {
        const char* peso;
        const char* mensagem;
    } slips[] = {
        {"0,5", "O peso líquido (peso menos tara) deve ser maior que zero! Nada foi impresso ainda."},
        {"0", "O peso líquido (peso menos tara) deve ser maior que zero! Nada foi impresso ainda."},
        {"abc", "Peso inválido! Digite o peso com vírgula nos decimais. Ex: 1,250. Nada foi impresso ainda."},
    };
    // Tare 0,5 with weight 0,5 gives net 0, and weight 0 gives a negative net. Both get the same
    // message, while "abc" gets the format message. After the message, both boxes come back with
    // what was typed, and Esc at the weight box ends the job.
    for (const auto& [peso, mensagem] : slips) {
        SCOPED_TRACE(peso);
        ModalAnswerer r;
        entrada(r, "0,5");
        entrada(r, peso);
        ok(r);
        r.expect().run([](QWidget* w) { EXPECT_EQ(ModalAnswerer::describe(w).inputText, L("0,5")); })
            .clickButton(M("OK"));
        r.expect().run([peso](QWidget* w) { EXPECT_EQ(ModalAnswerer::describe(w).inputText, L(peso)); })
            .pressKey(Qt::Key_Escape);
        EXPECT_EQ(BlocoAplicacaoMod7(janela()), Seguir::Sair);
        ASSERT_TRUE(r.done());
        // Index 2 is the message shown right after the tare and weight boxes.
        EXPECT_EQ(r.shown().at(2).text, L(mensagem));
    }
    {
        // refreshRecord makes the window's query see the new unit. The message must quote the unit
        // "CX" that cannot be priced.
        loja->conexao().execute(QStringLiteral("UPDATE produto SET unidademedida = 'CX' WHERE codproduto = 201"));
        janela().ZQuery1->refreshRecord();
        ModalAnswerer r;
        entrada(r, "0,5");
        entrada(r, "1");
        ok(r);
        EXPECT_EQ(BlocoAplicacaoMod7(janela()), Seguir::Sair);
        ASSERT_TRUE(r.done());
        EXPECT_TRUE(r.last().text.contains(L("\"CX\"")));
    }
    // Puts KG back so later tests and the preview below price by weight again.
    loja->conexao().execute(QStringLiteral("UPDATE produto SET unidademedida = 'KG' WHERE codproduto = 201"));
    janela().ZQuery1->refreshRecord();
    EXPECT_TRUE(impressos().isEmpty());

    // Preview: no count and no confirmation; the nutrition label is previewed on "Sim".
    modo(Modo::Visualizar);
    {
        ModalAnswerer r;
        // An empty tare with weight 2 gives 2 × 30,00 = 60,00. Preview asks neither the count nor
        // the confirmation, so a single Sim answers the nutrition question.
        entrada(r, "");
        entrada(r, "2");
        sim(r);
        EXPECT_EQ(BlocoAplicacaoMod7(janela()), Seguir::Continuar);
    }
    EXPECT_EQ(previas(), 2);
    EXPECT_EQ(texto("MemoTotal"), L("R$ 60,00"));
}

// A product without nutrition amounts: the weighed label prints, the nutrition label is refused with the
// message of the other nutrition labels instead of a table of empty values.
TEST_F(BlocosDialogosTest, WeighedLabelRefusesTheNutritionLabelOfAProductWithoutNutritionData)
{
    produto(CodPaoQueijo, "6cm Largura x 4cm Altura = 2 Etiqueta MOD7");
    modo(Modo::Visualizar);
    ModalAnswerer r;
    entrada(r, "");
    entrada(r, "1");
    sim(r); // the nutrition label
    ok(r);
    // The weighed label has already been previewed, yet the refused nutrition label makes the
    // block return Sair.
    EXPECT_EQ(BlocoAplicacaoMod7(janela()), Seguir::Sair);
    ASSERT_TRUE(r.done());
    EXPECT_EQ(r.last().text, L("O produto 202 - PAO DE QUEIJO não tem informação nutricional cadastrada. "
                               "Nada foi impresso."));
    EXPECT_EQ(impressos(), QStringList{L("frxREtiqueta60x40AplicacaoMod7")});
}

// The dated 6 x 9 label prints the same "INFORMAÇÃO NUTRICIONAL" table: a product without nutrition amounts is
// refused with the same message, before any date is asked, instead of ten empty rows.
TEST_F(BlocosDialogosTest, DatedNutritionLabelRefusesAProductWithoutNutritionDataBeforeTheDates)
{
    for (const Modo md : {Modo::Direto, Modo::Visualizar}) {
        produto(CodPaoQueijo, "6cm Largura x 9cm Altura = 1 Etiqueta MOD2");
        modo(md);
        ModalAnswerer r;
        ok(r);
        EXPECT_EQ(BlocoDatado6x9MOD2(janela()), Seguir::Sair);
        ASSERT_TRUE(r.done());
        // Exactly one message is shown, which proves the dates dialog never opened.
        ASSERT_EQ(r.shown().size(), 1);
        EXPECT_EQ(r.last().text, L("O produto 202 - PAO DE QUEIJO não tem informação nutricional cadastrada. "
                                   "Nada foi impresso."));
        EXPECT_TRUE(impressos().isEmpty());
    }
}

TEST_F(BlocosDialogosTest, Mod19RunsTwiceOnlyWhenEachRunPrintsItsOwnCopies)
{
    const char* nome = "3cm Largura x 2cm Altura = 3 Etiquetas MOD 19";
    // Through the dispatcher: both blocks of the model.
    const auto imprimir = [this](const std::function<void(ModalAnswerer&)>& respostas) {
        ModalAnswerer r;
        respostas(r);
        // Goes through ImprimirEtiqueta instead of a single block, so both runs of the model take
        // place.
        ImprimirEtiqueta(janela(), 13);
        EXPECT_TRUE(r.done());
    };
    produto(CodLinguica, nome);
    // The first run answers 12,5 / 10 with 1 copy. The second answers 0 / 0 with 2 copies, giving
    // three jobs in all.
    imprimir([](ModalAnswerer& r) {
        valores(r, "12,5", "10");
        responderCopias(r, 1);
        valores(r, "0", "0");
        responderCopias(r, 2);
    });
    // A value left at 0 prints nothing: no "R$" alone.
    EXPECT_EQ(textos("MemoParcelado1"), (QStringList{L("R$ 12,50"), QString(), QString()}));
    EXPECT_EQ(texto("MemoParcelado2"), QString());
    EXPECT_EQ(texto("MemoRazao1_1"), L("MERCADO "));
    EXPECT_EQ(texto("MemoRazao2_3"), L("BOI BOM LTDA"));

    // Single printing: one label, one values dialog.
    loja->configurar(QStringLiteral("impressaounica"), true);
    produto(CodLinguica, nome);
    imprimir([](ModalAnswerer& r) { valores(r, "5", "4"); });
    EXPECT_EQ(impressos(), QStringList{L("frxR3por1MOD19")});
    loja->configurar(QStringLiteral("impressaounica"), false);

    // A mobile request: its copies once.
    modo(Modo::Mobile, 2);
    produto(CodLinguica, nome);
    imprimir([](ModalAnswerer& r) { valores(r, "5", "4"); });
    EXPECT_EQ(impressos().size(), 2);
    // Switched back by hand so the direct-mode case that follows does not run as mobile.
    janela().mobile = false;

    // Cancel in the first dialog ends the job.
    modo(Modo::Direto);
    produto(CodLinguica, nome);
    imprimir([](ModalAnswerer& r) {
        // Cancelling the first values dialog shows "Operação cancelada!" and the second run never
        // starts.
        r.expect().expectName(M("FValoresProdutosEtiqueta")).clickButton(M("btnBtn_QtdCancel"));
        ok(r); // "Operação cancelada!"
    });
    EXPECT_TRUE(impressos().isEmpty());
}

TEST_F(BlocosDialogosTest, Mod41PrintsTheLotOnWhichTheListStands)
{
    const char* nome = "3cm Largura x 2cm Altura = 3 Etiquetas MOD 41";
    produto(CodLinguica, nome);
    {
        ModalAnswerer r;
        // Accepting the list as it opens prints LT-NOVO, so the list starts on that lot.
        r.expect().clickButton(M("Imprimir"));
        BlocoTiraMOD41(janela());
    }
    EXPECT_EQ(texto("MemoLote1"), L("Lote: LT-NOVO"));
    EXPECT_EQ(texto("MemoValidade3"), L("Válido Até: 13/12/2026"));
    produto(CodLinguica, nome);
    {
        ModalAnswerer r;
        r.expect()
            .run([](QWidget* w) {
                // Row 0 of the grid holds LT-ANTIGO. Moving the current index there before
                // "Imprimir" prints that lot's dates.
                QAbstractItemView* grade = static_cast<TFListaLote*>(w)->findChild<QAbstractItemView*>(M("DBGrid7"));
                grade->setCurrentIndex(grade->model()->index(0, 0));
            })
            .clickButton(M("Imprimir"));
        BlocoTiraMOD41(janela());
    }
    EXPECT_EQ(texto("MemoLote2"), L("Lote: LT-ANTIGO"));
    EXPECT_EQ(texto("MemoFabricacao2"), L("Fabricação: 01/12/2026"));
    // The barcode is still the product's barcode, whichever lot was chosen.
    EXPECT_EQ(objeto("BarCode1")->barcodeData, BarrasLinguica);

    // A product without lots: the list says so; nothing prints.
    produto(CodPaoQueijo, nome);
    {
        ModalAnswerer r;
        r.expect().clickButton(M("Imprimir"));
        // A product with no lot shows the message after "Imprimir" is pressed, then the block
        // returns Sair.
        ok(r);
        EXPECT_EQ(BlocoTiraMOD41(janela()), Seguir::Sair);
        EXPECT_EQ(r.last().text, L("Este produto não tem lote cadastrado!"));
    }
    EXPECT_TRUE(impressos().isEmpty());
}

TEST_F(BlocosDialogosTest, SaleVolumesOneLabelPerVolume)
{
    // Quantity 3 gives three volumes, and quantity 2.5 also gives three, so a fraction adds one
    // volume. Quantity 0 prints nothing and shows no message. An unknown number and the
    // non-numeric "50a1" both get the not-found message.
    const struct {
        const char* numero;
        QStringList volumes; // empty: nothing printed
        const char* mensagem;
    } casos[] = {
        {"5001", {L("1 / 3"), L("2 / 3"), L("3 / 3")}, nullptr},
        {"5002", {L("1 / 3"), L("2 / 3"), L("3 / 3")}, nullptr},
        {"5003", {}, nullptr},
        {"9999", {}, "Não há Nota de Venda com o Número Informado!"},
        {"50a1", {}, "Não há Nota de Venda com o Número Informado!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        produto(CodLinguica, "6cm Largura x 9cm Altura = 1 Etiqueta");
        ModalAnswerer r;
        entrada(r, c.numero);
        if (c.mensagem)
            ok(r);
        BlocoVolumesVenda(janela());
        ASSERT_TRUE(r.done());
        if (c.mensagem) {
            EXPECT_EQ(r.last().text, L(c.mensagem));
        }
        // The expected list is built from the volumes, for example "Quantidade: 1 / 3". An empty
        // volumes list expects no jobs at all.
        EXPECT_EQ(textos("MemoQuantidade"), [&] {
            QStringList t;
            for (const QString& v : c.volumes)
                t << L("Quantidade: ") + v;
            return t;
        }());
        if (!c.volumes.isEmpty()) {
            EXPECT_EQ(texto("MemoDestinatario"), L("SUPERMERCADO BOA COMPRA LTDA"));
        }
    }
    // The box proposes the last number typed.
    ModalAnswerer r;
    // The box proposes "50a1", the last number typed in the loop above, even though that number
    // was refused.
    r.expect().run([](QWidget* w) { EXPECT_EQ(ModalAnswerer::describe(w).inputText, L("50a1")); }).clickButton(M("Cancelar"));
    BlocoVolumesVenda(janela());
}

TEST_F(BlocosDialogosTest, TypedPriceAndServiceOrderAreCheckedWhereTyped)
{
    const struct {
        const char* modelo;
        BlocoModelo bloco;
        const char* texto;
        const char* mensagem; // null: printed
        const char* objeto = nullptr;
        const char* impresso = nullptr;
    } casos[] = {
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 23", &BlocoPrecoDigitadoMOD23, "12,5", nullptr, "MemoPreco2",
         "R$ 12,50"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 23", &BlocoPrecoDigitadoMOD23, "0", "Valor Inválido!"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 23", &BlocoPrecoDigitadoMOD23, "abc", "Valor Inválido!"},
        {"4cm Largura x 4cm Altura = 1 Et. Ordem Servico", &BlocoOrdemServico, "77", nullptr, "MemoCliente",
         "Cliente: SUPERMERCADO BOA COMPRA LTDA"},
        {"4cm Largura x 4cm Altura = 1 Et. Ordem Servico", &BlocoOrdemServico, "-5", "Código Inválido!"},
        {"4cm Largura x 4cm Altura = 1 Et. Ordem Servico", &BlocoOrdemServico, "abc", "Código Inválido!"},
        {"4cm Largura x 4cm Altura = 1 Et. Ordem Servico", &BlocoOrdemServico, "123",
         "Não há Ordem de Serviço com o Número Informado!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.modelo << " " << c.texto);
        produto(CodLinguica, c.modelo);
        // Both typed values are cleared first, so each case starts from an empty box whatever the
        // previous case left.
        janela().precoproduto.clear();
        janela().codigoos.clear();
        ModalAnswerer r;
        entrada(r, c.texto);
        if (c.mensagem)
            ok(r);
        else
            responderCopias(r, 1);
        c.bloco(janela());
        ASSERT_TRUE(r.done());
        if (c.mensagem) {
            EXPECT_EQ(r.last().text, L(c.mensagem));
            EXPECT_TRUE(impressos().isEmpty());
            // The text typed stays for the next box.
            EXPECT_EQ(c.bloco == &BlocoOrdemServico ? janela().codigoos : janela().precoproduto, L(c.texto));
        } else {
            EXPECT_EQ(texto(c.objeto), L(c.impresso));
            // After a successful print, both kept values are cleared.
            EXPECT_TRUE(janela().codigoos.isEmpty());
            EXPECT_TRUE(janela().precoproduto.isEmpty());
        }
    }
}

TEST_F(BlocosDialogosTest, SizeTagReadsTheAlternativeCodeOfTheSizeAndTheValuesOfThisJob)
{
    const struct {
        const char* tam;
        const char* codigo;
    } casos[] = {{"g", "LIN-G"}, {"M", "LIN-M"}, {"p", "LIN-P"}, {"XG", ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tam);
        produto(CodLinguica, "4cm Largura x 2,5cm Altura = 2 Etiquetas");
        ModalAnswerer r;
        tamanho(r, c.tam);
        responderCopias(r, 2);
        BlocoTamanho4x25(janela());
        ASSERT_TRUE(r.done());
        ASSERT_EQ(impressos().size(), 2);
        for (size_t job : {size_t(0), size_t(1)}) {
            EXPECT_EQ(texto("MemoCodAlt1", job), L(c.codigo));
            // The size is printed in upper case whatever case was typed.
            EXPECT_EQ(texto("MemoTam2", job), L("TAM: ") + L(c.tam).toUpper());
            EXPECT_EQ(texto("MemoPreco1", job), L("R$ 59,90"));
            EXPECT_EQ(texto("MemoCor1", job), L("COR: DIVERSOS"));
        }
        // The dialog's global pointer must be null once the block returns, so no dialog outlives
        // its job.
        EXPECT_EQ(FEtiqueta10x5Mod3, nullptr); // freed with the job
    }
}

TEST_F(BlocosDialogosTest, DatedLabelAndMod21PrintTheDatesOfTheDialog)
{
    produto(CodLinguica, "6cm Largura x 9cm Altura = 1 Etiqueta MOD2");
    {
        ModalAnswerer r;
        r.expect()
            .expectName(M("FDatasFabVal"))
            .typeText(M("10122026"), M("DateEdit1"))
            .typeText(M("20122026"), M("DateEdit2"))
            .typeText(M("350"), M("EditPesoEmbalado"))
            .clickButton(M("OK"));
        responderCopias(r, 1);
        BlocoDatado6x9MOD2(janela());
    }
    EXPECT_EQ(texto("MemoFabricacao"), L("Fab: 10/12/2026"));
    // Fabrication 10/12/2026 with validity 20/12/2026 is printed as a day count: 10 days.
    EXPECT_EQ(texto("MemoValidade"), L("Val: 10 Dias"));
    EXPECT_EQ(texto("MemoPesoEmbalado"), L("Peso Emb.: 350"));
    EXPECT_EQ(texto("MemoRazao"), L("ACOUGUE BOI BOM LTDA"));

    // The portion's and the package's weights as typed; none typed (or 0) leaves "de ... g" out rather than
    // print "Porção de  g", and prints no "Peso Emb.: 0".
    for (const char* peso : {"200", "", "0"}) {
        SCOPED_TRACE(peso);
        loja->gravador().clear();
        {
            ModalAnswerer r;
            r.expect()
                .expectName(M("FDatasFabVal"))
                .typeText(M("10122026"), M("DateEdit1"))
                .typeText(M(peso), M("EditPesoProduto"))
                .typeText(M(peso), M("EditPesoEmbalado"))
                .clickButton(M("OK"));
            responderCopias(r, 1);
            BlocoDatado6x9MOD2(janela());
        }
        if (*peso && QLatin1String(peso) != QLatin1String("0")) {
            EXPECT_TRUE(texto("MemoPorcao").startsWith(L("Porção de 200 g"))) << qPrintable(texto("MemoPorcao"));
            // texto reports a hidden object as "<oculto>". The weighed portion replaces the plain
            // portion memo.
            EXPECT_EQ(texto("MemoPorcaoSemPeso"), L("<oculto>"));
            EXPECT_EQ(texto("MemoPesoEmbalado"), L("Peso Emb.: 200"));
        } else {
            EXPECT_EQ(texto("MemoPesoEmbalado"), L("<oculto>"));
            EXPECT_EQ(texto("MemoPorcao"), L("<oculto>"));
            EXPECT_EQ(texto("MemoPorcaoSemPeso"), L("Porção 100 g")); // the product's portion count alone
        }
    }

    produto(CodLinguica, "3cm Largura x 2cm Altura = 3 Etiquetas MOD 21");
    {
        ModalAnswerer r;
        datas(r, "11122026");
        responderCopias(r, 1);
        BlocoTiraMOD21(janela());
    }
    // MOD 21 prints the fabrication date with a day count even though only that date was typed.
    EXPECT_EQ(texto("MemoFabricacao3"), L("Fab: 11/12/2026 - 3 Dias"));
}

} // namespace
