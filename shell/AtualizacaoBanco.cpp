#include "shell/AtualizacaoBanco.h"

#include "controls/FuncoesUteis.h"
#include "platform/db/Error.h"
#include "platform/db/Script.h"
#include "platform/db/Statement.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Application.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QLoggingCategory>
#include <QThread>

Q_LOGGING_CATEGORY(lcAtualizacao, "etiqueta.atualizacao")

namespace {

const QString FuncaoLog = QStringLiteral("Atualização do Banco de Dados");

void registrarFalha(const QString& motivo)
{
    qCWarning(lcAtualizacao).noquote() << motivo;
    try {
        GravarLogFuncao(FuncaoLog, motivo, false, false);
    } catch (...) {
        // The log itself may be out of reach; the warning above still tells.
    }
}

struct LinhaVersao {
    QVariant codigo;
    int versao = -1;
};

LinhaVersao lerLinhaVersao(db::Connection& conexao)
{
    QSqlQuery q(conexao.database());
    q.setForwardOnly(true);
    if (!q.exec(
            QStringLiteral("SELECT codconfiguracao, versaobanco FROM configuracao ORDER BY codconfiguracao LIMIT 1"))) {
        const QString codigo = q.lastError().nativeErrorCode();
        if (codigo == QLatin1String("42P01"))
            throw vcl::Exception(QStringLiteral("A tabela configuracao não existe no banco de dados: a atualização do "
                                                "banco não pode guardar sua versão e não foi executada."));
        if (codigo == QLatin1String("42703"))
            throw vcl::Exception(QStringLiteral("A coluna configuracao.versaobanco não existe no banco de dados: a "
                                                "atualização do banco não foi executada."));
        throw vcl::Exception(QStringLiteral("Não foi possível ler a versão do banco de dados: %1")
                                 .arg(db::detail::serverMessage(q.lastError(), conexao.settings().password)));
    }
    if (!q.next())
        throw vcl::Exception(QStringLiteral("A tabela configuracao não tem registro: a atualização do banco não pode "
                                            "guardar sua versão e não foi executada."));
    LinhaVersao linha;
    linha.codigo = q.value(0);
    const QString texto = q.value(1).toString().trimmed();
    if (texto.isEmpty())
        return linha;
    if (!rtl::tryStrToInt(texto, linha.versao))
        throw vcl::Exception(QStringLiteral("configuracao.versaobanco não é um número ('%1'): a atualização do banco "
                                            "não foi executada.")
                                 .arg(texto));
    return linha;
}

void gravarVersao(db::Connection& conexao, const LinhaVersao& linha, int versao)
{
    conexao.execute(QStringLiteral("UPDATE configuracao SET versaobanco = :versao WHERE codconfiguracao = :codigo"),
                    {{QStringLiteral("versao"), QString::number(versao)}, {QStringLiteral("codigo"), linha.codigo}});
}

// The claim of a phone's request: which station, since when (the server's clock, as an instant), the claim's
// own key (also in the names of its jobs at the print server), the printers its jobs went to, the jobs the
// server created, those whose whole document it took, and those it would not let a station withdraw while they
// waited without their document, and what the stations learned of its jobs from their servers. Nullable, so that what the phone writes and reads stays as it
// was. A claim time kept as a bare `timestamp` was written in each station's own time zone, which cannot be known now:
// a claim in flight at the change starts its time again from it, so none is taken from a station sooner than it would
// have been.
const char* const ColunasFilaMobile[] = {"reservaestacao varchar(200)", "reservadoem timestamptz",
                                         "reservatrabalhos text",       "reservachave varchar(40)",
                                         "reservaimpressora text",      "reservadocumentos text",
                                         "reservarecusados text",       "reservafatos text"};
// The print servers any station once saw list a finished job: they keep finished jobs, so one of them that lists
// none no longer knows a job it purged or lost, and a claim's record does not make such a job printed.
const QString TabelaHistoricoMobile =
    QStringLiteral("CREATE TABLE IF NOT EXISTS servidorhistoricomobile (servidor varchar(300) PRIMARY KEY, "
                   "vistoem timestamptz NOT NULL DEFAULT now())");

// One statement for the whole table, so that it waits for the table once.
QString ajusteFilaMobile(const QHash<QString, QString>& colunas)
{
    QStringList partes;
    for (const char* coluna : ColunasFilaMobile) {
        const QString definicao = QLatin1String(coluna);
        const QString nome = definicao.section(u' ', 0, 0);
        if (!colunas.contains(nome))
            partes << QStringLiteral("ADD ") + definicao;
    }
    if (colunas.value(QStringLiteral("reservadoem")) == QLatin1String("timestamp without time zone"))
        partes << QStringLiteral("ALTER COLUMN reservadoem TYPE timestamptz USING CASE WHEN reservadoem IS NULL "
                                 "THEN NULL ELSE now() END");
    return partes.isEmpty() ? QString() : QStringLiteral("ALTER TABLE imprimiretiquetamobile ") + partes.join(u", ");
}

// The settings row needs `tipoimpressao` and model columns wide enough for every model name. The early
// scripts only give them on a database where the settings table did not exist yet, so they are checked at
// every start (one catalogue query) and mended here. The same goes for the id that keeps each list
// window's selected products apart from the other stations' (a database past that script lacks it), and for
// the mobile queue's claim columns. These are the program's own: a script at the end of the list would take a
// version number that belongs to the other programs sharing the database.
QStringList ajustesColunasConfiguracao(db::Connection& conexao)
{
    QSqlQuery q(conexao.database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(
            "SELECT column_name, data_type, character_maximum_length, table_name FROM information_schema.columns "
            "WHERE table_schema = current_schema() "
            "AND table_name IN ('imprimeetiqueta', 'produtosselecionadosetiqueta', 'imprimiretiquetamobile')")))
        db::detail::raise(conexao, q.lastError());
    QHash<QString, std::pair<QString, int>> colunas;
    QSet<QString> colunasSelecao;
    QHash<QString, QString> colunasMobile;
    while (q.next()) {
        if (q.value(3).toString() == QLatin1String("produtosselecionadosetiqueta"))
            colunasSelecao.insert(q.value(0).toString());
        else if (q.value(3).toString() == QLatin1String("imprimiretiquetamobile"))
            colunasMobile.insert(q.value(0).toString(), q.value(1).toString());
        else
            colunas.insert(q.value(0).toString(),
                           {q.value(1).toString(), q.value(2).isNull() ? 0 : q.value(2).toInt()});
    }
    QStringList comandos;
    if (!colunasSelecao.isEmpty() && !colunasSelecao.contains(QStringLiteral("codexecucao")))
        comandos << QStringLiteral("ALTER TABLE produtosselecionadosetiqueta ADD codexecucao varchar(40)");
    if (!colunasMobile.isEmpty()) {
        if (const QString ajuste = ajusteFilaMobile(colunasMobile); !ajuste.isEmpty())
            comandos << ajuste;
        if (conexao.selectValue(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = "
                                               "current_schema() AND table_name = 'servidorhistoricomobile'"))
                .toInt() == 0)
            comandos << TabelaHistoricoMobile;
    }
    if (colunas.isEmpty())
        return comandos; // no settings table: the scripts failed to create it, already logged

    if (!colunas.contains(QStringLiteral("tipoimpressao")))
        comandos << QStringLiteral("ALTER TABLE imprimeetiqueta ADD tipoimpressao varchar(50)");
    for (const char* coluna : {"modelo", "modeloetiquetaoferta"}) {
        const QString nome = QLatin1String(coluna);
        const auto it = colunas.constFind(nome);
        if (it == colunas.cend())
            comandos << QStringLiteral("ALTER TABLE imprimeetiqueta ADD %1 varchar(100)").arg(nome);
        else if (it->first == QLatin1String("character varying") && it->second > 0 && it->second < 100)
            comandos << QStringLiteral("ALTER TABLE imprimeetiqueta ALTER COLUMN %1 TYPE varchar(100)").arg(nome);
    }
    return comandos;
}

// Runs the column changes, each waiting for its table no longer than `espera`: a table another session holds
// (an open transaction of another program on the phone's table) is told in the log and left for a later start,
// and the program starts meanwhile. The changes run; the ones put off are returned.
QStringList executarAjustes(db::Connection& conexao, const QStringList& comandos, std::chrono::milliseconds espera,
                            QStringList* executados = nullptr)
{
    QStringList adiados;
    for (const QString& comando : comandos) {
        try {
            const db::LockWaitLimit limite(conexao, espera);
            conexao.execute(comando);
            if (executados)
                *executados << comando;
        } catch (const db::Error& e) {
            if (!db::lockWaitExpired(e))
                throw;
            adiados << comando;
            registrarFalha(QStringLiteral("A tabela %1 está em uso por outra sessão do banco de dados: a alteração "
                                          "\"%2\" fica para depois, e o programa segue sem ela.")
                               .arg(comando.section(u' ', comando.contains(QLatin1String(" IF NOT EXISTS ")) ? 5 : 2,
                                                    comando.contains(QLatin1String(" IF NOT EXISTS ")) ? 5 : 2),
                                    comando));
        }
    }
    return adiados;
}

} // namespace

QStringList AjustarColunasFilaMobile(db::Connection& conexao, std::chrono::milliseconds espera)
{
    QStringList comandos;
    for (const QString& c : ajustesColunasConfiguracao(conexao))
        if (c.startsWith(QLatin1String("ALTER TABLE imprimiretiquetamobile ")) || c == TabelaHistoricoMobile)
            comandos << c;
    return executarAjustes(conexao, comandos, espera);
}

namespace {

class Bloqueio {
public:
    Bloqueio(db::Connection& conexao, ProgressoAtualizacao* progresso) : m_conexao(conexao)
    {
        if (m_conexao.tryAdvisoryLock(ChaveBloqueioAtualizacao))
            return;
        qCInfo(lcAtualizacao) << "outra estação está atualizando o banco de dados; aguardando";
        if (progresso)
            progresso->aguardandoOutraEstacao();
        // The other station ends its run (or its session dies and the server frees the lock).
        while (!m_conexao.tryAdvisoryLock(ChaveBloqueioAtualizacao)) {
            QElapsedTimer espera;
            espera.start();
            while (espera.elapsed() < 250) {
                if (progresso)
                    progresso->processarEventos();
                QThread::msleep(25);
            }
        }
    }
    ~Bloqueio()
    {
        try {
            m_conexao.advisoryUnlock(ChaveBloqueioAtualizacao);
        } catch (...) {
            // A broken connection has released the lock with its session.
        }
    }
    Bloqueio(const Bloqueio&) = delete;
    Bloqueio& operator=(const Bloqueio&) = delete;

private:
    db::Connection& m_conexao;
};

} // namespace

int LerVersaoBanco(db::Connection& conexao)
{
    return lerLinhaVersao(conexao).versao;
}

ResultadoAtualizacao AtualizarBancoDeDados(db::Connection& conexao, const TAtualizacaoBanco& lista,
                                           ProgressoAtualizacao* progresso)
{
    ResultadoAtualizacao r;
    bool janelaAberta = false;
    try {
        LinhaVersao linha = lerLinhaVersao(conexao);
        r.versaoInicial = r.versaoFinal = linha.versao;
        const int ultimo = lista.count() - 1;
        if (linha.versao >= ultimo && ajustesColunasConfiguracao(conexao).isEmpty())
            return r;

        Bloqueio bloqueio(conexao, progresso);
        // Another station may have run the scripts while we waited.
        linha = lerLinhaVersao(conexao);
        r.versaoInicial = r.versaoFinal = linha.versao;

        if (linha.versao < ultimo) {
            if (progresso) {
                progresso->iniciar(lista.count());
                janelaAberta = true;
            }
            int gravada = linha.versao;
            for (int i = linha.versao + 1; i <= ultimo; ++i) {
                const QString& sql = lista.SQLBanco(i);
                const bool vazio = sql.trimmed().isEmpty();
                // An empty script only advances the version: it is stored before the next script that runs.
                if (!vazio && gravada != i - 1) {
                    gravarVersao(conexao, linha, i - 1);
                    r.versaoFinal = gravada = i - 1;
                }
                if (progresso) {
                    progresso->etapa(i, ultimo);
                    progresso->processarEventos();
                }
                if (!vazio) {
                    db::Script script(conexao);
                    script.setSql(sql);
                    script.setErrorPolicy(db::Script::ErrorPolicy::Continue);
                    script.setFailureHandler([&](const db::StatementFailure& f) {
                        ++r.comandosComFalha;
                        qCInfo(lcAtualizacao).noquote()
                            << QStringLiteral("script %1, comando %2 (linha %3) ignorado: %4")
                                   .arg(i)
                                   .arg(f.index + 1)
                                   .arg(f.line)
                                   .arg(QString(f.message).replace(u'\n', u' '));
                    });
                    try {
                        script.execute();
                    } catch (const std::exception& e) {
                        // The version advances past a script whatever happened inside it.
                        qCWarning(lcAtualizacao).noquote()
                            << QStringLiteral("script %1 interrompido: %2").arg(i).arg(QString::fromUtf8(e.what()));
                        if (!conexao.ping())
                            throw;
                    }
                    gravarVersao(conexao, linha, i);
                    r.versaoFinal = gravada = i;
                }
                ++r.scriptsExecutados;
            }
            if (gravada != ultimo)
                gravarVersao(conexao, linha, ultimo);
            r.versaoFinal = ultimo;
            r.situacao = ResultadoAtualizacao::Situacao::Atualizado;
        }

        r.colunasAdiadas = executarAjustes(conexao, ajustesColunasConfiguracao(conexao), EsperaAjusteColunas,
                                           &r.colunasAjustadas);
        if (!r.colunasAjustadas.isEmpty() && r.situacao == ResultadoAtualizacao::Situacao::Atual)
            r.situacao = ResultadoAtualizacao::Situacao::Atualizado;
    } catch (...) {
        r.situacao = ResultadoAtualizacao::Situacao::Falhou;
        r.motivo = vcl::exceptionMessage(std::current_exception());
        if (r.scriptsExecutados > 0)
            r.motivo += QStringLiteral(" (versão gravada no banco: %1)").arg(r.versaoFinal);
        registrarFalha(r.motivo);
    }
    if (janelaAberta)
        progresso->terminar();
    return r;
}
