#include "platform/report/Barcode.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <zint.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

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
        // Twelve digits are what a scanner read from a UPC-A, its own check digit last: the EAN-13 that reads
        // back as that code is the same symbol, a 0 in front. Adding a check digit instead would print another
        // article's number.
        if (data.size() == 12) {
            if (gs1CheckDigit(QStringView(data).left(11)) != data.back())
                return QStringLiteral("%1 com dígito verificador inválido em \"%2\" (código UPC-A de 12 dígitos, "
                                      "esperado %3)")
                    .arg(title, data, gs1CheckDigit(QStringView(data).left(11)));
            p.bytes = QByteArray("0") + data.toLatin1();
        }
        p.zintSymbology = BARCODE_EANX_CHK;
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

std::pair<int, int> quietZoneModules(Symbology symbology)
{
    switch (symbology) {
    case Symbology::Ean13:
        return {11, 7};
    case Symbology::Ean8:
        return {7, 7};
    case Symbology::UpcA:
        return {9, 9};
    case Symbology::QrCode:
        return {4, 4};
    case Symbology::Code128:
    case Symbology::Code128B:
    case Symbology::Code128C:
    case Symbology::Gs1_128:
    case Symbology::Code39:
    case Symbology::Code93:
        return {10, 10};
    case Symbology::Itf14:
        return {0, 0}; // its ten modules each side lie inside the bearer box zint draws
    }
    return {10, 10};
}

std::pair<int, int> leastQuietZoneModules(Symbology symbology)
{
    switch (symbology) {
    case Symbology::Ean13:
    case Symbology::Ean8:
    case Symbology::UpcA:
        return {6, 6};
    case Symbology::Code39:
    case Symbology::Code93:
        return {7, 7};
    case Symbology::Code128:
    case Symbology::Code128B:
    case Symbology::Code128C:
    case Symbology::Gs1_128:
        return {9, 9};
    case Symbology::QrCode:
    case Symbology::Itf14:
        break;
    }
    return quietZoneModules(symbology);
}

int readableUnits(Distance unit)
{
    return std::max(kReadableDots, int(std::ceil(kNarrowestModule / unit - 1e-6)));
}

std::shared_ptr<const BarcodeGeometry> Barcode::encode(Symbology symbology, const QString& data, bool showText,
                                                       QString* reason)
{
    Plan p;
    if (QString why = plan(symbology, data, p); !why.isEmpty()) {
        if (reason)
            *reason = why;
        return nullptr;
    }
    const QString title = symbologyTitle(symbology);

    SymbolPtr s = newSymbol(p, showText, 0);
    // zint then adds each symbology's own quiet zones to the symbol, so the symbol's width is all it needs.
    s->output_options |= BARCODE_QUIET_ZONES;
    int rc = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(p.bytes.constData()), p.bytes.size());
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer_Vector(s.get(), 0);
    if (rc >= ZINT_ERROR) {
        if (reason)
            *reason = zintReason(title, data, s.get());
        return nullptr;
    }

    auto g = std::make_shared<BarcodeGeometry>();
    g->size = QSizeF(s->vector->width, s->vector->height);
    g->fixedRatio = symbology == Symbology::QrCode;
    g->modulesHigh = int(std::lround(s->vector->height / 2.0));
    g->digitsBetweenGuards =
        symbology == Symbology::Ean13 || symbology == Symbology::Ean8 || symbology == Symbology::UpcA;
    // The bottom most bars share is the ordinary bars' (guard bars and bearers reach further down).
    std::map<double, int> bottoms;
    for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next)
        if (r->colour == -1 || r->colour == 7) {
            g->bars.emplace_back(r->x, r->y, r->width, r->height);
            ++bottoms[std::round((r->y + r->height) * 10) / 10];
        }
    g->inkLeft = g->size.width();
    g->inkRight = 0;
    for (const QRectF& r : g->bars) {
        g->inkLeft = std::min(g->inkLeft, r.left());
        g->inkRight = std::max(g->inkRight, r.right());
    }
    std::tie(g->quietLeft, g->quietRight) = quietZoneModules(symbology);
    std::tie(g->leastQuietLeft, g->leastQuietRight) = leastQuietZoneModules(symbology);
    g->modulesWide = g->inkModules() + g->quietLeft + g->quietRight;
    g->barBottom = g->size.height();
    int most = 0;
    for (const auto& [bottom, count] : bottoms)
        if (count > most) {
            most = count;
            g->barBottom = bottom;
        }
    for (const zint_vector_string* t = s->vector->strings; t; t = t->next)
        g->texts.push_back({QPointF(t->x, t->y), t->fsize, t->width, t->halign,
                            QString::fromUtf8(reinterpret_cast<const char*>(t->text), t->length)});

    return g;
}

namespace {

constexpr double kSlack = 1e-6;

// Where the bars of a symbol `module` units wide may begin, from the box's left edge: `quietLeft` and
// `quietRight` modules of blank no further than the blank beyond the box, the bars inside the box or, with
// `barsInBlank`, also in that blank. Empty (lo > hi) when they cannot.
std::pair<double, double> inkStartRange(const BarcodeGeometry& g, int module, double width, double before, double after,
                                        bool barsInBlank, int quietLeft, int quietRight)
{
    const double ink = double(g.inkModules()) * module;
    const double lo = quietLeft * module - before;
    const double hi = width + after - ink - double(quietRight) * module;
    if (barsInBlank)
        return {lo, hi};
    return {std::max(0.0, lo), std::min(width - ink, hi)};
}

// How a symbol `module` units wide lies along its box: the range its bars may begin in, with the whole quiet
// zones where they fit (the bars in the box, else also in the blank beside it), else with the least ones.
struct Placement {
    double lo = 0, hi = -1;
    bool barsInBlank = false;
    bool leastQuiet = false;
    bool fits() const { return lo <= hi + kSlack; }
};

Placement placement(const BarcodeGeometry& g, int module, double width, double before, double after)
{
    for (const bool least : {false, true})
        for (const bool barsInBlank : {false, true}) {
            const auto [lo, hi] =
                inkStartRange(g, module, width, before, after, barsInBlank, least ? g.leastQuietLeft : g.quietLeft,
                              least ? g.leastQuietRight : g.quietRight);
            if (lo <= hi + kSlack)
                return {lo, hi, barsInBlank, least};
        }
    return {};
}

} // namespace

int Barcode::moduleUnits(const BarcodeGeometry& g, double width, double height, double before, double after,
                         Distance unit)
{
    const int ink = g.inkModules();
    if (ink <= 0 || width <= 0 || unit <= Distance())
        return 0;
    auto fits = [&](int module, bool barsInBlank) {
        const auto [lo, hi] =
            inkStartRange(g, module, width, before, after, barsInBlank, g.leastQuietLeft, g.leastQuietRight);
        return lo <= hi + kSlack && (!g.fixedRatio || double(g.modulesHigh) * module <= height + kSlack);
    };
    const int wished = std::max(1, int(std::ceil(kReadableModule / unit - kSlack)));
    const int readable = readableUnits(unit);
    // Wider bars read more surely than a quiet zone beyond the least a decoder takes: the widest module whose
    // bars stay in the box.
    int inBox = int(std::floor(width / ink + kSlack));
    while (inBox >= readable && !fits(inBox, false))
        --inBox;
    if (inBox >= wished)
        return inBox;
    // Bars too narrow to read misread more than bars reaching into the blank label beside their box: the bars
    // may use it too, up to the wished module and no further.
    for (int module = wished; module > std::max(inBox, readable - 1); --module)
        if (fits(module, true))
            return module;
    return inBox >= readable ? inBox : 0;
}

bool Barcode::paint(QPainter& painter, const QRectF& target, const BarcodeGeometry& g, const QColor& colour,
                    Distance unit, double before, double after, int module, bool barInset)
{
    if (g.size.isEmpty() || target.isEmpty() || g.modulesWide <= 0 || unit <= Distance())
        return false;
    // Whole device units (printer dots on a label printer): bars of uneven widths, or bars cut at the box's
    // edge, are what scanners misread.
    if (module <= 0)
        module = moduleUnits(g, target.width(), target.height(), before, after, unit);
    if (module < 1)
        return false;
    const Placement place = placement(g, module, target.width(), before, after);
    if (!place.fits())
        return false;
    const double sx = module / 2.0; // device units per zint unit

    // Where the bars begin: the whole symbol centred on the box, moved as little as needed to keep the bars in
    // the box (or, where the module needs it, in the blank beside it) and the quiet zones in the blank around
    // it; where the whole quiet zones do not fit, the blank there is shared out between them in their
    // proportion. Then onto whole device units.
    const double lo = place.lo, hi = place.hi;
    const double ink = double(g.inkModules()) * module;
    double start = (target.width() - double(g.modulesWide) * module) / 2.0 + double(g.quietLeft) * module;
    if (place.leastQuiet)
        start =
            (target.width() + before + after - ink) * g.quietLeft / std::max(1, g.quietLeft + g.quietRight) - before;
    start = std::clamp(start, lo, std::max(lo, hi));

    // The room of each line of digits, in zint units: on EAN and UPC a group lies between the guards around
    // its anchor and the outer digits in the quiet zones; any other symbol's single line takes the box.
    struct Room {
        double left, right, margin;
    };
    // The quiet zones as they are drawn: the outer digits of EAN and UPC stay in them.
    const double quietStart = g.inkLeft - 2.0 * std::min(double(g.quietLeft), (start + before) / module);
    const double quietEnd =
        g.inkRight + 2.0 * std::min(double(g.quietRight), (target.width() + after - start - ink) / module);
    // A group keeps half a module, and at least a device unit, clear of each guard.
    const double guardMargin = std::max(1.0, module / 2.0);
    std::vector<Room> rooms;
    for (const auto& t : g.texts) {
        if (!g.digitsBetweenGuards) {
            rooms.push_back({quietStart, quietEnd, 0});
            continue;
        }
        const double anchor = t.baseline.x();
        if (t.halign == 2) {
            rooms.push_back({quietStart, anchor, 0});
        } else if (t.halign == 1) {
            rooms.push_back({anchor, quietEnd, 0});
        } else {
            Room r{quietStart, quietEnd, guardMargin};
            for (const QRectF& bar : g.bars) {
                if (bar.bottom() <= g.barBottom + 0.5)
                    continue; // an ordinary bar, above the digits
                if (bar.right() <= anchor)
                    r.left = std::max(r.left, bar.right());
                else if (bar.left() >= anchor)
                    r.right = std::min(r.right, bar.left());
            }
            rooms.push_back(r);
        }
    }

    // The digits take their size from the box: a fifth of its height, at most 3 mm, shrunk until every line
    // fits its room.
    QFont font(QStringLiteral("Arial"));
    font.setHintingPreference(QFont::PreferNoHinting);
    double maxFs = 0;
    for (const auto& t : g.texts)
        maxFs = std::max(maxFs, t.fontSize);
    auto roomWidth = [&](size_t i) {
        const Room& r = rooms[i];
        if (!g.digitsBetweenGuards)
            return std::min(target.width(), (r.right - r.left) * sx);
        return (r.right - r.left) * sx - 2 * r.margin;
    };
    double px = 0;
    double capHeight = 0;
    double descent = 0;
    if (!g.texts.empty() && !g.fixedRatio) {
        px = std::min(target.height() * 0.22, Distance::mm(3) / unit);
        for (int attempt = 0; attempt < 40 && px > 1; ++attempt) {
            font.setPixelSize(std::max(1, int(std::floor(px))));
            const QFontMetricsF fm(font, painter.device());
            bool fits = true;
            for (size_t i = 0; i < g.texts.size(); ++i)
                if (fm.horizontalAdvance(g.texts[i].text) * g.texts[i].fontSize / maxFs > roomWidth(i))
                    fits = false;
            if (fits)
                break;
            px *= 0.92;
        }
        font.setPixelSize(std::max(1, int(std::floor(px))));
        const QFontMetricsF fm(font, painter.device());
        capHeight = fm.capHeight();
        // Digits sit on the baseline; letters such as Q and J reach below it.
        for (const auto& t : g.texts)
            for (QChar ch : t.text)
                if (!ch.isDigit())
                    descent = fm.descent();
    }

    double h;
    double barH;
    double extension = 0; // how far guard bars and bearers go below the ordinary bars
    const double gap = capHeight * 0.25;
    if (g.fixedRatio) {
        h = g.size.height() * sx;
        barH = g.barBottom * sx;
    } else {
        h = target.height();
        barH = h - (capHeight > 0 ? capHeight + gap + std::max(gap, descent) : 0);
        extension = capHeight > 0 ? capHeight * 0.5 + gap : 0;
    }
    const double belowUnits = g.size.height() - g.barBottom;
    double y0 = target.top() + (target.height() - h) / 2.0;

    // Bar edges on whole device units: round the bars' corner in device space, where quarter-turned boxes
    // land too (the painter only moves and turns, so a unit here is a device unit), keeping it in its range.
    const QTransform toDevice = painter.worldTransform();
    bool invertible = false;
    const QTransform fromDevice = toDevice.inverted(&invertible);
    if (invertible) {
        const QPointF d = toDevice.map(QPointF(target.left() + start, y0));
        const QPointF back = fromDevice.map(QPointF(std::round(d.x()), std::round(d.y())));
        double rounded = back.x() - target.left();
        if (rounded < lo - 1e-6 && rounded + 1 <= hi + 1e-6)
            rounded += 1;
        else if (rounded > hi + 1e-6 && rounded - 1 >= lo - 1e-6)
            rounded -= 1;
        start = rounded;
        y0 = std::clamp(back.y(), target.top(), std::max(target.top(), target.bottom() - h));
    }
    const double x0 = target.left() + start - g.inkLeft * sx; // zint's origin

    auto mapY = [&](double y) {
        if (g.fixedRatio)
            return y0 + y * sx;
        if (y <= g.barBottom)
            return y0 + y / g.barBottom * barH;
        const double below = belowUnits > 0 ? (y - g.barBottom) / belowUnits : 0;
        return y0 + barH + below * std::min(extension, h - barH);
    };

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Each bar a fraction of a device unit inside its dots on both sides: the print server's rasteriser
    // (Ghostscript) paints every dot a bar's edge reaches, so a bar on exact dot edges grew a dot on the label
    // and the space beside it lost one. A renderer that paints the dots whose centre is covered paints the same
    // dots either way.
    const double inset = barInset ? 0.4 : 0.0;
    for (const QRectF& r : g.bars) {
        const double top = mapY(r.y());
        const double bottom = mapY(r.y() + r.height());
        painter.drawRect(QRectF(x0 + r.x() * sx + inset, top, r.width() * sx - 2 * inset, bottom - top));
    }

    if (capHeight > 0) {
        painter.setPen(colour);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        const double baseline = y0 + barH + gap + capHeight;
        for (size_t i = 0; i < g.texts.size(); ++i) {
            const auto& t = g.texts[i];
            QFont f = font;
            f.setPixelSize(std::max(1, int(std::floor(px * t.fontSize / maxFs))));
            painter.setFont(f);
            const QFontMetricsF fm(f, painter.device());
            const double tw = fm.horizontalAdvance(t.text);
            double x = x0 + t.baseline.x() * sx;
            if (t.halign == 0)
                x -= tw / 2.0;
            else if (t.halign == 2)
                x -= tw;
            double left = target.left(), right = target.right();
            if (g.digitsBetweenGuards) {
                left = x0 + rooms[i].left * sx + rooms[i].margin;
                right = x0 + rooms[i].right * sx - rooms[i].margin;
            }
            x = std::clamp(x, left, std::max(left, right - tw));
            painter.drawText(QPointF(x, baseline), t.text);
        }
    }
    painter.restore();
    return true;
}

} // namespace report
