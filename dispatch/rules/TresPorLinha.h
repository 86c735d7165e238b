// Labels of consecutive products packed into rows of three across (a roll that carries three labels side by
// side): the labels of each product follow those of the product before it, a run of whole rows of one
// product is one print job with a copies count, a row shared by two or three products is a job of one copy,
// and a last row that is not full prints with its free positions blank. Pure, so every case is tested
// without a window or a printer.
#pragma once

#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

// A product and how many labels it needs (below 1: none).
struct EtiquetasProduto {
    qint64 codigo = 0;
    qint64 quantidade = 0;
};

// One print job: the product at each position (left to right; empty = blank) and how many copies of the row.
struct LinhaTresEtiquetas {
    std::array<std::optional<qint64>, 3> posicoes;
    qint64 copias = 1;
    bool operator==(const LinhaTresEtiquetas&) const = default;
};

// The rows that print the products' labels, in order.
std::vector<LinhaTresEtiquetas> EmpacotarTresPorLinha(const std::vector<EtiquetasProduto>& produtos);
