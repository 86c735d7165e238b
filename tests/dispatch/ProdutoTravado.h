// An exclusive lock on `produto` held by another connection of the server (a VACUUM FULL, a price import) until
// the object ends, 60 s at most, so that a window waiting it out still comes back.
#pragma once

#include "platform/db/Connection.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <future>
#include <thread>

namespace lojateste {

class ProdutoTravado {
public:
    explicit ProdutoTravado(const db::ConnectionSettings& s)
    {
        std::promise<void> pronta;
        auto travada = pronta.get_future();
        m_sessao = std::thread([this, s, p = std::move(pronta)]() mutable {
            db::Connection c(s);
            c.open();
            db::Transaction t(c);
            c.execute(QStringLiteral("LOCK TABLE produto IN ACCESS EXCLUSIVE MODE"));
            p.set_value();
            QElapsedTimer relogio;
            relogio.start();
            while (!m_soltar && relogio.elapsed() < 60000)
                QThread::msleep(20);
            t.commit();
        });
        travada.wait();
    }
    ~ProdutoTravado()
    {
        m_soltar = true;
        m_sessao.join();
    }
    ProdutoTravado(const ProdutoTravado&) = delete;
    ProdutoTravado& operator=(const ProdutoTravado&) = delete;

private:
    std::atomic<bool> m_soltar = false;
    std::thread m_sessao;
};

} // namespace lojateste
