// Enter as a Windows shop expects it: on a focused push button it clicks that button, in every window. The
// forms turn `autoDefault` off so that Enter typed in a field never presses a button by itself; this rule keeps
// Enter working on the button that has the focus.
#pragma once

class QAbstractButton;
class QCoreApplication;
class QKeyEvent;
class QWidget;

namespace vcl {

// Enter or the keypad's Enter, alone or with the keypad flag only.
bool isEnterKey(const QKeyEvent* event);

// The button Enter clicks when `focus` has the keyboard: an enabled push or tool button. Check boxes and
// radio buttons are choices, not actions: Enter never changes them (Space does).
QAbstractButton* buttonEnterClicks(QWidget* focus);

// From now on, Enter on a focused push button clicks it, once per press (a held key repeats nothing), unless the
// button answers Enter itself (an autoDefault or default button) or a form's own Enter handling took the key
// before it reached the button.
void installEnterOnButtons(QCoreApplication& app);

} // namespace vcl
