// A real X server with a window manager for the window's keyboard tests (Xvfb and openbox, started by the test
// program on a display of its own; keys typed through the server by xdotool): the server itself, and the fixture
// that drives the main window through it.
#pragma once

#include "tests/shell/mainwindow/JanelaPrincipalTeste.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace janelateste {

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
        return display_.isEmpty() ? QStringLiteral("o Xvfb não iniciou")
                                  : QStringLiteral("o openbox não iniciou em %1").arg(display_);
    }

private:
    // Starts `argv` with `fd` as its descriptor 3 (none when negative); its messages go to a file of the folder.
    pid_t iniciar(std::initializer_list<QByteArray> argv, int fd)
    {
        const QByteArray registro =
            QFile::encodeName(pasta_.filePath(QString::fromLatin1(*argv.begin()) + QStringLiteral(".log")));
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

// The program's X server (main() makes it before the application, which connects to it).
inline ServidorX* servidorX = nullptr;

// The main window on the X server: skipped (failed where servers are required) without one.
class JanelaNoServidorX : public JanelaPrincipal {
protected:
    void SetUp() override
    {
        if (!servidorX || !servidorX->pronto()) {
            const QString motivo = servidorX ? servidorX->motivo() : QStringLiteral("nenhum servidor X");
            if (testsupport::serversRequired())
                GTEST_FAIL() << "servidor X com gerenciador de janelas: " << motivo.toStdString();
            GTEST_SKIP() << "sem servidor X com gerenciador de janelas: " << motivo.toStdString();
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

// The test program's main(): its X server first, then the application on it (offscreen without one).
inline int principalNoServidorX(int argc, char** argv)
{
    ServidorX x;
    servidorX = &x;
    qputenv("QT_QPA_PLATFORM", x.pronto() ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ImprimeEtiquetaTestes"));
    QApplication::setApplicationName(QStringLiteral("ImprimeEtiquetaTestes"));
    ::testing::InitGoogleTest(&argc, argv);
    const int resultado = RUN_ALL_TESTS();
    servidorX = nullptr;
    return resultado;
}

} // namespace janelateste
