// The print dialog from the keyboard. Qt's print dialog keeps its copies behind "Opções >>", on a tab, with no key
// to reach them: from a preview, a user without a mouse printed one copy whatever the job needed.
#pragma once

class QPrintDialog;

namespace report {

// Alt+C in `dialog` opens its options when they are folded, shows the copies' tab and puts the cursor in the
// copies with the number selected, so typing replaces it; the copies' label names the key.
void giveCopiesAKey(QPrintDialog& dialog);

} // namespace report
