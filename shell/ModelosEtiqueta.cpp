/*
 * Serves the settings form's lists: model names pass straight through from the model catalogue,
 * the two print modes come from a static list, and a stored print mode is matched against that
 * list, with an error text for one that matches none.
 */
#include "shell/ModelosEtiqueta.h"

#include "shell/ItemDaLista.h"

#include "dispatch/CatalogoModelos.h"

// The names live in the model catalogue, with the dispatcher's order; the settings form shows its lists.
const QStringList& ModelosEtiqueta() { return ModelosOferecidos(); }

const QStringList& ModelosEtiquetaOferta() { return ModelosOfertaOferecidos(); }

const QStringList& TiposImpressao()
{
    static const QStringList tipos = {ImpressaoDireta, VisualizarImpressao};
    return tipos;
}

QString TipoImpressaoDaLista(const QString& tipo)
{
    // Only the ends are trimmed, so " impressão direta " gives "Impressão Direta", while a doubled
    // inner blank still matches nothing.
    return ItemDaLista(TiposImpressao(), tipo.trimmed());
}

QString MotivoTipoImpressaoInvalido(const QString& tipo)
{
    // A blank or all-space value gets the "not defined" text; any other value is quoted exactly as
    // stored, untrimmed.
    if (tipo.trimmed().isEmpty())
        return QStringLiteral("Nenhuma etiqueta foi impressa: o Tipo de Impressão não está definido na Configuração. "
                              "Escolha \"%1\" ou \"%2\".")
            .arg(ImpressaoDireta, VisualizarImpressao);
    return QStringLiteral("Nenhuma etiqueta foi impressa: o Tipo de Impressão \"%1\" da Configuração não é \"%2\" "
                          "nem \"%3\". Corrija-o na Configuração.")
        .arg(tipo, ImpressaoDireta, VisualizarImpressao);
}
