#include "dispatch/BlocosLoteEsterilizacao.h"

#include "jobs/TFDetalhesProdutoEtiqueta.h"
#include "jobs/TFEtiquetaEsterelizacao.h"
#include "jobs/TFInformacoesLoteProdutoEtiqueta.h"
#include "platform/vcl/Forms.h"
#include "shell/TFImprimeEtiqueta.h"

QList<QPair<int, BlocoModelo>> BlocosLoteEsterilizacao()
{
    return {{2, &BlocoEtiquetaEsterilizacao}, {244, &BlocoInformacoesLote}, {246, &BlocoGondolaCampoLivre}};
}

// The forms are created at start-up; one freed by someone else is created again, owned by the main window.
Seguir BlocoEtiquetaEsterilizacao(TFImprimeEtiqueta& janela)
{
    vcl::ensureForm(FEtiquetaEsterelizacao, &janela).exec();
    return Seguir::Continuar;
}

Seguir BlocoInformacoesLote(TFImprimeEtiqueta& janela)
{
    vcl::ensureForm(FInformacoesLoteProdutoEtiqueta, &janela).exec();
    return Seguir::Continuar;
}

Seguir BlocoGondolaCampoLivre(TFImprimeEtiqueta& janela)
{
    vcl::ensureForm(FDetalhesProdutoEtiqueta, &janela).exec();
    return Seguir::Continuar;
}
