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
QImage pdfPageImage(const QString& pdf, int dpi);
// The PDF files in a folder (absolute paths), and the new one (not in `before`) whose name holds `title`,
// once cups-pdf has finished writing it; empty when none came within the time.
QSet<QString> pdfFiles(const QString& folder);
QString waitForPdf(const QString& folder, const QSet<QString>& before, const QString& title, int timeoutMs = 60000);

// Dark pixels of an image, and the share of them that have a dark pixel within two pixels in `other`.
int inkPixels(const QImage& image);
double inkAgreement(const QImage& image, const QImage& other);

// Part of an image given in millimetres.
QImage cropMm(const QImage& image, double dpi, const QRectF& mm);

// Whether a prepared text is whole in its box at the size it was prepared with (the engine's own measure).
bool textFits(const report::PreparedItem& item);

} // namespace reporttest
