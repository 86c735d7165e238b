// Blocks of the nutrition and dated food labels: the nutrition-facts labels (dated, with the manufacturer,
// weighed, from the scale table), the inspection-code labels and the small labels with a manufacture and an
// expiry date. Every dialog or prompt closed without confirming ends the job with nothing printed, a product
// without nutrition data is named in a message and prints nothing, and each block sets everything its
// layout shows on every path.
#pragma once

#include "dispatch/Imprimir.h"

#include <QList>
#include <QPair>

// Every block of this group with its catalogue position.
QList<QPair<int, BlocoModelo>> BlocosNutricao();

// The name the dispatcher serves for a configured model: the weighed nutrition label is offered, and so
// stored in settings rows, with a final dot its block never carried.
QString ModeloDoCatalogo(const QString& configurado);

// One rule for every label with the nutrition table read from the product's additional information: without
// any of its amounts the table would print with every row empty. False, after naming the product and saying
// nothing was printed, when it has none; the product's additional information is then open on it.
bool TemInformacaoNutricional(TFImprimeEtiqueta& janela);
