/*
 * A process-wide registry of data sources, keyed by lower-cased name and guarded by one mutex, so
 * any thread can register, unregister or look up a source; it stores pointers and never owns them.
 */
#include "platform/report/DataSource.h"

#include <QHash>
#include <QMutex>

namespace report {

namespace {

struct Directory {
    QMutex mutex;
    QHash<QString, DataSource*> sources; // key: lower-cased name
};

Directory& directory()
{
    static Directory d;
    return d;
}

} // namespace

void registerDataSource(DataSource* source)
{
    if (!source)
        return;
    Directory& d = directory();
    QMutexLocker lock(&d.mutex);
    // A second source with the same name in any case replaces the first.
    d.sources.insert(source->name().toLower(), source);
}

void unregisterDataSource(DataSource* source)
{
    if (!source)
        return;
    Directory& d = directory();
    QMutexLocker lock(&d.mutex);
    // Matches by pointer, not by name, so every entry for this source goes even if its name
    // changed since it was registered.
    for (auto it = d.sources.begin(); it != d.sources.end();) {
        if (it.value() == source)
            it = d.sources.erase(it);
        else
            ++it;
    }
}

DataSource* registeredDataSource(const QString& name)
{
    Directory& d = directory();
    QMutexLocker lock(&d.mutex);
    return d.sources.value(name.toLower(), nullptr);
}

} // namespace report
