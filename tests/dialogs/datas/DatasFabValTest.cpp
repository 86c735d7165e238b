// The dates dialog on the offscreen platform, over the print tests' shop: the fields each model opens, the
// expiry it requires and the expiry text it forms, dates refused where they are typed, what OK, Cancel and
// the close box hand back, and the lot chosen reaching the main window's lot list.
#include "dialogs/TFDatasFabVal.h"
#include "controls/TDBLookupComboBoxC.h"
#include "platform/db/Query.h"
#include "platform/vcl/DateEdit.h"
#include "shell/ContextoImpressao.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Modal.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

using testsupport::ModalAnswerer;

namespace {

// Decodes the UTF-8 literals of the cases into QString, since the model names, the title and the
// messages carry accented letters such as "ç" and "á".
QString U(const char* s)
{
    return QString::fromUtf8(s);
}

// Model names used by more than one test; modelo() stores the chosen one in
// ContextoImpressao.ModeloImpressao, so the text must match the model name exactly, spaces and
// abbreviations included.
const char* const Mod2x6x9 = "6cm Largura x 9cm Altura = 1 Etiqueta MOD2";
const char* const Mod6 = "9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 6";
const char* const Mod7 = "9cm Largura x 6cm Altura = 1 Etq. Inf.Nut. MOD 7";
const char* const Mod21 = "3cm Largura x 2cm Altura = 3 Etiquetas MOD 21";

// One shop is shared by every test of the suite, so each test starts from the state that SetUp
// resets, not from a fresh dialog.
class DatasFabValTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Without a Postgres server no shop is built and loja stays null; each test's SetUp calls
        // REQUIRE_POSTGRES before it touches loja.
        if (!testsupport::postgresServer())
            return;
        loja = new lojateste::Loja(QStringLiteral("dialogs_datas"));
        // Lots 11 and 12 belong to product 101 and lot 13 to product 102; the lot tests expect the
        // coffee to list the first two and the rice the third, and they choose lot 12 by its code.
        loja->conexao().execute(QStringLiteral(
            "INSERT INTO loteproduto (codloteproduto, codproduto, numerolote, datavalidade) VALUES "
            "(11, 101, 'L-CAFE-A', '2027-01-31'), (12, 101, 'L-CAFE-B', '2027-02-28'), "
            "(13, 102, 'L-ARROZ', '2027-03-31')"));
    }
    static void TearDownTestSuite()
    {
        delete loja;
        loja = nullptr;
    }
    // CaixaDatasFabVal hands back the same dialog on every call, and it keeps what was typed, so
    // its dates, texts and lot choice are emptied here so that no case sees the previous case's
    // input.
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        // ContextoImpressao is global; resetting it drops the model left by the previous test.
        ContextoImpressao = {};
        ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
        TFDatasFabVal& d = CaixaDatasFabVal(&janela());
        for (vcl::DateEdit* e : {d.DateEdit1, d.DateEdit2})
            e->clearDate();
        for (QLineEdit* e : {d.EditQtdePorcao, d.EditPesoProduto, d.EditPesoEmbalado})
            e->clear();
        d.DBLookupComboBox1->setKeyValue(QVariant());
    }
    static TFImprimeEtiqueta& janela() { return loja->janela(); }
    static void modelo(const char* nome) { ContextoImpressao.ModeloImpressao = U(nome); }
    // The static_cast assumes the widget the answerer receives is the dates dialog itself.
    static TFDatasFabVal* dialogo(QWidget* w) { return static_cast<TFDatasFabVal*>(w); }

    static inline lojateste::Loja* loja = nullptr;
};

TEST_F(DatasFabValTest, EachModelOpensItsFieldsAndTheLotListFollowsTheProduct)
{
    // validade is whether DateEdit2 is enabled; porcao is whether the portion edit and the manual
    // composition box are enabled together.
    struct Caso {
        const char* modelo;
        bool validade, porcao;
    };
    // The order matters: each model follows one with different enabled fields, so a field left
    // disabled or enabled by the previous model would fail the case.
    const Caso casos[] = {
        {"6cm Largura x 3cm Altura = 1 Etiqueta MOD2", true, false},
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 13", true, false},
        {"8,5cm Largura x 4cm Altura = 2 Etiqueta", true, false},
        {Mod2x6x9, true, false},
        {Mod21, false, false},
        // After MOD 21 the expiry opens again.
        {"10cm Largura x 4cm Altura = 1 Etiqueta", true, true},
        {Mod6, true, true},
        {"8,5cm Largura x 4cm Altura = 2 Etiqueta MOD 2", true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo);
        modelo(c.modelo);
        // The first expectation inspects the dialog and closes it with the close box; the second
        // answers the message box that the closing brings up.
        ModalAnswerer r;
        r.expect()
            .run([&c](QWidget* w) {
                TFDatasFabVal* d = dialogo(w);
                EXPECT_EQ(d->windowTitle(), U("Fabricação/Validade/Lote"));
                EXPECT_TRUE(d->DateEdit1->isEnabled());
                EXPECT_EQ(d->DateEdit2->isEnabled(), c.validade);
                EXPECT_EQ(d->EditQtdePorcao->isEnabled(), c.porcao);
                EXPECT_EQ(d->CBExibirComposicaoManual->isEnabled(), c.porcao);
                EXPECT_TRUE(d->EditPesoProduto->isEnabled());
                EXPECT_TRUE(d->EditPesoEmbalado->isEnabled());
                EXPECT_TRUE(d->DBLookupComboBox1->isEnabled()); // the coffee has two lots
                EXPECT_EQ(d->DBLookupComboBox1->count(), 2);
            })
            .close();
        r.expect().clickButton(QStringLiteral("OK")); // "Cancelado com Sucesso"
        // Closing the dialog counts as a cancel, so PerguntarDatasFabVal returns false for every
        // model.
        EXPECT_FALSE(PerguntarDatasFabVal(janela()));
    }

    // A product without lots: the lookup is closed, whatever the model.
    ASSERT_TRUE(loja->irPara(lojateste::CodAlternativo));
    // Mod7 is chosen here only because the dialog needs some model; the lookup is checked while
    // the current product has no lots.
    modelo(Mod7);
    ModalAnswerer r;
    r.expect().run([](QWidget* w) { EXPECT_FALSE(dialogo(w)->DBLookupComboBox1->isEnabled()); }).close();
    r.expect().clickButton(QStringLiteral("OK"));
    EXPECT_FALSE(PerguntarDatasFabVal(janela()));
}

TEST_F(DatasFabValTest, OkRefusesAMissingOrImpossibleDateWhereTheModelNeedsIt)
{
    struct Caso {
        const char* modelo;
        const char* fabricacao; // digits typed, "" leaves the date empty
        const char* validade;
        const char* mensagem;   // nullptr: accepted
    };
    // "31022025" is 31 February and so no real date; "0103" is an incomplete date. Mod6 needs only
    // the manufacture date, Mod21 needs neither date, and Mod7 takes an empty manufacture date
    // when an expiry is given.
    const Caso casos[] = {
        {Mod7, "01032025", "", "Informe a data de validade."},
        {"6cm Largura x 3cm Altura = 1 Etiqueta MOD2", "", "", "Informe a data de validade."},
        {Mod7, "01032025", "31022025", "Informe uma data de validade válida."},
        {Mod7, "0103", "31032025", "Informe uma data de fabricação válida."},
        {Mod2x6x9, "", "31032025", "Informe a data de fabricação."},
        {Mod6, "", "", "Informe a data de fabricação."},
        {Mod6, "01032025", "", nullptr},
        {Mod21, "01032025", "", nullptr},
        {Mod7, "", "31032025", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.modelo) + " / " + c.fabricacao + " / " + c.validade);
        modelo(c.modelo);
        // The "antes" markers show which fields a refusal touches: the manufacture date is emptied
        // and the expiry keeps its old value.
        janela().fabricacao = QStringLiteral("antes");
        janela().validade = QStringLiteral("antes");
        ModalAnswerer r;
        auto& a = r.expect();
        // An empty case text (*texto is the terminating zero) clears the edit explicitly instead
        // of typing, so the empty date is deliberate and not left over.
        for (auto [edit, texto] : {std::pair{"DateEdit1", c.fabricacao}, std::pair{"DateEdit2", c.validade}}) {
            if (*texto)
                a.typeText(U(texto), QLatin1String(edit));
            else
                a.run([edit](QWidget* w) { w->findChild<vcl::DateEdit*>(QLatin1String(edit))->clearDate(); });
        }
        a.clickButton(QStringLiteral("OK"));
        // After a refusal the message is answered, the dialog comes back already marked cancelado
        // and is closed, and the closing brings up the cancel message.
        if (c.mensagem) {
            r.expect().clickButton(QStringLiteral("OK"));
            r.expect().run([](QWidget* w) { EXPECT_TRUE(dialogo(w)->cancelado); }).close();
            r.expect().clickButton(QStringLiteral("OK")); // "Cancelado com Sucesso"
        }
        EXPECT_EQ(PerguntarDatasFabVal(janela()), c.mensagem == nullptr);
        if (c.mensagem) {
            // shown() lists what was answered in order: index 0 is the dialog and index 1 the
            // refusal message.
            ASSERT_GE(r.shown().size(), 2);
            EXPECT_EQ(r.shown().at(1).text, U(c.mensagem));
            EXPECT_TRUE(janela().fabricacao.isEmpty()); // the job ends: nothing of this dialog prints
            EXPECT_EQ(janela().validade, QStringLiteral("antes"));
        }
        EXPECT_EQ(janela().cancelado, c.mensagem != nullptr);
    }
}

TEST_F(DatasFabValTest, OkFormsTheExpiryTextOfTheModelAndHandsBackPortionAndWeights)
{
    struct Caso {
        const char* modelo;
        int diasValidade;
        const char* fabricacao;
        const char* validade;
        const char* esperado;
    };
    // Mod2x6x9 prints the gap between the dates in days whichever comes first: 1 to 31 March gives
    // 30 either way, the same day gives 0. Mod6 adds diasValidade to the manufacture date:
    // 01/03/2025 plus 90 days is 30/05/2025. Mod7 keeps the typed expiry whatever diasValidade
    // says, and Mod21 prints no expiry.
    const Caso casos[] = {
        {Mod2x6x9, 0, "01032025", "31032025", "30 Dias"},
        {Mod2x6x9, 0, "31032025", "01032025", "30 Dias"},
        {Mod2x6x9, 0, "01032025", "01032025", "0 Dias"},
        {Mod6, 90, "01032025", "", "30/05/2025"},
        {Mod6, 0, "01032025", "", "01/03/2025"},
        {Mod7, 90, "01032025", "15042025", "15/04/2025"},
        {Mod21, 0, "01032025", "", ""},
    };
    // The dialog is run with exec() directly, so codproduto and diasValidade are set by hand on it
    // before each run.
    TFDatasFabVal& d = CaixaDatasFabVal(&janela());
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.modelo) + " / " + c.fabricacao + " / " + c.validade);
        modelo(c.modelo);
        d.codproduto = lojateste::CodCafe;
        d.diasValidade = c.diasValidade;
        ModalAnswerer r;
        r.expect()
            .typeText(U(c.fabricacao), QStringLiteral("DateEdit1"))
            .run([&c](QWidget* w) {
                // The expiry is filled only when the model enables it; under Mod21 DateEdit2 is
                // disabled.
                if (dialogo(w)->DateEdit2->isEnabled())
                    dialogo(w)->DateEdit2->setText(U(c.validade));
            })
            .clickButton(QStringLiteral("OK"));
        d.exec();
        EXPECT_FALSE(d.cancelado);
        EXPECT_EQ(d.dados.validade, U(c.esperado));
        // The manufacture text handed back is whatever the date edit shows.
        EXPECT_EQ(d.dados.fabricacao, d.DateEdit1->text());
    }

    // Portion and weights, through the main window's fields; an untouched date is an empty text.
    modelo(Mod7);
    // Through PerguntarDatasFabVal the values reach the main window's fields, which are checked
    // after OK.
    ModalAnswerer r;
    r.expect()
        .run([](QWidget* w) { dialogo(w)->DateEdit1->clearDate(); })
        .typeText(QStringLiteral("31122026"), QStringLiteral("DateEdit2"))
        .typeText(QStringLiteral("100g"), QStringLiteral("EditQtdePorcao"))
        .typeText(QStringLiteral("0,350"), QStringLiteral("EditPesoProduto"))
        .typeText(QStringLiteral("12a"), QStringLiteral("EditPesoEmbalado"))
        .clickButton(QStringLiteral("OK"));
    ASSERT_TRUE(PerguntarDatasFabVal(janela()));
    EXPECT_EQ(janela().fabricacao, QString());
    EXPECT_EQ(janela().validade, QStringLiteral("31/12/2026"));
    // The portion comes back in parentheses, "100g" giving "(100g)", and the weight "0,350" keeps
    // its comma.
    EXPECT_EQ(janela().qtdeporporcaonutricional, QStringLiteral("(100g)"));
    EXPECT_EQ(janela().pesoinfonutricional, QStringLiteral("0,350"));
    EXPECT_EQ(janela().pesoembaladoproduto, QStringLiteral("12")); // digits only

    // The next opening shows what was typed; emptied edits hand back the empty portion and "0" weights.
    ModalAnswerer r2;
    // The answers of the previous opening are still in the dialog, which shows that it is kept
    // between calls.
    r2.expect()
        .run([](QWidget* w) {
            EXPECT_EQ(dialogo(w)->DateEdit2->text(), QStringLiteral("31/12/2026"));
            EXPECT_EQ(dialogo(w)->EditQtdePorcao->text(), QStringLiteral("100g"));
        })
        .typeText(QString(), QStringLiteral("EditQtdePorcao"))
        .typeText(QString(), QStringLiteral("EditPesoProduto"))
        .typeText(QString(), QStringLiteral("EditPesoEmbalado"))
        .clickButton(QStringLiteral("OK"));
    ASSERT_TRUE(PerguntarDatasFabVal(janela()));
    EXPECT_EQ(janela().qtdeporporcaonutricional, QString());
    // An emptied weight edit comes back as "0" instead of an empty text.
    EXPECT_EQ(janela().pesoinfonutricional, QStringLiteral("0"));
    EXPECT_EQ(janela().pesoembaladoproduto, QStringLiteral("0"));
}

TEST_F(DatasFabValTest, CancelEscapeAndTheCloseBoxEndTheJobAndKeepTheOtherFields)
{
    modelo(Mod7);
    // Both fields are preset so the test can tell which ones a cancel touches: the manufacture
    // date is emptied, and the expiry keeps its old value even though a new one was typed before
    // Cancelar.
    janela().validade = QStringLiteral("31/12/2026");
    janela().fabricacao = QStringLiteral("01/12/2026");
    {
        ModalAnswerer r;
        r.expect().typeText(QStringLiteral("31122027"), QStringLiteral("DateEdit2")).clickButton(QStringLiteral("Cancelar"));
        r.expect().clickButton(QStringLiteral("OK"));
        EXPECT_FALSE(PerguntarDatasFabVal(janela()));
        ASSERT_EQ(r.shown().size(), 2);
        EXPECT_EQ(r.shown().at(1).text, QStringLiteral("Cancelado com Sucesso"));
    }
    EXPECT_TRUE(janela().cancelado);
    EXPECT_TRUE(janela().fabricacao.isEmpty());
    EXPECT_EQ(janela().validade, QStringLiteral("31/12/2026"));
    // Escape and the close box are "Cancelar".
    for (const bool escape : {true, false}) {
        // The manufacture date is set again in each round, so its emptying is seen anew for Escape
        // and for the close box.
        janela().fabricacao = QStringLiteral("01/12/2026");
        ModalAnswerer r;
        if (escape)
            r.expect().pressKey(Qt::Key_Escape);
        else
            r.expect().close();
        r.expect().clickButton(QStringLiteral("OK"));
        EXPECT_FALSE(PerguntarDatasFabVal(janela()));
        ASSERT_EQ(r.shown().size(), 2);
        EXPECT_EQ(r.shown().at(1).text, QStringLiteral("Cancelado com Sucesso"));
        EXPECT_TRUE(janela().cancelado);
        EXPECT_TRUE(janela().fabricacao.isEmpty());
        EXPECT_EQ(janela().validade, QStringLiteral("31/12/2026"));
    }
}

TEST_F(DatasFabValTest, TheLotChosenIsTheOneTheLotListStandsOn)
{
    modelo(Mod7);
    TFDatasFabVal& d = CaixaDatasFabVal(&janela());
    // QListaLoteProduto is the main window's lot query; abrirLista reopens it for one product by
    // its codproduto parameter.
    db::Query& lista = *janela().QListaLoteProduto;
    auto abrirLista = [&lista](int codproduto) {
        lista.close();
        lista.paramByName(QStringLiteral("codproduto")).setValue(codproduto);
        lista.open();
    };
    // An expiry is typed in every run because Mod7 refuses OK without one.
    auto confirmar = [](std::function<void(TFDatasFabVal*)> escolha) {
        ModalAnswerer r;
        r.expect()
            .typeText(QStringLiteral("31122026"), QStringLiteral("DateEdit2"))
            .run([escolha](QWidget* w) { escolha(dialogo(w)); })
            .clickButton(QStringLiteral("OK"));
        return PerguntarDatasFabVal(janela());
    };

    ASSERT_TRUE(confirmar([](TFDatasFabVal* w) { w->DBLookupComboBox1->setKeyValue(12); }));
    EXPECT_EQ(d.dados.codloteproduto.toInt(), 12);
    abrirLista(lojateste::CodCafe);
    // PosicionarLote moves the list onto the lot chosen in the dialog: lot 12 is "L-CAFE-B".
    d.PosicionarLote(lista);
    EXPECT_EQ(lista.fieldByName(QStringLiteral("numerolote")).asString(), QStringLiteral("L-CAFE-B"));

    // None chosen: the first lot.
    ASSERT_TRUE(confirmar([](TFDatasFabVal* w) { w->DBLookupComboBox1->Limpar(); }));
    // With no lot chosen the chosen-lot code is null, and PosicionarLote goes to the first lot;
    // the list is first moved to its last row so that the move can be seen.
    EXPECT_TRUE(d.dados.codloteproduto.isNull());
    lista.last();
    d.PosicionarLote(lista);
    EXPECT_EQ(lista.fieldByName(QStringLiteral("numerolote")).asString(), QStringLiteral("L-CAFE-A"));

    // A lot chosen for the coffee is forgotten when the rice is printed.
    ASSERT_TRUE(confirmar([](TFDatasFabVal* w) { w->DBLookupComboBox1->setKeyValue(11); }));
    // Changing the product empties the lookup and leaves it listing only the rice's one lot, so
    // lot 11 is not kept.
    ASSERT_TRUE(loja->irPara(lojateste::CodArroz));
    ASSERT_TRUE(confirmar([](TFDatasFabVal* w) {
        EXPECT_TRUE(w->DBLookupComboBox1->KeyValue().isNull());
        EXPECT_EQ(w->DBLookupComboBox1->count(), 1);
    }));
    abrirLista(lojateste::CodArroz);
    d.PosicionarLote(lista);
    EXPECT_EQ(lista.fieldByName(QStringLiteral("numerolote")).asString(), QStringLiteral("L-ARROZ"));
}

} // namespace
