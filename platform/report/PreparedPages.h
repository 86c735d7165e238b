// A job's pages as its print goes through them: all of them looked at before the first is sent (a print's
// questions are asked once, of every page), then drawn and written one by one. Pages prepared whole (the
// preview, copies, a recording sink) are gone through where they lie; a batch's pages are made as each pass
// reaches them and dropped once looked at, so a job of thousands of labels never lies whole in memory.
#pragma once

#include "platform/report/PreparedReport.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>

namespace report {

class PreparedPages {
public:
    // Hands every page of one pass, in order, to `take`, each page whole (its page band on it), and stops
    // making pages as soon as `take` returns false; what did not print as designed goes to `problems`.
    using Maker = std::function<void(const std::function<bool(PreparedPage&)>& take, QStringList& problems)>;

    // A job's pages while they are fewer than this many items, all kept from the first pass for the next ones
    // (a label, a sheet): each is made once. A job past it is made again at each pass, one page at a time.
    static constexpr size_t kKeptItems = 2048;

    // The pages of `report`, gone through where they lie; `report` outlives this, as a string outlives its view.
    PreparedPages(const PreparedReport& report);
    // Pages made by `make` at each pass. Every pass must make the pages of the first: a pass whose pages come
    // out otherwise (a dataset changed under the print) throws report::Error once it ends, before its pages
    // can be sent.
    PreparedPages(QString layoutName, Maker make);
    ~PreparedPages();
    PreparedPages(PreparedPages&&) noexcept;
    PreparedPages& operator=(PreparedPages&&) noexcept;
    PreparedPages(const PreparedPages&) = delete;
    PreparedPages& operator=(const PreparedPages&) = delete;

    const QString& layoutName() const;
    // Each page in order; the page lives until `visit` returns.
    void forEach(const std::function<void(const PreparedPage&)>& visit) const;
    // The same, on the one pass a job makes (a file written from its pages, nothing asked of them first): a first
    // pass made so keeps no digest of its pages, as no later one is compared with it (one that comes all the same
    // is compared by its count of pages, and kept as the one the next are compared with).
    void forEachOnlyPass(const std::function<void(const PreparedPage&)>& visit) const;
    // The count of pages (made once when no pass went through yet).
    size_t size() const;
    bool empty() const;
    // The first page's size; empty when there are no pages.
    QSizeF firstSizeMm() const;
    // Every made page of the job as its first whole pass kept them, with what did not print as designed;
    // nullptr for pages given whole (their owner has them), for a job made again at each pass, and before a
    // whole pass.
    std::shared_ptr<const PreparedReport> kept() const;

private:
    // Goes through the pages until `visit` returns false; true when it went through all of them. `only`: the job's
    // one pass (forEachOnlyPass).
    bool goThrough(const std::function<bool(const PreparedPage&)>& visit, bool only = false) const;

    const PreparedReport* m_report = nullptr;
    struct Made;
    std::unique_ptr<Made> m_made;
};

} // namespace report
