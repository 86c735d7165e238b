// TvxDAO<T>: the generic data-access object (see vxInterface.h for how it is used). The work is done once,
// over the entity's metadata, by TvxDAOBase; the template only gives it its type.
//
// Statements: reads by Find go through the query pool (prepared once per thread, connection and text);
// statements with more than 200 parameters, and every statement on a private MySQL connection, use a query
// of their own. Every value is bound as a parameter, except the bulk insert from 60,000 values on, which is
// sent with escaped literals in one statement.
#pragma once

#include "Compartilhados/ORM/vxInterface.h"
#include "Compartilhados/ORM/vxQuery.h"
#include "Compartilhados/ORM/vxSQL.h"

#include <QSqlQuery>
#include <atomic>
#include <functional>

// Number of DAO objects alive.
extern std::atomic<int> ContadorDAO;
// Optional timing log of Find ("DAO TCodigoBarra: 12 reg | monta SQL 0 ms, banco 3 ms, monta DTO 0 ms").
extern std::function<void(const QString&)> LogDAO;

class TvxDAOBase {
public:
    // Bulk inserts with at least this many values (columns x rows) are sent with literals.
    static constexpr qint64 LimiteValoresParametros = 60000;
    // Statements with more parameters than this are not kept prepared in the pool.
    static constexpr int LimiteParametrosPool = 200;

    TvxDAOBase(const TvxMetaClasse& meta, db::Connection& aConnection, bool CriaConMy,
               std::unique_ptr<TvxListaObjetos> lista);
    ~TvxDAOBase();
    TvxDAOBase(const TvxDAOBase&) = delete;
    TvxDAOBase& operator=(const TvxDAOBase&) = delete;

    // The statement the next read would run and its parameters (for checks and the speed log).
    QString MontaSQLFinal() const;
    const TvxParams& Parametros() const { return FParams; }

protected:
    bool BaseIsPg() const { return !FMysql; }
    db::Connection& BaseConn() const { return FQuery->Conn(); }

    void AddWhereCampos(const TCamposValor& aCampos, TTipoAddWhere aTipo);
    void AddEmpresaIDBase(qint32 aValue);
    void AddWhereUpdateAtBase(const QString& aValue);
    void CamposBase(const QStringList& aCampos);
    void CamposAgrupadoBase(const TCamposAgrupados& aCampos);
    void OrderBase(const TCamposOrder& aCampos);

    void FindBase(qint32 Limit);
    void FindOffsetBase(qint32 Limit, qint32 Offset);
    qint32 CountBase();
    db::Field FindFieldBase(const QString& aField);
    void ExecuteQueryBase(const QString& aQuery);

    void InsertOrUpdateBase(TvxObjeto& aValue, qint32 Empresa_Id);
    void InsertBase(bool IgnoreAutoInc, const TvxListaObjetos& Lista, qint32 Empresa_Id);
    void InsertSemPkERetornoBase(const TvxObjeto& Item);
    void UpdateBase(const TvxObjeto& aValue);
    void UpdateBase(const QStringList& aCampos, const TvxObjeto& aValue);
    void UpdateBase(const TCamposValor& aCampos, const TCamposValor& aChaves);
    void DeleteBase(const QString& aField, qint32 aValue, qint32 Empresa_Id);
    void DeleteBase(const TCamposValor& aCampos, qint32 Empresa_Id);
    void LoadFromExcelBase(const QString& aFileName, const TvxMapaCampos& aMapFields, TvxListaObjetos& aList);

    // The change feed: fills `Dados` with one page and, on page 1, the counters and the newest change.
    struct Sincronizacao {
        TDataHora& DataInicio;
        TDataHora& MaxDate;
        qint32 Pagina;
        qint32 Empresa_id;
        qint32& QtdPagina;
        qint32& QtdRegistros;
    };
    void FindUpdateBase(Sincronizacao att, TvxListaObjetos& Dados);
    QString UltimoUpdateDataBase(qint32 Empresa_Id, const QString* CnpjEmitente);

    void ExigeJsonPermitido(bool permitido) const;

    TvxListaObjetos& Lista() const { return *FList; }
    void LimpaFiltros();
    TvxRTTIBase& Rtti() { return FRtti; }

private:
    void IniciaSelect();
    void JuntaWhere(const QString& condicao);
    bool QueryPrivada(const TvxParams& AParams) const;
    // Runs the statement with the parameters on a pool query (or one of its own) and hands the result over.
    void Executa(const QString& sql, const TvxParams& AParams, bool privado,
                 const std::function<void(QSqlQuery&)>& ler = {});
    void ExecutaSQLParametros(const QString& sql, const TvxParams& AParams);
    TCamposValor NormalizaNulos(const TCamposValor& aCampos) const;
    void InsertOrUpdatePg(TvxObjeto& aValue);
    void InsertOrUpdateMy(TvxObjeto& aValue, qint32 Empresa_Id);
    void GeraChavePg(TvxObjeto& aValue);
    // INSERT of every column of the record, or UPDATE of its other columns by the key columns.
    void GravaRegistro(const QSqlRecord& registro, bool existe, const QStringList& chaves);
    QStringList ColunasChavePg() const;
    void ContaParaSincronizar(qint32 Empresa_Id, Sincronizacao& att);
    void MaxUpdateParaSincronizar(qint32 Empresa_Id, Sincronizacao& att);

    const TvxMetaClasse& FMeta;
    std::unique_ptr<TvxQuery> FQuery;
    bool FMysql = false;
    std::unique_ptr<TvxListaObjetos> FList;
    TvxSQLBase FSQl;
    TvxRTTIBase FRtti;
    // The base statement of the next read ("" = the full select of T).
    QString FBase;
    QString FWhere;
    QString FOrder;
    TvxParams FParams;
};

template <class T> class TvxDAO final : public ivxDAO<T>, private TvxDAOBase {
public:
    using ivxDAO<T>::AddWhere;

    TvxDAO(db::Connection& aConnection, bool CriaConMy)
        : TvxDAOBase(T::Meta(), aConnection, CriaConMy, std::make_unique<TObjectList<T>>())
    {
    }
    static std::shared_ptr<ivxDAO<T>> New(db::Connection& aConnection, bool CriaConMy)
    {
        return std::make_shared<TvxDAO>(aConnection, CriaConMy);
    }

    using TvxDAOBase::MontaSQLFinal;
    using TvxDAOBase::Parametros;

    bool IsPg() const override { return BaseIsPg(); }
    db::Connection& Conn() const override { return BaseConn(); }

    std::unique_ptr<T> First() override
    {
        auto copia = std::make_unique<T>();
        if (Itens().Count() > 0)
            TvxRTTIBase::CopyObject(*Itens()[0], *copia);
        return copia;
    }
    QString FirstJson() override
    {
        ExigeJsonPermitido(JsonPermitido());
        const std::unique_ptr<T> primeiro = First();
        return TJsonBr::ObjectToJsonString(primeiro.get(), false);
    }
    QString FirstGzip() override { return CompactaTextoGzip(FirstJson()); }
    TObjectList<T>& Itens() override { return static_cast<TObjectList<T>&>(Lista()); }
    std::unique_ptr<TObjectList<T>> ItensCopia() override
    {
        auto copia = std::make_unique<TObjectList<T>>();
        for (T* item : Itens())
            TvxRTTIBase::CopyObject(*item, *copia->Add());
        return copia;
    }
    QString ItensJson() override
    {
        ExigeJsonPermitido(JsonPermitido());
        return TJsonBr::ObjectListToJsonString(Itens(), false);
    }
    QString ItensGzip() override { return CompactaTextoGzip(ItensJson()); }

    ivxDAO<T>& AddEmpresaID(qint32 aValue) override { return AddEmpresaIDBase(aValue), *this; }
    ivxDAO<T>& AddWhere(const TCampoValor& aCampos) override { return AddWhere(TCamposValor{aCampos}); }
    ivxDAO<T>& AddWhere(const TCamposValor& aCampos) override { return AddWhereCampos(aCampos, tAddAnd), *this; }
    ivxDAO<T>& AddWhere(const QString& aCampo, const QString& aValue, TCVWhere aTipoWhere) override
    {
        return AddWhere(NovoCampoValor(aCampo, aValue, aTipoWhere));
    }
    ivxDAO<T>& AddWhere(const QString& aCampo, qint32 aValue, TCVWhere aTipoWhere) override
    {
        return AddWhere(NovoCampoValor(aCampo, aValue, aTipoWhere));
    }
    ivxDAO<T>& AddWhere(const QString& aCampo, double aValue, TCVWhere aTipoWhere) override
    {
        return AddWhere(NovoCampoValor(aCampo, aValue, aTipoWhere));
    }
    ivxDAO<T>& AddWhere(const QString& aCampo, TData aValue, TCVWhere aTipoWhere) override
    {
        return AddWhere(NovoCampoValor(aCampo, aValue, aTipoWhere));
    }
    ivxDAO<T>& AddWhere(const QString& aCampo, TDataHora aValue, TCVWhere aTipoWhere) override
    {
        return AddWhere(NovoCampoValor(aCampo, aValue, aTipoWhere));
    }
    ivxDAO<T>& AddWhere(const QString& aCampo, bool aValue, TCVWhere aTipoWhere) override
    {
        return AddWhere(NovoCampoValor(aCampo, aValue, aTipoWhere));
    }
    ivxDAO<T>& AddWhereIn(const QString& aCampo, const QStringList& aValues) override
    {
        return AddWhere(NovoCampoValor(aCampo, aValues, twIn));
    }
    ivxDAO<T>& AddWhereIn(const QString& aCampo, const QList<qint32>& aValues) override
    {
        return AddWhere(NovoCampoValor(aCampo, aValues, twIn));
    }
    ivxDAO<T>& AddWhereNotIn(const QString& aCampo, const QStringList& aValues) override
    {
        return AddWhere(NovoCampoValor(aCampo, aValues, twNotIn));
    }
    ivxDAO<T>& AddWhereNotIn(const QString& aCampo, const QList<qint32>& aValues) override
    {
        return AddWhere(NovoCampoValor(aCampo, aValues, twNotIn));
    }
    ivxDAO<T>& AddWhereOr(const TCamposValor& aCampos) override { return AddWhereCampos(aCampos, tAddOr), *this; }
    ivxDAO<T>& AddWhereIsNull(const QString& aCampo) override { return AddWhere(NovoCampoValorNulo(aCampo)); }
    ivxDAO<T>& AddWhereIsNotNull(const QString& aCampo) override { return AddWhere(NovoCampoValorNaoNulo(aCampo)); }
    ivxDAO<T>& AddWhereUpdateAt(const QString& aValue) override { return AddWhereUpdateAtBase(aValue), *this; }

    ivxDAO<T>& Campos(const QStringList& aCampos) override { return CamposBase(aCampos), *this; }
    ivxDAO<T>& CamposAgrupado(const TCamposAgrupados& aCampos) override { return CamposAgrupadoBase(aCampos), *this; }
    ivxDAO<T>& Order(const TCamposOrder& aCampos) override { return OrderBase(aCampos), *this; }
    ivxDAO<T>& Order(const TCampoOrder& aCampos) override { return Order(TCamposOrder{aCampos}); }
    ivxDAO<T>& Order(const QString& aCampo) override { return Order(NovoCampoOrder(aCampo, tcoCrescente, true)); }

    ivxDAO<T>& Find(qint32 Limit) override { return FindBase(Limit), *this; }
    ivxDAO<T>& FindOffset(qint32 Limit, qint32 Offset) override { return FindOffsetBase(Limit, Offset), *this; }
    std::unique_ptr<TPageResult<T>> FindPage(qint32 Limit, qint32 Offset) override
    {
        Limit = Limit < 2 ? 1 : Limit;
        Offset = Offset < 1 ? 0 : Offset;
        qint32 total = 0;
        try {
            total = CountBase();
        } catch (...) {
            LimpaFiltros();
            throw;
        }
        auto pagina = std::make_unique<TPageResult<T>>();
        pagina->Limit = Limit;
        pagina->Offset = Offset;
        pagina->TotalItems = total;
        if (total == 0) {
            LimpaFiltros();
            return pagina;
        }
        FindOffsetBase(Limit, Offset);
        pagina->SetItems(ItensCopia());
        pagina->HasNextPage = pagina->Items()->Count() + Offset < total;
        return pagina;
    }
    qint32 Count() override { return CountBase(); }
    db::Field FindField(const QString& aField) override { return FindFieldBase(aField); }
    void ExecuteQuery(const QString& aQuery) override { ExecuteQueryBase(aQuery); }

    void InsertOrUpdate(T& aValue, qint32 Empresa_Id) override { InsertOrUpdateBase(aValue, Empresa_Id); }
    ivxDAO<T>& Insert(bool IgnoreAutoInc, const TObjectList<T>& Lista, qint32 Empresa_Id) override
    {
        return InsertBase(IgnoreAutoInc, Lista, Empresa_Id), *this;
    }
    void InsertSemPkERetorno(const T& Item) override { InsertSemPkERetornoBase(Item); }
    ivxDAO<T>& Update(const T& aValue) override { return UpdateBase(aValue), *this; }
    ivxDAO<T>& Update(const QStringList& aCampos, const T& aValue) override
    {
        return UpdateBase(aCampos, aValue), *this;
    }
    ivxDAO<T>& Update(const TCamposValor& aCampos, const TCamposValor& aChaves) override
    {
        return UpdateBase(aCampos, aChaves), *this;
    }
    ivxDAO<T>& Delete(const QString& aField, qint32 aValue, qint32 Empresa_Id) override
    {
        return DeleteBase(aField, aValue, Empresa_Id), *this;
    }
    ivxDAO<T>& Delete(const TCamposValor& aCampos, qint32 Empresa_Id) override
    {
        return DeleteBase(aCampos, Empresa_Id), *this;
    }
    std::unique_ptr<TObjectList<T>> LoadFromExcel(const QString& aFileName, const TvxMapaCampos& aMapFields) override
    {
        auto lista = std::make_unique<TObjectList<T>>();
        LoadFromExcelBase(aFileName, aMapFields, *lista);
        return lista;
    }

    ivxDAO<T>& FindUpdate(TAtualizacaoApp<T>& att) override
    {
        auto dados = std::make_unique<TObjectList<T>>();
        FindUpdateBase({att.DataInicio, att.MaxDate, att.Pagina, att.Empresa_id, att.QtdPagina, att.QtdRegistros},
                       *dados);
        att.Dados = std::move(dados);
        return *this;
    }
    QString UltimoUpdateData(qint32 Empresa_Id) override { return UltimoUpdateDataBase(Empresa_Id, nullptr); }
    QString UltimoUpdate(qint32 Empresa_Id) override { return CompactaTextoGzip(UltimoUpdateData(Empresa_Id)); }
    QString UltimoUpdateCl(const QString& CnpjEmitente) override
    {
        return CompactaTextoGzip(UltimoUpdateDataBase(0, &CnpjEmitente));
    }

private:
    // An entity that hides its JSON methods (it holds secrets) is not written as JSON by the DAO either.
    static constexpr bool JsonPermitido()
    {
        return requires(const T& t)
        {
            t.ToJSON();
        };
    }
};
