// Dialogs kept for the session offer again what the last job typed into them: a count, a message, a date. What
// is offered must be what the last COMPLETED job left, never what a cancelled showing left half-typed, and it
// comes selected, so the user's first key replaces it instead of adding to it.
#pragma once

#include <QList>

class QDialog;
class QWidget;

namespace vcl {

// From now on, `dialog` hands its `entries` (line edits, memos, spin boxes, date edits, editable combos: any
// widget with a user property) over from one showing to the next as follows:
//  - a showing that ends in anything but Accepted (Cancel, Escape, the close box) puts back the values the
//    last accepted showing ended with (the values the entries had now, before any accepted showing);
//  - every showing opens with each entry's text selected.
// What the dialog or its caller writes into an entry before showing it (a value emptied at each showing, a
// date proposed for the job) is left as written.
void keepAcceptedEntries(QDialog& dialog, const QList<QWidget*>& entries);

// Selects the whole text of `entry` (line edit, memo, spin box, date edit, editable combo) so that typing
// replaces it.
void selectWholeText(QWidget* entry);

} // namespace vcl
