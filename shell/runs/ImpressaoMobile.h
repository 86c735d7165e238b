// The main window's side of the mobile print queue: the 5-second tick of `Timer1` and the printing of one
// request through the print button it names, with the waiting window shown meanwhile.
#pragma once

#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

class TFImprimeEtiqueta;
struct PedidoEtiquetaMobile;
struct EstacaoFilaMobile;
struct PedidoMobileParado;

// One tick: does nothing while the settings switch `etiquetamobile` is off, or while a label job or any
// modal window is open (the next tick tries again). Otherwise settles this station's claims left from before
// (asking the print servers off the window's thread: an answer is used at the tick after it came) and prints
// every pending request of this station, oldest first (see FilaEtiquetaMobile.h). An error rolls the
// request being printed back (it stays pending), shows the error followed by " Erro ao verificar etiquetas
// Mobile" and leaves `Timer1` off until the program starts again; the queue's connection is closed then, so this
// station no longer holds its name and any other station settles a claim it left (a print that failed after its
// job was created, whose print server could not be asked). A request whose job went out but whose mark
// could not be written anywhere is written to the error log and remembered; the next tick marks it without
// printing it again. A label refused as it stands is marked with its reason; a claim taken from this station
// prints nothing here; a document the print server took without confirming keeps its claim until the server
// says: the tick goes on polling in each case. The window is left as the tick found it (row, search texts,
// filter, order). A product list another session holds, at any read the tick makes, is waited for as long as
// any read of the list; the request then waits for the next tick. Missing claim columns make the queue wait.
void VerificarEtiquetasMobile(TFImprimeEtiqueta& janela);

// What the window's queue keeps between ticks (its station's name, the claims it remembers, its questions to
// the print servers).
EstacaoFilaMobile& EstacaoFilaDaJanela(TFImprimeEtiqueta& janela);

// The requests whose claims wait longer than they should (FilaEtiquetaMobile::parados), shown at the foot of
// the main window: the oldest one, since when and why, with its two choices ("Imprimir de novo", "Deixar como
// impresso"); nothing shown when there are none. Each tick shows them anew.
void MostrarPedidosParados(TFImprimeEtiqueta& janela, const std::vector<PedidoMobileParado>& parados);


// Prints one claimed request as its button would; the request's product, never the list's current row.
// Returns why nothing was printed (a missing product, copies below 1 or above the copies limit, an unknown
// button, a barcode that cannot be encoded), also written to the error log; none when the button ran. Other
// errors of the print are thrown.
std::optional<QString> ImprimirPedidoMobile(TFImprimeEtiqueta& janela, const PedidoEtiquetaMobile& pedido);

// Thrown by a print path, only while a request of the mobile queue prints, for a label it knows it has none
// for (a barcode length without a layout): the queue records the refusal, as its own, and the request is done.
class PedidoMobileRecusado : public std::runtime_error {
public:
    explicit PedidoMobileRecusado(const QString& motivo) : std::runtime_error(motivo.toStdString()), m_motivo(motivo) {}
    const QString& motivo() const { return m_motivo; }

private:
    QString m_motivo;
};
