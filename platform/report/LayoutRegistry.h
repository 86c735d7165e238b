// Every layout file of the program, compiled in as Qt resources under :/layouts/<Owner>/<Name>.json. A layout
// is read on first use and kept: definitions are parsed once, and each (owner, name) has one Layout object
// for the whole run. What a job sets on it lasts for that job only (see Layout).
#pragma once

#include "platform/report/Layout.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>

namespace report {

class LayoutRegistry {
public:
    static LayoutRegistry& instance();

    // "Owner/Name" of every layout file present, sorted.
    QStringList available() const;
    bool contains(const QString& owner, const QString& name) const;

    // The parsed file, read once; throws LayoutError (bad file) or Error (no such layout). A file holding
    // "sameDesignAs": "Owner/Name" gives that layout's design under its own name and title.
    std::shared_ptr<const LayoutDefinition> definition(const QString& owner, const QString& name);
    // The run's layout object for (owner, name), created on first use. Names match without regard to case.
    Layout& layout(const QString& owner, const QString& name);

    // A label job begins: every layout used so far starts again from its design (Layout::beginJob).
    void beginJob();

    // Another folder laid out as <Owner>/<Name>.json, searched after the compiled-in layouts (tests, tools).
    void addSearchPath(const QString& folder);

private:
    LayoutRegistry();
    std::shared_ptr<const LayoutDefinition> definition(const QString& owner, const QString& name, int depth);
    QString pathOf(const QString& owner, const QString& name) const;
    void scan(const QString& root);

    mutable QMutex m_mutex;
    QHash<QString, QString> m_files;        // "owner/name" lower-cased -> path
    QHash<QString, QString> m_displayNames; // same key -> "Owner/Name"
    QHash<QString, std::shared_ptr<const LayoutDefinition>> m_definitions;
    QHash<QString, std::shared_ptr<Layout>> m_layouts;
};

// The run's layout object of an owner ("TFImprimeEtiqueta") and name ("frxREAN13Gondola").
inline Layout& layout(const QString& owner, const QString& name)
{
    return LayoutRegistry::instance().layout(owner, name);
}

} // namespace report
