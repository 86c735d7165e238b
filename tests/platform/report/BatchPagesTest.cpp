// A batch of labels as one job (a data band over many products, one label a page): no page is held longer
// than it is looked at, however long the batch; every page is looked at before anything is asked or written,
// and what is written is what was asked about.
#include "ReportTestTools.h"

#include "platform/report/DataSource.h"
#include "platform/report/Layout.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrintRoad.h"
#include "platform/report/ReportError.h"
#include "platform/rtl/DateTime.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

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
