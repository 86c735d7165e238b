// The yardstick the batch is measured against: a plain Qt + zint loop, knowing nothing of the engine, that writes
// into one PDF the very shelf label the engine writes for the lote bench (the catalogue's 100 x 29 mm EAN-13
// gondola, "frxREAN13Gondola"): the description in bold Arial 12 pt, the rule, the bars of the product's EAN-13 and
// its three groups of digits, the price in bold 30 pt, the unit in bold 9 pt, "Cod: N" and the day in 8 pt, each
// in the box and with the alignment the layout gives it, on a 1200 dpi grid as the engine's file is drawn. What the
// engine does beyond it (reading the layout, filling and fitting the texts, choosing each barcode's module, keeping
// its digits clear) is what the bench weighs. A QApplication, as the program and its bench have.
//   lote_same_label out.pdf [labels]
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

#include <cstdio>
#include <cstdlib>
#include <zint.h>

namespace {

constexpr double kDpi = 1200;
constexpr double kDotsPerMm = kDpi / 25.4;

QRectF dots(double left, double top, double width, double height)
{
    return {left * kDotsPerMm, top * kDotsPerMm, width * kDotsPerMm, height * kDotsPerMm};
}

QFont arial(double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The check digit zint would add to the 12 digits.
QByteArray ean13(int i)
{
    const QByteArray twelve = QByteArray("7891234") + QByteArray::number(i).rightJustified(5, '0');
    int sum = 0;
    for (int d = 0; d < 12; ++d)
        sum += (twelve[d] - '0') * (d % 2 ? 3 : 1);
    return twelve + QByteArray::number((10 - sum % 10) % 10);
}

// The symbol's bars on whole dots of `module` each, beginning where its first digit, standing before them, has room
// in `box` (dots); its ordinary bars ending over its digits, its guards reaching between them, as zint lays them out.
void drawEan13(QPainter& p, const QRectF& box, const QByteArray& code, int module, const QFont& digits)
{
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_EANX_CHK;
    symbol->show_hrt = 1;
    if (ZBarcode_Encode_and_Buffer_Vector(symbol, reinterpret_cast<const unsigned char*>(code.constData()),
                                          int(code.size()), 0) >= ZINT_ERROR) {
        std::fprintf(stderr, "zint: %s\n", symbol->errtxt);
        ZBarcode_Delete(symbol);
        std::exit(1);
    }
    const zint_vector* v = symbol->vector;
    const double sx = module / 2.0; // zint draws a module two units wide
    double inkLeft = v->width, ordinary = 0;
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next) {
        inkLeft = std::min<double>(inkLeft, r->x);
        ordinary = ordinary == 0 ? r->y + r->height : std::min<double>(ordinary, r->y + r->height);
    }
    const QFontMetricsF metrics(digits, p.device());
    const double cap = metrics.capHeight(), gap = cap / 4;
    const double x0 = std::round(box.left() + metrics.horizontalAdvance(QStringLiteral("7")) + 2 * module) - inkLeft * sx;
    const double bars = box.height() - cap - 2 * gap, guards = bars + cap / 2 + gap;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next) {
        const double height = r->y + r->height > ordinary + 0.5 ? guards : bars;
        p.drawRect(QRectF(x0 + r->x * sx, box.top(), r->width * sx, height));
    }
    p.setPen(Qt::black);
    p.setFont(digits);
    const double baseline = box.top() + bars + gap + cap;
    for (const zint_vector_string* t = v->strings; t; t = t->next) {
        const QString text = QString::fromLatin1(reinterpret_cast<const char*>(t->text), t->length);
        const double width = metrics.horizontalAdvance(text);
        const double x = x0 + t->x * sx - (t->halign == 0 ? width / 2 : t->halign == 2 ? width : 0);
        p.drawText(QPointF(x, baseline), text);
    }
    ZBarcode_Delete(symbol);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s out.pdf [labels]\n", argv[0]);
        return 2;
    }
    const int labels = argc > 2 ? std::atoi(argv[2]) : 1000;
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(QString::fromLocal8Bit(argv[1]));
    writer.setResolution(int(kDpi));
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(100, 29), QPageSize::Millimeter, QString(),
                                               QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF()));
    QPainter p(&writer);
    const QFont description = arial(12, true), price = arial(30, true), unit = arial(9, true), small = arial(8, false);
    QFont digits(QStringLiteral("Arial"));
    digits.setHintingPreference(QFont::PreferNoHinting);
    digits.setPixelSize(int(3 * kDotsPerMm));
    // The module the engine gives this box at 1200 dpi: 17 dots, 0.36 mm.
    constexpr int module = 17;
    const QString day = QDate::currentDate().toString(QStringLiteral("dd/MM"));
    const QTextOption left(Qt::AlignLeft | Qt::AlignVCenter), right(Qt::AlignRight | Qt::AlignVCenter);
    QTextOption wrapped(Qt::AlignLeft | Qt::AlignVCenter);
    wrapped.setWrapMode(QTextOption::WordWrap);
    for (int i = 0; i < labels; ++i) {
        if (i > 0)
            writer.newPage();
        p.setPen(Qt::black);
        p.setFont(description);
        p.drawText(dots(2, 1, 96, 7.6), QStringLiteral("ARROZ TIPO 1 5KG %1").arg(i), wrapped);
        p.setPen(QPen(Qt::black, 0.25 * kDotsPerMm));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawLine(QPointF(2 * kDotsPerMm, 9 * kDotsPerMm), QPointF(98 * kDotsPerMm, 9 * kDotsPerMm));
        p.setRenderHint(QPainter::Antialiasing, false);
        drawEan13(p, dots(1.5, 10.2, 38, 17.6), ean13(i), module, digits);
        p.setPen(Qt::black);
        p.setFont(price);
        p.drawText(dots(41.5, 9.6, 56.5, 12.8), QStringLiteral("R$ 24,90"), right);
        p.setFont(unit);
        p.drawText(dots(41.5, 22.8, 12, 5), QStringLiteral("UN"), left);
        p.setFont(small);
        p.drawText(dots(54, 22.8, 30.5, 5), QStringLiteral("Cod: %1").arg(i + 1), left);
        p.drawText(dots(85, 22.8, 13, 5), day, right);
    }
    p.end();
    std::fprintf(stderr, "%d labels in %lld ms\n", labels, timer.elapsed());
    return 0;
}
