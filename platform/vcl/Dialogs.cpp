#include "platform/vcl/Dialogs.h"

#include "platform/vcl/ScreenFit.h"
#include "platform/vcl/WholeTitles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace vcl {

namespace {

const char* const ModalResultProperty = "vclModalResult";

struct ButtonInfo {
    MsgDlgBtn button;
    const char* name;
    int result;
};

// The order the original laid the buttons out in.
constexpr ButtonInfo Buttons[] = {
    {mbYes, "Yes", mrYes},         {mbNo, "No", mrNo},           {mbOK, "OK", mrOk},
    {mbCancel, "Cancel", mrCancel}, {mbAbort, "Abort", mrAbort},  {mbRetry, "Retry", mrRetry},
    {mbIgnore, "Ignore", mrIgnore}, {mbAll, "All", mrAll},        {mbNoToAll, "NoToAll", mrNoToAll},
    {mbYesToAll, "YesToAll", mrYesToAll}, {mbHelp, "Help", mrNone}, {mbClose, "Close", mrClose},
};

QWidget* dialogParent(QWidget* parent)
{
    if (parent)
        return parent;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QString applicationTitle()
{
    const QString title = QGuiApplication::applicationDisplayName();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

bool canTakeKeyboard(const QWidget* w)
{
    return w && isFramedWindow(*w) && w->isVisible() && !w->isMinimized() &&
           !w->testAttribute(Qt::WA_ShowWithoutActivating) && !w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

// Follows which window of the program has the keyboard and gives it back to the window beneath when the one
// holding it closes. The window manager is asked (as a click on the window would), so the keyboard goes where
// the screen shows it.
class KeyboardReturn : public QObject {
public:
    explicit KeyboardReturn(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !isFramedWindow(*w))
            return false;
        switch (event->type()) {
        case QEvent::WindowActivate:
            // A busy window manager's focus may reach a message only after Enter closed it: that gives the keyboard
            // to no window of the program, and the window beneath is still owed it.
            if (w->isHidden())
                break;
            m_holder = w;
            m_owed = false;
            m_recent.removeAll(w);
            m_recent.removeAll(nullptr);
            m_recent << w;
            break;
        case QEvent::WindowDeactivate:
            // Left for another program's window: nothing is owed when this one closes. A window that closes is
            // deactivated on its way out and keeps the keyboard owed.
            if (m_holder == w && !w->isHidden())
                m_holder = nullptr;
            break;
        case QEvent::Hide:
            // Closed holding the keyboard, or closed while the keyboard is still owed from a window closed just
            // before (a form closing right after its own message).
            if (!event->spontaneous() && (m_holder == w || m_owed)) {
                m_owed = true;
                m_beneath = windowBeneath(*w);
                if (!std::exchange(m_scheduled, true))
                    QTimer::singleShot(0, this, [this] { giveBack(); });
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The nearest window `w` was opened over that is still open.
    static QWidget* windowBeneath(const QWidget& w)
    {
        for (QWidget* p = w.parentWidget(); p; p = p->parentWidget()) {
            QWidget* window = p->window();
            if (canTakeKeyboard(window))
                return window;
            p = window;
        }
        return nullptr;
    }

    QWidget* target() const
    {
        if (QWidget* modal = QApplication::activeModalWidget(); canTakeKeyboard(modal))
            return modal;
        if (canTakeKeyboard(m_beneath))
            return m_beneath;
        for (auto it = m_recent.crbegin(); it != m_recent.crend(); ++it)
            if (canTakeKeyboard(*it))
                return *it;
        return nullptr;
    }

    // Once the closing is done (a form may close right after its message): the window beneath is asked to take
    // the keyboard, unless one of the program's windows already has it.
    void giveBack()
    {
        m_scheduled = false;
        if (!m_owed)
            return;
        QWidget* window = target();
        if (window && QApplication::activeWindow() != window)
            window->activateWindow();
    }

    QPointer<QWidget> m_holder;
    QPointer<QWidget> m_beneath;
    QList<QPointer<QWidget>> m_recent;
    bool m_owed = false;
    bool m_scheduled = false;
};

} // namespace

void installKeyboardReturn(QCoreApplication& app)
{
    app.installEventFilter(new KeyboardReturn(&app));
}

MessageDialog::MessageDialog(QWidget* parent) : QMessageBox(parent)
{
    setTextFormat(Qt::PlainText);
    setWindowModality(Qt::ApplicationModal);
}

QPushButton* MessageDialog::addModalButton(const QString& caption, const QString& name, int modalResult)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setProperty(ModalResultProperty, modalResult);
    button->setAutoDefault(false);
    // One role for all keeps the buttons in the order they were added.
    addButton(button, QMessageBox::ActionRole);
    return button;
}

QPushButton* MessageDialog::findButton(const QString& name) const
{
    const auto list = buttons();
    for (QAbstractButton* b : list)
        if (b->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}

void MessageDialog::setDefaultModalButton(QPushButton* button)
{
    if (button)
        setDefaultButton(button);
}

void MessageDialog::setCancelModalButton(QPushButton* button)
{
    m_cancelButton = button;
    setEscapeButton(button);
}

int MessageDialog::showModal()
{
    m_modalResult = mrNone;
    exec();
    if (m_modalResult == mrNone) {
        QAbstractButton* clicked = clickedButton();
        m_modalResult = clicked ? clicked->property(ModalResultProperty).toInt() : (m_closeResult < 0 ? int(mrCancel) : m_closeResult);
    }
    return m_modalResult;
}

void MessageDialog::closeEvent(QCloseEvent* event)
{
    if (clickedButton())
        return QMessageBox::closeEvent(event);
    // Closed without a button: the close result, not the Escape button's (the original's behaviour).
    if (m_closeResult < 0) {
        event->ignore();
        return;
    }
    m_modalResult = m_closeResult;
    QDialog::closeEvent(event);
}

void MessageDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_cancelButton)
            m_cancelButton->click();
        else
            close(); // the close result, or nothing when the window may not be closed
        event->accept();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

void MessageDialog::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event); // sizes the box to its text
    keepTitleWhole();
}

bool MessageDialog::event(QEvent* event)
{
    const bool handled = QMessageBox::event(event);
    // A message box sizes itself to its text again at every layout request, over any width given to it
    // before: a short message sat under a cut title ("Impri…queta").
    if (event->type() == QEvent::LayoutRequest)
        keepTitleWhole();
    return handled;
}

void MessageDialog::keepTitleWhole()
{
    if (!isVisible())
        return;
    const QString title = windowTitle().isEmpty() ? applicationTitle() : windowTitle();
    const int needed = std::min(widthForTitle(title), usableArea(*this).width());
    if (width() < needed)
        setFixedWidth(needed);
}

QString messageDlgCaption(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning:
        return QStringLiteral("Aviso");
    case MsgDlgType::Error:
        return QStringLiteral("Erro");
    case MsgDlgType::Information:
        return QStringLiteral("Informação");
    case MsgDlgType::Confirmation:
        return QStringLiteral("Confirmação");
    case MsgDlgType::Custom:
        break;
    }
    return applicationTitle();
}

QString messageDlgButtonCaption(MsgDlgBtn button)
{
    switch (button) {
    case mbYes:
        return QStringLiteral("Sim");
    case mbNo:
        return QStringLiteral("Não");
    case mbOK:
        return QStringLiteral("OK");
    case mbCancel:
        return QStringLiteral("Cancelar");
    case mbAbort:
        return QStringLiteral("Abortar");
    case mbRetry:
        return QStringLiteral("Repetir");
    case mbIgnore:
        return QStringLiteral("Ignorar");
    case mbAll:
        return QStringLiteral("Todos");
    case mbNoToAll:
        return QStringLiteral("Não para Todos");
    case mbYesToAll:
        return QStringLiteral("Sim para Todos");
    case mbHelp:
        return QStringLiteral("Ajuda");
    case mbClose:
        return QStringLiteral("Fechar");
    }
    return {};
}

std::unique_ptr<MessageDialog> createMessageDialog(const QString& text, MsgDlgType type, MsgDlgButtons buttons,
                                                   QWidget* parent)
{
    auto dialog = std::make_unique<MessageDialog>(dialogParent(parent));
    dialog->setObjectName(QStringLiteral("MessageDlg"));
    dialog->setWindowTitle(messageDlgCaption(type));
    dialog->setText(text);
    switch (type) {
    case MsgDlgType::Warning:
        dialog->setIcon(QMessageBox::Warning);
        break;
    case MsgDlgType::Error:
        dialog->setIcon(QMessageBox::Critical);
        break;
    case MsgDlgType::Information:
        dialog->setIcon(QMessageBox::Information);
        break;
    case MsgDlgType::Confirmation:
        dialog->setIcon(QMessageBox::Question);
        break;
    case MsgDlgType::Custom:
        dialog->setIcon(QMessageBox::NoIcon);
        break;
    }
    QPushButton* first = nullptr;
    for (const ButtonInfo& info : Buttons) {
        if (!buttons.testFlag(info.button))
            continue;
        QPushButton* b = dialog->addModalButton(messageDlgButtonCaption(info.button), QLatin1String(info.name), info.result);
        if (!first)
            first = b;
    }
    if (!first) // no buttons asked for: an OK, so the dialog can be closed
        first = dialog->addModalButton(messageDlgButtonCaption(mbOK), QStringLiteral("OK"), mrOk);
    QPushButton* def = dialog->findButton(QStringLiteral("OK"));
    if (!def)
        def = dialog->findButton(QStringLiteral("Yes"));
    if (!def)
        def = dialog->findButton(QStringLiteral("Retry"));
    dialog->setDefaultModalButton(def ? def : first);
    QPushButton* cancel = dialog->findButton(QStringLiteral("Cancel"));
    if (!cancel)
        cancel = dialog->findButton(QStringLiteral("No"));
    if (!cancel)
        cancel = dialog->findButton(QStringLiteral("OK"));
    dialog->setCancelModalButton(cancel);
    return dialog;
}

int messageDlg(const QString& text, MsgDlgType type, MsgDlgButtons buttons)
{
    return createMessageDialog(text, type, buttons)->showModal();
}

void showMessage(const QString& text)
{
    messageDlg(text, MsgDlgType::Custom, mbOK);
}

int askBeforePrinting(const QString& text, const QString& caption, MsgDlgType type, MsgDlgButtons buttons,
                      const QStringList& captions)
{
    auto dialog = createMessageDialog(text, type, buttons);
    dialog->setWindowTitle(caption);
    const QList<QAbstractButton*> made = dialog->buttons();
    for (int i = 0; i < captions.size() && i < made.size(); ++i)
        made.at(i)->setText(captions.at(i));
    // Every button answers the question: leaving it says "print nothing", never one of the answers.
    dialog->setCancelModalButton(nullptr);
    dialog->setCloseResult(mrCancel);
    return dialog->showModal();
}

int messageBox(const QString& text, const QString& caption, unsigned flags)
{
    MessageDialog dialog(dialogParent(nullptr));
    dialog.setObjectName(QStringLiteral("MessageBox"));
    dialog.setWindowTitle(caption);
    dialog.setText(text);
    switch (flags & 0xF0) {
    case MB_ICONHAND:
        dialog.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        dialog.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        dialog.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONASTERISK:
        dialog.setIcon(QMessageBox::Information);
        break;
    default:
        dialog.setIcon(QMessageBox::NoIcon);
        break;
    }
    struct B {
        const char* caption;
        const char* name;
        int id;
    };
    static const B ok{"OK", "OK", IDOK}, cancel{"Cancelar", "Cancel", IDCANCEL}, abort{"Anular", "Abort", IDABORT},
        retry{"Repetir", "Retry", IDRETRY}, ignore{"Ignorar", "Ignore", IDIGNORE}, yes{"Sim", "Yes", IDYES},
        no{"Não", "No", IDNO};
    QList<B> set;
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        set = {ok, cancel};
        break;
    case MB_ABORTRETRYIGNORE:
        set = {abort, retry, ignore};
        break;
    case MB_YESNOCANCEL:
        set = {yes, no, cancel};
        break;
    case MB_YESNO:
        set = {yes, no};
        break;
    case MB_RETRYCANCEL:
        set = {retry, cancel};
        break;
    default:
        set = {ok};
        break;
    }
    QList<QPushButton*> made;
    for (const B& b : set)
        made << dialog.addModalButton(QString::fromUtf8(b.caption), QLatin1String(b.name), b.id);
    const int defIndex = int((flags & 0xF00) >> 8);
    dialog.setDefaultModalButton(made.value(defIndex < made.size() ? defIndex : 0));
    // Escape and the close button answer Cancel when there is one, OK when it is alone; else they do nothing.
    QPushButton* escape = dialog.findButton(QStringLiteral("Cancel"));
    if (!escape && set.size() == 1)
        escape = made.first();
    dialog.setCancelModalButton(escape);
    dialog.setCloseResult(escape ? escape->property(ModalResultProperty).toInt() : -1);
    return dialog.showModal();
}

bool inputQuery(const QString& caption, const QString& prompt, QString& value)
{
    QInputDialog dialog(dialogParent(nullptr));
    dialog.setObjectName(QStringLiteral("InputBox"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

QString inputBox(const QString& caption, const QString& prompt, const QString& defaultValue)
{
    QString value = defaultValue;
    inputQuery(caption, prompt, value);
    return value;
}

} // namespace vcl
