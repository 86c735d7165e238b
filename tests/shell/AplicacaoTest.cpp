// What the program sets up around its windows: the notice while a label goes to a print server that keeps the
// window waiting (here one that never answers), and a quiet start without XDG_RUNTIME_DIR.
#include "dialogs/TFQtdEtiqueta.h"
#include "platform/report/PrintSink.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/ReportError.h"
#include "platform/report/SendingNotice.h"
#include "shell/Aplicacao.h"
#include "tests/support/Modal.h"
#include "tests/support/Sockets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QLabel* avisoVisivel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("AvisoEnvioEtiqueta") && w->isVisible())
            return qobject_cast<QLabel*>(w);
    return nullptr;
}

// Without XDG_RUNTIME_DIR Qt said "QStandardPaths: XDG_RUNTIME_DIR not set" on every start. The program sets it
// to a folder of this user's alone, made or closed as needed; a link planted there is not followed.
// First in the file, as in main(): changing the environment while another thread reads it is undefined, and the
// silent server's test below leaves the print server lookup it gave up on running (libcups reads the environment).
TEST(Aplicacao, WithoutXdgRuntimeDirTheStartIsQuietInAPrivateFolder)
{
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR"), tmp = qgetenv("TMPDIR");
    const bool tinhaXdg = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const auto devolver = qScopeGuard([&] {
        if (tinhaXdg)
            qputenv("XDG_RUNTIME_DIR", xdg);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", tmp);
    });
    static QStringList avisos;
    const QtMessageHandler anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        avisos << m;
    });
    const auto restaurar = qScopeGuard([&] { qInstallMessageHandler(anterior); });

    enum class Antes { Nada, PastaAberta, Link };
    for (const Antes antes : {Antes::Nada, Antes::PastaAberta, Antes::Link}) {
        SCOPED_TRACE(int(antes));
        QTemporaryDir temp, outra;
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        qunsetenv("XDG_RUNTIME_DIR");
        const QString pasta = temp.filePath(QStringLiteral("runtime-%1").arg(::getuid()));
        if (antes == Antes::PastaAberta) {
            ASSERT_EQ(::mkdir(QFile::encodeName(pasta).constData(), 0755), 0);
        }
        if (antes == Antes::Link) {
            ASSERT_TRUE(QFile::link(outra.path(), pasta));
        }
        avisos.clear();
        PrepararPastaDeExecucao();
        if (antes == Antes::Link) {
            EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"));
            continue;
        }
        EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), pasta);
        struct stat dados {};
        ASSERT_EQ(::stat(QFile::encodeName(pasta).constData(), &dados), 0);
        EXPECT_EQ(dados.st_mode & 0777, 0700u);
        EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), pasta);
        EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();
    }
    // One set by the session stays.
    qputenv("XDG_RUNTIME_DIR", "/run/user/4321");
    PrepararPastaDeExecucao();
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), QByteArray("/run/user/4321"));
}

// The copies dialog answered, then the label to a server that takes the connection and never answers: while the
// program waits for it the window paints once, the dialog gone and the notice up; the failure says what to
// check, and the notice goes with it.
TEST(Aplicacao, ASilentPrintServerShowsTheNoticeWhileItWaitsAndSaysWhatToCheck)
{
    ConfigurarAplicacao(*qApp); // as main() does
    const auto semAviso = qScopeGuard([] { report::setSendingNotice({}); });
    const int mudo = testsupport::listenOn(0);
    const auto fechar = qScopeGuard([&] { ::close(mudo); });
    sockaddr_in endereco{};
    socklen_t tamanho = sizeof endereco;
    ASSERT_EQ(::getsockname(mudo, reinterpret_cast<sockaddr*>(&endereco), &tamanho), 0);
    const QString servidor = QStringLiteral("127.0.0.1:%1").arg(ntohs(endereco.sin_port));
    const QByteArray antes = qgetenv("CUPS_SERVER");
    const auto devolver = qScopeGuard([&] { qputenv("CUPS_SERVER", antes); });
    qputenv("CUPS_SERVER", servidor.toUtf8());

    QWidget janela;
    janela.resize(600, 400);
    janela.show();
    QApplication::setActiveWindow(&janela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    TFQtdEtiqueta dialogo(&janela);
    {
        testsupport::ModalAnswerer dialogos;
        dialogos.expect().typeText(QStringLiteral("1")).clickButton(QStringLiteral("OK"));
        ASSERT_EQ(dialogo.exec(), QDialog::Accepted);
    }

    bool enviando = false;
    struct Tela {
        bool durante = false;
        QString aviso;
        bool dialogoVisivel = true;
    };
    std::optional<Tela> vista;
    QTimer::singleShot(0, &janela, [&] {
        vista = Tela{enviando, avisoVisivel() ? avisoVisivel()->text() : QString(), dialogo.isVisible()};
    });
    report::PreparedReport etiqueta;
    report::PreparedItem texto;
    texto.rectMm = QRectF(5, 5, 80, 10);
    texto.text = QStringLiteral("CAFE");
    texto.color = Qt::black;
    etiqueta.pages.push_back({QSizeF(100, 29), {texto}});
    QString erro;
    enviando = true;
    try {
        report::PrinterOutput::print(etiqueta, report::PrintOptions{QStringLiteral("Etiquetadora"), 1, false});
    } catch (const report::Error& e) {
        erro = e.message();
    }
    enviando = false;

    ASSERT_TRUE(vista.has_value()) << "the window never painted while the label was being sent";
    EXPECT_TRUE(vista->durante);
    EXPECT_EQ(vista->aviso, QStringLiteral("Enviando a etiqueta para \"Etiquetadora\"…"));
    EXPECT_FALSE(vista->dialogoVisivel);
    EXPECT_EQ(avisoVisivel(), nullptr);
    EXPECT_EQ(erro, QStringLiteral("Não foi possível imprimir em \"Etiquetadora\": o CUPS não respondeu (%1). "
                                   "Verifique se o servidor de impressão (CUPS) em %1 está funcionando e acessível a "
                                   "partir deste computador, e se a impressora \"Etiquetadora\" está ligada e "
                                   "conectada (cabo ou rede); depois imprima de novo.")
                        .arg(servidor));
}

// A run that follows its own jobs shows its own progress; a question about the job puts the notice away while
// it is asked.
TEST(Aplicacao, TheNoticeStaysOutOfRunsWithTheirOwnProgressAndOfQuestions)
{
    QStringList vistos;
    report::setSendingNotice([&](const QString& impressora) -> std::function<void()> {
        vistos << QStringLiteral("+") + impressora;
        return [&] { vistos << QStringLiteral("-"); };
    });
    const auto semAviso = qScopeGuard([] { report::setSendingNotice({}); });
    {
        const report::ScopedSentJobs acompanhada;
        const report::ScopedSendingNotice envio(QStringLiteral("Fila"));
    }
    EXPECT_TRUE(vistos.isEmpty());
    {
        const report::ScopedSendingNotice envio(QStringLiteral("Fila"));
        const report::ScopedSendingNotice dentro(QStringLiteral("Fila"));
        const report::PausedSendingNotice pergunta;
        EXPECT_EQ(vistos, (QStringList{"+Fila", "-"}));
    }
    EXPECT_EQ(vistos, (QStringList{"+Fila", "-", "+Fila", "-"}));
}

} // namespace
