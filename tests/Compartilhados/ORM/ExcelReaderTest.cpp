// The .xlsx reader over workbooks written here: by libxlsxwriter (shared strings, styles, a date format) and
// a program of its own) and
// by hand with QuaZip (inline strings, a sheet path named by the workbook's relationships, the 1904 system).
#include "Compartilhados/ORM/vxErro.h"
#include "Compartilhados/ORM/vxExcelReader.h"
#include "Compartilhados/ORM/vxRTTI.h"
#include "tests/Compartilhados/ORM/EntidadesSql.h"
#include "tests/support/Servers.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

// Runs the writer program (built beside this test) for one of its workbooks.
QString escrevePlanilha(const QTemporaryDir& dir, const char* qual = "produtos")
{
    // Runs the separate writer program and returns the workbook path even when it failed; the
    // EXPECT on the exit code reports the failure.
    const QString nome = dir.filePath(QString::fromLatin1(qual) + ".xlsx");
    const QString programa = testsupport::binaryDir() + "/tests/Compartilhados/ORM/orm_gera_planilha";
    EXPECT_EQ(QProcess::execute(programa, {QString::fromLatin1(qual), nome}), 0);
    return nome;
}

void grava(QuaZip& zip, const char* nome, const QByteArray& dados)
{
    QuaZipFile f(&zip);
    // ASSERT inside a void helper only returns from the helper, so the test carries on after a
    // failed open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(nome))));
    f.write(dados);
    f.close();
}

} // namespace

TEST(ExcelReader, ReadsTextNumberBooleanAndDateCellsByTitle)
{
    QTemporaryDir dir;
    TvxExcelReader r(escrevePlanilha(dir));
    // The "produtos" workbook has a title row and two data rows, and RowCount reports 3, so the
    // count includes the title row.
    EXPECT_EQ(r.RowCount(), 3);
    EXPECT_FALSE(r.Eof());
    // Titles are matched after trimming and ignoring case: " Descricao " is found as "descricao"
    // and as "DESCRICAO".
    EXPECT_TRUE(r.FieldExists("descricao"));
    EXPECT_FALSE(r.FieldExists("nada"));
    EXPECT_EQ(r.FieldByName("DESCRICAO")->AsString(), "Açúcar D'ouro 🍬");
    // Two columns are titled Preco and preco; the lookup returns the first one, holding 12.5, not
    // the one holding 99.
    EXPECT_DOUBLE_EQ(r.FieldByName(" Preco")->AsFloat(), 12.5); // the first of two equal titles
    // A number read as text uses the decimal comma.
    EXPECT_EQ(r.FieldByName("preco")->AsString(), "12,5");
    EXPECT_TRUE(r.FieldByName("ativo")->AsBoolean());
    // A numeric cell with the date format yields the date serial, including the 14:30 time
    // fraction.
    EXPECT_DOUBLE_EQ(r.FieldByName("validade")->AsDateTime(), rtl::encodeDate(2024, 3, 5) + rtl::encodeTime(14, 30, 0));
    EXPECT_EQ(r.FieldByName("qtd")->AsInteger(), 7);
    // The text "12,5" is converted to 12.5.
    EXPECT_DOUBLE_EQ(r.FieldByName("texto")->AsFloat(), 12.5); // text with the decimal comma
    EXPECT_EQ(r.FieldByName("nada"), nullptr);
    r.Next();
    EXPECT_FALSE(r.FieldByName("ativo")->AsBoolean());
    // The second row's date was written as text "05/03/2024", which gives 0 rather than a date.
    EXPECT_EQ(r.FieldByName("validade")->AsDateTime(), 0);
    EXPECT_TRUE(r.FieldByName("qtd")->IsNull());
    EXPECT_EQ(r.FieldByName("qtd")->AsInteger(), 0);
    // The text "Yes" reads as true.
    EXPECT_TRUE(r.FieldByName("texto")->AsBoolean());
    r.Next();
    EXPECT_TRUE(r.Eof());

    // Rows become entities through a map of property -> title.
    TObjectList<TTodosAtributos> lista;
    // The map pairs a property with a title. "PRECO" still finds property Preco and "preco " still
    // finds the title, and "nada", which names no property, is skipped without an error.
    TvxRTTI<TTodosAtributos>(true).ExcelToEntityList(r,
                                                     {{"descricao", "Descricao"},
                                                      {"PRECO", "preco "},
                                                      {"ativo", "ativo"},
                                                      {"validade", "validade"},
                                                      {"qtd", "qtd"},
                                                      {"nada", "qtd"}},
                                                     lista);
    ASSERT_EQ(lista.Count(), 2);
    EXPECT_EQ(lista[0]->Descricao, "Açúcar D'ouro 🍬");
    EXPECT_DOUBLE_EQ(lista[0]->Preco, 12.5);
    EXPECT_TRUE(lista[0]->Ativo);
    // The filled qtd cell gives a Nullable holding 7, while the blank cell in the second row
    // leaves Qtd without a value.
    EXPECT_EQ(lista[0]->Qtd, NullableInteger(7));
    EXPECT_DOUBLE_EQ(lista[0]->Validade.Valor, rtl::encodeDate(2024, 3, 5) + rtl::encodeTime(14, 30, 0));
    EXPECT_EQ(lista[1]->Descricao, "Feijão");
    EXPECT_FALSE(lista[1]->Qtd.HasValue());
}

TEST(ExcelReader, HandMadeWorkbookWithInlineStringsAndThe1904System)
{
    QTemporaryDir dir;
    const QString nome = dir.filePath("manual.xlsx");
    {
        QuaZip zip(nome);
        ASSERT_TRUE(zip.open(QuaZip::mdCreate));
        // The workbook sets date1904 and names its sheet rId7, which the relationships map to
        // worksheets/dados.xml. The reader must follow the relationships to find the sheet.
        grava(
            zip, "xl/workbook.xml",
            R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr date1904="1"/><sheets><sheet name="A" sheetId="1" r:id="rId7"/></sheets></workbook>)");
        grava(
            zip, "xl/_rels/workbook.xml.rels",
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId7" Type="worksheet" Target="worksheets/dados.xml"/></Relationships>)");
        // Style 1 uses built-in format 14, a date format. Style 2 uses custom format 164, whose
        // code starts with a bracketed colour.
        grava(
            zip, "xl/styles.xml",
            R"(<styleSheet><numFmts count="1"><numFmt numFmtId="164" formatCode="[Red]0.00"/></numFmts><cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/></cellXfs></styleSheet>)");
        // A1 holds a rich inline string of two runs, joined into "Nome Completo". Column B has no
        // cell, and row 2 holds text shaped like SQL, a date in style 1 and a number in style 2.
        grava(
            zip, "xl/worksheets/dados.xml",
            R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><r><t>Nome</t></r><r><t xml:space="preserve"> Completo</t></r></is></c><c r="C1" t="inlineStr"><is><t>Dia</t></is></c><c r="D1" t="inlineStr"><is><t>Valor</t></is></c></row>)"
            R"(<row r="2"><c r="A2" t="inlineStr"><is><t>x' or '1'='1</t></is></c><c r="C2" s="1"><v>0</v></c><c r="D2" s="2"><v>3.25</v></c></row></sheetData></worksheet>)");
    }
    TvxExcelReader r(nome);
    // Titles are upper-cased, and the missing column B gives an empty title that keeps the later
    // columns in place.
    EXPECT_EQ(r.Header(), QStringList({"NOME COMPLETO", "", "DIA", "VALOR"}));
    EXPECT_EQ(r.FieldByName("nome completo")->AsString(), "x' or '1'='1");
    // In the 1904 system the value 0 is 1904-01-01, not the serial 0 of the default system.
    EXPECT_DOUBLE_EQ(r.FieldByName("dia")->AsDateTime(), rtl::encodeDate(1904, 1, 1));
    // A number whose format starts with a bracketed colour is not read as a date; as text, 3.25 is
    // written with a comma.
    EXPECT_EQ(r.FieldByName("valor")->AsDateTime(), 0); // a colour in brackets is no date code
    EXPECT_EQ(r.FieldByName("valor")->AsString(), "3,25");
}

TEST(ExcelReader, TitlesOnlyMissingAndForeignFiles)
{
    QTemporaryDir dir;
    const QString nome = escrevePlanilha(dir, "titulos");
    TvxExcelReader r(nome);
    // A workbook with only a title row is at Eof right after opening.
    EXPECT_TRUE(r.Eof());

    // A missing file, a text file named .xlsx, and a file named .xls with a fixed binary header
    // are all refused with EvxErro.
    EXPECT_THROW(TvxExcelReader(dir.filePath("nao_existe.xlsx")), EvxErro);
    QFile texto(dir.filePath("texto.xlsx"));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("Preco;Nome\n1;a\n");
    texto.close();
    EXPECT_THROW(TvxExcelReader(texto.fileName()), EvxErro);
    QFile xls(dir.filePath("antigo.xls"));
    ASSERT_TRUE(xls.open(QIODevice::WriteOnly));
    xls.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    xls.close();
    // try/catch is used instead of EXPECT_THROW so the message can be checked for a mention of
    // .xlsx.
    try {
        TvxExcelReader antigo(xls.fileName());
        FAIL() << "an .xls file was read";
    } catch (const EvxErro& e) {
        EXPECT_TRUE(e.Message().contains(".xlsx"));
    }
}
