/*
 * Maps a barcode length to a layout name for each label model. The gondola label's layout also
 * depends on its background, the promotion and the price answer; the shelf-law layout depends on
 * whether the code is 8 to 14 characters long; the free message gets a font size. LayoutPorTamanho
 * is the shared step. The gondola chooser hands it a table of five names, turns an empty result
 * into nullopt, then sets TipoPreco only for the layouts that read it.
 */
#include "dispatch/rules/EscolhaLayout.h"

QString LayoutPorTamanho(int tamanho, CasoCurto curto, const LayoutsPorTamanho& layouts)
{
    // Lengths 8, 12, 13 and 14 each pick their own slot whatever the short case. Any other length
    // falls through to the short-case test below.
    switch (tamanho) {
    case 8:
        return layouts.ean8;
    case 12:
        return layouts.upca;
    case 13:
        return layouts.ean13;
    case 14:
        return layouts.code128c;
    default:
        break;
    }
    // A negative length never counts as short, so it gets the empty name, like 9 to 11. Example:
    // length 5 gives layouts.curto with AbaixoDe8 but an empty name with SoVazio or Nenhum.
    const bool semCodigo =
        (curto == CasoCurto::AbaixoDe8 && tamanho >= 0 && tamanho < 8) || (curto == CasoCurto::SoVazio && tamanho == 0);
    return semCodigo ? layouts.curto : QString();
}

std::optional<EscolhaGondola> EscolherLayoutGondola(int tamanho, CaminhoGondola caminho, bool promocao,
                                                    int escolhaPreco)
{
    // The black-background path uses its own five names and never sets TipoPreco.
    if (caminho == CaminhoGondola::FundoPreto) {
        const QString layout =
            LayoutPorTamanho(tamanho, CasoCurto::AbaixoDe8,
                             {QStringLiteral("frxRSemCBGondolaMOD02"), QStringLiteral("frxREAN8GondolaMOD02"),
                              QStringLiteral("frxREAN12GondolaMOD2"), QStringLiteral("frxREAN13GondolaMOD2"),
                              QStringLiteral("frxREAN14GondolaMOD02")});
        if (layout.isEmpty())
            return std::nullopt;
        return EscolhaGondola{layout, std::nullopt};
    }

    // A declined black background counts as no promotion even when promocao is true, so its price
    // type is 0.
    const bool semPromocao = caminho == CaminhoGondola::FundoPretoRecusado || !promocao;
    // That no-barcode name is absent from the TipoPreco check below, so that case gets no price
    // type.
    const QString curto = (caminho == CaminhoGondola::Normal && !promocao) ? QStringLiteral("frxRSemCBGondola2")
                                                                           : QStringLiteral("frxRSemCBGondola");
    const QString layout =
        LayoutPorTamanho(tamanho, CasoCurto::AbaixoDe8,
                         {curto, QStringLiteral("frxREAN8Gondola"), QStringLiteral("frxREAN12Gondola"),
                          QStringLiteral("frxREAN13Gondola"), QStringLiteral("frxREAN14Gondola")});
    if (layout.isEmpty())
        return std::nullopt;

    EscolhaGondola escolha{layout, std::nullopt};
    // Only the layouts that show one price or the other read `TipoPreco`; they get it on every path, so a
    // value left by an earlier label never decides this one (no question asked: the current price).
    const int tipo = semPromocao ? 0 : escolhaPreco;
    // Example: Normal path, promotion, answer PrecoAntigo, length 13 gives the EAN-13 layout with
    // TipoPreco 2. Length 8 gives TipoPreco 1 whatever the answer. Lengths 12 and 14 get none.
    if (layout == QLatin1String("frxRSemCBGondola") || layout == QLatin1String("frxREAN13Gondola"))
        escolha.TipoPreco = tipo;
    else if (layout == QLatin1String("frxREAN8Gondola") && caminho == CaminhoGondola::Normal)
        escolha.TipoPreco = 1;
    return escolha;
}

QString LayoutGondolaLei(int tamanho)
{
    // Lengths 9 to 11 also get the barcode layout here, unlike in LayoutPorTamanho.
    return (tamanho >= 8 && tamanho <= 14) ? QStringLiteral("frxRGondolaLeiPrecificacaoEAN13")
                                           : QStringLiteral("frxRGondolaLeiPrecificacaoSemCB");
}

int TamanhoFonteMensagem(const QString& mensagem)
{
    const qsizetype n = mensagem.size();
    // Checks go longest first, so only 11 to 15 characters depend on case. For example, "PROMOCAO
    // DIA" (12 capitals) gets 11 and "Promocao dia" gets 14.
    if (n >= 20)
        return 7;
    if (n >= 16)
        return 9;
    if (n <= 10)
        return 14;
    return mensagem == mensagem.toUpper() ? 11 : 14;
}
