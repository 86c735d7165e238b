// Blocks of the two A4 models whose products come from a picker or a composer: the sheet of seven weighed
// products (picker, then the standard print step) and the sheet of twenty labels (its composer prints it).
#pragma once

#include "dispatch/Imprimir.h"

#include <QList>
#include <QPair>

QList<QPair<int, BlocoModelo>> BlocosCompositoresA4();

Seguir BlocoA47EtiqMOD1(TFImprimeEtiqueta& janela);  // "21cm Largura x 29,7cm Altura = 7 Etiq. MOD 1"
Seguir BlocoA420EtiqMOD1(TFImprimeEtiqueta& janela); // "21cm Largura x 29,7cm Altura = 20 Etiq. MOD1"
