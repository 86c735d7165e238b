// Answers modal dialogs and message boxes in widget tests, and records what each one showed.
//
// Code under test that opens a modal dialog blocks in its exec(); the answerer polls (on the nested event
// loop) for QApplication::activeModalWidget(), records it, and runs the next queued answer on it. Answers
// are queued before the code runs; several answers answer a sequence of dialogs in order:
//
//     testsupport::ModalAnswerer dialogs;
//     dialogs.expect().clickButton("Sim");                       // first dialog: press "Sim"
//     dialogs.expect().typeText("12").clickButton("OK");          // second: type into its edit, press OK
//     form.BitBtn2Click();                                        // opens both, one after the other
//     EXPECT_TRUE(dialogs.done());                                // every answer was used
//     EXPECT_EQ(dialogs.shown().at(0).text, "Deseja imprimir com fundo preto?");
//     EXPECT_EQ(dialogs.shown().at(0).buttons, QStringList({"Sim", "Não"}));
//
// Failures are test failures, never hangs:
//  - a modal widget appears with no answer left: it is recorded, the test fails ("unexpected dialog ...")
//    and the dialog is closed (Escape button / reject()) so the code under test goes on;
//  - answers left unused when the answerer is destroyed fail the test ("expected dialog did not appear");
//  - a button caption that the dialog does not have fails the test and closes the dialog.
// A dialog still open after its answer (a refused "Confirmar", say) counts as shown again, and takes the next
// answer; the answer's queued calls are delivered first, so a dialog that closes through one is not taken
// for open. A dialog closed and shown again later is a new showing.
// Several answerers may be alive (one per showing of the same dialog, say): a showing goes to the oldest one
// that still has an answer; with none left, the oldest reports it as unexpected.
// A bare `testsupport::ModalAnswerer none;` therefore guards a test that must open no dialog at all.
//
// Dialogs opened later from the event loop (a timer, a queued call) are answered while something spins the
// loop: call `waitDone()` (bounded by the timeout) to let them come and be answered.
//
// Nested dialogs work: an answer's clicks run outside the poll, so a message box opened by the button that
// was clicked (a validation message, say) is answered by the next queued answer, after which the first
// dialog, still open, takes the answer after that.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace testsupport {

// What a modal widget showed when it came up (before it was answered).
struct ShownDialog {
    QString className;        // "QMessageBox", "vcl::MessageDialog", "TFQtdEtiqueta", ...
    QString objectName;       // "MessageDlg", "InputBox", "FQtdEtiqueta", ...
    QString windowTitle;      // caption of the window
    QString text;             // QMessageBox::text(), QInputDialog::labelText(), else the visible labels joined by '\n'
    QString informativeText;  // QMessageBox::informativeText()
    QString inputText;        // initial text of an input dialog / the focused line edit, if any
    QStringList buttons;      // captions of the visible push buttons, left to right, mnemonics ('&') removed
    QStringList labels;       // texts of the visible labels, top to bottom
    int icon = 0;             // QMessageBox::Icon for message boxes, else 0
};

// One queued answer: a list of steps run, in order, on the dialog it gets. Steps are chainable.
class ModalAnswer {
public:
    // Clicks the visible, enabled button whose caption (mnemonic '&' removed, compared exactly) or
    // objectName equals `caption`. A missing or disabled button fails the test and closes the dialog.
    ModalAnswer& clickButton(const QString& caption);
    // Sends a key press (and release) to the dialog's focus widget (or the dialog).
    ModalAnswer& pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Clears a line edit and types `text` key by key (key filters, masks and validators see every key).
    // The line edit is the one named `lineEditName`, else the focused one, else the first visible one
    // (for a QInputDialog: its text field).
    ModalAnswer& typeText(const QString& text, const QString& lineEditName = {});
    // Runs any code on the dialog (read a control, check a box, call a slot...).
    ModalAnswer& run(std::function<void(QWidget* dialog)> step);
    // Closes the dialog as the window's close button would (QWidget::close()).
    ModalAnswer& close();
    // Fails the test unless the dialog's objectName or class name is `name` (checked before the steps).
    ModalAnswer& expectName(const QString& name);

    // Internal: the steps, each returning false with a reason when it could not be done.
    using Step = std::function<bool(QWidget* dialog, QString& error)>;
    std::vector<Step> steps;
    QString requiredName;
};

class ModalAnswerer : public QObject {
public:
    // The timeout only bounds waits for dialogs that are due: generous, for a busy machine.
    explicit ModalAnswerer(int timeoutMs = 30000);
    ~ModalAnswerer() override;  // fails the test when queued answers were not used

    // Queues an answer for the next modal widget that appears.
    ModalAnswer& expect();
    // Leaves modal widgets of this object name to the code under test, which closes them itself (a progress
    // window shown while it works): they take no answer and are not unexpected.
    void leaveToCode(const QString& objectName) { m_leftToCode << objectName; }
    // Spins the event loop until every queued answer was used, or the timeout (default: the answerer's)
    // passes. Returns whether all answers were used (fails the test when not).
    bool waitDone(int timeoutMs = -1);
    // All queued answers used.
    bool done() const;
    int pendingAnswers() const;
    // Every modal widget seen so far, in order (also the unexpected ones).
    const QList<ShownDialog>& shown() const { return m_shown; }
    // The last one seen; an empty record when none was.
    ShownDialog last() const { return m_shown.isEmpty() ? ShownDialog{} : m_shown.last(); }
    // Dialogs that appeared with no answer queued (each already failed the test).
    int unexpectedCount() const { return m_unexpected; }

    // Helpers usable on their own.
    static ShownDialog describe(QWidget* dialog);
    static QString stripMnemonic(const QString& caption);

private:
    void poll();
    void answer(QWidget* dialog, std::shared_ptr<ModalAnswer> answer);
    void dismiss(QWidget* dialog, const QString& why);
    static bool busyWith(QWidget* modal);
    static bool leftToCode(const QWidget* modal);
    static ModalAnswerer* handlerFor(QWidget* modal);

    int m_timeoutMs;
    QTimer* m_timer = nullptr;
    std::deque<std::shared_ptr<ModalAnswer>> m_queue;  // answers not yet used (stable addresses)
    QList<ShownDialog> m_shown;
    QPointer<QWidget> m_leftOpen;               // the last dialog answered, when its answer left it open
    bool m_scheduled = false;                   // an answer is queued to start
    QList<QPointer<QWidget>> m_inProgress;      // dialogs whose answer is running (nested dialogs may open)
    int m_unexpected = 0;
    QStringList m_leftToCode;                   // object names of modal widgets the code closes itself
};

// Spins the event loop until a modal widget is active (or the timeout passes); returns it or nullptr.
QWidget* waitForActiveModal(int timeoutMs = 30000);

}  // namespace testsupport
