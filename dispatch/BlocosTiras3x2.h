// The 3 x 2 cm strips of three labels with a dialog or picker of their own: the MOD 16 price stickers, the
// MOD 17 rows of three products by quantity, and MOD 28 to MOD 42. Each block prints the current product (or
// the products chosen in its picker) and says whether the chain goes on.
#pragma once

#include "dispatch/Imprimir.h"

#include <QList>
#include <QPair>

// Every block of this group with its catalogue position.
QList<QPair<int, BlocoModelo>> BlocosTiras3x2();

Seguir BlocoTira3x2MOD16(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MOD17(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MOD28(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MOD29(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MOD30(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MOD31(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MOD32(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MOD33(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MOD34(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MOD35(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MOD36(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MOD37(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MOD39(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MOD40(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2MOD42(TFImprimeEtiqueta& janela);
