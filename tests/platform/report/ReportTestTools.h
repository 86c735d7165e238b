// What the report tests share: layouts from inline JSON, a product row like the main window's, and the
// outside programs that read output as a person would (zbarimg, pdfinfo, pdftotext, pdftoppm).
#pragma once

#include "platform/report/Layout.h"
#include "platform/report/MemoryDataSource.h"

#include <QImage>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace reporttest {

// A layout read from JSON text (named "teste.json" in messages).
std::unique_ptr<report::Layout> layoutFromJson(const QByteArray& json);

// frxDBDataset1 with one product row: descricao, preco, precoantigo, codproduto, unidademedida, codigobarra.
std::unique_ptr<report::MemoryDataSource> productRow(const QString& descricao, double preco, const QString& codigobarra,
                                                     int codproduto = 1234,
                                                     const QString& unidade = QStringLiteral("UN"),
                                                     double precoantigo = 0);

// Runs a program; its standard output, or a failed test expectation and an empty text when it does not run.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr);
// Barcodes zbar reads in an image: "EAN-13:7891234567895", ...
QStringList decode(const QImage& image);
QStringList decodeFile(const QString& path);
// Page size of the first page in points; text of the whole PDF (layout kept); a page at `dpi` as an image.
QSizeF pdfPageSizePt(const QString& pdf);
int pdfPageCount(const QString& pdf);
QString pdfText(const QString& pdf);
// Without `antialias`, every pixel black or white, as a thermal printer's dots.
QImage pdfPageImage(const QString& pdf, int dpi, bool antialias = true);
// The PDF files in a folder (absolute paths), and the new one (not in `before`) whose name holds `title`,
// once cups-pdf has finished writing it; empty when none came within the time. cups-pdf names the file after
// the job's title, which the program gives for a person (the model and the product) and which a layout printed
// by itself does not have: when no new name holds `title`, the only new PDF is the job's (the print tests
// take the queue one at a time).
QSet<QString> pdfFiles(const QString& folder);
QString waitForPdf(const QString& folder, const QSet<QString>& before, const QString& title, int timeoutMs = 60000);
// Waits until the print server `server` (host:port) holds no job still to print, so that a test's last jobs
// land before the next print test looks at the queue's folder; false when some remain after `timeoutMs` (three
// minutes: a PDF queue's filters crawl on a machine busy on every core).
bool waitForNoPendingJobs(const QString& server, int timeoutMs = 180000);

// Dark pixels of an image, and the share of them that have a dark pixel within two pixels in `other`.
int inkPixels(const QImage& image);
double inkAgreement(const QImage& image, const QImage& other);

// A PPD as the machine's driver hands it to the print server, by the name lpinfo -m lists
// ("ptouch:0/ppd/ptouch-driver/Brother-QL-570-ptouch-ql.ppd", "drv:///sample.drv/zebra.ppd"); empty, with a failed
// test expectation, when the driver is not installed.
QByteArray driverPpd(const QString& name);

// Whether a prepared text is whole in its box at the size it was prepared with (the engine's own measure).
bool textFits(const report::PreparedItem& item);

// Part of an image given in millimetres.
QImage cropMm(const QImage& image, double dpi, const QRectF& mm);

// The part of a page a quarter-turned box covers, turned back so what it holds stands upright.
QImage cropUpright(const QImage& page, double dpi, const QRectF& mm, double rotation);

// The ink of a barcode's crop, measured on the row that crosses most bars: the first and last dark column
// (-1: none), the narrowest bar or space between them (one module), in pixels; and the rows of ink below the
// bars (the digits; -1 when none).
struct BarInk {
    int width = 0, row = 0, first = -1, last = -1, module = 0, textTop = -1, textBottom = -1;
    int leftMargin() const { return first; }
    int rightMargin() const { return width - 1 - last; }
};
BarInk measureBars(const QImage& barcodeCrop);
// The widths in pixels of the bars and spaces on the measured row, from its first bar to its last.
std::vector<int> barRuns(const QImage& barcodeCrop, const BarInk& m);

// What a person would see wrong on a prepared page: a text cut, an object leaving the page, two objects on
// top of each other (lines and rectangles aside), a barcode refused. Empty when all is well.
QStringList pageProblems(const report::PreparedPage& page);

} // namespace reporttest
