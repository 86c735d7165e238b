// Ini files read and written as Windows does (not QSettings): section and key names compared without regard
// to case, values taken as written (blanks around them trimmed, one pair of enclosing quotes dropped),
// numbers and Booleans read the way the original read them. Every read sees the file as it is on disk now and
// every write goes to disk at once, atomically, keeping the other lines, their order and the comments.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

namespace vcl {

// A file that could not be written (read errors never throw: a missing or unreadable file reads as empty).
class IniFileError : public std::runtime_error {
public:
    explicit IniFileError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

class IniFile {
public:
    explicit IniFile(const QString& fileName);

    const QString& fileName() const { return m_fileName; }

    // The value of the first `key` line of the first `[section]`; `fallback` when there is none.
    QString readString(const QString& section, const QString& key, const QString& fallback) const;
    // The text read as a whole number (blanks, sign, "$"/"0x" hexadecimal allowed); anything else, or no
    // key, gives `fallback`.
    int readInteger(const QString& section, const QString& key, int fallback) const;
    // readInteger(..., fallback ? 1 : 0) != 0: "1" and "-1" are true, "0" false, "true" gives `fallback`.
    bool readBool(const QString& section, const QString& key, bool fallback) const;
    // The text read as a Brazilian decimal number ("2,5"); anything else gives `fallback`.
    double readFloat(const QString& section, const QString& key, double fallback) const;

    // Writes throw IniFileError when the file cannot be written, or a name or value holds a line break.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value); // "1" / "0"
    void writeFloat(const QString& section, const QString& key, double value); // "2,5"

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    // Key names of a section, in file order, each once (first spelling).
    QStringList readSection(const QString& section) const;
    // Section names, in file order, each once.
    QStringList readSections() const;
    // "key=value" lines of a section, in file order, each key once.
    QStringList readSectionValues(const QString& section) const;

    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);
    // Writes are immediate; kept for callers written against the original's interface.
    void updateFile() {}

    // Decodes the bytes of an ini file: UTF-8 when they are valid UTF-8 (a BOM is dropped), else the
    // Windows code page 1252 a file made on Windows was written in.
    static QString decode(const QByteArray& bytes);

    // For tests of a kernel whose file times are coarse: the clock reads measure with and the time every file
    // is stamped with (both in nanoseconds since the epoch). Empty functions put back the real ones.
    static void setClockForTests(std::function<qint64()> now, std::function<qint64(const QString&)> fileTime);

private:
    struct Document;
    struct Cache;
    // The file's parse, shared and reused while the file stays as it is.
    std::shared_ptr<const Document> loadShared() const;
    // A copy to edit.
    Document load() const;
    static Document parse(const QByteArray& bytes);
    void save(const Document& doc);

    QString m_fileName;
};

} // namespace vcl
