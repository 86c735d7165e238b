// The mobile print queue: other programs that share the shop's database ask for labels by writing rows into
// `imprimiretiquetamobile` (product, copies, which print button, destination, black background); every
// station with the mobile switch on prints the pending requests addressed to it, as if its user had pressed
// that button, and marks each one printed.
//
// Every step is kept in the request's own row, so that a restore brings requests and their state back
// together. Before a request prints, the station commits its claim there (`reservaestacao`, `reservadoem`);
// once the print server accepted the jobs, their ids go into `reservatrabalhos`; the mark (`impresso`) then
// replaces the claim. No station takes a claimed request. A station settles its own claims at its next tick
// or start: one with jobs recorded (or whose jobs it still remembers) printed and is marked, one without went
// no further than the claim and is given back. The claim of a station that is gone (no session holds its name)
// is settled the same way by any station once it is older than PrazoReservaMobile, with a line in the error log.
//
// A station's name is the machine's name and the first free number, "<máquina>#<n>", held by a session lock
// on the queue's connection: a second instance on the same machine gets the next number, and a station that
// starts again gets its old name back and with it the claims it left.
#pragma once

#include "dispatch/BotoesImpressao.h"

#include <QString>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace db {
class Connection;
class Query;
} // namespace db

namespace report {
struct SentJob;
}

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

// How old the claim of a station that is gone must be before another station settles it.
inline constexpr std::chrono::seconds PrazoReservaMobile{10 * 60};

// What a station keeps between ticks: its name and the requests it claimed whose mark no connection took yet.
struct EstacaoFilaMobile {
    EstacaoFilaMobile();
    QString maquina; // the machine's name
    QString nome;    // "<maquina>#<n>" once taken
    qint64 sessao = 0; // the server session that holds the name
    struct Reserva {
        QString estacao;
        QString reservadoem; // as the server wrote it: with the station, what tells this claim from a later one
        QString trabalhos;   // the jobs the print server accepted for it
        PedidoEtiquetaMobile pedido;
    };
    std::map<qint64, Reserva> naoMarcados;
};

// One station's claims on its own connection. `verifica` (the window's `VerificaEtiquetaMobile`) is left
// holding the claimed request while it prints, since the print path reads its copies there; `marca`
// (`QryImprimiuEtiqueta`) marks it. Both are moved onto `conexao`.
class FilaEtiquetaMobile {
public:
    FilaEtiquetaMobile(db::Connection& conexao, db::Query& verifica, db::Query& marca, EstacaoFilaMobile& estacao);
    // A claim still held stays in the table, as after a crash: the station settles it at its next tick.
    ~FilaEtiquetaMobile() = default;
    FilaEtiquetaMobile(const FilaEtiquetaMobile&) = delete;
    FilaEtiquetaMobile& operator=(const FilaEtiquetaMobile&) = delete;

    // Takes this station's name when its session does not hold it yet, then settles: the requests it printed
    // and could not mark, its own claims left from before, and the claims older than `prazo` of stations that
    // are gone. Each settled claim is told in the error log. Database errors are thrown.
    void acertar(std::chrono::seconds prazo = PrazoReservaMobile);
    // Claims and commits the oldest pending unclaimed request for `destino`. None when there is none.
    std::optional<PedidoEtiquetaMobile> reservar(std::optional<qint64> destino);
    // The jobs the print server accepted for the claimed request: kept here and written into the claim. A
    // write that fails is left to the mark (and to the next settling).
    void anotarTrabalhos(const std::vector<report::SentJob>& trabalhos);
    // Marks the claimed request printed in place of the claim. When the claim's connection fails, on a fresh
    // connection of the same settings; when that fails too, the station keeps it and the error is thrown: the
    // next settling marks it, without printing it again.
    void concluir();
    // Gives the claim back (the request prints at the next claim). Never throws: a claim that cannot be given
    // back now is settled at the next tick.
    void desistir() noexcept;
    bool reservado() const { return m_reservado.has_value(); }
    const QString& estacao() const { return m_estacao.nome; }

private:
    void tomarNome();
    qint64 executar(const QString& sql, const QVariantMap& params);

    db::Connection& m_conexao;
    db::Query& m_verifica;
    db::Query& m_marca;
    EstacaoFilaMobile& m_estacao;
    std::optional<qint64> m_reservado;
    EstacaoFilaMobile::Reserva m_reserva;
};

// A line in the error log, where staff find what the queue did with a request beyond printing it.
void RegistrarFilaMobile(const QString& texto);
// "produto P, quantidade Q, botão "B"", as the log names a request.
QString DescricaoPedidoMobile(const PedidoEtiquetaMobile& pedido);

// Runs once the jobs of a request were accepted, with its number, before anything is written: a test ends
// the queue's session there, between the accepted job and the mark. Null (the default) in the program.
void DefinirAntesDaMarcaMobile(std::function<void(qint64)> antes);
