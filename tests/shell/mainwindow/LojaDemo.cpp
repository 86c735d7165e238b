/*
 * Fills a scratch database for the main window's tests by running demo/carregar under bash, then
 * applies the program's update scripts through a fresh connection; a loader that hangs or fails,
 * or an update that fails, ends in std::runtime_error.
 */
#include "tests/shell/mainwindow/LojaDemo.h"

#include "shell/AtualizacaoBanco.h"
#include "tests/shell/BancoTeste.h"

#include <QProcess>
#include <stdexcept>

namespace lojademo {

void carregar(testsupport::ScratchDatabase& banco, int produtos)
{
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // The password reaches the loader through this variable, named by --password-env, rather than
    // as a command-line argument.
    ambiente.insert(QStringLiteral("LOJA_DEMO_SENHA_PG"), banco.server().password);
    p.setProcessEnvironment(ambiente);
    // Merged so that readAll below returns both the loader's output and its errors for the failure
    // message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"),
            {testsupport::sourceDir() + QStringLiteral("/demo/carregar"), "--host", banco.server().host, "--port",
             QString::number(banco.server().port), "--user", banco.server().user, "--password-env",
             "LOJA_DEMO_SENHA_PG", "--banco", banco.name(), "--produtos", QString::number(produtos), "--gerador",
             testsupport::binaryDir() + QStringLiteral("/demo/gerar-demo")});
    // 600000 ms is ten minutes; on timeout the process is killed and waited for before throwing.
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished();
        throw std::runtime_error("demo/carregar não terminou");
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(("demo/carregar falhou: " + QString::fromUtf8(p.readAll())).toStdString());

    auto conexao = bancoteste::conectar(banco);
    const ResultadoAtualizacao r = AtualizarBancoDeDados(*conexao, AtualizacoesPrograma(), nullptr);
    // Only Falhou throws; any other outcome lets loading finish.
    if (r.situacao == ResultadoAtualizacao::Situacao::Falhou)
        throw std::runtime_error(("atualização do banco falhou: " + r.motivo).toStdString());
}

} // namespace lojademo
