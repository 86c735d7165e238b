/*
 * Helpers for the report tests: a layout and a one-row data source built in memory, a check that
 * prepared texts fit their boxes, and outside programs driven through run, which turns a program
 * that does not start or finish into a failed test expectation and an empty output. The PDF
 * helpers parse what pdfinfo, pdftotext and pdftoppm print, and waitForPdf polls a folder until a
 * new PDF stops growing and ends whole. The image helpers count a pixel as ink when its gray is
 * below 128; measureBars picks a scan row, and barRuns splits that row into widths. pageProblems
 * gathers what looks wrong on a prepared page.
 */
#include "ReportTestTools.h"

#include "platform/report/LayoutReader.h"
#include "platform/report/TextFitting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTransform>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace reporttest {

std::unique_ptr<report::Layout> layoutFromJson(const QByteArray& json)
{
    // The name passed to read is fixed, since the JSON comes from memory and has no file of its
    // own.
    return std::make_unique<report::Layout>(report::LayoutReader::read(json, QStringLiteral("teste.json")));
}

std::unique_ptr<report::MemoryDataSource> productRow(const QString& descricao, double preco, const QString& codigobarra,
                                                     int codproduto, const QString& unidade, double precoantigo)
{
    auto ds = std::make_unique<report::MemoryDataSource>(
        QStringLiteral("frxDBDataset1"),
        QStringList{QStringLiteral("descricao"), QStringLiteral("preco"), QStringLiteral("precoantigo"),
                    QStringLiteral("codproduto"), QStringLiteral("unidademedida"), QStringLiteral("codigobarra")});
    // Values go in the same order as the column list; an old price of zero or less becomes a null
    // QVariant, so the row holds no old price rather than 0.
    ds->addRow(
        {descricao, preco, precoantigo > 0 ? QVariant(precoantigo) : QVariant(), codproduto, unidade, codigobarra});
    return ds;
}

bool textFits(const report::PreparedItem& item)
{
    // Measured as the engine lays texts out: at 600 dpi, without hinting.
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        // 600 dpi in dots per metre, 600 / 0.0254 ≈ 23622, so metrics taken on this 1×1 image come
        // out in 600 dpi device pixels.
        img.setDotsPerMeterX(int(std::lround(600 / 0.0254)));
        img.setDotsPerMeterY(int(std::lround(600 / 0.0254)));
        return img;
    }();
    QFont f(item.font.family);
    f.setPointSizeF(item.font.size);
    f.setBold(item.font.bold);
    f.setItalic(item.font.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Millimetres to those pixels: a 25.4 mm wide box measures 600 px.
    const double k = 600 / 25.4;
    // Turned a quarter, the text runs along the box's height.
    const bool quarto = std::fmod(std::abs(item.rotation), 180.0) == 90.0;
    const QSizeF box = quarto ? QSizeF(item.rectMm.height() * k, item.rectMm.width() * k)
                              : QSizeF(item.rectMm.width() * k, item.rectMm.height() * k);
    const QFontMetricsF fm(f, const_cast<QImage*>(&device));
    // The height limit of 1e6 leaves the text room to wrap as far down as it needs, so the
    // returned height is what the text asks for.
    const QRectF need =
        fm.boundingRect(QRectF(0, 0, box.width(), 1e6),
                        Qt::AlignLeft | Qt::AlignTop | (item.wordWrap ? Qt::TextWordWrap : 0),
                        report::TextFitting::wrappedAtBlanks(item.text));
    // Half a pixel of slack keeps a measure that rounds just past the box edge from counting as
    // cut.
    return need.width() <= box.width() + 0.5 && need.height() <= box.height() + 0.5;
}

QString run(const QString& program, const QStringList& args, int* exitCode)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << "could not start " << program.toStdString();
        return {};
    }
    // Closing standard input gives a program that reads it an end of input instead of a wait.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    // Only a program that finished writes the exit code; on a start or finish failure the caller's
    // value stays.
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList decodeFile(const QString& path)
{
    int code = 0;
    // zbarimg exits 4 when it finds nothing: that is an answer, not a failure.
    const QString out = run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), path}, &code);
    // One line per symbol read; when zbarimg finds nothing its output is empty and so is the list.
    return out.split(u'\n', Qt::SkipEmptyParts);
}

QStringList decode(const QImage& image)
{
    // The temporary folder lives until this function returns, so the file is still there while
    // zbarimg reads it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.png"));
    EXPECT_TRUE(image.save(path));
    return decodeFile(path);
}

QSizeF pdfPageSizePt(const QString& pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    // No match, as when pdfinfo did not run, gives an empty QSizeF.
    if (!m.hasMatch())
        return {};
    return QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
}

int pdfPageCount(const QString& pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // 0 when no count is found, which waitForPdf takes as not ready yet.
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QSet<QString> pdfFiles(const QString& folder)
{
    QSet<QString> out;
    for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
        out.insert(f.absoluteFilePath());
    return out;
}

namespace {

bool endsAsPdf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Only the last 1024 bytes are read; a shorter file is read from its start.
    f.seek(std::max<qint64>(0, f.size() - 1024));
    return f.readAll().contains("%%EOF");
}

} // namespace

QString waitForPdf(const QString& folder, const QSet<QString>& before, const QString& title, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    qint64 lastSize = -1;
    QString candidate;
    while (timer.elapsed() < timeoutMs) {
        // A candidate picked in an earlier round stays picked; among several new files holding the
        // title, the last in set order wins.
        const QSet<QString> novos = pdfFiles(folder) - before;
        for (const QString& f : novos)
            if (QFileInfo(f).fileName().contains(title))
                candidate = f;
        if (candidate.isEmpty() && novos.size() == 1)
            candidate = *novos.begin();
        if (!candidate.isEmpty()) {
            const qint64 size = QFileInfo(candidate).size();
            // A PDF still being written can already show its pages (poppler rebuilds a missing table), their
            // content cut short: only one that ends in its end-of-file mark is whole.
            if (size > 0 && size == lastSize && endsAsPdf(candidate) && pdfPageCount(candidate) > 0)
                return candidate;
            lastSize = size;
        }
        QThread::msleep(300);
    }
    return {};
}

bool waitForNoPendingJobs(const QString& server, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        int exitCode = -1;
        // An lpstat that does not run leaves exitCode at -1, so the loop keeps waiting instead of
        // taking empty output as an empty queue.
        const QString pending = run(QStringLiteral("lpstat"), {QStringLiteral("-h"), server, QStringLiteral("-o")}, &exitCode);
        if (exitCode == 0 && pending.trimmed().isEmpty())
            return true;
        QThread::msleep(300);
    }
    return false;
}

QString pdfText(const QString& pdf)
{
    // "-" sends the text to standard output, which run returns.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

QImage pdfPageImage(const QString& pdf, int dpi, bool antialias)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // Only page 1 is drawn, and -singlefile names the output prefix.png with no page number, which
    // is the path read below.
    QStringList args{QStringLiteral("-r"),         QString::number(dpi), QStringLiteral("-png"),
                     QStringLiteral("-singlefile"), QStringLiteral("-f"),  QStringLiteral("1"),
                     QStringLiteral("-l"),          QStringLiteral("1")};
    if (!antialias)
        args << QStringLiteral("-aa") << QStringLiteral("no") << QStringLiteral("-aaVector") << QStringLiteral("no");
    run(QStringLiteral("pdftoppm"), args << pdf << prefix);
    return QImage(prefix + QStringLiteral(".png"));
}

namespace {
bool ink(const QImage& image, int x, int y)
{
    // Threshold on the gray level: 127 is ink, 128 is not.
    return qGray(image.pixel(x, y)) < 128;
}
} // namespace

int inkPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += ink(image, x, y) ? 1 : 0;
    return n;
}

double inkAgreement(const QImage& image, const QImage& other)
{
    int total = 0, matched = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!ink(image, x, y))
                continue;
            ++total;
            bool found = false;
            // A 5×5 neighbourhood, two pixels each way; the search stops at the first dark pixel
            // found.
            for (int dy = -2; dy <= 2 && !found; ++dy)
                for (int dx = -2; dx <= 2 && !found; ++dx) {
                    const int ox = x + dx, oy = y + dy;
                    found = ox >= 0 && oy >= 0 && ox < other.width() && oy < other.height() && ink(other, ox, oy);
                }
            matched += found ? 1 : 0;
        }
    }
    // Only the ink of `image` is checked, so the measure is one-way; an image with no ink counts
    // as full agreement.
    return total == 0 ? 1.0 : double(matched) / total;
}

QImage cropMm(const QImage& image, double dpi, const QRectF& mm)
{
    const double k = dpi / 25.4;
    // At 300 dpi, 10 mm is 118.1 px, which toRect rounds to 118.
    return image.copy(QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k).toRect());
}

QImage cropUpright(const QImage& page, double dpi, const QRectF& mm, double rotation)
{
    QImage img = cropMm(page, dpi, mm);
    // QImage::transformed shifts the turned image so it starts at 0,0; the crop is then converted
    // so every result has one format.
    if (rotation != 0)
        img = img.transformed(QTransform().rotate(rotation));
    return img.convertToFormat(QImage::Format_RGB32);
}

std::vector<int> barRuns(const QImage& image, const BarInk& m)
{
    std::vector<int> runs;
    if (m.first < 0)
        return runs;
    int run = 1;
    // The loop runs one past `last` so the final run is pushed: ink "1101" from first to last
    // gives runs 2, 1, 1.
    for (int x = m.first + 1; x <= m.last + 1; ++x) {
        if (x <= m.last && ink(image, x, m.row) == ink(image, x - 1, m.row)) {
            ++run;
            continue;
        }
        runs.push_back(run);
        run = 1;
    }
    return runs;
}

BarInk measureBars(const QImage& image)
{
    BarInk m;
    m.width = image.width();
    // The bars are the row that repeats most down the box: a row of digits such as "000000" may cross more
    // edges, but no two rows of letters are alike for long.
    int best = -1;
    QHash<QByteArray, int> repeats;
    int most = 0;
    for (int y = 0; y < image.height(); ++y) {
        QByteArray pattern(image.width(), '\0');
        int changes = 0;
        for (int x = 0; x < image.width(); ++x) {
            pattern[x] = ink(image, x, y) ? 1 : 0;
            changes += x > 0 && pattern[x] != pattern[x - 1] ? 1 : 0;
        }
        // Rows with fewer than 4 edges cannot hold bars and are skipped, as are blank rows.
        if (changes < 4)
            continue;
        const int n = ++repeats[pattern];
        // More repeats win; a tie goes to the row with more edges. When no row qualifies, best
        // stays -1 and m is returned with first at -1.
        if (n > most || (n == most && changes > best)) {
            most = n;
            best = changes;
            m.row = y;
        }
    }
    if (best <= 0)
        return m;
    for (int x = 0; x < image.width(); ++x)
        if (ink(image, x, m.row)) {
            if (m.first < 0)
                m.first = x;
            m.last = x;
        }
    int run = 1;
    // Starts at the full width and shrinks to the shortest run, bar or space, from first to last.
    m.module = image.width();
    for (int x = m.first + 1; x <= m.last + 1; ++x) {
        if (x <= m.last && ink(image, x, m.row) == ink(image, x - 1, m.row)) {
            ++run;
        } else {
            m.module = std::min(m.module, run);
            run = 1;
        }
    }
    // The bars are the rows that look like the scan row; the digits are the ink below them.
    auto sameAsRow = [&](int y) {
        for (int x = m.first; x <= m.last; ++x)
            if (ink(image, x, y) != ink(image, x, m.row))
                return false;
        return true;
    };
    int barsEnd = m.row;
    // Only rows below the scan row are compared, across first..last, so ink outside the bars does
    // not end the bars.
    while (barsEnd + 1 < image.height() && sameAsRow(barsEnd + 1))
        ++barsEnd;
    // Ink anywhere across the full width counts as digits; blank rows between digit rows are
    // passed over, not ends.
    for (int y = barsEnd + 1; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (ink(image, x, y)) {
                if (m.textTop < 0)
                    m.textTop = y;
                m.textBottom = y;
                break;
            }
    return m;
}

QStringList pageProblems(const report::PreparedPage& page)
{
    QStringList problems;
    // Grown 0.01 mm each way so an item flush with the page edge still counts as inside.
    const QRectF inside = QRectF(QPointF(0, 0), page.sizeMm).adjusted(-0.01, -0.01, 0.01, 0.01);
    std::vector<const report::PreparedItem*> placed;
    for (const report::PreparedItem& item : page.items) {
        if (item.kind == report::ObjectKind::Text && !item.text.isEmpty() && !textFits(item))
            problems << QStringLiteral("%1: '%2' cut at %3 pt").arg(item.name, item.text).arg(item.font.size);
        if (item.kind == report::ObjectKind::Barcode && !item.barcodeError.isEmpty())
            problems << item.name + QStringLiteral(": ") + item.barcodeError;
        // Lines and rectangles skip the edge and overlap checks and are never put in `placed`.
        if (item.kind == report::ObjectKind::Line || item.kind == report::ObjectKind::Rectangle)
            continue;
        if (!inside.contains(item.rectMm))
            problems << item.name + QStringLiteral(" leaves the page");
        for (const report::PreparedItem* other : placed) {
            const QRectF common = other->rectMm.intersected(item.rectMm);
            // Under 0.05 mm either way, boxes only touch; each overlapping pair is reported once,
            // under the later item.
            if (common.width() >= 0.05 && common.height() >= 0.05)
                problems << item.name + QStringLiteral(" overlaps ") + other->name;
        }
        placed.push_back(&item);
    }
    return problems;
}

QByteArray driverPpd(const QString& name)
{
    // cups-driverd builds the sample drivers' PPDs from their source each time: a few seconds apiece.
    static QHash<QString, QByteArray> made;
    if (const auto known = made.constFind(name); known != made.constEnd())
        return *known;
    const QString driver = name.startsWith(QLatin1String("drv:///"))
                               ? QStringLiteral("/usr/lib/cups/daemon/cups-driverd")
                               : QStringLiteral("/usr/lib/cups/driver/") + name.section(u':', 0, 0);
    QProcess process;
    process.start(driver, {QStringLiteral("cat"), name});
    // Three minutes for the build; a timeout, a failed start or a nonzero exit all give a failed
    // expectation and empty bytes.
    if (!process.waitForFinished(180000) || process.exitCode() != 0) {
        ADD_FAILURE() << "no PPD " << name.toStdString() << " from " << driver.toStdString();
        return {};
    }
    return made[name] = process.readAllStandardOutput();
}

} // namespace reporttest
