// Reading the label settings row (`tabimprimeetiqueta`) and the mobile request's copies the way every print
// path needs them, and the copies limit shared by all of them.
#pragma once

#include <QString>

namespace db {
class Table;
}
class TFImprimeEtiqueta;

// The settings row of the run: the main window's, else the application context's; null before start-up.
db::Table* TabelaConfiguracao();
// A text column of the settings row; empty when there is no row. An unknown column throws db::Error.
QString ConfiguracaoTexto(const QString& coluna);
// A Boolean column of the settings row; false when there is no row or it is null.
bool ConfiguracaoLigada(const QString& coluna);

// Copies asked by the mobile request being printed (`VerificaEtiquetaMobile`.`qtdimp`).
int CopiasPedidoMobile(const TFImprimeEtiqueta& janela);

// A copies count as the print loops use it: below 1 prints nothing; above the limit is cut to it (logged).
int LimitarCopias(int copias);
