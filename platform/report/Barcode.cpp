#include "platform/report/Barcode.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <zint.h>

#include <cmath>

namespace report {

namespace {

struct SymbologyInfo {
    Symbology symbology;
    const char* name;
    const char* title;
};

const SymbologyInfo kSymbologies[] = {
    {Symbology::Ean8, "ean8", "EAN-8"},
    {Symbology::Ean13, "ean13", "EAN-13"},
    {Symbology::UpcA, "upca", "UPC-A"},
    {Symbology::Code128, "code128", "Code 128"},
    {Symbology::Code128B, "code128b", "Code 128 B"},
    {Symbology::Code128C, "code128c", "Code 128 C"},
    {Symbology::Gs1_128, "gs1-128", "GS1-128"},
    {Symbology::Code39, "code39", "Code 39"},
    {Symbology::Code93, "code93", "Code 93"},
    {Symbology::Itf14, "itf14", "ITF-14"},
    {Symbology::QrCode, "qr", "QR Code"},
};

bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// GS1 modulo-10 check digit of the digits before it.
QChar gs1CheckDigit(QStringView digits)
{
    int sum = 0;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int d = digits[n - 1 - i].unicode() - '0';
        sum += (i % 2 == 0) ? d * 3 : d;
    }
    return QChar(u'0' + (10 - sum % 10) % 10);
}

struct Plan {
    int zintSymbology = 0;
    int inputMode = DATA_MODE;
    QByteArray bytes;
};

// Checks the data against the symbology and chooses how zint is called. Returns the reason on refusal.
QString plan(Symbology symbology, const QString& data, Plan& p)
{
    const QString title = symbologyTitle(symbology);
    if (data.isEmpty())
        return QStringLiteral("%1 sem dados").arg(title);

    auto fixedDigits = [&](std::initializer_list<int> lengths, int withCheck) -> QString {
        bool lengthOk = false;
        for (int n : lengths)
            lengthOk = lengthOk || data.size() == n;
        if (!allDigits(data) || !lengthOk) {
            QStringList ls;
            for (int n : lengths)
                ls << QString::number(n);
            return QStringLiteral("%1 aceita só %2 dígitos; recebeu \"%3\"")
                .arg(title, ls.join(QStringLiteral(" ou ")), data);
        }
        if (data.size() == withCheck && gs1CheckDigit(QStringView(data).left(withCheck - 1)) != data.back())
            return QStringLiteral("%1 com dígito verificador inválido em \"%2\" (esperado %3)")
                .arg(title, data, gs1CheckDigit(QStringView(data).left(withCheck - 1)));
        return {};
    };

    p.bytes = data.toUtf8();
    switch (symbology) {
    case Symbology::Ean8:
        if (QString why = fixedDigits({7, 8}, 8); !why.isEmpty())
            return why;
        p.zintSymbology = data.size() == 8 ? BARCODE_EANX_CHK : BARCODE_EANX;
        return {};
    case Symbology::Ean13:
        if (QString why = fixedDigits({12, 13}, 13); !why.isEmpty())
            return why;
        p.zintSymbology = data.size() == 13 ? BARCODE_EANX_CHK : BARCODE_EANX;
        return {};
    case Symbology::UpcA:
        if (QString why = fixedDigits({11, 12}, 12); !why.isEmpty())
            return why;
        p.zintSymbology = BARCODE_UPCA;
        return {};
    case Symbology::Itf14:
        if (QString why = fixedDigits({13, 14}, 14); !why.isEmpty())
            return why;
        p.zintSymbology = BARCODE_ITF14;
        p.bytes = data.left(13).toLatin1(); // zint adds the check digit we have just verified
        return {};
    case Symbology::Code128C:
        if (!allDigits(data))
            return QStringLiteral("%1 aceita só dígitos; recebeu \"%2\"").arg(title, data);
        p.zintSymbology = BARCODE_CODE128; // all digits: zint packs them in subset C
        return {};
    case Symbology::Code128B:
        for (QChar c : data)
            if (c.unicode() < 32 || c.unicode() > 126)
                return QStringLiteral("%1 aceita só caracteres ASCII imprimíveis; recebeu \"%2\"").arg(title, data);
        p.zintSymbology = BARCODE_CODE128B;
        return {};
    case Symbology::Code128:
        p.zintSymbology = BARCODE_CODE128;
        p.inputMode = UNICODE_MODE;
        return {};
    case Symbology::Gs1_128:
        // With application identifiers it is real GS1 data; plain digits are drawn as Code 128, which a
        // scanner reads back as the same digits.
        if (data.startsWith(u'(')) {
            p.zintSymbology = BARCODE_GS1_128;
            p.inputMode = GS1_MODE | GS1PARENS_MODE;
        } else if (data.startsWith(u'[')) {
            p.zintSymbology = BARCODE_GS1_128;
            p.inputMode = GS1_MODE;
        } else {
            p.zintSymbology = BARCODE_CODE128;
            p.inputMode = UNICODE_MODE;
        }
        return {};
    case Symbology::Code39:
        p.zintSymbology = BARCODE_CODE39;
        return {};
    case Symbology::Code93:
        p.zintSymbology = BARCODE_CODE93;
        return {};
    case Symbology::QrCode:
        p.zintSymbology = BARCODE_QRCODE;
        p.inputMode = UNICODE_MODE;
        return {};
    }
    return QStringLiteral("tipo de código de barras desconhecido");
}

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using SymbolPtr = std::unique_ptr<zint_symbol, SymbolDeleter>;

SymbolPtr newSymbol(const Plan& p, bool showText, float height)
{
    SymbolPtr s(ZBarcode_Create());
    s->symbology = p.zintSymbology;
    s->input_mode = p.inputMode;
    s->show_hrt = showText ? 1 : 0;
    if (height > 0)
        s->height = height;
    return s;
}

QString zintReason(const QString& title, const QString& data, const zint_symbol* s)
{
    return QStringLiteral("%1 não aceita \"%2\" (%3)").arg(title, data, QString::fromUtf8(s->errtxt));
}

} // namespace

QString symbologyName(Symbology symbology)
{
    for (const auto& s : kSymbologies)
        if (s.symbology == symbology)
            return QString::fromLatin1(s.name);
    return {};
}

QString symbologyTitle(Symbology symbology)
{
    for (const auto& s : kSymbologies)
        if (s.symbology == symbology)
            return QString::fromUtf8(s.title);
    return {};
}

Symbology symbologyForLength(int length)
{
    switch (length) {
    case 8:
        return Symbology::Ean8;
    case 12:
        return Symbology::UpcA;
    case 13:
        return Symbology::Ean13;
    case 14:
        return Symbology::Code128C;
    default:
        return Symbology::Code128;
    }
}

std::optional<Symbology> symbologyFromName(const QString& name)
{
    for (const auto& s : kSymbologies)
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return s.symbology;
    return std::nullopt;
}

const std::vector<Symbology>& allSymbologies()
{
    static const std::vector<Symbology> all = [] {
        std::vector<Symbology> v;
        for (const auto& s : kSymbologies)
            v.push_back(s.symbology);
        return v;
    }();
    return all;
}

std::shared_ptr<const BarcodeGeometry> Barcode::encode(Symbology symbology, const QString& data, bool showText,
                                                       QSizeF boxMm, QString* reason)
{
    Plan p;
    if (QString why = plan(symbology, data, p); !why.isEmpty()) {
        if (reason)
            *reason = why;
        return nullptr;
    }
    const QString title = symbologyTitle(symbology);

    SymbolPtr s = newSymbol(p, showText, 0);
    int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(p.bytes.constData()), p.bytes.size());
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer_Vector(s.get(), 0);
    if (rc >= ZINT_ERROR) {
        if (reason)
            *reason = zintReason(title, data, s.get());
        return nullptr;
    }

    const bool fixedRatio = symbology == Symbology::QrCode;
    // Linear symbols: make the bars as tall as the box allows at the width it gives, so the digits keep their
    // proportions when the symbol is scaled to the box.
    if (!fixedRatio && boxMm.width() > 0 && boxMm.height() > 0) {
        const double scale = boxMm.width() / s->vector->width;    // mm per zint unit
        const double wantedUnits = boxMm.height() / scale;        // total height in zint units
        const double extra = s->vector->height - 2.0 * s->height; // digits and quiet zones (units)
        const float barHeight = float(std::max(5.0, (wantedUnits - extra) / 2.0));
        if (std::abs(barHeight - s->height) > 0.5f) {
            SymbolPtr again = newSymbol(p, showText, barHeight);
            int rc2 = ZBarcode_Encode(again.get(), reinterpret_cast<const unsigned char*>(p.bytes.constData()),
                                      p.bytes.size());
            if (rc2 < ZINT_ERROR)
                rc2 = ZBarcode_Buffer_Vector(again.get(), 0);
            if (rc2 < ZINT_ERROR)
                s = std::move(again);
        }
    }

    auto g = std::make_shared<BarcodeGeometry>();
    g->size = QSizeF(s->vector->width, s->vector->height);
    g->fixedRatio = fixedRatio;
    g->modulesWide = int(std::lround(s->vector->width / 2.0));
    for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next)
        if (r->colour == -1 || r->colour == 7)
            g->bars.emplace_back(r->x, r->y, r->width, r->height);
    for (const zint_vector_string* t = s->vector->strings; t; t = t->next)
        g->texts.push_back({QPointF(t->x, t->y), t->fsize, t->halign,
                            QString::fromUtf8(reinterpret_cast<const char*>(t->text), t->length)});
    return g;
}

void Barcode::paint(QPainter& painter, const QRectF& target, const BarcodeGeometry& g, const QColor& colour,
                    double dotsPerMm)
{
    if (g.size.isEmpty() || target.isEmpty())
        return;
    double sx = target.width() / g.size.width();
    double sy = target.height() / g.size.height();
    if (g.fixedRatio)
        sx = sy = std::min(sx, sy);
    else
        sy = std::min(sy, sx * 3); // never stretch the digits beyond reason on a very tall box

    // On rasters a module that is not a whole number of dots makes bars of uneven widths, which scanners
    // misread: use whole dots, rounding up unless that overflows the box by more than its quiet zones allow.
    const bool raster = dotsPerMm > 0;
    if (raster) {
        const double unitPx = sx; // device units are dots on rasters
        const double modulePx = unitPx * 2.0;
        if (modulePx < 12) {
            double whole = std::round(modulePx);
            if (whole < 1)
                whole = 1;
            if (whole * g.size.width() / 2.0 > target.width() * 1.08)
                whole = std::max(1.0, std::floor(modulePx));
            const double factor = (whole / 2.0) / unitPx;
            sx *= factor;
            if (g.fixedRatio)
                sy = sx;
        }
    }
    const double w = g.size.width() * sx;
    const double h = g.size.height() * sy;
    double x0 = target.left() + (target.width() - w) / 2.0;
    double y0 = target.top() + (target.height() - h) / 2.0;
    if (raster) {
        x0 = std::round(x0);
        y0 = std::round(y0);
    }

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.setRenderHint(QPainter::Antialiasing, !raster);
    for (const QRectF& r : g.bars)
        painter.drawRect(QRectF(x0 + r.x() * sx, y0 + r.y() * sy, r.width() * sx, r.height() * sy));

    if (!g.texts.empty()) {
        painter.setPen(colour);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        QFont font(QStringLiteral("Arial"));
        for (const auto& t : g.texts) {
            // zint's font size is the cap height box in its units; our fonts read well at 0.7 of it.
            font.setPixelSize(std::max(1, int(std::lround(t.fontSize * sx * 0.72))));
            painter.setFont(font);
            const QFontMetricsF fm(font);
            const QString& s = t.text;
            const double tw = fm.horizontalAdvance(s);
            double x = x0 + t.baseline.x() * sx;
            if (t.halign == 0)
                x -= tw / 2.0;
            else if (t.halign == 2)
                x -= tw;
            const double y = y0 + t.baseline.y() * sy;
            painter.drawText(QPointF(x, y), s);
        }
    }
    painter.restore();
}

} // namespace report
