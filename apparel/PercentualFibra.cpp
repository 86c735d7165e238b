/*
 * Checks fibre shares with PercentualValido on the edit's value in cents, either when the focus
 * leaves the edit or at print time; both share avisar, which shows the message and reselects the
 * edit. Leaving the edit passes tag 0.
 */
#include "apparel/PercentualFibra.h"

#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExitFilter.h"

namespace {

void avisar(vcl::CurrencyEdit* edit, composicao::Fibra fibra, int tag)
{
    vcl::showMessage(composicao::MensagemPercentualInvalido(fibra, tag));
    edit->setFocus();
    edit->selectAll();
}

} // namespace

void ConferirPercentualAoSair(vcl::CurrencyEdit* edit, composicao::Fibra fibra)
{
    QObject::connect(vcl::ExitFilter::install(edit), &vcl::ExitFilter::exited, edit, [edit, fibra] {
        if (!composicao::PercentualValido(edit->value().toCents()))
            avisar(edit, fibra, 0);
    });
}

bool PercentualAceito(vcl::CurrencyEdit* edit, composicao::Fibra fibra, int tag)
{
    if (composicao::PercentualValido(edit->value().toCents()))
        return true;
    avisar(edit, fibra, tag);
    return false;
}
