// Rows held in memory: for tests, the developer tool and values a form builds by itself.
#pragma once

#include "platform/report/DataSource.h"

#include <QStringList>
#include <QVariantList>
#include <vector>

namespace report {

class MemoryDataSource : public DataSource {
public:
    MemoryDataSource(const QString& name, const QStringList& fields);

    // Adds a row (missing trailing values are null); the first row added becomes the current one.
    void addRow(const QVariantList& values);
    void clearRows();
    void setOpen(bool open) { m_open = open; }
    // -1 = no current row; clipped to the rows there are.
    void setCurrentRow(int row);
    const QStringList& fields() const { return m_fields; }

    QString name() const override { return m_name; }
    bool isOpen() const override { return m_open; }
    int rowCount() const override { return m_open ? int(m_rows.size()) : 0; }
    int currentRow() const override { return m_open ? m_current : -1; }
    int fieldIndex(const QString& field) const override;
    QVariant value(int row, int field) const override;

private:
    QString m_name;
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
    int m_current = -1;
    bool m_open = true;
};

} // namespace report
