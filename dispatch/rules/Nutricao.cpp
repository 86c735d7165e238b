/*
 * Reads typed product texts into fixed-point amounts and turns them into the strings and flags the
 * nutrition labels print. LerQuantidade is the common parser. The weight, portion-scaling, %VD and
 * per-100-g functions all go through it and return an empty text when it yields nullopt.
 * LerGramatura first turns dots into commas. AvaliarAltoEm compares three amounts against a solid
 * or liquid set of limits and packs the result into visibility flags and picture slots.
 */
#include "dispatch/rules/Nutricao.h"

#include "platform/rtl/Numbers.h"

#include <QRegularExpression>
#include <algorithm>

namespace nutricao {

namespace {

// The limits of one food type, in the same units as the amounts AvaliarAltoEm receives.
struct LimitesAltoEm {
    rtl::Currency acucar, gordura, sodio;
};

// A whole number of 1 or more, as a portion count or portion must be to print.
bool nutricaoInteiroPositivo(const QString& texto)
{
    int n = 0;
    // Blanks around the number are ignored. "0" and "-2" fail the n >= 1 test.
    return rtl::tryStrToInt(texto.trimmed(), n) && n >= 1;
}

} // namespace

std::optional<rtl::Currency> LerQuantidade(const QString& texto)
{
    const QString t = texto.trimmed();
    rtl::Currency valor;
    // A blank text is refused before any parsing.
    if (t.isEmpty() || !rtl::tryStrToCurr(t, valor))
        return std::nullopt;
    return valor;
}

QString PesoInformado(const QString& peso)
{
    const std::optional<rtl::Currency> numero = LerQuantidade(peso);
    // A text that does not parse is returned trimmed, not emptied. Only a text that reads as zero,
    // such as "0" or "0,00", is dropped.
    return numero ? PesoInformado(*numero, peso.trimmed()) : peso.trimmed();
}

QString PesoInformado(rtl::Currency peso, const QString& texto)
{
    return peso == rtl::Currency(0) ? QString() : texto;
}

AvisosAltoEm AvaliarAltoEm(const QString& tipoalimento, rtl::Currency acucaresAdicionados,
                           rtl::Currency gordurasSaturadas, rtl::Currency sodio)
{
    // Statics built once, on the first call. Any food type other than the exact text "Líquidos" is
    // judged with the solid limits.
    static const LimitesAltoEm solidos{15, 6, 600};
    static const LimitesAltoEm liquidos{rtl::Currency::fromRaw(75000), 3, 300};
    const LimitesAltoEm& l = tipoalimento == QStringLiteral("Líquidos") ? liquidos : solidos;
    // Because the test is >=, an amount equal to its limit counts as high: a solid with sodium 600
    // shows the sodium picture.
    const bool a = acucaresAdicionados >= l.acucar;
    const bool f = gordurasSaturadas >= l.gordura;
    const bool s = sodio >= l.sodio;

    AvisosAltoEm r;
    r.altoEm = a || f || s;
    r.acucar.visivel = a;
    r.gordura.visivel = f;
    r.sodio.visivel = s;
    // The pictures shown close up towards the heading, keeping their order.
    if (!a && f)
        r.gordura.vaga = Vaga::Vaga1;
    // Sodium moves only when an earlier picture is missing. It goes to slot 2 if exactly one of
    // sugar or fat shows and to slot 1 if neither does. With all three shown, every picture keeps
    // its design place.
    if (s && !(a && f))
        r.sodio.vaga = (a || f) ? Vaga::Vaga2 : Vaga::Vaga1;
    return r;
}

QString TextoPorcaoUnidades(const QString& base, const QString& quantidadeporporcao)
{
    // The count is trimmed before it is appended: "PORÇÃO 30G" with " 4 " gives "PORÇÃO 30G (4
    // UNIDADES)".
    if (!nutricaoInteiroPositivo(quantidadeporporcao))
        return base;
    return base + QStringLiteral(" (") + quantidadeporporcao.trimmed() + QStringLiteral(" UNIDADES)");
}

QString TextoPorcaoDatas(const QString& porcaoDigitada, const QString& quantidadeporporcao)
{
    // Only an exactly empty typed portion falls back; a typed text of blanks is kept.
    return porcaoDigitada.isEmpty() ? quantidadeporporcao : porcaoDigitada;
}

QString TextoPorcaoBalanca(const QString& porcao, const QString& unidadeporcao)
{
    // The unit is appended with no space between, so "30" and "g" give "PORÇÃO 30g".
    if (!nutricaoInteiroPositivo(porcao))
        return QString();
    return QStringLiteral("PORÇÃO ") + porcao.trimmed() + unidadeporcao.trimmed();
}

QString ListaIngredientes(QStringList nomes)
{
    // Blank names are dropped first, so they never leave an empty item between two commas.
    nomes.removeIf([](const QString& n) { return n.trimmed().isEmpty(); });
    if (nomes.isEmpty())
        return QString();
    // Sorting is case-insensitive and in locale order. Because it is stable, names equal after
    // lowering keep their input order.
    std::stable_sort(nomes.begin(), nomes.end(), [](const QString& x, const QString& y) {
        return QString::localeAwareCompare(x.toLower(), y.toLower()) < 0;
    });
    QStringList minusculas;
    for (const QString& n : nomes)
        minusculas << n.trimmed().toLower();
    // Example: {"Sal", "Farinha"} gives "farinha, sal.".
    return minusculas.join(QStringLiteral(", ")) + QLatin1Char('.');
}

std::optional<rtl::Currency> LerGramatura(const QString& texto)
{
    QString t = texto.trimmed();
    // Products store the portion with either separator; there are no thousands in a portion.
    if (!t.contains(u','))
        t.replace(u'.', u',');
    const std::optional<rtl::Currency> g = LerQuantidade(t);
    // Zero and negative values are refused, so a caller can divide by the result.
    if (!g || *g <= rtl::Currency(0))
        return std::nullopt;
    return g;
}

QString TextoGramatura(rtl::Currency gramas)
{
    return gramas.toString();
}

QString QuantidadeNaPorcao(const QString& por100g, rtl::Currency gramas)
{
    const std::optional<rtl::Currency> q = LerQuantidade(por100g);
    if (!q)
        return QString();
    // Scales first and rounds once at the end. Example: 15 per 100 g in a 15 g portion is 15 × 15
    // / 100 = 2,25, which prints "2,3".
    return (*q * gramas / 100).roundedHalfUp(1).toString();
}

QString PercentualValorDiario(Nutriente nutriente, const QString& quantidade)
{
    // ANVISA's daily reference values for adults, in the unit the table prints each amount in.
    int referencia = 0;
    // The two nutrients without a reference return before the amount is read, so referencia is
    // never 0 at the division.
    switch (nutriente) {
    case Nutriente::ValorEnergetico: referencia = 2000; break;
    case Nutriente::Carboidratos: referencia = 300; break;
    case Nutriente::AcucaresAdicionados: referencia = 50; break;
    case Nutriente::Proteinas: referencia = 50; break;
    case Nutriente::GordurasTotais: referencia = 65; break;
    case Nutriente::GordurasSaturadas: referencia = 20; break;
    case Nutriente::FibrasAlimentares: referencia = 25; break;
    case Nutriente::Sodio: referencia = 2000; break;
    case Nutriente::AcucaresTotais:
    case Nutriente::GordurasTrans: return QString();
    }
    const std::optional<rtl::Currency> q = LerQuantidade(quantidade);
    if (!q)
        return QString();
    // Example: sodium 130 mg gives 130 × 100 / 2000 = 6,5, which rounds half up to "7".
    return (*q * 100 / referencia).roundedHalfUp(0).toString();
}

QString QuantidadePor100g(const QString& naPorcao, rtl::Currency gramas)
{
    const std::optional<rtl::Currency> q = LerQuantidade(naPorcao);
    // The gram check guards the division. Example: 3 in a 30 g portion gives 3 × 100 / 30 = 10.
    if (!q || gramas <= rtl::Currency(0))
        return QString();
    return (*q * 100 / gramas).roundedHalfUp(1).toString();
}

Temperatura TextoTemperatura(const QString& texto)
{
    // Accepts an optional sign and digits with an optional comma or dot decimal. These may be
    // followed by a degree sign (° or º) with an optional C, or by a bare C, in any case. Only the
    // number is captured, so "-18 °C" gives graus "-18".
    static const QRegularExpression grausSo(QStringLiteral("^([-+]?[0-9]+(?:[,.][0-9]+)?)\\s*(?:[°º]\\s*C?|C)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString t = texto.trimmed();
    const QRegularExpressionMatch m = grausSo.match(t);
    if (m.hasMatch())
        return {m.captured(1), QString()};
    // Anything else, including an empty text, becomes the trimmed instruction.
    return {QString(), t};
}

QString TextoPesoPesado(rtl::Currency gramas)
{
    // Exactly 1000 g already takes the kilogram branch, so it prints in Kg.
    if (gramas >= rtl::Currency(1000))
        return (gramas / 1000).toString() + QStringLiteral(" Kg");
    return gramas.toString() + QStringLiteral(" g");
}

} // namespace nutricao
