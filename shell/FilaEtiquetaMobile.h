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
//
// A request whose job was accepted is never printed again: when the claim's connection fails at the mark (its
// session ended after the job went out), the mark is written on a fresh connection; when even that fails, the
// station keeps the request's number in PedidosNaoMarcados and marks it, without printing, when it next claims it.
#pragma once

#include "dispatch/BotoesImpressao.h"

#include <QString>
#include <functional>
#include <optional>

namespace db {
class Connection;
struct ConnectionSettings;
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
    // Marks the claimed request printed and commits. When that fails on the claim's connection, the claim is
    // given up and the mark written on a fresh connection of the same settings (the update does the same
    // however often it runs); what stopped that one too is thrown, the request then still pending.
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

// Requests this station printed but could not mark printed, even on a fresh connection (the server away): a
// small file beside the error log, so that neither a later tick nor the next start prints them again. Entries
// are kept per database (host, port and name), whose request numbers they are.
class PedidosNaoMarcados {
public:
    explicit PedidosNaoMarcados(const db::ConnectionSettings& banco);

    bool contem(qint64 codimpetiqueta) const;
    // Throws vcl::Exception with the reason when the file cannot be written.
    void lembrar(qint64 codimpetiqueta);
    // Once the request is marked; a file that cannot be written keeps it, which only marks it once more.
    void esquecer(qint64 codimpetiqueta) noexcept;

    // The file, beside the error log.
    static QString arquivo();

private:
    QStringList ler() const;
    void gravar(const QStringList& linhas) const;
    QString linha(qint64 codimpetiqueta) const;

    QString m_banco;
};

// Runs at the mark of every request, with its number, before anything is written: a test ends the queue's
// session there, between the accepted job and the mark. Null (the default) in the program.
void DefinirAntesDaMarcaMobile(std::function<void(qint64)> antes);
