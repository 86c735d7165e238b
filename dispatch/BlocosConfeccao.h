// The clothing-tag models: each opens the composition tag form, which prints by itself.
#pragma once

#include "dispatch/Imprimir.h"

#include <QList>
#include <QPair>

// Every block of the group with its catalogue position.
QList<QPair<int, BlocoModelo>> BlocosConfeccao();

Seguir BlocoTagsComposicao(TFImprimeEtiqueta& janela); // the Tag 4x1 family, the 5 cm tag and the 3,3 tags
