// The link of a data-aware control to one field of a dataset: tells the control when the value it shows may
// have changed (another row, the row edited, the dataset opened or closed).
#pragma once

#include "platform/db/Query.h"

#include <QObject>
#include <QPointer>

class LigacaoCampo : public QObject {
    Q_OBJECT
public:
    explicit LigacaoCampo(QObject* parent = nullptr);

    db::Query* dataSet() const { return m_dataSet; }
    void setDataSet(db::Query* dataSet);
    const QString& campo() const { return m_campo; }
    void setCampo(const QString& campo);

    // The field at the dataset's current row; invalid when there is no dataset, no such field, the dataset is
    // closed or has no current row.
    db::Field field() const;
    bool temLinha() const;

signals:
    void mudou();

private:
    QPointer<db::Query> m_dataSet;
    QString m_campo;
    QList<QMetaObject::Connection> m_conexoes;
};
