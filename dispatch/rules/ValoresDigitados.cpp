/*
 * Checks typed label values and turns them into what prints, all through the two parsers at the
 * top, which trim blanks and return nothing for a refused text.
 */
#include "dispatch/rules/ValoresDigitados.h"

#include "platform/rtl/Numbers.h"

namespace {

// A number typed with a decimal comma ("1,250"); an empty text when `vazioEZero`.
std::optional<rtl::Currency> numeroDigitado(const QString& texto, bool vazioEZero)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return vazioEZero ? std::optional<rtl::Currency>(rtl::Currency()) : std::nullopt;
    rtl::Currency valor;
    if (!rtl::tryStrToCurr(t, valor))
        return std::nullopt;
    return valor;
}

std::optional<int> inteiroPositivoDigitado(const QString& texto)
{
    int n = 0;
    if (!rtl::tryStrToInt(texto.trimmed(), n) || n <= 0)
        return std::nullopt;
    return n;
}

} // namespace

PesagemTara CalcularPesagemTara(const QString& tara, const QString& peso, const QString& unidade,
                                rtl::Currency preco)
{
    PesagemTara r;
    // Checks run tare, weight, net, unit; the first failure fills mensagem and returns, leaving
    // valida false and the later fields at their defaults.
    const std::optional<rtl::Currency> t = numeroDigitado(tara, true);
    if (!t || *t < rtl::Currency()) {
        r.mensagem = QStringLiteral("Tara inválida! Digite o peso da embalagem com vírgula nos decimais. Ex: 0,150");
        return r;
    }
    const std::optional<rtl::Currency> p = numeroDigitado(peso, false);
    if (!p) {
        r.mensagem = QStringLiteral("Peso inválido! Digite o peso com vírgula nos decimais. Ex: 1,250");
        return r;
    }
    r.liquido = *p - *t;
    if (r.liquido <= rtl::Currency()) {
        r.mensagem = QStringLiteral("O peso líquido (peso menos tara) deve ser maior que zero!");
        return r;
    }
    // The unit is matched exactly as given, so a lower-case "kg" falls to the refusal below.
    if (unidade == QLatin1String("KG")) {
        // Weight 1,250 less tare 0,150 is 1,100 net; at a price of 20,00 the total is 22,00.
        r.total = (r.liquido * preco).roundedHalfUp(2);
    } else if (unidade == QLatin1String("KU") || unidade == QLatin1String("UND") || unidade == QLatin1String("UN")) {
        r.total = preco;
    } else {
        r.mensagem = QStringLiteral("Unidade de medida \"%1\" não é aceita nesta etiqueta! Use KG, KU, UND ou UN.")
                         .arg(unidade);
        r.unidadeAceita = false;
        return r;
    }
    const QString mascara = QStringLiteral("#,##0.000");
    r.textoQtd = rtl::formatCurr(mascara, r.liquido) + u' ' + unidade;
    r.textoTara = rtl::formatCurr(mascara, *t) + u' ' + unidade;
    r.valida = true;
    return r;
}

int NumeroVolumes(rtl::Currency quantidade)
{
    if (quantidade <= rtl::Currency())
        return 0;
    const qint64 inteiros = quantidade.raw() / rtl::Currency::Scale;
    // Rounds up by whole units of the raw value: 2,5 is 2 whole plus a remainder, so 3; exactly 3
    // gives 3.
    return int(quantidade.raw() % rtl::Currency::Scale == 0 ? inteiros : inteiros + 1);
}

QStringList TextosVolumes(rtl::Currency quantidade)
{
    const int n = NumeroVolumes(quantidade);
    QStringList textos;
    textos.reserve(n);
    for (int k = 1; k <= n; ++k)
        textos << QStringLiteral("%1 / %2").arg(k).arg(n);
    return textos;
}

std::optional<int> NumeroVendaDigitado(const QString& texto)
{
    return inteiroPositivoDigitado(texto);
}

std::optional<rtl::Currency> PrecoDigitado(const QString& texto)
{
    const std::optional<rtl::Currency> v = numeroDigitado(texto, false);
    if (!v || *v <= rtl::Currency())
        return std::nullopt;
    return v;
}

std::optional<int> NumeroOrdemServico(const QString& texto)
{
    return inteiroPositivoDigitado(texto);
}

std::optional<QString> TextoValorPromocao(const QString& texto)
{
    // A blank field is accepted as an empty text rather than refused.
    if (texto.trimmed().isEmpty())
        return QString();
    const std::optional<rtl::Currency> v = numeroDigitado(texto, false);
    if (!v)
        return std::nullopt;
    // There is no sign check here, unlike PrecoDigitado, so 0 also becomes a money text.
    return rtl::formatMoney(*v, 2);
}
