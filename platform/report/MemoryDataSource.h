// Rows held in memory: for tests, the developer tool and values a form builds by itself.
#pragma once

#include "platform/report/DataSource.h"

#include <QVariantList>
#include <vector>

namespace report {

class MemoryDataSource : public DataSource {
public:
    MemoryDataSource(const QString& name, const QStringList& fields);

    void addRow(const QVariantList& values);
    void clearRows();
    void setOpen(bool open);

    QString name() const override { return m_name; }
    bool isOpen() const override { return m_open; }
    void first() override { m_row = 0; }
    void next() override;
    bool eof() const override { return !m_open || m_row >= int(m_rows.size()); }
    bool hasField(const QString& field) const override { return fieldIndex(field) >= 0; }
    QVariant value(const QString& field) const override;
    int recordCount() const override { return m_open ? int(m_rows.size()) : 0; }
    int position() const override { return eof() ? -1 : m_row; }
    void setPosition(int row) override { m_row = row < 0 ? int(m_rows.size()) : row; }

private:
    int fieldIndex(const QString& field) const;

    QString m_name;
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
    int m_row = 0;
    bool m_open = true;
};

} // namespace report
