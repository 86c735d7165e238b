// A button whose hint is a function key ("F9") is pressed by that key anywhere in its window, as the hint
// promises a Windows user: the hint and the key are one setting, so they never say different things.
#pragma once

class QWidget;

namespace vcl {

// Binds the function key named by the hint of each button of `form` (present now) to that button: the key
// clicks it while it is enabled and shown, once per press (a held key does not repeat it).
void bindHintKeys(QWidget* form);

} // namespace vcl
