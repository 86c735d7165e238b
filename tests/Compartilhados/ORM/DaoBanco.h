// A scratch database per server for the DAO tests: the barcode and settings tables shaped as the shop's, and
// an item table with an auto-increment key on both servers. Each test starts from empty tables.
#pragma once

#include "Compartilhados/ORM/vxEntidade.h"
#include "platform/db/Connection.h"
#include "tests/support/Servers.h"

#include <memory>

// A small entity whose key the database generates on both servers.
class TDaoItem : public TvxEntidade {
    VX_META(TDaoItem)
public:
    qint32 Empresa_id = 0;
    qint32 Codigo = 0;
    QString Descricao;
    TDataHora Updated_at;
};

class DaoBanco {
public:
    // Nullptr when the server is not running (the caller skips).
    static DaoBanco* Do(testsupport::ServerKind kind);
    static void LiberaTodos();

    bool Pg() const { return FKind == testsupport::ServerKind::Postgres; }
    // A new open connection on this database, owned by the calling thread.
    std::unique_ptr<db::Connection> Conecta() const;
    db::Connection& Conn() { return *FConn; }
    void Esvazia();
    qint64 Conta(const QString& tabela, const QString& where = {});

private:
    explicit DaoBanco(testsupport::ServerKind kind);
    testsupport::ServerKind FKind;
    std::unique_ptr<testsupport::ScratchDatabase> FBanco;
    std::unique_ptr<db::Connection> FConn;
};
