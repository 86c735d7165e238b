/*
 * Builds the 13-digit text of weighed-product barcodes and the weight field inside it. It also
 * refuses products whose code would not fit its place or would read as another product's. Weights
 * are parsed as text. The format table, in precedence order, drives both RecusarCodigoPesado,
 * which words the refusal, and MontarCodigoPesado, which applies the same accept test and joins
 * the mark, the padded product and the weight field.
 */
#include "dispatch/rules/CodigoPesado.h"

#include <QRegularExpression>

std::optional<QString> CampoPesoCodigo(const QString& peso, int casas)
{
    // Only digits, optionally followed by a comma and decimals, match. A sign, a dot or spaces
    // leave no match, and the text is refused.
    static const QRegularExpression formato(QStringLiteral("^([0-9]+)(?:,([0-9]+))?$"));
    const QRegularExpressionMatch m = formato.match(peso);
    if (!m.hasMatch())
        return std::nullopt;
    QString decimais = m.captured(2);
    // Zeros past the field's places say nothing ("1,500" is 1,50); any other digit there would be lost.
    while (decimais.size() > casas && decimais.endsWith(u'0'))
        decimais.chop(1);
    if (decimais.size() > casas)
        return std::nullopt;
    // With 2 places, "1,500" keeps "50" and gives "150", then "000150". "0,29" gives "029",
    // trimmed to "29", then "000029". "1,505" was already refused because its last 5 is not a
    // zero.
    QString digitos = m.captured(1) + decimais.leftJustified(casas, u'0');
    const qsizetype primeiro = digitos.indexOf(QRegularExpression(QStringLiteral("[1-9]")));
    if (primeiro < 0)
        return std::nullopt; // a weight of 0 would sell nothing
    digitos = digitos.mid(primeiro);
    // Leading zeros are dropped before counting. So "10000,00" with 2 places (7 digits) is
    // refused, while "0009,99" becomes "999".
    if (digitos.size() > DigitosPesoCodigo)
        return std::nullopt;
    return digitos.rightJustified(DigitosPesoCodigo, u'0');
}

int CasasDecimaisDoExemplo(const QString& exemplo)
{
    const qsizetype virgula = exemplo.indexOf(u',');
    // Counts every character after the first comma: "Ex: 21,58" gives 2.
    return virgula < 0 ? 0 : int(exemplo.size() - virgula - 1);
}

QString PesoMaximoCodigo(int casas)
{
    // The whole part takes the digits the decimals leave: 2 places give "9999,99", 0 give
    // "999999".
    const QString noves(DigitosPesoCodigo - casas, u'9');
    return casas > 0 ? noves + u',' + QString(casas, u'9') : noves;
}

namespace {

// The formats in their order of precedence: a code of a later one that reads as an earlier one's is refused.
struct Formato {
    FormatoCodigoPesado id;
    const char* modelo;
    const char* marca; // the digits before the product's
    int digitos;       // the product's place
};

constexpr Formato formatos[] = {
    {FormatoCodigoPesado::Etiqueta4x4, "4cm Largura x 4cm Altura = 1 Etiqueta MOD 16", "9", 6},
    {FormatoCodigoPesado::Etiqueta6x4, "6cm Largura x 4cm Altura = 1 Etiqueta MOD3", "", 7},
};

const Formato& formatoDe(FormatoCodigoPesado id)
{
    for (const Formato& f : formatos)
        if (f.id == id)
            return f;
    // An id not found in the table falls back to the first format.
    return formatos[0];
}

bool cabe(const Formato& f, qint64 codproduto)
{
    // A product fits when it is positive and its decimal digits fit the place: 1 to 999999 on the
    // 4 x 4.
    return codproduto > 0 && QString::number(codproduto).size() <= f.digitos;
}

// What comes before the weight field: the mark and the product padded to its place.
QString cabeca(const Formato& f, qint64 codproduto)
{
    return QLatin1String(f.marca) + QString::number(codproduto).rightJustified(f.digitos, u'0');
}

// The product whose code in `f` begins as `inicio` does; nothing when no product's does.
std::optional<qint64> donoDaCabeca(const Formato& f, const QString& inicio)
{
    const QLatin1String marca(f.marca);
    // Only a head of the format's exact length that starts with its mark can be one of its codes.
    if (inicio.size() != marca.size() + f.digitos || !inicio.startsWith(marca))
        return std::nullopt;
    // An all-zero product part, as in head 9000000, belongs to no product.
    const qint64 codigo = inicio.mid(marca.size()).toLongLong();
    if (codigo < 1)
        return std::nullopt;
    return codigo;
}

struct Conflito {
    const Formato* outro;
    qint64 codproduto;
};

// A format before `f` whose code of another product begins as the product's code in `f` would.
std::optional<Conflito> conflito(const Formato& f, qint64 codproduto)
{
    const QString inicio = cabeca(f, codproduto);
    for (const Formato& g : formatos) {
        // Only formats before `f` are checked, so the first format never conflicts.
        if (&g == &f)
            break;
        // Product 9000080 on the 6 x 4 gives head "9000080", which the 4 x 4 reads as mark "9" and
        // product 80.
        if (const std::optional<qint64> dono = donoDaCabeca(g, inicio))
            return Conflito{&g, *dono};
    }
    return std::nullopt;
}

bool aceita(const Formato& f, qint64 codproduto)
{
    return cabe(f, codproduto) && !conflito(f, codproduto);
}

// Where else the product can go, for the refusal.
QString outraEtiqueta(const Formato& f, qint64 codproduto)
{
    // Names the first other format that both fits and does not conflict. For example, product
    // 1234567 on the 4 x 4 points to the 6 x 4.
    for (const Formato& g : formatos)
        if (&g != &f && aceita(g, codproduto))
            return QStringLiteral("Ele cabe na etiqueta \"%1\".").arg(QLatin1String(g.modelo));
    return QStringLiteral("Nenhuma etiqueta com código de peso leva este produto.");
}

} // namespace

QString ModeloCodigoPesado(FormatoCodigoPesado formato)
{
    return QLatin1String(formatoDe(formato).modelo);
}

int DigitosProdutoCodigo(FormatoCodigoPesado formato)
{
    return formatoDe(formato).digitos;
}

std::optional<RecusaCodigoPesado> RecusarCodigoPesado(FormatoCodigoPesado formato, qint64 codproduto)
{
    const Formato& f = formatoDe(formato);
    if (!cabe(f, codproduto))
        return RecusaCodigoPesado{
            QStringLiteral("O código do produto %1 não cabe no código de barras de peso da etiqueta \"%2\", que leva "
                           "códigos de produto de 1 a %3 (até %4 dígitos). %5 Nada foi impresso.")
                .arg(codproduto)
                .arg(QLatin1String(f.modelo), QString(f.digitos, u'9'))
                .arg(f.digitos)
                .arg(outraEtiqueta(f, codproduto)),
            QStringLiteral("código do produto %1 não cabe no código de barras de peso").arg(codproduto)};
    if (const std::optional<Conflito> c = conflito(f, codproduto))
        return RecusaCodigoPesado{
            QStringLiteral("O código do produto %1 não pode ir no código de barras de peso da etiqueta \"%2\": o "
                           "código começaria por %3, como os do produto %4 na etiqueta \"%5\", e a balança e o "
                           "caixa leriam um produto pelo outro. %6 Nada foi impresso.")
                .arg(codproduto)
                .arg(QLatin1String(f.modelo), cabeca(f, codproduto))
                .arg(c->codproduto)
                .arg(QLatin1String(c->outro->modelo), outraEtiqueta(f, codproduto)),
            QStringLiteral("código do produto %1 seria lido como o do produto %2 na etiqueta \"%3\"")
                .arg(codproduto)
                .arg(c->codproduto)
                .arg(QLatin1String(c->outro->modelo))};
    return std::nullopt;
}

std::optional<CodigoPesado> MontarCodigoPesado(FormatoCodigoPesado formato, qint64 codproduto,
                                               const QString& campoPeso)
{
    const Formato& f = formatoDe(formato);
    // Uses the same test as RecusarCodigoPesado, so a refused product never gets a code. The
    // weight field is used as given.
    if (!aceita(f, codproduto))
        return std::nullopt;
    const QString codigo = QString::number(codproduto);
    CodigoPesado c;
    // Product 80 on the 4 x 4 gets prefix "9" plus four zeros, so the code is "90000" + "80" +
    // "001500" = "9000080001500".
    c.prefixo = QLatin1String(f.marca) + QString(f.digitos - codigo.size(), u'0');
    c.campoPeso = campoPeso;
    c.codigo = c.prefixo + codigo + campoPeso;
    return c;
}
