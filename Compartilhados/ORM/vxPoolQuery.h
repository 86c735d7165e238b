// Process-wide pool of prepared statements, keyed by connection id, calling thread and SQL text, so that a
// statement a thread runs often is prepared on the server once and reused.
//
// Qt SQL connections belong to the thread that created them. A thread other than the connection's own gets
// a clone of the connection (same settings), opened on first use and kept for that thread; a connection,
// original or clone, lives as long as any query on it. When a thread ends, its idle queries and its clones
// go with it; queries still held stay valid until they are given back.
//
// A lost link: a query prepared on a link that is gone prepares itself again on the reopened connection
// before it runs, and the pool drops the idle entries of a dead link when the connection is next asked for.
//
// Calling order for one statement: ObterQuery; Executa (bind and run); read the rows; LiberarQuery, also when
// the statement failed.
#pragma once

#include "Compartilhados/ORM/DTO/CampoValor.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <QSqlQuery>
#include <QString>
#include <memory>

class TvxQueryPreparada {
public:
    // Prepares the statement on the connection; throws db::Error with the server's message.
    TvxQueryPreparada(std::shared_ptr<db::Connection> conexao, db::Connection& conn, const QString& sql);
    ~TvxQueryPreparada();

    // Binds the parameters by name (a name the list lacks is bound as NULL) and runs the statement; throws
    // db::Error. The rows are then read from Query(). A link lost since the preparation is reopened and the
    // statement prepared again; a run that meets a dead link is repeated when the data layer finds that safe.
    QSqlQuery& Executa(const TvxParams& AParams = {});
    QSqlQuery& Query() { return FQuery; }
    const QString& Sql() const { return FSql; }
    db::Connection& Conexao() const { return FConn; }
    // Ends the result; the preparation stays.
    void Limpa();
    // Prepared on a link that is gone: the connection was opened anew since.
    bool Obsoleta() const { return FGeracao != FConn.generation(); }

private:
    void Prepara();

    std::shared_ptr<db::Connection> FClone; // keeps a per-thread clone alive while this query lives
    db::Connection& FConn;
    QString FSql;
    db::detail::ParsedStatement FComando;
    bool FLeitura = false;
    quint64 FGeracao = 0;
    QSqlQuery FQuery;
};

class TvxPoolQuery {
public:
    static constexpr int LimitePorThread = 128;

    // "connection id|thread id in hex|SQL text".
    static QString MontaChavePool(const db::Connection& conn, const QString& sql);
    // The main thread, or a thread that has used the pool and not ended.
    static bool ThreadAtiva(quint64 thread);
    // A query ready to bind and run. Privado: a query of its own, never pooled.
    static TvxQueryPreparada* ObterQuery(db::Connection& conn, const QString& sql, bool privado = false);
    // Gives a query back (nullptr: nothing happens). A query that cannot be cleaned is dropped.
    static void LiberarQuery(TvxQueryPreparada* query);
    // Drops every pooled query and clone of the connection (queries still held are left to their holders).
    static void LiberarConexao(const db::Connection& conn);
    // Tells the pool that the calling thread owns the connection (the thread that created it).
    static void RegistraDono(const db::Connection& conn);

    // For tests and measurements: entries of the pool, and those of the calling thread.
    static int Entradas();
    static int EntradasDaThread();
    static int ClonesAbertos();
    // Identifier of the calling thread as the pool keys it.
    static quint64 ThreadAtual();
};

// Gives the query back to the pool when it goes out of scope.
class TvxQueryDoPool {
public:
    TvxQueryDoPool(db::Connection& conn, const QString& sql, bool privado = false)
        : FQuery(TvxPoolQuery::ObterQuery(conn, sql, privado))
    {
    }
    ~TvxQueryDoPool() { TvxPoolQuery::LiberarQuery(FQuery); }
    TvxQueryDoPool(const TvxQueryDoPool&) = delete;
    TvxQueryDoPool& operator=(const TvxQueryDoPool&) = delete;
    TvxQueryPreparada* operator->() const { return FQuery; }
    TvxQueryPreparada* get() const { return FQuery; }

private:
    TvxQueryPreparada* FQuery;
};

// Binds TvxParams by name into a statement already parsed for the driver.
void VinculaParametros(QSqlQuery& query, const db::detail::ParsedStatement& comando, const TvxParams& AParams,
                       db::Driver driver);
// The value as db::Param (dates, times and date-times as the field type of the parameter says).
db::Param ParaParametroDb(const TvxParam& p);
