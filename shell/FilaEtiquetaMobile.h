// The mobile print queue: other programs that share the shop's database ask for labels by writing rows into
// `imprimiretiquetamobile` (product, copies, which print button, destination, black background); every
// station with the mobile switch on prints the pending requests addressed to it, as if its user had pressed
// that button, and marks each one printed.
//
// Several stations poll the same table. A station claims one request at a time on a connection of its own:
// in a transaction it takes the oldest pending request of its destination with "for update skip locked",
// prints it and marks it in the same transaction. Another station skips the locked row and takes the next,
// so no request prints twice; a failed print rolls back and the request stays pending; a station that dies
// holding a claim loses it with its connection, and the request goes to the next station that asks.
#pragma once

#include "dispatch/BotoesImpressao.h"

#include <QString>
#include <optional>

namespace db {
class Connection;
class Query;
} // namespace db

// This station's destination (arquivo.ini's [Etiqueta] destino) as the queue reads it: an integer of 1 or
// more; anything else (empty, "0", not a number) means no particular destination, which takes only the
// requests without one.
std::optional<qint64> DestinoEtiquetaMobile(const QString& destino);

// The print button a request names: "BitBtn2" / "Normal" = "Imprimir", "BitBtn4" / "Oferta" = "Ofertas",
// "BitBtn7" / "BlackFriday" = "Black Friday"; the BitBtn names in any letter case, the words exactly.
std::optional<BotaoImpressao> BotaoPedidoMobile(const QString& nomebotao);

struct PedidoEtiquetaMobile {
    qint64 codimpetiqueta = 0;
    qint64 codproduto = 0;
    qint64 qtdimp = 0;
    QString nomebotao;
    bool fundopreto = false;
};

// Claims and marks requests on one station's own connection. `verifica` (the window's
// `VerificaEtiquetaMobile`) is left holding the claimed request while it prints, since the print path reads
// its copies there; `marca` (`QryImprimiuEtiqueta`) marks it. Both are moved onto `conexao`.
class FilaEtiquetaMobile {
public:
    FilaEtiquetaMobile(db::Connection& conexao, db::Query& verifica, db::Query& marca);
    ~FilaEtiquetaMobile(); // gives up a claim still held
    FilaEtiquetaMobile(const FilaEtiquetaMobile&) = delete;
    FilaEtiquetaMobile& operator=(const FilaEtiquetaMobile&) = delete;

    // Starts a transaction and claims the oldest pending request for `destino` that no other station holds.
    // None (and the transaction ended) when there is none. Database errors are thrown, with nothing held.
    std::optional<PedidoEtiquetaMobile> reservar(std::optional<qint64> destino);
    // Marks the claimed request printed and commits.
    void concluir();
    // Rolls the claim back: the request stays pending. Never throws (a dead connection has no claim left).
    void desistir() noexcept;
    bool reservado() const { return m_reservado; }

private:
    db::Connection& m_conexao;
    db::Query& m_verifica;
    db::Query& m_marca;
    bool m_reservado = false;
};
