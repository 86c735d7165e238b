// The main window's print commands: "Imprimir", "Ofertas" and "Black Friday" print the current product with
// the settings row's model, mode and printer (ordinary or offer ones); a barcode scanned into the barcode
// edit prints straight away in direct mode. They fill the print context and call the dispatcher.
#pragma once

class TFImprimeEtiqueta;

enum class BotaoImpressao { Imprimir, Ofertas, BlackFriday };

// The three print buttons. Database and dispatcher errors reach the caller.
void ImprimirProdutoAtual(TFImprimeEtiqueta& janela, BotaoImpressao botao);
// Reads the product list again and finds the product the user was on (the same barcode row); false when it
// is gone.
bool RelocalizarProdutoAtual(TFImprimeEtiqueta& janela);
// False, after "Código Não Encontrado!", when a code typed in "Código" was not found: the search stays on the
// nearest code (99999 leaves the list on 999), and printing that row would print another product. A row whose
// code begins with the typed text is the one found ("12" on 120) and prints.
bool ConferirCodigoDigitado(TFImprimeEtiqueta& janela);
// Leaving the barcode edit with a code in it.
void ImprimirCodigoLido(TFImprimeEtiqueta& janela);
