// Distinct 100 x 29 mm shelf labels into one PDF, 1,000 and 10,000 of them: the engine (one job of the catalogue's
// EAN-13 gondola label whose page band runs over the batch's products, each label made, drawn and written in turn
// by Layout::exportPdf) against plain Qt + zint loops on the same descriptions, price and codes ("ARROZ TIPO 1 5KG
// i", R$ 24,90, 7891234 and i in five digits): lote_same_label (bench/lote/SameLabelLoop.cpp), which draws the very
// label the engine draws (its five texts in their fonts and boxes, the rule, the bars and the three groups of
// digits), the like-for-like yardstick; and the bare loop of ETIQUETA_BARE_LOOP (two texts, the digits, the bars),
// a smaller label, when it is built. Each side runs in a process of its own, in turns, so that each one's peak
// memory is its own, and all with the allocator setting the engine puts in force at its first PDF
// (PrinterOutput::kMmapThresholdBytes, kTrimThresholdBytes, given to each as GLIBC_TUNABLES):
//   bench_lote [runs] [labels]          the sides `runs` times each (default 5) at `labels` (default 1,000 and
//                                       then 10,000), then the medians, how the peak memory grows from the first
//                                       count to the last, and the peak memory of the print road's job (road,
//                                       below) at each count; with ETIQUETA_FILA=<queue>, also that of the batch
//                                       printed to that queue of the print server (fila, below)
//   bench_lote engine out.pdf [labels]  the engine alone (what the turns run; under callgrind too)
//   bench_lote road LAYOUT [labels]     the labels placed for a Brother QL-570 (its driver's PPD, as the print
//                                       server hands it), as a job to it is: where its border cuts the 100 x 29 mm
//                                       label turned along the 29 mm tape, the ink test looks at what lies there
//                                       ("frxREAN13Gondola"; "frxRSemCBGondolaMOD02", the black gondola, its white
//                                       texts cut; a label the printer cannot take, as the 100 x 30 mm
//                                       "frxREAN13GondolaMOD2", is refused, in the refusal's words); then every
//                                       label made again and drawn into the job's document, the temporary file
//                                       the print road sends. Under callgrind,
//                                       --toggle-collect='report::PrintRoad::drawingFor*' counts the placing (with
//                                       the making of each page, which its pass does).
//   bench_lote road LAYOUT labels margem  the same for a 300 dpi printer that leaves 1 mm around each label
//                                       (frxREAN13Gondola: its frame lies there, nothing else is cut).
//   bench_lote fila QUEUE [labels]      the batch printed to QUEUE of the print server (CUPS_SERVER), by the
//                                       print road, as Layout::print sends it.
//   bench_lote instrucoes [labels]      each side once under callgrind (valgrind on the PATH): the instructions
//                                       it runs, which the machine's other work does not move; takes minutes.
//   bench_lote saida DIR [labels [NAME]]  every layout of the program (those whose name holds NAME) filled with
//                                       the batch's products (default 12), written to DIR as a PDF, a printer's PDF
//                                       at 203 dpi and images of its first pages at 203, 300 and 600 dpi: what a
//                                       change to the drawing is compared on; "NAME-lote.pdf", the same batch as one
//                                       job made page by page, for comparing the two ways. Run with QT_HASH_SEED=0,
//                                       or the order of a PDF's fonts changes from run to run; layouts printing the
//                                       time differ anyway.
// The machine's other work moves the times: compare the sides of one run, not runs of different days.
#include "platform/report/DataSource.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrintRoad.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/QueueCapabilities.h"
#include "platform/report/ReportError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// The EAN-13 of the bare loop's 12 digits, with the check digit zint adds.
QString ean13(int i)
{
    const QString twelve = QStringLiteral("7891234%1").arg(i, 5, 10, QChar(u'0'));
    int sum = 0;
    for (int d = 0; d < 12; ++d)
        sum += twelve.at(d).digitValue() * (d % 2 ? 3 : 1);
    return twelve + QString::number((10 - sum % 10) % 10);
}

// The batch's products, each row's values made when it is read (as the bare loop makes its texts): the data
// takes no memory that grows with the batch.
class Products : public report::DataSource {
public:
    explicit Products(int rows) : m_rows(rows) {}
    QString name() const override { return QStringLiteral("frxDBDataset1"); }
    bool isOpen() const override { return true; }
    int rowCount() const override { return m_rows; }
    int currentRow() const override { return m_rows > 0 ? 0 : -1; }
    int fieldIndex(const QString& field) const override { return int(fields().indexOf(field.toLower())); }
    QVariant value(int row, int field) const override
    {
        switch (field) {
        case 0:
            return QStringLiteral("ARROZ TIPO 1 5KG %1").arg(row);
        case 1:
            return 24.90;
        case 3:
            return row + 1;
        case 4:
            return QStringLiteral("UN");
        case 5:
            return ean13(row);
        default:
            return {};
        }
    }
    static const QStringList& fields()
    {
        static const QStringList names{QStringLiteral("descricao"),     QStringLiteral("preco"),
                                       QStringLiteral("precoantigo"),   QStringLiteral("codproduto"),
                                       QStringLiteral("unidademedida"), QStringLiteral("codigobarra")};
        return names;
    }

private:
    int m_rows;
};

// Each label of the batch prepared on its own, its pages put together: what each layout's output is compared on.
report::PreparedReport batchOf(const QString& layout, int labels,
                               const QString& owner = QStringLiteral("TFImprimeEtiqueta"))
{
    using namespace report;
    Layout& gondola = report::layout(owner, layout);
    PreparedReport batch;
    batch.layoutName = gondola.name();
    for (int i = 0; i < labels; ++i) {
        MemoryDataSource produto(QStringLiteral("frxDBDataset1"), Products::fields());
        const Products all(labels);
        QVariantList row;
        for (int f = 0; f < int(Products::fields().size()); ++f)
            row << all.value(i, f);
        produto.addRow(row);
        gondola.setDataSource(QStringLiteral("frxDBDataset1"), &produto);
        const PreparedReport& one = gondola.prepare();
        batch.pages.insert(batch.pages.end(), one.pages.begin(), one.pages.end());
        gondola.setDataSource(QStringLiteral("frxDBDataset1"), nullptr);
    }
    return batch;
}

// The batch as one job of the engine: the label's design with its page band running over the products (one
// label a page), so the job's pages are made as its print reaches them.
struct BatchJob {
    BatchJob(const QString& layout, int labels, const QString& owner = QStringLiteral("TFImprimeEtiqueta"))
        : products(labels)
    {
        using namespace report;
        LayoutDefinition design = *LayoutRegistry::instance().definition(owner, layout);
        for (PageDefinition& page : design.pages)
            for (Band& band : page.bands)
                if (band.kind == BandKind::Page) {
                    band.kind = BandKind::Data;
                    band.dataset = products.name();
                    band.height = page.height;
                }
        job = std::make_unique<Layout>(std::move(design));
        job->setDataSource(products.name(), &products);
    }
    Products products;
    std::unique_ptr<report::Layout> job;
};

int engine(const QString& path, int labels)
{
    QElapsedTimer timer;
    timer.start();
    BatchJob batch(QStringLiteral("frxREAN13Gondola"), labels);
    batch.job->exportPdf(path);
    std::fprintf(stderr, "%d labels in %lld ms\n", labels, timer.elapsed());
    return 0;
}

int placed(const report::QueueCapabilities& queue, const QString& printer, const QString& layout, int labels);

int road(const QString& layout, int labels, bool margins)
{
    using namespace report;
    QueueFacts facts;
    if (margins) {
        // A 300 dpi label printer that leaves a millimetre unprinted around every label.
        facts.defaultDpi = 300;
        facts.customMaxMm = QSizeF(108, 1000);
        facts.customMargins = PaperMargins{1, 1, 1, 1};
        return placed(QueueCapabilities(facts), QStringLiteral("Margem"), layout, labels);
    }
    QProcess driver;
    driver.start(QStringLiteral("/usr/lib/cups/driver/ptouch"),
                 {QStringLiteral("cat"), QStringLiteral("ptouch:0/ppd/ptouch-driver/Brother-QL-570-ptouch-ql.ppd")});
    if (!driver.waitForFinished(60000) || driver.exitCode() != 0) {
        std::fprintf(stderr, "No QL-570 PPD from the ptouch driver.\n");
        return 2;
    }
    facts.ppd = driver.readAllStandardOutput();
    return placed(QueueCapabilities(facts), QStringLiteral("QL-570"), layout, labels);
}

int placed(const report::QueueCapabilities& queue, const QString& printer, const QString& layout, int labels)
{
    using namespace report;
    int asked = 0;
    const ScopedPrintQuestion yes([&](const QString&) { return ++asked > 0; });
    QElapsedTimer timer;
    try {
        BatchJob batch(layout, labels);
        const PreparedPages pages = batch.job->jobPages();
        timer.start();
        const JobDrawing drawing = PrintRoad::drawingFor(pages, &queue, printer);
        const qint64 placed = timer.elapsed();
        const std::unique_ptr<QTemporaryFile> pdf = PrinterOutput::printerDocument(pages, drawing, 1);
        std::fprintf(stderr, "%d labels of %s: placed in %lld ms (%d asked), the job's PDF %lld ms, %lld bytes\n",
                     labels, qPrintable(layout), placed, asked, timer.elapsed() - placed, pdf->size());
    } catch (const Error& e) {
        // A layout the program does not have, or a label the printer cannot take: nothing to measure.
        std::fprintf(stderr, "%s on %s: %s\n", qPrintable(layout), qPrintable(printer), qPrintable(e.message()));
        return 1;
    }
    return 0;
}

// The batch printed to `queue` of the print server, as Layout::print sends it.
int fila(const QString& queue, int labels)
{
    using namespace report;
    const ScopedPrintQuestion yes([](const QString&) { return true; });
    QElapsedTimer timer;
    timer.start();
    try {
        BatchJob batch(QStringLiteral("frxREAN13Gondola"), labels);
        batch.job->printOptions().printerName = queue;
        batch.job->print();
    } catch (const Error& e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(queue), qPrintable(e.message()));
        return 1;
    }
    std::fprintf(stderr, "%d labels to %s in %lld ms\n", labels, qPrintable(queue), timer.elapsed());
    return 0;
}

// Each layout's output of the batch, for comparing the drawing before and after a change.
int saida(const QString& dir, int labels, const QString& only)
{
    using namespace report;
    int failed = 0;
    for (const QString& id : LayoutRegistry::instance().available()) {
        if (!id.contains(only, Qt::CaseInsensitive))
            continue;
        const QString owner = id.section(u'/', 0, 0), name = id.section(u'/', 1);
        const QString base = dir + u'/' + owner + u'_' + name;
        try {
            const PreparedReport batch = batchOf(name, labels, owner);
            if (batch.pages.empty())
                continue;
            PrinterOutput::writePdf(batch, base + QStringLiteral(".pdf"));
            BatchJob(name, labels, owner).job->exportPdf(base + QStringLiteral("-lote.pdf"));
            QFile printer(base + QStringLiteral("-203.pdf"));
            if (!printer.open(QIODevice::WriteOnly) || printer.write(PrinterOutput::printerPdf(batch, 203, 1)) < 0)
                ++failed;
            for (size_t page = 0; page < std::min<size_t>(batch.pages.size(), 3); ++page)
                for (const int dpi : {203, 300, 600})
                    if (!PageRenderer::toImage(batch.pages[page], dpi)
                             .save(QStringLiteral("%1-%2-%3.png").arg(base).arg(page).arg(dpi)))
                        ++failed;
        } catch (const Error& e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(id), qPrintable(e.message()));
        }
    }
    return failed > 0 ? 1 : 0;
}

struct Run {
    double seconds = 0;
    long peakKb = 0;
    bool ok = false;
};

// The allocator setting the engine puts in force at its first PDF, as glibc takes it from the environment: each
// side starts with it, so neither pays for page faults the other is spared.
std::string allocatorSetting()
{
    return "GLIBC_TUNABLES=glibc.malloc.mmap_threshold=" +
           std::to_string(report::PrinterOutput::kMmapThresholdBytes) +
           ":glibc.malloc.trim_threshold=" + std::to_string(report::PrinterOutput::kTrimThresholdBytes);
}

// A program run to its end with the allocator setting, its time and peak memory.
Run timed(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> settings{allocatorSetting()};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("GLIBC_TUNABLES=", 0) != 0)
            settings.emplace_back(*e);
    std::vector<char*> env;
    for (std::string& e : settings)
        env.push_back(e.data());
    env.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), env.data()) != 0)
        return {};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return {};
    return {timer.nsecsElapsed() / 1e9, usage.ru_maxrss, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// The instructions a program runs to its end, counted by callgrind; 0 when it could not be counted.
qint64 instructions(const QString& program, const QStringList& args)
{
    QProcess valgrind;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString setting = QString::fromStdString(allocatorSetting());
    environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    valgrind.setProcessEnvironment(environment);
    valgrind.start(QStringLiteral("valgrind"),
                   QStringList{QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=/dev/null"),
                               program} +
                       args);
    // A 1,000-label batch takes a few minutes under callgrind on a busy machine; half an hour at most.
    if (!valgrind.waitForFinished(30 * 60 * 1000) || valgrind.exitCode() != 0) {
        valgrind.kill();
        valgrind.waitForFinished(5000);
        return 0;
    }
    const QString log = QString::fromLocal8Bit(valgrind.readAllStandardError());
    const qsizetype at = log.lastIndexOf(QStringLiteral("Collected :"));
    return at < 0 ? 0 : log.mid(at + 11).section(u'\n', 0, 0).trimmed().toLongLong();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc >= 3 && mode == "engine") {
        QApplication app(argc, argv);
        return engine(QString::fromLocal8Bit(argv[2]), argc > 3 ? std::atoi(argv[3]) : 1000);
    }
    if (argc >= 3 && mode == "road") {
        QApplication app(argc, argv);
        return road(QString::fromLocal8Bit(argv[2]), argc > 3 ? std::atoi(argv[3]) : 1000,
                    argc > 4 && std::string(argv[4]) == "margem");
    }
    if (argc >= 3 && mode == "fila") {
        QApplication app(argc, argv);
        return fila(QString::fromLocal8Bit(argv[2]), argc > 3 ? std::atoi(argv[3]) : 1000);
    }
    if (argc >= 3 && mode == "saida") {
        QApplication app(argc, argv);
        return saida(QString::fromLocal8Bit(argv[2]), argc > 3 ? std::atoi(argv[3]) : 12,
                     argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString());
    }
    const std::string same = qEnvironmentVariableIsSet("ETIQUETA_SAME_LABEL_LOOP")
                                 ? qEnvironmentVariable("ETIQUETA_SAME_LABEL_LOOP").toStdString()
                                 : std::string(ETIQUETA_SAME_LABEL_LOOP);
    const std::string bare = qEnvironmentVariableIsSet("ETIQUETA_BARE_LOOP")
                                 ? qEnvironmentVariable("ETIQUETA_BARE_LOOP").toStdString()
                                 : std::string(ETIQUETA_BARE_LOOP);
    // The sides, the engine first and the like-for-like loop second: the ratios are against that one.
    struct Side {
        const char* name;
        std::vector<std::string> argv; // the output and the count follow
    };
    std::vector<Side> sides{{"engine", {argv[0], "engine"}}, {"same-label loop", {same}}};
    if (!bare.empty() && QFile::exists(QString::fromStdString(bare)))
        sides.push_back({"bare loop", {bare}});
    QTemporaryDir dir;
    const std::string out = dir.filePath(QStringLiteral("lote.pdf")).toStdString();
    if (mode == "instrucoes") {
        QCoreApplication app(argc, argv);
        const QString count = QString::fromStdString(argc > 2 ? argv[2] : "1000");
        std::printf("under callgrind, %s labels...\n", qPrintable(count));
        std::fflush(stdout);
        std::vector<qint64> counted;
        for (const Side& side : sides) {
            QStringList args;
            for (size_t i = 1; i < side.argv.size(); ++i)
                args << QString::fromStdString(side.argv[i]);
            counted.push_back(instructions(QString::fromStdString(side.argv[0]),
                                           args << QString::fromStdString(out) << count));
            if (counted.back() <= 0) {
                std::fprintf(stderr, "Callgrind did not count the %s.\n", side.name);
                return 1;
            }
        }
        for (size_t i = 0; i < sides.size(); ++i) {
            std::printf("%s labels: %s %.3f G instructions", qPrintable(count), sides[i].name, counted[i] / 1e9);
            if (i > 0)
                std::printf(", engine / %s %.2fx", sides[i].name, double(counted[0]) / double(counted[i]));
            std::printf("\n");
        }
        return 0;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::vector<std::string> counts =
        argc > 2 ? std::vector<std::string>{argv[2]} : std::vector<std::string>{"1000", "10000"};
    struct Medians {
        std::vector<double> seconds, kb; // a side each
        double roadKb = 0, queueKb = 0;
    };
    std::vector<Medians> at;
    const QString queue = qEnvironmentVariable("ETIQUETA_FILA");
    for (const std::string& labels : counts) {
        std::vector<std::vector<double>> seconds(sides.size()), kb(sides.size());
        for (int i = 0; i < runs; ++i) {
            std::printf("%s labels, run %d:", labels.c_str(), i + 1);
            for (size_t s = 0; s < sides.size(); ++s) {
                std::vector<std::string> args = sides[s].argv;
                args.push_back(out);
                args.push_back(labels);
                const Run r = timed(args);
                if (!r.ok) {
                    std::fprintf(stderr, "\nThe %s failed.\n", sides[s].name);
                    return 1;
                }
                std::printf("   %s %.3f s %ld KB", sides[s].name, r.seconds, r.peakKb);
                std::fflush(stdout);
                seconds[s].push_back(r.seconds);
                kb[s].push_back(double(r.peakKb));
            }
            std::printf("\n");
        }
        Medians m;
        for (size_t s = 0; s < sides.size(); ++s) {
            m.seconds.push_back(median(seconds[s]));
            m.kb.push_back(median(kb[s]));
        }
        // The print road's job: its memory, which the machine's load does not move.
        const Run road = timed({argv[0], "road", "frxREAN13Gondola", labels});
        if (!road.ok) {
            std::fprintf(stderr, "The print road's job failed.\n");
            return 1;
        }
        m.roadKb = double(road.peakKb);
        std::printf("%s labels, the print road's job (QL-570): %.3f s %ld KB\n", labels.c_str(), road.seconds,
                    road.peakKb);
        if (!queue.isEmpty()) {
            const Run printed = timed({argv[0], "fila", queue.toStdString(), labels});
            if (!printed.ok) {
                std::fprintf(stderr, "The print to %s failed.\n", qPrintable(queue));
                return 1;
            }
            m.queueKb = double(printed.peakKb);
            std::printf("%s labels, printed to %s: %.3f s %ld KB\n", labels.c_str(), qPrintable(queue),
                        printed.seconds, printed.peakKb);
        }
        at.push_back(m);
    }
    std::printf("all with %s\n", allocatorSetting().c_str());
    for (size_t i = 0; i < at.size(); ++i) {
        std::printf("%s labels, medians:", counts[i].c_str());
        for (size_t s = 0; s < sides.size(); ++s)
            std::printf(" %s %.3f s %.0f KB;", sides[s].name, at[i].seconds[s], at[i].kb[s]);
        std::printf("\n");
        for (size_t s = 1; s < sides.size(); ++s)
            std::printf("  engine / %s: %.2fx time, %.2fx memory\n", sides[s].name, at[i].seconds[0] / at[i].seconds[s],
                        at[i].kb[0] / at[i].kb[s]);
    }
    if (at.size() > 1) {
        std::printf("peak memory, %s labels / %s:", counts.back().c_str(), counts.front().c_str());
        for (size_t s = 0; s < sides.size(); ++s)
            std::printf(" %s %.2fx;", sides[s].name, at.back().kb[s] / at.front().kb[s]);
        std::printf(" the print road's job %.2fx", at.back().roadKb / at.front().roadKb);
        if (!queue.isEmpty())
            std::printf("; printed to %s %.2fx", qPrintable(queue), at.back().queueKb / at.front().queueKb);
        std::printf("\n");
    }
    return 0;
}
