// Blocks of the labels whose data is typed or chosen in a dialog before printing: the weighed 60 x 40 label
// with tare and its nutrition label, the three-across strips with typed texts, dates and lots, the sale
// volume, typed-price and service-order labels, and the labels that read a price, size or product dialog.
// Cancel or the close box of any dialog or prompt ends the job with nothing printed; a value is checked
// where it is typed.
#pragma once

#include "dispatch/Imprimir.h"

#include <QList>
#include <QPair>

// Every block of this group with its catalogue position.
QList<QPair<int, BlocoModelo>> BlocosDialogos();

// ---- Weighed label with tare ----
Seguir BlocoAplicacaoMod7(TFImprimeEtiqueta& janela); // "6cm Largura x 4cm Altura = 2 Etiqueta MOD7"

// ---- Three-across 3 x 2 cm strips ----
Seguir BlocoTiraMOD18(TFImprimeEtiqueta& janela);
Seguir BlocoTiraMOD19(TFImprimeEtiqueta& janela);        // instalment values and the issuer name in two
Seguir BlocoTiraMOD19Segundo(TFImprimeEtiqueta& janela); // the model's second run: a second strip
Seguir BlocoTiraMOD20(TFImprimeEtiqueta& janela); // promotion text and value typed
Seguir BlocoTiraMOD21(TFImprimeEtiqueta& janela); // manufacture date from the dates dialog
Seguir BlocoTiraMOD41(TFImprimeEtiqueta& janela); // the lot chosen in the product's lot list
Seguir BlocoTiraMOD22(TFImprimeEtiqueta& janela); // the alternative issuer name

// ---- Typed numbers ----
Seguir BlocoVolumesVenda(TFImprimeEtiqueta& janela);  // "6cm Largura x 9cm Altura = 1 Etiqueta"
Seguir BlocoPrecoDigitadoMOD23(TFImprimeEtiqueta& janela);
Seguir BlocoOrdemServico(TFImprimeEtiqueta& janela); // "4cm Largura x 4cm Altura = 1 Et. Ordem Servico"

// ---- Dialog-driven labels ----
Seguir BlocoAVista6x3MOD4(TFImprimeEtiqueta& janela);      // "6cm Largura x 3cm Altura = 1 Etiqueta MOD4"
Seguir BlocoTamanho4x25(TFImprimeEtiqueta& janela);        // "4cm Largura x 2,5cm Altura = 2 Etiquetas"
Seguir BlocoDoisPrecosLogoTpMOD4(TFImprimeEtiqueta& janela); // "8cm ... = 2 Et. Logo Tp MOD4"
Seguir BlocoDoisProdutos2x1MOD4(TFImprimeEtiqueta& janela);  // "8cm ... = 2 Etiquetas MOD4"
Seguir BlocoDatado6x9MOD2(TFImprimeEtiqueta& janela);        // "6cm Largura x 9cm Altura = 1 Etiqueta MOD2"
