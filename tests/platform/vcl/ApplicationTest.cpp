// Runs under vcl::Application (its own main), to check the default error display of the event loop.
#include "platform/rtl/Errors.h"
#include "platform/vcl/Application.h"
#include "tests/support/Modal.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(Application, ExceptionInAHandlerIsReportedAndTheLoopGoesOn)
{
    QStringList reported;
    const auto previous = vcl::setExceptionHook([&](const QString& m) { reported << m; });
    QPushButton button("Imprimir");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        throw rtl::ConvertError("'12a' não é um valor inteiro válido");
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(reported, QStringList({"'12a' não é um valor inteiro válido", "'12a' não é um valor inteiro válido"}));

    // Thrown from a timer while a loop runs: the loop keeps running and later events are delivered.
    reported.clear();
    bool later = false;
    QTimer::singleShot(0, [] { throw std::runtime_error("Conexão recusada"); });
    QTimer::singleShot(0, [] { throw vcl::Abort(); }); // silent
    QTimer::singleShot(0, [] { throw QStringLiteral("Código Não Encontrado!"); });
    QTimer::singleShot(20, [&] { later = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return later; }, 2000));
    EXPECT_EQ(reported, QStringList({"Conexão recusada", "Código Não Encontrado!"}));
    vcl::setExceptionHook(previous);
}

TEST(Application, WithoutAHookTheMessageIsShownInAnErrorBox)
{
    testsupport::ModalAnswerer dialogs;
    dialogs.expect().expectName("ExceptionMessage").clickButton("OK");
    bool later = false;
    QTimer::singleShot(0, [] { throw vcl::Exception("Impressora não configurada"); });
    QTimer::singleShot(30, [&] { later = true; });
    EXPECT_TRUE(dialogs.waitDone());
    EXPECT_TRUE(QTest::qWaitFor([&] { return later; }, 2000));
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
