#include "platform/report/PdfEdit.h"

#include "platform/report/ReportError.h"

#include <qpdf/InputSource.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>
#include <QIODevice>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

namespace report::pdf {

namespace {

QString unreadablePdf(const char* why)
{
    return QStringLiteral("Não foi possível ler o PDF das etiquetas (%1).").arg(QString::fromLocal8Bit(why));
}

// A document read from memory. qpdf does not copy the bytes: `pdf` must outlive it. Its warnings are kept for
// refuseRepairs rather than written to the program's error output.
void readPdf(QPDF& document, const QByteArray& pdf)
{
    document.setSuppressWarnings(true);
    document.processMemoryFile("etiquetas.pdf", pdf.constData(), size_t(pdf.size()));
}

// A document in a file, read by qpdf as it needs it through a window of the file, as qpdf reads one in memory:
// qpdf seeks before nearly every read, which on a file is a call to the kernel each time; here only a read
// outside the window is. The device must stay open and unread by others while qpdf reads it.
class FileWindow : public InputSource {
public:
    explicit FileWindow(QIODevice& file) : m_file(file), m_size(file.size()) {}

    std::string const& getName() const override { return m_name; }
    qpdf_offset_t tell() override { return m_at; }
    void seek(qpdf_offset_t offset, int whence) override
    {
        const qpdf_offset_t from = whence == SEEK_END ? m_size : whence == SEEK_CUR ? m_at : 0;
        if (from + offset < 0)
            throw std::runtime_error(m_name + ": seek before the beginning of the file");
        m_at = from + offset;
    }
    void rewind() override { m_at = 0; }
    size_t read(char* buffer, size_t length) override
    {
        if (m_at >= m_size) {
            last_offset = m_size;
            return 0;
        }
        last_offset = m_at;
        const size_t wanted = size_t(std::min<qpdf_offset_t>(qpdf_offset_t(length), m_size - m_at));
        for (size_t done = 0; done < wanted;) {
            window(m_at);
            const size_t n = std::min(wanted - done, size_t(m_from + m_window.size() - m_at));
            std::memcpy(buffer + done, m_window.constData() + (m_at - m_from), n);
            done += n;
            m_at += qpdf_offset_t(n);
        }
        return wanted;
    }
    void unreadCh(char) override
    {
        if (m_at == 0)
            throw std::logic_error(m_name + ": unread before the beginning of the file");
        --m_at;
    }
    // The end of the line the reader is on; the reader is left past it and the blank lines after it.
    qpdf_offset_t findAndSkipNextEOL() override
    {
        auto eol = [this](qpdf_offset_t at) {
            window(at);
            const char c = m_window.at(at - m_from);
            return c == '\r' || c == '\n';
        };
        if (m_at >= m_size) {
            last_offset = m_size;
            m_at = m_size;
            return m_size;
        }
        while (m_at < m_size && !eol(m_at))
            ++m_at;
        if (m_at >= m_size)
            return m_size;
        const qpdf_offset_t end = m_at++;
        while (m_at < m_size && eol(m_at))
            ++m_at;
        return end;
    }

private:
    static constexpr qint64 kWindow = 64 * 1024;

    // The window holding `at`, read from the file where it does not.
    void window(qpdf_offset_t at)
    {
        if (at >= m_from && at < m_from + m_window.size())
            return;
        m_window.resize(qsizetype(std::min<qint64>(kWindow, m_size - at)));
        if (!m_file.seek(at) || m_file.read(m_window.data(), m_window.size()) != m_window.size()) {
            m_window.clear();
            throw std::runtime_error(m_file.errorString().toStdString());
        }
        m_from = at;
    }

    QIODevice& m_file;
    const std::string m_name = "etiquetas.pdf";
    const qpdf_offset_t m_size;
    qpdf_offset_t m_at = 0;
    qpdf_offset_t m_from = 0;
    QByteArray m_window;
};

void readPdf(QPDF& document, QIODevice& file)
{
    document.setSuppressWarnings(true);
    document.processInputSource(std::make_shared<FileWindow>(file));
}

// A PDF that qpdf had to repair to read (a wrong offset, a lost end) is refused rather than printed as qpdf
// guessed it: ours come whole from our own writer, in memory, so a damaged one is a fault to report. Throws the
// first problem qpdf noted while reading or writing.
void refuseRepairs(QPDF& document)
{
    if (!document.anyWarnings())
        return;
    const std::vector<QPDFExc> warnings = document.getWarnings();
    throw Error(unreadablePdf(warnings.front().what()));
}

const std::vector<QPDFObjectHandle>& pagesOf(QPDF& document)
{
    const std::vector<QPDFObjectHandle>& pages = document.getAllPages();
    refuseRepairs(document);
    if (pages.empty())
        throw Error(QStringLiteral("O PDF das etiquetas não tem páginas."));
    return pages;
}

// What qpdf writes, straight into the bytes the caller gets: its own memory buffer would be copied again.
class ToByteArray : public Pipeline {
public:
    explicit ToByteArray(QByteArray& out) : Pipeline("etiquetas", nullptr), m_out(out) {}
    void write(unsigned char const* data, size_t length) override
    {
        m_out.append(reinterpret_cast<const char*>(data), qsizetype(length));
    }
    void finish() override {}

private:
    QByteArray& m_out;
};

// What qpdf writes, straight to a file as it is made; a write that fails is noted and the rest goes nowhere.
class ToDevice : public Pipeline {
public:
    explicit ToDevice(QIODevice& out) : Pipeline("etiquetas", nullptr), m_out(out) {}
    void write(unsigned char const* data, size_t length) override
    {
        if (m_failed)
            return;
        const char* bytes = reinterpret_cast<const char*>(data);
        m_failed = m_out.write(bytes, qint64(length)) != qint64(length);
    }
    void finish() override {}
    bool failed() const { return m_failed; }

private:
    QIODevice& m_out;
    bool m_failed = false;
};

// Streams go out as they came in (no decoding, no compressing): the content is Qt's, byte for byte, and a
// thousand copies cost no compression time. No object streams either: a plain cross-reference table, which
// every PDF reader on a print path reads.
void writeTo(QPDF& document, Pipeline& into)
{
    QPDFWriter writer(document);
    writer.setOutputPipeline(&into);
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    writer.setObjectStreamMode(qpdf_o_disable);
    writer.write();
    refuseRepairs(document);
}

QByteArray written(QPDF& document, qsizetype expectedSize)
{
    QByteArray out;
    out.reserve(expectedSize);
    ToByteArray into(out);
    writeTo(document, into);
    return out;
}

// Runs an edit, turning what qpdf throws (a file it cannot parse, an object it cannot find) into the message the
// user sees.
template <typename Read, typename Edit> auto editedAs(Read read, Edit edit)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        read(document);
        return edit(document);
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        throw Error(unreadablePdf(e.what()));
    }
}

template <typename Edit> auto edited(const QByteArray& pdf, Edit edit)
{
    return editedAs([&pdf](QPDF& document) { readPdf(document, pdf); }, edit);
}

template <typename Edit> auto edited(QIODevice& file, Edit edit)
{
    return editedAs([&file](QPDF& document) { readPdf(document, file); }, edit);
}

// A coordinate as short as it can be written: whole points as integers, others to 1/10000 of a point.
QPDFObjectHandle coordinate(double pt)
{
    const double rounded = std::round(pt * 10000.0) / 10000.0;
    if (rounded == std::round(rounded))
        return QPDFObjectHandle::newInteger(static_cast<long long>(rounded));
    return QPDFObjectHandle::newReal(rounded, 4, true);
}

// [llx lly urx ury]: the rectangle's x and y are its lower-left corner in PDF space.
QPDFObjectHandle pdfRectangle(const QRectF& r)
{
    return QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
        coordinate(r.x()), coordinate(r.y()), coordinate(r.x() + r.width()), coordinate(r.y() + r.height())});
}

} // namespace

namespace {

void checkBoxes(const std::vector<QRectF>& boxesPt)
{
    for (size_t i = 0; i < boxesPt.size(); ++i) {
        const QRectF& r = boxesPt[i];
        if (!(std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height()) &&
              r.width() > 0 && r.height() > 0)) {
            const QLocale br(QLocale::Portuguese, QLocale::Brazil);
            throw Error(QStringLiteral("Tamanho inválido para a página %1 do PDF das etiquetas: %2 x %3 pt.")
                            .arg(i + 1)
                            .arg(br.toString(r.width(), 'f', 2), br.toString(r.height(), 'f', 2)));
        }
    }
}

// Each page's boxes set to `boxesPt` (none: as they are); throws report::Error for a count other than the pages'.
void setBoxes(QPDF& document, const std::vector<QRectF>& boxesPt)
{
    const std::vector<QPDFObjectHandle>& pages = pagesOf(document);
    if (boxesPt.empty())
        return;
    if (boxesPt.size() != pages.size())
        throw Error(QStringLiteral("O PDF das etiquetas tem %1 página(s), mas foram dados os tamanhos de %2.")
                        .arg(pages.size())
                        .arg(boxesPt.size()));
    for (size_t i = 0; i < pages.size(); ++i) {
        QPDFObjectHandle page = pages[i];
        page.replaceKey("/MediaBox", pdfRectangle(boxesPt[i]));
        // A CropBox (the page's own or its parent's) larger than the new MediaBox would be cut to it, and a
        // smaller one would crop the drawing the caller placed: it follows.
        if (!QPDFPageObjectHelper(page).getAttribute("/CropBox", false).isNull())
            page.replaceKey("/CropBox", pdfRectangle(boxesPt[i]));
    }
}

} // namespace

QByteArray withPageBoxes(const QByteArray& pdf, const std::vector<QRectF>& boxesPt)
{
    checkBoxes(boxesPt);
    return edited(pdf, [&](QPDF& document) {
        setBoxes(document, boxesPt);
        if (boxesPt.empty()) {
            written(document, pdf.size());
            return pdf;
        }
        return written(document, pdf.size() + 64 * qsizetype(boxesPt.size()));
    });
}


namespace {

// The pages `copies` times over, as withCopies says; `copies` more than 1.
void makeCopies(QPDF& document, int copies)
{
    const std::vector<QPDFObjectHandle> pages = pagesOf(document);
    // Every page holds what it inherited, so that the copies hang from the root of a flat page tree.
    document.pushInheritedAttributesToPage();
    QPDFObjectHandle tree = document.getRoot().getKey("/Pages");
    std::vector<QPDFObjectHandle> kids;
    kids.reserve(pages.size() * size_t(copies));
    for (QPDFObjectHandle page : pages) {
        // Resources written inside the page would be copied into each copy; shared by reference they are not.
        QPDFObjectHandle resources = page.getKey("/Resources");
        if (resources.isDictionary() && !resources.isIndirect())
            page.replaceKey("/Resources", document.makeIndirectObject(resources));
        page.replaceKey("/Parent", tree);
        kids.push_back(page);
    }
    // Each copy is a new dictionary holding the first one's entries; the references in it (content,
    // resources) point at the same objects. Built from a map rather than by qpdf's shallowCopy, which costs
    // ten times as much a page.
    std::vector<std::map<std::string, QPDFObjectHandle>> entries;
    for (QPDFObjectHandle page : pages) {
        std::map<std::string, QPDFObjectHandle> dictionary = page.getDictAsMap();
        // What belongs to one page only: its annotations (each names its page), its place in the document's
        // structure, its article beads.
        for (const char* own : {"/Annots", "/StructParents", "/B"})
            dictionary.erase(own);
        entries.push_back(std::move(dictionary));
    }
    for (int copy = 1; copy < copies; ++copy)
        for (const auto& dictionary : entries)
            kids.push_back(document.makeIndirectObject(QPDFObjectHandle::newDictionary(dictionary)));
    tree.replaceKey("/Kids", QPDFObjectHandle::newArray(kids));
    tree.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(kids.size())));
    document.updateAllPagesCache();
}

} // namespace

QByteArray withCopies(const QByteArray& pdf, int copies)
{
    return edited(pdf, [&](QPDF& document) {
        if (copies <= 1) {
            pagesOf(document);
            written(document, pdf.size()); // read through, so a damaged document is refused whatever the count
            return pdf;
        }
        makeCopies(document, copies);
        // About 140 bytes a copy: its dictionary, its entry in the cross-reference table and in /Kids.
        return written(document, pdf.size() + 160 * qsizetype(document.getAllPages().size()));
    });
}

namespace {

[[noreturn]] void unreadable(const QString& why)
{
    throw Error(QStringLiteral("Não foi possível ler o PDF das etiquetas (%1).").arg(why));
}

// Up to `length` bytes of the file from `at`.
QByteArray bytesAt(FileWindow& file, qpdf_offset_t at, qint64 length)
{
    QByteArray out(qsizetype(length), Qt::Uninitialized);
    file.seek(at, SEEK_SET);
    out.resize(qsizetype(file.read(out.data(), size_t(out.size()))));
    return out;
}

// The line from `at` (without its end), `at` moved past the end.
QByteArray lineAt(FileWindow& file, qpdf_offset_t& at)
{
    file.seek(at, SEEK_SET);
    const qpdf_offset_t end = file.findAndSkipNextEOL();
    const qpdf_offset_t next = file.tell();
    const QByteArray line = bytesAt(file, at, end - at);
    at = next;
    return line;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// The whole number `text` begins with (after blanks), and where it ends; -1 for none.
qint64 numberIn(const QByteArray& text, qsizetype& at)
{
    while (at < text.size() && isBlank(text[at]))
        ++at;
    qint64 value = -1;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::max<qint64>(value, 0) * 10 + (text[at] - '0');
    return value;
}

// A reference "12 0 R" (or an object's head "12 0 obj" with `word` "obj") at the start of `text`: its number, or
// -1.
qint64 referenceIn(const QByteArray& text, QByteArrayView word = "R")
{
    qsizetype at = 0;
    const qint64 id = numberIn(text, at);
    const qint64 generation = numberIn(text, at);
    while (at < text.size() && isBlank(text[at]))
        ++at;
    return id >= 0 && generation >= 0 && QByteArrayView(text).sliced(at).startsWith(word) ? id : -1;
}

// A document's cross-reference sections, from the last one back: where each lists which objects.
struct CrossReferences {
    struct Subsection {
        qint64 first = 0, count = 0;
        qpdf_offset_t entries = 0; // where its first entry lies
    };
    std::vector<Subsection> subsections;
    qint64 root = -1;

    // Where the table says object `id` begins; -1 for an object it does not list in use.
    qpdf_offset_t offsetOf(FileWindow& file, qint64 id) const
    {
        for (const Subsection& sub : subsections)
            if (id >= sub.first && id < sub.first + sub.count) {
                const QByteArray entry = bytesAt(file, sub.entries + (id - sub.first) * 20, 20);
                return entry.size() == 20 && entry[17] == 'n' ? entry.left(10).toLongLong() : -1;
            }
        return -1;
    }
};

// The text of object `id` after `key` (its value begins there), read a window at a time up to the object's end;
// empty when the object does not hold the key.
QByteArray valueIn(FileWindow& file, const CrossReferences& table, qint64 id, QByteArrayView key)
{
    const qpdf_offset_t from = table.offsetOf(file, id);
    if (from < 0)
        return {};
    constexpr qint64 kPiece = 64 * 1024;
    QByteArray seen;
    for (qpdf_offset_t at = from;; at += kPiece) {
        const QByteArray piece = bytesAt(file, at, kPiece);
        // What ends the last piece stays, for a key cut in two.
        seen = seen.right(32) + piece;
        const qsizetype end = seen.indexOf("endobj");
        const qsizetype found = seen.indexOf(key.toByteArray());
        if (found >= 0 && (end < 0 || found < end))
            return seen.mid(found + key.size(), 32).append(bytesAt(file, at + piece.size(), 32));
        if (end >= 0 || piece.size() < kPiece)
            return {};
    }
}

} // namespace

void checkWhole(QIODevice& in)
{
    FileWindow file(in);
    const qpdf_offset_t size = in.size();
    try {
        if (!bytesAt(file, 0, 5).startsWith("%PDF-"))
            unreadable(QStringLiteral("não começa como um PDF"));
        // The end: "startxref", the table's offset and "%%EOF", then blanks at most.
        const QByteArray tail = bytesAt(file, std::max<qpdf_offset_t>(0, size - 1024), 1024);
        qsizetype last = tail.size();
        while (last > 0 && isBlank(tail[last - 1]))
            --last;
        const qsizetype start = tail.lastIndexOf("startxref");
        if (!tail.first(last).endsWith("%%EOF") || start < 0)
            unreadable(QStringLiteral("falta o fim do arquivo"));
        qsizetype at = start + 9;
        qpdf_offset_t section = numberIn(tail, at);
        CrossReferences table;
        std::set<qpdf_offset_t> sections;
        while (section >= 0) {
            if (section >= size || !sections.insert(section).second)
                unreadable(QStringLiteral("a tabela de referências cruzadas não está onde o fim do arquivo diz"));
            qpdf_offset_t line = section;
            if (lineAt(file, line).trimmed() != "xref")
                unreadable(QStringLiteral("a tabela de referências cruzadas não está onde o fim do arquivo diz"));
            for (;;) {
                const qpdf_offset_t head = line;
                const QByteArray text = lineAt(file, line);
                if (text.trimmed().startsWith("trailer")) {
                    line = head;
                    break;
                }
                qsizetype i = 0;
                const qint64 first = numberIn(text, i), count = numberIn(text, i);
                if (first < 0 || count < 0 || line + count * 20 > size)
                    unreadable(QStringLiteral("a tabela de referências cruzadas está incompleta"));
                table.subsections.push_back({first, count, line});
                line += count * 20;
            }
            // The trailer's dictionary, up to where the file or the next section goes on.
            const QByteArray trailer = bytesAt(file, line, 4096);
            const qsizetype root = trailer.indexOf("/Root");
            if (table.root < 0 && root >= 0)
                table.root = referenceIn(trailer.mid(root + 5));
            const qsizetype previous = trailer.indexOf("/Prev");
            qsizetype p = previous + 5;
            section = previous >= 0 && previous < trailer.indexOf(">>") ? numberIn(trailer, p) : -1;
        }
        // Every object in use where its entry says, each entry 20 bytes; the table and the objects read through
        // windows of their own, each moving on as they are read.
        FileWindow entries(in);
        for (const CrossReferences::Subsection& sub : table.subsections)
            for (qint64 i = 0; i < sub.count; ++i) {
                const QByteArray entry = bytesAt(entries, sub.entries + i * 20, 20);
                if (entry.size() != 20 || (entry[17] != 'n' && entry[17] != 'f'))
                    unreadable(QStringLiteral("a tabela de referências cruzadas está danificada"));
                if (entry[17] == 'f')
                    continue;
                const qpdf_offset_t offset = entry.left(10).toLongLong();
                if (offset <= 0 || offset >= size || referenceIn(bytesAt(file, offset, 48), "obj") != sub.first + i)
                    unreadable(QStringLiteral("o objeto %1 não está onde a tabela de referências cruzadas diz")
                                   .arg(sub.first + i));
            }
        const qint64 pages = referenceIn(valueIn(file, table, table.root, "/Pages"));
        const QByteArray count = pages < 0 ? QByteArray() : valueIn(file, table, pages, "/Count");
        qsizetype c = 0;
        if (table.root < 0 || pages < 0 || count.isEmpty())
            unreadable(QStringLiteral("falta a árvore de páginas"));
        if (numberIn(count, c) <= 0)
            throw Error(QStringLiteral("O PDF das etiquetas não tem páginas."));
    } catch (const Error&) {
        throw;
    } catch (const std::exception& e) {
        unreadable(QString::fromLocal8Bit(e.what()));
    }
}

void writeEdited(QIODevice& in, QIODevice& out, const std::vector<QRectF>& boxesPt, int copies)
{
    checkBoxes(boxesPt);
    edited(in, [&](QPDF& document) {
        setBoxes(document, boxesPt);
        if (copies > 1)
            makeCopies(document, copies);
        ToDevice into(out);
        writeTo(document, into);
        if (into.failed())
            throw Error(QStringLiteral("Não foi possível gravar o PDF das etiquetas: %1.").arg(out.errorString()));
        return 0;
    });
}

namespace {

// A coordinate as coordinate() writes it: whole points as integers, others to 1/10000 of a point.
QByteArray coordinateText(double pt)
{
    const double rounded = std::round(pt * 10000.0) / 10000.0;
    if (rounded == std::round(rounded))
        return QByteArray::number(static_cast<long long>(rounded));
    QByteArray text = QByteArray::number(rounded, 'f', 4);
    while (text.endsWith('0'))
        text.chop(1);
    return text;
}

// One of Qt's box numbers ("283.000000"): its value, or -1 for anything else.
double wholePointsText(QByteArrayView text)
{
    const qsizetype dot = text.indexOf('.');
    if (dot <= 0 || text.size() - dot - 1 != 6)
        return -1;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (i != dot && (text[i] < '0' || text[i] > '9'))
            return -1;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : -1;
}

} // namespace

ExactPageSizes::ExactPageSizes(QIODevice& out, std::vector<QSizeF> pagesPt) : m_out(out)
{
    for (const QSizeF& pt : pagesPt)
        expectPage(pt);
}

void ExactPageSizes::expectPage(const QSizeF& pt)
{
    m_pending.push_back(pt);
    ++m_given;
}

qint64 ExactPageSizes::writeData(const char* data, qint64 length)
{
    QByteArrayView chunk(data, length);
    // Qt writes a page's dictionary, up to its box, in one piece; a content stream never begins so.
    static constexpr QByteArrayView pageHead("<<\n/Type /Page\n");
    static constexpr QByteArrayView boxHead("/MediaBox [0 0 ");
    if (!m_stopped && !m_pending.empty() && chunk.startsWith(pageHead)) {
        m_stopped = true; // until this page's box is set
        const qsizetype at = chunk.indexOf(boxHead);
        const qsizetype from = at + boxHead.size();
        const qsizetype end = at < 0 ? -1 : chunk.indexOf(']', from);
        const QByteArrayView field = end < 0 ? QByteArrayView() : chunk.sliced(from, end - from);
        const qsizetype blank = field.indexOf(' ');
        const QSizeF exact = m_pending.front();
        const double qtWidth = blank < 0 ? -1 : wholePointsText(field.first(blank));
        const double qtHeight = blank < 0 ? -1 : wholePointsText(field.sliced(blank + 1));
        const QByteArray box = coordinateText(exact.width()) + ' ' + coordinateText(exact.height());
        // Qt's whole points are the exact size rounded: a box further off is not this page's.
        if (qtWidth >= 0 && qtHeight >= 0 && std::abs(qtWidth - exact.width()) <= 1 &&
            std::abs(qtHeight - exact.height()) <= 1 && box.size() <= field.size()) {
            m_edited = chunk.toByteArray();
            m_edited.replace(from, field.size(), box.leftJustified(field.size(), ' '));
            chunk = m_edited;
            m_pending.pop_front();
            ++m_set;
            m_stopped = false;
        }
    }
    if (m_failed || m_out.write(chunk.data(), chunk.size()) != chunk.size()) {
        m_failed = true;
        setErrorString(m_out.errorString());
        return -1;
    }
    return length;
}

std::vector<QRectF> pageBoxes(const QByteArray& pdf)
{
    return edited(pdf, [](QPDF& document) {
        std::vector<QRectF> boxes;
        for (const QPDFObjectHandle& page : pagesOf(document)) {
            const QPDFObjectHandle::Rectangle r =
                QPDFPageObjectHelper(page).getAttribute("/MediaBox", false).getArrayAsRectangle();
            boxes.push_back(QRectF(QPointF(r.llx, r.lly), QPointF(r.urx, r.ury)));
        }
        refuseRepairs(document);
        return boxes;
    });
}

} // namespace report::pdf
