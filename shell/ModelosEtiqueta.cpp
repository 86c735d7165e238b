#include "shell/ModelosEtiqueta.h"

#include "dispatch/CatalogoModelos.h"

// The names live in the model catalogue, with the dispatcher's order; the settings form shows its lists.
const QStringList& ModelosEtiqueta() { return ModelosOferecidos(); }

const QStringList& ModelosEtiquetaOferta() { return ModelosOfertaOferecidos(); }

const QStringList& TiposImpressao()
{
    static const QStringList tipos = {ImpressaoDireta, VisualizarImpressao};
    return tipos;
}
