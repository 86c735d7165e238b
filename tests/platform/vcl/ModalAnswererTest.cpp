/*
 * Tests for testsupport::ModalAnswerer, which answers modal dialogs for a test. Each expect()
 * queues one answer, and the next dialog shown takes the oldest unused answer. shown() records
 * each answered showing's text, class, buttons and object name. The forms built here nest a
 * message inside a form, close late in several ways, or refuse to close. With them the tests check
 * that one showing is counted once, that a still-open form takes the next answer, and that a later
 * answerer gets a showing the first one no longer expects. Mistakes surface as non-fatal gtest
 * failures, which EXPECT_NONFATAL_FAILURE matches by their text.
 */
#include "platform/vcl/Dialogs.h"
#include "tests/support/Modal.h"

#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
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
        // This is the name that typeText targets in the nested-message test.
        edit->setObjectName("Memo1");
        // The ampersand marks a mnemonic; the tests click and list this button as "Confirmar",
        // without it.
        auto* ok = new QPushButton("&Confirmar", this);
        auto* cancel = new QPushButton("Cancelar", this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        // An empty edit opens a nested message while the form stays open, so after the message is
        // answered the same form needs another answer; only a non-empty text accepts the form.
        connect(ok, &QPushButton::clicked, this, [this] {
            if (edit->text().isEmpty())
                vcl::showMessage("Informe uma mensagem!");
            else
                accept();
        });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    // The dialog owns this edit as its child; the field is public so a test can read the text
    // after exec returns.
    QLineEdit* edit;
};

// Two messageDlg calls in a row take their answers in queue order, so the first question gets
// "Não" (mrNo) and the second gets "Sim" (mrYes).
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

// Traced: exec shows the form; the first answer confirms the empty edit, which opens the message;
// the second answer closes the message; the third types into Memo1 and confirms, so exec returns
// Accepted and the text is kept.
TEST(ModalAnswerer, NestedMessageThenTheSameFormAgain)
{
    MessageForm form;
    ModalAnswerer dialogs;
    // With expectName, the answer fails unless the dialog's objectName matches.
    dialogs.expect().expectName("FMensagemEtiqueta").clickButton("Confirmar"); // empty: refused
    dialogs.expect().clickButton("OK");                                        // the nested message
    dialogs.expect().typeText("Feliz Natal", "Memo1").clickButton("Confirmar");
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_EQ(form.edit->text(), "Feliz Natal");
    ASSERT_EQ(dialogs.shown().size(), 3);
    // The recorded buttons are the form's buttons in layout order, with the mnemonic ampersand
    // dropped.
    EXPECT_EQ(dialogs.shown()[0].buttons, QStringList({"Confirmar", "Cancelar"}));
    EXPECT_EQ(dialogs.shown()[1].text, "Informe uma mensagem!");
    EXPECT_EQ(dialogs.shown()[2].objectName, "FMensagemEtiqueta");
}

// How a form's "Confirmar" closes it: at once, through queued calls, after a loop of its own (a job it waits
// for, longer than a busy machine's scheduling gaps), or not at all (it refuses).
enum class Fecho { Imediato, Enfileirado, DoisEnfileirados, ComLaco, Recusa };

// Confirmar closes this form in the way its Fecho gives; Cancelar always rejects at once.
class SlowForm : public QDialog {
public:
    explicit SlowForm(Fecho fecho)
    {
        setObjectName("FLento");
        auto* ok = new QPushButton("Confirmar", this);
        auto* cancel = new QPushButton("Cancelar", this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(ok, &QPushButton::clicked, this, [this, fecho] {
            switch (fecho) {
            case Fecho::Imediato:
                accept();
                break;
            case Fecho::Enfileirado:
                // accept runs on a later pass of the dialog's event loop, so the form is still
                // visible just after the click returns.
                QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
                break;
            case Fecho::DoisEnfileirados:
                // The first queued call only queues accept, so closing takes two passes of the
                // loop.
                QMetaObject::invokeMethod(this, [this] {
                    QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
                }, Qt::QueuedConnection);
                break;
            case Fecho::ComLaco:
                // The nested QEventLoop keeps events flowing for 600 ms before accept runs, and
                // the form stays visible the whole time.
                QMetaObject::invokeMethod(this, [this] {
                    QEventLoop espera;
                    QTimer::singleShot(600, &espera, &QEventLoop::quit);
                    espera.exec();
                    accept();
                }, Qt::QueuedConnection);
                break;
            // Nothing happens here: the form stays open and needs a further answer to close.
            case Fecho::Recusa:
                break;
            }
        });
    }
};

// Each case gets a fresh form and answerer with one Confirmar answer. A form still visible after
// the click, because it closes later, must not be recorded as a second showing or reported as
// unexpected. In the refused case the same open form takes the queued Cancelar, so exec returns
// Rejected and shown() holds two entries.
TEST(ModalAnswerer, ADialogClosingLateIsNotTakenForOpenAndARefusedOneTakesTheNextAnswer)
{
    const struct {
        Fecho fecho;
        const char* nome;
    } casos[] = {{Fecho::Imediato, "immediate"},
                 {Fecho::Enfileirado, "queued"},
                 {Fecho::DoisEnfileirados, "two queued"},
                 {Fecho::ComLaco, "queued with its own loop"},
                 {Fecho::Recusa, "refused"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        SlowForm form(c.fecho);
        ModalAnswerer dialogs;
        dialogs.expect().clickButton("Confirmar");
        if (c.fecho == Fecho::Recusa)
            dialogs.expect().clickButton("Cancelar");
        const int result = form.exec();
        EXPECT_EQ(result, c.fecho == Fecho::Recusa ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_TRUE(dialogs.done());
        EXPECT_EQ(dialogs.unexpectedCount(), 0);
        EXPECT_EQ(dialogs.shown().size(), c.fecho == Fecho::Recusa ? 2 : 1);
    }
}

TEST(ModalAnswerer, ADialogShownAgainLaterGoesToTheAnswererThatExpectsIt)
{
    // As a picker test does: one answerer per showing of the same dialog, the first still alive, and the
    // second showing coming later than a busy machine's delay.
    SlowForm form(Fecho::Imediato);
    ModalAnswerer first;
    first.expect().clickButton("Confirmar");
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    // qWait processes events during the 400 ms, so the first answerer, still alive, runs through
    // that time before the form shows again.
    QTest::qWait(400); // the machine is busy elsewhere
    ModalAnswerer second;
    second.expect().clickButton("Cancelar");
    // The first answerer has no answer left, so this showing must reach the second answerer and
    // its Cancelar.
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_TRUE(first.done());
    EXPECT_TRUE(second.done());
    EXPECT_EQ(first.unexpectedCount() + second.unexpectedCount(), 0);
    EXPECT_EQ(first.shown().size(), 1);
    EXPECT_EQ(second.shown().size(), 1);

    // With neither expecting it, one of them reports it, once.
    EXPECT_NONFATAL_FAILURE(form.exec(), "unexpected dialog");
    // Exactly one of the two answerers counts the third showing, not both.
    EXPECT_EQ(first.unexpectedCount() + second.unexpectedCount(), 1);
}

// A timer opens the message box 50 ms later, while waitDone is waiting; the Cancelar answer makes
// messageBox return IDCANCEL.
TEST(ModalAnswerer, DialogOpenedLaterIsAnsweredWhileWaiting)
{
    // -1 shows that the timer's call has not returned yet.
    int answer = -1;
    QTimer::singleShot(50, [&] { answer = vcl::messageBox("Depois", "Aviso", vcl::MB_OKCANCEL); });
    ModalAnswerer dialogs;
    dialogs.expect().clickButton("Cancelar");
    EXPECT_TRUE(dialogs.waitDone());
    EXPECT_EQ(answer, vcl::IDCANCEL);
}

// Each block's mistake must produce a non-fatal failure whose text contains the quoted words,
// instead of leaving a dialog open.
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

    // No dialog appears inside this block, so the failure comes when the answerer is destroyed
    // with its answer unused.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalAnswerer dialogs;
            dialogs.expect().clickButton("OK");
        },
        "did not appear");

    // A dialog with another name arrives where FQtdEtiqueta was expected.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalAnswerer dialogs;
            dialogs.expect().expectName("FQtdEtiqueta").clickButton("OK");
            vcl::showMessage("outra coisa");
        },
        "expected dialog \"FQtdEtiqueta\"");
}

} // namespace
