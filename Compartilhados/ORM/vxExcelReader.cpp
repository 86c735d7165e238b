/*
 * Loads the first worksheet of an .xlsx file eagerly in the constructor, then serves it as a
 * cursor over rows. The constructor opens the zip with QuaZip and finds the first sheet through
 * workbook.xml and its relationships. It reads the shared-string table and a per-style date flag,
 * then stores each cell holding a value in FCells under a chaveCelula key. CarregarCabecalho turns
 * row 1 into the title list. FieldByName maps a title to a column and wraps the current row's cell
 * in a TvxExcelField, whose As* methods convert it on demand.
 */
#include "Compartilhados/ORM/vxExcelReader.h"

#include "Compartilhados/ORM/vxErro.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

// ---- Cell conversions -----------------------------------------------------------------------------------------

QString TvxExcelField::AsString() const
{
    // AsInteger, AsFloat and AsBoolean all go through this text, so they see the Variant's
    // formatted string rather than its raw value.
    return IsNull() ? QString() : FValue.toString();
}

qint64 TvxExcelField::AsInteger() const
{
    return rtl::strToInt64Def(AsString(), 0);
}

double TvxExcelField::AsFloat() const
{
    return rtl::strToFloatDef(AsString(), 0);
}

bool TvxExcelField::AsBoolean() const
{
    const QString s = AsString().toLower();
    return s == QLatin1String("true") || s == QLatin1String("yes") || s == QLatin1String("1");
}

rtl::TDateTime TvxExcelField::AsDateTime() const
{
    // Only a cell stored as a date answers here, meaning a date-styled number or a valid "d" cell.
    // A date serial in a general format gives 0.
    return FValue.tipo() == Variant::Tipo::DataHora ? FValue.toDateTime() : 0;
}

// ---- Reading the workbook -------------------------------------------------------------------------------------

namespace {

[[noreturn]] void naoEPlanilha(const QString& arquivo)
{
    throw EvxErro(QStringLiteral("O arquivo \"%1\" não é uma planilha do Excel (.xlsx) válida.").arg(arquivo));
}

// The member of the archive, or an empty array when it is missing.
QByteArray lerMembro(QuaZip& zip, const QString& nome)
{
    // The lookup ignores case. A missing member and one that fails to open both give an empty
    // array, which callers treat as absent.
    if (!zip.setCurrentFile(nome, QuaZip::csInsensitive))
        return {};
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Built-in number formats that show dates or times.
bool formatoDataEmbutido(int id)
{
    // A style id outside these ranges counts as a date only when a custom <numFmt> with that id
    // passed formatoDataPersonalizado.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// A custom format shows a date when, outside quoted text, escapes and colour or condition brackets, it holds
// a day, month, year, hour or second code.
bool formatoDataPersonalizado(const QString& codigo)
{
    // Examples: "dd/mm/yyyy" is a date at its first d. "[Red]0.00" is not, because the bracket
    // holds no h, m or s run and the rest has no code. "\d0" is not either, because the backslash
    // skips the d. A lone m counts, whether it means month or minute.
    for (qsizetype i = 0; i < codigo.size(); ++i) {
        const QChar c = codigo[i];
        if (c == QLatin1Char('"')) {
            const qsizetype fim = codigo.indexOf(QLatin1Char('"'), i + 1);
            if (fim < 0)
                return false;
            i = fim;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // Escape, padding and fill markers each consume the next character as a literal.
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype fim = codigo.indexOf(QLatin1Char(']'), i + 1);
            if (fim < 0)
                return false;
            const QString dentro = codigo.mid(i + 1, fim - i - 1).toLower();
            // A bracket counts only when it holds one letter repeated, such as [hh]; [Red] or
            // [>100] is skipped whole.
            if (!dentro.isEmpty() &&
                (dentro[0] == QLatin1Char('h') || dentro[0] == QLatin1Char('m') || dentro[0] == QLatin1Char('s')) &&
                dentro.count(dentro[0]) == dentro.size())
                return true; // elapsed time: [h], [mm], [ss]
            i = fim;
        } else {
            const QChar l = c.toLower();
            if (l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y') || l == QLatin1Char('h') ||
                l == QLatin1Char('s'))
                return true;
        }
    }
    return false;
}

// The text of an <si> or <is> element: its <t> pieces, phonetic runs left out. The reader stands on the start.
QString textoRico(QXmlStreamReader& xml)
{
    // The element's own name is kept so the loop stops at its matching end, whether it is <si> or
    // <is>.
    const QString fim = xml.name().toString();
    QString texto;
    // Counts open <rPh> elements; <t> text met while any is open is dropped.
    int fonetica = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // readElementText leaves the reader on </t>, so this loop never sees the inside or the
            // end of <t>.
            if (xml.name() == QLatin1String("rPh"))
                ++fonetica;
            else if (xml.name() == QLatin1String("t") && fonetica == 0)
                texto += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --fonetica;
            else if (xml.name() == fim)
                break;
        }
    }
    return texto;
}

QStringList lerTextosCompartilhados(const QByteArray& dados)
{
    QStringList textos;
    QXmlStreamReader xml(dados);
    while (!xml.atEnd()) {
        xml.readNext();
        // textoRico consumes up to </si>, so each list position equals the shared-string index
        // that "s" cells hold.
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            textos << textoRico(xml);
    }
    return textos;
}

// For each cell style (index of <cellXfs>), whether its number format shows a date.
QList<bool> lerEstilosDeData(const QByteArray& dados)
{
    QSet<int> personalizadosData;
    QList<bool> estilos;
    QXmlStreamReader xml(dados);
    // <xf> also appears in <cellStyleXfs>. Only those inside <cellXfs> match a cell's s attribute,
    // so this flag limits the list to them.
    bool emCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // Only custom formats read before <cellXfs> can mark a style as a date.
            if (xml.name() == QLatin1String("numFmt")) {
                const auto a = xml.attributes();
                if (formatoDataPersonalizado(a.value(QLatin1String("formatCode")).toString()))
                    personalizadosData.insert(a.value(QLatin1String("numFmtId")).toInt());
            } else if (xml.name() == QLatin1String("cellXfs")) {
                emCellXfs = true;
            } else if (emCellXfs && xml.name() == QLatin1String("xf")) {
                // A missing numFmtId reads as 0, which is not in the date ranges.
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                estilos << (formatoDataEmbutido(id) || personalizadosData.contains(id));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            emCellXfs = false;
        }
    }
    return estilos;
}

// "BC12" -> column 55, row 12 (1-based); false when the reference is not one.
bool lerReferencia(QStringView ref, int& linha, int& coluna)
{
    qsizetype i = 0;
    coluna = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        // Base 26 with A=1: "BC" gives 2*26+3 = 55.
        coluna = coluna * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        ++i;
    }
    bool ok = false;
    linha = ref.mid(i).toInt(&ok);
    // "$A$1" fails because no letter comes first. linha and coluna are overwritten even when this
    // returns false.
    return ok && coluna > 0 && i > 0 && linha > 0;
}

quint64 chaveCelula(int linha, int coluna)
{
    // Puts the row in the high 32 bits and the column in the low 32, the layout of the FCells
    // keys.
    return (quint64(quint32(linha)) << 32) | quint32(coluna);
}

} // namespace

TvxExcelReader::TvxExcelReader(const QString& AFileName)
{
    if (!QFileInfo::exists(AFileName))
        throw EvxErro(QStringLiteral("Arquivo não encontrado: \"%1\"").arg(AFileName));
    {
        // The file closes at the end of this scope, before QuaZip opens it again.
        QFile f(AFileName);
        // A file starting with these four bytes gets the .xls message instead of the generic
        // not-a-workbook error.
        if (f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("\xD0\xCF\x11\xE0", 4))
            throw EvxErro(QStringLiteral("O arquivo \"%1\" está no formato antigo do Excel (.xls). Salve-o como "
                                         "pasta de trabalho do Excel (.xlsx) e tente de novo.")
                              .arg(AFileName));
    }
    QuaZip zip(AFileName);
    if (!zip.open(QuaZip::mdUnzip))
        naoEPlanilha(AFileName);

    // The first sheet of the workbook, through the workbook's relationships.
    const QByteArray workbook = lerMembro(zip, QStringLiteral("xl/workbook.xml"));
    if (workbook.isEmpty())
        naoEPlanilha(AFileName);
    QString idPrimeira;
    bool data1904 = false;
    {
        QXmlStreamReader xml(workbook);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const QString v = xml.attributes().value(QLatin1String("date1904")).toString();
                // Serials in the 1904 date system are 1462 days lower; the flag is applied to
                // date-styled numbers below.
                data1904 = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            } else if (xml.name() == QLatin1String("sheet") && idPrimeira.isEmpty()) {
                // Attributes are matched by local name, so the relationship id is found whatever
                // its prefix; only the first <sheet> is kept.
                for (const auto& a : xml.attributes())
                    if (a.name() == QLatin1String("id"))
                        idPrimeira = a.value().toString();
            }
        }
    }
    // This is the fallback when the relationships part is missing or has no entry for that id.
    QString caminhoPlanilha = QStringLiteral("xl/worksheets/sheet1.xml");
    {
        QXmlStreamReader xml(lerMembro(zip, QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship") &&
                xml.attributes().value(QLatin1String("Id")) == idPrimeira) {
                QString alvo = xml.attributes().value(QLatin1String("Target")).toString();
                // Targets are relative to xl/ unless absolute. "worksheets/sheet2.xml" becomes
                // "xl/worksheets/sheet2.xml", and "/xl/worksheets/sheet2.xml" just loses its
                // slash.
                caminhoPlanilha = alvo.startsWith(QLatin1Char('/')) ? alvo.mid(1) : QStringLiteral("xl/") + alvo;
            }
        }
    }
    // Both parts are optional. Empty data gives empty lists, so "s" cells read as empty text and
    // no number reads as a date.
    const QStringList textos = lerTextosCompartilhados(lerMembro(zip, QStringLiteral("xl/sharedStrings.xml")));
    const QList<bool> estiloData = lerEstilosDeData(lerMembro(zip, QStringLiteral("xl/styles.xml")));
    const QByteArray planilha = lerMembro(zip, caminhoPlanilha);
    if (planilha.isEmpty())
        naoEPlanilha(AFileName);

    QXmlStreamReader xml(planilha);
    int linhaAtual = 0, colunaAtual = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            const int r = xml.attributes().value(QLatin1String("r")).toInt();
            // A row without r follows the previous row. The column counter restarts, so cells
            // without r count from column 1.
            linhaAtual = r > 0 ? r : linhaAtual + 1;
            colunaAtual = 0;
            continue;
        }
        if (xml.name() != QLatin1String("c"))
            continue;
        const auto a = xml.attributes();
        // A cell without r takes the column after the previous cell: three such cells in one row
        // land in columns 1, 2 and 3.
        int linha = linhaAtual, coluna = colunaAtual + 1;
        if (a.hasAttribute(QLatin1String("r")))
            lerReferencia(a.value(QLatin1String("r")), linha, coluna);
        colunaAtual = coluna;
        const QString tipo = a.value(QLatin1String("t")).toString();
        const int estilo = a.value(QLatin1String("s")).toInt();
        QString valor;
        bool temValor = false;
        // Only <v> and <is> supply a value; <f> is passed over, so a formula cell keeps its cached
        // result.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
                valor = xml.readElementText();
                temValor = true;
            } else if (xml.isStartElement() && xml.name() == QLatin1String("is")) {
                valor = textoRico(xml);
                temValor = true;
            } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                break;
            }
        }
        // Valueless cells are neither stored nor counted in FRowCount or FColCount, so styled
        // blank rows add no records.
        if (!temValor || linha <= 0)
            continue;
        Variant v;
        if (tipo == QLatin1String("s")) {
            const int i = valor.toInt();
            // An index outside the shared-string table gives empty text instead of an error.
            v = Variant(i >= 0 && i < textos.size() ? textos[i] : QString());
        } else if (tipo == QLatin1String("str") || tipo == QLatin1String("inlineStr") || tipo == QLatin1String("e")) {
            v = Variant(valor);
        } else if (tipo == QLatin1String("b")) {
            // Only "1" is true; anything else, "true" included, is false.
            v = Variant(valor.trimmed() == QLatin1String("1"));
        } else if (tipo == QLatin1String("d")) {
            const QDateTime dt = QDateTime::fromString(valor, Qt::ISODate);
            v = dt.isValid() ? Variant::FromDateTime(rtl::fromQDateTime(dt)) : Variant(valor);
        } else {
            bool ok = false;
            const double n = valor.toDouble(&ok);
            // Example: 45000 in a date-styled cell of a 1904 workbook becomes date serial 46462,
            // while the same number in a general cell stays a number.
            if (!ok)
                v = Variant(valor);
            else if (estilo >= 0 && estilo < estiloData.size() && estiloData[estilo])
                v = Variant::FromDateTime(data1904 ? n + 1462 : n);
            else
                v = Variant(n);
        }
        FCells.insert(chaveCelula(linha, coluna), v);
        FRowCount = std::max(FRowCount, linha);
        FColCount = std::max(FColCount, coluna);
    }
    // A malformed sheet raises even after cells were read, so no partially loaded reader is
    // returned.
    if (xml.hasError())
        naoEPlanilha(AFileName);
    // It needs FColCount and FCells complete, so it runs last.
    CarregarCabecalho();
}

TvxExcelReader::~TvxExcelReader() = default;

Variant TvxExcelReader::Cell(int row, int col) const
{
    return FCells.value(chaveCelula(row, col));
}

void TvxExcelReader::CarregarCabecalho()
{
    FHeader.clear();
    // A blank title stays as an empty entry, which keeps list positions aligned with column
    // numbers.
    for (int c = 1; c <= FColCount; ++c)
        FHeader << rtl::trim(TvxExcelField(Cell(1, c)).AsString()).toUpper();
    FCurrentRow = 2;
    // Drops any field pointer handed out before.
    FLastField.reset();
}

bool TvxExcelReader::FieldExists(const QString& AName) const
{
    return FHeader.contains(rtl::trim(AName).toUpper());
}

TvxExcelField* TvxExcelReader::FieldByName(const QString& AName)
{
    // The reset comes first, so the previous pointer is invalid even when this call returns
    // nullptr.
    FLastField.reset();
    // Titles match after trimming and upper-casing; among duplicate titles, the leftmost column
    // wins.
    const qsizetype i = FHeader.indexOf(rtl::trim(AName).toUpper());
    if (i < 0)
        return nullptr;
    FLastField = std::make_unique<TvxExcelField>(Cell(FCurrentRow, int(i) + 1));
    return FLastField.get();
}
