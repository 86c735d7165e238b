#include "platform/report/QueueCapabilities.h"

#include "platform/report/PrintQuestion.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace report {

namespace {

constexpr double mmPerPoint = 25.4 / 72.0;

// No head is narrower: the narrowest tape, 6 mm, prints across nearly all of it.
constexpr double kNarrowestHeadMm = 5;

bool plausibleDpi(int dpi)
{
    return dpi >= 100 && dpi <= 2400;
}

// The one plausible resolution of a list; 0 when it holds none or several.
int onlyDpi(const std::vector<int>& list)
{
    std::vector<int> plausible;
    std::copy_if(list.begin(), list.end(), std::back_inserter(plausible), plausibleDpi);
    return plausible.size() == 1 ? plausible.front() : 0;
}

// Sizes the server lists are rounded to hundredths of a millimetre, PPD sizes to points.
constexpr double sizeToleranceMm = 0.1;
// How far a standard paper's name, in whole millimetres, may lie from the size it stands for.
constexpr double kStandardRoundingMm = 0.5;

bool sameSize(const QSizeF& a, const QSizeF& b, double tolerance = 0.5)
{
    return std::abs(a.width() - b.width()) <= tolerance && std::abs(a.height() - b.height()) <= tolerance;
}

PaperMargins largest(const PaperMargins& a, const PaperMargins& b)
{
    return {std::max(a.left, b.left), std::max(a.right, b.right), std::max(a.top, b.top),
            std::max(a.bottom, b.bottom)};
}

std::vector<double> numbers(const QString& text)
{
    std::vector<double> out;
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = part.toDouble(&ok);
        if (ok)
            out.push_back(v);
    }
    return out;
}

// A label's paper as the print server makes it of the job's media: in whole points, rounded. A border at its far
// edges lies that much nearer or further than the page says.
QSizeF asSent(const QSizeF& mm)
{
    if (!QueueCapabilities::standardSheet(mm).isEmpty())
        return mm;
    return QSizeF(std::round(mm.width() / mmPerPoint) * mmPerPoint, std::round(mm.height() / mmPerPoint) * mmPerPoint);
}

// A size as the shop reads it, in millimetres with up to two decimals ("101,6").
QString decimal(double v)
{
    QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    brasil.setNumberOptions(QLocale::OmitGroupSeparator);
    return brasil.toString(std::round(v * 100) / 100, 'g', 10);
}

// Whether a custom-size width limit of `limitMm` is a head, beside the widest paper the queue lists. Drivers
// of continuous tape state an arbitrary bound for "any size" (a Brother QL's PPD: 100000 points, 35 m, on a
// 62 mm tape); a head is never that far beyond every paper made for it: the widest custom sizes of real label
// printers stay within a few times their widest listed paper (an IntelliBar's 222 mm beside its 4-inch labels).
bool isHead(double limitMm, double listedWidthMm)
{
    constexpr double kFarBeyondListed = 10;
    return listedWidthMm <= 0 || limitMm <= kFarBeyondListed * listedWidthMm;
}

// The number a Foomatic option of the PPD passes its driver, as `value` captures it from the option's setting
// ("-r(\\d+)" of " -r360x360"): the setting the PPD's default names, else its only one; `number` 0 when it
// states none, or several and no default among them. `at` is where that setting's line starts.
struct FoomaticSetting {
    qint64 number = 0;
    qsizetype at = -1;
};
FoomaticSetting foomaticSetting(const QString& ppd, const QString& option, const QString& value)
{
    const QRegularExpression setting(
        QStringLiteral("^\\*FoomaticRIPOptionSetting\\s+%1=([^:\\s]+)\\s*:\\s*\"[^\"]*?%2")
            .arg(QRegularExpression::escape(option), value),
        QRegularExpression::MultilineOption);
    std::vector<std::pair<QString, FoomaticSetting>> choices;
    for (auto it = setting.globalMatch(ppd); it.hasNext();) {
        const auto m = it.next();
        // A number too large to count is as much beyond what a driver takes as the largest one.
        bool counted = false;
        const qint64 number = m.captured(2).toLongLong(&counted);
        choices.push_back({m.captured(1), {counted ? number : std::numeric_limits<qint64>::max(), m.capturedStart(0)}});
    }
    const QRegularExpression chosen(
        QStringLiteral("^\\*Default%1:\\s*(\\S+)").arg(QRegularExpression::escape(option)),
        QRegularExpression::MultilineOption);
    if (const auto m = chosen.match(ppd); m.hasMatch())
        for (const auto& [name, choice] : choices)
            if (name == m.captured(1))
                return choice;
    return choices.size() == 1 ? choices.front().second : FoomaticSetting{};
}

// "a", "a e b", "a, b e c".
QString andList(const QStringList& list)
{
    if (list.size() <= 1)
        return list.value(0);
    return list.mid(0, list.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + list.back();
}

// The line of `text` at `offset`: its number, from 1, and the line itself as the file has it (a value continued
// on further lines, to its first one).
int lineNumber(const QString& text, qsizetype offset)
{
    return int(QStringView(text).left(offset).count(u'\n')) + 1;
}
QString lineAt(const QString& text, qsizetype offset)
{
    const qsizetype start = text.lastIndexOf(u'\n', offset > 0 ? offset - 1 : 0) + 1;
    const qsizetype end = text.indexOf(u'\n', offset);
    return QStringView(text).mid(start, end < 0 ? -1 : end - start).trimmed().toString();
}

// The most bytes of a raster line the P-touch and QL driver (rastertoptch) takes: it stops any job given more. The
// fewest any printer of it has: the PT-PC's 3 (24 dots, 3,39 mm).
constexpr qint64 kMostBytesPerLine = 255;
constexpr qint64 kFewestBytesPerLine = 3;

// Where a PPD ends before closing what it opened (an option, a group, a quoted value): the file was cut short,
// and its driver would act without the rest of it. Said as the fault's words; empty for a file that closes all.
QString cutShort(const QString& ppd)
{
    struct Open {
        QString what;
        int line;
        bool group;
    };
    std::vector<Open> open; // innermost last
    Open quoted{{}, 0, false};
    const QStringList lines = ppd.split(u'\n');
    int last = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (!line.trimmed().isEmpty())
            last = i + 1;
        if (quoted.line > 0) {
            if (line.contains(u'"'))
                quoted.line = 0;
            continue;
        }
        if (!line.startsWith(u'*') || line.startsWith(QLatin1String("*%")))
            continue;
        const qsizetype colon = line.indexOf(u':');
        const QString head = line.mid(1, colon < 0 ? -1 : colon - 1);
        const QString keyword = head.section(QRegularExpression(QStringLiteral("[\\s/]")), 0, 0);
        const QString value = colon < 0 ? QString() : line.mid(colon + 1).trimmed();
        if (value.startsWith(u'"') && value.indexOf(u'"', 1) < 0)
            quoted = {QStringLiteral("o valor de \"*%1\" aberto na linha %2").arg(head.trimmed()).arg(i + 1), i + 1,
                      false};
        // "*OpenUI *PageSize/Page Size: PickOne", "*OpenGroup: General/General".
        const bool ui = keyword == QLatin1String("OpenUI") || keyword == QLatin1String("JCLOpenUI");
        const bool group = keyword == QLatin1String("OpenGroup") || keyword == QLatin1String("OpenSubGroup");
        if (ui)
            open.push_back({QStringLiteral("a opção \"%1\" aberta na linha %2")
                                .arg(head.section(u' ', 1).section(u'/', 0, 0).trimmed())
                                .arg(i + 1),
                            i + 1, false});
        else if (group)
            open.push_back(
                {QStringLiteral("o grupo \"%1\" aberto na linha %2").arg(value.section(u'/', 0, 0)).arg(i + 1), i + 1,
                 true});
        const bool closesUi = keyword == QLatin1String("CloseUI") || keyword == QLatin1String("JCLCloseUI");
        const bool closesGroup = keyword == QLatin1String("CloseGroup") || keyword == QLatin1String("CloseSubGroup");
        if (closesUi || closesGroup) {
            const auto innermost =
                std::find_if(open.rbegin(), open.rend(), [&](const Open& o) { return o.group == closesGroup; });
            if (innermost != open.rend())
                open.erase(std::next(innermost).base());
        }
    }
    const QString unclosed = quoted.line > 0 ? quoted.what : open.empty() ? QString() : open.back().what;
    if (unclosed.isEmpty())
        return {};
    return QStringLiteral("o arquivo do driver (PPD) dela termina na linha %1 sem fechar %2: está incompleto, e o "
                          "driver imprimiria sem o que falta. Instale a impressora de novo no servidor de impressão "
                          "(CUPS), escolhendo o driver dela.")
        .arg(last)
        .arg(unclosed);
}

} // namespace

QueueCapabilities::QueueCapabilities(const QueueFacts& facts)
    : m_papers(facts.papers), m_custom(!facts.customMaxMm.isEmpty()), m_customMargins(facts.customMargins)
{
    // The PPD: its default resolution, its papers with their printable areas, and the border of custom sizes.
    const QString ppd = QString::fromLatin1(facts.ppd);
    // The resolution its PPD gives every job, the one its settings choose (lpoptions' Resolution, which the job
    // carries) and the one its Foomatic driver renders at.
    int ppdDpi = 0, settingsDpi = 0, driverDpi = 0;
    double ppdMaxWidth = 0, ppdMaxLength = 0;
    // What the PPD says its driver prints across: the custom sizes' limit, its papers' printable widths (paper
    // width, printable width), and the raster line its driver sends (Foomatic's BytesPerLine at the resolution
    // Ghostscript renders at).
    std::vector<std::pair<double, double>> ppdPrintable;
    double driverLineMm = 0, ppdCustomWidth = 0;
    if (!ppd.isEmpty()) {
        m_ppdFault = cutShort(ppd);
        // Its default resolution, when it is one it lists. A default naming none of its choices (600 dpi on a
        // printer listing 203 and 300) is a broken file's, which its driver renders at all the same: the queue is
        // refused, unless the queue's own settings choose one of the listed ones for every job.
        static const QRegularExpression resolution(QStringLiteral("^\\*DefaultResolution:\\s*((\\d+)(?:x(\\d+))?)dpi"),
                                                   QRegularExpression::MultilineOption);
        static const QRegularExpression listedResolution(QStringLiteral("^\\*Resolution\\s+((\\d+)(?:x(\\d+))?)dpi"),
                                                         QRegularExpression::MultilineOption);
        // A resolution as its keyword gives it, across and down ("300dpi" is "300x300dpi").
        auto dots = [](const QRegularExpressionMatch& m) {
            const int x = m.captured(2).toInt();
            return std::pair{x, m.captured(3).isEmpty() ? x : m.captured(3).toInt()};
        };
        std::vector<std::pair<int, int>> listedDpi;
        QStringList listedNames;
        for (auto it = listedResolution.globalMatch(ppd); it.hasNext();) {
            const auto m = it.next();
            listedDpi.push_back(dots(m));
            listedNames << m.captured(1);
        }
        auto listed = [&](const std::pair<int, int>& dpi) {
            return std::find(listedDpi.begin(), listedDpi.end(), dpi) != listedDpi.end();
        };
        static const QRegularExpression chosenDpi(QStringLiteral("^((\\d+)(?:x(\\d+))?)dpi$"));
        if (const auto chosen = chosenDpi.match(facts.settings.value(QStringLiteral("resolution")));
            chosen.hasMatch() && (listedDpi.empty() || listed(dots(chosen))))
            settingsDpi = dots(chosen).first;
        if (const auto m = resolution.match(ppd); m.hasMatch()) {
            if (listedDpi.empty() || listed(dots(m)))
                ppdDpi = dots(m).first;
            else if (settingsDpi == 0 && m_ppdFault.isEmpty())
                m_ppdFault = QStringLiteral("o arquivo do driver (PPD) dela, na linha %1 (\"%2\"), dá %3 dpi como a "
                                            "resolução de cada trabalho, e ela não está entre as que o arquivo lista "
                                            "(%4 dpi): o driver desenharia a etiqueta em %3 dpi, e uma impressora de "
                                            "outra resolução a imprimiria em outro tamanho, cortada. Escolha nas "
                                            "opções da fila a resolução da impressora, ou instale a impressora de "
                                            "novo no servidor de impressão (CUPS), escolhendo o driver dela.")
                                 .arg(lineNumber(ppd, m.capturedStart(0)))
                                 .arg(lineAt(ppd, m.capturedStart(0)), m.captured(1), andList(listedNames));
        }
        static const QRegularExpression entry(
            QStringLiteral("^\\*(PaperDimension|ImageableArea)\\s+([^/:\\s]+)[^:]*:\\s*\"([^\"]*)\""),
            QRegularExpression::MultilineOption);
        struct Named {
            QString name;
            QSizeF pt;
            std::vector<double> area;
        };
        std::vector<Named> sizes;
        auto named = [&](const QString& name) -> Named& {
            for (Named& n : sizes)
                if (n.name == name)
                    return n;
            sizes.push_back({name, {}, {}});
            return sizes.back();
        };
        for (auto it = entry.globalMatch(ppd); it.hasNext();) {
            const auto m = it.next();
            const std::vector<double> v = numbers(m.captured(3));
            if (m.captured(1) == QLatin1String("PaperDimension") && v.size() == 2)
                named(m.captured(2)).pt = QSizeF(v[0], v[1]);
            else if (m.captured(1) == QLatin1String("ImageableArea") && v.size() == 4)
                named(m.captured(2)).area = v;
        }
        for (const Named& n : sizes) {
            if (n.pt.isEmpty())
                continue;
            PpdSize size{n.pt * mmPerPoint, {}};
            // A printable area outside its paper, or turned inside out, is a broken file's: the paper is
            // taken without it.
            const bool areaWithin = n.area.size() == 4 && n.area[0] >= -1 && n.area[1] >= -1 &&
                                    n.area[0] < n.area[2] && n.area[1] < n.area[3] &&
                                    n.area[2] <= n.pt.width() + 1 && n.area[3] <= n.pt.height() + 1;
            if (areaWithin) {
                ppdPrintable.emplace_back(n.pt.width() * mmPerPoint, (n.area[2] - n.area[0]) * mmPerPoint);
                size.margins.left = std::max(0.0, n.area[0]) * mmPerPoint;
                size.margins.bottom = std::max(0.0, n.area[1]) * mmPerPoint;
                size.margins.right = std::max(0.0, n.pt.width() - n.area[2]) * mmPerPoint;
                size.margins.top = std::max(0.0, n.pt.height() - n.area[3]) * mmPerPoint;
            }
            m_ppdSizes.push_back(size);
            ppdMaxWidth = std::max(ppdMaxWidth, size.mm.width());
            ppdMaxLength = std::max(ppdMaxLength, size.mm.height());
        }
        // A Foomatic driver renders at the resolution its command line gives Ghostscript ("-r360x360"), whatever
        // the server reports, and its last filter sends at most BytesPerLine bytes of each raster line.
        const qint64 rendered =
            foomaticSetting(ppd, QStringLiteral("Resolution"), QStringLiteral("-r(\\d+)(?:x\\d+)?")).number;
        if (rendered <= std::numeric_limits<int>::max() && plausibleDpi(int(rendered)))
            driverDpi = int(rendered);
        // A line narrower than a head or far wider than the widest paper the file lists is not the head. One its
        // driver does not take (over 255 bytes: 300000000 stops every job), or narrower than any printer's (1 byte,
        // 0,68 mm: a blank label), is a broken file's number the driver would act on: the queue is refused.
        const FoomaticSetting bytesPerLine =
            foomaticSetting(ppd, QStringLiteral("BytesPerLine"), QStringLiteral("(\\d+)"));
        const int lineDpi = driverDpi > 0 ? driverDpi : ppdDpi;
        const double lineMm = plausibleDpi(lineDpi) ? double(bytesPerLine.number) * 8 * 25.4 / lineDpi : 0;
        QString lineFault;
        if (bytesPerLine.number > kMostBytesPerLine)
            lineFault = QStringLiteral("e o driver aceita de 1 a %1").arg(kMostBytesPerLine);
        else if (bytesPerLine.at >= 0 && bytesPerLine.number < kFewestBytesPerLine)
            lineFault = QStringLiteral("uma linha de %1 de largura, onde etiqueta nenhuma cabe")
                            .arg(length(std::max(0.0, lineMm)));
        if (!lineFault.isEmpty() && m_ppdFault.isEmpty())
            m_ppdFault =
                QStringLiteral("o arquivo do driver (PPD) dela, na linha %1 (\"%2\"), manda o driver enviar %3 "
                               "em cada linha de pontos, %4. Instale a impressora de novo no servidor de "
                               "impressão (CUPS), escolhendo o driver dela, ou corrija essa linha.")
                    .arg(lineNumber(ppd, bytesPerLine.at))
                    .arg(lineAt(ppd, bytesPerLine.at),
                         bytesPerLine.number == 1 ? QStringLiteral("1 byte")
                                                  : QStringLiteral("%1 bytes").arg(bytesPerLine.number),
                         lineFault);
        if (lineFault.isEmpty() && lineMm >= kNarrowestHeadMm) {
            double widest = 0;
            for (const auto& [paper, area] : ppdPrintable)
                widest = std::max(widest, paper);
            if (isHead(lineMm, widest))
                driverLineMm = lineMm;
        }
        static const QRegularExpression hwMargins(QStringLiteral("^\\*HWMargins:\\s*([^\\n]*)"),
                                                  QRegularExpression::MultilineOption);
        if (const auto m = hwMargins.match(ppd); m.hasMatch()) {
            const std::vector<double> v = numbers(m.captured(1));
            // A border below nothing or wider than an inch is a broken file's: no label printer leaves one.
            constexpr double kWidestBorderPt = 72;
            if (v.size() == 4 && std::all_of(v.begin(), v.end(), [](double b) { return b >= 0 && b <= kWidestBorderPt; })) {
                m_ppdHwMargins = {v[0] * mmPerPoint, v[2] * mmPerPoint, v[3] * mmPerPoint, v[1] * mmPerPoint};
                m_ppdStatesHwMargins = true;
            }
        }
        static const QRegularExpression customSizes(QStringLiteral("^\\*(CustomPageSize\\s+True|MaxMediaWidth:)"),
                                                    QRegularExpression::MultilineOption);
        m_ppdCustom = customSizes.match(ppd).hasMatch();
        // The custom sizes' limits, as MaxMediaWidth states them or as the custom size's own parameters do
        // ("*ParamCustomPageSize Width: 1 points 10 308", a DYMO's).
        static const QRegularExpression maxMedia(
            QStringLiteral("^\\*(?:MaxMedia(Width|Height):\\s*\"?|ParamCustomPageSize\\s+(Width|Height):\\s*\\d+\\s+"
                           "points\\s+[\\d.]+\\s+)([\\d.]+)"),
            QRegularExpression::MultilineOption);
        const double ppdListedWidth = ppdMaxWidth;
        for (auto it = maxMedia.globalMatch(ppd); it.hasNext();) {
            const auto m = it.next();
            const bool width = m.captured(1) == QLatin1String("Width") || m.captured(2) == QLatin1String("Width");
            const double mm = m.captured(3).toDouble() * mmPerPoint;
            // A limit far beyond every paper it lists is "any size"; one narrower than any head, a broken file's.
            if (width && (!isHead(mm, ppdListedWidth) || mm < kNarrowestHeadMm))
                continue;
            if (width)
                ppdCustomWidth = ppdCustomWidth > 0 ? std::min(ppdCustomWidth, mm) : mm;
            else
                ppdMaxLength = std::max(ppdMaxLength, mm);
        }
        // A listed paper wider than the custom sizes' limit (the generic ZPL driver's 209.9 mm label beside its
        // 8-inch head) is printed no wider than the limit.
        if (ppdCustomWidth > 0)
            ppdMaxWidth = ppdCustomWidth;
    }

    // Its media: the one its settings choose, else its PPD's default; a continuous roll where that choice, by its
    // keyword or its text, says so ("*MediaType Tape/Continuous-Length Tape" on a Brother QL, IPP's
    // "labels-continuous"); die-cut labels ("Labels/Die-Cut Labels") and anything else are not.
    {
        static const QRegularExpression mediaType(QStringLiteral("^\\*MediaType\\s+([^/:\\s]+)(?:/([^:]*))?:"),
                                                  QRegularExpression::MultilineOption);
        static const QRegularExpression defaultMediaType(QStringLiteral("^\\*DefaultMediaType:\\s*(\\S+)"),
                                                         QRegularExpression::MultilineOption);
        QString chosen =
            facts.settings.value(QStringLiteral("mediatype"), facts.settings.value(QStringLiteral("media-type")));
        if (const auto m = defaultMediaType.match(ppd); chosen.isEmpty() && m.hasMatch())
            chosen = m.captured(1);
        QString said = chosen;
        for (auto it = mediaType.globalMatch(ppd); it.hasNext();)
            if (const auto m = it.next(); m.captured(1) == chosen)
                said += u' ' + m.captured(2);
        m_continuous = !chosen.isEmpty() && said.contains(QLatin1String("continuous"), Qt::CaseInsensitive);
    }

    if (plausibleDpi(driverDpi))
        m_dpi = driverDpi;
    else if (plausibleDpi(settingsDpi))
        m_dpi = settingsDpi;
    else if (plausibleDpi(facts.defaultDpi))
        m_dpi = facts.defaultDpi;
    else if (plausibleDpi(ppdDpi))
        m_dpi = ppdDpi;
    else if (const int only = onlyDpi(facts.supportedDpi))
        m_dpi = only;
    else
        m_dpi = onlyDpi(facts.rasterDpi);

    // The server's own list first; the PPD only when the server lists none. The server names some papers by
    // the standard size nearest them, in whole millimetres: a 4 x 6.5 in label (101.6 mm) becomes
    // "prc_1_102x165mm", listed as 102 mm, on a head whose custom sizes stop at 101.6 mm. Such a paper is as
    // wide and long as the queue really prints, and a job asking 102 mm is printed on some other paper, turned.
    if (m_custom)
        for (QueueFacts::Paper& paper : m_papers) {
            const double w = paper.mm.width(), h = paper.mm.height();
            const double maxW = facts.customMaxMm.width(), maxH = facts.customMaxMm.height();
            paper.mm = QSizeF(w > maxW && w <= maxW + kStandardRoundingMm ? maxW : w,
                              h > maxH && h <= maxH + kStandardRoundingMm ? maxH : h);
        }
    double listedWidth = 0;
    for (const QueueFacts::Paper& paper : facts.papers)
        listedWidth = std::max(listedWidth, paper.mm.width());
    for (const PpdSize& size : m_ppdSizes)
        listedWidth = std::max(listedWidth, size.mm.width());
    // A custom width no head prints (a Brother QL's 35 m, to say "any") is no limit: the widest roll it lists is.
    const bool customHead = m_custom && isHead(facts.customMaxMm.width(), listedWidth);
    // A label printer prints no wider than its custom sizes go: a paper it lists wider than that is printed on
    // its printable width (a DYMO's 61.89 mm badge card, 5 mm of it beyond the head), never beyond the limit.
    for (const QueueFacts::Paper& paper : m_papers) {
        const double w = paper.mm.width(), printable = w - paper.margins.left - paper.margins.right;
        m_widest = std::max(m_widest, customHead && w > facts.customMaxMm.width()
                                          ? std::min(printable, facts.customMaxMm.width())
                                          : w);
        m_longest = std::max(m_longest, paper.mm.height());
    }
    if (m_custom) {
        if (customHead)
            m_widest = std::max(m_widest, facts.customMaxMm.width());
        m_longest = std::max(m_longest, facts.customMaxMm.height());
    }
    if (m_widest == 0) {
        m_widest = ppdMaxWidth;
        m_longest = std::max(m_longest, ppdMaxLength);
    }

    // The head: what the driver prints across, from the first dot it prints, the narrowest of what the queue
    // states: the custom sizes' limit; the printable width of the widest paper it lists, the roll that limit
    // stands for (a paper narrower than the limit says nothing of the head: an IntelliBar's 4-inch labels beside
    // its 8.75 inches); the raster line its driver sends. A DYMO 4XL's custom sizes go to its 108.66 mm roll,
    // whose printable width is 105.66 mm; a P-touch's PPD takes any width and lists tapes up to 36 mm, while
    // its driver sends 48 bytes a line at 360 dpi.
    const double customLimit = customHead ? facts.customMaxMm.width() : ppdCustomWidth;
    double widestListed = 0, printable = 0;
    for (const auto& [paper, area] : ppdPrintable)
        widestListed = std::max(widestListed, paper);
    const double roll = customLimit > 0 ? customLimit : widestListed;
    for (const auto& [paper, area] : ppdPrintable)
        if (paper >= roll - kStandardRoundingMm)
            printable = std::max(printable, area);
    for (const double limit : {customLimit, ppdCustomWidth, printable, driverLineMm})
        if (limit > 0)
            m_head = m_head > 0 ? std::min(m_head, limit) : limit;
}

namespace {

// As Ghostscript's CUPS driver matches the page to its PPD's sizes: each edge within 1 % of the paper's.
constexpr double kPpdMatch = 0.01;

double mismatch(const QSizeF& page, const QSizeF& paper)
{
    return std::max(std::abs(page.width() - paper.width()) / paper.width(),
                    std::abs(page.height() - paper.height()) / paper.height());
}

} // namespace

const QueueCapabilities::PpdSize* QueueCapabilities::turnedOnto(const QSizeF& pageMm) const
{
    // A page no size matches upright but one matches turned is printed turned on that paper.
    constexpr double kMatch = kPpdMatch;
    const QSizeF sent = asSent(pageMm);
    const PpdSize* best = nullptr;
    double bestMismatch = kMatch;
    for (const PpdSize& size : m_ppdSizes) {
        if (size.mm.isEmpty())
            continue;
        if (mismatch(sent, size.mm) < kMatch)
            return nullptr;
        if (const double turned = mismatch(sent.transposed(), size.mm); turned < bestMismatch) {
            best = &size;
            bestMismatch = turned;
        }
    }
    return best;
}

bool QueueCapabilities::turnsAlongRoll(const QSizeF& pageMm) const
{
    // A label across a continuous roll goes out its short side across the head: on tape cut to length, a label
    // wider than the head but no taller prints whole turned (30 x 100 mm across a QL's 62 mm roll), where upright
    // the head would leave most of it out. Die-cut labels are as long as they are: the page stays as it is.
    const double head = m_head > 0 ? m_head : m_widest;
    return m_continuous && (m_custom || m_ppdCustom) && head > 0 && pageMm.width() > head + sizeToleranceMm &&
           pageMm.height() <= head + sizeToleranceMm &&
           (m_longest <= 0 || pageMm.width() <= m_longest + sizeToleranceMm) && standardSheet(pageMm).isEmpty() &&
           !turnedOnto(pageMm);
}

PaperMargins QueueCapabilities::marginsFor(const QSizeF& paperMm) const
{
    // A page the program turns along the roll has the border of the paper it is drawn on, turned as the driver
    // turns one (below): the roll's sides at the page's top and bottom, the cut ends at its left and right.
    if (turnsAlongRoll(paperMm)) {
        const PaperMargins m = marginsFor(paperMm.transposed());
        return {m.top, m.bottom, m.right, m.left};
    }
    // A page the driver turns lies along the paper: the paper's top at the page's left end, its left edge at the
    // page's bottom (as Ghostscript turns it); what the page has beyond the paper is lost at its far ends.
    if (const PpdSize* paper = turnedOnto(paperMm)) {
        const QSizeF page = asSent(paperMm);
        const PaperMargins& m = paper->margins;
        return {m.top, m.bottom + std::max(0.0, page.width() - paper->mm.height()),
                m.right + std::max(0.0, page.height() - paper->mm.width()), m.left};
    }
    // A page the driver's renderer takes for one of the PPD's papers, whatever size the job asked (a DYMO 4XL's
    // 105 x 160 mm page is its 4 x 6 in label, 104.39 x 159.43 mm), is printed in that paper's printable area: the
    // page lies on the paper from their lower left corners, and what it has beyond the paper is lost at its
    // right and top.
    if (m_ppdCustom || m_custom)
        for (const PpdSize& size : m_ppdSizes)
            if (!size.mm.isEmpty() && !sameSize(size.mm, paperMm) && mismatch(asSent(paperMm), size.mm) < kPpdMatch) {
                const QSizeF page = asSent(paperMm);
                const PaperMargins& m = size.margins;
                return {m.left, std::max(0.0, m.right + page.width() - size.mm.width()),
                        std::max(0.0, m.top + page.height() - size.mm.height()), m.bottom};
            }
    // The paper by that size, else the smallest listed one that holds it (the queue would print on that one).
    auto pick = [&](const auto& list) -> const auto* {
        using Entry = std::remove_reference_t<decltype(list.front())>;
        const Entry* best = nullptr;
        for (const Entry& e : list)
            if (sameSize(e.mm, paperMm))
                return &e;
        for (const Entry& e : list)
            if (e.mm.width() + sizeToleranceMm >= paperMm.width() && e.mm.height() + sizeToleranceMm >= paperMm.height() &&
                (!best || e.mm.width() * e.mm.height() < best->mm.width() * best->mm.height()))
                best = &e;
        return best;
    };
    const bool custom = m_custom || m_ppdCustom;
    const auto* paper = pick(m_papers);
    const auto* size = pick(m_ppdSizes);
    // On a queue that takes custom sizes, a page is printed on a listed paper only when it is that size.
    const bool listed = paper && (!custom || sameSize(paper->mm, paperMm));
    const bool ppdListed = size && (!custom || sameSize(size->mm, paperMm));
    // A custom size is printed as the PPD's filters lay it, inside its hardware margins; the server's margins
    // of its listed papers do not bound it.
    if (custom && !listed && !ppdListed && m_ppdStatesHwMargins)
        return m_ppdHwMargins;
    PaperMargins margins = largest(listed ? paper->margins : m_customMargins, ppdListed ? size->margins : m_ppdHwMargins);
    // A queue that takes no custom size prints a smaller page on the sheet that holds it, in the middle of it:
    // the sheet's border counts only where the page's edge comes near the sheet's.
    if (!custom) {
        const QSizeF sheet = listed ? paper->mm : ppdListed ? size->mm : paperMm;
        const double aside = std::max(0.0, (sheet.width() - paperMm.width()) / 2);
        const double above = std::max(0.0, (sheet.height() - paperMm.height()) / 2);
        if (aside > sizeToleranceMm) {
            margins.left = std::max(0.0, margins.left - aside);
            margins.right = std::max(0.0, margins.right - aside);
        }
        if (above > sizeToleranceMm) {
            margins.top = std::max(0.0, margins.top - above);
            margins.bottom = std::max(0.0, margins.bottom - above);
        }
    }
    return margins;
}

QString QueueCapabilities::length(double mm)
{
    if (mm >= 1000)
        return decimal(mm / 1000) + QStringLiteral(" m");
    return decimal(mm) + QStringLiteral(" mm");
}

QByteArray QueueCapabilities::standardSheet(const QSizeF& pageMm)
{
    static const struct {
        double w, h;
        const char* pwg;
    } sheets[] = {{210, 297, "iso_a4_210x297mm"},
                  {148, 210, "iso_a5_148x210mm"},
                  {297, 420, "iso_a3_297x420mm"},
                  {215.9, 279.4, "na_letter_8.5x11in"},
                  {215.9, 355.6, "na_legal_8.5x14in"}};
    // Within the rounding of a driver's sheet to whole points (595 x 842 for A4).
    for (const auto& sheet : sheets)
        if (sameSize(pageMm, QSizeF(sheet.w, sheet.h), 0.2))
            return sheet.pwg;
    return {};
}

QSizeF QueueCapabilities::paperFor(const QSizeF& pageMm) const
{
    // A page the driver turns onto a paper it lists is sent as it is: along the roll, not across the head; so is
    // one the program turns, in its own millimetres (place() gives the paper turned).
    if (turnedOnto(pageMm) || turnsAlongRoll(pageMm))
        return pageMm;
    const bool sized = m_widest > 0 && m_longest > 0;
    // Cut to the head, the paper is sent in whole points (as every size is), none of them beyond it: the
    // server rounds the DYMO's 161.28-point head to 56.9 mm, and 161.29 points are a size it does not take.
    auto within = [](double mm) { return std::floor(mm / mmPerPoint + 1e-6) * mmPerPoint; };
    QSizeF paper(sized && pageMm.width() > m_widest + sizeToleranceMm ? within(m_widest) : pageMm.width(),
                 sized && pageMm.height() > m_longest + sizeToleranceMm ? within(m_longest) : pageMm.height());
    // A standard sheet is the queue's own, as its driver sizes it (a PPD's A4 of 595 x 842 points): a page a
    // fraction of a point off it would be centred on it, every bar off the printer's dots.
    if (!standardSheet(pageMm).isEmpty()) {
        auto own = [&](const auto& list) {
            for (const auto& listed : list)
                if (sameSize(listed.mm, pageMm, 0.2) && standardSheet(listed.mm) == standardSheet(pageMm)) {
                    paper = listed.mm;
                    return true;
                }
            return false;
        };
        if (!own(m_ppdSizes))
            own(m_papers);
    }
    return paper;
}

double QueueCapabilities::headStop(const QSizeF& paperMm, const PaperMargins& margins, double edge) const
{
    // A page turned lies along a paper the head spans.
    if (m_head <= 0 || turnedOnto(paperMm) || turnsAlongRoll(paperMm))
        return edge;
    const double stop = margins.left + m_head;
    return stop < edge - sizeToleranceMm ? stop : edge;
}

PrintedSpan QueueCapabilities::printedAcross(const QSizeF& pageMm) const
{
    const QSizeF paper = paperFor(pageMm);
    const PaperMargins margins = marginsFor(paper);
    // A border under half a dot is the rounding of a size, as where the drawing is placed.
    const double halfDot = 25.4 / (m_dpi > 0 ? m_dpi : 1200) / 2;
    PrintedSpan span;
    if (margins.left >= halfDot)
        span.from = margins.left;
    const double right =
        headStop(paper, margins, margins.right >= halfDot ? asSent(paper).width() - margins.right : paper.width());
    if (right < pageMm.width() - sizeToleranceMm)
        span.to = right;
    return span;
}

namespace {

// How a question names each kind of thing a page holds, one of them and several.
struct ThingKind {
    QString one;  // "o código de barras " before the code
    QString many; // "códigos de barras"
};
const ThingKind& thingKind(int kind)
{
    // The codes first, by what of them is lost: what a shop's till reads.
    static const ThingKind kinds[] = {
        {QStringLiteral("as barras e os dígitos do código de barras "),
         QStringLiteral("as barras e os dígitos de %1 códigos de barras")},
        {QStringLiteral("as barras do código de barras "), QStringLiteral("as barras de %1 códigos de barras")},
        {QStringLiteral("os dígitos do código de barras "), QStringLiteral("os dígitos de %1 códigos de barras")},
        {QStringLiteral("o código de barras "), QStringLiteral("%1 códigos de barras")},
        {QStringLiteral("o texto "), QStringLiteral("%1 textos")},
        {QStringLiteral("a imagem "), QStringLiteral("%1 imagens")}};
    return kinds[kind];
}
constexpr int kBarsAndDigitsThing = 0, kBarsThing = 1, kDigitsThing = 2, kBarcodeThing = 3, kTextThing = 4,
              kPictureThing = 5, kThingKinds = 6;

// "A etiqueta de 60 x 40 mm", named by the model the user chose when the print under way has one.
QString pageNamed(const QSizeF& pageMm)
{
    const QString model = printRunModel();
    return QStringLiteral("%1 de %2 x %3 mm%4")
        .arg(!QueueCapabilities::standardSheet(pageMm).isEmpty() ? QStringLiteral("A folha") : QStringLiteral("A etiqueta"),
             decimal(pageMm.width()), decimal(pageMm.height()),
             model.isEmpty() ? QString() : QStringLiteral(" do modelo \"%1\"").arg(model));
}

} // namespace

// A paper this much wider than the head is a roll with its unprinted edges (a QL's 62 mm roll beside its 59 mm
// head); one within it is what the head prints (a CPCL driver's 4 inches, its last point unprinted).
constexpr double kRollEdgesMm = 1;

double QueueCapabilities::widestRollMm() const
{
    // A paper it lists wider than its head is a roll it takes (a P-touch's 36 mm tape beside its 27,09 mm head);
    // where the widest it prints is all it says, the roll is a liner wider.
    if (m_head > 0 && m_widest >= m_head + kRollEdgesMm)
        return m_widest;
    return m_widest > 0 ? m_widest + kRollBeyondHeadMm : 0;
}

QString QueueCapabilities::refusal(const QSizeF& pageMm, const QString& printerName) const
{
    // A driver file that cannot be trusted prints no page right: said as such, with no roll of it invented.
    if (!m_ppdFault.isEmpty())
        return QStringLiteral("A fila \"%1\" não pode imprimir: %2 Nada foi impresso.").arg(printerName, m_ppdFault);
    // A page wider than the widest paper the printer takes, by more than a roll's liner, is no label of it: it
    // cannot be loaded at all. A narrower one is its label cut, and asked about where its ink is lost.
    const bool sized = m_widest > 0 && m_longest > 0;
    if (!sized || pageMm.width() <= m_widest + kRollBeyondHeadMm + sizeToleranceMm || turnedOnto(pageMm) ||
        turnsAlongRoll(pageMm))
        return {};
    // In the numbers its questions use: what it prints across the paper the page would go on (its head, or the
    // paper less its border), and the roll it takes.
    const bool sheet = !standardSheet(pageMm).isEmpty();
    const QSizeF paper = paperFor(pageMm);
    QString printed = acrossSaid(pageMm, paper, across(paper, marginsFor(paper), m_dpi));
    if (printed.isEmpty())
        printed = QStringLiteral("imprime até %1 de largura").arg(length(paper.width()));
    return QStringLiteral("%1 não cabe na impressora \"%2\", que %3 e leva %4 de até %5. Nada foi impresso.")
        .arg(pageNamed(pageMm), printerName, printed, sheet ? QStringLiteral("papel") : QStringLiteral("rolos"),
             length(widestRollMm()));
}

QueueCapabilities::Across QueueCapabilities::across(const QSizeF& paperMm, const PaperMargins& margins, int dpi) const
{
    // The rounding of paper sizes is forgiven at the paper's own edges only (a border of less than half a dot is
    // the rounding of one): where the queue leaves a border, that border lies where the server's paper ends.
    const double halfDot = 25.4 / (dpi > 0 ? dpi : 1200) / 2;
    const double edge = margins.right >= halfDot ? asSent(paperMm).width() - margins.right : paperMm.width() - margins.right;
    // Where a head narrower than the paper stops, its last dot is an edge as hard as a border's.
    const double right = headStop(paperMm, margins, edge);
    const bool headCuts = right < edge;
    const double from = margins.left >= halfDot ? margins.left : 0;
    const double to = headCuts || margins.right >= halfDot ? right : paperMm.width();
    return {margins.left, right, headCuts, to - from};
}

QString QueueCapabilities::acrossSaid(const QSizeF& pageMm, const QSizeF& paperMm, const Across& printed)
{
    if (!printed.headCuts && paperMm.width() >= pageMm.width() - sizeToleranceMm)
        return {};
    return QStringLiteral("imprime até %1 de largura").arg(length(printed.width));
}

QString QueueCapabilities::barcodeNamed(const QString& digits)
{
    return thingKind(kBarcodeThing).one + digits;
}

QString QueueCapabilities::barcodeNamed(const QString& digits, CodeCut cut)
{
    const int kind = cut == CodeCut::Bars ? kBarsThing : cut == CodeCut::Digits ? kDigitsThing : kBarsAndDigitsThing;
    return thingKind(kind).one + digits;
}

QString QueueCapabilities::textNamed(const QString& text)
{
    return thingKind(kTextThing).one + QStringLiteral("\"%1\"").arg(text);
}

QString QueueCapabilities::pictureNamed(const QString& name)
{
    return thingKind(kPictureThing).one + name;
}

QString QueueCapabilities::thingsSaid(const QStringList& things)
{
    // Every one of them, each kind together, the codes first (their bars or digits are what a shop's till
    // reads): one by its name, several by their number and each one's name.
    std::vector<QStringList> byKind(kThingKinds + 1);
    for (const QString& thing : things) {
        int kind = 0;
        while (kind < kThingKinds && !thing.startsWith(thingKind(kind).one))
            ++kind;
        byKind[kind] << (kind < kThingKinds ? thing.mid(thingKind(kind).one.size()) : thing);
    }
    QStringList said;
    for (int kind = 0; kind < kThingKinds; ++kind) {
        const QStringList& names = byKind[kind];
        if (names.size() == 1)
            said << thingKind(kind).one + names.front();
        else if (names.size() > 1)
            said << QStringLiteral("%1 (%2)").arg(thingKind(kind).many.arg(names.size()), andList(names));
    }
    said << byKind[kThingKinds];
    return andList(said);
}

QueueCapabilities::Placement QueueCapabilities::place(const QSizeF& pageMm, const PageDrawing& drawing,
                                                      const QString& printerName, int dpi) const
{
    Placement placement;
    const bool sheet = !standardSheet(pageMm).isEmpty();
    const QString what = pageNamed(pageMm);
    // The paper: the page, less what lies beyond the widest and longest the queue prints.
    placement.refusal = refusal(pageMm, printerName);
    if (!placement.refusal.isEmpty())
        return placement;
    // The paper in the page's own millimetres; sent turned where the program turns the page along the roll.
    const QSizeF paper = paperFor(pageMm);
    placement.turned = turnsAlongRoll(pageMm);
    placement.paperMm = placement.turned ? paper.transposed() : paper;
    const double paperW = paper.width(), paperH = paper.height();
    const PaperMargins margins = marginsFor(paper);
    // The rounding of paper sizes is forgiven at the paper's own edges only (a border of less than half a dot is
    // the rounding of one): where the queue leaves a border, ink a single dot into it is ink it does not print,
    // and that border lies where the server's paper ends.
    const double halfDot = 25.4 / (dpi > 0 ? dpi : 1200) / 2;
    const QSizeF sent = asSent(paper);
    const Across printed = across(paper, margins, dpi);
    const bool headCuts = printed.headCuts;
    const QRectF printable(QPointF(margins.left, margins.top),
                           QPointF(printed.right, margins.bottom >= halfDot ? sent.height() - margins.bottom
                                                                            : paperH - margins.bottom));
    auto tolerance = [halfDot](double border) { return border >= halfDot ? 0.0 : sizeToleranceMm; };
    const double tolLeft = tolerance(margins.left), tolRight = headCuts ? 0.0 : tolerance(margins.right);
    const double tolTop = tolerance(margins.top), tolBottom = tolerance(margins.bottom);
    // A page that lies wholly in what the queue prints goes as it is, without looking at its drawing.
    if (printable.adjusted(-tolLeft, -tolTop, tolRight, tolBottom).contains(QRectF(QPointF(0, 0), pageMm)))
        return placement;
    const QRectF measured = drawing.ink ? drawing.ink() : QRectF(QPointF(0, 0), pageMm);
    if (measured.isEmpty())
        return placement;
    // The driver's renderer paints every dot a shape touches, the program's raster only those whose middle it
    // covers: beside a border the driver's ink reaches up to a dot further than measured, within the page.
    const double dot = 25.4 / (dpi > 0 ? dpi : 1200);
    auto reach = [&](double border) { return border >= halfDot ? dot : 0.0; };
    const double reachLeft = reach(margins.left), reachRight = headCuts ? dot : reach(margins.right);
    const double reachTop = reach(margins.top), reachBottom = reach(margins.bottom);
    auto outward = [](double edge, double by, double limit, bool low) {
        const double grown = low ? edge - by : edge + by;
        if (low)
            return edge >= limit ? std::max(grown, limit) : grown;
        return edge <= limit ? std::min(grown, limit) : grown;
    };
    const QRectF drawn(QPointF(outward(measured.left(), reachLeft, 0, true), outward(measured.top(), reachTop, 0, true)),
                       QPointF(outward(measured.right(), reachRight, pageMm.width(), false),
                               outward(measured.bottom(), reachBottom, pageMm.height(), false)));

    // Along each direction: in place, or moved clear of the border by whole dots, all of it landing between the
    // borders (a shift that left it in the opposite border would move it back when placed again). Only a
    // label's drawing that lies on its paper moves: ink beyond what the printer prints at all is not brought
    // onto it, and a sheet's labels are cut where they are.
    // Within the rounding of the paper's own edges (tolLow, tolHigh); no ink into a border.
    auto along = [&](double from, double to, double low, double high, double extent, double tolLow,
                     double tolHigh) -> double {
        if ((from >= low - tolLow && to <= high + tolHigh) || sheet)
            return 0;
        if (from < -sizeToleranceMm || to > extent + sizeToleranceMm)
            return 0;
        if (from < low - tolLow) {
            const double most = std::floor((high + tolHigh - to) / dot + 1e-9);
            if (const double least = std::ceil((low - from) / dot - 1e-9); least <= most)
                return least * dot;
            return 0;
        }
        const double least = std::ceil((low - tolLow - from) / dot - 1e-9);
        if (const double most = std::floor((high - to) / dot + 1e-9); most >= least)
            return most * dot;
        return 0;
    };
    const double dx =
        along(drawn.left(), drawn.right(), printable.left(), printable.right(), paperW, tolLeft, tolRight);
    const double dy =
        along(drawn.top(), drawn.bottom(), printable.top(), printable.bottom(), paperH, tolTop, tolBottom);
    placement.shiftMm = QPointF(dx, dy);

    // What the printer leaves out, in page millimetres, and how much of the drawing lies there.
    const QRectF page(QPointF(0, 0), pageMm);
    const QRectF shown = printable.translated(-dx, -dy);
    // Each side's cut, less the rounding of a paper's own edge.
    auto cutBy = [](double beyond, double tol) { return beyond > tol ? beyond : 0.0; };
    const double cutX = cutBy(shown.left() - drawn.left(), tolLeft) + cutBy(drawn.right() - shown.right(), tolRight);
    const double cutY = cutBy(shown.top() - drawn.top(), tolTop) + cutBy(drawn.bottom() - shown.bottom(), tolBottom);
    if (cutX <= 0 && cutY <= 0)
        return placement;
    // Where the page's ink would be cut, the dot beside a border included, which the driver's ink may reach.
    // Beside a border, in whole dots of the page: a dot of the drawing is lost when most of it lies there, as
    // the printer prints a dot most of which lies on what it prints (a digit's last row, a third of it past
    // that edge, prints). At a paper's own edge, within its rounding, every dot beyond it is.
    const QRectF within =
        shown.adjusted(-tolLeft + reachLeft, -tolTop + reachTop, tolRight - reachRight, tolBottom - reachBottom);
    auto onDots = [dot](double mm, double tol, double outward) {
        return tol > 0 ? mm : std::round(mm / dot) * dot + outward * 1e-6;
    };
    const QRectF kept(QPointF(onDots(within.left(), tolLeft, -1), onDots(within.top(), tolTop, -1)),
                      QPointF(onDots(within.right(), tolRight, 1), onDots(within.bottom(), tolBottom, 1)));
    std::vector<QRectF> outside;
    for (const QRectF& area : {QRectF(QPointF(page.left(), page.top()), QPointF(kept.left(), page.bottom())),
                               QRectF(QPointF(kept.right(), page.top()), QPointF(page.right(), page.bottom())),
                               QRectF(QPointF(page.left(), page.top()), QPointF(page.right(), kept.top())),
                               QRectF(QPointF(page.left(), kept.bottom()), QPointF(page.right(), page.bottom()))})
        if (const QRectF part = area.intersected(page); !part.isEmpty())
            outside.push_back(part);
    const QStringList content = drawing.contentIn ? drawing.contentIn(outside) : QStringList{QStringLiteral("o desenho")};
    if (content.isEmpty())
        return placement; // blank and frame lines

    // How much of the drawing it would cut and what lies there; then why, in the queue's own numbers: a page
    // wider or longer than it prints, the border it leaves. A page it takes whole (an A4 sheet on a laser) is cut
    // by the border only, and said so.
    Cut& lost = placement.cut;
    lost.page = what;
    lost.printer = printerName;
    lost.things = content;
    lost.acrossMm = cutX;
    lost.alongMm = cutY;
    if (cutX > 0) {
        lost.acrossRoom = acrossSaid(pageMm, paper, printed);
        if (margins.left > 0 || margins.right > 0)
            lost.acrossBorder = QStringLiteral("%1 à esquerda e %2 à direita").arg(length(margins.left), length(margins.right));
    }
    if (cutY > 0) {
        if (paperH < pageMm.height())
            lost.alongRoom = QStringLiteral("imprime até %1 de comprimento").arg(length(paperH));
        if (margins.top > 0 || margins.bottom > 0)
            lost.alongBorder = QStringLiteral("%1 em cima e %2 embaixo").arg(length(margins.top), length(margins.bottom));
    }
    const QString fault = cutSaid({lost});
    placement.question = fault + QStringLiteral(" Imprimir assim mesmo?");
    placement.declined = fault + QStringLiteral(" Nada foi impresso.");
    return placement;
}

void QueueCapabilities::addCut(std::vector<Cut>& cuts, const Cut& cut)
{
    // Pages of one size on one printer are said once: the most either way any of them loses, every thing any of
    // them loses there, every reason.
    if (cut.things.isEmpty())
        return;
    auto same = std::find_if(cuts.begin(), cuts.end(),
                             [&](const Cut& m) { return m.page == cut.page && m.printer == cut.printer; });
    if (same == cuts.end()) {
        cuts.push_back(cut);
        return;
    }
    same->acrossMm = std::max(same->acrossMm, cut.acrossMm);
    same->alongMm = std::max(same->alongMm, cut.alongMm);
    for (const QString& thing : cut.things)
        if (!same->things.contains(thing))
            same->things << thing;
    for (QString Cut::*why : {&Cut::acrossRoom, &Cut::alongRoom, &Cut::acrossBorder, &Cut::alongBorder})
        if (((*same).*why).isEmpty())
            (*same).*why = cut.*why;
}

QString QueueCapabilities::cutSaid(const std::vector<Cut>& cuts)
{
    std::vector<Cut> merged;
    for (const Cut& cut : cuts)
        addCut(merged, cut);
    QStringList said;
    for (const Cut& cut : merged) {
        QStringList room;
        if (!cut.acrossRoom.isEmpty())
            room << cut.acrossRoom;
        if (!cut.alongRoom.isEmpty())
            room << cut.alongRoom;
        QStringList border;
        for (const QString& side : {cut.acrossBorder, cut.alongBorder})
            if (!side.isEmpty())
                border << side;
        if (!border.isEmpty())
            room << QStringLiteral("deixa sem imprimir ") + border.join(QStringLiteral(", "));
        if (room.isEmpty())
            room << QStringLiteral("não imprime essa parte");
        // To the tenth of a millimetre above.
        auto cutText = [](double mm) { return length(std::ceil(mm * 10 - 1e-6) / 10); };
        QStringList amount;
        if (cut.acrossMm > 0)
            amount << QStringLiteral("%1 na largura").arg(cutText(cut.acrossMm));
        if (cut.alongMm > 0)
            amount << QStringLiteral("%1 no comprimento").arg(cutText(cut.alongMm));
        said << QStringLiteral("%1 sairia cortada na impressora \"%2\": ficariam de fora %3, onde há %4, porque a "
                               "impressora %5.")
                    .arg(cut.page, cut.printer, amount.join(QStringLiteral(" e ")), thingsSaid(cut.things),
                         room.join(QStringLiteral(" e ")));
    }
    return said.join(u' ');
}

} // namespace report
