/*
 * Reads just enough of an ELF file to find one section by name and to tell which machine it was
 * built for. sectionContents parses the file header, then the section header table, then the
 * section-name string table. Reader decodes integers in the file's byte order, and readAt bounds
 * every read. versionBlock turns the version section found that way into key/value pairs, while
 * machine reports a file's target and ownMachine the running build's, in the same numbering.
 */
#include "shell/update/Elf.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace elf {
namespace {

constexpr int identSize = 16;
constexpr quint8 classElf32 = 1, classElf64 = 2;
constexpr quint8 dataLittle = 1, dataBig = 2;

bool hasMagic(const QByteArray& head)
{
    return head.size() >= 4 && std::memcmp(head.constData(),
                                           "\x7f"
                                           "ELF",
                                           4) == 0;
}

// Reads fixed-size integers of either byte order from a buffer; out-of-range reads give 0 and set `bad`.
struct Reader {
    const QByteArray& bytes;
    bool big;
    bool bad = false;

    quint64 get(qint64 offset, int size)
    {
        // A read past the buffer's end returns 0 and sets bad, so a field beyond a short header is
        // caught by one check after several reads.
        if (offset < 0 || offset + size > bytes.size()) {
            bad = true;
            return 0;
        }
        quint64 v = 0;
        for (int i = 0; i < size; ++i) {
            // Big-endian takes bytes in order, little-endian from the last: bytes 01 02 read as
            // 0x0102 big-endian and 0x0201 little-endian.
            const quint8 b = quint8(bytes[int(offset + (big ? i : size - 1 - i))]);
            v = (v << 8) | b;
        }
        return v;
    }
};

QByteArray readAt(QFile& f, qint64 offset, qint64 size)
{
    // Reads over 64 MiB are refused, and a short read counts as a failed one: both return empty.
    if (offset < 0 || size < 0 || size > (64 << 20) || !f.seek(offset))
        return {};
    QByteArray b = f.read(size);
    return b.size() == size ? b : QByteArray();
}

std::optional<QByteArray> sectionContents(const QString& path, const char* wanted)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = f.read(64);
    // 52 bytes is the 32-bit header; a 64-bit file shorter than its 64-byte header fails below,
    // when Reader marks those fields out of range.
    if (!hasMagic(head) || head.size() < 52)
        return std::nullopt;
    const quint8 cls = quint8(head[4]), data = quint8(head[5]);
    if ((cls != classElf32 && cls != classElf64) || (data != dataLittle && data != dataBig))
        return std::nullopt;
    const bool is64 = cls == classElf64;
    Reader h{head, data == dataBig};
    // The offsets of the section header fields differ between the 32- and 64-bit file headers.
    const quint64 shoff = is64 ? h.get(0x28, 8) : h.get(0x20, 4);
    const quint64 shentsize = is64 ? h.get(0x3A, 2) : h.get(0x2E, 2);
    quint64 shnum = is64 ? h.get(0x3C, 2) : h.get(0x30, 2);
    quint64 shstrndx = is64 ? h.get(0x3E, 2) : h.get(0x32, 2);
    // An entry shorter than the standard section header would put the fields read below outside
    // it.
    const quint64 minEntry = is64 ? 64 : 40;
    if (h.bad || shoff == 0 || shentsize < minEntry)
        return std::nullopt;

    // Extended numbering: the real counts live in section 0.
    const QByteArray first = readAt(f, qint64(shoff), qint64(shentsize));
    if (first.isEmpty())
        return std::nullopt;
    Reader s0{first, h.big};
    // A count of 0 means the real count is in section 0's size field; a string-table index of
    // 0xffff means the real index is in its link field.
    if (shnum == 0)
        shnum = is64 ? s0.get(0x20, 8) : s0.get(0x14, 4);
    if (shstrndx == 0xffff)
        shstrndx = s0.get(is64 ? 0x28 : 0x18, 4);
    // At most 65536 entries keeps the whole table read well under readAt's limit.
    if (shnum == 0 || shnum > 65536 || shstrndx >= shnum)
        return std::nullopt;

    const QByteArray table = readAt(f, qint64(shoff), qint64(shnum * shentsize));
    if (table.isEmpty())
        return std::nullopt;
    Reader t{table, h.big};
    auto offsetOf = [&](quint64 i) {
        return is64 ? t.get(qint64(i * shentsize + 0x18), 8) : t.get(qint64(i * shentsize + 0x10), 4);
    };
    auto sizeOf = [&](quint64 i) {
        return is64 ? t.get(qint64(i * shentsize + 0x20), 8) : t.get(qint64(i * shentsize + 0x14), 4);
    };
    auto typeOf = [&](quint64 i) { return t.get(qint64(i * shentsize + 4), 4); };

    const QByteArray names = readAt(f, qint64(offsetOf(shstrndx)), qint64(sizeOf(shstrndx)));
    if (names.isEmpty())
        return std::nullopt;
    // Section 0 is the null section and is skipped.
    for (quint64 i = 1; i < shnum; ++i) {
        const quint64 nameOffset = t.get(qint64(i * shentsize), 4);
        if (nameOffset >= quint64(names.size()))
            continue;
        // A QByteArray's data ends in a NUL, so strcmp stops even for a name at the very end of
        // the string table.
        if (std::strcmp(names.constData() + nameOffset, wanted) != 0)
            continue;
        constexpr quint64 sectionNoBits = 8;
        // A NOBITS section takes no bytes in the file, so it is reported as found and empty.
        if (typeOf(i) == sectionNoBits)
            return QByteArray();
        const QByteArray contents = readAt(f, qint64(offsetOf(i)), qint64(sizeOf(i)));
        // An empty read of a section that claims bytes means its offset or size was bad; a
        // zero-size section is found and empty.
        if (contents.isEmpty() && sizeOf(i) != 0)
            return std::nullopt;
        return contents;
    }
    // A missing section and an unreadable file both give nullopt.
    return std::nullopt;
}

} // namespace

quint16 machine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ElfError(f.errorString().toStdString());
    const QByteArray head = f.read(20);
    if (f.error() != QFileDevice::NoError)
        throw ElfError(f.errorString().toStdString());
    // A file without the ELF magic gives 0 rather than an error; an ELF file cut short before its
    // machine field throws.
    if (!hasMagic(head))
        return 0;
    if (head.size() < 20)
        throw ElfError("cabeçalho ELF incompleto");
    Reader r{head, quint8(head[5]) == dataBig};
    // The machine field is at offset 18 in both the 32- and 64-bit headers.
    return quint16(r.get(18, 2));
}

quint16 ownMachine()
{
#if defined(__x86_64__)
    return 62; // EM_X86_64
#elif defined(__aarch64__)
    return 183; // EM_AARCH64
#elif defined(__i386__)
    return 3; // EM_386
#elif defined(__arm__)
    return 40; // EM_ARM
#elif defined(__riscv)
    return 243; // EM_RISCV
#elif defined(__powerpc64__)
    return 21; // EM_PPC64
#else
    // Any other architecture gives 0, the same value machine returns for a file that is not ELF.
    return 0;
#endif
}

std::optional<QMap<QString, QString>> versionBlock(const QString& path)
{
    const auto contents = sectionContents(path, versionSection);
    if (!contents)
        return std::nullopt;
    QMap<QString, QString> values;
    for (const QByteArray& raw : contents->split('\n')) {
        QByteArray line = raw;
        // NULs are dropped so that padding in the section ends up in neither keys nor values.
        line.replace('\0', QByteArray());
        const int eq = line.indexOf('=');
        // Lines without '=' or with an empty key are skipped; for a repeated key the first value
        // wins.
        if (eq <= 0)
            continue;
        const QString key = QString::fromUtf8(line.left(eq)).trimmed();
        if (!values.contains(key))
            values.insert(key, QString::fromUtf8(line.mid(eq + 1)).trimmed());
    }
    return values;
}

bool isExecutable(const QString& path)
{
    const QFileInfo info(path);
    // Needs a regular file with the owner's execute bit and the ELF magic in its first four bytes.
    if (!info.isFile() || !(info.permissions() & QFileDevice::ExeOwner))
        return false;
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && hasMagic(f.read(4));
}

} // namespace elf
