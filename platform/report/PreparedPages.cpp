/*
 * Goes through a job's pages either where a PreparedReport already holds them or by calling the
 * Maker again at each pass. goThrough is the one path, and forEach, forEachOnlyPass, size, empty
 * and firstSizeMm each wrap it with their own visitor. Made, changed through const methods,
 * records the first whole pass's page count and digest and keeps its pages while they are few. A
 * later whole pass runs over those kept pages, or else is checked against the record, throwing
 * when it differs.
 */
#include "platform/report/PreparedPages.h"

#include "platform/report/ReportError.h"

#include <utility>

namespace report {

struct PreparedPages::Made {
    QString layoutName;
    Maker make;
    // What the first whole pass made: how many pages, their digest (when taken), and the pages themselves while
    // few.
    bool passed = false;
    // False when the first pass was made by forEachOnlyPass, so the next pass can be checked by
    // its count of pages only.
    bool digested = false;
    size_t count = 0;
    size_t digest = 0;
    std::shared_ptr<const PreparedReport> kept;
};

PreparedPages::PreparedPages(const PreparedReport& report) : m_report(&report) {}

PreparedPages::PreparedPages(QString layoutName, Maker make) : m_made(std::make_unique<Made>())
{
    m_made->layoutName = std::move(layoutName);
    m_made->make = std::move(make);
}

PreparedPages::~PreparedPages() = default;
PreparedPages::PreparedPages(PreparedPages&&) noexcept = default;
PreparedPages& PreparedPages::operator=(PreparedPages&&) noexcept = default;

const QString& PreparedPages::layoutName() const
{
    return m_report ? m_report->layoutName : m_made->layoutName;
}

bool PreparedPages::goThrough(const std::function<bool(const PreparedPage&)>& visit, bool only) const
{
    auto each = [&visit](const PreparedReport& report) {
        for (const PreparedPage& page : report.pages)
            if (!visit(page))
                return false;
        return true;
    };
    if (m_report)
        return each(*m_report);
    // The unique_ptr is const here but not the Made it owns, so passes update it.
    Made& made = *m_made;
    if (made.kept)
        return each(*made.kept);
    // The first pass keeps its pages while they are few; past that, every page is dropped once looked at.
    std::shared_ptr<PreparedReport> keep;
    // Only a first pass may keep pages; a later one reaches here only when the first kept none.
    if (!made.passed) {
        keep = std::make_shared<PreparedReport>();
        keep->layoutName = made.layoutName;
    }
    size_t items = 0, count = 0, digest = 0;
    // Hashing every text of a batch's pages is a tenth of its making: not done where nothing will be compared.
    const bool digesting = !(only && !made.passed);
    bool whole = true;
    QStringList problems;
    made.make(
        [&](PreparedPage& page) {
            if (digesting)
                digest = pageDigest(page, digest);
            ++count;
            items += page.items.size();
            // The running count of items decides, not pages: with pages of 1000 items, the third
            // page brings 3000 > 2048, so the two kept so far are dropped with the rest of the
            // pass.
            if (keep && items > kKeptItems)
                keep.reset();
            if (keep) {
                keep->pages.push_back(std::move(page));
                // `page` has just been moved into keep, so the visitor gets the kept copy.
                whole = visit(keep->pages.back());
            } else {
                whole = visit(page);
            }
            return whole;
        },
        problems);
    // A stopped pass records nothing, so a first pass stopped by firstSizeMm or empty leaves the
    // next call to make pages from the start.
    if (!whole)
        return false;
    if (!made.passed) {
        made.passed = true;
        made.count = count;
        made.digest = digest;
        made.digested = digesting;
        if (keep) {
            keep->problems = std::move(problems);
            made.kept = std::move(keep);
        }
        return true;
    }
    // Drawn from pages other than those the print looked at and asked about: nothing of it may go.
    const bool otherDigest = made.digested && digest != made.digest;
    made.digest = digest;
    made.digested = true;
    if (count != made.count || otherDigest)
        throw Error(QStringLiteral("Os dados das etiquetas de \"%1\" mudaram enquanto eram impressas: nada foi "
                                   "impresso. Imprima de novo.")
                        .arg(made.layoutName));
    return true;
}

void PreparedPages::forEach(const std::function<void(const PreparedPage&)>& visit) const
{
    goThrough([&visit](const PreparedPage& page) {
        visit(page);
        return true;
    });
}

void PreparedPages::forEachOnlyPass(const std::function<void(const PreparedPage&)>& visit) const
{
    goThrough(
        [&visit](const PreparedPage& page) {
            visit(page);
            return true;
        },
        true);
}

size_t PreparedPages::size() const
{
    if (m_report)
        return m_report->pages.size();
    // Before any whole pass the count is unknown, so one is made just to count.
    if (!m_made->passed)
        forEach([](const PreparedPage&) {});
    return m_made->count;
}

QSizeF PreparedPages::firstSizeMm() const
{
    QSizeF first;
    goThrough([&first](const PreparedPage& page) {
        first = page.sizeMm;
        return false;
    });
    return first;
}

bool PreparedPages::empty() const
{
    if (m_report)
        return m_report->pages.empty();
    if (m_made->passed)
        return m_made->count == 0;
    bool any = false;
    goThrough([&any](const PreparedPage&) {
        any = true;
        return false;
    });
    return !any;
}

std::shared_ptr<const PreparedReport> PreparedPages::kept() const
{
    return m_report ? nullptr : m_made->kept;
}

} // namespace report
