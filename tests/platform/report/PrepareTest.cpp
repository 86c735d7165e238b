// Preparing pages (page band at the current rows, data bands per row, columns, page breaks), the object API the
// label code uses in a job (the design back for the next one), and what a job hands to its output, seen
// through the recording sink.
#include "ReportTestTools.h"

#include "platform/report/LayoutRegistry.h"
#include "platform/report/RecordingSink.h"
#include "platform/report/ReportError.h"
#include "tests/support/Servers.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Each call reads the Faixas fixture into a new Layout owned by the caller, so one test's data
// sources and object changes never reach another.
std::unique_ptr<Layout> faixas()
{
    return Layout::fromFile(testsupport::fixturePath(QStringLiteral("report/layouts/Testes/Faixas.json")));
}

// Returns pointers to every item on the page whose name equals name, case included, in the page's
// own item order. The tests index into that order, and an absent name yields an empty vector
// rather than an error.
std::vector<const PreparedItem*> named(const PreparedPage& page, const QString& name)
{
    std::vector<const PreparedItem*> out;
    for (const PreparedItem& item : page.items)
        if (item.name == name)
            out.push_back(&item);
    return out;
}

} // namespace

TEST(Prepare, DataBandsRepeatPerRowAcrossColumnsAndPages)
{
    // Each price is 1.5 times the row number, so the ten prices sum to 1.5 × 55 = 82.5, the "Total
    // R$ 82,50" checked on the last page.
    MemoryDataSource itens(QStringLiteral("Itens"), {QStringLiteral("nome"), QStringLiteral("preco")});
    for (int i = 1; i <= 10; ++i)
        itens.addRow({QStringLiteral("Item %1").arg(i), i * 1.5});
    // The cursor is zero-based: row 4 holds "Item 5", which the page band's "Atual" field must
    // show. Preparing must leave the cursor at 4.
    itens.setCurrentRow(4);
    auto layout = faixas();
    layout->setDataSource(QStringLiteral("itens"), &itens);

    // r refers to the layout's prepared report. Its problems list is joined into the failure
    // message when the page count is off.
    const PreparedReport& r = layout->prepare();
    ASSERT_EQ(r.pages.size(), 2u) << r.problems.join(u'\n').toStdString();
    // 2 columns x 4 rows fit between 6 mm and the 35 mm data bottom; the last two rows go to page 2.
    const auto nomes1 = named(r.pages[0], QStringLiteral("Nome"));
    const auto nomes2 = named(r.pages[1], QStringLiteral("Nome"));
    // Ten rows at eight per page (2 columns × 4 rows) leave exactly two rows for page 2.
    ASSERT_EQ(nomes1.size(), 8u);
    ASSERT_EQ(nomes2.size(), 2u);
    EXPECT_EQ(nomes1[0]->text, QStringLiteral("1. Item 1"));
    EXPECT_EQ(nomes1[1]->text, QStringLiteral("2. Item 2"));
    EXPECT_EQ(nomes2[1]->text, QStringLiteral("10. Item 10"));
    // Column 2 starts at half the page less the gap; rows step by the band height.
    EXPECT_DOUBLE_EQ(nomes1[0]->rectMm.left(), 0);
    // Items fill across the columns before going down: item 1 is at left 0, item 2 at left 31, and
    // item 3 starts the next row.
    EXPECT_DOUBLE_EQ(nomes1[1]->rectMm.left(), 31);
    EXPECT_DOUBLE_EQ(nomes1[0]->rectMm.top(), 6);
    // The rows are 7 mm apart (6 then 13). Four rows therefore end at 6 + 4 × 7 = 34 mm, inside
    // the 35 mm bottom, while a fifth would end at 41.
    EXPECT_DOUBLE_EQ(nomes1[2]->rectMm.top(), 13);
    // Page 2 restarts its data rows at the same 6 mm top.
    EXPECT_DOUBLE_EQ(nomes2[0]->rectMm.top(), 6);
    // The second price, 2 × 1.5 = 3, is printed with a decimal comma and two decimals.
    EXPECT_EQ(named(r.pages[0], QStringLiteral("Preco"))[1]->text, QStringLiteral("3,00"));

    // The page band is on both pages, reads the current row, and the cursor did not move.
    EXPECT_EQ(named(r.pages[0], QStringLiteral("Titulo"))[0]->text, QStringLiteral("Lista - pág. 1"));
    EXPECT_EQ(named(r.pages[1], QStringLiteral("Titulo"))[0]->text, QStringLiteral("Lista - pág. 2"));
    // The page band on page 2 still reads the cursor row (index 4), not the last data row printed.
    EXPECT_EQ(named(r.pages[1], QStringLiteral("Atual"))[0]->text, QStringLiteral("Item 5"));
    EXPECT_EQ(itens.currentRow(), 4);
    // The total and the count appear only on the last page, after all ten rows.
    EXPECT_TRUE(named(r.pages[0], QStringLiteral("Total")).empty());
    EXPECT_EQ(named(r.pages[1], QStringLiteral("Total"))[0]->text, QStringLiteral("Total R$ 82,50"));
    EXPECT_EQ(named(r.pages[1], QStringLiteral("Quantidade"))[0]->text, QStringLiteral("10 itens"));
}

TEST(Prepare, EmptyOrClosedDatasetsPrintNoRowsAndEmptyFields)
{
    // No rows are added, so the dataset is open but empty.
    MemoryDataSource itens(QStringLiteral("Itens"), {QStringLiteral("nome"), QStringLiteral("preco")});
    auto layout = faixas();
    layout->setDataSource(QStringLiteral("Itens"), &itens);
    // Even with no rows one page is produced; it holds the page band with its data field left
    // empty.
    const PreparedReport& empty = layout->prepare();
    ASSERT_EQ(empty.pages.size(), 1u);
    EXPECT_TRUE(named(empty.pages[0], QStringLiteral("Nome")).empty());
    EXPECT_EQ(named(empty.pages[0], QStringLiteral("Atual"))[0]->text, QString());

    // A row now exists, but closing the dataset must make it behave as if it had none.
    itens.addRow({QStringLiteral("A"), 1});
    itens.setOpen(false);
    // The same layout is prepared again after its data changed.
    const PreparedReport& closed = layout->prepare();
    EXPECT_TRUE(named(closed.pages[0], QStringLiteral("Nome")).empty());
    EXPECT_EQ(named(closed.pages[0], QStringLiteral("Atual"))[0]->text, QString());
    EXPECT_TRUE(named(closed.pages[0], QStringLiteral("Total")).empty()); // a caption without its value
    // The count reads zero from the closed dataset, while the total's value item is left out
    // entirely.
    EXPECT_EQ(named(closed.pages[0], QStringLiteral("Quantidade"))[0]->text, QStringLiteral("0 itens"));
}

TEST(Prepare, ThreeAcrossLayoutPrintsTheCurrentProductInEveryColumn)
{
    // report::layout returns a reference that every lookup of the same pair of names shares.
    // Whatever this test binds to it must therefore be unbound before the test ends.
    Layout& layout = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxREan133por1"));
    auto produto = reporttest::productRow(QStringLiteral("FEIJAO PRETO 1KG"), 8.99, QStringLiteral("7891000100103"));
    // The barcode data comes from this second dataset, while the description comes from the
    // product row.
    MemoryDataSource codigo(QStringLiteral("frxDBDCodigodeBarra"), {QStringLiteral("codigobarra")});
    codigo.addRow({QStringLiteral("7896004000015")});
    layout.setDataSource(QStringLiteral("frxDBDataset1"), produto.get());
    layout.setDataSource(QStringLiteral("frxDBDCodigodeBarra"), &codigo);

    RecordingSink sink;
    layout.setSink(&sink);
    // These options travel with the recorded job; printer name and copies are checked on it below.
    layout.printOptions().printerName = QStringLiteral("Argox");
    layout.printOptions().copies = 2;
    layout.printOptions().showDialog = false;
    // Prepared explicitly first. print returns whether a job was sent, and the sink then holds
    // that job.
    layout.prepare();
    ASSERT_TRUE(layout.print());
    // Detached before the local sink is destroyed, since the layout outlives this test.
    layout.setSink(nullptr);

    ASSERT_EQ(sink.jobs().size(), 1u);
    const RecordedJob& job = sink.jobs().front();
    EXPECT_EQ(job.kind, JobKind::Print);
    EXPECT_EQ(job.layoutName, QStringLiteral("frxREan133por1"));
    EXPECT_EQ(job.printerName, QStringLiteral("Argox"));
    EXPECT_EQ(job.copies, 2);
    ASSERT_EQ(job.pages.size(), 1u);
    // The recorded page keeps the layout's page size.
    EXPECT_EQ(job.pages[0].sizeMm, QSizeF(106, 20));
    // Three columns across the page, each a description over a barcode of the current product.
    std::vector<double> texts, barcodes;
    // Only text and barcode objects are collected. Each column must repeat the product text and
    // the second dataset's code, encoded as EAN-13 without error.
    for (const RecordedObject& o : job.pages[0].objects) {
        if (o.kind == ObjectKind::Text) {
            EXPECT_EQ(o.text, QStringLiteral("FEIJAO PRETO 1KG"));
            texts.push_back(o.rectMm.left());
        } else if (o.kind == ObjectKind::Barcode) {
            EXPECT_EQ(o.barcodeData, QStringLiteral("7896004000015"));
            EXPECT_EQ(o.symbology, QStringLiteral("ean13"));
            EXPECT_TRUE(o.barcodeError.isEmpty());
            barcodes.push_back(o.rectMm.left());
        }
    }
    ASSERT_EQ(texts.size(), 3u);
    ASSERT_EQ(barcodes.size(), 3u);
    // Object order on the page is not relied on, so the lefts are sorted and checked as left,
    // middle and right columns.
    std::sort(texts.begin(), texts.end());
    EXPECT_LT(texts[0], 10);
    EXPECT_GT(texts[1], 30);
    EXPECT_GT(texts[2], 65);
    // Unbinding the local datasets keeps the shared layout from pointing at them after they are
    // destroyed.
    layout.setDataSource(QStringLiteral("frxDBDataset1"), nullptr);
    layout.setDataSource(QStringLiteral("frxDBDCodigodeBarra"), nullptr);
}

TEST(Prepare, ObjectSettingsLastForTheirJobAndTheDesignComesBack)
{
    auto produto = reporttest::productRow(QStringLiteral("LEITE 1L"), 4.79, QStringLiteral("7891234567895"));
    // The product is registered globally instead of bound to one layout, so the layout looked up
    // below finds it without setDataSource. It is unregistered before the end.
    registerDataSource(produto.get());
    RecordingSink sink;
    // Captures the jobs of layouts given no sink here, such as gondola, for as long as recorder
    // lives.
    ScopedJobRecorder recorder(&sink);

    Layout& gondola = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxREAN13Gondola"));
    // Starts a job: from here object and option changes go to the job's working objects, while the
    // design stays as loaded.
    gondola.beginJob();
    // The design position is kept for comparison with the definition and with the later preview.
    const Distance codigoLeft = gondola.object(QStringLiteral("MemoCodigo")).left();
    // The variable's starting value, checked again after the registry begins a new job.
    const QVariant tipoPreco = gondola.variable(QStringLiteral("TipoPreco"));
    gondola.setVariable(QStringLiteral("TipoPreco"), 2);
    // "barcode1" finds the object the recorded page calls "BarCode1", so object lookup here
    // ignores case. findObject returns null for an unknown name, whereas object throws Error.
    LayoutObject* barcode = gondola.findObject(QStringLiteral("barcode1"));
    ASSERT_NE(barcode, nullptr);
    barcode->setSymbology(Symbology::Code128);
    barcode->setBarcodeData(QStringLiteral("ABC-123"));
    gondola.object(QStringLiteral("MemoCodigo")).setLeft(Distance::mm(60));
    gondola.object(QStringLiteral("MemoUnidade")).setVisible(false);
    gondola.printOptions().copies = 4;
    gondola.printOptions().printerName = QStringLiteral("Argox");
    EXPECT_EQ(gondola.findObject(QStringLiteral("NaoExiste")), nullptr);
    EXPECT_THROW(gondola.object(QStringLiteral("NaoExiste")), Error);
    // The design stays as the file has it while the job changes its working objects.
    for (const Band& b : gondola.definition().pages.front().bands)
        for (const LayoutObject& o : b.objects)
            if (o.name() == QStringLiteral("MemoCodigo")) {
                // MemoCodigo in the definition keeps its design left despite setLeft(60 mm) on the
                // working object.
                EXPECT_EQ(o.left().toMm(), codigoLeft.toMm());
            }
    // This first job carries four copies, printer Argox, the Code128 data, the moved MemoCodigo
    // and the hidden MemoUnidade.
    gondola.prepare();
    gondola.print();

    // The next job of the same layout (as the program finds it again) starts from the design; the variables
    // stay until a job begins.
    Layout& again = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxREAN13Gondola"));
    // Looking the layout up again gives back the design's options (one copy, no printer), but the
    // variable set during the job remains.
    EXPECT_EQ(again.printOptions().copies, 1);
    EXPECT_TRUE(again.printOptions().printerName.isEmpty());
    EXPECT_EQ(again.variable(QStringLiteral("TipoPreco")), QVariant(2));
    again.showPreview();
    // Beginning a job through the registry restores the variable to its design value.
    LayoutRegistry::instance().beginJob();
    EXPECT_EQ(again.variable(QStringLiteral("TipoPreco")), tipoPreco);
    unregisterDataSource(produto.get());

    // Two jobs were recorded: the print and the preview.
    ASSERT_EQ(sink.jobs().size(), 2u);
    const RecordedPage& primeira = sink.jobs()[0].pages.front();
    EXPECT_EQ(sink.jobs()[0].copies, 4);
    EXPECT_EQ(sink.jobs()[0].printerName, QStringLiteral("Argox"));
    ASSERT_NE(primeira.find(QStringLiteral("BarCode1")), nullptr);
    EXPECT_EQ(primeira.find(QStringLiteral("BarCode1"))->barcodeData, QStringLiteral("ABC-123"));
    EXPECT_EQ(primeira.find(QStringLiteral("BarCode1"))->symbology, QStringLiteral("code128"));
    // The moved object is at 60 mm, and the hidden one is absent from the recorded page rather
    // than drawn blank.
    EXPECT_DOUBLE_EQ(primeira.find(QStringLiteral("MemoCodigo"))->rectMm.left(), 60);
    EXPECT_EQ(primeira.find(QStringLiteral("MemoUnidade")), nullptr);

    const RecordedJob& segunda = sink.jobs()[1];
    // The preview shows the design: default copies and printer, EAN-13 data from the product row,
    // and every object in place.
    EXPECT_EQ(segunda.kind, JobKind::Preview);
    EXPECT_EQ(segunda.copies, 1);
    EXPECT_TRUE(segunda.printerName.isEmpty());
    const RecordedPage& page = segunda.pages.front();
    ASSERT_NE(page.find(QStringLiteral("BarCode1")), nullptr);
    EXPECT_EQ(page.find(QStringLiteral("BarCode1"))->barcodeData, QStringLiteral("7891234567895"));
    EXPECT_EQ(page.find(QStringLiteral("BarCode1"))->symbology, QStringLiteral("ean13"));
    EXPECT_DOUBLE_EQ(page.find(QStringLiteral("MemoCodigo"))->rectMm.left(), codigoLeft.toMm());
    EXPECT_NE(page.find(QStringLiteral("MemoUnidade")), nullptr);
    EXPECT_EQ(page.find(QStringLiteral("MemoDescricao"))->text, QStringLiteral("LEITE 1L"));
}

// Whatever a job changes, and however it ends (or stops before printing, when the next job's beginning puts
// the design back), the next job prints what a layout fresh from the file prints.
TEST(Prepare, EveryEndOfAJobGivesTheNextTheDesign)
{
    // The pictures live in a temporary folder removed with dir. Red is the design's picture and
    // blue the replacement used by one change.
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    const QString outra = dir.filePath(QStringLiteral("outra.png"));
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(logo));
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(outra));
    // One page band holding a text, an EAN-13 barcode, and a picture whose file path is spliced
    // into the JSON.
    const QByteArray json = R"({"format": "etiqueta-layout/1", "name": "Projeto", "pages": [{"width": 60,
        "height": 30, "bands": [{"kind": "page", "objects": [
        {"type": "text", "name": "T", "left": 0, "top": 0, "width": 40, "height": 6, "text": "Preço", "font": {"size": 9}},
        {"type": "barcode", "name": "B", "left": 0, "top": 8, "width": 36, "height": 14, "symbology": "ean13",
         "data": "7891234567895"},
        {"type": "picture", "name": "P", "left": 40, "top": 8, "width": 20, "height": 10, "file": ")" +
                            logo.toUtf8() + R"("}]}]}]})";

    RecordingSink sink;
    // Prints with the dialog off and returns the job just recorded, which is the last one in the
    // sink.
    auto trabalho = [&](Layout& l) -> const RecordedJob& {
        l.printOptions().showDialog = false;
        l.print();
        return sink.jobs().back();
    };
    auto fresca = reporttest::layoutFromJson(json);
    fresca->setSink(&sink);
    // Held by value, so jobs recorded later in the loop leave this baseline unchanged.
    const RecordedJob esperado = trabalho(*fresca);
    ASSERT_TRUE(esperado.report);

    // The last change keeps a pointer across a finished job and writes through it afterwards; that
    // write must not reach the next job either.
    const std::pair<const char*, std::function<void(Layout&)>> mudancas[] = {
        {"position", [](Layout& l) { l.object(QStringLiteral("T")).setLeft(Distance::mm(12)); }},
        {"size", [](Layout& l) { l.object(QStringLiteral("B")).setWidth(Distance::mm(20)); }},
        {"hidden", [](Layout& l) { l.object(QStringLiteral("T")).setVisible(false); }},
        {"font", [](Layout& l) { l.object(QStringLiteral("T")).setFontSize(20); }},
        {"text", [](Layout& l) { l.object(QStringLiteral("T")).setText(QStringLiteral("outro")); }},
        {"barcode", [](Layout& l) { l.object(QStringLiteral("B")).setSymbology(Symbology::Code128); }},
        {"picture", [&](Layout& l) { l.object(QStringLiteral("P")).setPictureFile(outra); }},
        {"no picture", [](Layout& l) { l.object(QStringLiteral("P")).setPictureFile(QString()); }},
        {"all objects", [](Layout& l) { for (LayoutObject* o : l.objects()) o->setVisible(false); }},
        {"copies", [](Layout& l) { l.printOptions().copies = 6; }},
        {"printer", [](Layout& l) { l.printOptions().printerName = QStringLiteral("Outra"); }},
        {"through an object kept from an earlier job",
         [](Layout& l) {
             LayoutObject* t = &l.object(QStringLiteral("T"));
             l.print();
             t->setLeft(Distance::mm(12));
         }},
    };
    // Ways a job can end, including a hook that throws and a job that never prints but is followed
    // by beginJob.
    const std::pair<const char*, std::function<void(Layout&)>> fins[] = {
        {"print", [](Layout& l) { l.print(); }},
        {"printCopies", [](Layout& l) { l.printCopies(2); }},
        {"printCopies with a hook", [](Layout& l) { l.printCopies(2, [](int) {}); }},
        {"preview", [](Layout& l) { l.showPreview(); }},
        {"pdf", [&](Layout& l) { l.exportPdf(dir.filePath(QStringLiteral("t.pdf"))); }},
        {"a failed job", [](Layout& l) { l.printCopies(2, [](int) { throw Error(QStringLiteral("falhou")); }); }},
        {"no job, the next one begins", [](Layout& l) { l.beginJob(); }},
    };
    // Every ending is tried with every change, 7 × 12 = 84 cases, each on a layout fresh from the
    // JSON.
    for (const auto& [fim, terminar] : fins) {
        for (const auto& [mudanca, mudar] : mudancas) {
            SCOPED_TRACE(testing::Message() << mudanca << " / " << fim);
            auto l = reporttest::layoutFromJson(json);
            l->setSink(&sink);
            mudar(*l);
            // The failing ending throws Error; it is swallowed so that the following job still
            // runs.
            try {
                terminar(*l);
            } catch (const Error&) {
            }
            // The job after the change must print the same pages, copies and printer as the
            // untouched layout did.
            const RecordedJob& depois = trabalho(*l);
            ASSERT_TRUE(depois.report);
            EXPECT_TRUE(samePages(*depois.report, *esperado.report));
            EXPECT_EQ(depois.copies, esperado.copies);
            EXPECT_EQ(depois.printerName, esperado.printerName);
            // The design itself never changed.
            const LayoutObject& t = l->definition().pages.front().bands.front().objects.front();
            // The definition's first object is T, which must still be at 0 mm, visible and at size
            // 9 as the JSON gives it.
            EXPECT_EQ(t.left().toMm(), 0);
            EXPECT_TRUE(t.isVisible());
            EXPECT_EQ(t.fontSize(), 9);
        }
    }
}

TEST(Prepare, CopiesBelowOnePrintNothing)
{
    RecordingSink sink;
    ScopedJobRecorder recorder(&sink);
    auto layout = faixas();
    // Zero and negative counts both make print return false, and no job reaches the recorder.
    for (int copies : {0, -3}) {
        layout->printOptions().copies = copies;
        EXPECT_FALSE(layout->print());
    }
    EXPECT_TRUE(sink.jobs().empty());
}

TEST(Prepare, BadBarcodeDataLeavesAnEmptyBoxAndTheReason)
{
    // Eight digits, which the gondola's EAN-13 barcode rejects.
    auto produto = reporttest::productRow(QStringLiteral("PRODUTO"), 1, QStringLiteral("78912345"));
    Layout& gondola = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxREAN13Gondola"));
    gondola.setDataSource(QStringLiteral("frxDBDataset1"), produto.get());
    // Preparing does not throw. The item keeps no barcode, an error text naming EAN-13, and the
    // object's name in the report problems.
    const PreparedReport& r = gondola.prepare();
    gondola.setDataSource(QStringLiteral("frxDBDataset1"), nullptr);
    const PreparedItem* bar = named(r.pages[0], QStringLiteral("BarCode1")).front();
    EXPECT_EQ(bar->barcode, nullptr);
    EXPECT_TRUE(bar->barcodeError.contains(QStringLiteral("EAN-13"))) << bar->barcodeError.toStdString();
    EXPECT_TRUE(r.problems.join(u'\n').contains(QStringLiteral("BarCode1"))) << r.problems.join(u'\n').toStdString();
    // The rest of the label is there.
    EXPECT_EQ(named(r.pages[0], QStringLiteral("MemoDescricao")).front()->text, QStringLiteral("PRODUTO"));
}

// A barcode whose data its symbology cannot encode makes the label wrong: printing, printing copies and the
// preview refuse it with the code and the reason, and nothing reaches the output. A barcode without data draws
// nothing and the label prints; copies prepared before a wrong one still go.
TEST(Prepare, ABarcodeItsSymbologyCannotEncodeIsNeverSent)
{
    RecordingSink sink;
    ScopedJobRecorder recorder(&sink);
    Layout& gondola = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxREAN13Gondola"));
    // Each case gives the barcode data, whether every job kind should reach the sink, and a text
    // the refusal's reason must contain.
    const struct {
        const char* codigo;
        bool imprime;
        const char* motivo;
    } casos[] = {
        {"ABCDEF1234567", false, "EAN-13 aceita só 12 ou 13 dígitos"},
        {"7890000900134", false, "dígito verificador inválido"},
        {"", true, ""},
        {"7891234567895", true, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        auto produto = reporttest::productRow(QStringLiteral("PRODUTO"), 1, QString::fromLatin1(c.codigo));
        gondola.setDataSource(QStringLiteral("frxDBDataset1"), produto.get());
        // Unbinds the per-case product on every exit from the iteration, since produto is
        // destroyed there.
        const auto desligar = qScopeGuard([&] { gondola.setDataSource(QStringLiteral("frxDBDataset1"), nullptr); });
        // Cleared per case so that the count checked at the end covers only this case's three
        // jobs.
        sink.clear();
        const std::function<void()> trabalhos[] = {[&] { gondola.print(); }, [&] { gondola.printCopies(3); },
                                                   [&] { gondola.showPreview(); }};
        for (const auto& trabalho : trabalhos) {
            // A new job for each kind, so changes from the previous kind cannot carry over.
            gondola.beginJob();
            if (c.imprime) {
                trabalho();
                continue;
            }
            try {
                trabalho();
                // Reached only if a bad code was sent without throwing.
                ADD_FAILURE() << "sent";
            } catch (const BarcodeError& e) {
                EXPECT_EQ(e.data(), QString::fromLatin1(c.codigo));
                EXPECT_EQ(e.objectName(), QStringLiteral("BarCode1"));
                // The message starts with the offending data in quotes; the reason is checked
                // separately.
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("Código de barras inválido \"%1\"").arg(c.codigo)))
                    << e.message().toStdString();
                EXPECT_TRUE(e.reason().contains(QString::fromUtf8(c.motivo))) << e.reason().toStdString();
            }
        }
        // Good or empty data records one job each for print, printCopies and preview; bad data
        // records none.
        EXPECT_EQ(sink.jobs().size(), c.imprime ? 3u : 0u);
    }

    // Per-copy data: the good copies before the wrong one print, the wrong one and those after it do not.
    auto produto = reporttest::productRow(QStringLiteral("PRODUTO"), 1, QStringLiteral("7891234567895"));
    gondola.setDataSource(QStringLiteral("frxDBDataset1"), produto.get());
    const auto desligar = qScopeGuard([&] { gondola.setDataSource(QStringLiteral("frxDBDataset1"), nullptr); });
    sink.clear();
    gondola.beginJob();
    // Copies are numbered from 1. Copy 3 gets bad data, so copies 1 and 2, alike, go out as one
    // job of two before the BarcodeError.
    EXPECT_THROW(gondola.printCopies(
                     4,
                     [&](int copia) {
                         if (copia == 3)
                             gondola.object(QStringLiteral("BarCode1")).setBarcodeData(QStringLiteral("ABCDEF1234567"));
                     }),
                 BarcodeError);
    ASSERT_EQ(sink.jobs().size(), 1u);
    EXPECT_EQ(sink.jobs().front().copies, 2);
}

TEST(Prepare, PicturesFromFilesAndTheirErrors)
{
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(logo));

    // The layout names a file inside dir that is never created.
    const QByteArray json = R"({"format": "etiqueta-layout/1", "name": "P", "pages": [{"width": 40, "height": 20,
        "bands": [{"kind": "page", "objects": [
          {"type": "picture", "name": "Picture1", "left": 0, "top": 0, "width": 40, "height": 20, "file": ")" +
                            dir.filePath(QStringLiteral("falta.png")).toUtf8() + R"("}]}]}]})";
    auto layout = reporttest::layoutFromJson(json);
    // A layout naming a missing file opens; preparing it says which file.
    try {
        // Opening accepted the missing file; only preparing fails, with the file name in the
        // message.
        layout->prepare();
        FAIL() << "missing picture must throw";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("falta.png"))) << e.what();
    }

    // "picture1" finds the object the JSON names "Picture1".
    LayoutObject& picture = layout->object(QStringLiteral("picture1"));
    picture.setPictureFile(logo);
    EXPECT_EQ(picture.pictureFile(), logo);
    const PreparedReport& r = layout->prepare();
    // The prepared picture keeps the 40 × 20 pixel size of the saved image.
    EXPECT_EQ(r.pages[0].items[0].picture.size(), QSize(40, 20));

    // An unreadable file keeps the picture the layout already holds.
    const QString notImage = dir.filePath(QStringLiteral("texto.png"));
    QFile f(notImage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    // Setting a file that does not decode throws and leaves the earlier picture in place.
    EXPECT_THROW(picture.setPictureFile(notImage), Error);
    EXPECT_EQ(picture.picture().size(), QSize(40, 20));
    // An empty path means no picture.
    picture.setPictureFile(QString());
    EXPECT_TRUE(picture.picture().isNull());
}

// Copies printed in as few jobs as the pages allow: one job without a per-copy hook; with one, each copy
// prepared and consecutive copies whose pages print alike together, whatever the hook touched.
TEST(Prepare, CopiesGoAsFewJobsAsThePagesAllow)
{
    // Text T prints the variable v through "[v]", so changing v changes the text; picture P has no
    // file.
    auto layout = reporttest::layoutFromJson(R"({"format": "etiqueta-layout/1", "name": "Copias",
        "variables": {"v": ""}, "pages": [{"width": 40, "height": 20, "bands": [{"kind": "page", "objects": [
        {"type": "text", "name": "T", "left": 0, "top": 0, "width": 40, "height": 6, "text": "[v]"},
        {"type": "barcode", "name": "B", "left": 0, "top": 6, "width": 30, "height": 10, "symbology": "ean13",
         "data": "7891234567895"},
        {"type": "picture", "name": "P", "left": 32, "top": 6, "width": 8, "height": 8}]}]}]})");
    RecordingSink sink;
    layout->setSink(&sink);
    layout->printOptions().showDialog = false;
    LayoutObject& texto = layout->object(QStringLiteral("T"));
    LayoutObject& barras = layout->object(QStringLiteral("B"));
    LayoutObject& figura = layout->object(QStringLiteral("P"));
    QImage branca(4, 4, QImage::Format_RGB32);
    branca.fill(Qt::white);
    QImage preta = branca;
    preta.fill(Qt::black);
    // Lists each recorded job's copy count in order, which is the shape the expectations compare.
    auto tamanhos = [&] {
        QList<int> out;
        for (const RecordedJob& j : sink.jobs())
            out << j.copies;
        return out;
    };

    // Nothing changes per copy: prepared once, one job of them all; the layout's own count stays.
    layout->setVariable(QStringLiteral("v"), QStringLiteral("A"));
    // Without a hook the copies are prepared once and sent as a single job of 100;
    // printOptions().copies stays 1.
    EXPECT_EQ(layout->printCopies(100), 100);
    EXPECT_EQ(tamanhos(), QList<int>{100});
    EXPECT_EQ(layout->printOptions().copies, 1);

    // Copies 1 and 2 alike, 3 different, 4 back to the first: three jobs, in order.
    const struct {
        const char* muda;
        std::function<void(bool)> aplicar; // false: as copy 1; true: the change
    } casos[] = {
        {"text", [&](bool m) { layout->setVariable(QStringLiteral("v"), m ? QStringLiteral("B") : QStringLiteral("A")); }},
        {"barcode data", [&](bool m) { barras.setBarcodeData(m ? QStringLiteral("7896004000015") : QStringLiteral("7891234567895"));
         }},
        {"visibility", [&](bool m) { texto.setVisible(!m); }},
        {"font size", [&](bool m) { texto.setFontSize(m ? 14 : 10); }},
        {"position", [&](bool m) { texto.setLeft(Distance::mm(m ? 1 : 0)); }},
        // The same picture loaded afresh each copy (another image object, same pixels) still prints alike.
        {"picture", [&](bool m) { figura.setPicture(m ? preta : branca.copy()); }},
    };
    // Copies 1 and 2 match, copy 3 differs, and copy 4 returns to copy 1's state. Because copy 4
    // is not next to copy 2, the jobs are 2, 1 and 1, which the third callback also receives.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.muda);
        sink.clear();
        QList<int> porTrabalho;
        const int enviadas = layout->printCopies(
            4, [&](int copia) { caso.aplicar(copia == 3); }, [&](int copias) { porTrabalho << copias; });
        EXPECT_EQ(enviadas, 4);
        EXPECT_EQ(tamanhos(), (QList<int>{2, 1, 1}));
        EXPECT_EQ(porTrabalho, (QList<int>{2, 1, 1}));
        // Restores copy 1's state so the next case starts from it.
        caso.aplicar(false);
    }

    // The layout's own count multiplies each job, as it did each copy printed alone.
    sink.clear();
    layout->printOptions().copies = 3;
    // Three layout copies times two alike printed copies give one job of 6.
    EXPECT_EQ(layout->printCopies(2, [](int) {}), 2);
    EXPECT_EQ(tamanhos(), QList<int>{6});
    layout->printOptions().copies = 1;

    // Below one copy nothing is prepared or sent.
    sink.clear();
    for (int n : {0, -1}) {
        bool chamado = false;
        // A count below one returns 0 without ever calling the hook.
        EXPECT_EQ(layout->printCopies(n, [&](int) { chamado = true; }), 0);
        EXPECT_FALSE(chamado);
    }
    EXPECT_TRUE(sink.jobs().empty());

    // A copy that fails: the copies prepared before it are sent, then the error goes on.
    EXPECT_THROW(layout->printCopies(5,
                                     [&](int copia) {
                                         if (copia == 3)
                                             throw Error(QStringLiteral("falhou"));
                                     }),
                 Error);
    // Copy 3 threw, so only copies 1 and 2, alike, went out as one job of two before the Error
    // reached here.
    EXPECT_EQ(tamanhos(), QList<int>{2});
    // The layout was declared before the sink and outlives it, so the sink is detached first.
    layout->setSink(nullptr);
}
