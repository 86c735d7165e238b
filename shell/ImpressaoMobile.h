// The main window's side of the mobile print queue: the 5-second tick of `Timer1` and the printing of one
// request through the print button it names, with the waiting window shown meanwhile.
#pragma once

#include <QString>
#include <optional>

class TFImprimeEtiqueta;
struct PedidoEtiquetaMobile;

// One tick: does nothing while the settings switch `etiquetamobile` is off, or while a label job or any
// modal window is open (the next tick tries again). Otherwise prints every pending request of this station,
// oldest first. An error rolls the request being printed back (it stays pending), shows the error followed
// by " Erro ao verificar etiquetas Mobile" and leaves `Timer1` off until the program starts again.
void VerificarEtiquetasMobile(TFImprimeEtiqueta& janela);

// Prints one claimed request as its button would; the request's product, never the list's current row.
// Returns why nothing was printed (a missing product, copies below 1 or above the copies limit, an unknown
// button, a barcode that cannot be encoded), also written to the error log; none when the button ran. Other
// errors of the print are thrown.
std::optional<QString> ImprimirPedidoMobile(TFImprimeEtiqueta& janela, const PedidoEtiquetaMobile& pedido);
