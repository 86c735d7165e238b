// Blocks of the labels without price for pharmacies and clinics: the compounded-medicine label, whose data
// come from the medicine dialog, and the sterilisation control label, whose data come from the
// sterilisation window opened on the current product.
#pragma once

#include "dispatch/Imprimir.h"

#include <QList>
#include <QPair>

// Every block of this group with its catalogue position.
QList<QPair<int, BlocoModelo>> BlocosMedicamento();

Seguir BlocoMedicamento(TFImprimeEtiqueta& janela);     // "9,6cm Largura x 3,8cm Altura = 1 Etiqueta"
Seguir BlocoEsterilizacao5x4(TFImprimeEtiqueta& janela); // "5cm Largura x 4cm Altura = 2 Etiquetas MOD 01"
