// A Qt table model over a Query, for the data grid: one row per row of the query's current sorted and
// filtered order, one column per visible field in field order; texts as the field shows them (numbers, money
// and dates with Brazilian settings). The model follows every change of the query, and its current row is
// the query's cursor in both directions.
#pragma once

#include "platform/db/Query.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

namespace db {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        ValueRole = Qt::UserRole + 1, // the raw value (QVariant; null for NULL)
        FieldNameRole,                // name of the column's field (also in headerData)
        IsNullRole,
    };

    explicit DatasetModel(Query* query, QObject* parent = nullptr);

    Query* query() const { return m_query; }
    // The field shown in a model column.
    Field fieldAt(int column) const;
    // Model column of a field (by name, case-insensitive), -1 when hidden or absent.
    int columnOf(const QString& fieldName) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: displayText; EditRole/ValueRole: the value; TextAlignmentRole: numbers to the right.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Horizontal DisplayRole: the field's display label; FieldNameRole: its name.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Moves to the row, puts the query in edit state (unless inserting) and sets the field; the edit is
    // posted when the cursor leaves the row, as the original grid did.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    int currentRow() const;
    void setCurrentRow(int row); // moves the query's cursor

Q_SIGNALS:
    void currentRowChanged(int row);

private:
    void rebuildColumns();

    QPointer<Query> m_query;
    std::vector<int> m_columns; // model column -> result column
};

} // namespace db
