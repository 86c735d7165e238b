// Scratch shop databases for the shell's tests: the shop's own tables of the demo schema (as a shop has them
// before the program's update scripts ran), and connection settings for them.
#pragma once

#include "platform/db/Connection.h"
#include "tests/support/Servers.h"

#include <QString>
#include <memory>

namespace bancoteste {

// Settings of a connection to `banco` on the test PostgreSQL server.
db::ConnectionSettings configuracoes(const testsupport::ScratchDatabase& banco);
// An open connection to `banco`.
std::unique_ptr<db::Connection> conectar(const testsupport::ScratchDatabase& banco);
// Loads demo/schema.sql (the shop's tables, with configuracao holding one row and an empty versaobanco).
void carregarEsquemaLoja(testsupport::ScratchDatabase& banco);
// Writes arquivo.ini in `pasta` pointing at `banco` (password left to PGPASSWORD, as a shop without one in
// the file has it). Returns its path.
QString escreverArquivoIni(const QString& pasta, const testsupport::ScratchDatabase& banco, const QString& extra = {});

} // namespace bancoteste
