// The label model names and print modes offered by the settings form. A model is identified by its name,
// compared exactly (case and blanks count: several names carry two blanks in a row); the names themselves
// live in the model catalogue (dispatch/CatalogoModelos.h), the one list the dispatcher tests too.
#pragma once

#include "dispatch/CatalogoModelos.h"

#include <QString>
#include <QStringList>

// Print modes.
inline const QString ImpressaoDireta = QStringLiteral("Impressão Direta");
inline const QString VisualizarImpressao = QStringLiteral("Visualizar Impressão");

// Model of the default settings row.
inline const QString ModeloPadrao = Modelo::Gondola10x3();

// Ordinary label models, in the order the settings form lists them (240).
const QStringList& ModelosEtiqueta();
// Offer label models, in order (15).
const QStringList& ModelosEtiquetaOferta();
// "Impressão Direta", "Visualizar Impressão".
const QStringList& TiposImpressao();
// The print mode a stored setting stands for, matched as the settings form matches it (letter case aside);
// empty when it is none of them.
QString TipoImpressaoDaLista(const QString& tipo);
// Why nothing printed under a stored print mode that is none of the list's.
QString MotivoTipoImpressaoInvalido(const QString& tipo);
