// A throw-away PostgreSQL database with a small product table for the data-aware controls, and a connection
// of the dataset layer to it.
#pragma once

#include "platform/db/Connection.h"
#include "tests/support/Servers.h"

#include <memory>

namespace controlstest {

struct Banco {
    std::unique_ptr<testsupport::ScratchDatabase> scratch;
    std::unique_ptr<db::Connection> conexao;

    // `produtos` rows: codproduto 1..n, descricao "Produto NNN" in reverse order of the code, preco = code,
    // datacadastro 2024-01-01 + (code - 1) days, ativo for even codes, marcadoretiqueta false,
    // promocao for codes divisible by 3.
    void criar(const QString& prefixo, int produtos)
    {
        scratch = std::make_unique<testsupport::ScratchDatabase>(testsupport::ServerKind::Postgres, prefixo);
        scratch->exec(
            QStringLiteral(
                "create table produto (codproduto integer primary key, descricao varchar(60) not null, "
                "preco numeric(12,2), datacadastro date, ativo boolean, marcadoretiqueta boolean default false, "
                "promocao boolean default false);\n"
                "insert into produto (codproduto, descricao, preco, datacadastro, ativo, promocao) "
                "select g, 'Produto ' || lpad((%1 + 1 - g)::text, 3, '0'), g, date '2024-01-01' + (g - 1), g % 2 = 0, "
                "g % 3 = 0 from generate_series(1, %1) g")
                .arg(produtos));
        db::ConnectionSettings s;
        s.driver = db::Driver::PostgreSQL;
        s.host = scratch->server().host;
        s.port = scratch->server().port;
        s.user = scratch->server().user;
        s.password = scratch->server().password;
        s.database = scratch->name();
        conexao = std::make_unique<db::Connection>(s);
        conexao->open();
    }
};

} // namespace controlstest
