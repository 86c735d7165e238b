// What a layout reads rows from. The engine only reads: the row count, which row is current, and a value by
// row and field, so preparing a label never moves a dataset's cursor (a grid showing the same query does not
// jump while labels print). QueryDataSource adapts the program's queries; MemoryDataSource holds rows itself.
#pragma once

#include <QString>
#include <QVariant>

namespace report {

class DataSource {
public:
    virtual ~DataSource() = default;

    // The name layouts use for it ("frxDBDataset1").
    virtual QString name() const = 0;
    // A closed dataset has no rows: its fields print empty and its data bands print nothing.
    virtual bool isOpen() const = 0;
    virtual int rowCount() const = 0;
    // The row the page band reads (0-based); -1 when there is none.
    virtual int currentRow() const = 0;
    // Index of a field, found without regard to case; -1 when the dataset has no such field.
    virtual int fieldIndex(const QString& field) const = 0;
    virtual QVariant value(int row, int field) const = 0;
};

// Data sources known to every layout of the process, by name without regard to case (the main window's
// report datasets). A layout's own bindings come first. The registry does not own the sources.
void registerDataSource(DataSource* source);
void unregisterDataSource(DataSource* source);
DataSource* registeredDataSource(const QString& name);

} // namespace report
