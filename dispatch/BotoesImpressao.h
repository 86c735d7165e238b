// The main window's print commands: "Imprimir", "Ofertas" and "Black Friday" print the current product with
// the settings row's model, mode and printer (ordinary or offer ones); a barcode scanned into the barcode
// edit prints straight away in direct mode. They fill the print context and call the dispatcher.
#pragma once

class TFImprimeEtiqueta;

enum class BotaoImpressao { Imprimir, Ofertas, BlackFriday };

// The three print buttons. Database and dispatcher errors reach the caller.
void ImprimirProdutoAtual(TFImprimeEtiqueta& janela, BotaoImpressao botao);
// Leaving the barcode edit with a code in it.
void ImprimirCodigoLido(TFImprimeEtiqueta& janela);
