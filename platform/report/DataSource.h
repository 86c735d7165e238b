// What a layout reads rows from. The engine knows only this interface, so it works over the program's queries
// (QueryDataSource), over rows held in memory (MemoryDataSource) and over anything else that can walk rows.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace report {

class DataSource {
public:
    virtual ~DataSource() = default;

    // The name layouts use for it ("frxDBDataset1").
    virtual QString name() const = 0;
    virtual bool isOpen() const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual bool hasField(const QString& field) const = 0;
    // The current row's value; a null QVariant when there is no current row.
    virtual QVariant value(const QString& field) const = 0;
    virtual int recordCount() const = 0;
    // The current row (0-based, -1 when none), so a data band can walk the rows and put the cursor back.
    virtual int position() const = 0;
    virtual void setPosition(int row) = 0;
};

// Data sources known to every layout of the process, by name without regard to case (the main window's
// report datasets). A layout's own bindings come first. The registry does not own the sources.
void registerDataSource(DataSource* source);
void unregisterDataSource(DataSource* source);
DataSource* registeredDataSource(const QString& name);

} // namespace report
