// The print log of the weighed-product label (`relimpressaoetiqueta`: quantity, date and time, product) and
// the "Relatório" report that lists it for a date-time range.
#pragma once

#include <QDateTime>

class TFImprimeEtiqueta;

// Appends one row to the log. An error is shown in a message box and the caller's job goes on.
void GravarRelatorioImpressao(TFImprimeEtiqueta& janela, double quantidade, int codproduto,
                              const QDateTime& dataimpressao);

// "Relatório": asks for the range (both ends inclusive) and previews `frxRelEtiqueta` over the log rows in
// it. "Cancelar" ends it with nothing shown.
void MostrarRelatorioImpressao(TFImprimeEtiqueta& janela);
