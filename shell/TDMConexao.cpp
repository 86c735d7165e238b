/*
 * Opens DBPostgres under a fixed application name; a failure is reported through DBPostgresError
 * and then rethrown. RelatarErroConexaoBanco writes the prefixed text to the error log and shows
 * an alert only when that write throws LogErroFalhou.
 */
#include "shell/TDMConexao.h"

#include "controls/FuncoesUteis.h"
#include "platform/vcl/Application.h"
#include "shell/ConexaoBanco.h"

TDMConexao* DMConexao = nullptr;

TDMConexao::TDMConexao(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DMConexao"));
}

void TDMConexao::conectar(const db::ConnectionSettings& settings)
{
    // A copy, so the caller's settings keep their own application name.
    db::ConnectionSettings s = settings;
    s.applicationName = QStringLiteral("ParvolinoRetaguarda");
    try {
        ConectarBanco(DBPostgres, s);
    } catch (const vcl::Exception& e) {
        DBPostgresError(e.message());
        throw;
    }
}

void TDMConexao::DBPostgresError(const QString& mensagem)
{
    RelatarErroConexaoBanco(mensagem);
}

void RelatarErroConexaoBanco(const QString& mensagem)
{
    const QString texto = QStringLiteral("Erro de Conexão com o Banco de Dados\r\n") + mensagem;
    try {
        GravarLogFuncao(QStringLiteral("Conexao Banco de Dados"), texto, true, true);
    } catch (const LogErroFalhou&) {
        // The log could not be written: the user still sees the error.
        Alerta(texto, TTipoAlerta::TAPressioneESC);
    }
}
