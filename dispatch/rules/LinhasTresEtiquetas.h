// Labels of up to three products, each with a count, packed into rows of three on a roll that carries three
// labels side by side: a run of whole rows of one product is one job with a copies count, a row shared by two
// products (or the last, incomplete row) a job of one copy. Pure, so every case is tested without a printer;
// the blocks place each job's products at the layout's three positions and print it.
#pragma once

#include <array>
#include <vector>

// One product slot of the pick: how many labels, of which product (0 = no product).
struct QuantidadeProduto {
    int quantidade = 0;
    int codproduto = 0;
};

// One job: the product of each position, left to right (0 = the position prints blank), and its copies.
struct LinhaEtiquetas {
    std::array<int, 3> posicoes{};
    int copias = 0;

    bool operator==(const LinhaEtiquetas&) const = default;
};

// The jobs, in print order. Slot 1 is packed first, then slot 2, then slot 3; a row slot 1 or 2 leaves open
// is closed by the third slot's product whatever its count (blank when the third slot is empty), and the
// third slot's last labels are made up to a whole row of its own product when they fill more than one row.
// A position the row does not give a product to prints blank, never the product of an earlier row. Counts
// below 1 print nothing for their slot.
std::vector<LinhaEtiquetas> DistribuirEmLinhasDeTres(const std::array<QuantidadeProduto, 3>& produtos);
