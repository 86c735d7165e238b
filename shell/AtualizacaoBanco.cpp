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
    QSet<QString> colunasMobile;
    while (q.next()) {
        if (q.value(3).toString() == QLatin1String("produtosselecionadosetiqueta"))
            colunasSelecao.insert(q.value(0).toString());
        else if (q.value(3).toString() == QLatin1String("imprimiretiquetamobile"))
            colunasMobile.insert(q.value(0).toString());
        else
            colunas.insert(q.value(0).toString(),
                           {q.value(1).toString(), q.value(2).isNull() ? 0 : q.value(2).toInt()});
    }
    QStringList comandos;
    if (!colunasSelecao.isEmpty() && !colunasSelecao.contains(QStringLiteral("codexecucao")))
        comandos << QStringLiteral("ALTER TABLE produtosselecionadosetiqueta ADD codexecucao varchar(40)");
    // The claim of a phone's request: which station, since when, and the print jobs the server accepted for
    // it. Nullable, so that what the phone writes and reads stays as it was.
    if (!colunasMobile.isEmpty()) {
        for (const char* coluna : {"reservaestacao varchar(200)", "reservadoem timestamp", "reservatrabalhos text"}) {
            const QString definicao = QLatin1String(coluna);
            if (!colunasMobile.contains(definicao.section(u' ', 0, 0)))
                comandos << QStringLiteral("ALTER TABLE imprimiretiquetamobile ADD ") + definicao;
        }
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

        for (const QString& comando : ajustesColunasConfiguracao(conexao)) {
            conexao.execute(comando);
            r.colunasAjustadas << comando;
            if (r.situacao == ResultadoAtualizacao::Situacao::Atual)
                r.situacao = ResultadoAtualizacao::Situacao::Atualizado;
        }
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
