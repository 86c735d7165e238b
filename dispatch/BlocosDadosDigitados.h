// Blocks of the models that print the current product (or the shop's own data) with something asked at
// print time: three-label rows with a typed size and reference, labels with instalment terms, a size, a
// batch and logo, a value or an order number, loyalty cards of chosen customers, labels with the shop's
// corporate name and typed prices, and the weighed label whose code carries the typed weight.
#pragma once

#include "dispatch/Imprimir.h"

#include <QList>
#include <QPair>

// Every block of this group with its catalogue position (the loyalty-card model has two blocks).
QList<QPair<int, BlocoModelo>> BlocosDadosDigitados();

// Three-label rows of one product.
Seguir BlocoTira3x2SemCodigo(TFImprimeEtiqueta& janela);  // "... = 3 Etiquetas MOD 3" and "MOD Promo"
Seguir BlocoEtiqueta10x6TresTamanho(TFImprimeEtiqueta& janela); // "10cm Largura x 6cm Altura = 3 Etiqueta"
Seguir BlocoEtiqueta102x6MOD7(TFImprimeEtiqueta& janela);
Seguir BlocoEtiqueta102x6MOD8(TFImprimeEtiqueta& janela);

// Single-product labels with typed data.
Seguir BlocoEtiqueta105x35Parcelas(TFImprimeEtiqueta& janela); // "10,5cm ... = 1 Etiqueta Mod 2"
Seguir BlocoEtiquetaToalha(TFImprimeEtiqueta& janela);         // "5,9cm Largura x 3,9cm Altura = 1 Etiqueta"
Seguir BlocoEtiquetaComLogomarca(TFImprimeEtiqueta& janela);   // "9,8cm ... = 1 Etiqueta Com Logo"
Seguir BlocoEtiquetaTroca10x3(TFImprimeEtiqueta& janela);      // "10cm Largura x 3cm Altura = 2 Etiquetas Mod 1"
Seguir BlocoEtiqueta7x3Valor(TFImprimeEtiqueta& janela);       // "7cm Largura x 3cm  Altura = 1 Et. MOD1"
Seguir BlocoEtiqueta7x35(TFImprimeEtiqueta& janela);           // "7cm Largura x 3,5cm  Altura = 1 Et. MOD1"
Seguir BlocoEtiqueta8x45(TFImprimeEtiqueta& janela);           // "8cm Largura x 4,5cm Altura = 1 Etiqueta"
Seguir BlocoEtiquetaPedido(TFImprimeEtiqueta& janela);         // "9,6cm Largura x 8cm Altura = 2 Etiqueta"
Seguir BlocoEtiquetaProdutoSlot(TFImprimeEtiqueta& janela);    // "4cm ... MOD9" and "8,5cm ... = 2 Etiquetas"

// Loyalty cards: the two blocks of "3cm Largura x 2cm Altura = 3 Etiquetas MOD 10".
Seguir BlocoCartaoFidelidade1(TFImprimeEtiqueta& janela);
Seguir BlocoCartaoFidelidade2(TFImprimeEtiqueta& janela);

// The shop's corporate name.
Seguir BlocoRazaoSocial3x1(TFImprimeEtiqueta& janela);
Seguir BlocoAutorizacaoTroca(TFImprimeEtiqueta& janela);
Seguir BlocoGarantiaTroca(TFImprimeEtiqueta& janela);
Seguir BlocoTira3x2PrecosDigitados(TFImprimeEtiqueta& janela); // "... = 3 Etiquetas MOD 8"

// A value typed at print time.
Seguir BlocoEtiquetaPesada6x4(TFImprimeEtiqueta& janela); // "6cm Largura x 4cm Altura = 1 Etiqueta MOD3"
Seguir BlocoEtiquetaPeixes(TFImprimeEtiqueta& janela);    // "6cm Largura x 4cm Altura = 1 Etiqueta MOD4"
Seguir BlocoTira3x2PrecoDigitado(TFImprimeEtiqueta& janela); // "... = 3 Etiquetas MOD 43"
Seguir BlocoEtiqueta4CodBarrasValor(TFImprimeEtiqueta& janela); // "4,5cm ... = 1 Etq. 4 CB MOD 2"
