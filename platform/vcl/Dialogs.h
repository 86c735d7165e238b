// Message dialogs, message boxes and input boxes with the Portuguese captions users know ("Sim", "Não",
// "Cancelar", "Confirmação"...). All are modal, real Qt dialogs with object names, so tests find and answer
// them (tests/support/Modal.h):
//   messageDlg / createMessageDialog: objectName "MessageDlg", buttons named "Yes", "No", "OK", "Cancel",
//     "Abort", "Retry", "Ignore", "All", "NoToAll", "YesToAll", "Help", "Close";
//   showMessage: "MessageDlg" with one "OK" button, the application's name as caption;
//   messageBox: objectName "MessageBox";
//   inputBox / inputQuery: a QInputDialog named "InputBox", buttons "OK" and "Cancelar".
#pragma once

#include <QFlags>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <memory>

class QCoreApplication;
class QPushButton;

namespace vcl {

// Results of modal forms and dialogs, with the original's numbers (Yes is 6, as the message boxes answer).
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
    mrClose = 11,
};

enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };

enum MsgDlgBtn : unsigned {
    mbYes = 0x1,
    mbNo = 0x2,
    mbOK = 0x4,
    mbCancel = 0x8,
    mbAbort = 0x10,
    mbRetry = 0x20,
    mbIgnore = 0x40,
    mbAll = 0x80,
    mbNoToAll = 0x100,
    mbYesToAll = 0x200,
    mbHelp = 0x400,
    mbClose = 0x800,
};
Q_DECLARE_FLAGS(MsgDlgButtons, MsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgDlgButtons)
inline constexpr MsgDlgButtons mbYesNo = MsgDlgButtons(mbYes | mbNo);
inline constexpr MsgDlgButtons mbYesNoCancel = MsgDlgButtons(mbYes | mbNo | mbCancel);
inline constexpr MsgDlgButtons mbOKCancel = MsgDlgButtons(mbOK | mbCancel);
inline constexpr MsgDlgButtons mbAbortRetryIgnore = MsgDlgButtons(mbAbort | mbRetry | mbIgnore);

// A message box whose buttons carry modal results. Buttons keep the order they were added in (left to right),
// Escape presses the cancel button (without one it does what the close box does), and closing the window
// without a button gives the close result (mrCancel by default). Buttons can be looked up by name, without regard to case, and given new captions
// before the dialog is shown.
class MessageDialog : public QMessageBox {
    Q_OBJECT
public:
    explicit MessageDialog(QWidget* parent = nullptr);

    QPushButton* addModalButton(const QString& caption, const QString& name, int modalResult);
    QPushButton* findButton(const QString& name) const;
    // The button that Enter presses / that Escape presses (nullptr: Escape does nothing).
    void setDefaultModalButton(QPushButton* button);
    void setCancelModalButton(QPushButton* button);
    // The result of closing the window without a button; a negative value keeps the window open.
    void setCloseResult(int result) { m_closeResult = result; }

    // Shows the dialog modally and returns the modal result of the button pressed (the close result when
    // the window was closed otherwise).
    int showModal();
    int modalResult() const { return m_modalResult; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    // At least as wide as the whole title (the screen allowing).
    void keepTitleWhole();

    QPushButton* m_cancelButton = nullptr;
    int m_closeResult = mrCancel;
    int m_modalResult = mrNone;
};

// Caption and standard icon of a kind of message dialog ("Aviso", "Erro", "Informação", "Confirmação";
// Custom: the application's name).
QString messageDlgCaption(MsgDlgType type);
QString messageDlgButtonCaption(MsgDlgBtn button); // "Sim", "Não", "OK", "Cancelar", ...

// A message dialog, not yet shown: buttons in the order Yes, No, OK, Cancel, Abort, Retry, Ignore, All,
// NoToAll, YesToAll, Help, Close; default button OK, else Yes, else Retry (else the first); Escape presses
// Cancel, else No, else OK.
std::unique_ptr<MessageDialog> createMessageDialog(const QString& text, MsgDlgType type, MsgDlgButtons buttons,
                                                   QWidget* parent = nullptr);
// Shows such a dialog modally and returns the modal result (mrYes, mrNo, ...).
int messageDlg(const QString& text, MsgDlgType type, MsgDlgButtons buttons);
// A message with an "OK" button, captioned with the application's name.
void showMessage(const QString& text);

// A question on the way to a print whose buttons are all answers ("Sim"/"Não", "Promoção"/"Antigo"): none of
// them is a way out, so Escape and the close box answer mrCancel, and the caller prints nothing. The buttons
// are those of createMessageDialog, with `captions` put on them in order (a caption not given keeps the
// standard one); Enter presses the default one. Returns the modal result of the button pressed (mrYes and
// mrNo are IDYES and IDNO) or mrCancel.
int askBeforePrinting(const QString& text, const QString& caption, MsgDlgType type, MsgDlgButtons buttons,
                      const QStringList& captions = {});

// The system message box of the original: flags and answers keep their Windows numbers.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_ICONHAND = 0x10;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONSTOP = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONASTERISK = 0x40;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_DEFBUTTON1 = 0x0;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows `text` with `caption` and the buttons and icon of `flags`; returns IDOK, IDYES, IDNO, ...
// Buttons "OK", "Cancelar", "Anular", "Repetir", "Ignorar", "Sim", "Não". Escape (or closing the window)
// answers IDCANCEL when there is a Cancel button, IDOK for a lone OK, and does nothing otherwise.
int messageBox(const QString& text, const QString& caption, unsigned flags = MB_OK);

// From now on, whenever a dialog or message that had the keyboard closes, the window beneath it gets the keyboard
// back: the next modal window still open, else the window it was opened over, else the one that had the keyboard
// last. A window manager gives it back by itself most of the time, but not to a window whose dialog closed right
// after a message of its own: a scanner's next code then went nowhere.
void installKeyboardReturn(QCoreApplication& app);

// One-line input: returns the typed text on OK, `defaultValue` on Cancel.
QString inputBox(const QString& caption, const QString& prompt, const QString& defaultValue);
// One-line input editing `value`: OK stores the typed text and returns true; Cancel leaves it, returns false.
bool inputQuery(const QString& caption, const QString& prompt, QString& value);

} // namespace vcl
