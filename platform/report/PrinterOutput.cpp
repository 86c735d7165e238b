#include "platform/report/PrinterOutput.h"

#include "platform/report/CupsTransport.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PdfEdit.h"
#include "platform/report/PrintDialogKeys.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrintRoad.h"
#include "platform/report/QueueCapabilities.h"
#include "platform/report/ReportError.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <malloc.h>
#include <mutex>
#include <optional>
#include <utility>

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

// Qt's printer, print dialog and preview ask the print server on the window's thread, on libcups's own
// connection, which waits minutes for a server that accepts connections and never answers. The server is
// asked first within the time limit, and those are made only when it did not stay silent (one that refuses
// the connection fails them at once). The printers it offers; throws report::Error beginning with `what`
// when it is silent.
QStringList printersBeforeQt(const QString& what)
{
    const QByteArray server = CupsServer::address();
    QString failure;
    const std::optional<QStringList> printers = CupsQueue::names(server, failure);
    if (!printers)
        throw Error(QStringLiteral("%1: %2").arg(what, failure));
    return *printers;
}

// Each page Qt's PDF writer writes takes two 16 MB scratch buffers and a zlib stream's 270 KB, and frees them.
// glibc, left to itself, moved the buffers onto the heap and then gave the heap's top back to the kernel after
// nearly every page, so each page faulted its memory in again: half of a long batch's time went to the kernel.
// Blocks up to 32 MB come from the heap and up to 64 MB of it stays when freed (the ceilings glibc's own
// adjustment works within): the next page, and the next label's rasters, reuse it.
void keepPageBuffers()
{
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, PrinterOutput::kMmapThresholdBytes);
        mallopt(M_TRIM_THRESHOLD, PrinterOutput::kTrimThresholdBytes);
    });
#endif
}

// A page's paper as the document gives it to the print server: in the whole points the server makes of it, but
// a standard sheet, which is asked by its name and made by the server at its exact size, as it is drawn.
QSizeF paperPoints(const JobDrawing& drawing, const QSizeF& paperMm)
{
    return drawing.wholePoints && QueueCapabilities::standardSheet(paperMm).isEmpty() ? serverPoints(paperMm)
                                                                                     : exactPoints(paperMm);
}

// The papers of a job's pages in points, in order, a run of pages on one paper kept once (a batch's thousands of
// labels of one size are one entry).
class PaperRuns {
public:
    void add(const QSizeF& pt)
    {
        if (m_runs.empty() || m_runs.back().first != pt)
            m_runs.emplace_back(pt, 0);
        ++m_runs.back().second;
    }
    // Each page's box, Qt's drawing kept at its top-left corner as before.
    std::vector<QRectF> boxes() const
    {
        std::vector<QRectF> out;
        for (const auto& [pt, pages] : m_runs)
            out.insert(out.end(), pages, QRectF(QPointF(0, 0), pt));
        return out;
    }

private:
    std::vector<std::pair<QSizeF, size_t>> m_runs;
};

// The pages drawn by Qt as `drawing` says, each on its paper, with the MediaBoxes Qt chose, into `out` as each
// page is done; `paper` hears each page's paper (points) before the page is drawn. Each page is made, drawn and
// dropped in turn. `onlyPass`: the job's one pass over its pages (PreparedPages::forEachOnlyPass).
void drawPdf(const PreparedPages& pages, const JobDrawing& drawing, QIODevice& out,
             const std::function<void(const QSizeF& pt)>& paper, bool onlyPass = false)
{
    keepPageBuffers();
    // Each page on its own paper where it is, unless the drawing places it.
    const bool asTheyAre = drawing.pages.empty();
    QPdfWriter writer(&out);
    writer.setCreator(QStringLiteral("ImprimeEtiqueta"));
    writer.setTitle(jobTitle());
    writer.setResolution(drawing.dpi);
    // The painter begins on the first page, once its paper is known: nothing of the job is made twice for it.
    QPainter painter;
    auto begin = [&] {
        if (!painter.begin(&writer))
            throw Error(QStringLiteral("Não foi possível gerar o PDF de \"%1\".").arg(pages.layoutName()));
    };
    const double dotsPerMm = writer.resolution() / 25.4;
    size_t i = 0;
    // The paper the writer is set to: a batch's thousands of labels of one size set it once.
    QSizeF paperSet;
    const std::function<void(const PreparedPage&)> drawPage = [&](const PreparedPage& page) {
        // A page beyond those placed is not drawn (pages that changed under the print are refused when the pass
        // ends).
        if (!asTheyAre && i >= drawing.pages.size())
            return;
        const JobDrawing::Page placed = asTheyAre ? JobDrawing::Page{page.sizeMm, {}, {}} : drawing.pages[i];
        if (i == 0 || placed.paperMm.width() != paperSet.width() || placed.paperMm.height() != paperSet.height()) {
            writer.setPageLayout(exactLayout(placed.paperMm));
            paperSet = placed.paperMm;
        }
        if (i == 0)
            begin();
        else
            writer.newPage();
        if (paper)
            paper(paperPoints(drawing, placed.paperMm));
        // A drawing moved clear of the queue's border moves by whole dots, its bars staying on them. The move is
        // set rather than saved and restored around the page, and only when it changes: on a PDF each of those
        // writes the graphics state out again, for nothing drawn.
        QTransform shift = QTransform::fromTranslate(std::round(placed.shiftMm.x() * dotsPerMm),
                                                     std::round(placed.shiftMm.y() * dotsPerMm));
        // Turned about the paper's top right corner, whole dots from its left edge: the bars stay on them.
        if (placed.turned)
            shift *= QTransform(0, 1, -1, 0, std::round(placed.paperMm.width() * dotsPerMm), 0);
        if (painter.worldTransform() != shift)
            painter.setWorldTransform(shift);
        PageRenderer::paint(painter, page, dotsPerMm, false, drawing.barInset, placed.printed);
        ++i;
    };
    if (onlyPass)
        pages.forEachOnlyPass(drawPage);
    else
        pages.forEach(drawPage);
    if (i == 0)
        begin();
    painter.end();
}

// Each page on its own paper where it is, drawn at `dpi`.
JobDrawing pagesAsTheyAre(int dpi, bool barInset)
{
    JobDrawing drawing;
    drawing.dpi = dpi;
    drawing.barInset = barInset;
    return drawing;
}

// The pages drawn into `out` as `drawing` says, each page's MediaBox set to its paper's size as Qt writes it
// (see pdf::ExactPageSizes). False when Qt's writer worded a page so that its box could not be set on the way:
// what reached `out` then has Qt's boxes, and `papers` each page's paper for the caller to set afterwards. A
// write to `out` that fails throws report::Error saying `writeFailed`.
bool drawnAtPaperSizes(const PreparedPages& pages, const JobDrawing& drawing, QIODevice& out,
                       const QString& writeFailed, PaperRuns& papers, bool onlyPass = false)
{
    pdf::ExactPageSizes exact(out);
    exact.open(QIODevice::WriteOnly);
    drawPdf(
        pages, drawing, exact,
        [&](const QSizeF& pt) {
            exact.expectPage(pt);
            papers.add(pt);
        },
        onlyPass);
    if (exact.failed())
        throw Error(writeFailed);
    return exact.allSet();
}

// The pages drawn as `drawing` says, in memory, each on its paper's size.
QByteArray drawnPdf(const PreparedPages& pages, const JobDrawing& drawing)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PaperRuns papers;
    if (drawnAtPaperSizes(pages, drawing, buffer,
                          QStringLiteral("Não foi possível gerar o PDF de \"%1\".").arg(pages.layoutName()), papers))
        return buffer.data();
    return pdf::withPageBoxes(buffer.data(), papers.boxes());
}

} // namespace

QString PrinterOutput::unknownPrinterMessage(const QString& printerName)
{
    return CupsQueue::unknownMessage(printerName);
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
    return CupsQueue::defaultName();
}

QStringList PrinterOutput::printerNames(QString* failure)
{
    QString why;
    const std::optional<QStringList> printers = CupsQueue::names(CupsServer::address(), why);
    if (failure)
        *failure = why.isEmpty() ? QString() : QStringLiteral("Não foi possível listar as impressoras: %1").arg(why);
    return printers.value_or(QStringList());
}

void PrinterOutput::setExactPage(QPrinter& printer, const QSizeF& sizeMm)
{
    printer.setFullPage(true);
    printer.setPageLayout(exactLayout(sizeMm));
}

void PrinterOutput::paintAll(QPrinter& printer, const PreparedReport& report, int gridDpi)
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
        // On the grid of `gridDpi` dots, scaled to the printer's own.
        const int dpi = gridDpi > 0 ? gridDpi : printer.resolution();
        painter.save();
        painter.scale(double(printer.resolution()) / dpi, double(printer.resolution()) / dpi);
        PageRenderer::paint(painter, page, dpi / 25.4, false, false);
        painter.restore();
    }
    painter.end();
}

bool PrinterOutput::print(const PreparedPages& pages, const PrintOptions& options)
{
    if (options.copies < 1 || pages.empty())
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
        setExactPage(printer, pages.firstSizeMm());
        QPrintDialog dialog(&printer);
        giveCopiesAKey(dialog);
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
            PrintRoad::toFile(pages, printerName, copies, printer.outputFileName());
            return true;
        }
        printerName = printer.printerName();
    }
    PrintRoad::toPrinter(pages, printerName, copies);
    return true;
}

namespace {

// Qt's page setup looks for the printer's page among the standard sizes only: for a label it showed the first
// one ("Letter / ANSI A", 215,90 x 279,40 mm). A label of no standard size is shown as the custom size it is,
// in millimetres.
void showOwnPageSize(QPageSetupDialog& setup, const QSizeF& mm)
{
    auto* sizes = setup.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    auto* units = setup.findChild<QComboBox*>(QStringLiteral("unitCombo"));
    auto* width = setup.findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth"));
    auto* height = setup.findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight"));
    if (!sizes || !units || !width || !height)
        return;
    const QVariant shown = sizes->currentData();
    if (shown.canConvert<QPageSize>() && shown.value<QPageSize>().isEquivalentTo(exactSize(mm)))
        return;
    const int custom = sizes->findData(QVariant()); // the one entry without a standard size
    if (custom < 0)
        return;
    units->setCurrentIndex(units->findData(QVariant::fromValue(QPageLayout::Millimeter)));
    sizes->setCurrentIndex(custom);
    width->setValue(mm.width());
    height->setValue(mm.height());
}

} // namespace

bool PrinterOutput::preview(const PreparedReport& report, const PrintOptions& options)
{
    // Nothing opens for a silent server: the print dialog of the preview's button would wait for it.
    printersBeforeQt(QStringLiteral("Não foi possível visualizar a impressão"));
    // The preview and its print button are the print that opened it (the button's click is an action of its
    // own): what the preview asked is not asked again when it prints.
    const ScopedPrintRun run;
    const PrintRunHandle opener = currentPrintRun();
    // What the print would refuse is not shown; the rest is drawn on the dots it would print on.
    const int gridDpi = PrintRoad::forPreview(report, options.printerName);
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
                     [&report, gridDpi](QPrinter* target) { paintAll(*target, report, gridDpi); });
    std::exception_ptr failure;
    const QString printText = QPrintPreviewDialog::tr("Print");
    for (QAction* action : dialog.findChildren<QAction*>()) {
        const QString text = action->text().remove(u'&');
        if (text != printText && text != QLatin1String("Print"))
            continue;
        // The keyboard prints too: Ctrl+P anywhere in the preview, and Tab reaches the button. It goes first in
        // its tool bar, where a small window never moves it into the bar's overflow menu, and takes the focus
        // that a tool bar's buttons do not take of their own.
        action->setShortcut(QKeySequence::Print);
        action->setShortcutContext(Qt::WindowShortcut);
        for (QObject* o : action->associatedObjects()) {
            auto* toolBar = qobject_cast<QToolBar*>(o);
            if (!toolBar || toolBar->actions().isEmpty())
                continue;
            QAction* first = toolBar->actions().constFirst();
            if (first != action) {
                toolBar->removeAction(action);
                toolBar->insertAction(first, action);
            }
            if (QWidget* button = toolBar->widgetForAction(action))
                button->setFocusPolicy(Qt::StrongFocus);
        }
        QObject::disconnect(action, &QAction::triggered, &dialog, nullptr);
        QObject::connect(action, &QAction::triggered, &dialog, [&] {
            const ScopedCurrentPrintRun back(opener);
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
    const QString pageSetupText = QPrintPreviewDialog::tr("Page setup");
    for (QAction* action : dialog.findChildren<QAction*>()) {
        const QString text = action->text().remove(u'&');
        if (report.pages.empty() || (text != pageSetupText && text != QLatin1String("Page setup")))
            continue;
        QObject::disconnect(action, &QAction::triggered, &dialog, nullptr);
        QObject::connect(action, &QAction::triggered, &dialog, [&] {
            QPageSetupDialog setup(&printer, &dialog);
            showOwnPageSize(setup, report.pages.front().sizeMm);
            setup.exec();
            // The label is drawn on its own page whatever was chosen.
            setExactPage(printer, report.pages.front().sizeMm);
        });
    }
    const bool printed = dialog.exec() == QDialog::Accepted;
    if (failure)
        std::rethrow_exception(failure);
    return printed;
}

QByteArray PrinterOutput::pdfBytes(const PreparedPages& pages, int dpi)
{
    // A file for no printer in particular: no bar inset, whose size depends on a printer's dots.
    return drawnPdf(pages, pagesAsTheyAre(dpi, false));
}

namespace {

// A private file for a job's document, removed with it (its name is never asked for: Linux gives it none, and
// removes it even should the program die).
std::unique_ptr<QTemporaryFile> scratchFile()
{
    return std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("etiquetas-XXXXXX.pdf")));
}

} // namespace

std::unique_ptr<QTemporaryFile> PrinterOutput::printerDocument(const PreparedPages& pages, const JobDrawing& drawing,
                                                               int copies)
{
    const QString failed = QStringLiteral("Não foi possível gerar o PDF de \"%1\"").arg(pages.layoutName());
    // What the temporary folder refused, with the system's reason (a full disk).
    auto refused = [&](const QFileDevice& file) {
        return Error(QStringLiteral("%1: a pasta temporária \"%2\" não o aceitou (%3).")
                         .arg(failed, QDir::toNativeSeparators(QDir::tempPath()), file.errorString()));
    };
    std::unique_ptr<QTemporaryFile> drawn = scratchFile();
    if (!drawn->open())
        throw refused(*drawn);
    PaperRuns papers;
    bool set = false;
    try {
        set = drawnAtPaperSizes(pages, drawing, *drawn, failed + u'.', papers);
    } catch (const Error&) {
        if (drawn->error() != QFileDevice::NoError)
            throw refused(*drawn);
        throw;
    }
    if (!drawn->flush())
        throw refused(*drawn);
    // As drawn, its pages' sizes set on the way: looked through once, so that nothing a reader would have to guess
    // at reaches a printer.
    if (set && copies <= 1) {
        pdf::checkWhole(*drawn);
        if (!drawn->seek(0))
            throw refused(*drawn);
        return drawn;
    }
    std::unique_ptr<QTemporaryFile> edited = scratchFile();
    if (!edited->open())
        throw refused(*edited);
    pdf::writeEdited(*drawn, *edited, set ? std::vector<QRectF>() : papers.boxes(), copies);
    if (!edited->flush() || !edited->seek(0))
        throw refused(*edited);
    return edited;
}

QByteArray PrinterOutput::printerPdf(const PreparedPages& pages, const JobDrawing& drawing, int copies)
{
    return printerDocument(pages, drawing, copies)->readAll();
}

QByteArray PrinterOutput::printerPdf(const PreparedPages& pages, int dpi, int copies)
{
    JobDrawing drawing = pagesAsTheyAre(dpi, true);
    drawing.wholePoints = true;
    return printerPdf(pages, drawing, copies);
}

void PrinterOutput::writePdf(const PreparedPages& pages, const QString& path)
{
    // Written to its file as each page is made and drawn, each page's size set on the way: a batch of thousands
    // of labels never lies whole in memory, nor is it read and written again.
    const QString failed = QStringLiteral("Não foi possível gravar o PDF \"%1\".").arg(path);
    const JobDrawing drawing = pagesAsTheyAre(1200, false);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(failed);
    PaperRuns papers;
    if (drawnAtPaperSizes(pages, drawing, file, failed, papers, true)) {
        if (!file.commit())
            throw Error(failed);
        return;
    }
    file.cancelWriting();
    // A writer whose pages could not be set on the way: drawn to a scratch file, then copied to its own with
    // the sizes set, those of the pages of that pass.
    const std::unique_ptr<QTemporaryFile> drawn = scratchFile();
    if (!drawn->open())
        throw Error(failed);
    PaperRuns again;
    drawPdf(pages, drawing, *drawn, [&](const QSizeF& pt) { again.add(pt); });
    if (!drawn->flush() || !drawn->seek(0))
        throw Error(failed);
    QSaveFile edited(path);
    if (!edited.open(QIODevice::WriteOnly))
        throw Error(failed);
    try {
        pdf::writeEdited(*drawn, edited, again.boxes(), 1);
    } catch (const Error&) {
        throw Error(failed);
    }
    if (!edited.commit())
        throw Error(failed);
}

} // namespace report
