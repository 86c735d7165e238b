// A query of the program as a layout's dataset, under the name the layouts use ("frxDBDataset1"). Header
// only, so the engine itself does not depend on the data layer; the code that binds queries links both.
// Rows are read by number, so printing never moves the query's cursor nor disturbs a grid showing it.
#pragma once

#include "platform/db/Query.h"
#include "platform/report/DataSource.h"

#include <QPointer>

namespace report {

class QueryDataSource : public DataSource {
public:
    QueryDataSource(const QString& name, db::Query* query) : m_name(name), m_query(query) {}

    db::Query* query() const { return m_query; }

    QString name() const override { return m_name; }
    bool isOpen() const override { return m_query && m_query->isActive(); }
    int rowCount() const override { return isOpen() ? m_query->recordCount() : 0; }
    int currentRow() const override { return isOpen() ? m_query->currentRow() : -1; }
    int fieldIndex(const QString& field) const override
    {
        if (!isOpen())
            return -1;
        const db::Field f = m_query->findField(field);
        return f.isValid() ? f.column() : -1;
    }
    QVariant value(int row, int field) const override
    {
        if (!isOpen() || row < 0 || field < 0 || row >= m_query->recordCount())
            return {};
        return m_query->valueAt(row, field);
    }

private:
    QString m_name;
    QPointer<db::Query> m_query;
};

} // namespace report
