#include "platform/report/PrinterOutput.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/ReportError.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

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

} // namespace

QString PrinterOutput::unknownPrinterMessage(const QString& printerName)
{
    return QStringLiteral("Impressora \"%1\" não encontrada. Verifique a configuração da impressora.").arg(printerName);
}

void PrinterOutput::requirePrinter(const QString& printerName)
{
    if (printerName.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(printerName))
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
    QPrinter printer(QPrinter::HighResolution);
    if (!options.showDialog || !options.printerName.isEmpty())
        requirePrinter(options.printerName);
    if (!options.printerName.isEmpty())
        printer.setPrinterName(options.printerName);
    printer.setDocName(report.layoutName);
    printer.setCopyCount(options.copies);
    setExactPage(printer, report.pages.front().sizeMm);
    if (options.showDialog) {
        QPrintDialog dialog(&printer);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    paintAll(printer, report);
    return true;
}

void PrinterOutput::preview(const PreparedReport& report, const PrintOptions& options)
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
    dialog.exec();
}

void PrinterOutput::writePdf(const PreparedReport& report, const QString& path)
{
    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("ImprimeEtiqueta"));
    writer.setTitle(report.layoutName);
    writer.setResolution(1200);
    if (!report.pages.empty())
        writer.setPageLayout(exactLayout(report.pages.front().sizeMm));
    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(QStringLiteral("Não foi possível gravar o PDF \"%1\".").arg(path));
    for (size_t i = 0; i < report.pages.size(); ++i) {
        const PreparedPage& page = report.pages[i];
        if (i > 0) {
            writer.setPageLayout(exactLayout(page.sizeMm));
            writer.newPage();
        }
        PageRenderer::paint(painter, page, writer.resolution() / 25.4, false);
    }
    painter.end();
    if (!QFileInfo(path).exists())
        throw Error(QStringLiteral("Não foi possível gravar o PDF \"%1\".").arg(path));
}

} // namespace report
