/*
 * Implements the untyped half of the generic DAO. Callers build up a read from a column choice,
 * filters and an order; these accumulate in FBase, FWhere, FOrder and FParams. A read (Find,
 * FindOffset, Count or FindField) assembles them with MontaSQLFinal, runs them through Executa and
 * maps the rows into FList through FRtti. Writes are built by FSQl and depend on the server: on
 * PostgreSQL the row is locked with SELECT … FOR UPDATE and written by GravaRegistro, while on
 * MySQL an existence check chooses between INSERT and UPDATE. Both paths reread the row
 * afterwards. The change-feed methods reuse the same state for pages, counts and the newest
 * updated_at.
 */
#include "Compartilhados/ORM/vxDAO.h"

#include "Compartilhados/ORM/vxErro.h"
#include "Compartilhados/ORM/vxExcelReader.h"
#include "Compartilhados/ORM/vxFuncoesSQL.h"
#include "Compartilhados/ORM/vxPoolQuery.h"
#include "Compartilhados/ORM/vxValorSQL.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/rtl/Text.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlField>
#include <QSqlRecord>
#include <cmath>

// Incremented by each constructor and decremented by each destructor.
std::atomic<int> ContadorDAO{0};
std::function<void(const QString&)> LogDAO;

namespace {

// Takes the database error's own message, or the EvxErro message, and otherwise the UTF-8 what()
// text, so a rethrown EvxErro keeps the driver's wording.
QString mensagemDe(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::Error*>(&e))
        return d->message();
    if (const auto* v = dynamic_cast<const EvxErro*>(&e))
        return v->Message();
    return QString::fromUtf8(e.what());
}

// Last position of `parte` in `texto` ignoring case, -1 when absent.
qsizetype ultimaPosicao(const QString& texto, const QString& parte)
{
    return texto.lastIndexOf(parte, -1, Qt::CaseInsensitive);
}

// A null or invalid value gives 0, which callers treat as "no date". Native QDateTime and QDate
// values convert directly. Any other value is read as text, and only its first 19 characters are
// parsed as ISO, which drops fractions of a second and zone suffixes; unparsable text also gives
// 0.
rtl::TDateTime dataHoraDoCampo(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    if (v.metaType().id() == QMetaType::QDateTime)
        return rtl::fromQDateTime(v.toDateTime());
    if (v.metaType().id() == QMetaType::QDate)
        return rtl::fromQDateTime(v.toDate().startOfDay());
    const QDateTime dt = QDateTime::fromString(v.toString().left(19), Qt::ISODate);
    return dt.isValid() ? rtl::fromQDateTime(dt) : 0;
}

} // namespace

// ---- Life ---------------------------------------------------------------------------------------------------------

TvxDAOBase::TvxDAOBase(const TvxMetaClasse& meta, db::Connection& aConnection, bool CriaConMy,
                       std::unique_ptr<TvxListaObjetos> lista)
    : FMeta(meta), FQuery(TvxQuery::New(aConnection, CriaConMy)), FMysql(FQuery->IsMySQL()), FList(std::move(lista)),
      FSQl(meta, !FMysql), FRtti(meta, !FMysql)
{
    ContadorDAO.fetch_add(1);
}

TvxDAOBase::~TvxDAOBase()
{
    // Releases the list and the query before the counter drops, so the object is still counted
    // while its resources go.
    FList.reset();
    FQuery.reset();
    ContadorDAO.fetch_sub(1);
}

// ---- Statement state ------------------------------------------------------------------------------------------

void TvxDAOBase::IniciaSelect()
{
    // Fills FBase with the full select of the type only when nothing was chosen before, so a base
    // set by Campos, CamposAgrupado or a paged or count select is kept.
    if (rtl::isAllBlank(FBase))
        FSQl.Select(FBase);
}

void TvxDAOBase::JuntaWhere(const QString& condicao)
{
    FWhere = FWhere.isEmpty() ? condicao : FWhere + QStringLiteral(" and ") + condicao;
}

void TvxDAOBase::LimpaFiltros()
{
    // FBase is left untouched. A column choice made by Campos therefore outlives a Find, and the
    // methods that must return to the full select clear FBase themselves.
    FWhere.clear();
    FOrder.clear();
    FParams.clear();
}

QString TvxDAOBase::MontaSQLFinal() const
{
    QString S = FBase + QLatin1Char('\n');
    if (!FWhere.isEmpty()) {
        // Both searches ignore case, need the surrounding spaces and take the last occurrence, so
        // a keyword inside an earlier subquery is not picked.
        const qsizetype ordem = ultimaPosicao(S, QStringLiteral(" order by "));
        const qsizetype grupo = ultimaPosicao(S, QStringLiteral(" group by "));
        qsizetype ponto = -1;
        // The WHERE goes before whichever of GROUP BY and ORDER BY comes first. For example, a
        // base ending in "group by a order by b" gets "where …" before "group by"; a base with
        // only "order by b" gets it before "order by".
        if (grupo >= 0 && (ordem < 0 || grupo < ordem))
            ponto = grupo;
        else
            ponto = ordem;
        if (ponto < 0)
            S += QStringLiteral(" where ") + FWhere;
        else
            S = S.left(ponto) + QStringLiteral(" where ") + FWhere + QLatin1Char(' ') + S.mid(ponto);
    }
    // The order set by Order is appended at the very end, after anything the base already holds.
    if (!FOrder.isEmpty())
        S += QStringLiteral(" order by ") + FOrder;
    return S;
}

bool TvxDAOBase::QueryPrivada(const TvxParams& AParams) const
{
    // With more than 200 parameters (201, say), or on an ephemeral connection, the statement runs
    // on a query of its own instead of a pooled prepared one.
    return FQuery->ConexaoEfemera() || AParams.size() > LimiteParametrosPool;
}

void TvxDAOBase::Executa(const QString& sql, const TvxParams& AParams, bool privado,
                         const std::function<void(QSqlQuery&)>& ler)
{
    // The pool query lives only until Executa returns, so the result is read only inside the `ler`
    // callback, which must copy whatever it needs.
    TvxQueryDoPool q(FQuery->Conn(), sql, privado || QueryPrivada(AParams));
    QSqlQuery& resultado = q->Executa(AParams);
    if (ler)
        ler(resultado);
}

void TvxDAOBase::ExecutaSQLParametros(const QString& sql, const TvxParams& AParams)
{
    Executa(sql, AParams, false);
}

// An equality with a value that stands for null (a zero foreign key, a zero date) asks for the rows where the
// column is null: "= NULL" would match nothing.
TCamposValor TvxDAOBase::NormalizaNulos(const TCamposValor& aCampos) const
{
    TCamposValor saida;
    saida.reserve(aCampos.size());
    // Only = and <> with a scalar value, on a column mapped to a property that is not ignored on
    // this server, are candidates for the replacement. For example, a twIgual on a foreign key
    // holding 0 becomes an IS NULL condition, and a twDiferente becomes IS NOT NULL.
    for (const TCampoValor& c : aCampos) {
        const bool comparacao = c.TipoWhere() == twIgual || c.TipoWhere() == twDiferente;
        const bool valorSimples = c.Tipo() != TCVTNull && c.Tipo() != TCVTArrayInteger && c.Tipo() != TCVTArrayString;
        const TvxPropriedade* p = comparacao && valorSimples ? FMeta.FindPropertyByColumn(c.Nome()) : nullptr;
        if (p && !p->IsIgnored(!FMysql) && c.ValorVariant(!FMysql, *p).isNullOrEmpty())
            saida.append(c.TipoWhere() == twIgual ? NovoCampoValorNulo(c.Nome()) : NovoCampoValorNaoNulo(c.Nome()));
        else
            saida.append(c);
    }
    return saida;
}

// ---- Filters, columns and order -------------------------------------------------------------------------------

void TvxDAOBase::AddWhereCampos(const TCamposValor& aCampos, TTipoAddWhere aTipo)
{
    IniciaSelect();
    QString texto;
    // FRtti writes the condition text and appends its values to FParams, so the text and the
    // parameters stay in step.
    FRtti.AddWhere(NormalizaNulos(aCampos), aTipo, texto, FParams);
    const QString limpo = texto.trimmed();
    // A filter that produced no text, or only "()", adds nothing.
    if (limpo.isEmpty() || limpo == QLatin1String("()"))
        return;
    // OR groups are parenthesised so that joining with " and " keeps precedence: an earlier "c"
    // plus the group "a or b" becomes "c and (a or b)".
    JuntaWhere(aTipo == tAddOr ? QLatin1Char('(') + texto + QLatin1Char(')') : texto);
}

void TvxDAOBase::AddEmpresaIDBase(qint32 aValue)
{
    // The company filter applies only on MySQL, and only when the entity has an empresa_id column.
    if (!FMysql)
        return;
    IniciaSelect();
    if (FRtti.TemEmpresaID())
        AddWhereCampos({NovoCampoValor(QStringLiteral("empresa_id"), QString::number(aValue), twIgual)}, tAddAnd);
}

void TvxDAOBase::AddWhereUpdateAtBase(const QString& aValue)
{
    if (aValue == QLatin1String("todos") || rtl::isAllBlank(aValue))
        return;
    // The moment goes to the server as a date-time, so the column is compared as one on both servers.
    const QString texto = aValue.trimmed();
    QDateTime momento = QDateTime::fromString(texto, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!momento.isValid())
        momento = QDateTime::fromString(texto, Qt::ISODate);
    if (momento.isValid())
        AddWhereCampos({NovoCampoValor(QStringLiteral("updated_at"), TDataHora(rtl::fromQDateTime(momento)), twMaior)},
                       tAddAnd);
    else
        AddWhereCampos({NovoCampoValor(QStringLiteral("updated_at"), aValue, twMaior)}, tAddAnd);
}

void TvxDAOBase::CamposBase(const QStringList& aCampos)
{
    // Resets the base and clears every filter, order and parameter, so Campos must be called
    // before AddWhere and Order or they are lost. CamposAgrupadoBase below behaves the same way.
    FBase.clear();
    FSQl.Select(aCampos, FBase);
    LimpaFiltros();
}

void TvxDAOBase::CamposAgrupadoBase(const TCamposAgrupados& aCampos)
{
    FBase.clear();
    FSQl.SelectAgrupado(aCampos, FBase);
    LimpaFiltros();
}

void TvxDAOBase::OrderBase(const TCamposOrder& aCampos)
{
    IniciaSelect();
    QString ordem;
    FSQl.Order(aCampos, ordem);
    // Replaces any previous order; it does not append to it.
    FOrder = ordem.trimmed();
}

// ---- Reads ----------------------------------------------------------------------------------------------------

void TvxDAOBase::FindBase(qint32 Limit)
{
    QElapsedTimer relogio;
    // Timing runs only when LogDAO is set. Each restart measures one phase: building the SQL,
    // running it on the database, and filling the objects.
    const bool log = bool(LogDAO);
    if (log)
        relogio.start();
    qint64 tempoSql = 0, tempoBanco = 0, tempoDto = 0;
    try {
        IniciaSelect();
        QString S = MontaSQLFinal();
        // The limit follows the ORDER BY; a Limit of 0 or below reads every row.
        if (Limit > 0)
            S += QStringLiteral(" limit ") + QString::number(Limit) + QLatin1Char(' ');
        TvxQueryDoPool q(FQuery->Conn(), S, QueryPrivada(FParams));
        if (log)
            tempoSql = relogio.restart();
        QSqlQuery& resultado = q->Executa(FParams);
        if (log)
            tempoBanco = relogio.restart();
        FRtti.DataSetToEntityList(resultado, *FList);
        if (log)
            tempoDto = relogio.restart();
    } catch (const std::exception& e) {
        // Filters are cleared whether the read succeeds or fails, and any failure is rethrown as
        // EvxErro carrying the original message.
        LimpaFiltros();
        throw EvxErro(mensagemDe(e));
    }
    LimpaFiltros();
    if (log)
        LogDAO(QStringLiteral("DAO %1: %2 reg | monta SQL %3 ms, banco %4 ms, monta DTO %5 ms")
                   .arg(FRtti.NomeDoTipo())
                   .arg(FList->Count())
                   .arg(tempoSql)
                   .arg(tempoBanco)
                   .arg(tempoDto));
}

void TvxDAOBase::FindOffsetBase(qint32 Limit, qint32 Offset)
{
    try {
        IniciaSelect();
        QString S = MontaSQLFinal();
        // A negative offset is clamped to 0, and without a positive Limit no OFFSET is sent
        // either.
        if (Limit > 0)
            S += QStringLiteral(" limit ") + QString::number(Limit) + QStringLiteral(" offset ") +
                 QString::number(std::max(Offset, 0));
        // Every offset is another text: not worth keeping prepared.
        Executa(S, FParams, true, [this](QSqlQuery& r) { FRtti.DataSetToEntityList(r, *FList); });
    } catch (const std::exception& e) {
        // Unlike FindBase, this also drops FBase, so the next read returns to the full select.
        FBase.clear();
        LimpaFiltros();
        throw EvxErro(mensagemDe(e));
    }
    FBase.clear();
    LimpaFiltros();
}

qint32 TvxDAOBase::CountBase()
{
    IniciaSelect();
    const QString base = FBase;
    // The order is dropped for the count and restored afterwards. Filters and parameters are
    // deliberately left in place, so a FindOffset can follow with the same filters, as FindPage
    // does.
    const QString ordem = FOrder;
    FOrder.clear();
    qint32 n = 0;
    try {
        // For example: "select count(*) as qtd from (select … where …) as qcount". The first value
        // of the first row is the result, and no row gives 0.
        const QString S =
            QStringLiteral("select count(*) as qtd from (") + MontaSQLFinal() + QStringLiteral(") as qcount");
        Executa(S, FParams, false, [&n](QSqlQuery& r) {
            if (r.next())
                n = r.value(0).toInt();
        });
    } catch (...) {
        // The base and the order are restored on failure as well, before the exception is
        // rethrown.
        FOrder = ordem;
        FBase = base;
        throw;
    }
    FOrder = ordem;
    FBase = base;
    return n;
}

db::Field TvxDAOBase::FindFieldBase(const QString& aField)
{
    try {
        const QString C = FRtti.GetNomeCampo(aField);
        IniciaSelect();
        // FBase now holds the whole statement with its WHERE included, so a later read builds on
        // it.
        FBase = MontaSQLFinal();
        db::Query& q = FQuery->DataSet();
        q.close();
        q.setSql(FBase);
        // Only parameters whose names exist in the query are bound; any others are skipped.
        for (const TvxParam& p : FParams)
            if (db::Param* destino = q.params().find(p.Nome))
                *destino = ParaParametroDb(p);
        // Runs on the DAO's own dataset rather than the pool, and the returned field belongs to
        // that open dataset.
        q.open();
        LimpaFiltros();
        return q.findField(C);
    } catch (...) {
        LimpaFiltros();
        throw;
    }
}

void TvxDAOBase::ExecuteQueryBase(const QString& aQuery)
{
    // Runs the text exactly as given, with no parameters, after closing the dataset and dropping
    // any chosen base.
    FBase.clear();
    FQuery->Close();
    FQuery->Conn().execute(aQuery);
}

// ---- Insert or update -----------------------------------------------------------------------------------------

void TvxDAOBase::InsertOrUpdateBase(TvxObjeto& aValue, qint32 Empresa_Id)
{
    if (FMysql)
        InsertOrUpdateMy(aValue, Empresa_Id);
    else
        InsertOrUpdatePg(aValue);
}

QStringList TvxDAOBase::ColunasChavePg() const
{
    QStringList chaves;
    // empresa_id is never part of the key condition, so on UPDATE it goes into SET with the other
    // columns.
    for (const auto& p : FMeta.Propriedades)
        if (p.HasAttribute<PKPg>() && !p.IsIgnored(true) && p.ColumnNamePg() != QLatin1String("empresa_id"))
            chaves << p.ColumnNamePg();
    return chaves;
}

void TvxDAOBase::GravaRegistro(const QSqlRecord& registro, bool existe, const QStringList& chaves)
{
    QString tabela;
    FRtti.TableName(tabela, false);
    db::Params valores;
    QStringList nomes;
    // Each column is bound as :c0, :c1, … by its index, and null fields are bound as null.
    for (int i = 0; i < registro.count(); ++i)
        nomes << QStringLiteral("c%1").arg(i);
    valores.redefine(nomes);
    for (int i = 0; i < registro.count(); ++i) {
        const QSqlField f = registro.field(i);
        if (f.isNull())
            valores.at(i).setNull();
        else
            valores.at(i).setValue(f.value());
    }
    QString sql;
    if (existe) {
        QStringList sets, condicao;
        for (int i = 0; i < registro.count(); ++i) {
            // Column names are lowercased and must pass ExigeIdentificador before they are placed
            // in the statement text.
            const QString coluna = vxsql::ExigeIdentificador(registro.fieldName(i).toLower());
            if (chaves.contains(coluna, Qt::CaseInsensitive))
                condicao << coluna + QStringLiteral(" = :c") + QString::number(i);
            else
                sets << coluna + QStringLiteral(" = :c") + QString::number(i);
        }
        // For example, a record (id, nome, preco) with key {id} gives "UPDATE t SET nome = :c1,
        // preco = :c2 WHERE id = :c0". When there is no key column, nothing is sent either.
        if (sets.isEmpty() || condicao.isEmpty())
            return; // nothing but the key: the row already says it all
        sql = QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
              QStringLiteral(" WHERE ") + condicao.join(QStringLiteral(" AND "));
    } else {
        QStringList colunas, marcas;
        for (int i = 0; i < registro.count(); ++i) {
            colunas << vxsql::ExigeIdentificador(registro.fieldName(i).toLower());
            marcas << QStringLiteral(":c") + QString::number(i);
        }
        sql = QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) +
              QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    FQuery->Conn().execute(sql, valores);
}

void TvxDAOBase::InsertOrUpdatePg(TvxObjeto& aValue)
{
    db::Connection& conn = FQuery->Conn();
    {
        // The key select and the write see the same row: two stations writing one key do not interleave.
        db::Transaction transacao(conn);
        TvxParams parametros;
        QString sql;
        // Builds the select of the row by its key. Its record gives the column layout even when no
        // row matches.
        FSQl.MontaTable(aValue, sql, parametros);
        QSqlRecord registro;
        bool existe = false;
        Executa(sql + QStringLiteral(" FOR UPDATE"), parametros, false, [&](QSqlQuery& r) {
            existe = r.next();
            registro = r.record();
        });
        if (!existe)
            GeraChavePg(aValue);
        FRtti.SetPKPgNaEntidade(registro, aValue);
        FRtti.EntityToDataSet(registro, aValue, false);
        GravaRegistro(registro, existe, ColunasChavePg());
        // The reread below runs after the commit, outside the transaction.
        transacao.commit();
    }
    // Database defaults and generated values reach the caller.
    TvxParams parametros;
    QString sql;
    FSQl.SelectItem(aValue, sql, parametros);
    Executa(sql, parametros, false, [&](QSqlQuery& r) {
        if (r.next())
            FRtti.DataSetToEntity(r.record(), aValue);
    });
}

void TvxDAOBase::GeraChavePg(TvxObjeto& aValue)
{
    QString tabela, coluna;
    // Returns without a query when PKPgParaGerar reports no key to generate.
    if (!FRtti.PKPgParaGerar(aValue, tabela, coluna))
        return;
    // Table and column go in as SQL text literals, so nextval uses the sequence that owns the
    // serial column.
    const QString sql = QStringLiteral("select nextval(pg_get_serial_sequence(") + vxsql::TextoSQL(tabela, true) +
                        QStringLiteral(", ") + vxsql::TextoSQL(coluna, true) + QStringLiteral("))");
    qint64 chave = 0;
    Executa(sql, {}, false, [&chave](QSqlQuery& r) {
        if (r.next())
            chave = r.value(0).toLongLong();
    });
    // A result of 0 or below (no row, or no value) leaves the entity's key as it was.
    if (chave > 0)
        FRtti.SetPKPg(aValue, chave);
}

void TvxDAOBase::InsertOrUpdateMy(TvxObjeto& aValue, qint32 Empresa_Id)
{
    // The company is set before the existence check, so the check and the write both use it.
    if (Empresa_Id > 0)
        FRtti.SetEmpresaID(Empresa_Id, aValue);
    db::Connection& conn = FQuery->Conn();
    try {
        db::Transaction transacao(conn);
        TvxParams parametros;
        QString sql;
        FSQl.MontaVerificaExiste(aValue, sql, parametros);
        bool novo = true;
        Executa(sql, parametros, true, [&novo](QSqlQuery& r) { novo = !r.next(); });

        parametros.clear();
        sql.clear();
        FSQl.InsertItem(novo, aValue, sql, parametros);
        Executa(sql, parametros, true);
        // A new row takes the id the insert just generated; an existing row keeps the key it
        // already had.
        const qint64 chave = novo ? FQuery->UltimoId() : FRtti.GetAutoIncMy(aValue);
        FRtti.SetAutoIncMY(chave, aValue);
        transacao.commit();

        parametros.clear();
        sql.clear();
        FSQl.SelectItem(aValue, sql, parametros);
        Executa(sql, parametros, true, [&](QSqlQuery& r) {
            if (r.next())
                FRtti.DataSetToEntity(r.record(), aValue);
        });
    } catch (...) {
        // The query is closed and the base dropped on both paths.
        FQuery->Close();
        FBase.clear();
        throw;
    }
    FQuery->Close();
    FBase.clear();
}

// ---- Other writes ---------------------------------------------------------------------------------------------

void TvxDAOBase::InsertBase(bool IgnoreAutoInc, const TvxListaObjetos& Lista, qint32 Empresa_Id)
{
    // An empty list sends nothing.
    if (Lista.Count() == 0)
        return;
    if (Empresa_Id > 0)
        for (int i = 0; i < Lista.Count(); ++i)
            FRtti.SetEmpresaID(Empresa_Id, *Lista.ItemObjeto(i));
    // Values count columns times rows. For example, 12 columns × 5000 rows = 60000 takes the
    // literal path, while 12 × 4999 = 59988 stays parameterised.
    const qint64 valores = qint64(FRtti.QtdCamposInsert(IgnoreAutoInc)) * Lista.Count();
    QString sql;
    try {
        if (valores >= LimiteValoresParametros) {
            // Too many values for one parameterised statement: escaped literals, one statement.
            FSQl.InsertList(IgnoreAutoInc, Lista, sql);
            FQuery->Conn().execute(sql);
        } else {
            TvxParams parametros;
            FSQl.InsertList(IgnoreAutoInc, Lista, sql, parametros);
            ExecutaSQLParametros(sql, parametros);
        }
    } catch (...) {
        FBase.clear();
        throw;
    }
    FBase.clear();
}

void TvxDAOBase::InsertSemPkERetornoBase(const TvxObjeto& Item)
{
    // PostgreSQL only. The row is written like InsertOrUpdatePg, but nothing is read back into the
    // entity.
    if (FMysql)
        throw EvxErro(QStringLiteral("Função não suportada para Mysql"));
    db::Connection& conn = FQuery->Conn();
    db::Transaction transacao(conn);
    TvxParams parametros;
    QString sql;
    FSQl.MontaTable(Item, sql, parametros);
    QSqlRecord registro;
    bool existe = false;
    Executa(sql + QStringLiteral(" FOR UPDATE"), parametros, false, [&](QSqlQuery& r) {
        existe = r.next();
        registro = r.record();
    });
    const QStringList chaves = ColunasChavePg();
    FRtti.EntityToDataSet(registro, Item, true);
    // Removing the key columns from a new record leaves them out of the INSERT altogether.
    if (!existe) // the key column keeps its default
        for (const QString& chave : chaves)
            registro.remove(registro.indexOf(chave));
    GravaRegistro(registro, existe, chaves);
    transacao.commit();
    FBase.clear();
}

void TvxDAOBase::UpdateBase(const TvxObjeto& aValue)
{
    TvxParams parametros;
    QString sql;
    FSQl.Update(aValue, sql, parametros);
    ExecutaSQLParametros(sql, parametros);
}

void TvxDAOBase::UpdateBase(const QStringList& aCampos, const TvxObjeto& aValue)
{
    TvxParams parametros;
    QString sql;
    FSQl.Update(aValue, aCampos, sql, parametros);
    ExecutaSQLParametros(sql, parametros);
}

void TvxDAOBase::UpdateBase(const TCamposValor& aCampos, const TCamposValor& aChaves)
{
    TvxParams parametros;
    QString sql;
    // Only the key conditions pass through NormalizaNulos; the new values are sent as given.
    FSQl.Update(aCampos, NormalizaNulos(aChaves), sql, parametros);
    ExecutaSQLParametros(sql, parametros);
}

void TvxDAOBase::DeleteBase(const QString& aField, qint32 aValue, qint32 Empresa_Id)
{
    QString sql;
    // This delete has no parameters; the statement text is run directly on the connection.
    FSQl.Delete(aField, aValue, Empresa_Id, sql);
    FBase.clear();
    FQuery->Conn().execute(sql);
}

void TvxDAOBase::DeleteBase(const TCamposValor& aCampos, qint32 Empresa_Id)
{
    TvxParams parametros;
    QString sql;
    FSQl.Delete(NormalizaNulos(aCampos), Empresa_Id, sql, parametros);
    ExecutaSQLParametros(sql, parametros);
}

void TvxDAOBase::LoadFromExcelBase(const QString& aFileName, const TvxMapaCampos& aMapFields, TvxListaObjetos& aList)
{
    TvxExcelReader leitor(aFileName);
    // Rows of the spreadsheet become entities in aList according to the field map.
    FRtti.ExcelToEntityList(leitor, aMapFields, aList);
}

// ---- Change feed ----------------------------------------------------------------------------------------------

void TvxDAOBase::FindUpdateBase(Sincronizacao att, TvxListaObjetos& Dados)
{
    // `att` is passed by value, but its counters and dates are references, so the caller sees
    // every update. On page 1 the count comes first and the newest change last, so the page is
    // still filtered by the old DataInicio before MaxUpdateParaSincronizar moves it forward.
    if (att.Pagina == 1)
        ContaParaSincronizar(att.Empresa_id, att);
    try {
        FBase.clear();
        FSQl.SelectPaginado(att.Pagina, FBase);
        // Any filters the caller added before this call are discarded; only the date and company
        // filters below apply.
        LimpaFiltros();
        if (att.DataInicio > 0)
            AddWhereCampos({NovoCampoValor(QStringLiteral("updated_at"), att.DataInicio, twMaior)}, tAddAnd);
        if (FMysql && att.Empresa_id > 0)
            AddEmpresaIDBase(att.Empresa_id);
        Executa(MontaSQLFinal(), FParams, true, [&](QSqlQuery& r) { FRtti.DataSetToEntityList(r, Dados); });
    } catch (...) {
        FBase.clear();
        LimpaFiltros();
        throw;
    }
    FBase.clear();
    LimpaFiltros();
    if (att.Pagina == 1)
        MaxUpdateParaSincronizar(att.Empresa_id, att);
}

void TvxDAOBase::ContaParaSincronizar(qint32 Empresa_Id, Sincronizacao& att)
{
    // QtdPagina is zeroed first, so it stays 0 if the count fails.
    att.QtdPagina = 0;
    try {
        FSQl.Count(FBase);
        LimpaFiltros();
        if (att.DataInicio > 0)
            AddWhereCampos({NovoCampoValor(QStringLiteral("updated_at"), att.DataInicio, twMaior)}, tAddAnd);
        if (FMysql && Empresa_Id > 0)
            AddEmpresaIDBase(Empresa_Id);
        Executa(MontaSQLFinal(), FParams, false,
                [&](QSqlQuery& r) { att.QtdRegistros = r.next() ? r.value(0).toInt() : 0; });
        // Rounds up: with a page size of P, P + 1 rows give 2 pages, and 0 rows give 0 pages.
        att.QtdPagina = (att.QtdRegistros + TvxSQLBase::TamanhoPagina - 1) / TvxSQLBase::TamanhoPagina;
    } catch (...) {
        FBase.clear();
        LimpaFiltros();
        throw;
    }
    FBase.clear();
    LimpaFiltros();
}

void TvxDAOBase::MaxUpdateParaSincronizar(qint32 Empresa_Id, Sincronizacao& att)
{
    try {
        FSQl.MaxUpdate(FBase);
        LimpaFiltros();
        // No date filter here: the newest change is taken over all the company's rows.
        if (FMysql && Empresa_Id > 0)
            AddEmpresaIDBase(Empresa_Id);
        rtl::TDateTime maior = 0;
        Executa(MontaSQLFinal(), FParams, false, [&](QSqlQuery& r) {
            if (r.next())
                maior = dataHoraDoCampo(r.value(0));
        });
        // With no rows, or a null maximum, the start date is kept. Otherwise, the newest change
        // becomes both MaxDate and the next DataInicio.
        att.MaxDate = maior == 0 ? att.DataInicio : TDataHora(maior);
        att.DataInicio = att.MaxDate;
    } catch (...) {
        FBase.clear();
        LimpaFiltros();
        throw;
    }
    FBase.clear();
    LimpaFiltros();
}

QString TvxDAOBase::UltimoUpdateDataBase(qint32 Empresa_Id, const QString* CnpjEmitente)
{
    rtl::TDateTime maior = 0;
    try {
        FBase.clear();
        FSQl.UltimoUpdate(FBase);
        LimpaFiltros();
        // A CNPJ filters by issuer; otherwise the company filter applies, which only takes effect
        // on MySQL.
        if (CnpjEmitente)
            AddWhereCampos({NovoCampoValor(QStringLiteral("cnpjemitente"), *CnpjEmitente, twIgual)}, tAddAnd);
        else
            AddEmpresaIDBase(Empresa_Id);
        Executa(MontaSQLFinal(), FParams, false, [&](QSqlQuery& r) {
            if (r.next())
                maior = dataHoraDoCampo(r.value(0));
        });
    } catch (...) {
        FBase.clear();
        LimpaFiltros();
        throw;
    }
    FBase.clear();
    LimpaFiltros();
    return vxsql::DataHoraISO(maior);
}

void TvxDAOBase::ExigeJsonPermitido(bool permitido) const
{
    // The message names the entity type, taken from FRtti.
    if (!permitido)
        throw EvxErro(QStringLiteral("Os dados de %1 não podem ser exportados.").arg(FRtti.NomeDoTipo()));
}
