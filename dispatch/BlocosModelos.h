// The model blocks of the dispatcher, grouped as their source files are. Each prints the current product of
// the main window with one model (or a few sharing a layout) and says whether the chain goes on.
#pragma once

#include "dispatch/Imprimir.h"

// "6,5cm Largura x 1cm  Altura = 1 Etiqueta": the product row on frx65x1, nothing else asked.
Seguir BlocoEtiqueta65x1(TFImprimeEtiqueta& janela);
