#include "platform/report/PrinterOutput.h"

#include "platform/report/CupsTransport.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PrintRoad.h"
#include "platform/report/ReportError.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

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

// A page's size in points, exactly.
QSizeF exactPoints(const QSizeF& mm)
{
    return mm * (72.0 / 25.4);
}

// A page's size as the print server makes it of the job's media: whole points, rounded. A page of any other
// size is centred on that one, which moves the printer's dots by a fraction of a dot under every bar.
QSizeF serverPoints(const QSizeF& mm)
{
    const QSizeF pt = exactPoints(mm);
    return {std::round(pt.width()), std::round(pt.height())};
}

// Qt writes every MediaBox in whole points of its own choosing. Puts the given sizes (in points) in, page by
// page, and moves the cross reference offsets by what each replacement added, so the file stays valid.
QByteArray withMediaBoxes(const QByteArray& pdf, const std::vector<QSizeF>& pagesPt)
{
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 \\d+(?:\\.\\d+)? \\d+(?:\\.\\d+)?\\]"));
    struct Edit {
        qsizetype at, oldLength;
        QByteArray text;
    };
    std::vector<Edit> edits;
    const QString latin = QString::fromLatin1(pdf);
    auto it = box.globalMatch(latin);
    for (size_t page = 0; it.hasNext() && page < pagesPt.size(); ++page) {
        const auto m = it.next();
        const QSizeF& pt = pagesPt[page];
        edits.push_back({m.capturedStart(), m.capturedLength(),
                         "/MediaBox [0 0 " + points(pt.width()) + ' ' + points(pt.height()) + ']'});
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

// The object `number` of a PDF as Qt writes it: its dictionary, "<< ... >>"; empty when there is none.
QByteArray pdfObject(const QByteArray& pdf, qsizetype number)
{
    const QByteArray head = '\n' + QByteArray::number(number) + " 0 obj\n";
    const qsizetype at = pdf.lastIndexOf(head);
    if (at < 0)
        return {};
    const qsizetype begin = at + head.size();
    const qsizetype end = pdf.indexOf("\nendobj", begin);
    return end < 0 ? QByteArray() : pdf.mid(begin, end - begin);
}

// The document `copies` times over: its pages, then the same pages again, each copy a page of its own that
// shares the first one's content and resources, so that thousands of copies add a small page object each.
// Every driver prints every page, while some take the job's copies attribute and print one. The copies are an
// update appended to Qt's file, which stays as it was. Empty when the file is not laid out as Qt writes it.
QByteArray withCopies(const QByteArray& pdf, int copies)
{
    if (copies <= 1)
        return pdf;
    static const QRegularExpression sizeField(QStringLiteral("/Size (\\d+)"));
    static const QRegularExpression pagesField(QStringLiteral("/Pages (\\d+) 0 R"));
    static const QRegularExpression rootField(QStringLiteral("/Root (\\d+) 0 R"));
    static const QRegularExpression kidsField(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression countField(QStringLiteral("/Count \\d+"));
    static const QRegularExpression reference(QStringLiteral("(\\d+) 0 R"));
    static const QRegularExpression annotations(QStringLiteral("/Annots (?:\\d+ 0 R|\\[[^\\]]*\\])\\s*"));

    const qsizetype trailerAt = pdf.lastIndexOf("\ntrailer");
    const qsizetype startxrefAt = pdf.lastIndexOf("\nstartxref\n");
    if (trailerAt < 0 || startxrefAt < trailerAt)
        return {};
    const QString trailer = QString::fromLatin1(pdf.mid(trailerAt + 9, startxrefAt - trailerAt - 9)).trimmed();
    const qsizetype previousXref =
        pdf.mid(startxrefAt + 11, pdf.indexOf('\n', startxrefAt + 11) - startxrefAt - 11).trimmed().toLongLong();
    const auto size = sizeField.match(trailer);
    const auto root = rootField.match(trailer);
    if (!trailer.startsWith(QLatin1String("<<")) || !size.hasMatch() || !root.hasMatch() || previousXref <= 0)
        return {};
    const auto pagesRef = pagesField.match(QString::fromLatin1(pdfObject(pdf, root.captured(1).toLongLong())));
    if (!pagesRef.hasMatch())
        return {};
    const qsizetype pagesNumber = pagesRef.captured(1).toLongLong();
    QString pages = QString::fromLatin1(pdfObject(pdf, pagesNumber));
    const auto kids = kidsField.match(pages);
    if (!kids.hasMatch())
        return {};
    std::vector<QByteArray> pageCopies; // each page's dictionary, as the copies have it
    for (auto it = reference.globalMatch(kids.captured(1)); it.hasNext();) {
        QString page = QString::fromLatin1(pdfObject(pdf, it.next().captured(1).toLongLong()));
        if (!page.contains(QLatin1String("/Type /Page")))
            return {};
        pageCopies.push_back(page.remove(annotations).toLatin1()); // a link belongs to one page
    }
    if (pageCopies.empty())
        return {};

    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    const qsizetype first = size.captured(1).toLongLong();
    const qsizetype added = qsizetype(pageCopies.size()) * (copies - 1);
    out.reserve(out.size() + added * (pageCopies.front().size() + 40) + 200);
    QByteArray entries, newKids = kids.captured(1).trimmed().toLatin1();
    auto entry = [](qsizetype offset) { return QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n"; };
    qsizetype number = first;
    for (int copy = 1; copy < copies; ++copy)
        for (const QByteArray& page : pageCopies) {
            entries += entry(out.size());
            out += QByteArray::number(number) + " 0 obj\n" + page + "\nendobj\n";
            newKids += ' ' + QByteArray::number(number) + " 0 R";
            ++number;
        }
    pages.replace(kids.capturedStart(1), kids.capturedLength(1), QString::fromLatin1(newKids));
    pages.replace(countField, QStringLiteral("/Count %1").arg(qsizetype(pageCopies.size()) * copies));
    const qsizetype pagesAt = out.size();
    out += QByteArray::number(pagesNumber) + " 0 obj\n" + pages.toLatin1() + "\nendobj\n";

    const qsizetype xrefAt = out.size();
    out += "xref\n" + QByteArray::number(pagesNumber) + " 1\n" + entry(pagesAt);
    out += QByteArray::number(first) + ' ' + QByteArray::number(added) + '\n' + entries;
    QString newTrailer = trailer;
    newTrailer.replace(size.capturedStart(1), size.capturedLength(1), QString::number(number));
    newTrailer.insert(2, QStringLiteral("\n/Prev %1").arg(previousXref));
    out += "trailer\n" + newTrailer.toLatin1() + "\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return out;
}

// Qt's printer, print dialog and preview ask the print server on the window's thread, on libcups's own
// connection, which waits minutes for a server that accepts connections and never answers. The server is
// asked first within the time limit, and those are made only when it did not stay silent (one that refuses
// the connection fails them at once). The printers it offers; throws report::Error beginning with `what`
// when it is silent.
QStringList printersBeforeQt(const QString& what)
{
    const QByteArray server = CupsServer::address();
    QString failure;
    const std::optional<QStringList> printers = CupsServer::printers(server, failure);
    if (!printers)
        throw Error(QStringLiteral("%1: %2").arg(what, failure));
    return *printers;
}

// The pages drawn by Qt as `drawing` says, each on its paper, with the MediaBoxes Qt chose.
QByteArray drawnPdf(const PreparedReport& report, const JobDrawing& drawing)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("ImprimeEtiqueta"));
        writer.setTitle(jobTitle());
        writer.setResolution(drawing.dpi);
        if (!drawing.pages.empty())
            writer.setPageLayout(exactLayout(drawing.pages.front().paperMm));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Error(QStringLiteral("Não foi possível gerar o PDF de \"%1\".").arg(report.layoutName));
        const double dotsPerMm = writer.resolution() / 25.4;
        for (size_t i = 0; i < report.pages.size() && i < drawing.pages.size(); ++i) {
            const JobDrawing::Page& paper = drawing.pages[i];
            if (i > 0) {
                writer.setPageLayout(exactLayout(paper.paperMm));
                writer.newPage();
            }
            // A drawing moved clear of the queue's border moves by whole dots, its bars staying on them.
            painter.save();
            painter.translate(std::round(paper.shiftMm.x() * dotsPerMm), std::round(paper.shiftMm.y() * dotsPerMm));
            PageRenderer::paint(painter, report.pages[i], dotsPerMm, false, drawing.barInset);
            painter.restore();
        }
        painter.end();
    }
    return buffer.data();
}

// Each page on its own paper where it is, drawn at `dpi`.
JobDrawing pagesAsTheyAre(const PreparedReport& report, int dpi, bool barInset)
{
    JobDrawing drawing;
    drawing.dpi = dpi;
    drawing.barInset = barInset;
    for (const PreparedPage& page : report.pages)
        drawing.pages.push_back({page.sizeMm, {}});
    return drawing;
}

std::vector<QSizeF> paperSizes(const JobDrawing& drawing)
{
    std::vector<QSizeF> sizes;
    for (const JobDrawing::Page& page : drawing.pages)
        sizes.push_back(drawing.wholePoints ? serverPoints(page.paperMm) : exactPoints(page.paperMm));
    return sizes;
}

} // namespace

QString PrinterOutput::unknownPrinterMessage(const QString& printerName)
{
    return QStringLiteral("Impressora \"%1\" não encontrada. Verifique a configuração da impressora.").arg(printerName);
}

void PrinterOutput::requirePrinter(const QString& printerName)
{
    CupsQueue::find(printerName);
}

int PrinterOutput::printerResolution(const QString& printerName)
{
    return CupsQueue::find(printerName)->capabilities().resolution();
}

QString PrinterOutput::defaultPrinterName()
{
    return CupsServer::defaultPrinter();
}

QStringList PrinterOutput::printerNames(QString* failure)
{
    QString why;
    const std::optional<QStringList> printers = CupsServer::printers(CupsServer::address(), why);
    if (failure)
        *failure = why.isEmpty() ? QString() : QStringLiteral("Não foi possível listar as impressoras: %1").arg(why);
    return printers.value_or(QStringList());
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
        PageRenderer::paint(painter, page, printer.resolution() / 25.4, false, false);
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
        const QStringList printers = printersBeforeQt(
            printerName.isEmpty() ? QStringLiteral("Não foi possível imprimir")
                                  : QStringLiteral("Não foi possível imprimir em \"%1\"").arg(printerName));
        QPrinter printer(QPrinter::HighResolution);
        if (!printerName.isEmpty() && printers.contains(printerName))
            printer.setPrinterName(printerName);
        else
            printerName.clear();
        printer.setDocName(jobTitle());
        printer.setCopyCount(copies);
        setExactPage(printer, report.pages.front().sizeMm);
        QPrintDialog dialog(&printer);
        // The last printer shown in the dialog: "print to file" is drawn for it.
        if (auto* list = dialog.findChild<QComboBox*>(QStringLiteral("printers"))) {
            if (printers.contains(list->currentText()))
                printerName = list->currentText();
            QObject::connect(list, &QComboBox::currentTextChanged, &dialog, [&](const QString& shown) {
                if (printers.contains(shown))
                    printerName = shown;
            });
        }
        if (dialog.exec() != QDialog::Accepted)
            return false;
        copies = std::max(1, printer.copyCount());
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
            PrintRoad::toFile(report, printerName, copies, printer.outputFileName());
            return true;
        }
        printerName = printer.printerName();
    }
    PrintRoad::toPrinter(report, printerName, copies);
    return true;
}

void PrinterOutput::submitToCups(const QByteArray& pdf, const QString& printerName, const QString& title,
                                 const QSizeF& pageMm, int pages)
{
    const std::shared_ptr<const CupsQueue> queue = CupsQueue::find(printerName);
    // Bytes drawn elsewhere cannot be moved: the whole page is what is drawn.
    const QueueCapabilities::Placement placed = queue->capabilities().place(
        pageMm, [&] { return QRectF(QPointF(0, 0), pageMm); }, printerName, queue->capabilities().resolution());
    if (!placed.refusal.isEmpty())
        throw Error(placed.refusal);
    const CupsQueue::Sent sent = queue->send(pdf, title.isEmpty() ? QStringLiteral("Etiqueta") : title, pageMm);
    if (sent.failure.isEmpty()) {
        noteSentJob({printerName, sent.jobId, pages});
        return;
    }
    CupsQueue::forget(printerName);
    if (sent.gone)
        throw Error(unknownPrinterMessage(printerName));
    throw Error(QStringLiteral("Não foi possível imprimir em \"%1\": %2").arg(printerName, sent.failure));
}

bool PrinterOutput::preview(const PreparedReport& report, const PrintOptions& options)
{
    // Nothing opens for a silent server: the print dialog of the preview's button would wait for it.
    printersBeforeQt(QStringLiteral("Não foi possível visualizar a impressão"));
    // The preview draws on a printer of its own that asks the print server nothing (a PDF one); its print
    // button takes the job's road, with its time limits, checks and copies.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setDocName(jobTitle());
    if (!report.pages.empty())
        setExactPage(printer, report.pages.front().sizeMm);
    QPrintPreviewDialog dialog(&printer);
    dialog.setWindowTitle(QStringLiteral("Visualizar Impressão - %1").arg(jobTitle()));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* target) { paintAll(*target, report); });
    std::exception_ptr failure;
    const QString printText = QPrintPreviewDialog::tr("Print");
    for (QAction* action : dialog.findChildren<QAction*>()) {
        const QString text = action->text().remove(u'&');
        if (text != printText && text != QLatin1String("Print"))
            continue;
        QObject::disconnect(action, &QAction::triggered, &dialog, nullptr);
        QObject::connect(action, &QAction::triggered, &dialog, [&] {
            try {
                PrintOptions job = options;
                job.copies = std::max(1, options.copies);
                job.showDialog = true;
                if (print(report, job))
                    dialog.accept();
            } catch (...) {
                // Said by whoever opened the preview, as for a print without it.
                failure = std::current_exception();
                dialog.reject();
            }
        });
    }
    const bool printed = dialog.exec() == QDialog::Accepted;
    if (failure)
        std::rethrow_exception(failure);
    return printed;
}

QByteArray PrinterOutput::pdfBytes(const PreparedReport& report, int dpi)
{
    // A file for no printer in particular: no bar inset, whose size depends on a printer's dots.
    const JobDrawing drawing = pagesAsTheyAre(report, dpi, false);
    return withMediaBoxes(drawnPdf(report, drawing), paperSizes(drawing));
}

QByteArray PrinterOutput::printerPdf(const PreparedReport& report, const JobDrawing& drawing, int copies)
{
    const QByteArray pdf = withCopies(withMediaBoxes(drawnPdf(report, drawing), paperSizes(drawing)), std::max(1, copies));
    if (pdf.isEmpty())
        throw Error(QStringLiteral("Não foi possível gerar as %1 cópias de \"%2\".").arg(copies).arg(report.layoutName));
    return pdf;
}

QByteArray PrinterOutput::printerPdf(const PreparedReport& report, int dpi, int copies)
{
    JobDrawing drawing = pagesAsTheyAre(report, dpi, true);
    drawing.wholePoints = true;
    return printerPdf(report, drawing, copies);
}

void PrinterOutput::writePdf(const PreparedReport& report, const QString& path)
{
    const QByteArray pdf = pdfBytes(report);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw Error(QStringLiteral("Não foi possível gravar o PDF \"%1\".").arg(path));
}

} // namespace report
