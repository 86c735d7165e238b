/*
 * Holds the nutrition-table query and publishes it to the report registry as a named data source
 * for the label layouts. The module finds its own layouts in the layout catalogue by owner name.
 */
#include "shell/TDMModelosEtiqueta.h"

#include "platform/report/LayoutRegistry.h"
#include "platform/report/QueryDataSource.h"
#include "shell/CatalogoLayouts.h"
#include "shell/ConsultasJanelaPrincipal.h"

TDMModelosEtiqueta* DMModelosEtiqueta = nullptr;

TDMModelosEtiqueta::TDMModelosEtiqueta(db::Connection* conexao, QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DMModelosEtiqueta"));
    QInformacoesNutricionaisBalanca = new db::Query(conexao, this);
    QInformacoesNutricionaisBalanca->setObjectName(QStringLiteral("QInformacoesNutricionaisBalanca"));
    QInformacoesNutricionaisBalanca->setSql(ComandoInformacoesNutricionaisBalanca());
    m_dataset = std::make_unique<report::QueryDataSource>(QStringLiteral("frxDBDQInformacoesNutricionaisBalanca"),
                                                          QInformacoesNutricionaisBalanca);
    // Registered under its name so layouts can bind to it; the destructor removes it before the
    // unique_ptr frees it.
    report::registerDataSource(m_dataset.get());
}

TDMModelosEtiqueta::~TDMModelosEtiqueta() { report::unregisterDataSource(m_dataset.get()); }

QStringList TDMModelosEtiqueta::Layouts()
{
    QStringList nomes;
    for (const LayoutCatalogo& l : CatalogoLayouts()) {
        // Exact, case-sensitive match on the owner name, the same one Layout passes to
        // report::layout.
        if (l.dono == QLatin1String("TDMModelosEtiqueta"))
            nomes << l.nome;
    }
    return nomes;
}

report::Layout& TDMModelosEtiqueta::Layout(const QString& nome)
{
    return report::layout(QStringLiteral("TDMModelosEtiqueta"), nome);
}
