// The start-up sequence on a small shop whose database is up to date, with the plain settings file and with
// the same file grown to 10 MB (notes pasted into it): the larger file should add little more than its reading.
// Needs the test PostgreSQL server (TEST_PG_HOST, TEST_PG_PORT, TEST_PG_USER, TEST_PG_PASSWORD).
#include "bench/LojaBench.h"
#include "shell/ContextoAplicacao.h"
#include "shell/Inicializacao.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

const QString banco = QStringLiteral("bench_inicio");
ContextoAplicacao* contexto = nullptr;

// arquivo.ini for the shop, with `anotacoes` bytes of notes after its keys. Written anew before each start,
// as a new process finds it: no parse of an earlier start is reused.
bool escreverIni(qint64 anotacoes)
{
    const db::ConnectionSettings s = lojabench::servidor(banco);
    QByteArray texto = QStringLiteral("[bd]\nhost=%1\nnome=%2\n[dadosbanco]\nporta=%3\nlogin=%4\n"
                                      "[Etiqueta]\ndestino=CAIXA 01\n")
                           .arg(s.host, s.database)
                           .arg(s.port)
                           .arg(s.user)
                           .toUtf8();
    texto += "[anotacoes]\n";
    const QByteArray linha = "linha de anotação da loja, " + QByteArray(100, '-') + "\n";
    for (qint64 fim = texto.size() + anotacoes; texto.size() < fim;)
        texto += "nota" + QByteArray::number(texto.size()) + "=" + linha;
    QFile f(contexto->caminhoArquivoIni);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(texto) == texto.size();
}

bool prepararLoja()
{
    static QTemporaryDir dir;
    contexto->caminhoArquivoIni = dir.filePath(QStringLiteral("arquivo.ini"));
    // No password in the file: libpq's own sources apply.
    qputenv("PGPASSWORD", lojabench::servidor(banco).password.toUtf8());
    return dir.isValid() && lojabench::carregarLoja(contexto->ZConnection1, banco, 100);
}

// One start with a settings file of range(0) MB of notes.
void Iniciar(benchmark::State& state)
{
    EtapasJanelaPrincipal etapas;
    etapas.verificarVersaoPrograma = [] {}; // the release check asks another server, in the background
    for (auto _ : state) {
        state.PauseTiming();
        const bool escrito = escreverIni(state.range(0) * 1024 * 1024);
        state.ResumeTiming();
        if (!escrito || !ExecutarInicializacao(*contexto, etapas).conectado) {
            state.SkipWithError("a inicialização não conectou");
            break;
        }
    }
}
BENCHMARK(Iniciar)->ArgName("MB")->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) { return lojabench::executarComLoja(argc, argv, contexto, prepararLoja); }
