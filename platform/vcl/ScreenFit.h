// A shop's screen may be 1366 x 768 or smaller: every window of the program is kept inside the screen it opens
// on. A window larger than the screen is made smaller, down to what its contents allow; when even that does not
// fit, its contents go into a scroll area and the field with the cursor is scrolled into view. Forms keep their
// own sizes wherever those fit.
#pragma once

#include <QMargins>
#include <QRect>

class QCoreApplication;
class QWidget;

namespace vcl {

// A window the window manager frames: a normal window, a dialog or a tool window (not a menu or a tooltip).
bool isFramedWindow(const QWidget& w);
// The room the window manager's frame takes around `w` (title bar and borders): the frame it has once shown,
// an allowance for the usual title bar before that, nothing for a frameless window.
QMargins windowFrame(const QWidget& w);
// Where `w`'s own area may lie: the available part of its screen (the primary one before it has a screen),
// less its frame.
QRect usableArea(const QWidget& w);
// Makes the top-level window `w` fit its screen (smaller, or scrolled) and moves it inside.
void fitToScreen(QWidget& w);
// Moves `w` so that it and its frame lie inside its screen, as near its place as possible.
void keepOnScreen(QWidget& w);
// From now on every window and dialog is fitted when shown, and a focused field in a scrolled window is
// scrolled into view.
void installScreenFit(QCoreApplication& app);

} // namespace vcl
