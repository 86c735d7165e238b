// A window manager cuts a title wider than its window in the middle ("Inform…inicial"): every window of the
// program is kept at least as wide as its whole title and the title bar's own buttons.
#pragma once

class QCoreApplication;
class QString;

namespace vcl {

// The width a window needs to show this title whole in its title bar (an estimate: the title bar's font is
// the window manager's, taken here a size larger and bold than the program's).
int widthForTitle(const QString& title);
// From now on every window and dialog, when shown or retitled, is widened to its title's width.
void installWholeTitles(QCoreApplication& app);

} // namespace vcl
