// The four A4 models of marked products: the dispatcher only opens the marked-product list, which prints by
// itself on the print context's model, mode and printer.
#pragma once

#include "dispatch/Imprimir.h"

#include <QList>
#include <QPair>

// The block at each of its four catalogue positions.
QList<QPair<int, BlocoModelo>> BlocosListaMarcador();

Seguir BlocoListaProdutosMarcador(TFImprimeEtiqueta& janela);
