// Blocks of the models whose labels come from product slot pickers: rows of two or four labels of chosen
// products (with sizes, references, a typed barcode or the shop's logo), one row of three chosen products
// with the logo, and the rows of three packed by the number of labels of each product.
#pragma once

#include "dispatch/Imprimir.h"

#include <QList>
#include <QPair>

// Every block of the group with its catalogue position.
QList<QPair<int, BlocoModelo>> BlocosSeletores();

Seguir BlocoEtiqueta2x1(TFImprimeEtiqueta& janela);              // "5cm Largura x 7,5cm Altura = 2 Etiquetas"
Seguir BlocoEtiquetaDestacavel2x1(TFImprimeEtiqueta& janela);    // "8cm Largura x 5,5cm Altura = 2 Etiquetas"
Seguir BlocoDestacavel2x1ComLogo(TFImprimeEtiqueta& janela);     // "... = 2 Etiquetas Com Logo"
Seguir BlocoEtiqueta4x1ApenasTamanho(TFImprimeEtiqueta& janela); // "9,6cm Largura x 4,3cm Altura = 4 Etiquetas"
Seguir BlocoDestacavel2x1LogoTopo(TFImprimeEtiqueta& janela);    // "... = 2 Etiquetas Logo Topo"
Seguir BlocoTresComPrecos(TFImprimeEtiqueta& janela);            // "3cm ... = 3 Etiquetas Com Preços"
Seguir BlocoTresComLogo(TFImprimeEtiqueta& janela);              // "3cm ... = 3 Etiquetas Com Logo"
Seguir BlocoTresMOD6(TFImprimeEtiqueta& janela);                 // "3cm ... = 3 Etiquetas MOD 6"
