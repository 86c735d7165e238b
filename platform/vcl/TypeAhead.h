// Keys typed ahead of a dialog reach that dialog, as Windows delivers type-ahead. A clerk scans a code and types
// the count at once: the scan's Enter opens "Quantidade", and the count's keys come while the dialog is still
// opening. Under X the server sends them to the window that had the keyboard (the main window), which the modal
// dialog blocks by the time Qt reads them, and Qt drops them: the count was lost and the last job's printed.
//
// Here a key that would go to a window blocked by a modal window that has not yet had the keyboard since it
// opened is held, and once that window takes the keyboard the held keys are handed to it, in the order they were
// typed, each once (through the X server again, so Qt reads them as the keys they are; the keys typed meanwhile
// wait behind them). A modal window closed before it took the keyboard gets nothing: the keys go where the
// server sent them. Nothing is held longer than `heldKeysBoundMs`: then the keys go their way as before. Qt reads
// every key waiting at the server before it delivers the first, so on a busy machine the count's keys are read
// before the scan's Enter has opened the dialog: a key read while an earlier one is still undelivered goes round
// the server again once that one's delivery has begun, and is judged then. Keys held for no window in particular
// wait while no window of the program has the keyboard (a dialog just closed): sent to the closed dialog they
// were lost.
//
// A question asked before the count (a message box: "Promoção"/"Antigo", "Sim"/"Não") takes only the keys that
// answer it; the digits and letters typed ahead at it wait for the next modal window of the print that is no
// question and has the keyboard ("Quantidade"), ahead of the keys typed after them. A print that ends without
// such a window drops them (they were typed for it). Other platforms than X deliver as they did.
#pragma once

#include <functional>

class QCoreApplication;
class QWidget;

namespace vcl {

// Held keys are given up to their first window after this long (a dialog that never takes the keyboard); keys
// parked at a question are dropped this long after the question closed without a dialog that took them.
inline constexpr int heldKeysBoundMs = 10000;

// From now on keys typed ahead of a modal dialog reach it (see above). Nothing without widgets.
void installTypeAhead(QCoreApplication& app);

// For tests: runs as each modal window starts to show, before it is on the screen (a test waits there, as a
// busy machine makes a dialog wait to open). Returns the previous hook; an empty one removes it.
using DialogOpeningHook = std::function<void(QWidget* dialog)>;
DialogOpeningHook setDialogOpeningHook(DialogOpeningHook hook);

} // namespace vcl
