// The keyboard given back when a dialog closes (its own program: the return is installed for the whole
// application). On the offscreen platform a window asked to take the keyboard gets it at once, so what is tested
// is whether the program asks, and whom.
#include "platform/vcl/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Shown with the keyboard, as the window manager gives it to a window that opens (the offscreen platform does not).
void ativar(QWidget& janela)
{
    janela.show();
    QApplication::setActiveWindow(&janela);
    ASSERT_EQ(QApplication::activeWindow(), &janela) << janela.objectName().toStdString();
}

// A form's message closed with Enter, then the form itself: the main window beneath gets the keyboard back,
// also when a busy window manager's focus reaches the message only after it closed.
TEST(KeyboardReturn, TheMainWindowGetsTheKeyboardBackAfterAFormAndItsMessageClose)
{
    static const bool instalado = (vcl::installKeyboardReturn(*qApp), true);
    (void)instalado;
    for (const bool focoAtrasado : {false, true}) {
        SCOPED_TRACE(focoAtrasado ? "o foco chega à mensagem depois de ela fechar" : "sem atraso");
        QWidget principal;
        principal.setObjectName(QStringLiteral("principal"));
        ativar(principal);
        QDialog formulario(&principal);
        formulario.setObjectName(QStringLiteral("formulario"));
        formulario.setWindowModality(Qt::ApplicationModal);
        ativar(formulario);
        QMessageBox mensagem(&formulario);
        mensagem.setObjectName(QStringLiteral("mensagem"));
        mensagem.setWindowModality(Qt::ApplicationModal);
        ativar(mensagem);

        mensagem.hide();
        if (focoAtrasado)
            QApplication::setActiveWindow(&mensagem);
        else
            QApplication::setActiveWindow(nullptr);
        formulario.hide();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &principal; }, 5000))
            << "janela ativa: "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "nenhuma");
    }
}

} // namespace
