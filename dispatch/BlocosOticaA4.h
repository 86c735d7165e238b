// Blocks of the optical-shop price strips, the 4 x 4 cm label by barcode length, the rows of one product and
// of the shop's logo, the two A4 offer sheets always previewed, the 10 x 3 cm MOD3 shelf label in five
// layouts, the labels with dates, sizes or the shop's picture and the A4 composer of 22 labels; and the label
// option switch ("Impressão Principal") that runs for every model.
#pragma once

#include "dispatch/Imprimir.h"

#include <QList>
#include <QPair>

// Every block of this group with its catalogue position.
QList<QPair<int, BlocoModelo>> BlocosOticaA4();

Seguir BlocoOticaEan128(TFImprimeEtiqueta& janela);      // "9,9cm Largura x 1,1cm Altura = 1 Etiqueta"
Seguir Bloco4x4MOD10(TFImprimeEtiqueta& janela);         // "4cm Largura x 4cm Altura = 1 Etiqueta MOD 10"
Seguir BlocoOticaPreco(TFImprimeEtiqueta& janela);       // "8,3cm Largura x 1,3cm Altura = 1 Etiqueta"
Seguir Bloco3x1MOD1(TFImprimeEtiqueta& janela);          // "10,7cm Largura x 2,3cm Altura = 3 Etiquetas MOD1"
Seguir BlocoOfertaA4Mod1(TFImprimeEtiqueta& janela);     // "Oferta A4 Mod 1"
Seguir BlocoOfertaA4Mod2(TFImprimeEtiqueta& janela);     // "Oferta A4 Mod 2"
Seguir BlocoLogo3x1(TFImprimeEtiqueta& janela);          // "10,8cm Largura x 2,4cm Altura = EtiquetaLogo 1"
Seguir Bloco6x3MOD2(TFImprimeEtiqueta& janela);         // "6cm Largura x 3cm Altura = 1 Etiqueta MOD2"
Seguir BlocoGondolaMOD3(TFImprimeEtiqueta& janela);      // "10cm Largura x 3cm  Altura = 1 Et. MOD3"
Seguir BlocoA422Etiquetas(TFImprimeEtiqueta& janela);    // "21cm Largura x 29,7cm Altura = 22 Etiquetas"
Seguir Bloco34x6(TFImprimeEtiqueta& janela);            // "3,4cm Largura x 6cm Altura = 3 Etiquetas"
Seguir Bloco35x45(TFImprimeEtiqueta& janela);            // "3,5cm Largura X  4,5cm Altura = 2 Etiquetas"
Seguir BlocoEtiquetaImagem(TFImprimeEtiqueta& janela);   // "8cm Largura x 6cm Altura = 1 Etiqueta Imagem"

// The layout of the MOD3 shelf label for a barcode length: every length has one (below 8 none, 8 EAN-8, 12
// UPC-A, 13 EAN-13, any other EAN-128), as "owner/name".
QString LayoutGondolaMOD3(int tamanho);
