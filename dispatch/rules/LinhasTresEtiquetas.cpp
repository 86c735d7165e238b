#include "dispatch/rules/LinhasTresEtiquetas.h"

#include <algorithm>

namespace {

class Distribuicao {
public:
    std::vector<LinhaEtiquetas> trabalhos;

    // Free positions of the row being filled: 0 when none is pending, 2 when only position 1 is taken, 1 when
    // positions 1 and 2 are.
    int livres = 0;

    void colocar(int codproduto, int de, int ate)
    {
        for (int i = de; i <= ate; ++i)
            m_linha[size_t(i - 1)] = codproduto;
    }
    // The pending row as `copias` jobs' worth of rows; the next row starts blank.
    void emitir(int copias)
    {
        if (copias > 0)
            trabalhos.push_back({m_linha, copias});
        m_linha = {};
    }
    // Whole rows of one product (n >= 3) in one job; its left-over labels start the next pending row.
    void corrida(int codproduto, int n)
    {
        colocar(codproduto, 1, 3);
        emitir(n / 3);
        const int resto = n % 3;
        if (resto > 0)
            colocar(codproduto, 1, resto);
        livres = resto == 0 ? 0 : 3 - resto;
    }
    // Counts 1 or 2 start a pending row.
    void comecar(int codproduto, int n)
    {
        colocar(codproduto, 1, n);
        livres = 3 - n;
    }

private:
    std::array<int, 3> m_linha{};
};

} // namespace

std::vector<LinhaEtiquetas> DistribuirEmLinhasDeTres(const std::array<QuantidadeProduto, 3>& produtos)
{
    Distribuicao d;

    const int q1 = std::max(produtos[0].quantidade, 0);
    const int c1 = produtos[0].codproduto;
    if (q1 >= 3)
        d.corrida(c1, q1);
    else if (q1 > 0)
        d.comecar(c1, q1);

    const int q2 = std::max(produtos[1].quantidade, 0);
    const int c2 = produtos[1].codproduto;
    const int livres2 = d.livres;
    if (livres2 == 1 && q2 >= 1) {
        d.colocar(c2, 3, 3);
        d.emitir(1);
    } else if (livres2 == 2 && q2 >= 2) {
        d.colocar(c2, 2, 3);
        d.emitir(1);
    } else if (livres2 == 2 && q2 == 1) {
        d.colocar(c2, 2, 2);
    }
    const int resto2 = q2 - livres2;
    if (resto2 <= 0)
        d.livres = livres2 - q2;
    else if (resto2 >= 3)
        d.corrida(c2, resto2);
    else
        d.comecar(c2, resto2);

    const int q3 = std::max(produtos[2].quantidade, 0);
    const int c3 = produtos[2].codproduto;
    const int livres3 = d.livres;
    if (livres3 > 0) {
        d.colocar(c3, 4 - livres3, 3);
        d.emitir(1);
    }
    const int resto3 = q3 - livres3;
    if (resto3 >= 3) {
        d.colocar(c3, 1, 3);
        d.emitir(resto3 / 3 + (resto3 % 3 > 0 ? 1 : 0));
    } else if (resto3 > 0) {
        d.colocar(c3, 1, resto3);
        d.emitir(1);
    }
    return std::move(d.trabalhos);
}
