// The phone queue's questions to print servers, each server asked on a thread of its own, off the window's.
#pragma once

#include "platform/report/ServerJobs.h"
#include "shell/runs/FilaEtiquetaMobile.h"

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

// Runs just before a thread that asks print servers starts (DefinirAntesDaPerguntaMobile).
std::function<void()>& AntesDaPerguntaMobile();

// Questions about claims' keys to print servers, each server asked on a thread of its own (at most
// MaxServidoresPerguntados at once; more servers wait for a free thread), so a server that is silent or
// answers slowly holds its own questions only, never another server's, nor the window. A server's questions
// go one after another. Each answer waits here for the settling that takes it; a question already asked is
// not asked twice. The threads keep what they share with the station, so a station that ends (the window
// closing) does not wait for a question under way; a thread ends once no server waits for it.
class PerguntasServidorMobile {
public:
    static constexpr size_t MaxServidoresPerguntados = 8;

    struct Resposta {
        std::vector<report::KeyAnswer> respostas; // one for each destination, in the question's order
        qint64 desdeMs = 0; // the database server's instant before the question went out
    };

    PerguntasServidorMobile() = default;
    ~PerguntasServidorMobile()
    {
        const std::lock_guard trava(m->trava);
        m->parar = true;
    }
    PerguntasServidorMobile(const PerguntasServidorMobile&) = delete;
    PerguntasServidorMobile& operator=(const PerguntasServidorMobile&) = delete;

    // The answer about `chave` on `destinos` when it came; otherwise the question is asked (once) and none
    // is returned. A server whose thread could not start is asked at the next call.
    std::optional<Resposta> responder(qint64 codigo, const QString& chave, const std::vector<DestinoReservaMobile>& destinos,
                                      qint64 desdeMs)
    {
        if (destinos.empty())
            return Resposta{{}, desdeMs};
        QString id = QString::number(codigo) + u'|' + chave;
        for (const DestinoReservaMobile& d : destinos) {
            id += u'|' + QString::fromUtf8(d.servidor) + u'/' + d.fila;
            for (size_t i = 0; i < d.numeros.size(); ++i)
                id += u'#' + QString::number(d.numeros[i]) + u'@' +
                      QString::fromUtf8(i < d.marcas.size() ? d.marcas[i] : QByteArray());
            if (d.retirar)
                id += u'!';
        }
        const std::lock_guard trava(m->trava);
        m->usadas.insert(id);
        if (const auto it = m->respostas.find(id); it != m->respostas.end()) {
            Resposta r = std::move(it->second);
            m->respostas.erase(it);
            return r;
        }
        if (!m->pendentes.count(id)) {
            auto p = std::make_shared<Pergunta>();
            p->id = id;
            p->chave = chave;
            p->destinos = destinos;
            p->resposta.desdeMs = desdeMs;
            p->resposta.respostas.resize(destinos.size());
            p->faltam = destinos.size();
            m->pendentes[id] = p;
            for (size_t i = 0; i < destinos.size(); ++i)
                m->porServidor[destinos[i].servidor].push_back({p, i});
        }
        iniciar(m);
        return std::nullopt;
    }

    // Answers no settling asked for since the last call are dropped: their claims were settled otherwise.
    void descartarNaoUsadas()
    {
        const std::lock_guard trava(m->trava);
        std::erase_if(m->respostas, [&](const auto& r) { return !m->usadas.count(r.first); });
        m->usadas.clear();
    }

    bool ocupada() const
    {
        const std::lock_guard trava(m->trava);
        return !m->pendentes.empty();
    }

    bool aguardar(std::chrono::milliseconds limite)
    {
        std::unique_lock trava(m->trava);
        return m->pronto.wait_for(trava, limite, [this] { return m->pendentes.empty(); });
    }

private:
    struct Pergunta {
        QString id;
        QString chave;
        std::vector<DestinoReservaMobile> destinos;
        Resposta resposta;
        size_t faltam = 0; // destinations not answered yet
    };
    // One destination of a question, for its server's thread.
    struct Item {
        std::shared_ptr<Pergunta> pergunta;
        size_t destino = 0;
    };
    struct Estado {
        std::mutex trava;
        std::condition_variable pronto;
        std::map<QString, std::shared_ptr<Pergunta>> pendentes;
        std::map<QByteArray, std::deque<Item>> porServidor;
        std::set<QByteArray> atendidos; // servers a thread is asking now
        std::map<QString, Resposta> respostas;
        std::set<QString> usadas;
        bool parar = false;
    };

    // A server with questions and no thread of its own, when there is one.
    static std::optional<QByteArray> semThread(const Estado& e)
    {
        for (const auto& [servidor, itens] : e.porServidor)
            if (!itens.empty() && !e.atendidos.count(servidor))
                return servidor;
        return std::nullopt;
    }

    // A thread for each server that waits for one, as far as the limit allows. Called with the lock held.
    static void iniciar(const std::shared_ptr<Estado>& m)
    {
        while (m->atendidos.size() < MaxServidoresPerguntados) {
            const std::optional<QByteArray> servidor = semThread(*m);
            if (!servidor)
                return;
            m->atendidos.insert(*servidor);
            try {
                if (const auto& antes = AntesDaPerguntaMobile())
                    antes();
                std::thread([estado = m, s = *servidor] { trabalhar(*estado, s); }).detach();
            } catch (...) {
                // No thread to be had now: its questions stay queued, and the next settling tries again.
                m->atendidos.erase(*servidor);
                return;
            }
        }
    }

    static void trabalhar(Estado& e, QByteArray servidor)
    {
        std::unique_lock trava(e.trava);
        for (;;) {
            if (e.parar) {
                e.atendidos.erase(servidor);
                return;
            }
            std::deque<Item>& itens = e.porServidor[servidor];
            if (itens.empty()) {
                // This server is done: another one that waits for a thread takes this one.
                e.porServidor.erase(servidor);
                e.atendidos.erase(servidor);
                const std::optional<QByteArray> outro = semThread(e);
                if (!outro)
                    return;
                servidor = *outro;
                e.atendidos.insert(servidor);
                continue;
            }
            const Item item = std::move(itens.front());
            itens.pop_front();
            trava.unlock();
            const DestinoReservaMobile& d = item.pergunta->destinos[item.destino];
            report::KeyAnswer a = d.numeros.empty()
                                      ? report::askJobsWithKey(servidor, d.fila, item.pergunta->chave)
                                      : report::askJobsByNumber(servidor, d.fila, d.numeros, item.pergunta->chave,
                                                                d.retirar, d.marcas);
            trava.lock();
            Pergunta& p = *item.pergunta;
            p.resposta.respostas[item.destino] = std::move(a);
            if (--p.faltam == 0) {
                e.respostas[p.id] = std::move(p.resposta);
                e.pendentes.erase(p.id);
                e.pronto.notify_all();
            }
        }
    }

    std::shared_ptr<Estado> m = std::make_shared<Estado>();
};
