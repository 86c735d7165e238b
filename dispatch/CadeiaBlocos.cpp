// Which catalogue positions have a block. Blocks live in one source file per group of models.
#include "dispatch/BlocosModelos.h"
#include "dispatch/Imprimir.h"

const QHash<int, BlocoModelo>& BlocosModelos()
{
    static const QHash<int, BlocoModelo> blocos = {
        {42, &BlocoEtiqueta65x1},
    };
    return blocos;
}

Seguir ChaveOpcaoEtiqueta(TFImprimeEtiqueta&)
{
    // The label option switch ("Padrão", "Etiqueta Principal", "Etiqueta de Oferta") comes with its models.
    return Seguir::Continuar;
}
