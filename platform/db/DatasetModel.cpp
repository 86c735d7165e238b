/*
 * Presents a Query as a flat Qt table for views. The constructor ties each Query signal to the
 * matching begin/end call of QAbstractTableModel, so views see resets, inserted and removed rows
 * and changed rows in step with the query. m_columns maps model columns to the result columns of
 * the visible fields, in field order, and is rebuilt on every reset. Reads go through the query's
 * per-row accessors using the row and the mapped result column. Writes move the query's cursor,
 * enter edit state and set the field. Model rows are 0-based; the query's setRecNo is 1-based.
 */
#include "platform/db/DatasetModel.h"

#include "platform/db/Error.h"

namespace db {

DatasetModel::DatasetModel(Query* query, QObject* parent) : QAbstractTableModel(parent), m_query(query)
{
    // Built before the signals are connected, so a query that is already open shows its columns at
    // once; a null query leaves the model with no columns and no rows.
    rebuildColumns();
    if (!query)
        return;
    connect(query, &Query::aboutToReset, this, [this] { beginResetModel(); });
    // The column map is rebuilt between beginResetModel (sent on aboutToReset) and endResetModel,
    // so views never read the new mapping under the old layout.
    connect(query, &Query::reset, this, [this] {
        rebuildColumns();
        endResetModel();
    });
    connect(query, &Query::aboutToInsertRows, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(query, &Query::rowsInserted, this, [this](int, int) { endInsertRows(); });
    connect(query, &Query::aboutToRemoveRows, this,
            [this](int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    connect(query, &Query::rowsRemoved, this, [this](int, int) { endRemoveRows(); });
    connect(query, &Query::rowChanged, this, [this](int row) {
        // A row of -1, or a model with no columns, sends nothing, since index(row, -1) would not
        // be a valid range end.
        if (row >= 0 && !m_columns.empty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    connect(query, &Query::rowsChanged, this, [this](int first, int last) {
        if (first >= 0 && last >= first && !m_columns.empty())
            emit dataChanged(index(first, 0), index(last, int(m_columns.size()) - 1));
    });
    connect(query, &Query::currentRowChanged, this, &DatasetModel::currentRowChanged);
    // With the query gone, the columns are emptied inside a reset, so rowCount and columnCount
    // fall to 0 and views drop every cell.
    connect(query, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_columns.clear();
        endResetModel();
    });
}

void DatasetModel::rebuildColumns()
{
    m_columns.clear();
    // A closed query gives no columns, which also makes rowCount report 0.
    if (!m_query || !m_query->isActive())
        return;
    // Example: visible fields with result columns 3 and 0, in that order, give m_columns {3, 0},
    // so model column 0 shows result column 3.
    for (const Field& f : m_query->visibleFields())
        m_columns.push_back(f.column());
}

Field DatasetModel::fieldAt(int column) const
{
    // Out of range, the default Field is returned, and its isValid() is false.
    if (!m_query || column < 0 || column >= int(m_columns.size()))
        return {};
    return Field(m_query.data(), m_columns[size_t(column)]);
}

int DatasetModel::columnOf(const QString& fieldName) const
{
    if (!m_query)
        return -1;
    const Field f = m_query->findField(fieldName);
    // A name the query does not know gives -1; a known but hidden field is not in m_columns and
    // also gives -1.
    if (!f.isValid())
        return -1;
    const auto it = std::find(m_columns.begin(), m_columns.end(), f.column());
    return it == m_columns.end() ? -1 : int(it - m_columns.begin());
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    // Zero rows while there are no columns, even if the query still counts records, so rows and
    // columns stay consistent for views.
    if (parent.isValid() || !m_query || m_columns.empty())
        return 0;
    return m_query->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!m_query || !index.isValid() || index.column() >= int(m_columns.size()))
        return {};
    // Only the column is translated; the row is passed to the query unchanged.
    const int column = m_columns[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole: return m_query->displayTextAt(index.row(), column);
    case Qt::EditRole:
    case ValueRole: return m_query->valueAt(index.row(), column);
    case IsNullRole: return m_query->isNullAt(index.row(), column);
    case FieldNameRole: return m_query->fieldDef(column).name;
    case Qt::TextAlignmentRole:
        if (isNumericType(m_query->fieldDef(column).type))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && m_query && section >= 0 && section < int(m_columns.size())) {
        const Field f(m_query.data(), m_columns[size_t(section)]);
        if (role == Qt::DisplayRole)
            return f.displayLabel();
        if (role == FieldNameRole)
            return f.name();
        return {};
    }
    // Vertical headers and out-of-range sections fall back to the base class.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !m_query || index.column() >= int(m_columns.size()))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // The Editable flag follows the field definition's readOnly at each call.
    if (!m_query->fieldDef(m_columns[size_t(index.column())]).readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_query || !index.isValid() || index.column() >= int(m_columns.size()) ||
        (role != Qt::EditRole && role != ValueRole))
        return false;
    // setRecNo counts from 1: model row 4 moves the query to record 5. Nothing moves when the row
    // is already current.
    if (index.row() != m_query->currentRow())
        m_query->setRecNo(index.row() + 1);
    // Only Browse switches to Edit; an insert or edit in progress is kept, so the value goes into
    // that buffer.
    if (m_query->state() == DatasetState::Browse)
        m_query->edit();
    // Field::setValue throws Error on a read-only field or a failed conversion; when it returns,
    // true is reported.
    Field(m_query.data(), m_columns[size_t(index.column())]).setValue(value);
    return true;
}

int DatasetModel::currentRow() const { return m_query ? m_query->currentRow() : -1; }

void DatasetModel::setCurrentRow(int row)
{
    // Ignored on a closed query or when already on that row, so no needless cursor move or signal.
    if (!m_query || !m_query->isActive() || row == m_query->currentRow())
        return;
    m_query->setRecNo(row + 1);
}

} // namespace db
