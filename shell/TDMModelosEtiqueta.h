// The model catalogue data module: further label layouts (owner "TDMModelosEtiqueta" in the layout
// catalogue) that read the main window's report datasets, and the scale's nutrition table query with its
// report dataset. Created at start-up (variable `DMModelosEtiqueta`).
#pragma once

#include "platform/db/Query.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace db {
class Connection;
}
namespace report {
class Layout;
class QueryDataSource;
}

class TDMModelosEtiqueta : public QObject {
    Q_OBJECT
public:
    // `conexao`: the main window's connection `ZConnection1`.
    explicit TDMModelosEtiqueta(db::Connection* conexao, QObject* parent = nullptr);
    ~TDMModelosEtiqueta() override;

    // The scale's nutrition table by `codinformacoesnutricionais` (daily value of trans fat always 0).
    db::Query* QInformacoesNutricionaisBalanca;
    // Its report dataset `frxDBDQInformacoesNutricionaisBalanca`, published to every layout.
    report::QueryDataSource* frxDBDQInformacoesNutricionaisBalanca() const { return m_dataset.get(); }

    // Names of the module's layouts, as the catalogue lists them.
    static QStringList Layouts();
    // The run's layout object of one of them (see report::layout).
    static report::Layout& Layout(const QString& nome);

private:
    std::unique_ptr<report::QueryDataSource> m_dataset;
};

extern TDMModelosEtiqueta* DMModelosEtiqueta;
