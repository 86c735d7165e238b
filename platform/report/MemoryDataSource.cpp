/*
 * Holds named rows of values in memory: rows are padded with nulls up to the field count, and the
 * current row index is -1 when there is none, otherwise kept within the rows there are.
 */
#include "platform/report/MemoryDataSource.h"

namespace report {

MemoryDataSource::MemoryDataSource(const QString& name, const QStringList& fields) : m_name(name), m_fields(fields) {}

void MemoryDataSource::addRow(const QVariantList& values)
{
    QVariantList row = values;
    while (row.size() < m_fields.size())
        row << QVariant();
    m_rows.push_back(std::move(row));
    if (m_current < 0)
        m_current = 0;
}

void MemoryDataSource::clearRows()
{
    m_rows.clear();
    m_current = -1;
}

void MemoryDataSource::setCurrentRow(int row)
{
    // With 3 rows, 5 becomes 2; a negative row, or no rows, gives -1.
    m_current = (row < 0 || m_rows.empty()) ? -1 : std::min(row, int(m_rows.size()) - 1);
}

int MemoryDataSource::fieldIndex(const QString& field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant MemoryDataSource::value(int row, int field) const
{
    if (!m_open || row < 0 || row >= int(m_rows.size()) || field < 0)
        return {};
    // A field past the row's end gives a null value.
    return m_rows[size_t(row)].value(field);
}

} // namespace report
