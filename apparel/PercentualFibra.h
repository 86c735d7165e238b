// Fibre shares typed in currency edits: each is a percentage of the piece, from 0 to 100. A share outside
// that is said where it is typed, and again when the tag is printed, and the focus goes back to its edit with
// the value kept for the user to mend.
#pragma once

#include "apparel/rules/RegrasComposicao.h"

namespace vcl {
class CurrencyEdit;
}

// Leaving `edit` for another control of its window with a share outside 0..100 says so and returns the focus.
void ConferirPercentualAoSair(vcl::CurrencyEdit* edit, composicao::Fibra fibra);

// True when the share of `edit` is from 0 to 100; otherwise says so (naming the tag, from 1, when given),
// focuses the edit and returns false.
bool PercentualAceito(vcl::CurrencyEdit* edit, composicao::Fibra fibra, int tag = 0);
