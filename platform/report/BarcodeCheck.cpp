/*
 * Checks whether each barcode of a prepared job gets a module at a printer's dots, and words the
 * result for a person. JobBarcodes::look takes, page by page, the module
 * PageRenderer::barcodeModules gives each item at the job's resolution, within what the queue
 * prints across the page. A barcode with no module is kept as missing, with the least finer
 * resolution of kFinerDpi that prints it; one below kReadableModule is kept as narrow. Each (data,
 * symbology) is said once per list. The free functions build a JobBarcodes over all pages, then
 * return its text or ask, throwing DeclinedLabel on a no.
 */
#include "platform/report/BarcodeCheck.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/ReportError.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace report {

namespace {

// The finer resolutions label printers come in: a barcode too long for one printer is said to need the first of
// them that prints it.
constexpr int kFinerDpi[] = {300, 600};

// "a", "a e b", "a, b e c".
QString listed(const QStringList& items)
{
    // Fewer than two items give the one item, or an empty string for none; two give "a e b", since
    // mid then keeps only the first.
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + items.back();
}

PrintedSpan printedOn(const QueueCapabilities* queue, const PreparedPage& page)
{
    // Without a queue a default PrintedSpan is passed, which the header reads as the whole page.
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

} // namespace

void JobBarcodes::look(const PreparedPage& page)
{
    // A resolution of zero or less gives nothing to check at, so nothing is recorded.
    if (m_dpi <= 0 || !hasBarcodes(page))
        return;
    const PrintedSpan printed = printedOn(m_queue, page);
    const std::vector<int> modules = PageRenderer::barcodeModules(page, m_dpi / 25.4, printed);
    // Each entry pairs a finer dpi above m_dpi with the module of every item of this page at it,
    // indexed as page.items.
    std::vector<std::pair<int, std::vector<int>>> finer; // computed for a page only when one does not fit
    const double dotMm = 25.4 / m_dpi;
    for (size_t i = 0; i < page.items.size(); ++i) {
        const PreparedItem& item = page.items[i];
        if (item.kind != ObjectKind::Barcode || !item.barcode)
            continue;
        // The same data in another symbology is a separate code, said on its own.
        const std::pair<QString, int> code{item.barcodeData, int(item.symbology)};
        if (modules[i] <= 0) {
            // A code said as missing on an earlier page is skipped whole, so its finer resolution
            // is not weighed again.
            if (!m_missingNamed.insert(code).second)
                continue;
            m_missing.codes << item.barcodeData;
            // At 300 dpi only 600 is tried; at 600 none is, so the search below finds nothing and
            // everyOneFits turns false.
            if (finer.empty())
                for (const int d : kFinerDpi)
                    if (d > m_dpi)
                        finer.emplace_back(d, PageRenderer::barcodeModules(page, d / 25.4, printed));
            const auto fits =
                std::find_if(finer.begin(), finer.end(), [&](const auto& at) { return at.second[i] > 0; });
            // finerDpi keeps the largest of each code's least finer resolution, so that one prints
            // them all; a code no finer resolution prints leaves missing() naming none.
            if (fits == finer.end())
                m_missing.everyOneFits = false;
            else
                m_missing.finerDpi = std::max(m_missing.finerDpi, fits->first);
            continue;
        }
        // Two dots at 300 dpi come to 0.169 mm, narrow; two at 203 dpi come to 0.2502 mm and three
        // at 300 to 0.254 mm, both kept as readable. The 1e-3 lets a width a hair under 0.25 mm
        // pass.
        const double mm = modules[i] * dotMm;
        if (mm >= kReadableModule.toMm() - 1e-3)
            continue;
        // A repeated code adds no name but still lowers the narrowest width.
        m_narrow.narrowestMm = m_narrow.codes.isEmpty() ? mm : std::min(m_narrow.narrowestMm, mm);
        if (m_narrowNamed.insert(code).second)
            m_narrow.codes << item.barcodeData;
    }
}

namespace {

QString saidOfMissing(const QStringList& codes, int finerDpi, int dpi)
{
    const bool one = codes.size() == 1;
    const QString where = onTheLabel();
    QString need;
    // The need names the finer printer found; else, below the finest of kFinerDpi, it says even
    // that would not do; at the finest itself nothing is added.
    if (finerDpi > 0)
        need = (one ? QStringLiteral(" (precisa de %1 dpi)") : QStringLiteral(" (precisam de %1 dpi)")).arg(finerDpi);
    else if (dpi < kFinerDpi[std::size(kFinerDpi) - 1])
        need = (one ? QStringLiteral(" (não caberia nem numa de %1 dpi)")
                    : QStringLiteral(" (não caberiam todos nem numa de %1 dpi)"))
                   .arg(kFinerDpi[std::size(kFinerDpi) - 1]);
    return (one ? QStringLiteral("O código de barras %1 não cabe %2 na impressora de %3 dpi%4.")
                : QStringLiteral("Os códigos de barras %1 não cabem %2 na impressora de %3 dpi%4."))
        .arg(listed(codes), where)
        .arg(dpi)
        .arg(need);
}

// A bar's width to the hundredth, as a person reads it (2 dots at 300 dpi, 0.169 mm: "0,17 mm"), never
// rounded up to the 0.25 mm it falls short of.
double shownWidth(double mm)
{
    const double rounded = std::round(mm * 100) / 100;
    // 0.169 rounds to 0.17 and stays; 0.2495 would round to 0.25, so it is floored to 0.24
    // instead.
    return rounded < kReadableModule.toMm() - 1e-9 ? rounded : std::floor(mm * 100 + 1e-6) / 100;
}

} // namespace

JobBarcodes::JobBarcodes(int dpi, const QueueCapabilities* queue) : m_dpi(dpi), m_queue(queue) {}

QString JobBarcodes::missing() const
{
    if (m_missing.codes.isEmpty())
        return {};
    return saidOfMissing(m_missing.codes, m_missing.everyOneFits ? m_missing.finerDpi : 0, m_dpi);
}

QString JobBarcodes::narrow() const
{
    if (m_narrow.codes.isEmpty())
        return {};
    const bool one = m_narrow.codes.size() == 1;
    return (one ? QStringLiteral("O código de barras %1 sairia %2 na impressora de %3 dpi com barras de %4, mais "
                                 "finas que 0,25 mm, que nem todo leitor lê.")
                : QStringLiteral("Os códigos de barras %1 sairiam %2 na impressora de %3 dpi com barras de até %4, "
                                 "mais finas que 0,25 mm, que nem todo leitor lê."))
        .arg(listed(m_narrow.codes), onTheLabel())
        .arg(m_dpi)
        .arg(QueueCapabilities::length(shownWidth(m_narrow.narrowestMm)));
}

void JobBarcodes::askAboutMissing() const
{
    const QString said = missing();
    if (said.isEmpty())
        return;
    const bool one = m_missing.codes.size() == 1;
    const QString question =
        QStringLiteral("%1\n\n%2")
            .arg(said,
                 one ? QStringLiteral("Imprimir sem o código de barras?") : QStringLiteral("Imprimir sem os códigos de barras?"));
    // The key holds the dpi, so the question comes once per resolution in a print; a no throws the
    // full text and a short reason.
    if (!askToPrintOnce(QStringLiteral("barras %1").arg(m_dpi), question))
        throw DeclinedLabel(QStringLiteral("%1 Nada foi impresso.").arg(said),
                            one ? QStringLiteral("o código de barras não cabe na etiqueta nesta impressora")
                                : QStringLiteral("os códigos de barras não cabem na etiqueta nesta impressora"));
}

void JobBarcodes::askAboutNarrow() const
{
    const QString said = narrow();
    if (said.isEmpty())
        return;
    if (!askToPrintOnce(QStringLiteral("barras finas %1").arg(m_dpi), said + QStringLiteral("\n\nImprimir assim mesmo?")))
        throw DeclinedLabel(QStringLiteral("%1 Nada foi impresso.").arg(said),
                            QStringLiteral("o código de barras sairia com barras mais finas que 0,25 mm nesta impressora"));
}

const PreparedItem* unencodableBarcode(const PreparedPage& page)
{
    // An item with data but no geometry is one its symbology refused; an empty data field is not
    // taken for a refusal.
    for (const PreparedItem& item : page.items)
        if (item.kind == ObjectKind::Barcode && !item.barcode && !item.barcodeData.isEmpty())
            return &item;
    return nullptr;
}

namespace {

JobBarcodes lookedAt(const PreparedPages& pages, int dpi, const QueueCapabilities* queue)
{
    JobBarcodes barcodes(dpi, queue);
    // With no resolution no page is looked at and every text stays empty.
    if (dpi > 0)
        pages.forEach([&barcodes](const PreparedPage& page) { barcodes.look(page); });
    return barcodes;
}

} // namespace

QString missingBarcodes(const PreparedPages& pages, int dpi, const QueueCapabilities* queue)
{
    return lookedAt(pages, dpi, queue).missing();
}

void refuseUnencodableBarcodes(const PreparedPages& pages)
{
    std::optional<BarcodeError> refused;
    pages.forEach([&refused](const PreparedPage& page) {
        // Every page is visited, but only the first refusal is kept, and it is thrown after the
        // walk.
        if (const PreparedItem* item = unencodableBarcode(page); item && !refused)
            refused.emplace(item->name, item->barcodeData, item->barcodeError);
    });
    if (refused)
        throw *refused;
}

void askAboutMissingBarcodes(const PreparedPages& pages, int dpi, const QueueCapabilities* queue)
{
    // The refusal comes before the question, so nobody is asked about labels that are never sent.
    refuseUnencodableBarcodes(pages);
    lookedAt(pages, dpi, queue).askAboutMissing();
}

QString narrowBarcodes(const PreparedPages& pages, int dpi, const QueueCapabilities* queue)
{
    return lookedAt(pages, dpi, queue).narrow();
}

void askAboutNarrowBarcodes(const PreparedPages& pages, int dpi, const QueueCapabilities* queue)
{
    lookedAt(pages, dpi, queue).askAboutNarrow();
}

} // namespace report
