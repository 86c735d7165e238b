#include "shell/Aplicacao.h"

#include "platform/report/PrintQuestion.h"
#include "platform/report/SendingNotice.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/EnterKey.h"
#include "platform/vcl/ScreenFit.h"
#include "platform/vcl/TypeAhead.h"
#include "platform/vcl/WholeTitles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTranslator>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Words Qt 6 asks for under a context its pt_BR translation does not carry yet (the file dialog's "Tipo"
// column showed "Folder").
class TraducaoComplementar : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* contexto, const char* texto, const char*, int) const override
    {
        if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0)
            return {};
        static const struct {
            const char* ingles;
            const char* portugues;
        } palavras[] = {{"Folder", "Pasta"}, {"File Folder", "Pasta"}, {"Drive", "Unidade"}, {"Shortcut", "Atalho"}};
        for (const auto& p : palavras)
            if (qstrcmp(texto, p.ingles) == 0)
                return QString::fromUtf8(p.portugues);
        return {};
    }
    bool isEmpty() const override { return false; }
};

bool portugues(const char* variavel)
{
    return qEnvironmentVariable(variavel).startsWith(QLatin1String("pt"));
}

} // namespace

void PrepararLocalidade()
{
    // Qt takes the time format from LC_ALL, else LC_TIME, else LANG; a machine in "C" or English showed
    // "14 Dec". The variable is set only while Qt reads it: the C library and the programs started from here
    // keep the machine's locale (pt_BR may not even be installed there).
    const char* efetiva = !qEnvironmentVariableIsEmpty("LC_ALL")    ? "LC_ALL"
                          : !qEnvironmentVariableIsEmpty("LC_TIME") ? "LC_TIME"
                                                                    : "LANG";
    if (portugues(efetiva))
        return;
    const QByteArray antes = qgetenv(efetiva);
    const bool havia = qEnvironmentVariableIsSet(efetiva);
    qputenv(efetiva, "pt_BR.UTF-8");
    (void)QLocale::system();
    if (havia)
        qputenv(efetiva, antes);
    else
        qunsetenv(efetiva);
}

void PrepararPastaDeExecucao()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray pasta = QFile::encodeName(QDir::tempPath()) + "/runtime-" + QByteArray::number(uint(::getuid()));
    if (::mkdir(pasta.constData(), 0700) != 0 && errno != EEXIST)
        return;
    struct stat dados {};
    if (::lstat(pasta.constData(), &dados) != 0 || !S_ISDIR(dados.st_mode) || dados.st_uid != ::getuid())
        return;
    // Our own folder left open by something else is closed again, as Qt does.
    if ((dados.st_mode & 0777) != 0700 && ::chmod(pasta.constData(), 0700) != 0)
        return;
    qputenv("XDG_RUNTIME_DIR", pasta);
}

void ConfigurarAplicacao(QCoreApplication& app)
{
    app.setApplicationName(QStringLiteral("ImprimeEtiqueta"));
    app.setApplicationVersion(QStringLiteral(ETIQUETA_VERSAO));
    CarregarTraducaoQt(app);
    // What the program notes for its developers stays out of a shop's terminal; QT_LOGGING_RULES shows it.
    QLoggingCategory::setFilterRules(QStringLiteral("etiqueta.*.debug=false"));
    vcl::installWholeTitles(app);
    vcl::installScreenFit(app);
    vcl::installKeyboardReturn(app);
    vcl::installEnterOnButtons(app);
    vcl::installTypeAhead(app);
    report::setDefaultPrintQuestion(PerguntarAntesDeImprimir);
    report::setSendingNotice(AvisarEnvioEtiqueta);
    report::setWaitingNotice(AvisarEtiquetasNaFila);
}

void AvisarEtiquetasNaFila(const QString& texto)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<const QApplication*>(app) || QThread::currentThread() != app->thread())
        return;
    vcl::messageDlg(texto, vcl::MsgDlgType::Warning, vcl::mbOK);
}

std::function<void()> AvisarEnvioEtiqueta(const QString& impressora)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<const QApplication*>(app) || QThread::currentThread() != app->thread())
        return {};
    QWidget* sobre = QApplication::activeWindow();
    auto* aviso = new QLabel(QStringLiteral("Enviando a etiqueta para \"%1\"…").arg(impressora), sobre,
                             Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    aviso->setObjectName(QStringLiteral("AvisoEnvioEtiqueta"));
    aviso->setAttribute(Qt::WA_ShowWithoutActivating);
    aviso->setFrameStyle(QFrame::Panel | QFrame::Raised);
    aviso->setLineWidth(2);
    aviso->setMargin(16);
    aviso->adjustSize();
    const QScreen* tela = sobre ? sobre->screen() : QGuiApplication::primaryScreen();
    const QRect area = sobre ? sobre->frameGeometry() : tela ? tela->availableGeometry() : QRect();
    aviso->move(area.center() - aviso->rect().center());
    aviso->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Painted now, the dialog that closed before it gone from the screen: the send keeps the event loop busy.
    // The user's input waits for the send.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return [guarda = QPointer<QLabel>(aviso)] {
        QApplication::restoreOverrideCursor();
        delete guarda.data();
    };
}

bool PerguntarAntesDeImprimir(const QString& pergunta)
{
    // A window asks only on the window's thread; elsewhere nobody can answer, and nothing prints.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return false;
    return vcl::askBeforePrinting(pergunta, vcl::messageDlgCaption(vcl::MsgDlgType::Confirmation),
                                  vcl::MsgDlgType::Confirmation, vcl::mbYesNo) == vcl::mrYes;
}

bool CarregarTraducaoQt(QCoreApplication& app)
{
    // Portuguese whatever the machine's locale: the shops are Brazilian, and a root shell often runs in "C".
    auto* traducao = new QTranslator(&app);
    if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traducao;
        return false;
    }
    // Installed first, asked last: Qt's own translation wins where it has the word.
    app.installTranslator(new TraducaoComplementar(&app));
    return app.installTranslator(traducao);
}
