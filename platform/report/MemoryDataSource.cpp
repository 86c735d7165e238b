#include "platform/report/MemoryDataSource.h"

namespace report {

MemoryDataSource::MemoryDataSource(const QString& name, const QStringList& fields) : m_name(name), m_fields(fields) {}

void MemoryDataSource::addRow(const QVariantList& values)
{
    QVariantList row = values;
    while (row.size() < m_fields.size())
        row << QVariant();
    m_rows.push_back(std::move(row));
}

void MemoryDataSource::clearRows()
{
    m_rows.clear();
    m_row = 0;
}

void MemoryDataSource::setOpen(bool open)
{
    m_open = open;
    m_row = 0;
}

void MemoryDataSource::next()
{
    if (m_row < int(m_rows.size()))
        ++m_row;
}

QVariant MemoryDataSource::value(const QString& field) const
{
    const int i = fieldIndex(field);
    if (i < 0 || eof())
        return {};
    return m_rows[size_t(m_row)].value(i);
}

int MemoryDataSource::fieldIndex(const QString& field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace report
