#include "platform/report/Barcode.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <zint.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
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
    size_t rectangles = 0;
    for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next)
        ++rectangles;
    g->bars.reserve(rectangles);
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

// Where the bars of a symbol `module` units wide may begin, from the box's left edge: inside the part of the box
// the printer prints, with `quietLeft` and `quietRight` modules of blank no further than the blank beyond the
// box. Empty (lo > hi) when they cannot.
std::pair<double, double> inkStartRange(const BarcodeGeometry& g, int module, double width, const BarcodeRoom& room,
                                        int quietLeft, int quietRight)
{
    const double ink = double(g.inkModules()) * module;
    const double lo = std::max(room.lostBefore, quietLeft * module - room.before);
    const double hi = std::min(width - room.lostAfter - ink, width + room.after - ink - double(quietRight) * module);
    return {lo, hi};
}

// How a symbol `module` units wide lies along its box: the range its bars may begin in, with the whole quiet
// zones where they fit, else with the least ones.
struct Placement {
    double lo = 0, hi = -1;
    bool leastQuiet = false;
    bool fits() const { return lo <= hi + kSlack; }
};

Placement placement(const BarcodeGeometry& g, int module, double width, const BarcodeRoom& room)
{
    for (const bool least : {false, true}) {
        const auto [lo, hi] = inkStartRange(g, module, width, room, least ? g.leastQuietLeft : g.quietLeft,
                                            least ? g.leastQuietRight : g.quietRight);
        if (lo <= hi + kSlack)
            return {lo, hi, least};
    }
    return {};
}

// The digits' font at `px` pixels: one object a size, kept (per thread, a few dozen at most), so that measuring and
// drawing a batch's digits find the font's engine where they left it rather than looking it up each time.
QFont digitsFont(int px)
{
    thread_local std::vector<std::pair<int, QFont>> kept;
    for (const auto& [size, font] : kept)
        if (size == px)
            return font;
    if (kept.size() >= 64)
        kept.clear();
    QFont font(QStringLiteral("Arial"));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPixelSize(px);
    kept.emplace_back(px, font);
    return font;
}

// The advance of `text` in the digits' font at `px` pixels, as QFontMetricsF measures it on no device. Choosing a
// barcode's module and its digits' size asks it of the same few texts at the same sizes dozens of times a label,
// and shaping them was a fifth of a batch's work: each answer is kept (per thread, a few thousand at most).
// The digits' widths in the digits' font at `px`: each digit's, and what each pair of them gives or takes beside
// each other (fonts kern "11"). Where a few runs shaped whole come out as those add up, a run of digits is added
// up rather than shaped. Worked out once a size (per thread, a few dozen sizes at most).
struct DigitWidths {
    std::array<double, 10> each{};
    std::array<std::array<double, 10>, 10> kerned{};
    bool additive = true;

    double of(const QString& digits) const
    {
        double width = 0;
        int before = -1;
        for (const QChar c : digits) {
            const int d = c.unicode() - u'0';
            width += each[size_t(d)] + (before < 0 ? 0.0 : kerned[size_t(before)][size_t(d)]);
            before = d;
        }
        return width;
    }
};

const DigitWidths& digitWidths(int px)
{
    thread_local std::vector<std::pair<int, std::unique_ptr<DigitWidths>>> known;
    for (const auto& [size, widths] : known)
        if (size == px)
            return *widths;
    if (known.size() >= 64)
        known.clear();
    auto widths = std::make_unique<DigitWidths>();
    const QFontMetricsF metrics(digitsFont(px));
    auto digit = [](int d) { return QChar(u'0' + d); };
    for (int d = 0; d < 10; ++d)
        widths->each[size_t(d)] = metrics.horizontalAdvance(QString(digit(d)));
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b)
            widths->kerned[size_t(a)][size_t(b)] = metrics.horizontalAdvance(QString(digit(a)) + digit(b)) -
                                                   widths->each[size_t(a)] - widths->each[size_t(b)];
    for (const QString& run : {QStringLiteral("111"), QStringLiteral("1111111111111"), QStringLiteral("0123456789"),
                               QStringLiteral("9876543210"), QStringLiteral("7891234567895"), QStringLiteral("1011101")})
        widths->additive = widths->additive && metrics.horizontalAdvance(run) == widths->of(run);
    known.emplace_back(px, std::move(widths));
    return *known.back().second;
}

double digitsAdvance(int px, const QString& text)
{
    // A run of digits (a barcode's digits, new at every label of a batch) is added up from its digits and their
    // pairs: shaping it each time was most of choosing a label's module.
    if (!text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        const DigitWidths& widths = digitWidths(px);
        if (widths.additive)
            return widths.of(text);
    }
    // The last answers are looked at first, without hashing: a label asks the same few of them again and again.
    struct Recent {
        int px = 0;
        QString text;
        double advance = 0;
    };
    thread_local std::array<Recent, 16> recent;
    thread_local size_t next = 0;
    for (const Recent& r : recent)
        if (r.px == px && r.text == text)
            return r.advance;
    thread_local QHash<std::pair<int, QString>, double> known;
    const std::pair<int, QString> key{px, text};
    auto it = known.constFind(key);
    if (it == known.constEnd()) {
        if (known.size() >= 4096)
            known.clear();
        it = known.insert(key, QFontMetricsF(digitsFont(px)).horizontalAdvance(text));
    }
    recent[next++ % recent.size()] = {px, text, *it};
    return *it;
}

double largestFontSize(const BarcodeGeometry& g)
{
    double maxFs = 0;
    for (const auto& t : g.texts)
        maxFs = std::max(maxFs, t.fontSize);
    return maxFs;
}

// The size of the digits the box gives them, in whole device units: a fifth of its height, at most 3 mm.
int layoutDigitsPx(double height, Distance unit)
{
    return std::max(1, int(std::floor(std::min(height * 0.22, Distance::mm(3) / unit) + kSlack)));
}

// Where the bars begin: the whole symbol centred on the part of the box the printer prints, moved as little as
// needed to keep the bars there and the quiet zones in the blank around it; where the whole quiet zones do not
// fit, the blank there is shared out between them in their proportion.
// On EAN and UPC the outer digits lie beside the bars: the bars move, within that range, as far as the outer
// digits at the size the box gives them (`digitsPx`, 0 for none) need to stay in their room, or, where they do not
// both fit, to where both fall short alike.
double barsStart(const BarcodeGeometry& g, int module, double width, const BarcodeRoom& room, const Placement& place,
                 int digitsPx)
{
    const double ink = double(g.inkModules()) * module;
    double start = room.lostBefore + (width - room.lostBefore - room.lostAfter - double(g.modulesWide) * module) / 2.0 +
                   double(g.quietLeft) * module;
    if (place.leastQuiet)
        start = (width + room.before + room.after - ink) * g.quietLeft / std::max(1, g.quietLeft + g.quietRight) -
                room.before;
    double lo = place.lo, hi = std::max(place.lo, place.hi);
    if (g.digitsBetweenGuards && digitsPx > 0 && !g.texts.empty()) {
        const double maxFs = largestFontSize(g), sx = module / 2.0;
        double least = lo, most = hi; // a device unit spare for the start rounded onto whole units
        for (const auto& t : g.texts) {
            const double need = digitsAdvance(digitsPx, t.text) * t.fontSize / maxFs + 1;
            // The text's reach from the bars' start (see digitRooms).
            if (t.halign == 2)
                least = std::max(least, -room.digitsBefore + need - std::max((t.baseline.x() - g.inkLeft) * sx,
                                                                             -2.0 * module));
            else if (t.halign == 1)
                most = std::min(most, width + room.digitsAfter - need -
                                          std::min((t.baseline.x() - g.inkLeft) * sx,
                                                   double(g.inkModules() + 2) * module));
        }
        if (least <= most) {
            lo = least;
            hi = most;
        } else {
            start = std::clamp((least + most) / 2, lo, hi);
        }
    }
    return std::clamp(start, lo, hi);
}

// The room of each line of digits along the box, device units from its left edge, for bars beginning at
// `start`: on EAN and UPC a group lies between the guards around its anchor (half a module, and at least a device
// unit, clear of each) and the outer digits beyond the bars, as far as the room lets them; any other symbol's
// single line lies in the box, as far as the room lets it.
struct DigitRoom {
    double left, right;
};

std::vector<DigitRoom> digitRooms(const BarcodeGeometry& g, int module, double start, double width,
                                  const BarcodeRoom& room)
{
    const double sx = module / 2.0;
    const double x0 = start - g.inkLeft * sx; // zint's origin
    const double from = -room.digitsBefore, to = width + room.digitsAfter;
    const double guardMargin = std::max(1.0, module / 2.0);
    std::vector<DigitRoom> rooms;
    rooms.reserve(g.texts.size());
    for (const auto& t : g.texts) {
        if (!g.digitsBetweenGuards) {
            rooms.push_back({std::max(0.0, from), std::min(width, to)});
            continue;
        }
        // The outer digits stand where zint puts them, or, short of room, as near as two modules to the guard.
        const double anchor = x0 + t.baseline.x() * sx;
        if (t.halign == 2) {
            rooms.push_back({from, std::max(anchor, start - 2.0 * module)});
        } else if (t.halign == 1) {
            rooms.push_back({std::min(anchor, start + double(g.inkModules()) * module + 2.0 * module), to});
        } else {
            DigitRoom r{from, to};
            for (const QRectF& bar : g.bars) {
                if (bar.bottom() <= g.barBottom + 0.5)
                    continue; // an ordinary bar, above the digits
                const double left = x0 + bar.left() * sx, right = x0 + bar.right() * sx;
                if (bar.right() <= t.baseline.x())
                    r.left = std::max(r.left, right + guardMargin);
                else if (bar.left() >= t.baseline.x())
                    r.right = std::min(r.right, left - guardMargin);
            }
            rooms.push_back(r);
        }
    }
    return rooms;
}

// The largest size, in whole device units and no larger than `most`, at which every line of digits fits its
// room less `spare` units; at least 1.
int fittingDigitsPx(const BarcodeGeometry& g, const std::vector<DigitRoom>& rooms, int most, double spare)
{
    if (g.texts.empty())
        return most;
    const double maxFs = largestFontSize(g);
    int px = most;
    for (int attempt = 0; attempt < 64 && px > 1; ++attempt) {
        double worst = 0; // the most any line needs of its room
        for (size_t i = 0; i < g.texts.size(); ++i) {
            const double need = digitsAdvance(px, g.texts[i].text) * g.texts[i].fontSize / maxFs;
            const double has = rooms[i].right - rooms[i].left - spare;
            worst = std::max(worst, has > 0 ? need / has : 1e9);
        }
        if (worst <= 1 + kSlack)
            return px;
        // The advance grows with the size: straight to the size that fits, else one unit smaller.
        px = std::max(1, std::min(px - 1, int(std::floor(px / worst))));
    }
    return std::max(1, px);
}

} // namespace

int Barcode::moduleUnits(const BarcodeGeometry& g, double width, double height, const BarcodeRoom& room,
                         Distance unit)
{
    const int ink = g.inkModules();
    if (ink <= 0 || width <= 0 || unit <= Distance())
        return 0;
    const int readable = readableUnits(unit);
    // The modules whose bars fit, widest first.
    std::vector<int> fitting;
    const int widest = int(std::floor((width - room.lostBefore - room.lostAfter) / ink + kSlack));
    fitting.reserve(size_t(std::max(0, widest - readable + 1)));
    for (int module = widest; module >= readable; --module)
        if (placement(g, module, width, room).fits() &&
            (!g.fixedRatio || double(g.modulesHigh) * module <= height + kSlack))
            fitting.push_back(module);
    if (fitting.empty())
        return 0;
    if (g.texts.empty() || g.fixedRatio)
        return fitting.front();
    // The widest module whose digits keep the size the box gives them, down to the module of 0.25 mm (narrower
    // bars for the digits' sake would print a finer printer's barcode narrower than a coarser one's); where none
    // does, the one whose digits come out largest, the wider of equals.
    const int wished = std::max(1, int(std::ceil(kReadableModule / unit - kSlack)));
    const int floorModule = std::min(wished, fitting.front());
    const int full = layoutDigitsPx(room.digitsBox > 0 ? room.digitsBox : height, unit);
    int best = 0, bestPx = 0;
    for (const int module : fitting) {
        if (module < floorModule)
            break;
        const Placement place = placement(g, module, width, room);
        // A unit spare for the bars' start rounded onto whole device units.
        const int px = fittingDigitsPx(
            g, digitRooms(g, module, barsStart(g, module, width, room, place, full), width, room), full, 1);
        if (px >= full)
            return module;
        if (px > bestPx) {
            best = module;
            bestPx = px;
        }
    }
    return best > 0 ? best : fitting.front();
}

int Barcode::digitsUnits(const BarcodeGeometry& g, double width, double height, const BarcodeRoom& room, Distance unit,
                         int module)
{
    if (module < 1 || g.inkModules() <= 0 || unit <= Distance())
        return -1;
    const Placement place = placement(g, module, width, room);
    if (!place.fits() || (g.fixedRatio && double(g.modulesHigh) * module > height + kSlack))
        return -1;
    if (g.texts.empty() || g.fixedRatio)
        return 0;
    const int full = layoutDigitsPx(room.digitsBox > 0 ? room.digitsBox : height, unit);
    return fittingDigitsPx(g, digitRooms(g, module, barsStart(g, module, width, room, place, full), width, room), full,
                           1);
}

bool Barcode::paint(QPainter& painter, const QRectF& target, const BarcodeGeometry& g, const QColor& colour,
                    Distance unit, const BarcodeRoom& room, int module, bool barInset)
{
    if (g.size.isEmpty() || target.isEmpty() || g.modulesWide <= 0 || unit <= Distance())
        return false;
    // Whole device units (printer dots on a label printer): bars of uneven widths, or bars cut at the box's
    // edge, are what scanners misread.
    if (module <= 0)
        module = moduleUnits(g, target.width(), target.height(), room, unit);
    if (module < 1)
        return false;
    const Placement place = placement(g, module, target.width(), room);
    if (!place.fits())
        return false;
    const double sx = module / 2.0; // device units per zint unit
    const double lo = place.lo, hi = place.hi;
    const int fullPx = g.fixedRatio || g.texts.empty()
                           ? 0
                           : layoutDigitsPx(room.digitsBox > 0 ? room.digitsBox : target.height(), unit);
    double start = barsStart(g, module, target.width(), room, place, fullPx);
    double h = g.fixedRatio ? g.size.height() * sx : target.height();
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

    // The digits at the size the box gives them, or as large as their rooms let them (the module was chosen to
    // keep that size wherever a module does).
    const double maxFs = largestFontSize(g);
    const std::vector<DigitRoom> rooms = digitRooms(g, module, start, target.width(), room);
    int px = 0;
    double capHeight = 0;
    double descent = 0;
    if (!g.texts.empty() && !g.fixedRatio) {
        px = fittingDigitsPx(g, rooms, fullPx, 0);
        const QFontMetricsF fm(digitsFont(px), painter.device());
        capHeight = fm.capHeight();
        // Digits sit on the baseline; letters such as Q and J reach below it.
        for (const auto& t : g.texts)
            for (QChar ch : t.text)
                if (!ch.isDigit())
                    descent = fm.descent();
    }

    double barH;
    double extension = 0; // how far guard bars and bearers go below the ordinary bars
    const double gap = capHeight * 0.25;
    if (g.fixedRatio) {
        barH = g.barBottom * sx;
    } else {
        barH = h - (capHeight > 0 ? capHeight + gap + std::max(gap, descent) : 0);
        extension = capHeight > 0 ? capHeight * 0.5 + gap : 0;
    }
    const double belowUnits = g.size.height() - g.barBottom;

    auto mapY = [&](double y) {
        if (g.fixedRatio)
            return y0 + y * sx;
        if (y <= g.barBottom)
            return y0 + y / g.barBottom * barH;
        const double below = belowUnits > 0 ? (y - g.barBottom) / belowUnits : 0;
        return y0 + barH + below * std::min(extension, h - barH);
    };

    // The painter's own state is given back by hand rather than by save() and restore(): on a PDF each of those
    // writes the whole graphics state again.
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    const QFont callerFont = painter.font();
    const QPainter::RenderHints hints = painter.renderHints();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Each bar a fraction of a device unit inside its dots on both sides: the print server's rasteriser
    // (Ghostscript) paints every dot a bar's edge reaches, so a bar on exact dot edges grew a dot on the label
    // and the space beside it lost one. A renderer that paints the dots whose centre is covered paints the same
    // dots either way.
    const double inset = barInset ? 0.4 : 0.0;
    // Each bar a fill of its own: a rasteriser rounds a lone rectangle onto its dots, a path of many it widens.
    // A PDF writes each rectangle drawn under a painter that has moved inside a transform of its own, three times
    // the rectangle's bytes: there the bars are moved by hand and drawn on the page's own axes.
    const bool movedByHand = invertible && toDevice.type() == QTransform::TxTranslate && painter.paintEngine() &&
                             painter.paintEngine()->type() == QPaintEngine::Pdf;
    if (movedByHand)
        painter.setWorldTransform(QTransform());
    for (const QRectF& r : g.bars) {
        const double top = mapY(r.y());
        const double bottom = mapY(r.y() + r.height());
        const QRectF bar(x0 + r.x() * sx + inset, top, r.width() * sx - 2 * inset, bottom - top);
        painter.drawRect(movedByHand ? bar.translated(toDevice.dx(), toDevice.dy()) : bar);
    }
    if (movedByHand)
        painter.setWorldTransform(toDevice);

    if (capHeight > 0) {
        painter.setPen(colour);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        const double baseline = y0 + barH + gap + capHeight;
        // The font set again only when its size changes: each font a painter is given is looked up again in the
        // font database, and a symbol's groups of digits mostly share one.
        int fontPx = 0;
        for (size_t i = 0; i < g.texts.size(); ++i) {
            const auto& t = g.texts[i];
            const int linePx = std::max(1, int(std::floor(px * t.fontSize / maxFs)));
            if (linePx != fontPx)
                painter.setFont(digitsFont(linePx));
            fontPx = linePx;
            // Measured as the module and the digits' size were chosen: the same texts at the same sizes.
            const double tw = digitsAdvance(linePx, t.text);
            double x = x0 + t.baseline.x() * sx;
            if (t.halign == 0)
                x -= tw / 2.0;
            else if (t.halign == 2)
                x -= tw;
            const double left = target.left() + rooms[i].left, right = target.left() + rooms[i].right;
            x = std::clamp(x, left, std::max(left, right - tw));
            painter.drawText(QPointF(x, baseline), t.text);
        }
    }
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.setFont(callerFont);
    if (painter.renderHints() != hints) {
        painter.setRenderHints(~hints, false);
        painter.setRenderHints(hints, true);
    }
    return true;
}

} // namespace report
