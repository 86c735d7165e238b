// A batch of labels as one job (a data band over many products, one label a page): no page is held longer
// than it is looked at, however long the batch; every page is looked at before anything is asked or written,
// and what is written is what was asked about; the job's document lies in a private temporary file, gone once the
// job ends, and takes no more memory for ten times the labels.
#include "ReportTestTools.h"

#include "platform/report/DataSource.h"
#include "platform/report/Layout.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrintRoad.h"
#include "platform/report/ReportError.h"
#include "platform/rtl/DateTime.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace report;
using namespace reporttest;

namespace {

// One 60 x 30 mm label a product: its description, its Code 128, the time it is printed and five rules, eight
// items a page.
const QByteArray kBatchLayout = R"({
  "format": "etiqueta-layout/1", "name": "Lote", "datasets": ["Produtos"],
  "pages": [ { "width": 60, "height": 30, "bands": [
    { "kind": "data", "name": "Etiqueta", "dataset": "Produtos", "top": 0, "height": 30, "objects": [
      { "type": "text", "name": "Descricao", "left": 2, "top": 1, "width": 56, "height": 5,
        "text": "[Produtos.descricao]", "font": { "size": 8 } },
      { "type": "barcode", "name": "Codigo", "left": 2, "top": 7, "width": 40, "height": 15,
        "symbology": "code128", "data": "[Produtos.codigobarra]" },
      { "type": "line", "name": "L1", "left": 1, "top": 24, "width": 58, "height": 0 },
      { "type": "line", "name": "L2", "left": 1, "top": 25, "width": 58, "height": 0 },
      { "type": "line", "name": "L3", "left": 1, "top": 26, "width": 58, "height": 0 },
      { "type": "line", "name": "L4", "left": 1, "top": 27, "width": 58, "height": 0 },
      { "type": "line", "name": "L5", "left": 1, "top": 28, "width": 58, "height": 0 },
      { "type": "text", "name": "Hora", "left": 44, "top": 8, "width": 15, "height": 4, "text": "[Time]",
        "font": { "size": 6 } }
    ] } ] } ] })";

// More pages than a job keeps between its passes.
const int kLongBatch = int(PreparedPages::kKeptItems / 8) + 150;

// The products of a batch, each value made when it is read. Every product carries one code (`code`) but the
// last, which may carry its own (`lastCode`); `read` hears each row as it is read.
class Products : public DataSource {
public:
    int rows = 0;
    QString code = QStringLiteral("1234567");
    QString lastCode;
    QString prefix = QStringLiteral("PRODUTO");
    std::function<void(int row)> read;

    QString name() const override { return QStringLiteral("Produtos"); }
    bool isOpen() const override { return true; }
    int rowCount() const override { return rows; }
    int currentRow() const override { return rows > 0 ? 0 : -1; }
    int fieldIndex(const QString& field) const override
    {
        return field.compare(u"descricao", Qt::CaseInsensitive) == 0     ? 0
               : field.compare(u"codigobarra", Qt::CaseInsensitive) == 0 ? 1
                                                                         : -1;
    }
    QVariant value(int row, int field) const override
    {
        if (read)
            read(row);
        if (field == 0)
            return QStringLiteral("%1 %2").arg(prefix).arg(row + 1);
        return row == rows - 1 && !lastCode.isEmpty() ? lastCode : code;
    }
};

struct Batch {
    Batch() : layout(layoutFromJson(kBatchLayout)) { layout->setDataSource(products.name(), &products); }
    Products products;
    std::unique_ptr<Layout> layout;
};

} // namespace

// Each page is made as the job reaches it and dropped once drawn (a job keeps its first pass's pages only while
// they are few): seen through the one barcode every label carries, which each page holding it shares.
TEST(BatchPages, ABatchHoldsNoPageLongerThanItIsLookedAt)
{
    Batch batch;
    batch.products.rows = 1;
    std::weak_ptr<const BarcodeGeometry> barcode = batch.layout->prepare().pages.at(0).items.at(1).barcode;
    ASSERT_FALSE(barcode.expired());
    batch.products.rows = 0;
    batch.layout->prepare(); // the page above let go
    batch.layout->beginJob(); // and the job prints no pages prepared ahead
    const long before = barcode.use_count();

    QTemporaryDir dir;
    const struct {
        const char* how;
        std::function<void(const QString& path)> job;
    } jobs[] = {
        {"a PDF of the job", [&](const QString& path) { batch.layout->exportPdf(path); }},
        {"the print road's file, looked at and then drawn",
         [&](const QString& path) { PrintRoad::toFile(batch.layout->jobPages(), QString(), 1, path); }},
    };
    for (const auto& j : jobs) {
        SCOPED_TRACE(j.how);
        batch.products.rows = kLongBatch;
        long mostHeld = 0, heldAtTheEnd = -1;
        batch.products.read = [&](int row) {
            const long held = barcode.use_count() - before;
            mostHeld = std::max(mostHeld, held);
            if (row == batch.products.rows - 1)
                heldAtTheEnd = std::max(heldAtTheEnd, held);
        };
        const QString path = dir.filePath(QStringLiteral("%1.pdf").arg(j.how));
        j.job(path);
        batch.products.read = nullptr;
        EXPECT_EQ(pdfPageCount(path), kLongBatch);
        EXPECT_GT(mostHeld, 0) << "the pages kept for the next pass were not seen";
        EXPECT_LE(mostHeld, long(PreparedPages::kKeptItems / 8) + 1);
        EXPECT_EQ(heldAtTheEnd, 0) << "pages held while the last one was made";
    }
}

// The last product's code does not fit its box on a 203-dpi label printer: the question names it, once, before
// anything is written, and a "Não" leaves the whole job out. A "Sim" writes the pages the question was about: a
// job made again for its drawing whose products changed meanwhile is refused, as a job kept whole prints as it
// was asked about; the clock moving on meanwhile changes no page (each prints the time the job began).
TEST(BatchPages, EveryPageIsLookedAtBeforeTheQuestionAndTheAnsweredPagesAreWritten)
{
    const QString longCode = QStringLiteral("CODIGO-LONGO-DEMAIS-PARA-A-CAIXA-0123456789");
    const QDateTime began(QDate(2026, 3, 2), QTime(10, 20, 30));
    const auto realClock = qScopeGuard([] { rtl::setFixedNow(QDateTime()); });
    const struct {
        const char* name;
        int rows;
        bool answer;
        bool renamed; // the products are renamed while the question is answered
        bool later;   // the clock moves on a minute while it is answered
        const char* outcome; // "declined", "written", "refused"
    } cases[] = {
        {"a short job, Não", 3, false, false, false, "declined"},
        {"a long job, Não", kLongBatch, false, false, false, "declined"},
        {"a long job, Sim", kLongBatch, true, false, false, "written"},
        {"a short job, Sim, renamed meanwhile", 3, true, true, false, "written"},
        {"a long job, Sim, renamed meanwhile", kLongBatch, true, true, false, "refused"},
        {"a long job, Sim, a minute later", kLongBatch, true, false, true, "written"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rtl::setFixedNow(began);
        Batch batch;
        batch.products.rows = c.rows;
        batch.products.lastCode = longCode;
        QStringList asked;
        const ScopedPrintQuestion answer([&](const QString& question) {
            asked << question;
            if (c.renamed)
                batch.products.prefix = QStringLiteral("OUTRO");
            if (c.later)
                rtl::setFixedNow(began.addSecs(60));
            return c.answer;
        });
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        const std::string outcome = c.outcome;
        try {
            PrintRoad::toFile(batch.layout->jobPages(), QString(), 1, path);
            EXPECT_EQ(outcome, "written");
        } catch (const DeclinedLabel&) {
            EXPECT_EQ(outcome, "declined");
        } catch (const Error& e) {
            EXPECT_EQ(outcome, "refused") << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("mudaram"))) << e.message().toStdString();
        }
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked.front().contains(longCode)) << asked.front().toStdString();
        EXPECT_EQ(QFile::exists(path), outcome == "written");
        if (outcome == "written") {
            EXPECT_EQ(pdfPageCount(path), c.rows);
            const QString text = pdfText(path);
            EXPECT_TRUE(text.contains(QStringLiteral("PRODUTO %1").arg(c.rows))) << text.left(200).toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("OUTRO")));
            EXPECT_EQ(text.count(QStringLiteral("10:20:30")), c.rows);
        }
    }
}

namespace {

// The files this process holds open in `folder` (a file without a name there counts too), with their modes.
std::vector<mode_t> openIn(const QString& folder)
{
    std::vector<mode_t> modes;
    const QByteArray real = QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + '/';
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return modes;
    while (const dirent* fd = ::readdir(fds)) {
        const QByteArray link = QByteArray("/proc/self/fd/") + fd->d_name;
        char target[4096] = {};
        struct stat file {};
        if (::readlink(link.constData(), target, sizeof target - 1) > 0 && QByteArray(target).startsWith(real) &&
            ::stat(link.constData(), &file) == 0)
            modes.push_back(file.st_mode & 07777);
    }
    ::closedir(fds);
    return modes;
}

} // namespace

// While the print road draws a batch, its document is a file of the temporary folder that only this user reads,
// not bytes in memory; once the job ends, written or failed, nothing of it is left there.
TEST(BatchPages, TheJobsDocumentLiesInAPrivateFileGoneOnceTheJobEnds)
{
    QTemporaryDir scratch, out;
    const QByteArray temporary = qgetenv("TMPDIR");
    const auto back = qScopeGuard([&] { qputenv("TMPDIR", temporary); });
    qputenv("TMPDIR", QFile::encodeName(scratch.path()));
    Batch batch;
    batch.products.rows = kLongBatch;
    std::vector<mode_t> seen;
    batch.products.read = [&](int row) {
        if (row == batch.products.rows - 1)
            for (const mode_t mode : openIn(scratch.path()))
                seen.push_back(mode);
    };
    PrintRoad::toFile(batch.layout->jobPages(), QString(), 1, out.filePath(QStringLiteral("lote.pdf")));
    EXPECT_EQ(pdfPageCount(out.filePath(QStringLiteral("lote.pdf"))), kLongBatch);
    ASSERT_FALSE(seen.empty()) << "the document was not in a file of the temporary folder while it was drawn";
    for (const mode_t mode : seen)
        EXPECT_EQ(mode & 077, 0u) << std::oct << mode;
    EXPECT_TRUE(openIn(scratch.path()).empty());
    EXPECT_TRUE(QDir(scratch.path()).isEmpty());

    seen.clear();
    EXPECT_THROW(PrintRoad::toFile(batch.layout->jobPages(), QString(), 1,
                                   out.filePath(QStringLiteral("sem-pasta/lote.pdf"))),
                 Error);
    EXPECT_FALSE(seen.empty());
    EXPECT_TRUE(openIn(scratch.path()).empty());
    EXPECT_TRUE(QDir(scratch.path()).isEmpty());
}

// The print road's job of 4,000 labels takes no more memory than one of 400: the peak of a process of its own that
// prints each (this program, run for one job), which the machine's other work does not move. Held in memory, the
// document and qpdf's reading of it took some 40 MB more; the pages' places and the bounded caches, a megabyte or
// two. Under a sanitizer, whose bookkeeping keeps what is freed, only the jobs' success is looked at.
TEST(BatchPages, TenTimesTheLabelsTakeNoMoreMemory)
{
    if (const QByteArray labels = qgetenv("ETIQUETA_LOTE_ETIQUETAS"); !labels.isEmpty()) {
        // The job itself, in the process the test started for it.
        Batch batch;
        batch.products.rows = labels.toInt();
        QTemporaryDir out;
        PrintRoad::toFile(batch.layout->jobPages(), QString(), 1, out.filePath(QStringLiteral("lote.pdf")));
        ASSERT_EQ(pdfPageCount(out.filePath(QStringLiteral("lote.pdf"))), batch.products.rows);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("pico: %ld KB\n", usage.ru_maxrss);
        return;
    }
    auto peakKb = [](int labels) {
        QProcess job;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ETIQUETA_LOTE_ETIQUETAS"), QString::number(labels));
        job.setProcessEnvironment(environment);
        job.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=BatchPages.TenTimesTheLabelsTakeNoMoreMemory")});
        // A bound against a hang, not a speed: minutes under a sanitizer on a busy machine.
        EXPECT_TRUE(job.waitForFinished(20 * 60 * 1000));
        const QString said = QString::fromLocal8Bit(job.readAllStandardOutput() + job.readAllStandardError());
        EXPECT_EQ(job.exitStatus(), QProcess::NormalExit) << said.toStdString();
        EXPECT_EQ(job.exitCode(), 0) << said.toStdString();
        const qsizetype at = said.indexOf(QStringLiteral("pico: "));
        EXPECT_GE(at, 0) << said.toStdString();
        return at < 0 ? 0L : said.mid(at + 6).section(u' ', 0, 0).toLong();
    };
    const long few = peakKb(400), many = peakKb(4000);
    RecordProperty("pico_400_kb", int(few));
    RecordProperty("pico_4000_kb", int(many));
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the memory a sanitizer keeps is not the program's";
#else
    EXPECT_LT(many - few, 10 * 1024) << few << " KB for 400 labels, " << many << " KB for 4,000";
#endif
}
