#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExitFilter.h"
#include "tests/support/Modal.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(ExitFilter, OnlyMovesBetweenControlsOfTheWindowAreExits)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* codigo = new QLineEdit(&window);
    auto* quantidade = new QLineEdit(&window);
    layout->addWidget(codigo);
    layout->addWidget(quantidade);
    int codigoExits = 0, quantidadeExits = 0, quantidadeEnters = 0;
    QObject::connect(vcl::ExitFilter::install(codigo), &vcl::ExitFilter::exited, [&] {
        ++codigoExits;
        // A scan's exit handler that asks something takes the focus away from the next control.
        vcl::messageDlg("Imprimir?", vcl::MsgDlgType::Confirmation, vcl::mbYesNo);
    });
    auto* filter = vcl::ExitFilter::install(quantidade);
    QObject::connect(filter, &vcl::ExitFilter::exited, [&] { ++quantidadeExits; });
    QObject::connect(filter, &vcl::ExitFilter::entered, [&] { ++quantidadeEnters; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    codigo->setFocus(Qt::OtherFocusReason);

    testsupport::ModalAnswerer dialogs;
    dialogs.expect().clickButton("Sim");
    QTest::keyClick(codigo, Qt::Key_Tab); // to quantidade; the dialog opens from codigo's exit
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(codigoExits, 1);
    EXPECT_EQ(quantidadeExits, 0); // losing the focus to the dialog is no exit
    EXPECT_LE(quantidadeEnters, 1); // and getting it back is no second enter
    // The offscreen platform does not hand the activation back when a dialog closes; a desktop does.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_LE(quantidadeEnters, 1);
    EXPECT_TRUE(quantidade->hasFocus());

    // A dialog opened while the focus stays in the edit, and a popup menu, are no exits either.
    dialogs.expect().clickButton("OK");
    vcl::showMessage("Aviso qualquer");
    QMenu menu(&window);
    menu.addAction("Copiar");
    menu.popup(quantidade->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    menu.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible(); }));
    QApplication::processEvents();
    EXPECT_EQ(quantidadeExits, 0);

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(quantidade, Qt::Key_Backtab);
    EXPECT_EQ(quantidadeExits, 1);
    EXPECT_EQ(codigoExits, 1);
}

} // namespace
