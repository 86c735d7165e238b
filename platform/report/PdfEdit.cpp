#include "platform/report/PdfEdit.h"

#include "platform/report/ReportError.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QIODevice>
#include <QLocale>

#include <cmath>
#include <exception>
#include <map>
#include <memory>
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

void writeWithPageBoxes(const QString& pdfPath, QIODevice& out, const std::vector<QRectF>& boxesPt)
{
    checkBoxes(boxesPt);
    const QByteArray path = pdfPath.toLocal8Bit();
    editedAs([&path](QPDF& document) { document.processFile(path.constData()); },
             [&](QPDF& document) {
                 setBoxes(document, boxesPt);
                 ToDevice into(out);
                 writeTo(document, into);
                 if (into.failed())
                     throw Error(QStringLiteral("Não foi possível gravar o PDF das etiquetas: %1.").arg(out.errorString()));
                 return 0;
             });
}

QByteArray withCopies(const QByteArray& pdf, int copies)
{
    return edited(pdf, [&](QPDF& document) {
        const std::vector<QPDFObjectHandle> pages = pagesOf(document);
        if (copies <= 1) {
            written(document, pdf.size()); // read through, so a damaged document is refused whatever the count
            return pdf;
        }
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
        // About 140 bytes a copy: its dictionary, its entry in the cross-reference table and in /Kids.
        return written(document, pdf.size() + 160 * qsizetype(kids.size()));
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
