// Blocks of the sheets filled by product pickers: the A4 offer sheet of eighteen labels with instalments and
// its sixteen shelf labels, the adhesive A4 sheets (a row of identical labels per product), the A4 sheet of
// four shelf labels and the pairs of detachable labels with the logo on top.
#pragma once

#include "dispatch/Imprimir.h"

#include <QList>
#include <QPair>

// Every block of the group with its catalogue position.
QList<QPair<int, BlocoModelo>> BlocosFolhasA4();

Seguir BlocoFolhaA4Parcelas(TFImprimeEtiqueta& janela);   // "21cm Largura x 29,7cm Altura = 18 Etiquetas"
Seguir BlocoFolhaA4Gondola(TFImprimeEtiqueta& janela);    // "21cm Largura x 29,7cm Altura = 18 Etiq. MOD 1"
Seguir BlocoAdesiva65(TFImprimeEtiqueta& janela);         // "21cm Largura x 29,7cm Altura = 65 Etiquetas"
Seguir BlocoAdesiva96(TFImprimeEtiqueta& janela);         // "21cm Largura x 29,7cm Altura = 96 Etiquetas"
Seguir BlocoFolhaA4QuatroGondola(TFImprimeEtiqueta& janela); // "21cm Largura x 29,7cm Altura = 4 Etiq. MOD 1"
Seguir BlocoLogoTopoMOD2(TFImprimeEtiqueta& janela);      // "8cm Largura x 5,5cm Altura = Logo Topo MOD 2"
Seguir BlocoLogoTopoMOD3(TFImprimeEtiqueta& janela);      // "8cm Largura x 5,5cm Altura = Logo Topo MOD 3"
