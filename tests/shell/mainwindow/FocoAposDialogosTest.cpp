// The keyboard after a dialog closes, under a real X server and window manager (Xvfb and openbox, started by this
// program on a display of their own, the keys typed through the server by xdotool): once the settings' message is
// closed with Enter, the next scan lands in the main window, where the last one would have; a count typed right
// after a scan's Enter, while "Quantidade" is still opening, reaches it.
#include "dialogs/TFQtdEtiqueta.h"
#include "platform/vcl/TypeAhead.h"
#include "shell/Aplicacao.h"
#include "shell/TFConfiguracao.h"
#include "tests/shell/mainwindow/JanelaPrincipalTeste.h"
#include "ui_TFConfiguracao.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using janelateste::JanelaPrincipal;

// An X server with a window manager on a free display, for this process only: the programs end with it (and
// with the process, should it die first).
class ServidorX {
public:
    ServidorX()
    {
        for (const char* programa : {"Xvfb", "openbox", "xdotool"})
            if (QStandardPaths::findExecutable(QLatin1String(programa)).isEmpty())
                falta_ << QLatin1String(programa);
        if (!falta_.isEmpty() || !pasta_.isValid())
            return;
        // Xvfb picks a free display and writes its number once it takes connections.
        int canal[2];
        if (::pipe(canal) != 0)
            return;
        xvfb_ = iniciar({"Xvfb", "-displayfd", "3", "-screen", "0", "1366x768x24", "-nolisten", "tcp"}, canal[1]);
        ::close(canal[1]);
        QByteArray numero;
        pollfd leitura{canal[0], POLLIN, 0};
        char c = 0;
        while (!numero.endsWith('\n') && ::poll(&leitura, 1, 60000) > 0 && ::read(canal[0], &c, 1) == 1)
            numero += c;
        ::close(canal[0]);
        if (numero.trimmed().isEmpty())
            return;
        display_ = u':' + QString::fromLatin1(numero.trimmed());
        // openbox runs its start-up command once it manages the screen.
        const QString pronto = pasta_.filePath(QStringLiteral("openbox-pronto"));
        qputenv("DISPLAY", display_.toLatin1());
        wm_ = iniciar({"openbox", "--sm-disable", "--startup", QByteArray("touch ") + QFile::encodeName(pronto)}, -1);
        for (int i = 0; i < 1200 && !QFile::exists(pronto) && ::waitpid(wm_, nullptr, WNOHANG) == 0; ++i)
            ::usleep(50000);
        pronto_ = QFile::exists(pronto);
    }
    ~ServidorX()
    {
        for (pid_t pid : {wm_, xvfb_})
            if (pid > 0) {
                ::kill(pid, SIGTERM);
                ::waitpid(pid, nullptr, 0);
            }
    }

    bool pronto() const { return pronto_; }
    // Why there is no server: the programs missing, or the one that did not start.
    QString motivo() const
    {
        if (!falta_.isEmpty())
            return QStringLiteral("faltam %1 (scripts/deps os instala)").arg(falta_.join(QStringLiteral(", ")));
        return display_.isEmpty() ? QStringLiteral("o Xvfb não iniciou") : QStringLiteral("o openbox não iniciou em %1").arg(display_);
    }

private:
    // Starts `argv` with `fd` as its descriptor 3 (none when negative); its messages go to a file of the folder.
    pid_t iniciar(std::initializer_list<QByteArray> argv, int fd)
    {
        const QByteArray registro = QFile::encodeName(pasta_.filePath(QString::fromLatin1(*argv.begin()) + QStringLiteral(".log")));
        std::vector<QByteArray> copia(argv);
        std::vector<char*> args;
        for (QByteArray& a : copia)
            args.push_back(a.data());
        args.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid != 0)
            return pid;
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Its own files, not the user's.
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(pasta_.path()).constData(), 1);
        ::setenv("XDG_CACHE_HOME", QFile::encodeName(pasta_.path()).constData(), 1);
        const int saida = ::open(registro.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (saida >= 0) {
            ::dup2(saida, STDOUT_FILENO);
            ::dup2(saida, STDERR_FILENO);
        }
        if (fd >= 0 && fd != 3)
            ::dup2(fd, 3);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }

    QTemporaryDir pasta_;
    QStringList falta_;
    QString display_;
    pid_t xvfb_ = -1;
    pid_t wm_ = -1;
    bool pronto_ = false;
};

ServidorX* servidorX = nullptr;

const QString BarrasDemo = QStringLiteral("7891050000019");   // a product of the demo shop
const QString BarrasOrdemB = QStringLiteral("7890000077019"); // 7701

class FocoAposDialogos : public JanelaPrincipal {
protected:
    static void SetUpTestSuite()
    {
        JanelaPrincipal::SetUpTestSuite();
        static bool configurada = false;
        if (!std::exchange(configurada, true))
            ConfigurarAplicacao(*QCoreApplication::instance());
    }

    void SetUp() override
    {
        if (!servidorX->pronto()) {
            if (testsupport::serversRequired())
                GTEST_FAIL() << "servidor X com gerenciador de janelas: " << servidorX->motivo().toStdString();
            GTEST_SKIP() << "sem servidor X com gerenciador de janelas: " << servidorX->motivo().toStdString();
        }
        JanelaPrincipal::SetUp();
    }

    // The X window that has the X server's keyboard focus (0 when xdotool cannot tell within 5 s).
    static WId focoDoServidorX()
    {
        QProcess p;
        p.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(1000);
            return 0;
        }
        return WId(p.readAllStandardOutput().trimmed().toULongLong());
    }

    // Runs xdotool with `args` through the X server and waits for it, the window going on meanwhile.
    static bool xdotool(const QStringList& args)
    {
        QProcess p;
        QEventLoop espera;
        QObject::connect(&p, &QProcess::finished, &espera, &QEventLoop::quit);
        QObject::connect(&p, &QProcess::errorOccurred, &espera, &QEventLoop::quit);
        p.start(QStringLiteral("xdotool"), args);
        if (p.state() != QProcess::NotRunning)
            espera.exec();
        if (p.state() != QProcess::NotRunning)
            p.waitForFinished(60000);
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
};

// "Configuração" → "Gravar", the message "Configuração Salva com Sucesso" closed with Enter, then a scan typed
// where the keyboard is: twenty times over, it reaches the main window's scan field and finds its product.
TEST_F(FocoAposDialogos, AposAMensagemDaConfiguracaoALeituraChegaAJanelaPrincipal)
{
    abrirParaImprimir(true, VisualizarImpressao); // a scan only shows its product: nothing opens
    vcl::bindFormVariable(FImprimeEtiqueta, janela.get());
    TFConfiguracao& configuracao = vcl::ensureForm(FConfiguracao, static_cast<QWidget*>(janela.get()));
    configuracao.setListaImpressoras([] { return QStringList{QStringLiteral("Termica-Caixa")}; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == janela.get(); }, 30000))
        << "a janela principal não recebeu o teclado ao abrir";
    janela->Edit3->setFocus();
    const qint64 produtoDemo =
        numero(QStringLiteral("SELECT min(codproduto) FROM codigobarra WHERE codigobarra = '%1'").arg(BarrasDemo));
    ASSERT_GT(produtoDemo, 0);

    for (int vez = 1; vez <= 20; ++vez) {
        SCOPED_TRACE(vez);
        // Inside the settings: "Gravar" once the form has the keyboard, Enter on the message once it has it.
        bool gravou = false;
        bool enter = false;
        QString erro;
        const QMetaObject::Connection passo =
            QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &configuracao, [&](QWindow* ativa) {
                QWidget* modal = QApplication::activeModalWidget();
                if (!ativa || !modal || modal->windowHandle() != ativa)
                    return;
                if (!gravou && modal == &configuracao) {
                    gravou = true;
                    QMetaObject::invokeMethod(configuracao.ui->BitBtn1, &QPushButton::click, Qt::QueuedConnection);
                } else if (const auto* caixa = qobject_cast<QMessageBox*>(modal); gravou && !enter && caixa) {
                    enter = true;
                    if (caixa->text() != QStringLiteral("Configuração Salva com Sucesso"))
                        erro = QStringLiteral("mensagem inesperada: ") + caixa->text();
                    QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
                }
            });
        QTimer limite;
        limite.setSingleShot(true);
        QObject::connect(&limite, &QTimer::timeout, [&] {
            erro = QStringLiteral("a configuração não se fechou");
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        limite.start(60000);
        janela->BitBtn1Click();
        QObject::disconnect(passo);
        limite.stop();
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        ASSERT_TRUE(gravou && enter);

        // The scanner's next code, once the screen has settled (a scan lost to no window fails below): digits and
        // Enter, to wherever the X server sends the keys.
        const QString codigo = vez % 2 ? BarrasDemo : BarrasOrdemB;
        const qint64 produto = vez % 2 ? produtoDemo : 7701;
        (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == janela.get(); }, 10000);
        // The X server's own keyboard focus follows a moment later than Qt's active window: a person's scan never
        // comes within that moment, so the test's does not either.
        const bool focoX = QTest::qWaitFor([&] { return focoDoServidorX() == janela->winId(); }, 5000);
        // A scan only shows its product: any message it opens is a failure, said with its text and closed, so
        // the test ends instead of waiting on it.
        QString mensagem;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                mensagem += caixa->text() + u' ';
                caixa->done(QMessageBox::Ok);
            }
        });
        vigia.start(500);
        ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), codigo}));
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return codigoAtual() == produto && janela->Edit3->text() == codigo; }, 10000))
            << "a leitura " << codigo.toStdString() << " não chegou à janela principal (janela ativa: "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "nenhuma")
            << ", código de barras: \"" << janela->Edit3->text().toStdString() << "\", produto " << codigoAtual() << ")";
        vigia.stop();
        EXPECT_TRUE(mensagem.isEmpty()) << "a leitura abriu a mensagem: " << mensagem.toStdString()
                                        << (focoX ? "" : " (o teclado do servidor X não chegou à janela em 5 s)");
        if (HasFailure())
            return;
    }
}

// A scan and, at once, its count: "5" typed 80 ms after the scan's Enter, then Enter twice (to "OK", then on it),
// while "Quantidade" takes 1,5 s to open (a busy machine). The keys come to the dialog in order and the label is
// printed 5 times; the last job's count (3) is never printed for it.
TEST_F(FocoAposDialogos, QuantidadeDigitadaLogoAposALeituraChegaAoDialogoQueAbre)
{
    abrirParaImprimir(false, ImpressaoDireta); // a scan prints, asking the count first
    vcl::bindFormVariable(FImprimeEtiqueta, janela.get());
    TFQtdEtiqueta& quantidade = CaixaQuantidadeEtiquetas(janela.get());
    quantidade.Edt_QtdEtiqueta->setText(QStringLiteral("3")); // the last job's count
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == janela.get(); }, 30000));
    janela->Edit3->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return focoDoServidorX() == janela->winId(); }, 10000))
        << "o teclado do servidor X não chegou à janela principal";

    // The dialog's opening held back, the main thread busy, as under load: the keys wait at the server meanwhile.
    int aberturas = 0;
    const vcl::DialogOpeningHook anterior = vcl::setDialogOpeningHook([&](QWidget* dialogo) {
        if (dialogo == &quantidade && aberturas++ == 0)
            QThread::msleep(1500);
    });
    // Whatever stays open once the keys are all typed is told and closed (its "OK" for the count, so a lost
    // count shows as the count printed), so the test ends.
    QString aberto;
    QTimer vigia;
    QElapsedTimer desde;
    desde.start();
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || desde.elapsed() < 20000)
            return;
        aberto += modal->objectName() + u' ';
        if (modal == &quantidade)
            quantidade.Btn_QtdEtOk->click();
        else
            modal->close();
    });
    vigia.start(200);
    const size_t antes = gravador.jobs().size();
    // One xdotool a step: its "type" takes every word after it as text.
    QProcess::startDetached(QStringLiteral("sh"),
                            {QStringLiteral("-c"), QStringLiteral("xdotool type --delay 15 %1 && xdotool key Return && sleep 0.08 && "
                                                                  "xdotool type 5 && xdotool key --delay 80 Return Return")
                                                       .arg(BarrasDemo)});
    const bool impresso = QTest::qWaitFor([&] { return gravador.jobs().size() > antes && !QApplication::activeModalWidget(); }, 60000);
    vigia.stop();
    vcl::setDialogOpeningHook(anterior);
    ASSERT_TRUE(impresso) << "nada foi impresso (aberto: " << aberto.toStdString() << ", aberturas: " << aberturas
                          << ", código de barras: \"" << janela->Edit3->text().toStdString() << "\")";
    EXPECT_EQ(aberturas, 1);
    EXPECT_TRUE(aberto.isEmpty()) << "ficou aberto à espera: " << aberto.toStdString();
    ASSERT_EQ(gravador.jobs().size(), antes + 1);
    EXPECT_EQ(gravador.jobs().back().copies, 5) << "a quantidade digitada não chegou ao diálogo";
    EXPECT_EQ(quantidade.Edt_QtdEtiqueta->text(), QStringLiteral("5"));
}

// "Configuração" opened three times from the main window, under a window manager that frames it: it stands where
// it stood the first time (it used to open lower the second time).
TEST_F(FocoAposDialogos, ConfiguracaoAbreSempreNoMesmoLugar)
{
    abrirParaImprimir(true, VisualizarImpressao);
    vcl::bindFormVariable(FImprimeEtiqueta, janela.get());
    TFConfiguracao& configuracao = vcl::ensureForm(FConfiguracao, static_cast<QWidget*>(janela.get()));
    configuracao.setListaImpressoras([] { return QStringList{QStringLiteral("Termica-Caixa")}; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == janela.get(); }, 30000));
    QList<QRect> lugares;
    for (int vez = 1; vez <= 3; ++vez) {
        SCOPED_TRACE(vez);
        QTimer::singleShot(0, &configuracao, [&] {
            // Read once the window manager has framed it and given it the keyboard.
            (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == &configuracao; }, 30000);
            (void)QTest::qWaitFor([&] { return configuracao.frameGeometry() != configuracao.geometry(); }, 5000);
            QTest::qWait(200);
            lugares << configuracao.geometry();
            configuracao.reject();
        });
        janela->BitBtn1Click();
        ASSERT_EQ(lugares.size(), vez);
    }
    const auto texto = [](const QRect& r) {
        return QStringLiteral("(%1,%2) %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    EXPECT_EQ(texto(lugares.at(1)), texto(lugares.at(0)));
    EXPECT_EQ(texto(lugares.at(2)), texto(lugares.at(0)));
}

} // namespace

int main(int argc, char** argv)
{
    ServidorX x;
    servidorX = &x;
    qputenv("QT_QPA_PLATFORM", x.pronto() ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ImprimeEtiquetaTestes"));
    QApplication::setApplicationName(QStringLiteral("ImprimeEtiquetaTestes"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
