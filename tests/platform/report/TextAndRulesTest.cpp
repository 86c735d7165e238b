// Texts of a label: references, display formats, variables as data, and the rules that replace layout scripts.
#include "ReportTestTools.h"

#include "platform/report/LayoutRegistry.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/TextFitting.h"
#include "platform/report/TextTemplate.h"
#include "platform/report/Variables.h"
#include "tests/support/ZonaLocal.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>
#include <gtest/gtest.h>

using namespace report;
using reporttest::layoutFromJson;

namespace {

// One text object "T" on a 60 x 20 mm page, with its text and format.
std::unique_ptr<Layout> oneText(const QString& text, const QString& format = {})
{
    // The object is built as JSON so that the format key can be left out entirely when it is
    // empty; its compact text is then spliced into the raw layout string below.
    QJsonObject obj{{"type", "text"}, {"name", "T"},  {"left", 0},   {"top", 0},
                    {"width", 60},    {"height", 20}, {"text", text}};
    // An empty format is omitted, not written as "", so a case with "" tests an object that has no
    // format at all.
    if (!format.isEmpty())
        obj.insert(QStringLiteral("format"), format);
    const QByteArray objJson = QJsonDocument(obj).toJson(QJsonDocument::Compact);
    // The raw string opens the one page band's object array, and objJson closes it: one 60 x 20
    // page holding only the object T.
    return layoutFromJson(R"({"format": "etiqueta-layout/1", "name": "T", "pages": [{"width": 60, "height": 20,
        "bands": [{"kind": "page", "objects": [)" +
                          objJson + "]}]}]}");
}

// Prepares the layout again on each call, so variables and data sources set just before are used,
// and returns what the object prints on the first page: a barcode's data or a text's text. An
// object absent from the page yields "<not printed>", so an empty QString in the tables means
// printed but empty.
QString printed(Layout& layout, const QString& object = QStringLiteral("T"))
{
    const PreparedReport& r = layout.prepare();
    // Only the first page is searched; every layout in these tests has a single page.
    for (const PreparedItem& item : r.pages.front().items)
        if (item.name == object)
            return item.kind == ObjectKind::Barcode ? item.barcodeData : item.text;
    return QStringLiteral("<not printed>");
}

// Runs the same first-page search as printed but reports presence only, so a visible object with
// empty text still counts as printed.
bool isPrinted(const PreparedReport& r, const QString& object)
{
    for (const PreparedItem& item : r.pages.front().items)
        if (item.name == object)
            return true;
    return false;
}

} // namespace

// Dataset, field and variable names match without regard to case. "%2.2m" gives money with a "R$ "
// prefix, a thousands dot and a decimal comma (1234.5 → "R$ 1.234,50"), while an unformatted
// number keeps its own decimals ("1234,5"). A null field under a money format prints empty.
// Bracketed text that is not a name, such as "[ 10% ]" or "[10]", stays literal.
TEST(LabelText, ReferencesAndDisplayFormats)
{
    MemoryDataSource ds(QStringLiteral("frxDBDataset1"),
                        {QStringLiteral("descricao"), QStringLiteral("preco"), QStringLiteral("codproduto"),
                         QStringLiteral("validade"), QStringLiteral("vazio"), QStringLiteral("texto")});
    // Values follow the column order: QVariant() is a null for "vazio", and "texto" holds a number
    // written with a decimal comma, which "%2.2m" still reads as 12.5 → "R$ 12,50".
    ds.addRow({QStringLiteral("ARROZ 5KG"), 1234.5, 42, QDate(2024, 3, 7), QVariant(), QStringLiteral("12,5")});

    struct Case {
        const char* text;
        const char* format;
        QString expected;
    };
    // In the label's own date format "mm" is the month (7 March gives "07/03"), so the expected
    // [Date] texts use Qt's "dd/MM".
    const QDate today = QDate::currentDate();
    const Case cases[] = {
        {"[frxDBDataset1.\"descricao\"]", "", QStringLiteral("ARROZ 5KG")},
        {"[frxDBDataset1.descricao]", "", QStringLiteral("ARROZ 5KG")},
        {"[FRXDBDATASET1.\"DESCRICAO\"]", "", QStringLiteral("ARROZ 5KG")},
        {"Cod: [frxDBDataset1.\"codproduto\"]", "", QStringLiteral("Cod: 42")},
        {"[frxDBDataset1.\"preco\"]", "%2.2m", QStringLiteral("R$ 1.234,50")},
        {"[frxDBDataset1.\"preco\"]", "%2.2n", QStringLiteral("1.234,50")},
        {"[frxDBDataset1.\"preco\"]", "", QStringLiteral("1234,5")},
        {"[frxDBDataset1.\"texto\"]", "%2.2m", QStringLiteral("R$ 12,50")},
        {"[frxDBDataset1.\"validade\"]", "dd/mm/yyyy", QStringLiteral("07/03/2024")},
        {"[frxDBDataset1.\"validade\"]", "dd/mm", QStringLiteral("07/03")},
        {"[frxDBDataset1.\"vazio\"]", "%2.2m", QString()},
        {"[Date]", "dd/mm", today.toString(QStringLiteral("dd/MM"))},
        {"[Date]", "", today.toString(QStringLiteral("dd/MM/yyyy"))},
        {"[Variavel]", "", QStringLiteral("valor")},
        {"[VARIAVEL]", "", QStringLiteral("valor")},
        // An unknown name is empty: what stands beside it is a caption without its value.
        {"[Naodefinida]x", "", QStringLiteral("<not printed>")},
        {"[ 10% ] off", "", QStringLiteral("[ 10% ] off")},
        {"[1localizacao1]", "", QStringLiteral("Prat: A-1")},
        {"[10]", "", QStringLiteral("[10]")},
        {"[frxDBDataset1.\"naoexiste\"]!", "", QStringLiteral("<not printed>")},
        {"sem referencias", "%2.2m", QStringLiteral("sem referencias")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto layout = oneText(QString::fromUtf8(c.text), QString::fromUtf8(c.format));
        layout->setDataSource(QStringLiteral("frxDBDataset1"), &ds);
        // The variables are set in lower case yet are found by "[Variavel]" and "[VARIAVEL]"
        // alike. A name may hold digits ("1localizacao1"), but "[10]" alone is not one.
        layout->setVariable(QStringLiteral("variavel"), QStringLiteral("valor"));
        layout->setVariable(QStringLiteral("1localizacao1"), QStringLiteral("Prat: A-1"));
        EXPECT_EQ(printed(*layout), c.expected);
    }
}

// A date is the day it says whatever the machine's zone: in Brazil's zone, whose summer time began at midnight
// (4 Nov 2018), that day's midnight does not exist, and the date printed as "30/12/1899".
TEST(LabelText, ADateIsPrintedAsItIsInAZoneThatSkipsItsMidnight)
{
    const testsupport::ZonaLocal brasil("America/Sao_Paulo");
    MemoryDataSource ds(QStringLiteral("frxDBDataset1"), {QStringLiteral("validade"), QStringLiteral("texto")});
    ds.addRow({QDate(2018, 11, 4), QStringLiteral("04/11/2018")});
    // "validade" holds a QDate and "texto" the same day written as text; both must come out as
    // 04/11/2018 through "dd/mm/yyyy".
    for (const char* field : {"validade", "texto"}) {
        SCOPED_TRACE(field);
        auto layout = oneText(QStringLiteral("[frxDBDataset1.\"%1\"]").arg(QLatin1String(field)),
                              QStringLiteral("dd/mm/yyyy"));
        layout->setDataSource(QStringLiteral("frxDBDataset1"), &ds);
        EXPECT_EQ(printed(*layout), QStringLiteral("04/11/2018"));
    }
}

// A text with references prints only if at least one value is non-blank; a value of spaces counts
// as blank. When it prints, each empty value becomes nothing and the words around it stay, so
// "Fab.: [lote]   Val.: [validade]" with only validade set gives "Fab.:    Val.: 12/12". [Date]
// always has a value, so its caption prints.
TEST(LabelText, ACaptionWhoseValuesAreAllEmptyIsNotPrinted)
{
    const struct {
        const char* texto;
        const char* lote;
        const char* validade;
        QString esperado;
    } casos[] = {
        {"Lote: [lote]", "L0512", "", QStringLiteral("Lote: L0512")},
        {"Lote: [lote]", "", "", QStringLiteral("<not printed>")},
        {"Lote: [lote]", "  ", "", QStringLiteral("<not printed>")},
        {"Fab.: [lote]   Val.: [validade]", "", "", QStringLiteral("<not printed>")},
        {"Fab.: [lote]   Val.: [validade]", "", "12/12", QStringLiteral("Fab.:    Val.: 12/12")},
        // A value alone prints as it stands (empty too); a text without references is not a caption.
        {"[lote]", "", "", QString()},
        {"Peso Líquido: ______ Kg", "", "", QStringLiteral("Peso Líquido: ______ Kg")},
        {"Impresso em [Date]", "", "", QStringLiteral("Impresso em ") + QDate::currentDate().toString(u"dd/MM/yyyy")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        auto layout = oneText(QString::fromUtf8(c.texto));
        // Both variables are set in every case, even when the text uses only one of them.
        layout->setVariable(QStringLiteral("lote"), QString::fromUtf8(c.lote));
        layout->setVariable(QStringLiteral("validade"), QString::fromUtf8(c.validade));
        EXPECT_EQ(printed(*layout), c.esperado);
    }
}

// An unknown variable and an unknown dataset do not stop preparation. The text still prints, with
// those references empty, and each name is listed in r.problems. The text is trimmed before it is
// parsed because the empty references leave trailing spaces after the time.
TEST(LabelText, TimeAndUnknownNamesAreReportedNotFatal)
{
    auto layout = oneText(QStringLiteral("[Time] [Sumido] [Outro.\"campo\"]"));
    const PreparedReport& r = layout->prepare();
    const QString text = r.pages.front().items.front().text;
    EXPECT_TRUE(QTime::fromString(text.trimmed(), QStringLiteral("hh:mm:ss")).isValid()) << text.toStdString();
    EXPECT_TRUE(r.problems.join(u'\n').contains(QStringLiteral("Sumido")));
    EXPECT_TRUE(r.problems.join(u'\n').contains(QStringLiteral("Outro")));
}

// Variable values are printed verbatim. Quotes, "+" and even a reference to a field of the bound
// row are not evaluated.
TEST(LabelText, VariableValuesAreDataNeverExpressions)
{
    struct Case {
        QString value;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("' + 1 + '"), QStringLiteral("' + 1 + '")},
        {QStringLiteral("[frxDBDataset1.\"descricao\"]"), QStringLiteral("[frxDBDataset1.\"descricao\"]")},
        {QStringLiteral("1 + 1"), QStringLiteral("1 + 1")},
        {QStringLiteral("SUCO 'NATURAL'"), QStringLiteral("SUCO 'NATURAL'")},
    };
    // The bound row's description is text that must never appear, so a value that was expanded as
    // a reference would show up in the result.
    auto ds = reporttest::productRow(QStringLiteral("NÃO DEVE APARECER"), 1, QString());
    for (const Case& c : cases) {
        auto layout = oneText(QStringLiteral("<[Texto]>"));
        layout->setDataSource(QStringLiteral("frxDBDataset1"), ds.get());
        layout->setVariable(QStringLiteral("Texto"), c.value);
        EXPECT_EQ(printed(*layout), u'<' + c.expected + u'>');
    }
    // Text set on an object from code is data too.
    auto layout = oneText(QStringLiteral("x"));
    // The object is looked up as "t" although it is named "T". Text set from code is not scanned
    // for references, so "[Date]" stays literal.
    layout->object(QStringLiteral("t")).setText(QStringLiteral("[Date] ' + 1"));
    EXPECT_EQ(printed(*layout), QStringLiteral("[Date] ' + 1"));
}

// unquoted removes the outer single quotes and turns each doubled quote into one, but only when
// the whole string is one literal. A concatenation, an unclosed quote or plain text is returned
// unchanged.
TEST(LabelText, UnquotedTakesBackTheOldQuoting)
{
    const std::pair<const char*, const char*> cases[] = {
        {"'abc'", "abc"},
        {"'SUCO ''NATURAL'''", "SUCO 'NATURAL'"},
        {"''", ""},
        {"'' + 1 + ''", "'' + 1 + ''"}, // not one literal: kept as it stands
        {"'a' + 'b'", "'a' + 'b'"},
        {"' + 1 + '", " + 1 + "}, // one literal holding " + 1 + "
        {"abc", "abc"},
        {"'abc", "'abc"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(unquoted(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// The Layout belongs to the registry, not to this test, so the test ends by clearing its variables
// and unbinding the row.
TEST(LabelRules, TipoPrecoChoosesThePriceOfTheGondolaLabel)
{
    Layout& gondola = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxREAN13Gondola"));
    auto ds = reporttest::productRow(QStringLiteral("CAFE 500G"), 15.9, QStringLiteral("7891234567895"), 7,
                                     QStringLiteral("UN"), 18.5);
    gondola.setDataSource(QStringLiteral("frxDBDataset1"), ds.get());
    struct Case {
        int tipoPreco;
        bool preco, antigo;
    };
    // tipopreco 0 and 1 show the current price, 2 shows only the old price, and 7 shows neither.
    for (const Case c : {Case{0, true, false}, Case{1, true, false}, Case{2, false, true}, Case{7, false, false}}) {
        SCOPED_TRACE(c.tipoPreco);
        gondola.setVariable(QStringLiteral("tipopreco"), c.tipoPreco);
        const PreparedReport& r = gondola.prepare();
        EXPECT_EQ(isPrinted(r, QStringLiteral("MemoPreco")), c.preco);
        EXPECT_EQ(isPrinted(r, QStringLiteral("MemoPrecoAntigo")), c.antigo);
    }
    // "TipoPreco" sets the same variable as "tipopreco". With 2, the old price 18.5 prints as "R$
    // 18,50".
    gondola.setVariable(QStringLiteral("TipoPreco"), 2);
    EXPECT_EQ(printed(gondola, QStringLiteral("MemoPrecoAntigo")), QStringLiteral("R$ 18,50"));
    gondola.clearVariables();
    // After clearVariables, reading the variable gives a value whose toInt() is 0.
    EXPECT_EQ(gondola.variable(QStringLiteral("TipoPreco")).toInt(), 0);
    gondola.setDataSource(QStringLiteral("frxDBDataset1"), nullptr);
}

// When two rules set the same property, the later one wins. Row 1's "DESCRICAO MUITO LONGA" (21
// letters, more than 10) gets 8 from the length rule and then 9 from startsWith. That 9 also shows
// that the leading space in " [P.descricao]" does not stop the match on "DESC".
TEST(LabelRules, ConditionsOnFieldsLengthsAndCombinations)
{
    auto layout = layoutFromJson(R"({"format": "etiqueta-layout/1", "name": "R", "pages": [{"width": 60, "height": 20,
        "bands": [{"kind": "page", "objects": [
          {"type": "text", "name": "Parcelas", "left": 0, "top": 0, "width": 30, "height": 5, "text": "[P.parcelas]x"},
          {"type": "text", "name": "Descricao", "left": 0, "top": 5, "width": 60, "height": 5, "text": "[P.descricao]",
           "font": {"size": 12}},
          {"type": "text", "name": "Aviso", "left": 0, "top": 10, "width": 60, "height": 5, "text": "!"}]}]}],
        "rules": [
          {"when": {"field": "P.parcelas", "<>": 1}, "then": [{"object": "Parcelas", "visible": true}],
           "else": [{"object": "Parcelas", "visible": false}]},
          {"when": {"length": "[P.descricao]", ">": 10}, "then": [{"object": "Descricao", "fontSize": 8}]},
          {"when": {"all": [{"variable": "Modo", "in": ["a", "b"]}, {"not": {"field": "P.descricao", "empty": true}}]},
           "then": [{"object": "Aviso", "visible": false}]},
          {"when": {"text": " [P.descricao]", "startsWith": "DESC"}, "then": [{"object": "Descricao", "fontSize": 9}]}
        ]})");
    MemoryDataSource p(QStringLiteral("P"), {QStringLiteral("parcelas"), QStringLiteral("descricao")});
    p.addRow({1, QStringLiteral("CURTO")});
    p.addRow({3, QStringLiteral("DESCRICAO MUITO LONGA")});
    // The source is bound as "p" while the layout refers to "P.", which works because names match
    // without regard to case.
    layout->setDataSource(QStringLiteral("p"), &p);

    auto fontOf = [](const PreparedReport& r, const char* name) {
        for (const PreparedItem& i : r.pages.front().items)
            if (i.name == QLatin1String(name))
                return i.font.size;
        return -1.0;
    };
    // On row 0, parcelas is 1, so "<> 1" is false and the else branch hides Parcelas. "CURTO" has
    // 5 letters, so the font stays 12. Modo "b" is in the list and the description is not empty,
    // so Aviso is hidden.
    p.setCurrentRow(0);
    layout->setVariable(QStringLiteral("modo"), QStringLiteral("b"));
    const PreparedReport& first = layout->prepare();
    EXPECT_FALSE(isPrinted(first, QStringLiteral("Parcelas")));
    EXPECT_EQ(fontOf(first, "Descricao"), 12);
    EXPECT_FALSE(isPrinted(first, QStringLiteral("Aviso")));

    // On row 1, parcelas is 3, so Parcelas shows. Modo "c" is not in the list, so the "all"
    // condition fails and Aviso stays visible.
    p.setCurrentRow(1);
    layout->setVariable(QStringLiteral("modo"), QStringLiteral("c"));
    const PreparedReport& second = layout->prepare();
    EXPECT_TRUE(isPrinted(second, QStringLiteral("Parcelas")));
    EXPECT_EQ(fontOf(second, "Descricao"), 9); // the later rule: the text starts with "DESC"
    EXPECT_TRUE(isPrinted(second, QStringLiteral("Aviso")));
    // Rules decide for one job; what code set on the object stays as code set it.
    EXPECT_EQ(layout->object(QStringLiteral("Descricao")).fontSize(), 12);
}

TEST(LabelText, ShrinkingStopsAtTheFloorAndTheRestEndsInAnEllipsis)
{
    // A strip's description box: 32 x 4,2 mm at 7 pt; a floor of its own, or none (the engine's readable one).
    auto caixa = [](double piso) {
        // When piso is 0, no minFontSize key is written, so the object falls back to
        // TextFitting::defaultMinimumSize.
        const QByteArray extra = piso > 0 ? R"(, "minFontSize": )" + QByteArray::number(piso) : "";
        return layoutFromJson(R"({"format": "etiqueta-layout/1", "name": "T", "variables": {"d": ""},
            "pages": [{"width": 35, "height": 6, "bands": [{"kind": "page", "objects": [
            {"type": "text", "name": "T", "left": 1, "top": 0.5, "width": 32, "height": 4.2, "text": "[d]",
             "font": {"family": "Arial", "size": 7, "bold": true}, "wordWrap": true, "shrinkToFit": true)" +
                              extra + "}]}]}]}");
    };
    const QString palavras = QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA E PEDACOS DE AMENDOIM "
                                            "TORRADO PACOTE FAMILIA ECONOMICO 400G LEVE MAIS PAGUE MENOS ");
    const struct {
        QString texto;
        bool cortado;
    } casos[] = {{QStringLiteral("SAL"), false}, {palavras.left(23), false}, {palavras.left(125), true}};
    for (const double piso : {5.0, 0.0}) {
        // Every case must keep a size at or above this floor, and a cut text must sit exactly on
        // it.
        const double esperado = piso > 0 ? piso : TextFitting::defaultMinimumSize;
        for (const auto& caso : casos) {
            SCOPED_TRACE(QStringLiteral("piso %1, %2 letras").arg(piso).arg(caso.texto.size()).toStdString());
            auto layout = caixa(piso);
            layout->setVariable(QStringLiteral("d"), caso.texto);
            const PreparedItem& item = layout->prepare().pages.front().items.front();
            EXPECT_GE(item.font.size, esperado);
            // PageRenderer::fits here is the same call that the one-more-word check below expects
            // to fail.
            EXPECT_TRUE(PageRenderer::fits(item.text, item.font, item.rectMm, true, 0));
            if (!caso.cortado) {
                EXPECT_EQ(item.text, caso.texto);
                continue;
            }
            EXPECT_EQ(item.font.size, esperado);
            EXPECT_TRUE(item.text.endsWith(QChar(0x2026))) << item.text.toStdString();
            // Dropping the ellipsis and trimming leaves the part that was kept, which must be the
            // start of the input.
            const QString inicio = item.text.chopped(1).trimmed();
            EXPECT_TRUE(caso.texto.startsWith(inicio));
            // Cut after a whole word ("… AMENDOIM…", never "… AMEN…"), and not one word more would fit.
            EXPECT_EQ(caso.texto.at(inicio.size()), u' ') << item.text.toStdString();
            // This is the index of the space that ends the word after the cut. If the kept text
            // ends "… AMENDOIM", umaMais is "… AMENDOIM TORRADO…", which must not fit. If no space
            // follows, indexOf gives -1 and left(-1) takes the whole text.
            const qsizetype fimDaProxima = caso.texto.indexOf(u' ', inicio.size() + 1);
            const QString umaMais = caso.texto.left(fimDaProxima).trimmed() + QChar(0x2026);
            EXPECT_FALSE(PageRenderer::fits(umaMais, item.font, item.rectMm, true, 0)) << umaMais.toStdString();
        }
    }
}
