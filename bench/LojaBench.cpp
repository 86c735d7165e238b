/*
 * Prepares the PostgreSQL shop databases of the benchmarks. servidor builds connection settings
 * from the TEST_PG_* variables. carregarLoja runs the demo loader script, then opens the
 * connection and, if asked, applies the program's upgrades. executarComLoja replaces main(): it
 * creates the offscreen application and a context that it publishes through `contexto` for as long
 * as the benchmarks run.
 */
#include "bench/LojaBench.h"

#include "shell/AtualizacaoBanco.h"
#include "shell/ContextoAplicacao.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QProcess>

#include <cstdio>

namespace lojabench {

db::ConnectionSettings servidor(const QString& banco)
{
    db::ConnectionSettings s;
    s.host = qEnvironmentVariable("TEST_PG_HOST");
    s.port = qEnvironmentVariableIntValue("TEST_PG_PORT");
    s.user = qEnvironmentVariable("TEST_PG_USER");
    s.password = qEnvironmentVariable("TEST_PG_PASSWORD");
    s.database = banco;
    return s;
}

bool carregarLoja(db::Connection& c, const QString& banco, int produtos, bool atualizar)
{
    QProcess p;
    // The loader's output goes straight to the benchmark's console. The password is passed by the
    // name of its variable, not by its value.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral("bash"),
            {QStringLiteral(ETIQUETA_SOURCE_DIR "/demo/carregar"), "--host", qEnvironmentVariable("TEST_PG_HOST"),
             "--port", qEnvironmentVariable("TEST_PG_PORT"), "--user", qEnvironmentVariable("TEST_PG_USER"),
             "--password-env", "TEST_PG_PASSWORD", "--banco", banco, "--produtos", QString::number(produtos),
             "--gerador", QStringLiteral(ETIQUETA_BINARY_DIR "/demo/gerar-demo")});
    // `-1` waits with no time limit. A failed start or a nonzero exit returns false before the
    // connection is touched.
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return false;
    c.setSettings(servidor(banco));
    c.open();
    // Without `atualizar` this returns true. With it, only a Falhou upgrade result makes the call
    // fail.
    return !atualizar ||
           AtualizarBancoDeDados(c, AtualizacoesPrograma()).situacao != ResultadoAtualizacao::Situacao::Falhou;
}

bool carregarLojaGrande(db::Connection& c)
{
    // BENCH_PRODUTOS overrides the 200000 default. The count is part of the database name
    // (bench_loja_5000), so each size gets its own database; no upgrades are applied.
    const int produtos = qEnvironmentVariableIsSet("BENCH_PRODUTOS") ? qEnvironmentVariableIntValue("BENCH_PRODUTOS")
                                                                      : 200000;
    return carregarLoja(c, QStringLiteral("bench_loja_%1").arg(produtos), produtos, false);
}

int executarComLoja(int argc, char** argv, ContextoAplicacao*& contexto, const std::function<bool()>& preparar)
{
    // Set unconditionally, unlike the plain benchmark main.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ContextoAplicacao c;
    contexto = &c;
    // The short-circuit means `preparar` never runs without TEST_PG_HOST.
    if (!qEnvironmentVariableIsSet("TEST_PG_HOST") || !preparar()) {
        fprintf(stderr, "servidor PostgreSQL de teste indisponível (TEST_PG_*)\n");
        contexto = nullptr;
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // `c` dies on return, so both exits clear the pointer first and no caller is left holding it.
    contexto = nullptr;
    return 0;
}

} // namespace lojabench
