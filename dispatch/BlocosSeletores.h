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
Seguir BlocoDestacavel2x1LogoTopoMOD2(TFImprimeEtiqueta& janela); // "8cm ... = 2 Et. Logo Tp MOD 2"
Seguir BlocoDestacavel2x1MOD2(TFImprimeEtiqueta& janela);         // "8cm ... = 2 Etiquetas MOD2"
Seguir BlocoDestacavel2x1MOD3(TFImprimeEtiqueta& janela);         // "8cm ... = 2 Etiquetas MOD3"
Seguir BlocoGrade3x1MOD1(TFImprimeEtiqueta& janela);              // "10,2cm ... = 3 Etiquetas MOD1"
Seguir BlocoGrade3x1MOD2(TFImprimeEtiqueta& janela);              // "10,2cm ... = 3 Etiquetas MOD2"
Seguir BlocoGrade3x1MOD3(TFImprimeEtiqueta& janela);              // "10,2cm ... = 3 Etiquetas MOD3"

// Rows of three packed by the count of labels of each product chosen in the three-slot picker, on `layout`
// of the main window: each job places its products at the three positions and prints (copies = its rows) or
// previews. `barrasPorTamanho`: each position's barcode takes the symbology its code fits. `doisPrecos`: the
// layout prints each product's price and resale price, so a product chosen without either prints nothing.
Seguir ImprimirLinhasDeTres(TFImprimeEtiqueta& janela, const QString& layout, bool dialogoNaVisualizacao,
                            bool barrasPorTamanho = true, bool doisPrecos = false);
