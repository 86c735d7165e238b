// The main window's print commands: "Imprimir", "Ofertas" and "Black Friday" print the current product with
// the settings row's model, mode and printer (ordinary or offer ones); a barcode scanned into the barcode
// edit prints straight away in direct mode. A code no product of the list has prints nothing. They fill the print context and call the dispatcher.
#pragma once

class QString;
class TFImprimeEtiqueta;

enum class BotaoImpressao { Imprimir, Ofertas, BlackFriday };

// The three print buttons. Database and dispatcher errors reach the caller.
void ImprimirProdutoAtual(TFImprimeEtiqueta& janela, BotaoImpressao botao);
// Reads the product list again (waiting for a table another operation holds no longer than the list's other
// reads, then db::Error with TabelaProdutosEmUso()) and finds the product the user was on (the same barcode
// row); false when it is gone.
bool RelocalizarProdutoAtual(TFImprimeEtiqueta& janela);
// False, after a message, when a search edit holds a text that no product of the list has
// (TFImprimeEtiqueta::CodigoSemProduto): in "Código" the search then stands on the first code that begins with
// it (237 on 2370), "Código Não Encontrado!"; in "Código de Barras" the row is whatever was there before the
// scan, and the scan's search runs again (it may find the product now, which becomes the row) or says why it
// cannot; a description, supplier or brand is searched again, and named when it still finds nothing. Once the
// user chose a row (the exact code, a scan, another search, the grid) it passes. False too, after a message,
// when the button itself had to open the product list: the user saw an empty grid.
bool ConferirCodigoDigitado(TFImprimeEtiqueta& janela);
// Whether `codigo` is a barcode of table `codigobarra` (the barcode query runs with it).
bool CodigoBarrasCadastrado(TFImprimeEtiqueta& janela, const QString& codigo);
// Moves the list to the product of the code in the barcode edit (by alternative code A when the settings say
// so); `tamanho`, when given, gets the length of the barcode found. False, after saying why, when no row of the
// list is that product: "Código de barras ... não cadastrado. Confira o código ou cadastre o produto.", or the product and what hides it (no price, the
// stock filter, the description filter).
bool LocalizarCodigoLido(TFImprimeEtiqueta& janela, int* tamanho = nullptr);
// Leaving the barcode edit with a code in it: the list moves to its product, printed straight away in direct
// mode. True when the code moved the list to its product.
bool ImprimirCodigoLido(TFImprimeEtiqueta& janela);
