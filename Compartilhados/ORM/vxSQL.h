// Whole statements for an entity type in one dialect, joined from the mapping's fragments (vxRTTI.h).
// Statements with parameters use ":p_0", ":p_1" ... and fill the caller's TvxParams. The last text argument
// is the statement: methods documented "replaces" set it, "appends" add to what it holds.
#pragma once

#include "Compartilhados/ORM/vxRTTI.h"

class TvxSQLBase {
public:
    // Rows of one page of SelectPaginado.
    static constexpr qint16 TamanhoPagina = 300;

    TvxSQLBase(const TvxMetaClasse& meta, bool Pg) : FRtti(meta, Pg), FPg(Pg) {}

    bool IsPg() const { return FPg; }
    TvxRTTIBase& Rtti() { return FRtti; }

    TvxSQLBase& Select(QString& aSQL);                              // replaces
    TvxSQLBase& Select(const QStringList& aCampos, QString& aSQL);  // replaces
    TvxSQLBase& SelectItem(const TvxObjeto& aValue, QString& aSQL); // replaces
    TvxSQLBase& SelectItem(const TvxObjeto& aValue, QString& aSQL, TvxParams& AParams);
    TvxSQLBase& SelectAgrupado(const TCamposAgrupados& aCampos, QString& aSQL);              // replaces
    TvxSQLBase& SelectPaginado(int Pagina, QString& aSQL);                                   // appends
    TvxSQLBase& Count(QString& aSQL);                                                        // replaces
    TvxSQLBase& MaxUpdate(QString& aSQL);                                                    // replaces
    TvxSQLBase& UltimoUpdate(QString& aSQL);                                                 // appends
    TvxSQLBase& InsertList(bool IgnoreAutoInc, const TvxListaObjetos& Lista, QString& aSQL); // appends
    TvxSQLBase& InsertList(bool IgnoreAutoInc, const TvxListaObjetos& Lista, QString& aSQL, TvxParams& AParams);
    TvxSQLBase& InsertItem(bool IgnoreAutoInc, const TvxObjeto& Item, QString& aSQL); // appends
    TvxSQLBase& InsertItem(bool IgnoreAutoInc, const TvxObjeto& Item, QString& aSQL, TvxParams& AParams);
    TvxSQLBase& MontaTable(const TvxObjeto& aValue, QString& aSQL); // replaces
    TvxSQLBase& MontaTable(const TvxObjeto& aValue, QString& aSQL, TvxParams& AParams);
    TvxSQLBase& MontaVerificaExiste(const TvxObjeto& aValue, QString& aSQL); // replaces
    TvxSQLBase& MontaVerificaExiste(const TvxObjeto& aValue, QString& aSQL, TvxParams& AParams);
    TvxSQLBase& Update(const TvxObjeto& aValue, QString& aSQL); // appends
    TvxSQLBase& Update(const TvxObjeto& aValue, QString& aSQL, TvxParams& AParams);
    TvxSQLBase& Update(const TvxObjeto& aValue, const QStringList& aCampos, QString& aSQL);
    TvxSQLBase& Update(const TvxObjeto& aValue, const QStringList& aCampos, QString& aSQL, TvxParams& AParams);
    TvxSQLBase& Update(const TCamposValor& aCampos, const TCamposValor& aChaves, QString& aSQL);
    TvxSQLBase& Update(const TCamposValor& aCampos, const TCamposValor& aChaves, QString& aSQL, TvxParams& AParams);
    TvxSQLBase& Order(const TCamposOrder& aCampos, QString& aOrder); // appends
    // Replaces. aField must name a column of the entity or be a plain identifier (else EvxErro).
    TvxSQLBase& Delete(const QString& aField, qint64 aValue, qint64 Empresa_Id, QString& aSQL);
    TvxSQLBase& Delete(const TCamposValor& aCampos, qint64 Empresa_Id, QString& aSQL);
    TvxSQLBase& Delete(const TCamposValor& aCampos, qint64 Empresa_Id, QString& aSQL, TvxParams& AParams);

    // Rows of one parameterised insert chunk: as many as fit under the servers' limit of 65,535 placeholders
    // (bulk inserts go as several such statements in one transaction).
    int LinhasPorLote(bool IgnoreAutoInc);

private:
    QString Tabela(bool comAlias);
    QString SelectBase(const QString& campos);
    void InsertCabecalho(bool IgnoreAutoInc, QString& aSQL);
    void InsertUpsert(bool IgnoreAutoInc, QString& aSQL);
    void DeleteEmpresa(qint64 Empresa_Id, QString& aSQL) const;

    TvxRTTIBase FRtti;
    bool FPg;
};

template <class T> class TvxSQL : public TvxSQLBase {
public:
    explicit TvxSQL(bool Pg) : TvxSQLBase(T::Meta(), Pg) {}
    static std::unique_ptr<TvxSQL> New(bool Pg) { return std::make_unique<TvxSQL>(Pg); }
};
