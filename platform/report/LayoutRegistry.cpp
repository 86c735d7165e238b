/*
 * Keeps a process-wide index of layout files under case-insensitive owner/name keys, builds their
 * LayoutDefinitions on demand and keeps one Layout per key. The constructor scans the compiled-in
 * layouts, addSearchPath adds folders later, and the first file found for a key wins. definition
 * caches shared definitions and follows "sameDesignAs" pointer files recursively; layout builds a
 * Layout from a definition, and beginJob forwards to each Layout created so far. m_mutex guards
 * the maps but is released while files are read and parsed.
 */
#include "platform/report/LayoutRegistry.h"

#include "platform/report/LayoutReader.h"
#include "platform/report/ReportError.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace report {

namespace {
QString keyOf(const QString& owner, const QString& name)
{
    // e.g. "Owner" and "Name" give "owner/name".
    return (owner + u'/' + name).toLower();
}
} // namespace

LayoutRegistry& LayoutRegistry::instance()
{
    static LayoutRegistry registry;
    return registry;
}

LayoutRegistry::LayoutRegistry()
{
    LayoutReader::registerResources();
    scan(QStringLiteral(":/layouts"));
}

void LayoutRegistry::scan(const QString& root)
{
    // The owner is the containing folder's name and the name is the file name without its last
    // suffix, so ":/layouts/Owner/Name.json" gives "Owner/Name".
    QDirIterator it(root, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString owner = info.dir().dirName();
        const QString name = info.completeBaseName();
        const QString key = keyOf(owner, name);
        // Existing keys are kept, so a search-path file never replaces a compiled-in layout with
        // the same owner and name in any case.
        if (!m_files.contains(key)) {
            m_files.insert(key, path);
            m_displayNames.insert(key, owner + u'/' + name);
        }
    }
}

void LayoutRegistry::addSearchPath(const QString& folder)
{
    QMutexLocker lock(&m_mutex);
    // scan takes no lock of its own; the constructor runs before any other access.
    scan(folder);
}

QStringList LayoutRegistry::available() const
{
    QMutexLocker lock(&m_mutex);
    QStringList out = m_displayNames.values();
    out.sort(Qt::CaseInsensitive);
    return out;
}

bool LayoutRegistry::contains(const QString& owner, const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    return m_files.contains(keyOf(owner, name));
}

QString LayoutRegistry::pathOf(const QString& owner, const QString& name) const
{
    // Takes no lock itself; definition calls it while holding m_mutex. An unknown layout throws
    // Error.
    const QString path = m_files.value(keyOf(owner, name));
    if (path.isEmpty())
        throw Error(QStringLiteral("Layout de etiqueta \"%1\" de \"%2\" não encontrado.").arg(name, owner));
    return path;
}

std::shared_ptr<const LayoutDefinition> LayoutRegistry::definition(const QString& owner, const QString& name)
{
    return definition(owner, name, 0);
}

std::shared_ptr<const LayoutDefinition> LayoutRegistry::definition(const QString& owner, const QString& name,
                                                                   int depth)
{
    QString path;
    {
        QMutexLocker lock(&m_mutex);
        if (auto it = m_definitions.constFind(keyOf(owner, name)); it != m_definitions.constEnd())
            return *it;
        path = pathOf(owner, name);
    }
    // A form that prints another form's design, with its own name, has a file that only points at it
    // ("sameDesignAs": "Owner/Name"): one design, and still a layout object of its own for each form.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw LayoutError(path, QStringLiteral("não foi possível abrir o arquivo (%1)").arg(file.errorString()));
    const QByteArray json = file.readAll();
    // Loose parse only to find "sameDesignAs"; invalid JSON yields an empty object, so
    // LayoutReader::read reports the real error.
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    std::shared_ptr<const LayoutDefinition> def;
    if (const QString design = root.value(QStringLiteral("sameDesignAs")).toString(); !design.isEmpty()) {
        // Depth 0 to 4 may follow a pointer and depth 5 throws, which also ends a loop of files
        // pointing at each other. The value splits at the first slash into owner and name.
        if (depth > 4 || !design.contains(u'/'))
            throw LayoutError(path, QStringLiteral("\"sameDesignAs\" inválido: %1").arg(design));
        LayoutDefinition copy = *definition(design.section(u'/', 0, 0), design.section(u'/', 1), depth + 1);
        // The copy keeps the target's design; name defaults to the requested one, title to the
        // target's, and sourceFile becomes the pointer file.
        copy.name = root.value(QStringLiteral("name")).toString(name);
        copy.title = root.value(QStringLiteral("title")).toString(copy.title);
        copy.sourceFile = path;
        def = std::make_shared<const LayoutDefinition>(std::move(copy));
    } else {
        def = std::make_shared<const LayoutDefinition>(LayoutReader::read(json, path));
    }
    QMutexLocker lock(&m_mutex);
    // If another caller stored this key meanwhile, insert replaces it and this caller gets its own
    // definition.
    return *m_definitions.insert(keyOf(owner, name), def);
}

void LayoutRegistry::beginJob()
{
    QList<std::shared_ptr<Layout>> layouts;
    {
        QMutexLocker lock(&m_mutex);
        // Pointers are copied under the lock and beginJob runs outside it.
        layouts = m_layouts.values();
    }
    for (const std::shared_ptr<Layout>& l : layouts)
        l->beginJob();
}

Layout& LayoutRegistry::layout(const QString& owner, const QString& name)
{
    {
        QMutexLocker lock(&m_mutex);
        if (auto it = m_layouts.constFind(keyOf(owner, name)); it != m_layouts.constEnd())
            return **it;
    }
    auto def = definition(owner, name);
    auto created = std::make_shared<Layout>(*def);
    QMutexLocker lock(&m_mutex);
    auto& slot = m_layouts[keyOf(owner, name)];
    // If another caller stored a Layout meanwhile, that one is kept and this one dropped, so every
    // caller gets the same object.
    if (!slot)
        slot = std::move(created);
    return *slot;
}

} // namespace report
