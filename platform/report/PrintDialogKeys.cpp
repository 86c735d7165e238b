#include "platform/report/PrintDialogKeys.h"

#include <QLabel>
#include <QPrintDialog>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>

namespace report {

void giveCopiesAKey(QPrintDialog& dialog)
{
    auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies"));
    if (!copies)
        return;
    // The key is said on the label itself; a mnemonic there would only work with the label on the screen.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->buddy() == copies && !label->text().contains(QStringLiteral("Alt+C"))) {
            QString text = label->text();
            const bool colon = text.endsWith(u':');
            if (colon)
                text.chop(1);
            label->setText(text + QStringLiteral(" (Alt+C)") + (colon ? QStringLiteral(":") : QString()));
        }
    auto* key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_C), &dialog);
    QObject::connect(key, &QShortcut::activated, &dialog, [&dialog, copies] {
        if (!copies->isVisible()) {
            // The options are folded: the button that unfolds them ends in ">>" in every language.
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (button->isVisible() && button->text().trimmed().endsWith(QStringLiteral(">>"))) {
                    button->click();
                    break;
                }
        }
        for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(copies))
                    tabs->setCurrentIndex(i);
        copies->setFocus(Qt::ShortcutFocusReason);
        copies->selectAll();
    });
}

} // namespace report
