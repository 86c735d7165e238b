// Layout files: the shipped layouts load, the registry finds them by owner and name, and a bad file is refused
// with its name and the reason.
#include "ReportTestTools.h"

#include "platform/report/LayoutReader.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/ReportError.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// Builds the smallest layout file the reader accepts around `objects`: one 50 by 30 page with a
// single page band whose object list is `objects`. `extra` is pasted between the name and "pages",
// so it must be whole key/value pairs ending in ", ", as the rules and variables strings below
// are.
QByteArray withObjects(const char* objects, const char* extra = "")
{
    return QByteArray(R"({"format": "etiqueta-layout/1", "name": "X", )") + extra +
           R"("pages": [{"width": 50, "height": 30, "bands": [{"kind": "page", "objects": [)" + objects + "]}]}]}";
}

} // namespace

// Checks the three shipped label layouts by their "owner/name" ids, then loads every id the
// registry lists.
TEST(LayoutRegistry, KnowsEveryShippedLayoutAndEachOneLoads)
{
    // The registry is one shared instance. The later tests in this file add the fixture folder to
    // it, so, depending on test order, this list may also hold the "Testes/" ids that the loop
    // skips.
    LayoutRegistry& registry = LayoutRegistry::instance();
    const QStringList names = registry.available();
    for (const char* expected :
         {"TFImprimeEtiqueta/frxREAN13Gondola", "TFImprimeEtiqueta/frxREan133por1", "TFImprimeEtiqueta/frxREan143por1"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(expected))) << expected;
    // Every file dropped in forms/layouts must be a valid layout: a broken one fails here, not at a shop.
    for (const QString& id : names) {
        if (id.startsWith(QStringLiteral("Testes/")))
            continue; // fixtures of these tests, broken on purpose
        SCOPED_TRACE(id.toStdString());
        // An id such as "TFImprimeEtiqueta/frxREAN13Gondola" splits at its first slash into owner
        // "TFImprimeEtiqueta" and name "frxREAN13Gondola"; definition() throwing means that file
        // failed to load.
        EXPECT_NO_THROW(registry.definition(id.section(u'/', 0, 0), id.section(u'/', 1)));
    }
}

TEST(LayoutRegistry, FindsByOwnerAndNameWithoutCaseAndKeepsOneObjectPerLayout)
{
    // Asked once in the file's case and once in other cases, the lookup must return the very same
    // Layout object, compared by address below.
    Layout& a = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxREAN13Gondola"));
    Layout& b = report::layout(QStringLiteral("tfimprimeetiqueta"), QStringLiteral("FRXREAN13GONDOLA"));
    EXPECT_EQ(&a, &b);
    // The name keeps the case of the shipped file, not the case used in the lookup.
    EXPECT_EQ(a.name(), QStringLiteral("frxREAN13Gondola"));
    const PageDefinition& page = a.definition().pages.front();
    // The page size read from the gondola layout is 100 mm by 29 mm.
    EXPECT_DOUBLE_EQ(page.width.toMm(), 100);
    EXPECT_DOUBLE_EQ(page.height.toMm(), 29);

    // contains() answers without throwing, so the missing name can be checked before the throwing
    // lookup below.
    EXPECT_TRUE(
        LayoutRegistry::instance().contains(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxREan143por1")));
    EXPECT_FALSE(
        LayoutRegistry::instance().contains(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxNaoExiste")));
    // A missing layout surfaces as a report Error whose message names the layout asked for, so a
    // shop's log shows what was missing.
    try {
        report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxNaoExiste"));
        FAIL() << "a missing layout must throw";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("frxNaoExiste"))) << e.what();
    }
}

TEST(LayoutRegistry, ReadsExtraFoldersAndReportsTheBadFileByName)
{
    // The fixture folder holds one subfolder per owner: here "Testes" holds Faixas.json and the
    // broken Quebrado.json.
    LayoutRegistry::instance().addSearchPath(testsupport::fixturePath(QStringLiteral("report/layouts")));
    EXPECT_TRUE(LayoutRegistry::instance().contains(QStringLiteral("Testes"), QStringLiteral("Faixas")));
    try {
        LayoutRegistry::instance().definition(QStringLiteral("Testes"), QStringLiteral("Quebrado"));
        FAIL() << "a broken layout must throw";
    } catch (const LayoutError& e) {
        // A LayoutError carries the file's path, a message that repeats the file name, and the
        // reason; for this fixture the reason concerns its barcode symbology.
        EXPECT_TRUE(e.fileName().endsWith(QStringLiteral("Testes/Quebrado.json"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Quebrado.json"))) << e.what();
        EXPECT_TRUE(e.reason().contains(QStringLiteral("symbology"))) << e.what();
    }
}

TEST(LayoutRegistry, AFormCanPrintAnotherFormsDesignWithALayoutObjectOfItsOwn)
{
    // Copias/Faixas is a layout file of its own that reuses the Testes/Faixas design but keeps its
    // own title and source file.
    LayoutRegistry& registro = LayoutRegistry::instance();
    registro.addSearchPath(testsupport::fixturePath(QStringLiteral("report/layouts")));
    const auto desenho = registro.definition(QStringLiteral("Testes"), QStringLiteral("Faixas"));
    const auto copia = registro.definition(QStringLiteral("Copias"), QStringLiteral("Faixas"));
    EXPECT_EQ(copia->title, QStringLiteral("Faixas de outro formulário"));
    EXPECT_TRUE(copia->sourceFile.endsWith(QStringLiteral("Copias/Faixas.json")));
    // The reused design must match the original in datasets, page count, band count and page
    // width.
    EXPECT_EQ(copia->datasets, desenho->datasets);
    ASSERT_EQ(copia->pages.size(), desenho->pages.size());
    EXPECT_EQ(copia->pages[0].bands.size(), desenho->pages[0].bands.size());
    EXPECT_DOUBLE_EQ(copia->pages[0].width.toMm(), desenho->pages[0].width.toMm());
    // Each form keeps its own variables and object settings between jobs.
    EXPECT_NE(&registro.layout(QStringLiteral("Copias"), QStringLiteral("Faixas")),
              &registro.layout(QStringLiteral("Testes"), QStringLiteral("Faixas")));
    // A reference to itself or without an owner is a bad file, named as such.
    for (const char* nome : {"Circular", "SemDono"}) {
        SCOPED_TRACE(nome);
        // Each of these fixtures must fail to load as a LayoutError rather than load or loop.
        EXPECT_THROW(registro.definition(QStringLiteral("Copias"), QLatin1String(nome)), LayoutError);
    }
}

TEST(LayoutReader, RefusesBadFilesSayingWhereAndWhy)
{
    // Each case pairs a bad file with a fragment of the reason it must be refused for; the reasons
    // are the reader's own Portuguese messages.
    struct Case {
        QByteArray json;
        const char* reason;
    };
    const Case cases[] = {
        {"{ not json", "JSON inválido"},
        {R"({"format": "outro/2", "name": "X", "pages": []})", "formato \"outro/2\" desconhecido"},
        {R"({"format": "etiqueta-layout/1", "name": "X", "pages": []})", "não tem páginas"},
        {R"({"format": "etiqueta-layout/1", "name": "X", "paginas": [], "pages": []})",
         "chave desconhecida \"paginas\""},
        {R"({"format": "etiqueta-layout/1", "name": "X", "pages": [{"width": 0, "height": 30, "bands": []}]})",
         "maiores que zero"},
        {withObjects(R"({"type": "circle", "name": "C", "left": 0, "top": 0, "width": 1, "height": 1})"),
         "tipo de objeto \"circle\""},
        {withObjects(R"({"type": "text", "name": "A", "left": 0, "top": 0, "width": 1, "height": 1},
                        {"type": "text", "name": "a", "left": 0, "top": 0, "width": 1, "height": 1})"),
         "nome de objeto repetido"},
        {withObjects(
             R"({"type": "barcode", "name": "B", "left": 0, "top": 0, "width": 1, "height": 1, "symbology": "pdf417"})"),
         "\"pdf417\" desconhecido"},
        {withObjects(R"({"type": "text", "name": "T", "left": "2mm", "top": 0, "width": 1, "height": 1})"),
         "\"left\" deveria ser um número"},
        {withObjects(R"({"type": "text", "name": "T", "top": 0, "width": 1, "height": 1})"), "falta \"left\""},
        {withObjects(R"({"type": "text", "name": "T", "left": 0, "top": 0, "width": 1, "height": 1, "color": "red"})"),
         "cor inválida"},
        {withObjects(
             R"({"type": "picture", "name": "P", "left": 0, "top": 0, "width": 1, "height": 1, "image": "!!"})"),
         "base64"},
        {withObjects(
             R"({"type": "text", "name": "T", "left": 0, "top": 0, "width": 1, "height": 1})",
             R"("rules": [{"when": {"variable": "v", "=": 1}, "then": [{"object": "Outro", "visible": false}]}], )"),
         "objeto \"Outro\" não existe"},
        {withObjects(R"({"type": "text", "name": "T", "left": 0, "top": 0, "width": 1, "height": 1})",
                     R"("rules": [{"when": {"variable": "v", "like": 1}, "then": []}], )"),
         "exatamente um operador"},
        {R"({"format": "etiqueta-layout/1", "name": "X", "pages": [{"width": 10, "height": 10,
            "bands": [{"kind": "data", "height": 5, "objects": []}]}]})",
         "falta \"dataset\""},
    };
    // ADD_FAILURE is used instead of FAIL, so an accepted case is reported while the remaining
    // cases still run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        try {
            // The second argument is only the file name used in the reports; the bytes come from
            // the first.
            LayoutReader::read(c.json, QStringLiteral("forms/layouts/X/Y.json"));
            ADD_FAILURE() << "accepted";
        } catch (const LayoutError& e) {
            EXPECT_EQ(e.fileName(), QStringLiteral("forms/layouts/X/Y.json"));
            EXPECT_TRUE(e.message().contains(QStringLiteral("forms/layouts/X/Y.json"))) << e.what();
            // The reason is matched by fragment, so the reader may add context such as the object
            // or key involved.
            EXPECT_TRUE(e.reason().contains(QString::fromUtf8(c.reason))) << e.what();
        }
    }
}

// One object of each kind, each with every property set away from its default, plus three
// variables of different JSON types.
TEST(LayoutReader, ReadsEveryPropertyOfTheFormat)
{
    // A 1x1 PNG in base64, as a layout stores a default picture.
    const auto layout =
        reporttest::layoutFromJson(withObjects(R"(
        {"type": "text", "name": "Memo1", "left": 1.5, "top": 2, "width": 30, "height": 6, "text": "[v]",
         "format": "%2.2m", "font": {"family": "DejaVu Sans", "size": 12, "bold": true, "italic": true},
         "align": "center", "valign": "bottom", "wordWrap": false, "rotation": 45, "color": "#ff0000",
         "fill": "#00ff00", "frame": {"sides": ["left", "bottom"], "width": 0.5, "color": "#0000ff"}},
        {"type": "picture", "name": "Picture1", "left": 0, "top": 0, "width": 10, "height": 10, "keepAspect": false,
         "image": "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="},
        {"type": "barcode", "name": "BarCode1", "left": 0, "top": 10, "width": 30, "height": 15, "symbology": "code128c",
         "data": "[codigo]", "showText": false, "rotation": 90},
        {"type": "line", "name": "Line1", "left": 0, "top": 29, "width": 50, "height": 0, "lineWidth": 0.3},
        {"type": "rect", "name": "Shape1", "left": 0, "top": 0, "width": 50, "height": 30, "fill": "#000000", "visible": false}
    )",
                                               R"("variables": {"v": 1.5, "Titulo": "abc", "Ligado": true}, )"));

    // Object lookup ignores case: "memo1" finds the object named "Memo1".
    const LayoutObject& memo = layout->object(QStringLiteral("memo1"));
    EXPECT_EQ(memo.kind(), ObjectKind::Text);
    EXPECT_DOUBLE_EQ(memo.left().toMm(), 1.5);
    EXPECT_EQ(memo.text(), QStringLiteral("[v]"));
    EXPECT_EQ(memo.displayFormat(), QStringLiteral("%2.2m"));
    EXPECT_EQ(memo.font().family, QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(memo.font().bold && memo.font().italic);
    EXPECT_EQ(memo.hAlign(), HAlign::Center);
    EXPECT_EQ(memo.vAlign(), VAlign::Bottom);
    EXPECT_FALSE(memo.wordWrap());
    EXPECT_DOUBLE_EQ(memo.rotation(), 45);
    // Hex strings become colors: "#ff0000" reads as red and "#00ff00" as green.
    EXPECT_EQ(memo.color(), QColor(255, 0, 0));
    EXPECT_EQ(memo.fill(), QColor(0, 255, 0));
    // Only the listed sides are set: "left" and "bottom" are on and "top" stays off.
    EXPECT_TRUE(memo.frame().left && memo.frame().bottom && !memo.frame().top);

    // The base64 "image" decodes to a real picture, here the 1x1 PNG.
    EXPECT_EQ(layout->object(QStringLiteral("Picture1")).picture().size(), QSize(1, 1));
    EXPECT_FALSE(layout->object(QStringLiteral("Picture1")).keepAspect());
    const LayoutObject& bar = layout->object(QStringLiteral("BarCode1"));
    EXPECT_EQ(bar.symbology(), Symbology::Code128C);
    EXPECT_FALSE(bar.showText());
    EXPECT_FALSE(layout->object(QStringLiteral("Shape1")).isVisible());

    // Variable lookup also ignores case, and each value keeps its JSON type: a string, a number
    // (1.5) and a boolean.
    EXPECT_EQ(layout->variable(QStringLiteral("TITULO")), QVariant(QStringLiteral("abc")));
    EXPECT_EQ(layout->variable(QStringLiteral("v")).toDouble(), 1.5);
    EXPECT_EQ(layout->variable(QStringLiteral("ligado")), QVariant(true));
}
