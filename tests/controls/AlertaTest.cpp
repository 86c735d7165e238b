// Alerts on real windows: answers by type and key, clicks, clipboard, sizing to the text, the choice of the
// full-screen window and the update question.
#include "controls/FuncoesUteis.h"
#include "controls/TFAlerta.h"
#include "controls/TFAlertaTelaCheia.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

using testsupport::ModalAnswerer;

TFAlertaBase* alerta(QWidget* dialog)
{
    // Casts a shown dialog to the alert base class so tests can reach its widgets. A dialog of any
    // other class records a failure that names its class.
    auto* a = qobject_cast<TFAlertaBase*>(dialog);
    EXPECT_NE(a, nullptr) << "not an alert: " << dialog->metaObject()->className();
    return a;
}

// Every test starts from this program's own build settings.
class AlertaTest : public ::testing::Test {
protected:
    // configuracaoAlerta() is shared by every alert. It is reset before and after each test so
    // that a test changing it cannot affect the next.
    void SetUp() override { configuracaoAlerta() = ConfiguracaoAlerta{}; }
    void TearDown() override { configuracaoAlerta() = ConfiguracaoAlerta{}; }
};

// One row of the key table: alert type, key pressed, and the answer Alerta must return.
struct CasoTecla {
    TTipoAlerta tipo;
    int tecla;
    bool resposta;
};

TEST_F(AlertaTest, KeysAnswerByType)
{
    // Return answers true for every type except TANaoSim, where the focus starts on "Não". Escape
    // always answers false, TAPressioneESC included.
    const CasoTecla casos[] = {
        {TTipoAlerta::TAConfirmaCancela, Qt::Key_Return, true},
        {TTipoAlerta::TASimNao, Qt::Key_Return, true},
        {TTipoAlerta::TANaoSim, Qt::Key_Return, false}, // the focus starts on "Não"
        {TTipoAlerta::TAPersonalizado, Qt::Key_Return, true},
        {TTipoAlerta::TASimNao, Qt::Key_Space, true},
        {TTipoAlerta::TANaoSim, Qt::Key_Space, false},
        {TTipoAlerta::TAConfirmaCancela, Qt::Key_Escape, false},
        {TTipoAlerta::TASimNao, Qt::Key_Escape, false},
        {TTipoAlerta::TAPersonalizado, Qt::Key_Escape, false},
        {TTipoAlerta::TAPressioneESC, Qt::Key_Escape, false},
    };
    for (const auto& c : casos) {
        // Each case uses a fresh answerer, so every expectation applies to exactly one alert.
        // expectName makes sure the windowed TFAlerta is the one shown.
        ModalAnswerer dialogs;
        dialogs.expect().expectName(QStringLiteral("TFAlerta")).pressKey(c.tecla);
        EXPECT_EQ(Alerta(QStringLiteral("Confirma?"), c.tipo, QStringLiteral("Imprimir"), QStringLiteral("Voltar")),
                  c.resposta)
            << "type " << int(c.tipo) << " key " << c.tecla;
        // Once Alerta returns, the global FAlerta no longer points at the closed window.
        EXPECT_EQ(FAlerta, nullptr);
    }
}

TEST_F(AlertaTest, ButtonsAndHintLineByType)
{
    struct Caso {
        TTipoAlerta tipo;
        QStringList botoes;
        QString dica;
    };
    // TAPersonalizado shows its second button even when its caption is empty. Only TAPressioneESC
    // hides the buttons and shows the hint line.
    const Caso casos[] = {
        {TTipoAlerta::TAConfirmaCancela, {"Confirmar", "Cancelar"}, {}},
        {TTipoAlerta::TASimNao, {"Sim", "Não"}, {}},
        {TTipoAlerta::TANaoSim, {"Sim", "Não"}, {}},
        {TTipoAlerta::TAPersonalizado, {"Imprimir", ""}, {}},
        {TTipoAlerta::TAPressioneESC, {}, "Pressione ESC ou Click Aqui Para Continuar"},
    };
    for (const auto& c : casos) {
        ModalAnswerer dialogs;
        QString dica;
        bool dicaVisivel = false;
        dialogs.expect()
            .run([&](QWidget* d) {
                dicaVisivel = alerta(d)->Label2->isVisible();
                dica = alerta(d)->Label2->text();
            })
            .pressKey(Qt::Key_Escape);
        Alerta(QStringLiteral("Texto"), c.tipo, QStringLiteral("Imprimir"), QString());
        // shown() records every dialog that appeared, with its button captions.
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.last().buttons, c.botoes) << int(c.tipo);
        EXPECT_EQ(dicaVisivel, !c.dica.isEmpty()) << int(c.tipo);
        if (!c.dica.isEmpty()) {
            EXPECT_EQ(dica, c.dica);
        }
    }
}

TEST_F(AlertaTest, ButtonsAnswerFirstTrueSecondFalse)
{
    ModalAnswerer dialogs;
    // Expectations answer alerts in order. Clicking "Não" on TASimNao gives false and clicking
    // "Sim" on TANaoSim gives true, so the clicked button decides the answer, not the type's
    // initial focus.
    dialogs.expect().clickButton(QStringLiteral("Não"));
    dialogs.expect().clickButton(QStringLiteral("Sim"));
    EXPECT_FALSE(Alerta(QStringLiteral("a"), TTipoAlerta::TASimNao));
    EXPECT_TRUE(Alerta(QStringLiteral("b"), TTipoAlerta::TANaoSim));
}

TEST_F(AlertaTest, ClickOnTextClosesOnlyPressEscAlerts)
{
    {
        ModalAnswerer dialogs;
        bool abertoDepoisDoClique = false;
        // On a question alert, clicks on the text and on Panel2 are ignored. The alert is still
        // visible before "Sim" closes it.
        dialogs.expect()
            .run([](QWidget* d) { QTest::mouseClick(alerta(d)->texto, Qt::LeftButton); })
            .run([](QWidget* d) { QTest::mouseClick(alerta(d)->Panel2, Qt::LeftButton); })
            .run([&](QWidget* d) { abertoDepoisDoClique = d->isVisible(); })
            .clickButton(QStringLiteral("Sim"));
        EXPECT_TRUE(Alerta(QStringLiteral("Texto"), TTipoAlerta::TASimNao));
        EXPECT_TRUE(abertoDepoisDoClique);
    }

    // On a press-ESC alert, a click on the text, the panel or the hint line closes it and answers
    // false. done() shows that the click step ran.
    for (const char* alvo : {"texto", "Panel2", "Label2"}) {
        ModalAnswerer outro;
        outro.expect().run([alvo](QWidget* d) {
            QTest::mouseClick(d->findChild<QWidget*>(QString::fromLatin1(alvo)), Qt::LeftButton);
        });
        EXPECT_FALSE(Alerta(QStringLiteral("Aviso"), TTipoAlerta::TAPressioneESC)) << alvo;
        EXPECT_TRUE(outro.done());
    }
}

TEST_F(AlertaTest, CtrlCCopiesTheUntrimmedTextAndAltF4DoesNothing)
{
    // The text has leading and trailing blanks and mixed line endings. Ctrl+C must copy it exactly
    // as given.
    const QString texto = QStringLiteral("\n  Produto sem preço\r\nverifique o cadastro  \n");
    // Clearing the clipboard first keeps an earlier value from passing the comparison.
    QGuiApplication::clipboard()->clear();
    ModalAnswerer dialogs;
    QString copiado;
    bool aberto = false;
    dialogs.expect()
        .pressKey(Qt::Key_C, Qt::ControlModifier)
        .pressKey(Qt::Key_F4, Qt::AltModifier)
        .run([&](QWidget* d) {
            copiado = QGuiApplication::clipboard()->text();
            // A plain close() is refused as well, so the alert stays visible until a button
            // answers.
            d->close(); // the window manager's close is refused too
            aberto = d->isVisible();
        })
        .clickButton(QStringLiteral("Confirmar"));
    EXPECT_TRUE(Alerta(texto, TTipoAlerta::TAConfirmaCancela));
    EXPECT_EQ(copiado, texto);
    EXPECT_TRUE(aberto);
}

TEST_F(AlertaTest, F1ClosesWhenTheBuildDoesNotUseEsc)
{
    // With Escape turned off, Escape leaves the alert open, F1 closes it, and the hint names F1.
    configuracaoAlerta().usarTeclaEsc = false;
    ModalAnswerer dialogs;
    QString dica;
    bool abertoDepoisDoEsc = false;
    dialogs.expect()
        .pressKey(Qt::Key_Escape)
        .run([&](QWidget* d) {
            abertoDepoisDoEsc = d->isVisible();
            dica = alerta(d)->Label2->text();
            EXPECT_EQ(alerta(d)->Tecla, QStringLiteral("f1"));
        })
        .pressKey(Qt::Key_F1);
    EXPECT_FALSE(Alerta(QStringLiteral("Aviso"), TTipoAlerta::TAPressioneESC));
    EXPECT_TRUE(abertoDepoisDoEsc);
    EXPECT_EQ(dica, QStringLiteral("Pressione F1 ou Click Aqui Para Continuar"));
}

TEST_F(AlertaTest, AnAlertOpenedWhileAnotherIsOpenGetsItsOwnWindow)
{
    ModalAnswerer dialogs;
    TFAlerta* externo = nullptr;
    bool respostaInterna = true;
    // The first alert records FAlerta and queues a zero-delay timer. That timer fires inside the
    // first alert's modal loop and opens a second alert there.
    dialogs.expect().run([&](QWidget* d) {
        externo = FAlerta;
        EXPECT_EQ(static_cast<QWidget*>(externo), d);
        // A timer of the program raises another alert during the first one's modal loop.
        QTimer::singleShot(0, [&] { respostaInterna = Alerta(QStringLiteral("interno"), TTipoAlerta::TASimNao); });
    });
    // The inner alert opens in a window of its own and answers false on Escape.
    dialogs.expect().run([&](QWidget* d) { EXPECT_NE(d, static_cast<QWidget*>(externo)); }).pressKey(Qt::Key_Escape);
    // Once the inner alert closes, FAlerta points at the outer alert again and its text is
    // unchanged. "Sim" then answers it.
    dialogs.expect().run([&](QWidget* d) {
        EXPECT_EQ(FAlerta, externo);
        EXPECT_EQ(alerta(d)->texto->text(), QStringLiteral("externo"));
    }).clickButton(QStringLiteral("Sim"));
    EXPECT_TRUE(Alerta(QStringLiteral("externo"), TTipoAlerta::TASimNao));
    EXPECT_FALSE(respostaInterna);
    // After both alerts close, FAlerta is null.
    EXPECT_EQ(FAlerta, nullptr);
}

// ---- Sizing --------------------------------------------------------------------------------------------

QSize tamanhoPara(const QString& texto)
{
    // The alert is sized but never shown, so its computed size and position can be read directly.
    TFAlerta form;
    AjustarTamanhoAlerta(&form, texto);
    return form.size();
}

TEST_F(AlertaTest, SizeFollowsTheTextWithinHalfTheScreen)
{
    const QRect tela = QGuiApplication::primaryScreen()->geometry();
    // An empty or short text keeps the minimum size of 406 × 136.
    EXPECT_EQ(tamanhoPara(QString()), QSize(406, 136));
    EXPECT_EQ(tamanhoPara(QStringLiteral("Curto")), QSize(406, 136));

    QString longo;
    // Sixty words of "palavra " are long enough to wrap.
    for (int i = 0; i < 60; ++i)
        longo += QStringLiteral("palavra ");
    const QSize grande = tamanhoPara(longo);
    // The width is capped at half the screen plus the 16-pixel margin.
    EXPECT_LE(grande.width(), tela.width() / 2 + 16);
    EXPECT_GT(grande.height(), 136); // wrapped onto several lines

    // One line keeps the minimum width up to 390 measured pixels and widens past it.
    TFAlerta medidor;
    const QFontMetrics metricas(medidor.texto->font());
    QString linha;
    // This builds the longest run of 'i' that measures at most 390 pixels. 390 plus the 16-pixel
    // margin is exactly the 406 minimum.
    while (metricas.horizontalAdvance(linha + QLatin1Char('i')) <= 390)
        linha += QLatin1Char('i');
    EXPECT_EQ(tamanhoPara(linha).width(), 406);
    linha += QStringLiteral("ii");
    // Two more letters pass 390 pixels. The width then becomes the word-wrapped bounding width
    // within half the screen, plus 16.
    EXPECT_EQ(tamanhoPara(linha).width(), metricas.boundingRect(QRect(0, 0, tela.width() / 2, 0),
                                                                Qt::TextWordWrap, linha).width() + 16);
    EXPECT_GT(tamanhoPara(linha).width(), 406);

    // 120 W's with no blank cannot wrap, so the width grows past the half-screen cap.
    const QSize palavra = tamanhoPara(QString(120, QLatin1Char('W')));
    EXPECT_GT(palavra.width(), tela.width() / 2 + 16); // one word is never broken

    // Blank lines around the text are shown but not measured.
    EXPECT_EQ(tamanhoPara(QStringLiteral("\n\n") + longo + QStringLiteral("\n\n")), grande);

    TFAlerta form;
    AjustarTamanhoAlerta(&form, longo);
    // The alert is centred on the primary screen. x is the screen's x + width / 2 − the alert's
    // width / 2, and y is worked out the same way.
    EXPECT_EQ(form.pos(), QPoint(tela.x() + tela.width() / 2 - grande.width() / 2,
                                 tela.y() + tela.height() / 2 - grande.height() / 2));
}

TEST_F(AlertaTest, ShownTextKeepsItsBlankLines)
{
    ModalAnswerer dialogs;
    QString mostrado;
    dialogs.expect().run([&](QWidget* d) { mostrado = alerta(d)->texto->text(); }).pressKey(Qt::Key_Escape);
    // Sizing ignores the blank lines, but the label still shows them as given.
    Alerta(QStringLiteral("\n\nAviso\n"), TTipoAlerta::TAPressioneESC);
    EXPECT_EQ(mostrado, QStringLiteral("\n\nAviso\n"));
}

// ---- Which window --------------------------------------------------------------------------------------

TEST_F(AlertaTest, ThisProgramNeverAsksForTheFullScreenAlert)
{
    int perguntas = 0;
    // Even with the full-screen setting returning true, this build never calls it and shows the
    // windowed TFAlerta.
    configuracaoAlerta().alertaTelaCheia = [&] {
        ++perguntas;
        return true;
    };
    ModalAnswerer dialogs;
    dialogs.expect().expectName(QStringLiteral("TFAlerta")).pressKey(Qt::Key_Escape);
    EXPECT_FALSE(Alerta(QStringLiteral("Aviso"), TTipoAlerta::TAPressioneESC));
    EXPECT_EQ(perguntas, 0);
}

TEST_F(AlertaTest, PointOfSaleBuildShowsTheFullScreenAlertWhenItsSettingAsks)
{
    // Both "pdv" here and "PDV" in the next test select the point-of-sale behaviour.
    configuracaoAlerta().tipoSistema = QStringLiteral("pdv");
    bool telaCheia = true;
    configuracaoAlerta().alertaTelaCheia = [&] { return telaCheia; };

    ModalAnswerer dialogs;
    QSize tamanho;
    dialogs.expect()
        .expectName(QStringLiteral("TFAlertaTelaCheia"))
        .run([&](QWidget* d) {
            tamanho = d->size();
            EXPECT_EQ(FAlertaTelaCheia, d);
        })
        .pressKey(Qt::Key_Return);
    EXPECT_TRUE(Alerta(QStringLiteral("Confirma?"), TTipoAlerta::TASimNao));
    // The full-screen alert fills the screen's available geometry.
    EXPECT_EQ(tamanho, QGuiApplication::primaryScreen()->availableGeometry().size());
    EXPECT_EQ(FAlertaTelaCheia, nullptr);

    // With the setting off, the same build falls back to the windowed alert.
    telaCheia = false;
    dialogs.expect().expectName(QStringLiteral("TFAlerta")).pressKey(Qt::Key_Return);
    EXPECT_TRUE(Alerta(QStringLiteral("Confirma?"), TTipoAlerta::TASimNao));
}

TEST_F(AlertaTest, SelfServiceFullScreenAlertClosesItselfAfterTheSetTime)
{
    configuracaoAlerta().tipoSistema = QStringLiteral("PDV");
    configuracaoAlerta().alertaTelaCheia = [] { return true; };
    configuracaoAlerta().modoAutoAtendimento = true;
    // A display time of 1 second becomes a 1000 ms interval on the close timer.
    configuracaoAlerta().tempoExibicaoAutoAtendimento = [] { return 1; };

    // Nothing answers: the alert must close by itself after its 1 s (a guard closes it after a minute so the test
    // cannot hang).
    QString dica;
    int intervalo = 0;
    // Read once the alert is up, whenever that is.
    QTimer leitor;
    // No ModalAnswerer is used here, so this timer polls every 10 ms for the full-screen alert. It
    // reads the alert once and then stops.
    QObject::connect(&leitor, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<TFAlertaTelaCheia*>(QApplication::activeModalWidget())) {
            dica = d->Label2->text();
            intervalo = d->tmFechaAlerta->interval();
            leitor.stop();
        }
    });
    leitor.start(10);
    QTimer guarda;
    guarda.setSingleShot(true);
    // The guard confirms the alert after a minute, so that a broken auto-close cannot hang the
    // run.
    QObject::connect(&guarda, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<TFAlertaTelaCheia*>(QApplication::activeModalWidget()))
            d->BtnConfirmarClick();
    });
    guarda.start(60000);
    QElapsedTimer relogio;
    relogio.start();
    // Closing by itself answers false.
    EXPECT_FALSE(Alerta(QStringLiteral("Obrigado"), TTipoAlerta::TASimNao));
    // The 900 ms bound leaves room for timer slack.
    EXPECT_GE(relogio.elapsed(), 900);
    EXPECT_LT(relogio.elapsed(), 30000); // far past its 1 s, far short of the guard's minute
    EXPECT_EQ(intervalo, 1000);
    EXPECT_EQ(dica, QStringLiteral("Toque Na Tela Para Continuar."));

    ModalAnswerer dialogs;
    // Without a readable time the alert waits for the user.
    configuracaoAlerta().tempoExibicaoAutoAtendimento = []() -> int { throw std::runtime_error("sem conexão"); };
    bool timerAtivo = true;
    dialogs.expect()
        .run([&](QWidget* d) { timerAtivo = static_cast<TFAlertaTelaCheia*>(d)->tmFechaAlerta->isActive(); })
        .clickButton(QStringLiteral("Sim"));
    EXPECT_TRUE(Alerta(QStringLiteral("Obrigado"), TTipoAlerta::TASimNao));
    EXPECT_FALSE(timerAtivo);
}

TEST_F(AlertaTest, SelfServiceWindowedAlertSpeaksOfTouching)
{
    // In self-service mode, the windowed alert's hint speaks of touching instead of a key.
    configuracaoAlerta().modoAutoAtendimento = true;
    ModalAnswerer dialogs;
    QString dica;
    dialogs.expect().run([&](QWidget* d) { dica = alerta(d)->Label2->text(); }).pressKey(Qt::Key_Escape);
    Alerta(QStringLiteral("Aviso"), TTipoAlerta::TAPressioneESC);
    EXPECT_EQ(dica, QStringLiteral("Toque Aqui Para Continuar."));
}

// ---- Update question -----------------------------------------------------------------------------------

TEST_F(AlertaTest, UpdateRunsWithoutAskingUnlessTheSettingsSaySo)
{
    // An answerer with no expectations: neither call may open any dialog. No setting (nullopt) and
    // false both answer true.
    ModalAnswerer nenhum; // no dialog may appear
    EXPECT_TRUE(PerguntarAtualizacao(std::nullopt));
    EXPECT_TRUE(PerguntarAtualizacao(false));
}

TEST_F(AlertaTest, UpdateQuestionAndNotice)
{
    ModalAnswerer dialogs;
    dialogs.expect().clickButton(QStringLiteral("Não"));
    // When asked and answered "Não", the result is false, and the first label carries the
    // question.
    EXPECT_FALSE(PerguntarAtualizacao(true));
    EXPECT_EQ(dialogs.last().labels.value(0), QStringLiteral("Existe Atualizações Disponíveis, Deseja Atualizar Agora?"));

    dialogs.expect().clickButton(QStringLiteral("Sim"));
    // After "Sim" comes a notice with no buttons, closed here with Escape. shown() holds all three
    // dialogs of this answerer.
    dialogs.expect().pressKey(Qt::Key_Escape);
    EXPECT_TRUE(PerguntarAtualizacao(true));
    ASSERT_EQ(dialogs.shown().size(), 3);
    EXPECT_TRUE(dialogs.shown().at(2).buttons.isEmpty());
    EXPECT_TRUE(dialogs.shown().at(2).labels.value(0).startsWith(
        QStringLiteral("ATENÇÃO - TODOS OS SISTEMAS ABERTOS NESTE COMPUTADOR SERÃO FECHADOS")));
    // The notice's warning is a single line.
    EXPECT_FALSE(dialogs.shown().at(2).labels.value(0).contains(QLatin1Char('\n')));
}

} // namespace
