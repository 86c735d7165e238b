// Rules of the list printing and of the shelf labels for changed prices: which layout a barcode length
// prints with, how many labels a typed quantity gives, and how the selected rows fill rows of three.
// Pure, so every case is tested without a window or a printer.
#pragma once

#include "dispatch/rules/TresPorLinha.h"

#include <QString>
#include <vector>

// The offer gondola label (100 x 29 mm) of the list printing for a barcode of `tamanho` characters: none,
// EAN-8, UPC-A, EAN-13, EAN-128 set C, and Code 39 for any other length.
QString LayoutOfertaLista(int tamanho);

// The shelf label of a changed price for a barcode of `tamanho` characters; a length without a layout of
// its own (below 8, 9 to 11, above 14) prints the label without barcode.
QString LayoutPrecoAlterado(int tamanho);

// Labels a typed quantity gives: the nearest whole number, halves to the even neighbour; none below 1.
qint64 EtiquetasDaQuantidade(double quantidade);

// One print job of the three-across strip: the selected row (index into the selection, in its order) shown
// at each position (empty = a blank position) and the copies of the strip.
using LinhaSelecao = LinhaTresEtiquetas;

// The strips that print the selection's labels (quantities in the selection's order), in order.
std::vector<LinhaSelecao> EmpacotarSelecao(const std::vector<qint64>& etiquetas);
