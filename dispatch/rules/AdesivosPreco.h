// Price stickers of three entries (a count and a price each) on a roll of three stickers side by side: the
// stickers go in reading order (all of entry 1, then entry 2, then entry 3) into rows of three, a row may hold
// two entries, and a run of alike rows is one job with its copies. Exactly the stickers asked for print: a
// last row that is not full prints its free positions blank. Pure, so every case is tested without a printer.
#pragma once

#include "platform/rtl/Currency.h"

#include <QString>
#include <array>
#include <vector>

// One job: the entry of each position, left to right (1 to 3; 0 = blank), and its copies.
struct LinhaAdesivos {
    std::array<int, 3> entradas{};
    int copias = 0;
    bool operator==(const LinhaAdesivos&) const = default;
};

// The jobs, in print order. A count below 1 prints nothing for its entry.
std::vector<LinhaAdesivos> DistribuirAdesivos(const std::array<int, 3>& quantidades);

// What one sticker shows: the instalment and cash prices as "R$ 1.234,50", "Cartão" and "10x"; all empty for
// a cash price of 0 or less (a blank sticker).
struct TextosAdesivo {
    QString aprazo;
    QString avista;
    QString formapgto;
    QString parcelas;
    bool operator==(const TextosAdesivo&) const = default;
};
TextosAdesivo TextosDoAdesivo(const rtl::Currency& avista, const rtl::Currency& parcelado);
