/*
 * Builds whole SQL statements for one mapped entity by placing the fragments FRtti returns (table
 * name, column lists, key conditions, value rows) around fixed keywords. Each public builder
 * writes into the caller's string and returns *this, so calls can be chained. The overloads taking
 * TvxParams have FRtti emit placeholders and fill the parameters instead of writing values inline.
 * The fragment built first gets the lower placeholder numbers. FPg settles the two dialect
 * differences handled here: the paging offset and the company filter on deletes.
 */
#include "Compartilhados/ORM/vxSQL.h"

#include "platform/rtl/Text.h"

#include <algorithm>

namespace {

// Placeholders one statement may carry on both servers (16-bit parameter counts of their protocols).
constexpr int kLimiteParametros = 65535;

} // namespace

// With comAlias the table comes back in its aliased form, which the SELECT builders use. Inserts,
// updates and deletes pass false.
QString TvxSQLBase::Tabela(bool comAlias)
{
    QString t;
    FRtti.TableName(t, comAlias);
    return t;
}

QString TvxSQLBase::SelectBase(const QString& campos)
{
    QString s = QStringLiteral("SELECT ") + campos + QStringLiteral(" FROM ") + Tabela(true);
    QString joins;
    FRtti.JoinTables(joins);
    // A blank join text (empty or spaces only) adds nothing, so an entity without joins gets no
    // stray spaces after the table.
    if (!rtl::isAllBlank(joins))
        s += QLatin1Char(' ') + joins + QLatin1Char(' ');
    return s;
}

TvxSQLBase& TvxSQLBase::Select(QString& aSQL)
{
    QString campos;
    FRtti.FieldsSelect(campos);
    aSQL = SelectBase(campos);
    return *this;
}

TvxSQLBase& TvxSQLBase::Select(const QStringList& aCampos, QString& aSQL)
{
    QString campos;
    FRtti.FieldsSelect(aCampos, campos);
    aSQL = SelectBase(campos);
    return *this;
}

// The key condition is built from aValue with aliases (second argument true), matching the aliased
// FROM that Select produces. When the condition is blank, no WHERE is added and the statement
// reads the whole table.
TvxSQLBase& TvxSQLBase::SelectItem(const TvxObjeto& aValue, QString& aSQL)
{
    Select(aSQL);
    QString chave;
    FRtti.WhereChave(aValue, true, chave);
    if (!rtl::isAllBlank(chave))
        aSQL += QStringLiteral(" where ") + chave + QLatin1Char(' ');
    return *this;
}

// Works like the other SelectItem, but the key values go into AParams as placeholders, and nothing
// follows the condition.
TvxSQLBase& TvxSQLBase::SelectItem(const TvxObjeto& aValue, QString& aSQL, TvxParams& AParams)
{
    Select(aSQL);
    QString chave;
    FRtti.WhereChave(aValue, true, chave, AParams);
    if (!rtl::isAllBlank(chave))
        aSQL += QStringLiteral(" WHERE ") + chave;
    return *this;
}

TvxSQLBase& TvxSQLBase::SelectAgrupado(const TCamposAgrupados& aCampos, QString& aSQL)
{
    QString campos;
    FRtti.FieldsSelect(aCampos, campos);
    aSQL = SelectBase(campos);
    QString grupo;
    FRtti.GroupFields(aCampos, grupo);
    if (!rtl::isAllBlank(grupo))
        aSQL += QStringLiteral(" GROUP BY ") + grupo;
    return *this;
}

// Appends, with a leading space, to whatever aSQL already holds. Rows are ordered by the primary
// keys so that page boundaries follow one fixed order.
TvxSQLBase& TvxSQLBase::SelectPaginado(int Pagina, QString& aSQL)
{
    QString campos, ordem;
    FRtti.FieldsSelect(campos);
    FRtti.OrderByPKs(ordem);
    const QString tamanho = QString::number(TamanhoPagina);
    aSQL += QLatin1Char(' ') + SelectBase(campos) + QStringLiteral(" ORDER BY ") + ordem;
    // PostgreSQL gets the offset as an expression the server evaluates. MySQL gets a number
    // computed here in 64 bits: Pagina 3 gives (3 - 1) * 300 = OFFSET 600, and Pagina 1 gives
    // OFFSET 0.
    if (FPg)
        aSQL += QStringLiteral("   LIMIT ") + tamanho + QStringLiteral(" OFFSET( ") + QString::number(Pagina) +
                QStringLiteral(" - 1) * ") + tamanho + QStringLiteral("   ");
    else
        aSQL += QStringLiteral("   LIMIT ") + tamanho + QStringLiteral(" OFFSET ") +
                QString::number((qint64(Pagina) - 1) * TamanhoPagina) + QStringLiteral("   ");
    return *this;
}

TvxSQLBase& TvxSQLBase::Count(QString& aSQL)
{
    aSQL = QStringLiteral(" SELECT count(*) as qtd from ") + Tabela(true);
    return *this;
}

TvxSQLBase& TvxSQLBase::MaxUpdate(QString& aSQL)
{
    aSQL = QStringLiteral(" SELECT max(updated_at) as max from ") + Tabela(true);
    return *this;
}

// Unlike MaxUpdate, this appends to aSQL and names the result column updated_at instead of max.
TvxSQLBase& TvxSQLBase::UltimoUpdate(QString& aSQL)
{
    aSQL += QStringLiteral(" SELECT max(updated_at) as updated_at FROM ") + Tabela(true);
    return *this;
}

void TvxSQLBase::InsertCabecalho(bool IgnoreAutoInc, QString& aSQL)
{
    QString campos;
    FRtti.FieldsInsert(IgnoreAutoInc, campos);
    aSQL +=
        QStringLiteral("INSERT INTO ") + Tabela(false) + QStringLiteral(" (") + campos + QStringLiteral(")  VALUES ");
}

// The ON DUPLICATE KEY UPDATE clause is added only when FieldsUpsert returns some text. It must
// follow the VALUES rows, which is why each insert builder calls this last.
void TvxSQLBase::InsertUpsert(bool IgnoreAutoInc, QString& aSQL)
{
    QString upsert;
    FRtti.FieldsUpsert(IgnoreAutoInc, upsert);
    if (!upsert.isEmpty())
        aSQL += QStringLiteral("  ON DUPLICATE KEY UPDATE  ") + upsert;
}

// Appends the header, then one row per object of Lista from ValuesInsert, then the optional upsert
// clause.
TvxSQLBase& TvxSQLBase::InsertList(bool IgnoreAutoInc, const TvxListaObjetos& Lista, QString& aSQL)
{
    InsertCabecalho(IgnoreAutoInc, aSQL);
    QString linhas;
    FRtti.ValuesInsert(IgnoreAutoInc, Lista, linhas);
    aSQL += linhas;
    InsertUpsert(IgnoreAutoInc, aSQL);
    return *this;
}

TvxSQLBase& TvxSQLBase::InsertList(bool IgnoreAutoInc, const TvxListaObjetos& Lista, QString& aSQL, TvxParams& AParams)
{
    InsertCabecalho(IgnoreAutoInc, aSQL);
    QString linhas;
    FRtti.ValuesInsert(IgnoreAutoInc, Lista, linhas, AParams);
    aSQL += linhas;
    InsertUpsert(IgnoreAutoInc, aSQL);
    return *this;
}

TvxSQLBase& TvxSQLBase::InsertItem(bool IgnoreAutoInc, const TvxObjeto& Item, QString& aSQL)
{
    InsertCabecalho(IgnoreAutoInc, aSQL);
    QString linha;
    FRtti.ValuesInsert(IgnoreAutoInc, Item, linha);
    aSQL += linha;
    InsertUpsert(IgnoreAutoInc, aSQL);
    return *this;
}

TvxSQLBase& TvxSQLBase::InsertItem(bool IgnoreAutoInc, const TvxObjeto& Item, QString& aSQL, TvxParams& AParams)
{
    InsertCabecalho(IgnoreAutoInc, aSQL);
    QString linha;
    FRtti.ValuesInsert(IgnoreAutoInc, Item, linha, AParams);
    aSQL += linha;
    InsertUpsert(IgnoreAutoInc, aSQL);
    return *this;
}

// Divides the placeholder limit by the number of insert columns: 12 columns give 65535 / 12 = 5461
// rows, using 65,532 placeholders. std::max keeps a mapping with no insert columns from dividing
// by zero; that case gives 65535.
int TvxSQLBase::LinhasPorLote(bool IgnoreAutoInc)
{
    return kLimiteParametros / std::max(1, FRtti.QtdCamposInsert(IgnoreAutoInc));
}

// Selects every insert column, autoincrement ones included (IgnoreAutoInc false), from the
// unaliased table. The key condition is also built without aliases.
TvxSQLBase& TvxSQLBase::MontaTable(const TvxObjeto& aValue, QString& aSQL)
{
    QString campos, chave;
    FRtti.FieldsInsert(false, campos);
    FRtti.WhereChave(aValue, false, chave);
    aSQL = QStringLiteral("SELECT ") + campos + QStringLiteral(" from ") + Tabela(false) + QStringLiteral(" WHERE ") +
           chave;
    return *this;
}

TvxSQLBase& TvxSQLBase::MontaTable(const TvxObjeto& aValue, QString& aSQL, TvxParams& AParams)
{
    QString campos, chave;
    FRtti.FieldsInsert(false, campos);
    FRtti.WhereChave(aValue, false, chave, AParams);
    aSQL = QStringLiteral("SELECT ") + campos + QStringLiteral(" from ") + Tabela(false) + QStringLiteral(" WHERE ") +
           chave;
    return *this;
}

// Reads only the key columns where the key equals aValue's, so any returned row shows that a
// record with that key exists.
TvxSQLBase& TvxSQLBase::MontaVerificaExiste(const TvxObjeto& aValue, QString& aSQL)
{
    QString campos, chave;
    FRtti.FieldsChave(campos);
    FRtti.WhereChave(aValue, true, chave);
    aSQL = QStringLiteral("SELECT ") + campos + QStringLiteral(" from ") + Tabela(true) + QStringLiteral(" WHERE ") +
           chave;
    return *this;
}

TvxSQLBase& TvxSQLBase::MontaVerificaExiste(const TvxObjeto& aValue, QString& aSQL, TvxParams& AParams)
{
    QString campos, chave;
    FRtti.FieldsChave(campos);
    FRtti.WhereChave(aValue, true, chave, AParams);
    aSQL = QStringLiteral("SELECT ") + campos + QStringLiteral(" from ") + Tabela(true) + QStringLiteral(" WHERE ") +
           chave;
    return *this;
}

// The SET list is built before the condition, so its placeholders carry the lower numbers.
#define VX_UPDATE(montaSet, montaCondicao)                                                                             \
    QString set, condicao;                                                                                             \
    montaSet;                                                                                                          \
    montaCondicao;                                                                                                     \
    aSQL += QStringLiteral("UPDATE ") + Tabela(false) + QStringLiteral(" SET ") + set + QStringLiteral(" WHERE ") +    \
            condicao;                                                                                                  \
    return *this

// Appends "UPDATE table SET ... WHERE key", with the SET list that FieldsUpdate builds from
// aValue. Names are unaliased on both sides.
TvxSQLBase& TvxSQLBase::Update(const TvxObjeto& aValue, QString& aSQL)
{
    VX_UPDATE(FRtti.FieldsUpdate(aValue, set), FRtti.WhereChave(aValue, false, condicao));
}

TvxSQLBase& TvxSQLBase::Update(const TvxObjeto& aValue, QString& aSQL, TvxParams& AParams)
{
    VX_UPDATE(FRtti.FieldsUpdate(aValue, set, AParams), FRtti.WhereChave(aValue, false, condicao, AParams));
}

// aCampos goes to FieldsUpdate to narrow the SET list to the named fields. The key condition still
// comes from aValue.
TvxSQLBase& TvxSQLBase::Update(const TvxObjeto& aValue, const QStringList& aCampos, QString& aSQL)
{
    VX_UPDATE(FRtti.FieldsUpdate(aValue, aCampos, set), FRtti.WhereChave(aValue, false, condicao));
}

TvxSQLBase& TvxSQLBase::Update(const TvxObjeto& aValue, const QStringList& aCampos, QString& aSQL, TvxParams& AParams)
{
    VX_UPDATE(FRtti.FieldsUpdate(aValue, aCampos, set, AParams), FRtti.WhereChave(aValue, false, condicao, AParams));
}

// Both arguments are field/value collections: aCampos becomes the SET assignments and aChaves the
// condition, so no entity instance is involved.
TvxSQLBase& TvxSQLBase::Update(const TCamposValor& aCampos, const TCamposValor& aChaves, QString& aSQL)
{
    VX_UPDATE(FRtti.FieldsUpdate(aCampos, set), FRtti.WhereUpdate(aChaves, condicao));
}

TvxSQLBase& TvxSQLBase::Update(const TCamposValor& aCampos, const TCamposValor& aChaves, QString& aSQL,
                               TvxParams& AParams)
{
    VX_UPDATE(FRtti.FieldsUpdate(aCampos, set, AParams), FRtti.WhereUpdate(aChaves, condicao, AParams));
}

#undef VX_UPDATE

TvxSQLBase& TvxSQLBase::Order(const TCamposOrder& aCampos, QString& aOrder)
{
    FRtti.FieldsOrder(aCampos, aOrder);
    return *this;
}

// The company filter is added only for MySQL and only for a positive id; Empresa_Id 0 or less
// leaves the condition as built. It is appended after the WHERE condition, so callers build that
// first.
void TvxSQLBase::DeleteEmpresa(qint64 Empresa_Id, QString& aSQL) const
{
    if (!FPg && Empresa_Id > 0)
        aSQL += QStringLiteral(" and empresa_id = ") + QString::number(Empresa_Id);
}

// GetNomeCampo turns aField into a column name, and aValue is written as a literal: aValue 42
// gives "DELETE FROM table WHERE column = 42", followed on MySQL by the company filter.
TvxSQLBase& TvxSQLBase::Delete(const QString& aField, qint64 aValue, qint64 Empresa_Id, QString& aSQL)
{
    aSQL = QStringLiteral("DELETE FROM ") + Tabela(false) + QStringLiteral(" WHERE ") + FRtti.GetNomeCampo(aField) +
           QStringLiteral(" = ") + QString::number(aValue);
    DeleteEmpresa(Empresa_Id, aSQL);
    return *this;
}

TvxSQLBase& TvxSQLBase::Delete(const TCamposValor& aCampos, qint64 Empresa_Id, QString& aSQL)
{
    QString condicao;
    FRtti.WhereUpdate(aCampos, condicao);
    aSQL = QStringLiteral("DELETE FROM ") + Tabela(false) + QStringLiteral(" WHERE ") + condicao;
    DeleteEmpresa(Empresa_Id, aSQL);
    return *this;
}

// The condition's values go into AParams, but the company filter is still written inline as a
// number.
TvxSQLBase& TvxSQLBase::Delete(const TCamposValor& aCampos, qint64 Empresa_Id, QString& aSQL, TvxParams& AParams)
{
    QString condicao;
    FRtti.WhereUpdate(aCampos, condicao, AParams);
    aSQL = QStringLiteral("DELETE FROM ") + Tabela(false) + QStringLiteral(" WHERE ") + condicao;
    DeleteEmpresa(Empresa_Id, aSQL);
    return *this;
}
