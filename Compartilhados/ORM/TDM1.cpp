/*
 * Holds a replaceable callable that yields the connection; GetConn calls it afresh on each request
 * and throws EvxErro while none is set.
 */
#include "Compartilhados/ORM/TDM1.h"

#include "Compartilhados/ORM/vxErro.h"

// Stays null until it is assigned.
TDM1* DM1 = nullptr;

TDM1::TDM1(std::function<db::Connection&()> fonteConexao, QObject* parent)
    : QObject(parent), FFonteConexao(std::move(fonteConexao))
{
    setObjectName(QStringLiteral("DM1"));
}

void TDM1::DefinirFonteConexao(std::function<db::Connection&()> fonteConexao)
{
    FFonteConexao = std::move(fonteConexao);
}

db::Connection& TDM1::GetConn() const
{
    if (!FFonteConexao)
        throw EvxErro(QStringLiteral("A conexão com o banco de dados ainda não foi aberta."));
    return FFonteConexao();
}
