#include "dispatch/BlocosConfeccao.h"

#include "apparel/TFEtiquetasComComposicao.h"
#include "shell/TFImprimeEtiqueta.h"

Seguir BlocoTagsComposicao(TFImprimeEtiqueta& janela)
{
    // The form reads the model from the print context and runs the whole job; nothing comes back.
    FormularioComposicao(&janela).exec();
    return Seguir::Continuar;
}

QList<QPair<int, BlocoModelo>> BlocosConfeccao()
{
    // "... Tag 4x1", "... MOD 6", "5cm ... Tag", "3,3cm ... Comp.", "... MOD 2", "... MOD 3".
    return {{90, &BlocoTagsComposicao},  {91, &BlocoTagsComposicao},  {92, &BlocoTagsComposicao},
            {107, &BlocoTagsComposicao}, {128, &BlocoTagsComposicao}, {168, &BlocoTagsComposicao}};
}
