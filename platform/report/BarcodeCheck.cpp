#include "platform/report/BarcodeCheck.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/ReportError.h"

#include <QStringList>

#include <set>

namespace report {

namespace {

QString millimetres(double mm, int decimals)
{
    return QString::number(mm, 'f', decimals).replace(u'.', u',');
}

// One line for a barcode that does not fit: the code and what it would need at the narrowest readable module.
QString whatItNeeds(const PreparedItem& item, double dotsPerMm)
{
    const BarcodeGeometry& g = *item.barcode;
    const int dots = readableUnits(dotsPerMm);
    const double moduleMm = dots / dotsPerMm;
    const QString quiet = g.leastQuietLeft == g.leastQuietRight
                              ? QStringLiteral("%1 módulos de margem de silêncio de cada lado").arg(g.leastQuietLeft)
                              : QStringLiteral("%1 e %2 módulos de margem de silêncio à esquerda e à direita")
                                    .arg(g.leastQuietLeft)
                                    .arg(g.leastQuietRight);
    const int modules = g.inkModules() + g.leastQuietLeft + g.leastQuietRight;
    return QStringLiteral("- o código de barras \"%1\" (%2): precisa de %3 mm, em barras de %4 mm (%5 pontos) com %6.")
        .arg(item.barcodeData, symbologyTitle(item.symbology), millimetres(modules * moduleMm, 1),
             millimetres(moduleMm, 3))
        .arg(dots)
        .arg(quiet);
}

} // namespace

QString missingBarcodes(const PreparedReport& report, int dpi)
{
    if (dpi <= 0)
        return {};
    const double dotsPerMm = dpi / 25.4;
    QStringList lines;
    std::set<std::pair<QString, int>> named;
    for (const PreparedPage& page : report.pages) {
        bool barcodes = false;
        for (const PreparedItem& item : page.items)
            barcodes = barcodes || (item.kind == ObjectKind::Barcode && item.barcode);
        if (!barcodes)
            continue;
        const std::vector<int> modules = PageRenderer::barcodeModules(page, dotsPerMm);
        for (size_t i = 0; i < page.items.size(); ++i) {
            const PreparedItem& item = page.items[i];
            if (item.kind == ObjectKind::Barcode && item.barcode && modules[i] <= 0 &&
                named.insert({item.barcodeData, int(item.symbology)}).second)
                lines << whatItNeeds(item, dotsPerMm);
        }
    }
    if (lines.isEmpty())
        return {};
    return QStringLiteral("Na impressora de %1 dpi a etiqueta \"%2\" não tem espaço para:\n%3\nBarras mais finas "
                          "que %4 pontos da impressora ou que %5 mm não são lidas.")
        .arg(dpi)
        .arg(report.layoutName, lines.join(u'\n'))
        .arg(kReadableDots)
        .arg(millimetres(kNarrowestModuleMm, 3));
}

void askAboutMissingBarcodes(const PreparedReport& report, int dpi)
{
    for (const PreparedPage& page : report.pages)
        for (const PreparedItem& item : page.items)
            if (item.kind == ObjectKind::Barcode && !item.barcode && !item.barcodeData.isEmpty())
                throw BarcodeError(item.name, item.barcodeData, item.barcodeError);
    const QString missing = missingBarcodes(report, dpi);
    if (missing.isEmpty())
        return;
    const bool one = missing.count(QStringLiteral("\n- ")) == 1;
    if (!askToPrint(QStringLiteral("%1\n\n%2")
                        .arg(missing, one ? QStringLiteral("Imprimir sem esse código de barras?")
                                          : QStringLiteral("Imprimir sem esses códigos de barras?"))))
        throw RefusedLabel(QStringLiteral("%1\nNada foi impresso.").arg(missing));
}

} // namespace report
