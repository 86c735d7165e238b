// The models whose block only shows a label form that prints by itself: the lot information label, the
// free-text gondola label and the sterilisation control labels. The forms read the print context and stay
// open for further labels; the dispatcher reads nothing back.
#pragma once

#include "dispatch/Imprimir.h"

#include <QList>
#include <QPair>

// Each block with its catalogue position.
QList<QPair<int, BlocoModelo>> BlocosLoteEsterilizacao();

Seguir BlocoEtiquetaEsterilizacao(TFImprimeEtiqueta& janela); // "10cm Largura X 4 cm Altura =  2 Etiquetas Est."
Seguir BlocoInformacoesLote(TFImprimeEtiqueta& janela);       // "10cm Largura x 6,8cm Altura = 1 Etiqueta"
Seguir BlocoGondolaCampoLivre(TFImprimeEtiqueta& janela);     // "10cm Largura x 3cm  Altura = 1 Et. MOD5"
