#include "platform/report/BarcodeCheck.h"

#include "platform/report/PageRenderer.h"

namespace report {

namespace {

QString millimetres(double mm)
{
    return QString::number(mm, 'f', 3).replace(u'.', u',');
}

} // namespace

QString unreadableBarcodes(const PreparedReport& report, int dpi)
{
    if (dpi <= 0)
        return {};
    const double dotsPerMm = dpi / 25.4;
    const QString nothing = QStringLiteral("Nada foi impresso.");
    for (const PreparedPage& page : report.pages) {
        bool barcodes = false;
        for (const PreparedItem& item : page.items)
            barcodes = barcodes || (item.kind == ObjectKind::Barcode && !item.barcodeData.isEmpty());
        if (!barcodes)
            continue;
        const std::vector<int> modules = PageRenderer::barcodeModules(page, dotsPerMm);
        for (size_t i = 0; i < page.items.size(); ++i) {
            const PreparedItem& item = page.items[i];
            if (item.kind != ObjectKind::Barcode || item.barcodeData.isEmpty())
                continue;
            const QString code = QStringLiteral("O código de barras \"%1\" (%2)")
                                     .arg(item.barcodeData, symbologyTitle(item.symbology));
            if (!item.barcode || modules[i] <= 0)
                return QStringLiteral("%1 não cabe na sua caixa da etiqueta \"%2\" na impressora de %3 dpi. %4")
                    .arg(code, report.layoutName)
                    .arg(dpi)
                    .arg(nothing);
            if (modules[i] < kReadableDots)
                return QStringLiteral("%1 sairia com barras de %2 ponto (%3 mm) na impressora de %4 dpi, finas demais "
                                      "para um leitor: a etiqueta \"%5\" não tem espaço para barras de %6 pontos. %7")
                    .arg(code)
                    .arg(modules[i])
                    .arg(millimetres(modules[i] / dotsPerMm))
                    .arg(dpi)
                    .arg(report.layoutName)
                    .arg(kReadableDots)
                    .arg(nothing);
        }
    }
    return {};
}

} // namespace report
