// Runs under vcl::Application (its own main), to check the default error display of the event loop and that
// each action of the user is a print of its own.
#include "platform/report/PrintQuestion.h"
#include "platform/rtl/Errors.h"
#include "platform/vcl/Application.h"
#include "tests/support/Modal.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Collects what handleException reports and what is logged as a fault while it lives.
class Reports {
public:
    Reports()
    {
        m_previousHook = vcl::setExceptionHook([this](const QString& m) { shown << m; });
        s_faults = &faults;
        m_previousHandler = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
            if (type == QtCriticalMsg && s_faults)
                *s_faults << m;
        });
    }
    ~Reports()
    {
        qInstallMessageHandler(m_previousHandler);
        s_faults = nullptr;
        vcl::setExceptionHook(m_previousHook);
    }
    QStringList shown;
    QStringList faults;

private:
    static inline QStringList* s_faults = nullptr;
    vcl::ExceptionHook m_previousHook;
    QtMessageHandler m_previousHandler = nullptr;
};

class Form : public QObject {
public:
    int clicks = 0;
    bool lastChecked = false;
    void imprimirClick()
    {
        ++clicks;
        throw rtl::ConvertError("'12a' não é um valor inteiro válido");
    }
    void marcadoClick(bool checked)
    {
        lastChecked = checked;
        throw vcl::Exception("Impressora não configurada");
    }
};

// Handlers connected through the forms layer catch their own exceptions: the message is shown where it was
// thrown, nothing unwinds through Qt's frames (the last resort logs nothing), and the next event works.
TEST(Application, ExceptionInAConnectedHandlerIsShownAndTheNextEventWorks)
{
    Reports reports;
    Form form;
    QPushButton imprimir("Imprimir");
    QPushButton marcar("Marcar");
    marcar.setCheckable(true);
    vcl::connect(&imprimir, &QPushButton::clicked, &form, &Form::imprimirClick); // ignores the signal's argument
    vcl::connect(&marcar, &QPushButton::clicked, &form, &Form::marcadoClick);    // takes it
    QTest::mouseClick(&imprimir, Qt::LeftButton);
    QTest::mouseClick(&imprimir, Qt::LeftButton);
    QTest::mouseClick(&marcar, Qt::LeftButton);
    EXPECT_EQ(form.clicks, 2);
    EXPECT_TRUE(form.lastChecked);
    EXPECT_EQ(reports.shown, QStringList({"'12a' não é um valor inteiro válido", "'12a' não é um valor inteiro válido",
                                          "Impressora não configurada"}));

    // From a timer while a loop runs: the loop keeps running and later events are delivered.
    reports.shown.clear();
    QTimer timer;
    timer.setSingleShot(true);
    vcl::connect(&timer, &QTimer::timeout, &form, [] { throw std::runtime_error("Conexão recusada"); });
    timer.start(0);
    QTimer::singleShot(0, &form, vcl::guarded([] { throw vcl::Abort(); })); // silent
    QTimer::singleShot(0, &form, vcl::guarded([] { throw QStringLiteral("Código Não Encontrado!"); }));
    bool later = false;
    QTimer::singleShot(20, &form, [&] { later = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return later; }, 30000));
    reports.shown.sort(); // the zero timer and the queued calls come in no set order
    EXPECT_EQ(reports.shown, QStringList({"Conexão recusada", "Código Não Encontrado!"}));

    QTest::mouseClick(&imprimir, Qt::LeftButton);
    EXPECT_EQ(form.clicks, 3);
    EXPECT_EQ(reports.faults, QStringList());
}

// A handler Qt called without the guard still gets its message shown by notify, which logs it as a fault.
TEST(Application, NotifyIsTheLastResortAndLogsIt)
{
    struct Unguarded : QObject {
        bool event(QEvent*) override { throw vcl::Exception("Sem conexão com o banco de dados"); }
    } receiver;
    Reports reports;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&receiver, &event);
    EXPECT_EQ(reports.shown, QStringList({"Sem conexão com o banco de dados"}));
    ASSERT_EQ(reports.faults.size(), 1);
    EXPECT_TRUE(reports.faults.at(0).contains("Sem conexão com o banco de dados")) << reports.faults.at(0).toStdString();
}

// A click is a print of its own: what its handler sends asks once per cause; the next click asks again, and so
// does a click in a dialog the first one left open, on its own; a timer's work is part of no click's print.
TEST(Application, EachActionOfTheUserIsAPrintOfItsOwn)
{
    QStringList asked;
    const report::ScopedPrintQuestion question([&](const QString& q) {
        asked << q;
        return true;
    });
    const auto printTwice = [](const QString& who) {
        report::askToPrintOnce(QStringLiteral("border"), who);
        report::askToPrintOnce(QStringLiteral("border"), who);
    };
    QPushButton print("Imprimir");
    vcl::connect(&print, &QPushButton::clicked, &print, [&] { printTwice(QStringLiteral("click")); });
    QTest::mouseClick(&print, Qt::LeftButton);
    QTest::mouseClick(&print, Qt::LeftButton);
    EXPECT_EQ(asked.join(u' ').toStdString(), "click click");

    asked.clear();
    QPushButton form("Etiqueta N.F.");
    vcl::connect(&form, &QPushButton::clicked, &form, [&] {
        printTwice(QStringLiteral("form"));
        QDialog dialog;
        QPushButton inside("Imprimir", &dialog);
        vcl::connect(&inside, &QPushButton::clicked, &dialog, [&] { printTwice(QStringLiteral("inside")); });
        testsupport::ModalAnswerer dialogs;
        dialogs.expect().clickButton("Imprimir");
        dialogs.expect().clickButton("Imprimir");
        dialogs.expect().run([](QWidget* d) { static_cast<QDialog*>(d)->accept(); });
        dialog.exec();
        EXPECT_TRUE(dialogs.done());
        printTwice(QStringLiteral("form"));
    });
    QTest::mouseClick(&form, Qt::LeftButton);
    EXPECT_EQ(asked.join(u' ').toStdString(), "form inside inside");

    asked.clear();
    bool done = false;
    QTimer::singleShot(0, &print, [&] {
        printTwice(QStringLiteral("timer"));
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    EXPECT_EQ(asked.join(u' ').toStdString(), "timer timer");
}

TEST(Application, WithoutAHookTheMessageIsShownInAnErrorBox)
{
    testsupport::ModalAnswerer dialogs;
    dialogs.expect().expectName("ExceptionMessage").clickButton("OK");
    bool later = false;
    QTimer::singleShot(0, qApp, vcl::guarded([] { throw vcl::Exception("Impressora não configurada"); }));
    QTimer::singleShot(30, [&] { later = true; });
    EXPECT_TRUE(dialogs.waitDone());
    EXPECT_TRUE(QTest::qWaitFor([&] { return later; }, 30000));
    EXPECT_EQ(dialogs.last().text, "Impressora não configurada");
    EXPECT_EQ(dialogs.last().icon, int(QMessageBox::Critical));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
