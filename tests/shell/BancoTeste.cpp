/*
 * Gives tests access to a scratch shop database: connection settings are copied from the scratch
 * database's server (host, port, user, password) plus its name, and `conectar` opens a connection
 * with them. `carregarEsquemaLoja` loads demo/schema.sql over its own connection, and
 * `escreverArquivoIni` writes an ini file that points at the same database.
 */
#include "tests/shell/BancoTeste.h"

#include "platform/db/Script.h"

#include <QDir>
#include <QFile>

namespace bancoteste {

db::ConnectionSettings configuracoes(const testsupport::ScratchDatabase& banco)
{
    db::ConnectionSettings s;
    s.host = banco.server().host;
    s.port = banco.server().port;
    s.user = banco.server().user;
    s.password = banco.server().password;
    s.database = banco.name();
    return s;
}

std::unique_ptr<db::Connection> conectar(const testsupport::ScratchDatabase& banco)
{
    auto c = std::make_unique<db::Connection>(configuracoes(banco));
    c->open();
    return c;
}

void carregarEsquemaLoja(testsupport::ScratchDatabase& banco)
{
    QFile f(QDir(testsupport::sourceDir()).filePath(QStringLiteral("demo/schema.sql")));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("demo/schema.sql not found");
    auto conexao = conectar(banco);
    db::Script script(*conexao);
    script.setSql(QString::fromUtf8(f.readAll()));
    script.execute(); // Stop policy: throws on the first failure
    // The row goes in only after the script has created the table, leaving `configuracao` with
    // exactly one row, code 1.
    conexao->execute(QStringLiteral("INSERT INTO configuracao (codconfiguracao) VALUES (1)"));
}

QString escreverArquivoIni(const QString& pasta, const testsupport::ScratchDatabase& banco, const QString& extra)
{
    const QString caminho = QDir(pasta).filePath(QStringLiteral("arquivo.ini"));
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write arquivo.ini");
    // The multi-argument `arg` calls fill %1–%2, then %3 with the port, then %4–%5. `extra` is
    // appended verbatim after the login line, and no password key is written.
    f.write(QStringLiteral("[bd]\nhost=%1\nnome=%2\n[dadosbanco]\nporta=%3\nlogin=%4\n%5")
                .arg(banco.server().host, banco.name())
                .arg(banco.server().port)
                .arg(banco.server().user, extra)
                .toUtf8());
    return caminho;
}

} // namespace bancoteste
