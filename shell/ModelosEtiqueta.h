// The label model names and print modes offered by the settings form. A model is identified by its name,
// compared exactly (case and blanks count: several names carry two blanks in a row), so these texts must
// stay as they are: the print dispatcher and the label forms hold the same literals.
#pragma once

#include <QString>
#include <QStringList>

// Print modes.
inline const QString ImpressaoDireta = QStringLiteral("Impressão Direta");
inline const QString VisualizarImpressao = QStringLiteral("Visualizar Impressão");

// Model of the default settings row.
inline const QString ModeloPadrao = QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta");

// Ordinary label models, in the order the settings form lists them (240).
const QStringList& ModelosEtiqueta();
// Offer label models, in order (15).
const QStringList& ModelosEtiquetaOferta();
// "Impressão Direta", "Visualizar Impressão".
const QStringList& TiposImpressao();
