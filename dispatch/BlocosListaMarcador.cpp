#include "dispatch/BlocosListaMarcador.h"

#include "jobs/TFListaProdutosMarcador.h"
#include "platform/vcl/Forms.h"
#include "shell/TFImprimeEtiqueta.h"

QList<QPair<int, BlocoModelo>> BlocosListaMarcador()
{
    // "21cm Largura x 29,7cm Altura = 65 Etiquetas MOD1", "... = 30 Etiquetas", "... = 65 Etiquetas MOD2",
    // "... = 24 Etiquetas".
    return {{119, &BlocoListaProdutosMarcador},
            {120, &BlocoListaProdutosMarcador},
            {121, &BlocoListaProdutosMarcador},
            {122, &BlocoListaProdutosMarcador}};
}

Seguir BlocoListaProdutosMarcador(TFImprimeEtiqueta& janela)
{
    // A fresh list per opening, freed also when it fails.
    vcl::showModalForm(FListaProdutosMarcador, &janela);
    return Seguir::Continuar;
}
