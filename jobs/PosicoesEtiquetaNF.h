// Where the invoice-label window puts each label of an invoice's lines: rows of three labels across, pairs,
// and A4 sheets of 65. Pure: label counts in (one per invoice line, in the lines' order), prints out, each
// with the line shown in every slot (-1: a blank slot) and its copies. Nothing placed is left unprinted.
#pragma once

#include <QString>

#include <array>
#include <vector>

// Label count of a line: its quantity rounded to the nearest whole number, halves to the even neighbour;
// 0 or less means no label. Quantities beyond the 32-bit range are cut to it.
int EtiquetasDaLinha(double quantidade);

inline constexpr int SlotVazio = -1;

// One print of a row of three: the line in each slot, and how many alike copies of it.
struct FileiraTres {
    std::array<int, 3> linhas{SlotVazio, SlotVazio, SlotVazio};
    int copias = 1;
    bool operator==(const FileiraTres&) const = default;
};

// Rows of three across, several lines sharing a row: an open row waits for the next line, full rows of one
// line go as one print with their count as copies, and the last open row is printed with its free slots blank.
std::vector<FileiraTres> FileirasDeTres(const std::vector<int>& contagens);

// One print of a pair (two across).
struct ParEtiquetas {
    std::array<int, 2> linhas{SlotVazio, SlotVazio};
    bool operator==(const ParEtiquetas&) const = default;
};

// Pairs: single labels of consecutive lines share a pair; a line of two or more fills pairs of itself, an
// odd rest with the line in both slots. A pair still waiting when a longer line comes is printed first, and
// a half pair at the end is printed with slot 2 blank.
std::vector<ParEtiquetas> ParesDeEtiquetas(const std::vector<int>& contagens);

inline constexpr int PosicoesFolhaNF = 65;

// One A4 sheet of 65 positions: the line of each position, row by row from the top left.
using FolhaNF = std::array<int, PosicoesFolhaNF>;

// Sheets of 65: a line's labels go on one sheet when they fit (a line that does not fit what is left starts
// a new sheet); a line of more than 65 labels goes on over as many sheets as it needs.
std::vector<FolhaNF> FolhasDe65(const std::vector<int>& contagens);

// A line's labels as rows of the layout that prints three labels of one line: full rows, then the labels of
// a last shorter row (0, 1 or 2).
struct FileirasMesmaLinha {
    int cheias = 0;
    int resto = 0;
};
FileirasMesmaLinha FileirasDaLinha(int contagem);

// The layout of a model that picks it by barcode length; empty when the model prints nothing for that
// length. Models: the shelf label, the 4 x 4 labels MOD 5 and MOD 10.
QString LayoutPorTamanhoCodigo(const QString& modelo, int tamanho);
