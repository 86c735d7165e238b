#include "platform/vcl/Dialogs.h"
#include "tests/support/Modal.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using testsupport::ModalAnswerer;

namespace {

// A small form that refuses an empty text with a nested message box, as the label dialogs do.
class MessageForm : public QDialog {
public:
    MessageForm()
    {
        setObjectName("FMensagemEtiqueta");
        setWindowTitle("Mensagem Etiqueta");
        edit = new QLineEdit(this);
        edit->setObjectName("Memo1");
        auto* ok = new QPushButton("&Confirmar", this);
        auto* cancel = new QPushButton("Cancelar", this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        connect(ok, &QPushButton::clicked, this, [this] {
            if (edit->text().isEmpty())
                vcl::showMessage("Informe uma mensagem!");
            else
                accept();
        });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    QLineEdit* edit;
};

TEST(ModalAnswerer, AnswersASequenceOfDialogsInOrder)
{
    ModalAnswerer dialogs;
    dialogs.expect().clickButton("Não");
    dialogs.expect().clickButton("Sim");
    const int first = vcl::messageDlg("Primeira?", vcl::MsgDlgType::Confirmation, vcl::mbYesNo);
    const int second = vcl::messageDlg("Segunda?", vcl::MsgDlgType::Confirmation, vcl::mbYesNo);
    EXPECT_EQ(first, vcl::mrNo);
    EXPECT_EQ(second, vcl::mrYes);
    EXPECT_TRUE(dialogs.done());
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[0].text, "Primeira?");
    EXPECT_EQ(dialogs.shown()[1].text, "Segunda?");
    EXPECT_EQ(dialogs.shown()[1].className, "vcl::MessageDialog");
}

TEST(ModalAnswerer, NestedMessageThenTheSameFormAgain)
{
    MessageForm form;
    ModalAnswerer dialogs;
    dialogs.expect().expectName("FMensagemEtiqueta").clickButton("Confirmar"); // empty: refused
    dialogs.expect().clickButton("OK");                                        // the nested message
    dialogs.expect().typeText("Feliz Natal", "Memo1").clickButton("Confirmar");
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_EQ(form.edit->text(), "Feliz Natal");
    ASSERT_EQ(dialogs.shown().size(), 3);
    EXPECT_EQ(dialogs.shown()[0].buttons, QStringList({"Confirmar", "Cancelar"}));
    EXPECT_EQ(dialogs.shown()[1].text, "Informe uma mensagem!");
    EXPECT_EQ(dialogs.shown()[2].objectName, "FMensagemEtiqueta");
}

TEST(ModalAnswerer, DialogOpenedLaterIsAnsweredWhileWaiting)
{
    int answer = -1;
    QTimer::singleShot(50, [&] { answer = vcl::messageBox("Depois", "Aviso", vcl::MB_OKCANCEL); });
    ModalAnswerer dialogs;
    dialogs.expect().clickButton("Cancelar");
    EXPECT_TRUE(dialogs.waitDone());
    EXPECT_EQ(answer, vcl::IDCANCEL);
}

TEST(ModalAnswerer, MistakesFailTheTestInsteadOfHanging)
{
    int result = -1;
    EXPECT_NONFATAL_FAILURE(
        {
            ModalAnswerer none;
            result = vcl::messageDlg("Ninguém esperava", vcl::MsgDlgType::Warning, vcl::mbOKCancel);
        },
        "unexpected dialog");
    EXPECT_EQ(result, vcl::mrCancel); // closed by its Escape button

    EXPECT_NONFATAL_FAILURE(
        {
            ModalAnswerer dialogs;
            dialogs.expect().clickButton("Talvez");
            result = vcl::messageBox("Sim ou não?", "Confirmar", vcl::MB_YESNO);
        },
        "no button \"Talvez\"");

    EXPECT_NONFATAL_FAILURE(
        {
            ModalAnswerer dialogs;
            dialogs.expect().clickButton("OK");
        },
        "did not appear");

    EXPECT_NONFATAL_FAILURE(
        {
            ModalAnswerer dialogs;
            dialogs.expect().expectName("FQtdEtiqueta").clickButton("OK");
            vcl::showMessage("outra coisa");
        },
        "expected dialog \"FQtdEtiqueta\"");
}

} // namespace
