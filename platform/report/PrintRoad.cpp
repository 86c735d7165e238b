#include "platform/report/PrintRoad.h"

#include "platform/report/BarcodeCheck.h"
#include "platform/report/CupsTransport.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrintSink.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/QueueCapabilities.h"
#include "platform/report/ReportError.h"
#include "platform/report/SendingNotice.h"
#include "platform/report/ServerJobs.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace report {

namespace {

// The most dots a page's ink is looked for on at its printer's own resolution: a 4 x 6 inch label at 600 dpi.
constexpr double kMostInkDots = 4.0 * 600 * 6.0 * 600;

// A label printer's coarsest dots: where the queue's resolution is not known, barcodes are judged at them.
constexpr int kCoarsestDpi = 203;
// A document of unknown destination is drawn on those dots too, as the barcodes were judged: on a finer grid
// a module of 0.25 mm lands across a thermal printer's dots, 3-dot bars beside 1-dot spaces at 203 dpi.
constexpr int kFileDpi = kCoarsestDpi;

void checkCopies(const QString& printerName, int copies)
{
    if (copies > PrintRoad::kMostCopies) {
        const QString where = printerName.isEmpty() ? QStringLiteral("Não foi possível imprimir")
                                                    : QStringLiteral("Não foi possível imprimir em \"%1\"").arg(printerName);
        throw RefusedLabel(QStringLiteral("%1: no máximo %2 cópias por vez (pedidas: %3).")
                        .arg(where)
                        .arg(PrintRoad::kMostCopies)
                        .arg(copies));
    }
}

// The queue a job to `printerName` is drawn for; none for no printer named.
std::shared_ptr<const CupsQueue> queueFor(const QString& printerName)
{
    return printerName.isEmpty() ? nullptr : CupsQueue::find(printerName);
}

// How the pages are drawn for a queue (nullptr: no queue known): at the printer's own dots, each bar inside its
// dots; where they are not known, on a label printer's coarsest dots without the inset.
JobDrawing drawingOn(const QueueCapabilities* queue)
{
    JobDrawing drawing;
    const int dpi = queue ? queue->resolution() : 0;
    drawing.dpi = dpi > 0 ? dpi : kFileDpi;
    drawing.barInset = dpi > 0;
    drawing.wholePoints = queue != nullptr;
    return drawing;
}

// A job's pages placed one by one on the queue's paper (each where it is, for no queue), into `drawing`; what the
// border or the head would cut on any of them is asked about once every page is placed.
class Placing {
public:
    Placing(const QueueCapabilities* queue, const QString& printerName, JobDrawing& drawing)
        : m_queue(queue), m_printerName(printerName), m_drawing(drawing)
    {
    }

    // The page placed; why the queue cannot take it, when it cannot.
    QString place(const PreparedPage& page)
    {
        if (m_pages++ == 0)
            m_firstMm = page.sizeMm;
        if (!m_queue) {
            m_drawing.pages.push_back({page.sizeMm, {}, {}});
            return {};
        }
        const int inkDpi = inkDpiFor(page.sizeMm);
        const PrintedSpan printed = m_queue->printedAcross(page.sizeMm);
        const QueueCapabilities::PageDrawing drawn{
            [&] { return PrintRoad::drawnMm(page, inkDpi, printed); },
            [&](const std::vector<QRectF>& areas) { return PrintRoad::contentIn(page, areas, inkDpi, printed); }};
        const QueueCapabilities::Placement placed = m_queue->place(page.sizeMm, drawn, m_printerName, m_drawing.dpi);
        if (!placed.refusal.isEmpty())
            return placed.refusal;
        if (!placed.cut.things.isEmpty()) {
            ++m_cutPages;
            QueueCapabilities::addCut(m_cuts, placed.cut);
        }
        m_drawing.pages.push_back({placed.paperMm, placed.shiftMm, printed, placed.turned});
        return {};
    }

    // A border that would cut a text or bars is asked about once for the job, naming every thing it cuts on any
    // page (and once for the print the user started: report::askToPrintOnce).
    void askAboutCuts() const
    {
        QString fault = QueueCapabilities::cutSaid(m_cuts);
        if (m_cutPages > 1)
            fault.insert(fault.size() - 1,
                         QStringLiteral(" (em %1 das %2 páginas deste trabalho)").arg(m_cutPages).arg(m_pages));
        if (fault.isEmpty())
            return;
        const QString question = fault + QStringLiteral(" Imprimir assim mesmo?");
        const QString declined = fault + QStringLiteral(" Nada foi impresso.");
        // The same printer cutting the same size of page is one cause for the whole print the user started.
        const QString cause =
            QStringLiteral("borda %1 %2x%3").arg(m_printerName).arg(m_firstMm.width()).arg(m_firstMm.height());
        if (!askToPrintOnce(cause, question))
            throw DeclinedLabel(declined, QStringLiteral("a impressora cortaria parte da etiqueta"));
    }

private:
    // The ink is looked for at the printer's own dots, where each barcode takes the module it prints with (a
    // finer grid gives wider modules, whose bars reach further); a page larger than a label (an A4 sheet at 600
    // dpi) is looked at on at most 300 dots an inch, so it stays a few megabytes.
    int inkDpiFor(const QSizeF& sizeMm) const
    {
        const int dpi = m_queue->resolution();
        const int fine = dpi > 0 ? dpi : 300;
        const double dots = sizeMm.width() / 25.4 * fine * (sizeMm.height() / 25.4 * fine);
        return dots <= kMostInkDots ? std::max(fine, 150) : std::clamp(fine, 150, 300);
    }

    const QueueCapabilities* m_queue;
    const QString& m_printerName;
    JobDrawing& m_drawing;
    size_t m_pages = 0, m_cutPages = 0;
    QSizeF m_firstMm;
    std::vector<QueueCapabilities::Cut> m_cuts; // merged: one a page size
};

// The pages placed and the barcodes judged for the queue (or for no printer), as a job to it would be, every page
// looked at in one pass before anything is asked. What cannot print at all (a page wider than the printer takes,
// a code its symbology cannot hold) is refused before anything is asked; then the border or the width that would
// cut a page, then its barcodes: a barcode no readable module fits (the label prints without it, or nothing
// prints), and one whose bars would print narrower than 0.25 mm, on what the queue prints across each page.
JobDrawing checkedDrawing(const PreparedPages& pages, const CupsQueue* queue, const QString& printerName)
{
    const QueueCapabilities* capabilities = queue ? &queue->capabilities() : nullptr;
    JobDrawing drawing = drawingOn(capabilities);
    Placing placing(capabilities, printerName, drawing);
    JobBarcodes barcodes(capabilities && capabilities->resolution() > 0 ? capabilities->resolution() : kCoarsestDpi,
                         capabilities);
    QString refused, unplaced;
    std::optional<BarcodeError> unencodable;
    pages.forEach([&](const PreparedPage& page) {
        if (capabilities && refused.isEmpty())
            refused = capabilities->refusal(page.sizeMm, printerName);
        if (const PreparedItem* item = unencodableBarcode(page); item && !unencodable)
            unencodable.emplace(item->name, item->barcodeData, item->barcodeError);
        // A job refused whatever is answered is looked at no further.
        if (!refused.isEmpty() || unencodable || !unplaced.isEmpty())
            return;
        unplaced = placing.place(page);
        barcodes.look(page);
    });
    if (!refused.isEmpty())
        throw RefusedLabel(refused);
    if (unencodable)
        throw *unencodable;
    if (!unplaced.isEmpty())
        throw RefusedLabel(unplaced);
    placing.askAboutCuts();
    barcodes.askAboutMissing();
    barcodes.askAboutNarrow();
    return drawing;
}

// A job's failure for a print server that did not answer, with what the shop can check; empty for any other.
QString withWhatToCheck(const QString& failure, const QString& printerName)
{
    const QByteArray server = CupsServer::address();
    // A server never asked (its port is wrong) says itself what to mend.
    if (!failure.endsWith(CupsServer::noAnswer(server)) || !CupsServer::wrongPort(server).isEmpty())
        return {};
    return failure + QStringLiteral(". Verifique se o servidor de impressão (CUPS) em %1 está funcionando e "
                                    "acessível a partir deste computador, e se a impressora \"%2\" está ligada e "
                                    "conectada (cabo ou rede); depois imprima de novo.")
                         .arg(QString::fromUtf8(server), printerName);
}

// A job that went to a queue paused at the server prints nothing until someone resumes it: its user is told so,
// in the words of the stock run's wait, once the print is over, with the labels of all its jobs that wait there (a
// list's or an invoice's many jobs). A run that follows its own jobs (the stock run, the phone queue) says it in
// its own way. Each question is bounded as every other; a queue found paused is not asked again in that print.
void tellIfQueueStopped(const QString& printerName, int labels)
{
    if (followingSentJobs())
        return;
    const PrintRunHandle run = currentPrintRun();
    if (!run) {
        const QString text = queueState(printerName).waitingLabels(printerName, labels);
        if (!text.isEmpty()) {
            const PausedSendingNotice notice; // the sending notice off while the user reads
            tellWaiting(text);
        }
        return;
    }
    // The print's labels left in each paused queue, said at its end.
    struct Waiting {
        QueueState state;
        int labels = 0;
    };
    using Queues = std::map<QString, Waiting>;
    thread_local std::weak_ptr<PrintRun> counted;
    thread_local std::shared_ptr<Queues> queues;
    if (counted.lock() != run || !queues) {
        counted = run;
        queues = std::make_shared<Queues>();
        atPrintRunEnd([left = queues] {
            for (const auto& [printer, waiting] : *left) {
                const PausedSendingNotice notice;
                tellWaiting(waiting.state.waitingLabels(printer, waiting.labels));
            }
        });
    }
    if (const auto known = queues->find(printerName); known != queues->end()) {
        known->second.labels += labels;
        return;
    }
    const QueueState state = queueState(printerName);
    if (!state.waitingLabels(printerName, labels).isEmpty())
        queues->emplace(printerName, Waiting{state, labels});
}

// A job its server stopped (its driver's filters failed) or withdrew while its sender waited printed nothing: said
// now to the person waiting for the label, with the server's reason, rather than left for the next print to
// find. A run that follows its own jobs (the stock run, the phone queue) tells their fate in its own way.
void refuseIfStoppedAtServer(const CupsQueue& queue, int jobId, const QString& printerName)
{
    if (followingSentJobs())
        return;
    using Outcome = CupsQueue::Watched::Outcome;
    const CupsQueue::Watched watched = queue.watch(jobId);
    if (watched.outcome == Outcome::AsSent)
        return;
    const QString reason = serverSays(watched.message);
    const bool stopped = watched.outcome == Outcome::Stopped;
    throw Error(QStringLiteral("Não foi possível imprimir em \"%1\": o servidor de impressão %2 o trabalho %3, e nada "
                               "foi impresso.%4\n%5")
                    .arg(printerName, stopped ? QStringLiteral("parou") : QStringLiteral("cancelou"))
                    .arg(jobId)
                    .arg(reason.isEmpty() ? QString() : u'\n' + reason,
                         stopped ? QStringLiteral("O trabalho ficou parado na fila do servidor. Confira a impressora e "
                                                  "o driver dela no servidor de impressão (CUPS), cancele lá o "
                                                  "trabalho parado e imprima de novo.")
                                 : QStringLiteral("Confira a impressora e o driver dela no servidor de impressão "
                                                  "(CUPS) e imprima de novo.")));
}

// Where a barcode lies among the page's others of the same digits (`same`, their boxes), for a question to tell
// it from them: "à esquerda", "no meio", "à direita" where their places across the page differ ("em cima",
// "embaixo" where only their heights do), else how far from the page's left edge and top it lies.
QString whereAmong(const std::vector<QRectF>& same, const QRectF& box)
{
    constexpr double kApartMm = 1;
    auto rank = [&](auto centre) {
        int before = 0;
        for (const QRectF& other : same) {
            if (other == box)
                continue;
            if (std::abs(centre(other) - centre(box)) < kApartMm)
                return -1; // level with another: not told apart this way
            before += centre(other) < centre(box);
        }
        return before;
    };
    const int n = int(same.size());
    auto word = [n](int at, const QString& first, const QString& last) {
        if (at == 0)
            return first;
        return at == n - 1 ? last : QStringLiteral("no meio");
    };
    if (const int at = rank([](const QRectF& r) { return r.center().x(); }); at >= 0 && n <= 3)
        return word(at, QStringLiteral("à esquerda"), QStringLiteral("à direita"));
    if (const int at = rank([](const QRectF& r) { return r.center().y(); }); at >= 0 && n <= 3)
        return word(at, QStringLiteral("em cima"), QStringLiteral("embaixo"));
    return QStringLiteral("a %1 da esquerda e %2 do alto")
        .arg(QueueCapabilities::length(box.left()), QueueCapabilities::length(box.top()));
}

// The same barcode without its bars: its digits where they print with them, nothing else of it. Each bar
// keeps its place and foot, no height, so the digits' room between the guards stays as it was.
std::shared_ptr<const BarcodeGeometry> withoutBars(const BarcodeGeometry& geometry)
{
    auto digits = std::make_shared<BarcodeGeometry>(geometry);
    for (QRectF& bar : digits->bars)
        bar = QRectF(bar.left(), bar.bottom(), bar.width(), 0);
    return digits;
}

} // namespace

QRectF PrintRoad::drawnMm(const PreparedPage& page, int dpi, const PrintedSpan& printed)
{
    const QImage image = PageRenderer::toImage(page, dpi, printed);
    const int width = image.width(), height = image.height();
    auto row = [&image](int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); };
    auto inked = [](QRgb dot) { return (dot & 0xFFFFFF) != 0xFFFFFF; };
    auto anyIn = [&](int y) {
        const QRgb* line = row(y);
        return std::any_of(line, line + width, inked);
    };
    // The first and last rows with ink, then how far left and right the rows between reach: each row is looked
    // at only beyond what the others already reach, so a label's inked middle is never walked dot by dot.
    int top = 0;
    while (top < height && !anyIn(top))
        ++top;
    if (top == height)
        return {};
    int bottom = height - 1;
    while (bottom > top && !anyIn(bottom))
        --bottom;
    int left = width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const QRgb* line = row(y);
        if (const QRgb* first = std::find_if(line, line + left, inked); first != line + left)
            left = int(first - line);
        for (int x = width - 1; x > right; --x)
            if (inked(line[x])) {
                right = x;
                break;
            }
    }
    const double k = dpi / 25.4;
    return QRectF(left / k, top / k, (right + 1 - left) / k, (bottom + 1 - top) / k);
}

QString PrintRoad::named(const PreparedItem& item)
{
    if (item.kind == ObjectKind::Barcode)
        return QueueCapabilities::barcodeNamed(item.barcodeData);
    if (item.kind == ObjectKind::Picture)
        return QueueCapabilities::pictureNamed(item.name);
    const QString text = item.text.simplified();
    return QueueCapabilities::textNamed(text.size() > 30 ? text.left(29) + u'…' : text);
}

QStringList PrintRoad::contentIn(const PreparedPage& page, const std::vector<QRectF>& areasMm, int dpi,
                                 const PrintedSpan& printed)
{
    auto isContent = [&page](size_t i) {
        const ObjectKind kind = page.items[i].kind;
        return kind == ObjectKind::Text || kind == ObjectKind::Barcode || kind == ObjectKind::Picture;
    };
    const double k = dpi / 25.4;
    const PageRenderer::Painting painting(page, k, printed);
    // The dots of `area`, on the page's own grid.
    auto dotsOf = [k](const QRectF& area) {
        const QPoint from(int(std::floor(area.left() * k)), int(std::floor(area.top() * k)));
        const QPoint to(int(std::ceil(area.right() * k)), int(std::ceil(area.bottom() * k)));
        return QRect(from, QSize(std::max(1, to.x() - from.x()), std::max(1, to.y() - from.y())));
    };
    // A text, bars or a picture are content wherever a dot of theirs differs from what lies under it, whatever
    // the colours: white letters on a black background are as much ink as black ones on white. What lies under
    // an item is the page painted without its ink (its own fill with it: a price's black box is the price's);
    // its frame and every other item stay as they print, and the bars of a barcode keep their blank. Every
    // image of one area is painted on the same dots from the same origin, so an item left out changes only its
    // own dots: a part painted from another origin comes out a grey level or a glyph's edge apart.
    auto paintOf = [&](const PageRenderer::Painting& of, const QRect& where, const QRectF& onlyMm,
                       const std::function<bool(size_t)>& hidden) {
        QImage image(where.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(-where.topLeft());
        of.paint(painter, true, false, onlyMm, hidden);
        painter.end();
        return image;
    };
    auto paint = [&](const QRect& where, const QRectF& onlyMm, const std::function<bool(size_t)>& hidden) {
        return paintOf(painting, where, onlyMm, hidden);
    };
    // Whether two images of `where` differ within `part` of it.
    auto differIn = [](const QImage& a, const QImage& b, const QRect& where, const QRect& part) {
        const QRect in = part.intersected(where).translated(-where.topLeft());
        for (int y = in.top(); y <= in.bottom(); ++y) {
            const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y)) + in.left();
            const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y)) + in.left();
            if (!std::equal(la, la + in.width(), lb))
                return true;
        }
        return false;
    };
    std::vector<QRectF> reach(page.items.size());
    for (size_t i = 0; i < page.items.size(); ++i)
        if (isContent(i))
            reach[i] = painting.reachMm(i);
    std::vector<bool> cut(page.items.size(), false);
    // Of a barcode cut: whether its bars lose dots, and its digits.
    std::vector<bool> barsCut(page.items.size(), false), digitsCut(page.items.size(), false);
    for (const QRectF& area : areasMm) {
        if (area.isEmpty())
            continue;
        // Only what may put a dot in the area is painted, and only there: a label whose border holds frame
        // lines or blank paints nothing here.
        std::vector<size_t> near;
        QRectF look;
        for (size_t i = 0; i < page.items.size(); ++i)
            if (isContent(i) && (!cut[i] || page.items[i].kind == ObjectKind::Barcode) && reach[i].intersects(area)) {
                near.push_back(i);
                look |= reach[i].intersected(area);
            }
        if (near.empty())
            continue;
        const QRect where = dotsOf(look);
        const QRectF whereMm(where.left() / k, where.top() / k, where.width() / k, where.height() / k);
        // The first paint of a glyph may come out a grey level apart from the later ones (the font caches filling
        // as it draws): the page as it prints is the paint two runs agree on.
        QImage whole = paint(where, whereMm, {});
        for (int again = 0; again < 3; ++again) {
            QImage next = paint(where, whereMm, {});
            if (next == whole)
                break;
            whole = std::move(next);
        }
        if (near.size() > 1 && whole == paint(where, whereMm, [&](size_t i) { return isContent(i); }))
            continue; // no content's dot shows here
        for (const size_t i : near) {
            const QRect part = dotsOf(reach[i].intersected(area));
            const QRectF partMm(part.left() / k, part.top() / k, part.width() / k, part.height() / k);
            const QImage without = paint(where, partMm, [i](size_t j) { return j == i; });
            if (!differIn(whole, without, where, part))
                continue;
            cut[i] = true;
            const PreparedItem& item = page.items[i];
            if (item.kind != ObjectKind::Barcode)
                continue;
            if (!item.barcode) { // its code printed as a line of text alone
                digitsCut[i] = true;
                continue;
            }
            // Painted with its digits and no bars: a dot the bars alone make is one the whole page has and this
            // one does not, where the digits leave it as the page without the code; the digits' own dots are
            // those this one has and the page without the code does not.
            PreparedPage digitsOnly = page;
            digitsOnly.items[i].barcode = withoutBars(*item.barcode);
            const PageRenderer::Painting digitsPainting(digitsOnly, k, printed);
            const QImage digits = paintOf(digitsPainting, where, partMm, {});
            const QRect in = part.intersected(where).translated(-where.topLeft());
            for (int y = in.top(); y <= in.bottom(); ++y) {
                const auto* w = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
                const auto* d = reinterpret_cast<const QRgb*>(digits.constScanLine(y));
                const auto* o = reinterpret_cast<const QRgb*>(without.constScanLine(y));
                for (int x = in.left(); x <= in.right(); ++x) {
                    if (d[x] != o[x])
                        digitsCut[i] = true;
                    else if (w[x] != d[x])
                        barsCut[i] = true;
                }
            }
        }
    }
    // Barcodes of the same digits on the page, told apart by where each lies.
    QHash<QString, std::vector<QRectF>> codes;
    for (const PreparedItem& item : page.items)
        if (item.kind == ObjectKind::Barcode)
            codes[item.barcodeData].push_back(item.rectMm);
    QStringList content;
    for (size_t i = 0; i < page.items.size(); ++i) {
        if (!cut[i])
            continue;
        const PreparedItem& item = page.items[i];
        QString said = named(item);
        if (item.kind == ObjectKind::Barcode) {
            const std::vector<QRectF>& same = codes[item.barcodeData];
            const QString code = same.size() > 1 ? item.barcodeData + u' ' + whereAmong(same, item.rectMm)
                                                 : item.barcodeData;
            using CodeCut = QueueCapabilities::CodeCut;
            said = QueueCapabilities::barcodeNamed(code, !barsCut[i]    ? CodeCut::Digits
                                                         : digitsCut[i] ? CodeCut::BarsAndDigits
                                                                        : CodeCut::Bars);
        }
        if (!content.contains(said))
            content << said;
    }
    return content;
}

JobDrawing PrintRoad::drawingFor(const PreparedPages& pages, const QueueCapabilities* queue,
                                 const QString& printerName)
{
    JobDrawing drawing = drawingOn(queue);
    Placing placing(queue, printerName, drawing);
    pages.forEach([&](const PreparedPage& page) {
        if (const QString refusal = placing.place(page); !refusal.isEmpty())
            throw RefusedLabel(refusal);
    });
    placing.askAboutCuts();
    return drawing;
}

void PrintRoad::toPrinter(const PreparedPages& pages, const QString& printerName, int copies)
{
    if (copies < 1 || pages.empty())
        return;
    checkCopies(printerName, copies);
    // The server may take seconds to answer, or never: meanwhile the user sees the label is being sent.
    const ScopedSendingNotice sending(printerName);
    std::shared_ptr<const CupsQueue> queue;
    try {
        queue = CupsQueue::find(printerName);
    } catch (const Error& e) {
        if (const QString told = withWhatToCheck(e.message(), printerName); !told.isEmpty())
            throw ServerUnanswered(told);
        throw;
    }
    // The pages looked at once for what to ask, then made again, drawn and dropped one by one into the job's
    // document, a file sent from there.
    const JobDrawing drawing = checkedDrawing(pages, queue.get(), printerName);
    const std::unique_ptr<QTemporaryFile> pdf = PrinterOutput::printerDocument(pages, drawing, copies);
    const QString title = jobTitle();
    const CupsQueue::Sent sent = queue->send(*pdf, title, drawing.pages.front().paperMm);
    if (sent.failure.isEmpty()) {
        const int sheets = int(drawing.pages.size()) * copies;
        noteSentJob({printerName, sent.jobId, sheets});
        refuseIfStoppedAtServer(*queue, sent.jobId, printerName);
        tellIfQueueStopped(printerName, sheets);
        return;
    }
    CupsQueue::forget(printerName);
    if (sent.gone)
        throw Error(CupsQueue::unknownMessage(printerName));
    const QString failed = QStringLiteral("Não foi possível imprimir em \"%1\": %2").arg(printerName, sent.failure);
    if (const QString told = withWhatToCheck(failed, printerName); !told.isEmpty())
        throw ServerUnanswered(told);
    if (sent.unanswered)
        throw ServerUnanswered(failed);
    throw Error(failed);
}

void PrintRoad::toFile(const PreparedPages& pages, const QString& printerName, int copies, const QString& path)
{
    if (copies < 1 || pages.empty())
        return;
    checkCopies(printerName, copies);
    const std::shared_ptr<const CupsQueue> queue = queueFor(printerName);
    const JobDrawing drawing = checkedDrawing(pages, queue.get(), printerName);
    const std::unique_ptr<QTemporaryFile> pdf = PrinterOutput::printerDocument(pages, drawing, copies);
    // Copied a piece at a time: the document never lies whole in memory.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    for (QByteArray piece(256 * 1024, Qt::Uninitialized); written && !pdf->atEnd();) {
        const qint64 n = pdf->read(piece.data(), piece.size());
        written = n > 0 && file.write(piece.constData(), n) == n;
    }
    if (!written || !file.commit())
        throw Error(QStringLiteral("Não foi possível gravar o PDF \"%1\".").arg(path));
    noteWrittenJob({path, printerName, int(drawing.pages.size()) * copies});
}

int PrintRoad::forPreview(const PreparedPages& pages, const QString& printerName)
{
    if (pages.empty())
        return kFileDpi;
    // A printer not found now (a server that refuses the connection) is the print's to report: the preview
    // still shows the label, as for no printer.
    std::shared_ptr<const CupsQueue> queue;
    try {
        queue = queueFor(printerName);
    } catch (const Error&) {
    }
    return checkedDrawing(pages, queue.get(), printerName).dpi;
}

} // namespace report
