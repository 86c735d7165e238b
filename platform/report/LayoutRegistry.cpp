#include "platform/report/LayoutRegistry.h"

#include "platform/report/LayoutReader.h"
#include "platform/report/ReportError.h"

#include <QDirIterator>
#include <QFileInfo>

namespace report {

namespace {
QString keyOf(const QString& owner, const QString& name)
{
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
    QDirIterator it(root, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString owner = info.dir().dirName();
        const QString name = info.completeBaseName();
        const QString key = keyOf(owner, name);
        if (!m_files.contains(key)) {
            m_files.insert(key, path);
            m_displayNames.insert(key, owner + u'/' + name);
        }
    }
}

void LayoutRegistry::addSearchPath(const QString& folder)
{
    QMutexLocker lock(&m_mutex);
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
    const QString path = m_files.value(keyOf(owner, name));
    if (path.isEmpty())
        throw Error(QStringLiteral("Layout de etiqueta \"%1\" de \"%2\" não encontrado.").arg(name, owner));
    return path;
}

std::shared_ptr<const LayoutDefinition> LayoutRegistry::definition(const QString& owner, const QString& name)
{
    QMutexLocker lock(&m_mutex);
    const QString key = keyOf(owner, name);
    if (auto it = m_definitions.constFind(key); it != m_definitions.constEnd())
        return *it;
    auto def = std::make_shared<const LayoutDefinition>(LayoutReader::readFile(pathOf(owner, name)));
    m_definitions.insert(key, def);
    return def;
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
    if (!slot)
        slot = std::move(created);
    return *slot;
}

} // namespace report
