// Opening the shop's database with a message the staff can act on: which server, port and database were
// refused, and the server's reason. Never the password nor a connection string.
#pragma once

#include "platform/db/Connection.h"

#include <QString>

// "servidor 10.0.0.5, porta 5432, banco loja" (an empty server or database is named as such).
QString DescricaoConexao(const db::ConnectionSettings& s);
// The text shown when the server refuses the connection.
QString MensagemConexaoRecusada(const db::ConnectionSettings& s, const QString& motivoServidor);

// Closes `conexao`, gives it `s` and opens it. Throws vcl::Exception with MensagemConexaoRecusada.
void ConectarBanco(db::Connection& conexao, const db::ConnectionSettings& s);
