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
// False, after "Código Não Encontrado!", when "Código" holds a code that no product of the list has: the search
// then stands on the first code that begins with it (237 on 2370), and printing that row would print another
// product. Once the user chose a row (the exact code, a scan, another search, the grid) it passes
// (TFImprimeEtiqueta::CodigoSemProduto). False too, after a message, when the button itself had to open the
// product list: the user saw an empty grid.
bool ConferirCodigoDigitado(TFImprimeEtiqueta& janela);
// Leaving the barcode edit with a code in it. True when the code moved the list to its product.
bool ImprimirCodigoLido(TFImprimeEtiqueta& janela);
