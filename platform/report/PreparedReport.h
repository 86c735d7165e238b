// The result of preparing a layout: pages whose objects hold their final texts, pictures and encoded
// barcodes in page millimetres. Renderers only draw this; recorders only read it.
#pragma once

#include "platform/report/Barcode.h"
#include "platform/report/LayoutObject.h"

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace report {

struct PreparedItem {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rectMm;       // page millimetres
    double rotation = 0; // degrees counter-clockwise
    QColor color;
    QColor fill;
    FrameSpec frame;

    // Text
    QString text;
    FontStyle font; // size after shrinking to fit
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;

    // Barcode
    Symbology symbology = Symbology::Ean13;
    QString barcodeData;
    QString barcodeError;        // why the data was not drawn; empty when it was
    bool barcodeInvalid = false; // the data is not what its symbology encodes: the label is never sent
    bool showText = true;
    std::shared_ptr<const BarcodeGeometry> barcode;

    // Picture
    QImage picture;
    QString pictureFile; // the file it was loaded from; empty for a stored picture or none
    bool keepAspect = true;

    // Line
    QLineF lineMm;
    double lineWidthMm = 0.2;
};

struct PreparedPage {
    QSizeF sizeMm;
    std::vector<PreparedItem> items;
};

struct PreparedReport {
    QString layoutName;
    std::vector<PreparedPage> pages;
    // Things that did not print as designed (unknown variables, barcodes not drawn); the job went on, unless a
    // barcode's data is invalid (PreparedItem::barcodeInvalid).
    QStringList problems;
};

// Whether two results print alike: the same pages with the same items, drawn the same way. Copies that
// compare equal may go to the printer as one job.
bool samePages(const PreparedReport& a, const PreparedReport& b);

// A digest of what a page prints (every field samePages compares), for telling a page made again from the one
// made before without keeping it.
size_t pageDigest(const PreparedPage& page, size_t seed = 0);

} // namespace report
