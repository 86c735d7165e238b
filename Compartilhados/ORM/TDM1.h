// The data module that hands out the database connection for DAO objects: the main window's connection
// `ZConnection1`, read at each call through the source that the start-up gives it. It holds no connection
// and no credential of its own. Global instance `DM1`, created last by the start-up.
#pragma once

#include "platform/db/Connection.h"

#include <QObject>
#include <functional>

class TDM1 : public QObject {
    Q_OBJECT
public:
    // `fonteConexao` gives the main connection when asked (the start-up: the context's ZConnection1).
    explicit TDM1(std::function<db::Connection&()> fonteConexao = {}, QObject* parent = nullptr);

    void DefinirFonteConexao(std::function<db::Connection&()> fonteConexao);
    // The main connection; EvxErro with a clear message when the program has none yet.
    db::Connection& GetConn() const;

    qint32 CodFuncionarioLiberacao = 0;
    bool BancoUnificado = false;

private:
    std::function<db::Connection&()> FFonteConexao;
};

extern TDM1* DM1;
