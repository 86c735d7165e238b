// The shared connection data module: connection `DBPostgres` (application name "ParvolinoRetaguarda") with
// its error handler, which writes the error log with a screenshot and shows the error. Its datasets are added
// by the main window's data modules. Created on demand by the start-up (variable `DMConexao`).
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Error.h"

#include <QObject>

class TDMConexao : public QObject {
    Q_OBJECT
public:
    explicit TDMConexao(QObject* parent = nullptr);

    db::Connection DBPostgres;

    // Opens DBPostgres with `settings` (the application name is this module's); a refusal goes through
    // DBPostgresError and is then thrown on as vcl::Exception with the clear connection message.
    void conectar(const db::ConnectionSettings& settings);
    // Error handler of DBPostgres: the error log gets "Conexao Banco de Dados" with a screenshot, and the text
    // is shown in an alert.
    void DBPostgresError(const QString& mensagem);
};

extern TDMConexao* DMConexao;

// What a database the program cannot reach gets, whichever connection found it: the error log's record
// "Conexao Banco de Dados" ("Erro de Conexão com o Banco de Dados" and the reason) with a screenshot, and the
// alert that waits for the user.
void RelatarErroConexaoBanco(const QString& mensagem);
