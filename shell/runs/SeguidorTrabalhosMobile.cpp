#include "shell/runs/SeguidorTrabalhosMobile.h"

#include "platform/report/JobAccount.h"
#include "platform/report/ServerJobs.h"
#include "shell/runs/ColunasReservaMobile.h"
#include "shell/runs/TrabalhosReservaMobile.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace seguidormobile {

using namespace reservamobile;
using Relogio = std::chrono::steady_clock;

// A finished job is followed this long past the first time it was seen ended: a server that keeps finished jobs
// still lists it then (kKeptFinishedSecs), one that keeps none has let it go.
constexpr auto AposOFim = std::chrono::seconds(3 * report::kKeptFinishedSecs);

struct Trabalho {
    TrabalhoCriado criado;
    report::JobAccount conta;
    std::optional<Relogio::time_point> terminouEm; // first seen ended, gone or its number another job's
};

struct Seguido {
    QVariantMap reserva; // codimpetiqueta, identidade
    QString estacao;
    QString maquina;
    QString chave;
    db::ConnectionSettings banco;
    std::vector<Trabalho> trabalhos;
    QStringList fatos;    // learned, written or not
    QStringList gravados; // of those, the ones written
    Relogio::time_point desde;
};

// Whether there is nothing more to learn of a job: it ended (or is gone, or its number another's) and a while
// passed since, or its server showed that it keeps finished jobs.
bool acabou(const Trabalho& t, const Relogio::time_point agora)
{
    if (!t.terminouEm)
        return false;
    return t.conta.keepsFinished || t.conta.state == report::JobFate::Gone || t.conta.otherJob ||
           agora - *t.terminouEm >= AposOFim;
}

} // namespace seguidormobile

using namespace seguidormobile;

struct SeguidorTrabalhosMobile::Estado {
    mutable std::mutex trava;
    std::condition_variable acordar;
    std::condition_variable terminou; // the thread ended (rodando false)
    std::map<qint64, Seguido> seguidos;
    bool rodando = false;
    std::atomic<bool> parar = false;
};

SeguidorTrabalhosMobile::SeguidorTrabalhosMobile() : m(std::make_shared<Estado>()) {}

SeguidorTrabalhosMobile::~SeguidorTrabalhosMobile()
{
    // Its thread ends at the next question or write, each bounded: waited for (bounded too), so that its database
    // connection is gone before the program's are.
    std::unique_lock trava(m->trava);
    m->parar = true;
    m->acordar.notify_all();
    const bool acabou = m->terminou.wait_for(trava, LimiteFimSeguidorMobile, [this] { return !m->rodando; });
    trava.unlock();
    if (!m_fio.joinable())
        return;
    // Ended: only its return is left. Still at a question past every bound: left to end on its own.
    if (acabou)
        m_fio.join();
    else
        m_fio.detach();
}

void SeguidorTrabalhosMobile::seguir(qint64 codigo, const EstacaoFilaMobile::Reserva& r, const QString& maquina,
                                    const db::ConnectionSettings& banco)
{
    const std::vector<TrabalhoCriado> criados = trabalhosCriados(r.trabalhos);
    if (!r.numerada || criados.empty() || r.chave.isEmpty())
        return;
    const std::lock_guard trava(m->trava);
    auto [it, novo] = m->seguidos.try_emplace(codigo);
    Seguido& s = it->second;
    if (novo)
        s.desde = Relogio::now();
    s.reserva = parametrosReserva(codigo, r);
    s.estacao = r.estacao;
    s.maquina = maquina;
    s.chave = r.chave;
    s.banco = banco;
    s.banco.connectTimeoutSeconds = std::min(s.banco.connectTimeoutSeconds, 5);
    s.banco.applicationName = banco.applicationName.isEmpty() ? QStringLiteral("etiqueta seguidor")
                                                              : banco.applicationName + QStringLiteral(" seguidor");
    for (const TrabalhoCriado& c : criados) {
        if (std::any_of(s.trabalhos.begin(), s.trabalhos.end(),
                        [&](const Trabalho& t) { return mesmoTrabalho(t.criado, c); }))
            continue;
        Trabalho t{c, {}, std::nullopt};
        t.conta.id = c.numero;
        t.conta.mark = c.marca;
        lerFatos(r.fatos, c.texto, t.conta);
        s.trabalhos.push_back(std::move(t));
    }
    if (m->rodando)
        return;
    try {
        // The one before has ended (it said so under this lock, which it no longer needs): only its return is left.
        if (m_fio.joinable())
            m_fio.join();
        m_fio = std::thread(trabalhar, m);
        m->rodando = true;
    } catch (...) {
        // No thread to be had now: the ticks ask as before, and the next claim sent tries again.
    }
}

void SeguidorTrabalhosMobile::manter(const std::set<qint64>& codigos)
{
    const std::lock_guard trava(m->trava);
    std::erase_if(m->seguidos, [&](const auto& s) { return !codigos.count(s.first); });
}

QStringList SeguidorTrabalhosMobile::fatos(qint64 codigo) const
{
    const std::lock_guard trava(m->trava);
    const auto it = m->seguidos.find(codigo);
    return it == m->seguidos.end() ? QStringList() : it->second.fatos;
}

bool SeguidorTrabalhosMobile::segue(qint64 codigo) const
{
    const std::lock_guard trava(m->trava);
    return m->seguidos.count(codigo) > 0;
}

void SeguidorTrabalhosMobile::trabalhar(std::shared_ptr<Estado> e)
{
    // The connection is this thread's own (a Qt SQL connection belongs to the thread that opened it).
    std::unique_ptr<db::Connection> conexao;
    std::unique_lock trava(e->trava);
    for (;;) {
        const Relogio::time_point agora = Relogio::now();
        std::erase_if(e->seguidos, [&](const auto& s) {
            const Seguido& x = s.second;
            return agora - x.desde >= LimiteSeguidorMobile ||
                   (x.fatos.size() == x.gravados.size() &&
                    std::all_of(x.trabalhos.begin(), x.trabalhos.end(), [&](const Trabalho& t) { return acabou(t, agora); }));
        });
        if (e->parar || e->seguidos.empty()) {
            conexao.reset();
            e->rodando = false;
            e->terminou.notify_all();
            return;
        }
        // Asked without the lock: a copy of each claim's jobs, its findings merged back after.
        std::map<qint64, Seguido> copia = e->seguidos;
        trava.unlock();
        QStringList historicos;
        for (auto& [codigo, s] : copia) {
            QStringList semConsulta;
            std::vector<size_t> ondeCada;
            std::vector<TrabalhoCriado> criados;
            for (const Trabalho& t : s.trabalhos)
                criados.push_back(t.criado);
            const std::vector<DestinoReservaMobile> destinos =
                destinosDosTrabalhos(criados, s.estacao, s.maquina, semConsulta, &ondeCada);
            std::vector<report::KeyAnswer> respostas;
            for (const DestinoReservaMobile& d : destinos)
                respostas.push_back(e->parar ? report::KeyAnswer{}
                                             : report::askJobsByNumber(d.servidor, d.fila, d.numeros, s.chave, false,
                                                                       d.marcas));
            std::map<size_t, size_t> vistos;
            for (size_t k = 0; k < s.trabalhos.size(); ++k) {
                Trabalho& t = s.trabalhos[k];
                const size_t g = k < ondeCada.size() ? ondeCada[k] : size_t(-1);
                if (g >= destinos.size())
                    continue;
                const size_t lugar = vistos[g]++;
                const report::KeyAnswer& a = respostas[g];
                if (!a.answered() || lugar >= a.jobs.size())
                    continue;
                t.conta.server = destinos[g].servidor;
                t.conta.printer = destinos[g].fila;
                report::takeServerAnswer(t.conta, a.jobs[lugar]);
                if (a.jobs[lugar].listsFinished && !historicos.contains(destinos[g].historico))
                    historicos << destinos[g].historico;
                const bool terminou = t.conta.state == report::JobFate::Finished ||
                                      t.conta.state == report::JobFate::Cancelled ||
                                      t.conta.state == report::JobFate::Withdrawn ||
                                      t.conta.state == report::JobFate::Gone || t.conta.otherJob;
                if (terminou && !t.terminouEm)
                    t.terminouEm = Relogio::now();
                for (const QString& f : fatosDe(t.criado.texto, t.conta))
                    if (!s.fatos.contains(f))
                        s.fatos << f;
            }
        }
        // Written on this thread's connection, each write bounded; what could not be written waits for the next
        // round, and the tick writes it too.
        for (auto& [codigo, s] : copia) {
            QStringList novos;
            for (const QString& f : s.fatos)
                if (!s.gravados.contains(f))
                    novos << f;
            if ((novos.isEmpty() && historicos.isEmpty()) || e->parar)
                continue;
            try {
                if (!conexao || !conexao->isOpen()) {
                    conexao = std::make_unique<db::Connection>(s.banco);
                    conexao->open();
                }
                const db::LockWaitLimit limite(*conexao, std::chrono::seconds(5));
                for (const QString& h : std::exchange(historicos, {}))
                    conexao->execute(sqlHistorico, {{QStringLiteral("servidor"), h.left(300)}});
                if (!novos.isEmpty()) {
                    QVariantMap params = s.reserva;
                    params.insert(QStringLiteral("lista"), novos.join(QStringLiteral(", ")));
                    conexao->execute(sqlFatos, params);
                    s.gravados << novos;
                }
            } catch (...) {
                conexao.reset();
            }
        }
        trava.lock();
        for (auto& [codigo, s] : copia) {
            const auto it = e->seguidos.find(codigo);
            if (it == e->seguidos.end())
                continue; // settled meanwhile
            // Jobs added meanwhile (a print of several jobs) keep their place after those asked.
            for (size_t k = 0; k < s.trabalhos.size() && k < it->second.trabalhos.size(); ++k)
                it->second.trabalhos[k] = s.trabalhos[k];
            it->second.fatos = s.fatos;
            it->second.gravados = s.gravados;
        }
        e->acordar.wait_for(trava, IntervaloSeguidorMobile, [&] { return e->parar.load(); });
    }
}
