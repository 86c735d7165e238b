// The demo shop for the benchmarks that run against the test PostgreSQL server (TEST_PG_HOST, _PORT, _USER,
// _PASSWORD, as scripts/test or scripts/servers export them).
#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <functional>

class ContextoAplicacao;

namespace lojabench {

// Connection settings of database `banco` on the test server.
db::ConnectionSettings servidor(const QString& banco);

// Loads `produtos` generated products into `banco` (demo/carregar), opens `c` on it and, with `atualizar`, runs
// the program's update scripts so its own tables exist. False when a step fails (the loader says why).
bool carregarLoja(db::Connection& c, const QString& banco, int produtos, bool atualizar = true);

// The large shop: BENCH_PRODUTOS products (200,000 when unset) in database "bench_loja_<N>", loaded once and kept
// for the next runs; without the program's update scripts.
bool carregarLojaGrande(db::Connection& c);

// The main() of a benchmark program that needs the shop: the application on the offscreen platform, its context
// in `contexto` while the benchmarks run, the shop prepared by `preparar`, then the benchmarks. 1 when the test
// server is missing or the shop could not be prepared.
int executarComLoja(int argc, char** argv, ContextoAplicacao*& contexto, const std::function<bool()>& preparar);

} // namespace lojabench
