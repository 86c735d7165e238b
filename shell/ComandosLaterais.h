// The main window's secondary commands: "Gerar Código" (internal barcodes, and the supplier's external code
// copied into the alternative code), the grid's pop-up commands "Texto Livre", "Etiqueta Avulsa Mudando Nome"
// and "Etiqueta Reduzida", "Imp. 02" (three-across 3 x 2 cm labels on the second printer), the menu command
// "Download Atualizador", and the log of exceptions that reach the program's top-level handling.
//
// Every command prints with the mode and the printers of the settings row. Cancel in any of their input
// boxes ends the command with nothing printed and nothing changed; a quantity typed at a prompt is checked
// there, before anything prints.
#pragma once

#include <QString>
#include <optional>

class TFImprimeEtiqueta;
class TDMGeralEtiqueta;

// Creates the pop-up commands, connects the buttons and the menu command to their handlers, and routes the
// exceptions of the program's top-level handling through the window's logger (they are still shown).
void LigarComandosLaterais(TFImprimeEtiqueta& janela);

// "Gerar Código" for the current product or, with `codbarraauto` = 1, for every product without a barcode.
void GerarCodigoBarras(TFImprimeEtiqueta& janela);
// The "Todos" run once confirmed: every listed product without a barcode, from the first by code, gets its
// code and the external-code copy; the list is left unfiltered and read again, also when a step fails.
void GerarCodigoDeTodosOsProdutos(TFImprimeEtiqueta& janela);
// With `atualizacodaltacomcodexternoproduto` on: the supplier's external code of the current product, without
// blanks, becomes its `codalternativoa`.
void CopiarCodigoExternoParaAlternativo(TFImprimeEtiqueta& janela);

void ImprimirTextoLivre(TFImprimeEtiqueta& janela);
void ImprimirAvulsaMudandoNome(TFImprimeEtiqueta& janela);
void ImprimirEtiquetaReduzida(TFImprimeEtiqueta& janela);
void ImprimirTresEtiquetas3x2(TFImprimeEtiqueta& janela);

// A number of labels typed at a prompt: a whole number of at least 1 (blanks around allowed), a larger one
// cut to the copies limit; nothing for anything else.
std::optional<int> QuantidadeDigitada(const QString& texto);
// Rows of three labels for `etiquetas` labels (at least one row).
int LinhasDeTresEtiquetas(int etiquetas);

// Appends the exception's message, dated, and a line of dashes to the error log file. Never throws.
void RegistrarExcecaoNoLog(const QString& mensagem);

// The general data module of the run, created on the window's connection when it does not exist yet.
TDMGeralEtiqueta& ModuloGeralEtiqueta(TFImprimeEtiqueta& janela);
