/*
 * Builds the printed texts of three single-layout labels from plain values. MontarTresPrecos calls
 * PrecoDaQuantidade for each quantity row it shows, and it and TextoParcelas turn money into text
 * through rtl::formatMoney.
 */
#include "dispatch/rules/TextosEtiqueta.h"

#include "platform/rtl/Numbers.h"
#include "shell/EtiquetaLeiPrecificacao.h"

QString QuebrarComposicao(const QString& composicao)
{
    QString texto;
    texto.reserve(composicao.size() + 8);
    for (qsizetype i = 0; i < composicao.size(); ++i) {
        const QChar c = composicao.at(i);
        const bool antesDeDigito =
            i + 1 < composicao.size() && composicao.at(i + 1) >= u'0' && composicao.at(i + 1) <= u'9';
        // Only a blank right before a digit is replaced; a blank at the end or before a letter is
        // kept, so "100% ALGODAO" stays on one line.
        if (c == u' ' && antesDeDigito)
            texto += QStringLiteral("\r\n");
        else
            texto += c;
    }
    return texto;
}

rtl::Currency PrecoDaQuantidade(rtl::Currency preco, const PrecoPorQuantidade& linha)
{
    if (linha.valorunitario.raw() > 0)
        return linha.valorunitario;
    // preco x (100 - desconto) / 100, exact in integers, then to the cent (halves to the even cent).
    const __int128 n = __int128(preco.raw()) * (__int128(100) * rtl::Currency::Scale - linha.descontopreco.raw());
    const __int128 porCentavo = __int128(100) * rtl::Currency::Scale * (rtl::Currency::Scale / 100);
    __int128 centavos = n / porCentavo;
    __int128 resto = n % porCentavo;
    // Integer division truncates toward zero, so a negative product (a discount above 100) is
    // moved down one cent with a positive remainder, which keeps the rounding test below right.
    if (resto < 0) {
        resto += porCentavo;
        --centavos;
    }
    // Half to even: R$ 0,25 less 10 % is 22,5 cents, and the half stays at the even 22, giving R$
    // 0,22.
    if (2 * resto > porCentavo || (2 * resto == porCentavo && (centavos & 1)))
        ++centavos;
    return rtl::Currency::fromCents(qint64(centavos));
}

TextosTresPrecos MontarTresPrecos(rtl::Currency preco, const QList<PrecoPorQuantidade>& linhas,
                                  const QString& unidademedida)
{
    // By the kilo, litre or metre the price is that of one of them (the bread at R$ 14,99 the Kg), and the
    // quantity breaks count them too.
    QString simbolo;
    switch (MedidaDeVenda(unidademedida)) {
    case MedidaVenda::Kg:
        simbolo = QStringLiteral("Kg");
        break;
    case MedidaVenda::Litro:
        simbolo = QStringLiteral("L");
        break;
    case MedidaVenda::Metro:
        simbolo = QStringLiteral("m");
        break;
    default:
        break;
    }
    const QString porUnidade = simbolo.isEmpty() ? QStringLiteral(" un") : u' ' + simbolo;
    TextosTresPrecos t;
    t.quantidade[0] = simbolo.isEmpty() ? QStringLiteral("1 unidade") : QStringLiteral("1 ") + simbolo;
    t.preco[0] = rtl::formatMoney(preco);
    for (int k = 0; k < 2 && k < linhas.size(); ++k) {
        const PrecoPorQuantidade& linha = linhas.at(k);
        t.quantidade[k + 1] = QStringLiteral("A partir de ") + rtl::currToStr(linha.quantidade) + porUnidade;
        t.preco[k + 1] = rtl::formatMoney(PrecoDaQuantidade(preco, linha));
    }
    return t;
}

QString TextoParcelas(rtl::Currency preco, int parcelas)
{
    // R$ 100,00 in 3 instalments is 33,333..., rounded to 33,33.
    const rtl::Currency parcela = (preco / qint64(parcelas)).roundedHalfEven(2);
    return QStringLiteral(" ou ") + QString::number(parcelas) + QStringLiteral(" x de ") + rtl::formatMoney(parcela);
}
