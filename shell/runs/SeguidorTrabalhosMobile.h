// The station that sent a claim's jobs follows them to their end, on a thread of its own, apart from the window's
// 5-s tick (a tick that prints a long queue, or a station busy with something else, may come late): every
// IntervaloSeguidorMobile it asks their servers by number and mark (each question bounded) and writes what it saw
// as facts of the claim (`reservafatos`: seen printing or ended, cancelled before or after it started, its number
// taken by another job, its creation on the server's clock) and the servers it saw keep finished jobs
// (servidorhistoricomobile), on a database connection of its own. A server that keeps finished jobs for a short
// time (30 s) forgets a printed job long before a late tick asks; the fact written at once outlives it, and every
// station reads it. A finished job is followed a while past its end, so that a server that keeps it is seen to.
// What it could not write it keeps, for the tick to write.
#pragma once

#include "platform/db/Connection.h"
#include "shell/runs/FilaEtiquetaMobile.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <set>
#include <thread>

// How often the follower asks: well inside a short history (a server that keeps finished jobs 30 s), apart from
// the tick.
inline constexpr std::chrono::milliseconds IntervaloSeguidorMobile{2000};
// How long a claim's jobs are followed at most: a print server waits no longer for a job's document.
inline constexpr std::chrono::minutes LimiteSeguidorMobile{20};
// How long a station that ends waits for its follower's thread to end: a question or a write under way ends within
// its own bound (5 s each).
inline constexpr std::chrono::seconds LimiteFimSeguidorMobile{12};

class SeguidorTrabalhosMobile {
public:
    SeguidorTrabalhosMobile();
    // Its thread ends at its next question or write (waited for, at most LimiteFimSeguidorMobile); it holds nothing
    // of the station's.
    ~SeguidorTrabalhosMobile();
    SeguidorTrabalhosMobile(const SeguidorTrabalhosMobile&) = delete;
    SeguidorTrabalhosMobile& operator=(const SeguidorTrabalhosMobile&) = delete;

    // Follows the jobs claim `r` of request `codigo` lists (this station's, `maquina` its machine), writing what
    // it learns on a connection of `banco`'s settings. Jobs it already follows keep what was learned of them.
    void seguir(qint64 codigo, const EstacaoFilaMobile::Reserva& r, const QString& maquina,
                const db::ConnectionSettings& banco);
    // Follows only the claims among `codigos` (the others were settled).
    void manter(const std::set<qint64>& codigos);
    // What it learned of claim `codigo`'s jobs, "<trabalho>=<fato>" as `reservafatos` writes them, written or not.
    QStringList fatos(qint64 codigo) const;
    // Whether it follows claim `codigo` now.
    bool segue(qint64 codigo) const;

private:
    struct Estado;
    static void trabalhar(std::shared_ptr<Estado> e);
    std::shared_ptr<Estado> m;
    // The last thread started: joined once it ended, so that its own ending (its libraries' per-thread state
    // freed) is over before another starts or the program goes.
    std::thread m_fio;
};
