// The JSON text layer: date texts, string quoting, value texts, the lenient parser and document values. The
// parser must never crash or hang: a conformance-style table of valid and invalid texts pins what it reads.
#include "Compartilhados/ORM/Json/JsonBrObject.h"
#include "Compartilhados/ORM/Json/JsonBrUtils.h"
#include "Compartilhados/ORM/vxErro.h"
#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

namespace {

// Adds the day from encodeDate to the time of day from encodeTime, so the expectations below can
// be compared exactly with what the formatter and parser produce; the defaults give midnight.
rtl::TDateTime dataHora(int a, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return rtl::encodeDate(a, m, d) + rtl::encodeTime(h, n, s);
}

} // namespace

// FormatJsonDate writes only the day when the fraction is zero and adds the time when it is not;
// its second argument set to false switches to the day/month/year layout.
TEST(JsonData, FormatAndParseDates)
{
    EXPECT_EQ(FormatJsonDate(45356.0), "2024-03-05");
    EXPECT_EQ(FormatJsonDate(45356.5), "2024-03-05 12:00:00");
    // A zero value counts as no date, so the text is empty rather than a day.
    EXPECT_EQ(FormatJsonDate(0), "");
    EXPECT_EQ(FormatJsonDate(dataHora(2024, 3, 5, 8, 9, 10), false), "05/03/2024 08:09:10");

    // An expected 0 means the parser gave up on the text; a valid date with an impossible time
    // still yields its day.
    struct Caso { const char* texto; rtl::TDateTime esperado; };
    const Caso casos[] = {
        {"2024-03-05 10:20:30", dataHora(2024, 3, 5, 10, 20, 30)},
        {"2024-03-05T10:20:30.123Z", dataHora(2024, 3, 5, 10, 20, 30)}, // fractions and zone ignored
        {"2024-03-05", dataHora(2024, 3, 5)},
        {"2024-03-05 99:00:00", dataHora(2024, 3, 5)},                   // impossible time: the date alone
        {"05/03/2024 08:09:10", dataHora(2024, 3, 5, 8, 9, 10)},
        {"05/03/2024", dataHora(2024, 3, 5)},
        {"2024-02-30", 0},                                               // every layout fails
        {"", 0},
        {"abc", 0},
        {"null", 0},
    };
    // Each failing text is streamed into the message, so a failure names its case.
    for (const auto& c : casos)
        EXPECT_EQ(ParseJsonDate(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
}

// StringToJson wraps the text in double quotes and escapes only quotes, backslashes and control
// characters; other characters, slashes included, are written as they are.
TEST(JsonData, StringAndValueTexts)
{
    EXPECT_EQ(TJsonBrObject::StringToJson(QStringLiteral("Pão/á")), "\"Pão/á\"") << "non-ASCII and / unescaped";
    EXPECT_EQ(TJsonBrObject::StringToJson(QStringLiteral("a\tb\"c\\d") + QChar(1) + QStringLiteral("\r\n\b\f")),
              QStringLiteral("\"a\\tb\\\"c\\\\d\\u0001\\r\\n\\b\\f\""));
    EXPECT_EQ(TJsonBrObject::StringToJson(QString(QChar(0x1F))), "\"\\u001F\"") << "upper-case hex digits";

    // Each row pairs a value with the exact text ValueToJson must write for it.
    struct Caso { Variant valor; const char* texto; };
    const Caso casos[] = {
        {Variant::Null(), "null"},
        {Variant(), "null"},
        {Variant(true), "true"},
        {Variant(false), "false"},
        {Variant(-12), "-12"},
        {Variant(qint64(9007199254740993LL)), "9007199254740993"}, // all 64 bits, never through a double
        {Variant(2.5), "2.5"},
        {Variant(1.0 / 3), "0.333333333333333"},
        {Variant(1e20), "1E20"},
        {Variant(-1.5e-7), "-1.5E-7"},
        {Variant(rtl::Currency::fromRaw(-12345)), "-1.2345"},
        {Variant::FromDateTime(45356.5), "\"2024-03-05 12:00:00\""},
        {Variant::FromDateTime(0), "null"},
        {Variant(QStringLiteral("x\ny")), "\"x\\ny\""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TJsonBrObject::ValueToJson(c.valor), QString::fromUtf8(c.texto)) << c.texto;
}

TEST(JsonData, ParsesLenientDocuments)
{
    const TJsonData doc(QStringLiteral("{a:1, \"b\" : [true, null, 2.5, \"x\"], c=\"\\u00e7\\/\"}"));
    ASSERT_EQ(doc.Kind(), jtkObject);
    EXPECT_EQ(doc.Names(), QStringList({"a", "b", "c"}));
    // Whole numbers are read as qint64, so the comparison needs a 64-bit Variant.
    EXPECT_EQ(doc.Values()[0], Variant(qint64(1))) << "integers are 64-bit";
    // json() gives the nested document, or null; the ASSERT stops the test before a null would be
    // dereferenced.
    const TJsonData* b = doc.Values()[1].json();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Kind(), jtkArray);
    EXPECT_EQ(b->Values(), QList<Variant>({Variant(true), Variant::Null(), Variant(2.5), Variant("x")}));
    EXPECT_EQ(doc.Value("c"), Variant(QStringLiteral("ç/")));
    EXPECT_TRUE(doc.Value("missing").isNull());
    EXPECT_EQ(doc.NameIndex("A"), -1) << "names compare exactly";

    // An exponent alone makes the number a double: 1e3 reads as 1000.0.
    EXPECT_EQ(TJsonData(QStringLiteral("[1e3]")).Values()[0], Variant(1000.0));
    EXPECT_EQ(TJsonData(QStringLiteral("[]")).Kind(), jtkArray);
    EXPECT_EQ(TJsonData(QStringLiteral("{}")).Kind(), jtkObject);
    // A bare number at the top level is not a document, so the kind stays undefined.
    EXPECT_EQ(TJsonData(QStringLiteral("1")).Kind(), jtkUndefined);

    // The single word null reads as an object without members.
    const TJsonData nulo(QStringLiteral("null"));
    EXPECT_EQ(nulo.Kind(), jtkObject);
    EXPECT_TRUE(nulo.EhNull());
    EXPECT_EQ(nulo.Count(), 0);

    // A name twice is kept twice; NameIndex finds the first.
    const TJsonData duplo(QStringLiteral("{\"a\":1,\"a\":2}"));
    EXPECT_EQ(duplo.Count(), 2);
    EXPECT_EQ(duplo.Value("a"), Variant(qint64(1)));

    // ToJson drops the input spacing and writes a comma and a space between members, with no
    // blanks around the colon.
    EXPECT_EQ(TJsonData(QStringLiteral(" {\"a\" : 1 ,\"b\":{}}")).ToJson(), "{\"a\":1, \"b\":{}}");
    EXPECT_EQ(TJsonData(QStringLiteral("[ [ ], {}, \"\" ]")).ToJson(), "[[], {}, \"\"]");
    EXPECT_EQ(TJsonData().ToJson(), "null");
}

// What the parser makes of the kinds of text a JSON conformance suite holds. True: parsed as a document.
TEST(JsonData, ConformanceTable)
{
    // fundo nests arrays 600 deep and raso 100 deep; only raso is expected to be read.
    const QString fundo = QString(600, QChar(u'[')) + QString(600, QChar(u']'));
    const QString raso = QString(100, QChar(u'[')) + QString(100, QChar(u']'));
    struct Caso { QString texto; bool aceito; const char* descricao; };
    const Caso casos[] = {
        {"[1, -2, 3.25, -0.5e-3, 1E+2, true, false, null]", true, "numbers and literals"},
        {"{\"\":\"\"}", true, "empty name"},
        {"[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u0041\"]", true, "every escape"},
        {"[\"\\q\"]", true, "unknown escape gives the character"},
        {"[1] trailing text", true, "text after the first value is ignored"},
        {"  \r\n\t[1]", true, "leading blanks and controls"},
        {"[99999999999999999999999]", true, "integer beyond 64 bits read as a double"},
        {raso, true, "nesting of 100"},
        {fundo, false, "nesting of 600 refused, not a stack overflow"},
        {"[1e999]", false, "number beyond double"},
        {"[" + QString(500, QChar(u'9')) + "]", false, "a 500-digit number"},
        {"[-]", false, "minus alone"},
        {"[1..2]", false, "two points"},
        {"[.5]", false, "number without leading digit"},
        {"[+1]", false, "leading plus"},
        {"[0x10]", false, "hex"},
        {"[\"\\u12\"]", false, "short unicode escape"},
        {"[\"\\uZZZZ\"]", false, "bad unicode escape"},
        {"[\"abc", false, "text ends inside a string"},
        {"[\"abc\\", false, "text ends after a backslash"},
        {"[1,", false, "truncated array"},
        {"{\"a\":", false, "truncated object"},
        {"{\"a\" 1}", false, "missing colon"},
        {"{1:2}", false, "number as name"},
        {"[1 2]", false, "missing comma"},
        {"[1,]", false, "trailing comma"},
        {"{\"a\":1,}", false, "trailing comma in object"},
        {"[True]", false, "literals are lower case"},
        {"[nul]", false, "truncated literal"},
        {"['x']", false, "single quotes"},
        {"\"x\"", false, "a string is no document"},
        {"", false, "empty"},
        {"]", false, "closing bracket"},
        {QString(QChar(0)) + "[]", true, "NUL counts as a blank"},
    };
    // A fresh document for each case, so a refused text can be checked to leave the kind undefined
    // instead of a partial result.
    for (const auto& c : casos) {
        TJsonData doc;
        EXPECT_EQ(doc.FromJson(c.texto), c.aceito) << c.descricao;
        if (!c.aceito) {
            EXPECT_EQ(doc.Kind(), jtkUndefined) << c.descricao;
        }
    }
}

// The first ToJson normalises the spacing, so the second round is compared with it and not with
// the source text.
TEST(JsonData, ParsedDocumentsWriteBackAndReparseTheSame)
{
    const char* textos[] = {
        "{\"codigo\":1,\"nome\":\"Arroz \\\"tipo 1\\\"\\n5kg\",\"precos\":[1.5, 2, -3E-5],\"sub\":{\"x\":null}}",
        "[{\"a\":[[[]]]}, \"\\u0001\", 123456789012345678]",
    };
    for (const char* t : textos) {
        const QString primeiro = TJsonData(QString::fromUtf8(t)).ToJson();
        EXPECT_EQ(TJsonData(primeiro).ToJson(), primeiro) << t;
    }
}

TEST(JsonData, BuildingDocuments)
{
    TJsonData obj;
    obj.AddNameValue("a", Variant(1));
    // SetValue replaces the value of an existing name and appends a new name, so the member order
    // stays a then b.
    obj.SetValue("a", Variant(2));
    obj.SetValue("b", Variant("x"));
    EXPECT_EQ(obj.ToJson(), "{\"a\":2, \"b\":\"x\"}");
    // FAIL runs only if no exception is thrown; the catch then checks the exact message.
    try {
        // The document is already an object, so appending an array element is refused.
        obj.AddValue(Variant(1));
        FAIL();
    } catch (const EJsonBrException& e) {
        EXPECT_EQ(e.Message(), "AddValue() over object");
    }
    try {
        obj.SetValue(QString(), Variant(1));
        FAIL();
    } catch (const EJsonBrException& e) {
        EXPECT_EQ(e.Message(), "Unexpected Value['']");
    }

    // JsonVariant turns the list into an array document held in a Variant, with obj nested as its
    // second element.
    const Variant arr = TJsonBrObject::JsonVariant(QList<Variant>{Variant(1), Variant(obj)});
    EXPECT_EQ(arr.toString(), "[1, {\"a\":2, \"b\":\"x\"}]");
    // The copy is an array, so adding a named member throws, and the message names the member.
    TJsonData copia = *arr.json();
    try {
        copia.AddNameValue("n", Variant(1));
        FAIL();
    } catch (const EJsonBrException& e) {
        EXPECT_EQ(e.Message(), "AddNameValue(n) over array");
    }
    // Given a QString, JsonVariant parses it as JSON text.
    EXPECT_EQ(TJsonBrObject::JsonVariant(QStringLiteral("[1]")).toString(), "[1]");
}
