// The print jobs of the composition tag form, one per model: texts and pictures by the rules, the layout
// filled on every path (texts, pictures, captions), then printed or previewed.
#pragma once

#include <QString>

class TFEtiquetasComComposicao;

// Runs the job of `modelo`; a model without one (MOD 3, any other) says so and prints nothing.
// Throws report::Error when a picture cannot be read (nothing is printed).
void ImprimirComposicao(TFEtiquetasComComposicao& form, const QString& modelo);

QString MensagemModeloSemComposicao(); // "Modelo sem etiqueta de composição definida!"
