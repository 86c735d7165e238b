// The generic data-access object of one entity class T on one database connection, as callers hold it:
// through std::shared_ptr<ivxDAO<T>>, destroyed with its last reference. Filter, order and column methods
// return the object itself so that calls chain:
//
//     auto dao = TvxDAO<TCodigoBarra>::New(conexao, true);
//     dao->AddWhere("codigobarra", codigo, twIgual).Find(1);
//     for (TCodigoBarra* cb : dao->Itens()) ...
//
// Filters collect into one condition (successive calls joined by " and "), every value bound as a
// parameter; a read (Find, FindOffset, FindPage, FindField) clears them, Count keeps them. Campos and
// CamposAgrupado restrict the columns of later reads and reset the filters, so they come first in a chain.
// A name that matches no mapped column adds nothing.
#pragma once

#include "Compartilhados/ORM/AtualizacaoApp.h"
#include "Compartilhados/ORM/DTO/CampoAgrupado.h"
#include "Compartilhados/ORM/DTO/CampoOrder.h"
#include "Compartilhados/ORM/DTO/CampoValor.h"
#include "Compartilhados/ORM/PageResult.h"
#include "Compartilhados/ORM/vxRTTI.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"

#include <QString>
#include <QStringList>
#include <memory>

template <class T> class ivxDAO {
public:
    virtual ~ivxDAO() = default;

    // ---- Connection and results ----
    virtual bool IsPg() const = 0;
    // The connection the statements run on (the private copy on MySQL when there is one).
    virtual db::Connection& Conn() const = 0;
    // A copy of the first entity read (the caller's), or a new empty entity when nothing was read.
    virtual std::unique_ptr<T> First() = 0;
    virtual QString FirstGzip() = 0;
    virtual QString FirstJson() = 0;
    // The entities of the last read, owned by the DAO: valid until its next read or its end.
    virtual TObjectList<T>& Itens() = 0;
    // Copies of the entities of the last read (the caller's).
    virtual std::unique_ptr<TObjectList<T>> ItensCopia() = 0;
    virtual QString ItensGzip() = 0;
    virtual QString ItensJson() = 0;

    // ---- Filters ----
    // MySQL only (the tables there hold several companies): rows of that company.
    virtual ivxDAO& AddEmpresaID(qint32 aValue) = 0;
    virtual ivxDAO& AddWhere(const TCampoValor& aCampos) = 0;
    virtual ivxDAO& AddWhere(const TCamposValor& aCampos) = 0;
    virtual ivxDAO& AddWhere(const QString& aCampo, const QString& aValue, TCVWhere aTipoWhere) = 0;
    virtual ivxDAO& AddWhere(const QString& aCampo, qint32 aValue, TCVWhere aTipoWhere) = 0;
    virtual ivxDAO& AddWhere(const QString& aCampo, double aValue, TCVWhere aTipoWhere) = 0;
    virtual ivxDAO& AddWhere(const QString& aCampo, TData aValue, TCVWhere aTipoWhere) = 0;
    virtual ivxDAO& AddWhere(const QString& aCampo, TDataHora aValue, TCVWhere aTipoWhere) = 0;
    virtual ivxDAO& AddWhere(const QString& aCampo, bool aValue, TCVWhere aTipoWhere) = 0;
    // A text literal is text, never a Boolean.
    ivxDAO& AddWhere(const QString& aCampo, const char* aValue, TCVWhere aTipoWhere)
    {
        return AddWhere(aCampo, QString::fromUtf8(aValue), aTipoWhere);
    }
    virtual ivxDAO& AddWhereIn(const QString& aCampo, const QStringList& aValues) = 0;
    virtual ivxDAO& AddWhereIn(const QString& aCampo, const QList<qint32>& aValues) = 0;
    virtual ivxDAO& AddWhereNotIn(const QString& aCampo, const QStringList& aValues) = 0;
    virtual ivxDAO& AddWhereNotIn(const QString& aCampo, const QList<qint32>& aValues) = 0;
    // The conditions are alternatives: "((a) or (b))".
    virtual ivxDAO& AddWhereOr(const TCamposValor& aCampos) = 0;
    virtual ivxDAO& AddWhereIsNull(const QString& aCampo) = 0;
    virtual ivxDAO& AddWhereIsNotNull(const QString& aCampo) = 0;
    // Rows changed after the moment given ("yyyy-mm-dd hh:nn:ss"); "todos" or a blank text adds nothing.
    virtual ivxDAO& AddWhereUpdateAt(const QString& aValue) = 0;

    // ---- Columns and order ----
    virtual ivxDAO& Campos(const QStringList& aCampos) = 0;
    virtual ivxDAO& CamposAgrupado(const TCamposAgrupados& aCampos) = 0;
    virtual ivxDAO& Order(const TCamposOrder& aCampos) = 0;
    virtual ivxDAO& Order(const TCampoOrder& aCampos) = 0;
    virtual ivxDAO& Order(const QString& aCampo) = 0;

    // ---- Reads ----
    // Limit 0 or below reads every row.
    virtual ivxDAO& Find(qint32 Limit = 0) = 0;
    virtual ivxDAO& FindOffset(qint32 Limit, qint32 Offset) = 0;
    // One page (the caller's): Limit below 2 reads 1 row, Offset below 1 starts at 0.
    virtual std::unique_ptr<TPageResult<T>> FindPage(qint32 Limit, qint32 Offset) = 0;
    // Rows matching the filters; the filters and the order stay for the next read.
    virtual qint32 Count() = 0;
    // The column of the property (or column) named, at the first row of the filtered select; valid until the
    // next operation on the DAO. Invalid when the result has no such column.
    virtual db::Field FindField(const QString& aField) = 0;
    // Runs the program's own statement (never text typed by a user).
    virtual void ExecuteQuery(const QString& aQuery) = 0;

    // ---- Writes ----
    // Inserts the entity, or updates its row when its key exists; key, defaults and stored values are
    // written back into the entity. On MySQL a company above 0 is written into it first.
    virtual void InsertOrUpdate(T& aValue, qint32 Empresa_Id) = 0;
    virtual ivxDAO& Insert(bool IgnoreAutoInc, const TObjectList<T>& Lista, qint32 Empresa_Id) = 0;
    // PostgreSQL only: writes the row of the entity's key leaving the key column to its default; nothing is
    // read back.
    virtual void InsertSemPkERetorno(const T& Item) = 0;
    virtual ivxDAO& Update(const T& aValue) = 0;
    virtual ivxDAO& Update(const QStringList& aCampos, const T& aValue) = 0;
    virtual ivxDAO& Update(const TCamposValor& aCampos, const TCamposValor& aChaves) = 0;
    virtual ivxDAO& Delete(const QString& aField, qint32 aValue, qint32 Empresa_Id) = 0;
    virtual ivxDAO& Delete(const TCamposValor& aCampos, qint32 Empresa_Id) = 0;
    // Entities from the first worksheet: entity column name -> column title.
    virtual std::unique_ptr<TObjectList<T>> LoadFromExcel(const QString& aFileName,
                                                          const TvxMapaCampos& aMapFields) = 0;

    // ---- Synchronisation ----
    // One page of 300 rows changed after att.DataInicio, in key order; page 1 also counts them and reads the
    // newest change (which becomes att.DataInicio).
    virtual ivxDAO& FindUpdate(TAtualizacaoApp<T>& att) = 0;
    // Newest "updated_at" as "yyyy-mm-dd hh:nn:ss" (the zero moment when there is none), gzip text of it, and
    // the same for the rows of one issuer.
    virtual QString UltimoUpdateData(qint32 Empresa_Id) = 0;
    virtual QString UltimoUpdate(qint32 Empresa_Id) = 0;
    virtual QString UltimoUpdateCl(const QString& CnpjEmitente) = 0;
};
