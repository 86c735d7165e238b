// The clothing-tag models: composition tags (the forms print by themselves), reference and size labels,
// apparel tags with references and the shop's logo, detachable three-across tags, two-across and fabric tags.
#pragma once

#include "dispatch/Imprimir.h"
#include "platform/rtl/Currency.h"

#include <QList>
#include <QPair>
#include <QString>

// Every block of the group with its catalogue position.
QList<QPair<int, BlocoModelo>> BlocosConfeccao();

Seguir BlocoTagsComposicao(TFImprimeEtiqueta& janela); // the Tag 4x1 family, the 5 cm tag and the 3,3 tags
Seguir BlocoComposicaoMOD2(TFImprimeEtiqueta& janela); // single composition label, 3-across and 4-tag MOD 4/5

// "5cm Largura x 7,5cm Altura = 2 Etiquetas Mod 2" / "Mod 3": the reference and size dialog.
Seguir BlocoReferencia5x75Mod2(TFImprimeEtiqueta& janela);
Seguir BlocoReferencia5x75Mod3(TFImprimeEtiqueta& janela);

// Tags of the three-slot reference dialog; the barcode encodes the supplier reference typed for the job.
Seguir BlocoLogoTopoMOD4(TFImprimeEtiqueta& janela);  // "8cm Largura x 5,5cm Altura = Logo Topo MOD 4"
Seguir BlocoEtiq10x75MOD5(TFImprimeEtiqueta& janela); // "10cm Largura x 7,5cm Altura = 2 Etiq. MOD 5"
Seguir BlocoEtq8x25Mod01(TFImprimeEtiqueta& janela);  // "8cm Largura x 2,5 Altura = 2 Etq. Mod 01"
Seguir Bloco105x6Mod2(TFImprimeEtiqueta& janela);     // "10,5cm Largura x 6cm Altura = 3 Etiquetas Mod 2"
Seguir Bloco105x6Mod3(TFImprimeEtiqueta& janela);     // "... Mod 3": instalment texts
Seguir Bloco6x4MOD5(TFImprimeEtiqueta& janela);       // "6cm Largura x 4cm Altura = 1 Etiqueta MOD5"
Seguir BlocoLogoTpMOD3(TFImprimeEtiqueta& janela);    // "8cm Largura x 5,5cm Altura = 2 Et. Logo Tp MOD3"
// "4X de R$25,00": the instalment text of a tag (`parcelas` a whole number of at least 1).
QString TextoPrazoConfeccao(const QString& parcelas, rtl::Currency preco);

// Detachable three-across tags.
Seguir BlocoDestacavel3Logo(TFImprimeEtiqueta& janela);
Seguir BlocoDestacavel3Mod2(TFImprimeEtiqueta& janela);
Seguir BlocoDestacavel3Mod4(TFImprimeEtiqueta& janela);
Seguir BlocoDestacavel3Mod3(TFImprimeEtiqueta& janela);
Seguir BlocoGrade4x4MOD12(TFImprimeEtiqueta& janela);   // "4cm Largura x 4cm Altura = 1 Etiqueta MOD 12"
Seguir BlocoDestacavel105x6(TFImprimeEtiqueta& janela); // "10,5cm Largura x 6cm Altura = 3 Etiquetas"
Seguir BlocoComposicao94x8(TFImprimeEtiqueta& janela);  // "9,4cm Largura x 8cm Altura = 2 Etiquetas"

// Two-across and fabric tags.
Seguir BlocoTecido10x5(TFImprimeEtiqueta& janela);
Seguir BlocoLogoTpMOD6(TFImprimeEtiqueta& janela);
Seguir BlocoLogoTpMOD7(TFImprimeEtiqueta& janela);
Seguir BlocoDestacavel10x8(TFImprimeEtiqueta& janela);
Seguir BlocoPecas11x4MOD1(TFImprimeEtiqueta& janela);
Seguir BlocoEt8x5MOD5(TFImprimeEtiqueta& janela);
