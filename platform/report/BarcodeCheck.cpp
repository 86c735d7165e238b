#include "platform/report/BarcodeCheck.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/ReportError.h"

#include <QStringList>

#include <algorithm>
#include <iterator>
#include <set>

namespace report {

namespace {

// The finer resolutions label printers come in: a barcode too long for one printer is said to need the first of
// them that prints it.
constexpr int kFinerDpi[] = {300, 600};

// "a", "a e b", "a, b e c".
QString listed(const QStringList& items)
{
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + items.back();
}

struct Missing {
    QStringList codes;      // each code once, in the order of the pages
    int finerDpi = 0;       // the least of kFinerDpi that prints them all; 0 when none does
};

Missing missingAt(const PreparedReport& report, int dpi)
{
    Missing missing;
    bool everyOneFits = true;
    std::set<std::pair<QString, int>> named;
    for (const PreparedPage& page : report.pages) {
        bool barcodes = false;
        for (const PreparedItem& item : page.items)
            barcodes = barcodes || (item.kind == ObjectKind::Barcode && item.barcode);
        if (!barcodes)
            continue;
        const std::vector<int> modules = PageRenderer::barcodeModules(page, dpi / 25.4);
        std::vector<std::pair<int, std::vector<int>>> finer; // computed for a page only when one does not fit
        for (size_t i = 0; i < page.items.size(); ++i) {
            const PreparedItem& item = page.items[i];
            if (item.kind != ObjectKind::Barcode || !item.barcode || modules[i] > 0 ||
                !named.insert({item.barcodeData, int(item.symbology)}).second)
                continue;
            missing.codes << item.barcodeData;
            if (finer.empty())
                for (const int d : kFinerDpi)
                    if (d > dpi)
                        finer.emplace_back(d, PageRenderer::barcodeModules(page, d / 25.4));
            const auto fits = std::find_if(finer.begin(), finer.end(), [&](const auto& at) { return at.second[i] > 0; });
            if (fits == finer.end())
                everyOneFits = false;
            else
                missing.finerDpi = std::max(missing.finerDpi, fits->first);
        }
    }
    if (!everyOneFits)
        missing.finerDpi = 0;
    return missing;
}

QString saidOf(const Missing& missing, int dpi)
{
    const bool one = missing.codes.size() == 1;
    const QString model = printRunModel();
    const QString where =
        model.isEmpty() ? QStringLiteral("nesta etiqueta") : QStringLiteral("na etiqueta \"%1\"").arg(model);
    QString need;
    if (missing.finerDpi > 0)
        need = (one ? QStringLiteral(" (precisa de %1 dpi)") : QStringLiteral(" (precisam de %1 dpi)")).arg(missing.finerDpi);
    else if (dpi < kFinerDpi[std::size(kFinerDpi) - 1])
        need = (one ? QStringLiteral(" (não caberia nem numa de %1 dpi)")
                    : QStringLiteral(" (não caberiam todos nem numa de %1 dpi)"))
                   .arg(kFinerDpi[std::size(kFinerDpi) - 1]);
    return (one ? QStringLiteral("O código de barras %1 não cabe %2 na impressora de %3 dpi%4.")
                : QStringLiteral("Os códigos de barras %1 não cabem %2 na impressora de %3 dpi%4."))
        .arg(listed(missing.codes), where)
        .arg(dpi)
        .arg(need);
}

} // namespace

QString missingBarcodes(const PreparedReport& report, int dpi)
{
    if (dpi <= 0)
        return {};
    const Missing missing = missingAt(report, dpi);
    return missing.codes.isEmpty() ? QString() : saidOf(missing, dpi);
}

void askAboutMissingBarcodes(const PreparedReport& report, int dpi)
{
    for (const PreparedPage& page : report.pages)
        for (const PreparedItem& item : page.items)
            if (item.kind == ObjectKind::Barcode && !item.barcode && !item.barcodeData.isEmpty())
                throw BarcodeError(item.name, item.barcodeData, item.barcodeError);
    if (dpi <= 0)
        return;
    const Missing missing = missingAt(report, dpi);
    if (missing.codes.isEmpty())
        return;
    const bool one = missing.codes.size() == 1;
    const QString said = saidOf(missing, dpi);
    const QString question =
        QStringLiteral("%1\n\n%2")
            .arg(said,
                 one ? QStringLiteral("Imprimir sem o código de barras?") : QStringLiteral("Imprimir sem os códigos de barras?"));
    if (!askToPrintOnce(QStringLiteral("barras %1").arg(dpi), question))
        throw DeclinedLabel(QStringLiteral("%1 Nada foi impresso.").arg(said),
                            one ? QStringLiteral("o código de barras não cabe na etiqueta nesta impressora")
                                : QStringLiteral("os códigos de barras não cabem na etiqueta nesta impressora"));
}

} // namespace report
