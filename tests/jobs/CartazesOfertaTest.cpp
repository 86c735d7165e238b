// The offer posters typed by hand, on real widgets: live preview, key filter, refusals, the model each form
// accepts, what reaches the layout (texts as typed, the value as a number), copies on the offer printer, the
// light or dark layout by `fundoescuro`, and the main window's "Avulsa Oferta".
#include "jobs/CartazOferta.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "shell/TFConfiguracao.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

// The Mod6 form accepts only this model and the Black Friday form only ModeloBF. Both start with
// the same size text, so the refusal message for either form names the same size. The print tests
// expect each job's title to be the model with its spaces simplified, followed by " - " and the
// typed description.
const QString ModeloMod6 = QStringLiteral("10,5cm Largura x 16cm Altura = 1 Etiqueta MOD 6");
const QString ModeloBF = QStringLiteral("10,5cm Largura x 16cm Altura = 1 Etiqueta BF");

class CartazesOfertaTest : public ::testing::Test {
protected:
    // Before any test touches a form, the shop's settings are written and both form variables are
    // bound. The general printer is set to "Outra" next to "Termica-Oferta", so a job landing on
    // "Termica-Oferta" shows that the offer printer setting was the one used.
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja = std::make_unique<Loja>(QStringLiteral("jobs_cartazes"));
        loja->configurar(QStringLiteral("modeloetiquetaoferta"), ModeloMod6);
        loja->configurar(QStringLiteral("tipoimpressaooferta"), ImpressaoDireta);
        loja->configurar(QStringLiteral("selecaoimpressoraoferta"), QStringLiteral("Termica-Oferta"));
        loja->configurar(QStringLiteral("selecaoimpressora"), QStringLiteral("Outra"));
        vcl::bindFormVariable(FEtiquetaAvulsaMod6, new TFEtiquetaAvulsaMod6(&loja->janela()));
        vcl::bindFormVariable(FEtiquetaAvulsaBlackFriday, new TFEtiquetaAvulsaBlackFriday(&loja->janela()));
    }
    // Each form has the shop's main window as its parent. The forms are freed first, while that
    // window still exists, and only then is the shop reset.
    void TearDown() override
    {
        vcl::freeForm(FEtiquetaAvulsaMod6);
        vcl::freeForm(FEtiquetaAvulsaBlackFriday);
        loja.reset();
    }
    // Typing key by key, instead of calling setText, runs the forms' key filters and the per-key
    // preview updates. The title edit is filled only when the form has one. An empty text only
    // clears its field.
    void digitar(TFCartazOferta& f, const QString& titulo, const QString& descricao, const QString& valor,
                 const QString& unidade)
    {
        f.show();
        if (f.EdtTitulo) {
            f.EdtTitulo->clear();
            QTest::keyClicks(f.EdtTitulo, titulo);
        }
        for (auto [e, t] : {std::pair{f.EdtDescricao, descricao}, {f.EdtValor, valor}, {f.EdtUnidade, unidade}}) {
            e->clear();
            QTest::keyClicks(e, t);
        }
    }
    // There is one entry per printed copy, so a copies dialog answered with "2" yields two
    // entries.
    const std::vector<report::RecordedJob>& trabalhos() { return loja->gravador().jobsPerCopy(); }
    // Looks the object up by name on the first page. It returns an empty string when the object is
    // missing, so a layout without MemoTitulo compares equal to QString().
    QString texto(const report::RecordedJob& j, const char* nome)
    {
        const report::RecordedObject* o = j.pages.front().find(QLatin1String(nome));
        return o ? o->text : QString();
    }
    std::unique_ptr<Loja> loja;
};

} // namespace

TEST_F(CartazesOfertaTest, PreviewFollowsTheTypingInUpperCaseAndTheValueAsMoney)
{
    TFEtiquetaAvulsaMod6& f = *FEtiquetaAvulsaMod6;
    digitar(f, QStringLiteral("oferta da semana"), QStringLiteral("picanha bovina"), QStringLiteral("1234,5"),
            QStringLiteral("kg"));
    EXPECT_EQ(f.TituloDesc->text(), QStringLiteral("OFERTA DA SEMANA"));
    EXPECT_EQ(f.MemoDesc->text(), QStringLiteral("PICANHA BOVINA"));
    // "1234,5" is shown with a thousands dot and two decimals, while the typed text stays
    // unformatted.
    EXPECT_EQ(f.MemoValor->text(), QStringLiteral("R$ 1.234,50"));
    EXPECT_EQ(f.MemoUnid->text(), QStringLiteral("KG"));
    // Letters and the dot do not get in; navigation and Backspace do.
    f.EdtValor->clear();
    QTest::keyClicks(f.EdtValor, QStringLiteral("12a.5"));
    EXPECT_EQ(f.EdtValor->text(), QStringLiteral("125"));
    // The cursor moves in front of the "5", so Backspace removes the "2": "125" becomes "15", and
    // the preview follows.
    QTest::keyClick(f.EdtValor, Qt::Key_Left);
    QTest::keyClick(f.EdtValor, Qt::Key_Backspace);
    EXPECT_EQ(f.EdtValor->text(), QStringLiteral("15"));
    EXPECT_EQ(f.MemoValor->text(), QStringLiteral("R$ 15,00"));
    // A text that is no number gets the program's message at each key, and the last value stays shown; an
    // emptied field says nothing.
    ModalAnswerer dialogos;
    f.EdtValor->clear();
    dialogos.expect().expectName(QStringLiteral("ExceptionMessage")).clickButton(QStringLiteral("OK"));
    dialogos.expect().expectName(QStringLiteral("ExceptionMessage")).clickButton(QStringLiteral("OK"));
    QTest::keyClicks(f.EdtValor, QStringLiteral(",,"));
    ASSERT_TRUE(dialogos.waitDone());
    EXPECT_EQ(dialogos.shown().at(0).text, QString::fromUtf8("',' não é um valor de ponto flutuante válido"));
    EXPECT_EQ(dialogos.shown().at(1).text, QString::fromUtf8("',,' não é um valor de ponto flutuante válido"));
    EXPECT_EQ(f.MemoValor->text(), QStringLiteral("R$ 15,00"));
}

TEST_F(CartazesOfertaTest, RefusalsBeforeAnythingPrints)
{
    TFEtiquetaAvulsaMod6& f = *FEtiquetaAvulsaMod6;
    const struct {
        const char* descricao;
        const char* valor;
        const char* unidade;
        const char* mensagem;
        // The value "," is refused while it is typed, before any print. That gives one message
        // while typing, plus the refusal on the print click.
        int avisosAoDigitar = 0; // the messages of a value that is no number, said as it is typed
    } casos[] = {
        {"PICANHA", "59,9", "", "Preencha todos os campos"},
        {"PICANHA", "", "KG", "Preencha todos os campos"},
        {"", "59,9", "KG", "Preencha todos os campos"},
        {"PICANHA", ",", "KG", "Valor inválido: \",\". Informe o valor da oferta, por exemplo 12,50.", 1},
    };
    for (const auto& c : casos) {
        ModalAnswerer dialogos;
        // The typing messages are answered and awaited first. Only then is the "OK" for the print
        // refusal queued, so dialogs.last() holds that refusal.
        for (int k = 0; k < c.avisosAoDigitar; ++k)
            dialogos.expect().expectName(QStringLiteral("ExceptionMessage")).clickButton(QStringLiteral("OK"));
        // The title is left empty in every case, and none of the refusals names it.
        digitar(f, QString(), QString::fromUtf8(c.descricao), QString::fromUtf8(c.valor), QString::fromUtf8(c.unidade));
        ASSERT_TRUE(dialogos.waitDone());
        dialogos.expect().clickButton(QStringLiteral("OK"));
        f.BitBtn1->click();
        EXPECT_EQ(dialogos.last().text, QString::fromUtf8(c.mensagem));
    }
    // Each form accepts its own offer model only; the question names the poster's size.
    for (auto [form, modelo] : {std::pair<TFCartazOferta*, QString>{FEtiquetaAvulsaMod6, ModeloBF},
                                {FEtiquetaAvulsaBlackFriday, ModeloMod6}}) {
        loja->configurar(QStringLiteral("modeloetiquetaoferta"), modelo);
        digitar(*form, QString(), QStringLiteral("PICANHA"), QStringLiteral("59,9"), QStringLiteral("KG"));
        ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("Não"));
        dialogos.expect().clickButton(QStringLiteral("OK"));
        form->BitBtn1->click();
        ASSERT_TRUE(dialogos.done());
        // QChar(13) is a carriage return between the two sentences, not a line feed.
        EXPECT_EQ(dialogos.shown().at(0).text,
                  QStringLiteral("Impressora não configurada para o modelo 10,5cm Largura x 16cm Altura = 1 Etiqueta.") +
                      QChar(13) + QStringLiteral("Deseja configurar agora?"));
    }
    // All of the refusals and declined questions above, on both forms, recorded no job.
    EXPECT_TRUE(trabalhos().empty());
}

TEST_F(CartazesOfertaTest, PrintsTheLayoutOfItsVariantWithTheTypedTextsOnTheOfferPrinter)
{
    const struct {
        TFCartazOferta* form;
        bool escuro;
        QString modelo;
        QString layout;
    } casos[] = {
        {FEtiquetaAvulsaMod6, false, ModeloMod6, QStringLiteral("frxRAvulsaMOD6")},
        {FEtiquetaAvulsaMod6, true, ModeloMod6, QStringLiteral("frxRAvulsaMOD7")},
        {FEtiquetaAvulsaBlackFriday, false, ModeloBF, QStringLiteral("frxReportBlackFriday")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.layout.toStdString());
        // Clearing the recorder per case keeps the count of two copies specific to this case.
        loja->gravador().clear();
        loja->configurar(QStringLiteral("modeloetiquetaoferta"), c.modelo);
        // Only the Mod6 form has fundoescuro. For the Black Friday form, qobject_cast yields null
        // and the switch is skipped. The Mod6 form gives MOD6 when light and MOD7 when dark.
        if (auto* mod6 = qobject_cast<TFEtiquetaAvulsaMod6*>(c.form))
            mod6->fundoescuro = c.escuro;
        digitar(*c.form, QStringLiteral("So hoje"), QStringLiteral("Picanha d'Ouro"), QStringLiteral("12,5"),
                QStringLiteral("kg"));
        ModalAnswerer dialogos;
        dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).typeText(QStringLiteral("2")).clickButton(QStringLiteral("OK"));
        c.form->BitBtn1->click();
        ASSERT_EQ(trabalhos().size(), 2u);
        for (const report::RecordedJob& j : trabalhos()) {
            EXPECT_EQ(j.layoutName, c.layout);
            EXPECT_EQ(j.title, c.modelo.simplified() + QStringLiteral(" - Picanha d'Ouro"));
            EXPECT_EQ(j.printerName, QStringLiteral("Termica-Oferta"));
            EXPECT_FALSE(j.showDialog);
            // The layout receives the texts as typed, keeping lower case and the apostrophe,
            // unlike the upper-case preview. The value arrives formatted as money.
            EXPECT_EQ(texto(j, "MemoDescricao"), QStringLiteral("Picanha d'Ouro"));
            EXPECT_EQ(texto(j, "MemoValor"), QStringLiteral("R$ 12,50"));
            EXPECT_EQ(texto(j, "MemoUnidade"), QStringLiteral("kg"));
            // The Black Friday layout carries no title text. Either way, texto() reads an empty
            // string.
            EXPECT_EQ(texto(j, "MemoTitulo"), c.form == FEtiquetaAvulsaBlackFriday ? QString() : QStringLiteral("So hoje"));
        }
        EXPECT_EQ(c.form->EdtDescricao->text(), QStringLiteral("Picanha d'Ouro")); // kept for another print
    }
    // Preview: one, no copies dialog, printing from it asks for no printer.
    loja->gravador().clear();
    loja->configurar(QStringLiteral("tipoimpressaooferta"), VisualizarImpressao);
    ModalAnswerer nenhum;
    // This click reuses the fields typed into the Black Friday form in the last case above. With
    // no dialog expected, it shows that preview asks neither for copies nor for a printer.
    FEtiquetaAvulsaBlackFriday->BitBtn1->click();
    ASSERT_EQ(trabalhos().size(), 1u);
    EXPECT_EQ(trabalhos().front().kind, report::JobKind::Preview);
    EXPECT_FALSE(trabalhos().front().showDialog);
}

TEST_F(CartazesOfertaTest, AvulsaOfertaOpensTheLightOrTheDarkPoster)
{
    // Selects the coffee product in the main window, which the dark poster later reads its fields
    // from.
    ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
    // Without the dark-background switch: no question, the light poster with empty fields.
    FEtiquetaAvulsaMod6->EdtDescricao->setText(QStringLiteral("RESTO"));
    {
        ModalAnswerer dialogos;
        // The form is modal, so its checks run in this callback while it is open. BitBtn2 then
        // closes it, so BitBtn5Click can return.
        dialogos.expect().expectName(QStringLiteral("FEtiquetaAvulsaMod6")).run([](QWidget* w) {
            auto* f = static_cast<TFEtiquetaAvulsaMod6*>(w);
            EXPECT_FALSE(f->fundoescuro);
            EXPECT_TRUE(f->EdtDescricao->text().isEmpty());
            EXPECT_TRUE(f->MemoDesc->text().isEmpty());
            EXPECT_EQ(f->focusWidget(), f->EdtDescricao);
            EXPECT_EQ(f->Shape1->palette().color(QPalette::Window), QColor(Qt::white));
            f->BitBtn2->click();
        });
        loja->janela().BitBtn5Click();
        EXPECT_TRUE(dialogos.done());
    }
    // With it, "Sim": the dark poster filled from the product.
    loja->configurar(QStringLiteral("etiquetacomfundopreto"), true);
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("Sim"));
    dialogos.expect().expectName(QStringLiteral("FEtiquetaAvulsaMod6")).run([](QWidget* w) {
        auto* f = static_cast<TFEtiquetaAvulsaMod6*>(w);
        EXPECT_TRUE(f->fundoescuro);
        EXPECT_EQ(f->EdtDescricao->text(), QStringLiteral("CAFE TORRADO 500G"));
        EXPECT_EQ(f->EdtUnidade->text(), QStringLiteral("UN"));
        // The product's price comes in as the typed value "15,49", so the preview formats it like
        // a typed value.
        EXPECT_EQ(f->EdtValor->text(), QStringLiteral("15,49"));
        EXPECT_EQ(f->MemoValor->text(), QStringLiteral("R$ 15,49"));
        EXPECT_EQ(f->focusWidget(), f->EdtTitulo);
        EXPECT_EQ(f->MemoDesc->palette().color(QPalette::WindowText), QColor(Qt::white));
        f->BitBtn2->click();
    });
    // The pointer is taken before opening so the test can show that the same form object stays
    // bound afterwards.
    TFEtiquetaAvulsaMod6* antes = FEtiquetaAvulsaMod6;
    loja->janela().BitBtn5Click();
    EXPECT_TRUE(dialogos.done());
    EXPECT_EQ(dialogos.shown().at(0).text, QStringLiteral("Você deseja imprimir a oferta com fundo escuro?"));
    EXPECT_EQ(dialogos.shown().at(0).windowTitle, QStringLiteral("Confirmar"));
    EXPECT_EQ(FEtiquetaAvulsaMod6, antes); // kept for the next opening
}
