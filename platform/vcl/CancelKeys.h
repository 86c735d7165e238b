// Escape and the window's close box of a dialog answer as its "Cancelar" button: the button's own handler runs
// (its message, what it writes, how it closes the dialog), so a cancel answers the same whichever key made it.
#pragma once

class QAbstractButton;
class QDialog;

namespace vcl {

// From now on Escape in `dialog` (as Qt's dialogs take it: unless a control used it) and its close box click
// `cancel`. While `cancel` is disabled or the dialog hidden they do what they did before.
void cancelAsButton(QDialog& dialog, QAbstractButton& cancel);

} // namespace vcl
