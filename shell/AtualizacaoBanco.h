// The database update: the program carries the schema history of the shop database as an ordered list of
// SQL scripts (a script's index is its version) and, at every start, runs the scripts after the one stored in
// configuracao.versaobanco. Statements run one by one; a failing one is skipped and logged, and the version
// is stored as the run goes. A PostgreSQL advisory lock keeps two stations from running the same scripts.
#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <vector>

// The ordered list of scripts (TAtualizacaoBanco of the original).
class TAtualizacaoBanco {
public:
    explicit TAtualizacaoBanco(std::vector<QString> scripts) : m_scripts(std::move(scripts)) {}

    int count() const { return int(m_scripts.size()); }
    const QString& SQLBanco(int indice) const { return m_scripts.at(std::size_t(indice)); }
    // Every script's whole text, one item each, in order.
    QStringList TotasAtualizacoes() const;

private:
    std::vector<QString> m_scripts;
};

// The program's own list: 2,494 scripts (indices 0 to 2493), the statements on the tables this program and
// its framework use at their indices, the others empty so that the version keeps its meaning for the other
// programs that share the database.
const TAtualizacaoBanco& AtualizacoesPrograma();

// Key of the advisory lock held while scripts run (the same in every station).
inline constexpr qint64 ChaveBloqueioAtualizacao = 0x496d7045746971LL; // "ImpEtiq"

// What the update shows while it runs (the progress window); every call is optional.
class ProgressoAtualizacao {
public:
    virtual ~ProgressoAtualizacao() = default;
    // Another station holds the lock; called once before the wait, then the wait polls.
    virtual void aguardandoOutraEstacao() {}
    // Scripts are about to run: "Atualizando Banco de Dados", progress 0 of `maximo` (the number of scripts).
    virtual void iniciar(int maximo) { (void)maximo; }
    // Script `indice` of `ultimo` is about to run.
    virtual void etapa(int indice, int ultimo) { (void)indice, (void)ultimo; }
    virtual void terminar() {}
    // Lets pending window messages run (the window stays responsive between scripts).
    virtual void processarEventos() {}
};

struct ResultadoAtualizacao {
    enum class Situacao {
        Atual,      // nothing to run
        Atualizado, // scripts ran
        Falhou,     // the update could not run or stopped; `motivo` says why (also logged)
    };
    Situacao situacao = Situacao::Atual;
    int versaoInicial = -1;
    int versaoFinal = -1;
    int scriptsExecutados = 0;    // scripts run (empty ones included)
    int comandosComFalha = 0;     // statements skipped because the server refused them
    QStringList colunasAjustadas; // settings-table columns added or widened for the program
    QStringList colunasAdiadas;   // changes put off: their table was held by another session (logged)
    QString motivo;
};

// Runs the scripts of `lista` after the version stored in configuracao.versaobanco on `conexao` (open).
// Never throws: every failure ends up in the result and in the log.
ResultadoAtualizacao AtualizarBancoDeDados(db::Connection& conexao, const TAtualizacaoBanco& lista,
                                           ProgressoAtualizacao* progresso = nullptr);

// How long a column change of the start-up waits for its table before it is put off to a later start.
inline constexpr std::chrono::seconds EsperaAjusteColunas{3};

// The mobile queue's own columns, added or converted now when they are not yet: each change waits for the
// table no longer than `espera`. Returns the changes put off (the table in use; logged). Database errors other
// than the wait are thrown.
QStringList AjustarColunasFilaMobile(db::Connection& conexao, std::chrono::milliseconds espera);

// The version in configuracao.versaobanco (-1 when empty or NULL). Throws vcl::Exception with a clear reason
// when the table, the column or its row is missing or the value is not a number.
int LerVersaoBanco(db::Connection& conexao);
