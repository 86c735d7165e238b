#include "platform/report/PrinterOutput.h"

#include "platform/report/CupsIpp.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportError.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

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

} // namespace

QString PrinterOutput::unknownPrinterMessage(const QString& printerName)
{
    return QStringLiteral("Impressora \"%1\" não encontrada. Verifique a configuração da impressora.").arg(printerName);
}

void PrinterOutput::requirePrinter(const QString& printerName)
{
    if (printerName.trimmed().isEmpty())
        throw Error(QStringLiteral(
            "Nenhuma impressora foi escolhida para esta etiqueta. Verifique a configuração da impressora."));
    if (!QPrinterInfo::availablePrinterNames().contains(printerName))
        throw Error(unknownPrinterMessage(printerName));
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
        QPrinter printer(QPrinter::HighResolution);
        if (!printerName.isEmpty() && QPrinterInfo::availablePrinterNames().contains(printerName))
            printer.setPrinterName(printerName);
        printer.setDocName(report.layoutName);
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
    requirePrinter(printerName);
    submitToCups(pdfBytes(report), printerName, copies, report.layoutName, report.pages.front().sizeMm);
    return true;
}

void PrinterOutput::submitToCups(const QByteArray& pdf, const QString& printerName, int copies, const QString& title,
                                 const QSizeF& pageMm)
{
    // The media is the label itself; nothing may scale the page to another paper.
    const QString customMedia = QStringLiteral("Custom.%1x%2mm")
                                    .arg(QString::number(pageMm.width(), 'f', 2), QString::number(pageMm.height(), 'f', 2));
    // Straight to the server when it is a plain local one; lp otherwise (it also knows logins and encryption).
    if (submitPdfOverIpp(CupsJobRequest{printerName, title, copies, customMedia}, pdf))
        return;
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/etiqueta-XXXXXX.pdf"));
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        throw Error(QStringLiteral("Não foi possível preparar a impressão em \"%1\".").arg(printerName));
    file.close();
    const QString media = QStringLiteral("media=") + customMedia;
    QProcess lp;
    lp.setProcessChannelMode(QProcess::MergedChannels);
    lp.start(QStringLiteral("lp"),
             {QStringLiteral("-d"), printerName, QStringLiteral("-n"), QString::number(copies), QStringLiteral("-t"),
              title.isEmpty() ? QStringLiteral("Etiqueta") : title, QStringLiteral("-o"), media, QStringLiteral("-o"),
              QStringLiteral("fit-to-page=false"), QStringLiteral("-o"), QStringLiteral("print-scaling=none"),
              QStringLiteral("--"), file.fileName()});
    if (!lp.waitForStarted(10000))
        throw Error(
            QStringLiteral("Não foi possível imprimir em \"%1\": o CUPS (lp) não está instalado.").arg(printerName));
    lp.closeWriteChannel();
    if (!lp.waitForFinished(60000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString why = QString::fromLocal8Bit(lp.readAll()).trimmed();
        lp.kill();
        throw Error(QStringLiteral("Não foi possível imprimir em \"%1\": %2")
                        .arg(printerName, why.isEmpty() ? QStringLiteral("o CUPS não respondeu") : why));
    }
}

bool PrinterOutput::preview(const PreparedReport& report, const PrintOptions& options)
{
    QPrinter printer(QPrinter::HighResolution);
    // An unknown printer is not an error here: nothing prints until the user picks one in the print dialog.
    if (!options.printerName.isEmpty() && QPrinterInfo::availablePrinterNames().contains(options.printerName))
        printer.setPrinterName(options.printerName);
    printer.setDocName(report.layoutName);
    printer.setCopyCount(std::max(1, options.copies));
    if (!report.pages.empty())
        setExactPage(printer, report.pages.front().sizeMm);
    QPrintPreviewDialog dialog(&printer);
    dialog.setWindowTitle(QStringLiteral("Visualizar Impressão - %1").arg(report.layoutName));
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
        writer.setTitle(report.layoutName);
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
