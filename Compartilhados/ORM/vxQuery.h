// The query a DAO runs most of its statements on: one dataset (rows in memory, cached updates) on one
// connection. On MySQL it may open and own a private copy of the connection.
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QString>
#include <memory>

class TvxQuery {
public:
    // CriaConMy: on MySQL, work on a private copy of the connection, opened here (a failure to connect
    // fails the construction).
    TvxQuery(db::Connection& aConnection, bool CriaConMy);
    ~TvxQuery();
    TvxQuery(const TvxQuery&) = delete;
    TvxQuery& operator=(const TvxQuery&) = delete;
    static std::unique_ptr<TvxQuery> New(db::Connection& aConnection, bool CriaConMy)
    {
        return std::make_unique<TvxQuery>(aConnection, CriaConMy);
    }

    db::Connection& Conn() const { return *FConnection; }
    bool IsMySQL() const { return FMysql; }
    // The DAO takes no pooled queries for such a wrapper.
    bool ConexaoEfemera() const { return FFinalizarConnection || FMysql; }

    // Filters and orders the statement's rows (the statement becomes a derived table); the condition and
    // the order are the program's own texts, never user input.
    TvxQuery& AddWhere(const QString& aValue);
    TvxQuery& DeleteWhere();
    TvxQuery& OrderBy(const QString& aOrder);

    QString SQL() const { return FSql; }
    db::Query& DataSet() { return *FQuery; }
    // Closes; a non-blank text becomes the statement; opens (throws db::Error).
    TvxQuery& Open(const QString& aSQL = {});
    void Close() { FQuery->close(); }
    // The field of that name, or an invalid Field when the result has none.
    db::Field FieldByName(const QString& aName) const { return FQuery->findField(aName); }
    // A non-blank text becomes the statement; runs it (no close first).
    TvxQuery& ExecSQL(const QString& aSQL = {});
    // Edits the current row when the open query has rows, else appends a new one.
    TvxQuery& InsertOrEdit();
    TvxQuery& ApplyUpdates();
    // MySQL: the auto-increment value of the connection's last insert; 0 on PostgreSQL.
    qint64 UltimoId();

private:
    void AplicaTexto();

    bool FMysql = false;
    db::Connection* FConnection = nullptr;
    std::unique_ptr<db::Connection> FPropria;
    std::unique_ptr<db::Query> FQuery;
    bool FFinalizarConnection = false;
    QString FSql;
    QString FWhere;
    QString FOrder;
};
