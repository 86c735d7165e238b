/*
 * Makes Escape and the dialog's close box act as a click on a given cancel button. An event
 * filter, owned by the dialog and so deleted with it, watches only the dialog's own events. It
 * forwards them to the button while the button exists and is enabled and the dialog is visible.
 */
#include "platform/vcl/CancelKeys.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>

namespace vcl {

namespace {

class CancelFilter : public QObject {
public:
    CancelFilter(QDialog& dialog, QAbstractButton& cancel) : QObject(&dialog), m_dialog(&dialog), m_cancel(&cancel) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_dialog)
            return false;
        const bool escape =
            event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel);
        if (!escape && event->type() != QEvent::Close)
            return false;
        // The QPointer turns null if the button is deleted first; then, or when the button is
        // disabled or the dialog hidden, the event goes on as usual.
        if (!m_cancel || !m_cancel->isEnabled() || !m_dialog->isVisible())
            return false;
        // A close box's event stays unaccepted: the handler closes the dialog, or keeps it open, as its button
        // would.
        if (escape)
            event->accept();
        else
            event->ignore();
        m_cancel->click();
        // Returning true stops the dialog's own handling, so Escape does not also reject the
        // dialog.
        return true;
    }

private:
    QDialog* m_dialog;
    QPointer<QAbstractButton> m_cancel;
};

} // namespace

void cancelAsButton(QDialog& dialog, QAbstractButton& cancel)
{
    dialog.installEventFilter(new CancelFilter(dialog, cancel));
}

} // namespace vcl
