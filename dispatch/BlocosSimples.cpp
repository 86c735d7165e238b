// Models that print the product row on one layout of the main window through the standard print step.
#include "dispatch/BlocosModelos.h"
#include "dispatch/PassoImpressao.h"
#include "platform/report/LayoutRegistry.h"

Seguir BlocoEtiqueta65x1(TFImprimeEtiqueta& janela)
{
    PassoImpressaoPadrao(janela, report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frx65x1")));
    return Seguir::Continuar;
}
