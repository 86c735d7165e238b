#include "platform/report/PrinterOutput.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/ReportError.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cups/cups.h>
#include <map>
#include <memory>

namespace report {

namespace {

QPageSize exactSize(const QSizeF& mm)
{
    return QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

QPageLayout exactLayout(const QSizeF& mm)
{
    return QPageLayout(exactSize(mm), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter,
                       QMarginsF(0, 0, 0, 0));
}

QByteArray points(double pt)
{
    return QByteArray::number(pt, 'f', 2);
}

// Qt writes every MediaBox in whole points. Puts the exact sizes back, page by page, and moves the cross
// reference offsets by what each replacement added, so the file stays valid.
QByteArray withExactMediaBoxes(const QByteArray& pdf, const std::vector<QSizeF>& pagesMm)
{
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 \\d+(?:\\.\\d+)? \\d+(?:\\.\\d+)?\\]"));
    struct Edit {
        qsizetype at, oldLength;
        QByteArray text;
    };
    std::vector<Edit> edits;
    const QString latin = QString::fromLatin1(pdf);
    auto it = box.globalMatch(latin);
    for (size_t page = 0; it.hasNext() && page < pagesMm.size(); ++page) {
        const auto m = it.next();
        const QSizeF& mm = pagesMm[page];
        edits.push_back(
            {m.capturedStart(), m.capturedLength(),
             "/MediaBox [0 0 " + points(mm.width() * 72.0 / 25.4) + ' ' + points(mm.height() * 72.0 / 25.4) + ']'});
    }
    const qsizetype xref = pdf.lastIndexOf("\nxref\n");
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    if (edits.empty() || xref < 0 || startxref < xref)
        return pdf;
    auto shifted = [&](qsizetype offset) {
        qsizetype delta = 0;
        for (const Edit& e : edits)
            if (e.at < offset)
                delta += e.text.size() - e.oldLength;
        return offset + delta;
    };

    QByteArray out;
    out.reserve(pdf.size() + qsizetype(edits.size()) * 8);
    qsizetype pos = 0;
    for (const Edit& e : edits) {
        out += pdf.mid(pos, e.at - pos);
        out += e.text;
        pos = e.at + e.oldLength;
    }
    // The cross-reference table: "xref", "0 N", then N entries "oooooooooo ggggg n" of 20 bytes.
    out += pdf.mid(pos, xref + 1 - pos);
    qsizetype p = xref + 1;
    const qsizetype tableEnd = pdf.indexOf("trailer", p);
    while (p < tableEnd) {
        const qsizetype eol = pdf.indexOf('\n', p);
        QByteArray line = pdf.mid(p, eol - p + 1);
        if (line.size() >= 18 && line.at(17) == 'n') {
            const qsizetype offset = line.left(10).toLongLong();
            line.replace(0, 10, QByteArray::number(shifted(offset)).rightJustified(10, '0'));
        }
        out += line;
        p = eol + 1;
    }
    const qsizetype numberAt = startxref + qsizetype(sizeof("startxref\n") - 1);
    const qsizetype numberEnd = pdf.indexOf('\n', numberAt);
    out += pdf.mid(tableEnd, numberAt - tableEnd);
    out += QByteArray::number(shifted(pdf.mid(numberAt, numberEnd - numberAt).trimmed().toLongLong()));
    out += pdf.mid(numberEnd);
    return out;
}

// The server libcups talks to is read once per thread and kept with its connection; a CUPS_SERVER changed
// since (another server for this session) is followed, so a job never goes to the server named before.
void followCupsServer()
{
    thread_local QByteArray used;
    thread_local bool first = true;
    const QByteArray now = qgetenv("CUPS_SERVER");
    if (!first && now != used)
        cupsSetServer(nullptr);
    first = false;
    used = now;
}

// Why libcups could not do what was asked, in words for the shop.
QString cupsReason()
{
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return QStringLiteral("o CUPS não respondeu (%1)").arg(QString::fromUtf8(cupsServer()));
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return QStringLiteral("o CUPS recusou o acesso (%1)").arg(QString::fromUtf8(cupsLastErrorString()));
    default: {
        const QString text = QString::fromUtf8(cupsLastErrorString()).trimmed();
        return QStringLiteral("o CUPS recusou o trabalho (%1)")
            .arg(text.isEmpty() ? QString::number(int(cupsLastError()), 16) : text);
    }
    }
}

// A CUPS queue by name, as libcups knows it (the server, its login and encryption from the user's and the
// system's CUPS settings). Throws report::Error when there is no such queue or no server to ask.
class CupsDestination {
public:
    explicit CupsDestination(const QString& name)
    {
        if (name.trimmed().isEmpty())
            throw Error(QStringLiteral(
                "Nenhuma impressora foi escolhida para esta etiqueta. Verifique a configuração da impressora."));
        m_dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
        if (!m_dest) {
            // libcups says "not found" also when no server answered: a queue is unknown only to a server that is
            // there.
            const ipp_status_t status = cupsLastError();
            if ((status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND) && serverAnswers())
                throw Error(PrinterOutput::unknownPrinterMessage(name));
            if (status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND)
                throw Error(QStringLiteral("Não foi possível imprimir em \"%1\": o CUPS não respondeu (%2)")
                                .arg(name, QString::fromUtf8(cupsServer())));
            throw Error(QStringLiteral("Não foi possível imprimir em \"%1\": %2").arg(name, cupsReason()));
        }
    }
    ~CupsDestination()
    {
        if (m_info)
            cupsFreeDestInfo(m_info);
        cupsFreeDests(1, m_dest);
    }
    CupsDestination(const CupsDestination&) = delete;
    CupsDestination& operator=(const CupsDestination&) = delete;

    // One job with the PDF; the reason when it did not reach the queue, empty when it did. `gone`: the server
    // no longer knows the queue.
    QString send(const QByteArray& pdf, int copies, const QString& title, const QSizeF& pageMm, bool& gone) const
    {
        gone = false;
        if (!m_info)
            m_info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, m_dest);
        if (!m_info)
            return cupsReason();
        // The media is the page itself, in millimetres; nothing may scale it to another paper. A queue with a
        // driver of page sizes takes a size within 5 points of a standard paper for that paper (215 x 280 mm
        // became US Letter); for such a page, where the queue takes custom sizes, the size is named for it too.
        const QByteArray size = QByteArray::number(pageMm.width(), 'f', 2) + 'x' +
                                QByteArray::number(pageMm.height(), 'f', 2) + "mm";
        cups_option_t* options = nullptr;
        int count = 0;
        count = cupsAddOption("media", ("Custom." + size).constData(), count, &options);
        if (nearAnotherPaper(pageMm) && takesCustomSizes())
            count = cupsAddOption("PageSize", ("Custom." + size).constData(), count, &options);
        count = cupsAddIntegerOption("copies", copies, count, &options);
        count = cupsAddOption("fit-to-page", "false", count, &options);
        count = cupsAddOption("print-scaling", "none", count, &options);
        const struct FreeOptions {
            int count;
            cups_option_t* options;
            ~FreeOptions() { cupsFreeOptions(count, options); }
        } freeOptions{count, options};

        const QByteArray jobTitle = title.toUtf8();
        int jobId = 0;
        if (cupsCreateDestJob(CUPS_HTTP_DEFAULT, m_dest, m_info, &jobId, jobTitle.constData(), count, options) >
            IPP_STATUS_OK_EVENTS_COMPLETE) {
            gone = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
            return cupsReason();
        }
        if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, m_dest, m_info, jobId, jobTitle.constData(), CUPS_FORMAT_PDF, 0,
                                  nullptr, 1) != HTTP_STATUS_CONTINUE ||
            cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), size_t(pdf.size())) != HTTP_STATUS_CONTINUE) {
            const QString why = cupsReason();
            cupsFinishDestDocument(CUPS_HTTP_DEFAULT, m_dest, m_info);
            // A job left without its document would wait in the queue for ever.
            cupsCancelDestJob(CUPS_HTTP_DEFAULT, m_dest, jobId);
            return why;
        }
        if (cupsFinishDestDocument(CUPS_HTTP_DEFAULT, m_dest, m_info) > IPP_STATUS_OK_EVENTS_COMPLETE) {
            const QString why = cupsReason();
            cupsCancelDestJob(CUPS_HTTP_DEFAULT, m_dest, jobId);
            return why;
        }
        return {};
    }

private:
    static bool serverAnswers()
    {
        http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
        if (!http)
            return false;
        httpClose(http);
        return true;
    }
    // Whether one of the queue's papers is within 5 points of the page but not its size: CUPS would print the
    // page on that paper.
    bool nearAnotherPaper(const QSizeF& mm) const
    {
        const int width = qRound(mm.width() * 100), length = qRound(mm.height() * 100); // 2540ths of an inch
        ipp_attribute_t* media = cupsFindDestSupported(CUPS_HTTP_DEFAULT, m_dest, m_info, "media");
        for (int i = 0, n = ippGetCount(media); i < n; ++i) {
            const pwg_media_t* paper = pwgMediaForPWG(ippGetString(media, i, nullptr));
            if (!paper)
                continue;
            const int dw = qAbs(paper->width - width), dl = qAbs(paper->length - length);
            if (dw < 176 && dl < 176 && (dw > 10 || dl > 10))
                return true;
        }
        return false;
    }
    // Whether the queue's sizes include a custom range ("custom_min_..." among its media).
    bool takesCustomSizes() const
    {
        ipp_attribute_t* media = cupsFindDestSupported(CUPS_HTTP_DEFAULT, m_dest, m_info, "media");
        for (int i = 0, n = ippGetCount(media); i < n; ++i)
            if (const char* name = ippGetString(media, i, nullptr); name && qstrncmp(name, "custom_min_", 11) == 0)
                return true;
        return false;
    }

    cups_dest_t* m_dest = nullptr;
    mutable cups_dinfo_t* m_info = nullptr;
};

// The queues already asked for on this thread, with what they take: asking CUPS for the queue and its
// capabilities again at each label would add two round trips to every job. Another server empties it.
std::map<QString, std::unique_ptr<CupsDestination>>& knownDestinations()
{
    thread_local std::map<QString, std::unique_ptr<CupsDestination>> known;
    thread_local QByteArray server;
    followCupsServer();
    const QByteArray now = qgetenv("CUPS_SERVER");
    if (now != server) {
        known.clear();
        server = now;
    }
    return known;
}

const CupsDestination& destination(const QString& name)
{
    auto& known = knownDestinations();
    if (const auto it = known.find(name); it != known.end())
        return *it->second;
    auto found = std::make_unique<CupsDestination>(name);
    return *known.emplace(name, std::move(found)).first->second;
}

} // namespace

QString PrinterOutput::unknownPrinterMessage(const QString& printerName)
{
    return QStringLiteral("Impressora \"%1\" não encontrada. Verifique a configuração da impressora.").arg(printerName);
}

void PrinterOutput::requirePrinter(const QString& printerName)
{
    destination(printerName);
}

QString PrinterOutput::defaultPrinterName()
{
    followCupsServer();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest)
        return {};
    const QString name = QString::fromUtf8(dest->name);
    cupsFreeDests(1, dest);
    return name;
}

void PrinterOutput::setExactPage(QPrinter& printer, const QSizeF& sizeMm)
{
    printer.setFullPage(true);
    printer.setPageLayout(exactLayout(sizeMm));
}

void PrinterOutput::paintAll(QPrinter& printer, const PreparedReport& report)
{
    if (report.pages.empty())
        return;
    setExactPage(printer, report.pages.front().sizeMm);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(QStringLiteral("Não foi possível iniciar a impressão em \"%1\".").arg(printer.printerName()));
    for (size_t i = 0; i < report.pages.size(); ++i) {
        const PreparedPage& page = report.pages[i];
        if (i > 0) {
            printer.setPageLayout(exactLayout(page.sizeMm));
            printer.newPage();
        }
        PageRenderer::paint(painter, page, printer.resolution() / 25.4, false);
    }
    painter.end();
}

bool PrinterOutput::print(const PreparedReport& report, const PrintOptions& options)
{
    if (options.copies < 1 || report.pages.empty())
        return false;
    QString printerName = options.printerName;
    int copies = options.copies;
    if (options.showDialog) {
        followCupsServer(); // the dialog lists the printers through libcups too
        QPrinter printer(QPrinter::HighResolution);
        if (!printerName.isEmpty() && QPrinterInfo::availablePrinterNames().contains(printerName))
            printer.setPrinterName(printerName);
        printer.setDocName(jobTitle());
        printer.setCopyCount(copies);
        setExactPage(printer, report.pages.front().sizeMm);
        QPrintDialog dialog(&printer);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        copies = std::max(1, printer.copyCount());
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
            // "Print to file" in the dialog.
            const QByteArray pdf = pdfBytes(report);
            QSaveFile file(printer.outputFileName());
            if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
                throw Error(QStringLiteral("Não foi possível gravar o PDF \"%1\".").arg(printer.outputFileName()));
            return true;
        }
        printerName = printer.printerName();
    }
    submitToCups(pdfBytes(report), printerName, copies, jobTitle(), report.pages.front().sizeMm);
    return true;
}

void PrinterOutput::submitToCups(const QByteArray& pdf, const QString& printerName, int copies, const QString& title,
                                 const QSizeF& pageMm)
{
    bool gone = false;
    const QString why = destination(printerName).send(
        pdf, std::max(1, copies), title.isEmpty() ? QStringLiteral("Etiqueta") : title, pageMm, gone);
    if (why.isEmpty())
        return;
    // Asked anew at the next job: the queue may have been changed, removed or added back meanwhile.
    knownDestinations().erase(printerName);
    if (gone)
        throw Error(unknownPrinterMessage(printerName));
    throw Error(QStringLiteral("Não foi possível imprimir em \"%1\": %2").arg(printerName, why));
}

bool PrinterOutput::preview(const PreparedReport& report, const PrintOptions& options)
{
    followCupsServer(); // the preview's print dialog lists the printers through libcups too
    QPrinter printer(QPrinter::HighResolution);
    // An unknown printer is not an error here: nothing prints until the user picks one in the print dialog.
    if (!options.printerName.isEmpty() && QPrinterInfo::availablePrinterNames().contains(options.printerName))
        printer.setPrinterName(options.printerName);
    printer.setDocName(jobTitle());
    printer.setCopyCount(std::max(1, options.copies));
    if (!report.pages.empty())
        setExactPage(printer, report.pages.front().sizeMm);
    QPrintPreviewDialog dialog(&printer);
    dialog.setWindowTitle(QStringLiteral("Visualizar Impressão - %1").arg(jobTitle()));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* target) { paintAll(*target, report); });
    // The dialog accepts only after its print button printed; closing it rejects.
    return dialog.exec() == QDialog::Accepted;
}

QByteArray PrinterOutput::pdfBytes(const PreparedReport& report)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("ImprimeEtiqueta"));
        writer.setTitle(jobTitle());
        writer.setResolution(1200);
        if (!report.pages.empty())
            writer.setPageLayout(exactLayout(report.pages.front().sizeMm));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Error(QStringLiteral("Não foi possível gerar o PDF de \"%1\".").arg(report.layoutName));
        for (size_t i = 0; i < report.pages.size(); ++i) {
            const PreparedPage& page = report.pages[i];
            if (i > 0) {
                writer.setPageLayout(exactLayout(page.sizeMm));
                writer.newPage();
            }
            PageRenderer::paint(painter, page, writer.resolution() / 25.4, false);
        }
        painter.end();
    }
    std::vector<QSizeF> sizes;
    for (const PreparedPage& page : report.pages)
        sizes.push_back(page.sizeMm);
    return withExactMediaBoxes(buffer.data(), sizes);
}

void PrinterOutput::writePdf(const PreparedReport& report, const QString& path)
{
    const QByteArray pdf = pdfBytes(report);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw Error(QStringLiteral("Não foi possível gravar o PDF \"%1\".").arg(path));
}

} // namespace report
