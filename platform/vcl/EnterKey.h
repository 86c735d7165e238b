// Enter as a Windows shop expects it: on a focused push button it clicks that button, in every window. The
// forms turn `autoDefault` off so that Enter typed in a field never presses a button by itself; this rule keeps
// Enter working on the button that has the focus.
//
// A held Enter starts one thing. The X server repeats a held key as a release and a press of one instant, which Qt
// marks as a repeat only when both reach it together: on a busy machine the pair may come apart and look like a
// new press. Such a press is still a repeat here (see isEnterRepeat), and a repeat never reaches a window other
// than the one the key went down in: the dialog that Enter opened is answered by the user, not by the key left
// down.
#pragma once

class QAbstractButton;
class QCoreApplication;
class QKeyEvent;
class QObject;
class QWidget;

namespace vcl {

// Enter or the keypad's Enter, alone or with the keypad flag only.
bool isEnterKey(const QKeyEvent* event);

// The button Enter clicks when `focus` has the keyboard: an enabled push or tool button. Check boxes and
// radio buttons are choices, not actions: Enter never changes them (Space does).
QAbstractButton* buttonEnterClicks(QWidget* focus);

// Whether an Enter press is the held key's repeat: marked as one, or pressed at the very instant (the same
// time stamp) the key was last let go, which no hand does.
bool isEnterRepeat(const QKeyEvent* event);

// Follows Enter as it goes down and up, and answers whether this press, reaching `receiver`, must be dropped:
// a repeat reaching a window other than the one the key went down in (a dialog the key opened). Every handler of
// Enter asks it before acting; the answer is the same however often one event is asked about.
bool dropHeldEnter(QObject* receiver, const QKeyEvent* event);

// From now on, Enter on a focused push button clicks it, once per press (a held key repeats nothing), unless the
// button answers Enter itself (an autoDefault or default button) or a form's own Enter handling took the key
// before it reached the button; and a held Enter's repeats never reach a window the key did not go down in.
void installEnterOnButtons(QCoreApplication& app);

} // namespace vcl
