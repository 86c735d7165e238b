#include "platform/vcl/IniFile.h"

#include "platform/rtl/Numbers.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>

#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace vcl {

IniFileError::IniFileError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace {

// Windows compares names of sections and keys without regard to case.
bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Windows drops one pair of matching quotes around a value.
QString unquoted(const QString& value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

QString decodeCp1252(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1252");
    if (decoder.isValid())
        return decoder(bytes);
    return QString::fromLatin1(bytes);
}

} // namespace

struct IniFile::Document {
    struct Line {
        QString raw;
        enum Kind { Other, Section, Key } kind = Other;
        QString name;  // section name or key, trimmed
        QString value; // value as read
    };
    QList<Line> lines;
    QString newline = QStringLiteral("\n");
    // Lower-case section name -> its first header, for documents that are only read; edits clear it and
    // search line by line. Keys are found by scanning their section, which is short in any real file.
    QHash<QString, int> sectionIndex;
    bool indexed = false;

    void buildIndex()
    {
        sectionIndex.clear();
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].kind != Line::Section)
                continue;
            const QString name = lines[i].name.toLower();
            if (!sectionIndex.contains(name))
                sectionIndex.insert(name, i);
        }
        indexed = true;
    }

    void dropIndex()
    {
        sectionIndex.clear();
        indexed = false;
    }

    static Line parse(const QString& raw)
    {
        Line line;
        line.raw = raw;
        const QString t = raw.trimmed();
        if (t.startsWith(u'[')) {
            const qsizetype close = t.indexOf(u']');
            line.kind = Line::Section;
            line.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        } else if (!t.isEmpty() && !t.startsWith(u';')) {
            const qsizetype eq = t.indexOf(u'=');
            if (eq > 0) {
                line.kind = Line::Key;
                line.name = t.left(eq).trimmed();
                line.value = unquoted(t.mid(eq + 1).trimmed());
            }
        }
        return line;
    }

    int findSection(const QString& section) const
    {
        if (indexed)
            return sectionIndex.value(section.toLower(), -1);
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].kind == Line::Section && sameName(lines[i].name, section))
                return i;
        return -1;
    }

    // Index after the last line of the section whose header is at `header`.
    int sectionEnd(int header) const
    {
        int i = header + 1;
        while (i < lines.size() && lines[i].kind != Line::Section)
            ++i;
        return i;
    }

    int findKey(int header, const QString& key) const
    {
        if (header < 0)
            return -1;
        const int end = sectionEnd(header);
        for (int i = header + 1; i < end; ++i)
            if (lines[i].kind == Line::Key && sameName(lines[i].name, key))
                return i;
        return -1;
    }

    const Line* findValue(const QString& section, const QString& key) const
    {
        const int i = findKey(findSection(section), key);
        return i < 0 ? nullptr : &lines[i];
    }
};

IniFile::IniFile(const QString& fileName) : m_fileName(fileName) {}

QString IniFile::decode(const QByteArray& bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(data);
    if (!utf8.hasError())
        return text;
    return decodeCp1252(data);
}

namespace {

// A file's time is kept only to the kernel's clock tick, so two writes of the same size close together can
// leave the same stamp. Bytes read within this long of their file's stamp may be older than a write of the
// same tick: the stamp tells nothing then, and the bytes are compared before their parse is reused.
constexpr qint64 racyWindowNs = 2'000'000'000;

std::function<qint64()> g_testNow;
std::function<qint64(const QString&)> g_testFileTime;

qint64 nowNs() { return g_testNow ? g_testNow() : QDateTime::currentMSecsSinceEpoch() * 1000000; }

} // namespace

// Every read sees the file as it is on disk, but a file is parsed again only when it changed: start-up reads
// dozens of keys, and parsing a large file for each of them held the window for half a minute.
struct IniFile::Cache {
    // What tells one state of a file from another without reading it.
    struct Stamp {
        qint64 size = -1;
        qint64 mtimeNs = 0;
        qint64 ctimeNs = 0;
        quint64 inode = 0;
        quint64 device = 0;
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> stampOf(const QString& fileName)
    {
        struct stat st {};
        if (::stat(QFile::encodeName(fileName).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return std::nullopt;
        Stamp stamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                    qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec, quint64(st.st_ino),
                    quint64(st.st_dev)};
        if (g_testFileTime)
            stamp.mtimeNs = stamp.ctimeNs = g_testFileTime(fileName);
        return stamp;
    }

    struct Entry {
        Stamp stamp;
        QByteArray bytes;
        std::shared_ptr<const Document> doc;
        qint64 readNs = 0; // when the bytes began to be read

        // Whether the stamp alone tells these bytes are the file's: they were read a whole tick after the
        // file's last change, so any later write stamps it anew.
        bool trusted(const Stamp& now) const { return stamp == now && readNs - stamp.mtimeNs > racyWindowNs; }
    };
    std::mutex mutex;
    QHash<QString, Entry> entries;

    static Cache& instance()
    {
        static Cache cache;
        return cache;
    }
};

std::shared_ptr<const IniFile::Document> IniFile::loadShared() const
{
    static const auto empty = [] {
        auto doc = std::make_shared<Document>();
        doc->buildIndex();
        return std::shared_ptr<const Document>(std::move(doc));
    }();
    const QString key = QFileInfo(m_fileName).absoluteFilePath();
    Cache& cache = Cache::instance();
    const auto stamp = Cache::stampOf(m_fileName);
    {
        std::lock_guard lock(cache.mutex);
        if (!stamp) {
            cache.entries.remove(key);
            return empty;
        }
        const auto it = cache.entries.constFind(key);
        if (it != cache.entries.constEnd() && it->trusted(*stamp))
            return it->doc;
    }
    const qint64 readNs = nowNs();
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return empty;
    const QByteArray bytes = file.readAll();
    std::lock_guard lock(cache.mutex);
    const auto it = cache.entries.find(key);
    if (it != cache.entries.end() && it->bytes == bytes) {
        it->stamp = *stamp;
        it->readNs = readNs;
        return it->doc;
    }
    auto doc = std::make_shared<Document>(parse(bytes));
    doc->buildIndex();
    // A handful of settings files are read; a test run makes many, so old ones are forgotten.
    if (cache.entries.size() >= 32)
        cache.entries.clear();
    cache.entries.insert(key, Cache::Entry{*stamp, bytes, doc, readNs});
    return doc;
}

void IniFile::setClockForTests(std::function<qint64()> now, std::function<qint64(const QString&)> fileTime)
{
    std::lock_guard lock(Cache::instance().mutex);
    g_testNow = std::move(now);
    g_testFileTime = std::move(fileTime);
    Cache::instance().entries.clear();
}

IniFile::Document IniFile::load() const
{
    Document doc = *loadShared();
    doc.dropIndex();
    return doc;
}

IniFile::Document IniFile::parse(const QByteArray& bytes)
{
    Document doc;
    const QString text = decode(bytes);
    if (text.contains(QLatin1String("\r\n")))
        doc.newline = QStringLiteral("\r\n");
    QStringList rows = text.split(u'\n');
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast(); // the final line break
    for (QString row : rows) {
        if (row.endsWith(u'\r'))
            row.chop(1);
        doc.lines.append(Document::parse(row));
    }
    return doc;
}

void IniFile::save(const Document& doc)
{
    QString text;
    for (const auto& line : doc.lines)
        text += line.raw + doc.newline;
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw IniFileError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(m_fileName, file.errorString()));
}

QString IniFile::readString(const QString& section, const QString& key, const QString& fallback) const
{
    const auto doc = loadShared();
    const auto* line = doc->findValue(section, key);
    return line ? line->value : fallback;
}

int IniFile::readInteger(const QString& section, const QString& key, int fallback) const
{
    const auto doc = loadShared();
    const auto* line = doc->findValue(section, key);
    return line ? rtl::strToIntDef(line->value, fallback) : fallback;
}

bool IniFile::readBool(const QString& section, const QString& key, bool fallback) const
{
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString& section, const QString& key, double fallback) const
{
    const auto doc = loadShared();
    const auto* line = doc->findValue(section, key);
    return line ? rtl::strToFloatDef(line->value, fallback) : fallback;
}

namespace {

void checkText(const QString& what, const QString& text, bool name)
{
    if (text.contains(u'\n') || text.contains(u'\r'))
        throw IniFileError(QStringLiteral("%1 de arquivo ini não pode ter quebra de linha: \"%2\"").arg(what, text));
    if (name && (text.trimmed().isEmpty() || (what == QStringLiteral("Chave") && (text.contains(u'=') || text.trimmed().startsWith(u'[') || text.trimmed().startsWith(u';')))
                 || (what == QStringLiteral("Seção") && text.contains(u']'))))
        throw IniFileError(QStringLiteral("%1 inválida em arquivo ini: \"%2\"").arg(what, text));
}

} // namespace

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    checkText(QStringLiteral("Seção"), section, true);
    checkText(QStringLiteral("Chave"), key, true);
    checkText(QStringLiteral("Valor"), value, false);
    Document doc = load();
    const QString raw = key.trimmed() + u'=' + value;
    int header = doc.findSection(section);
    if (header < 0) {
        // A new section goes to the end, after a blank line.
        if (!doc.lines.isEmpty() && !doc.lines.last().raw.trimmed().isEmpty())
            doc.lines.append(Document::parse(QString()));
        doc.lines.append(Document::parse(u'[' + section.trimmed() + u']'));
        doc.lines.append(Document::parse(raw));
    } else if (const int at = doc.findKey(header, key); at >= 0) {
        doc.lines[at] = Document::parse(raw);
    } else {
        // A new key goes after the section's last non-blank line.
        int end = doc.sectionEnd(header);
        while (end > header + 1 && doc.lines[end - 1].raw.trimmed().isEmpty())
            --end;
        doc.lines.insert(end, Document::parse(raw));
    }
    save(doc);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString& section, const QString& key, double value)
{
    writeString(section, key, rtl::floatToStr(value));
}

bool IniFile::sectionExists(const QString& section) const { return loadShared()->findSection(section) >= 0; }

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return loadShared()->findValue(section, key) != nullptr;
}

QStringList IniFile::readSection(const QString& section) const
{
    QStringList keys;
    const QStringList values = readSectionValues(section);
    for (const QString& v : values)
        keys << v.left(v.indexOf(u'='));
    return keys;
}

QStringList IniFile::readSections() const
{
    const auto doc = loadShared();
    QStringList names;
    for (const auto& line : doc->lines)
        if (line.kind == Document::Line::Section && !names.contains(line.name, Qt::CaseInsensitive))
            names << line.name;
    return names;
}

QStringList IniFile::readSectionValues(const QString& section) const
{
    const auto doc = loadShared();
    QStringList result;
    QStringList seen;
    const int header = doc->findSection(section);
    if (header < 0)
        return result;
    const int end = doc->sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const auto& line = doc->lines[i];
        if (line.kind == Document::Line::Key && !seen.contains(line.name, Qt::CaseInsensitive)) {
            seen << line.name;
            result << line.name + u'=' + line.value;
        }
    }
    return result;
}

void IniFile::eraseSection(const QString& section)
{
    Document doc = load();
    bool changed = false;
    for (int header = doc.findSection(section); header >= 0; header = doc.findSection(section)) {
        doc.lines.remove(header, doc.sectionEnd(header) - header);
        changed = true;
    }
    if (changed)
        save(doc);
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    Document doc = load();
    const int header = doc.findSection(section);
    bool changed = false;
    for (int at = doc.findKey(header, key); at >= 0; at = doc.findKey(header, key)) {
        doc.lines.removeAt(at);
        changed = true;
    }
    if (changed)
        save(doc);
}

} // namespace vcl
