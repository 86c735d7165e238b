/*
 * Builds the text that names a database connection and the message shown when the server refuses
 * it, and opens a connection with given settings. ConectarBanco closes, applies the settings and
 * opens; it turns a db::Error into a vcl::Exception whose text comes from MensagemConexaoRecusada,
 * which uses DescricaoConexao.
 */
#include "shell/ConexaoBanco.h"

#include "controls/FuncoesUteis.h"
#include "platform/db/Error.h"
#include "platform/vcl/Application.h"

namespace {

QString ouVazio(const QString& texto, const QString& vazio)
{
    return texto.isEmpty() ? vazio : texto;
}

} // namespace

QString DescricaoConexao(const db::ConnectionSettings& s)
{
    // A port of 0 or less means the driver's default. For example, port 0 gives "porta 5432" on
    // PostgreSQL and "porta 3306" on any other driver.
    const int porta = s.port > 0 ? s.port : (s.driver == db::Driver::PostgreSQL ? 5432 : 3306);
    return QStringLiteral("servidor %1, porta %2, banco %3")
        .arg(ouVazio(s.host, QStringLiteral("(não informado)")))
        .arg(porta)
        .arg(ouVazio(s.database, QStringLiteral("(não informado)")));
}

QString MensagemConexaoRecusada(const db::ConnectionSettings& s, const QString& motivoServidor)
{
    QString motivo = OcultarSenhas(motivoServidor.trimmed());
    // The server never sees the password in clear, but a driver might echo what it was given: keep it out.
    if (!s.password.isEmpty())
        motivo.replace(s.password, QStringLiteral("***"));
    QString texto = QStringLiteral("Não foi possível conectar ao banco de dados (%1, usuário %2).")
                        .arg(DescricaoConexao(s), ouVazio(s.user, QStringLiteral("(não informado)")));
    // A reason that is empty after trimming and masking adds no blank paragraph.
    if (!motivo.isEmpty())
        texto += QStringLiteral("\n\n") + motivo;
    texto += QStringLiteral("\n\nVerifique as seções [bd] e [dadosbanco] do arquivo arquivo.ini.");
    return texto;
}

void ConectarBanco(db::Connection& conexao, const db::ConnectionSettings& s)
{
    conexao.close();
    conexao.setSettings(s);
    try {
        conexao.open();
    } catch (const db::Error& e) {
        QString motivo = e.message();
        const QString prefixo = QStringLiteral("Não foi possível conectar ao banco de dados: ");
        // The driver's own lead-in is removed, so the reason does not repeat the "Não foi possível
        // conectar" sentence that the message already opens with.
        if (motivo.startsWith(prefixo))
            motivo.remove(0, prefixo.size());
        throw vcl::Exception(MensagemConexaoRecusada(s, motivo));
    }
}
