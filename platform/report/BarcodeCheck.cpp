#include "platform/report/BarcodeCheck.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/ReportError.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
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

PrintedSpan printedOn(const QueueCapabilities* queue, const PreparedPage& page)
{
    return queue ? queue->printedAcross(page.sizeMm) : PrintedSpan{};
}

bool hasBarcodes(const PreparedPage& page)
{
    return std::any_of(page.items.begin(), page.items.end(),
                       [](const PreparedItem& item) { return item.kind == ObjectKind::Barcode && item.barcode; });
}

// "nesta etiqueta", "na etiqueta \"MODELO\"".
QString onTheLabel()
{
    const QString model = printRunModel();
    return model.isEmpty() ? QStringLiteral("nesta etiqueta") : QStringLiteral("na etiqueta \"%1\"").arg(model);
}

Missing missingAt(const PreparedReport& report, int dpi, const QueueCapabilities* queue)
{
    Missing missing;
    bool everyOneFits = true;
    std::set<std::pair<QString, int>> named;
    for (const PreparedPage& page : report.pages) {
        if (!hasBarcodes(page))
            continue;
        const PrintedSpan printed = printedOn(queue, page);
        const std::vector<int> modules = PageRenderer::barcodeModules(page, dpi / 25.4, printed);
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
                        finer.emplace_back(d, PageRenderer::barcodeModules(page, d / 25.4, printed));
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
    const QString where = onTheLabel();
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

// The barcodes printed with bars narrower than 0.25 mm, each code once, and the narrowest bars (millimetres).
struct Narrow {
    QStringList codes;
    double narrowestMm = 0;
};

Narrow narrowAt(const PreparedReport& report, int dpi, const QueueCapabilities* queue)
{
    Narrow narrow;
    std::set<std::pair<QString, int>> named;
    const double dotMm = 25.4 / dpi;
    for (const PreparedPage& page : report.pages) {
        if (!hasBarcodes(page))
            continue;
        const std::vector<int> modules = PageRenderer::barcodeModules(page, dpi / 25.4, printedOn(queue, page));
        for (size_t i = 0; i < page.items.size(); ++i) {
            const PreparedItem& item = page.items[i];
            const double mm = modules[i] * dotMm;
            if (item.kind != ObjectKind::Barcode || !item.barcode || modules[i] <= 0 ||
                mm >= kReadableModule.toMm() - 1e-3)
                continue;
            narrow.narrowestMm = narrow.codes.isEmpty() ? mm : std::min(narrow.narrowestMm, mm);
            if (named.insert({item.barcodeData, int(item.symbology)}).second)
                narrow.codes << item.barcodeData;
        }
    }
    return narrow;
}

// A bar's width to the hundredth, as a person reads it (2 dots at 300 dpi, 0.169 mm: "0,17 mm"), never
// rounded up to the 0.25 mm it falls short of.
double shownWidth(double mm)
{
    const double rounded = std::round(mm * 100) / 100;
    return rounded < kReadableModule.toMm() - 1e-9 ? rounded : std::floor(mm * 100 + 1e-6) / 100;
}

QString saidOf(const Narrow& narrow, int dpi)
{
    const bool one = narrow.codes.size() == 1;
    return (one ? QStringLiteral("O código de barras %1 sairia %2 na impressora de %3 dpi com barras de %4, mais "
                                 "finas que 0,25 mm, que nem todo leitor lê.")
                : QStringLiteral("Os códigos de barras %1 sairiam %2 na impressora de %3 dpi com barras de até %4, "
                                 "mais finas que 0,25 mm, que nem todo leitor lê."))
        .arg(listed(narrow.codes), onTheLabel())
        .arg(dpi)
        .arg(QueueCapabilities::length(shownWidth(narrow.narrowestMm)));
}

} // namespace

QString missingBarcodes(const PreparedReport& report, int dpi, const QueueCapabilities* queue)
{
    if (dpi <= 0)
        return {};
    const Missing missing = missingAt(report, dpi, queue);
    return missing.codes.isEmpty() ? QString() : saidOf(missing, dpi);
}

void refuseUnencodableBarcodes(const PreparedReport& report)
{
    for (const PreparedPage& page : report.pages)
        for (const PreparedItem& item : page.items)
            if (item.kind == ObjectKind::Barcode && !item.barcode && !item.barcodeData.isEmpty())
                throw BarcodeError(item.name, item.barcodeData, item.barcodeError);
}

void askAboutMissingBarcodes(const PreparedReport& report, int dpi, const QueueCapabilities* queue)
{
    refuseUnencodableBarcodes(report);
    if (dpi <= 0)
        return;
    const Missing missing = missingAt(report, dpi, queue);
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

QString narrowBarcodes(const PreparedReport& report, int dpi, const QueueCapabilities* queue)
{
    if (dpi <= 0)
        return {};
    const Narrow narrow = narrowAt(report, dpi, queue);
    return narrow.codes.isEmpty() ? QString() : saidOf(narrow, dpi);
}

void askAboutNarrowBarcodes(const PreparedReport& report, int dpi, const QueueCapabilities* queue)
{
    const QString said = narrowBarcodes(report, dpi, queue);
    if (said.isEmpty())
        return;
    if (!askToPrintOnce(QStringLiteral("barras finas %1").arg(dpi), said + QStringLiteral("\n\nImprimir assim mesmo?")))
        throw DeclinedLabel(QStringLiteral("%1 Nada foi impresso.").arg(said),
                            QStringLiteral("o código de barras sairia com barras mais finas que 0,25 mm nesta impressora"));
}

} // namespace report
