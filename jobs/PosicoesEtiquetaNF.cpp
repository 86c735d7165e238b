/*
 * Turns invoice line quantities into label counts and lays the counts out as prints: rows of three
 * with copies, pairs, and sheets of 65 positions. Each slot holds a line index or SlotVazio. Every
 * layout function walks the counts once in order and skips lines of zero or less. It keeps one
 * open print that the next line may complete, and flushes that print at the end. Layout names for
 * the shelf and 4 x 4 models are chosen by barcode length.
 */
#include "jobs/PosicoesEtiquetaNF.h"

#include "platform/rtl/Numbers.h"

#include <algorithm>
#include <limits>

int EtiquetasDaLinha(double quantidade)
{
    constexpr double maior = std::numeric_limits<int>::max();
    // NaN fails every comparison, so it falls into this branch with the non-positive values.
    if (!(quantidade > 0)) // negative, zero and NaN
        return 0;
    // This check comes before rounding so the cast cannot overflow: 1e12 gives INT_MAX.
    if (quantidade >= maior)
        return std::numeric_limits<int>::max();
    // The max keeps a small positive quantity that rounds to 0 at 0, which means no label.
    return static_cast<int>(std::max<qint64>(0, rtl::round(quantidade)));
}

std::vector<FileiraTres> FileirasDeTres(const std::vector<int>& contagens)
{
    std::vector<FileiraTres> fileiras;
    FileiraTres aberta;
    int livres = 0; // free slots of the open row: 0 none open, 1 (slots 1 and 2 filled) or 2 (slot 1 filled)
    const auto imprimir = [&](int copias) {
        FileiraTres f = aberta;
        f.copias = copias;
        fileiras.push_back(f);
    };
    for (int linha = 0; linha < static_cast<int>(contagens.size()); ++linha) {
        const int c = contagens[static_cast<size_t>(linha)];
        if (c <= 0)
            continue;
        int resto = c;
        // With one slot free, the line's first label closes the row in slot 3, and that row prints
        // once.
        if (livres == 1) {
            aberta.linhas[2] = linha;
            imprimir(1);
            resto = c - 1;
            livres = 0;
        } else if (livres == 2) {
            // With two slots free, a line of 2 or more fills slots 2 and 3. A single label fills
            // slot 2 and leaves the row open with one slot.
            if (c >= 2) {
                aberta.linhas[1] = aberta.linhas[2] = linha;
                imprimir(1);
                resto = c - 2;
                livres = 0;
            } else {
                aberta.linhas[1] = linha;
                resto = 0;
                livres = 1;
            }
        }
        // Go to the next line while the row is still open or this line is used up.
        if (livres != 0 || resto <= 0)
            continue;
        aberta.linhas = {linha, linha, linha};
        if (resto >= 3)
            imprimir(resto / 3);
        switch (resto % 3) {
        case 1:
            aberta.linhas = {linha, SlotVazio, SlotVazio};
            livres = 2;
            break;
        case 2:
            aberta.linhas = {linha, linha, SlotVazio};
            livres = 1;
            break;
        default:
            break;
        }
    }
    // A row still open at the end prints once, with its free slots blank.
    if (livres != 0)
        imprimir(1);
    return fileiras;
}

std::vector<ParEtiquetas> ParesDeEtiquetas(const std::vector<int>& contagens)
{
    std::vector<ParEtiquetas> pares;
    ParEtiquetas par;
    int proximo = 0; // next free slot: 0, 1, or 2 (full, waiting)
    const auto imprimir = [&] {
        pares.push_back(par);
        par = {};
        proximo = 0;
    };
    for (int linha = 0; linha < static_cast<int>(contagens.size()); ++linha) {
        int c = contagens[static_cast<size_t>(linha)];
        if (c <= 0)
            continue;
        if (c == 1) {
            // A full pair waiting is printed before this label starts a new one.
            if (proximo == 2)
                imprimir();
            par.linhas[static_cast<size_t>(proximo++)] = linha;
            continue;
        }
        if (proximo == 2)
            imprimir();
        if (proximo == 1) {
            par.linhas[1] = linha;
            imprimir();
            --c;
        }
        for (; c > 0; c -= 2) {
            par.linhas = {linha, linha};
            imprimir();
        }
    }
    if (proximo != 0)
        imprimir();
    return pares;
}

std::vector<FolhaNF> FolhasDe65(const std::vector<int>& contagens)
{
    std::vector<FolhaNF> folhas;
    FolhaNF folha;
    folha.fill(SlotVazio);
    int usadas = 0;
    const auto fechar = [&] {
        folhas.push_back(folha);
        folha.fill(SlotVazio);
        usadas = 0;
    };
    for (int linha = 0; linha < static_cast<int>(contagens.size()); ++linha) {
        int c = contagens[static_cast<size_t>(linha)];
        if (c <= 0)
            continue;
        // A line that does not fit the rest closes the sheet. With 60 used and a line of 10, the
        // line starts a new sheet at positions 0 to 9. A first line on an empty sheet is never
        // moved.
        if (usadas > 0 && usadas + c > PosicoesFolhaNF)
            fechar();
        for (; c > 0; --c) {
            // A line longer than 65 fills the current sheet and goes on to the next: 70 labels
            // make 65 plus 5.
            if (usadas == PosicoesFolhaNF)
                fechar();
            folha[static_cast<size_t>(usadas++)] = linha;
        }
    }
    if (usadas > 0)
        fechar();
    return folhas;
}

FileirasMesmaLinha FileirasDaLinha(int contagem)
{
    if (contagem <= 0)
        return {};
    // A count of 7 gives 2 full rows and 1 label left over.
    return {contagem / 3, contagem % 3};
}

QString LayoutPorTamanhoCodigo(const QString& modelo, int tamanho)
{
    // The model string must match exactly, including the double space.
    if (modelo == QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta")) {
        // Lengths below 8 use the layout without a barcode. Lengths 9 to 11 and above 14 give no
        // layout.
        if (tamanho < 8)
            return QStringLiteral("frxRSemCBGondola");
        switch (tamanho) {
        case 8: return QStringLiteral("frxREAN8Gondola");
        case 12: return QStringLiteral("frxREAN12Gondola");
        case 13: return QStringLiteral("frxREAN13Gondola");
        case 14: return QStringLiteral("frxREAN14Gondola");
        default: return {};
        }
    }
    const bool mod5 = modelo == QStringLiteral("4cm Largura x 4cm Altura = 1 Etiqueta MOD 5");
    const bool mod10 = modelo == QStringLiteral("4cm Largura x 4cm Altura = 1 Etiqueta MOD 10");
    if (!mod5 && !mod10)
        return {};
    switch (tamanho) {
    // MOD 5 and MOD 10 take the same lengths; only the layout names differ.
    case 8: return mod5 ? QStringLiteral("frxREan83por1MOD5") : QStringLiteral("frxREan83por1ComPreco");
    case 12: return mod5 ? QStringLiteral("frxREAN123POR1MOD5") : QStringLiteral("frxREAN123POR1ComPreco");
    case 13: return mod5 ? QStringLiteral("frxREAN133POR1MOD5") : QStringLiteral("frxREAN133POR1ComPreco");
    case 14: return mod5 ? QStringLiteral("frxREan143por1MOD5") : QStringLiteral("frxREan143por1ComPreco");
    default: return {};
    }
}
