/*
 * Builds SQL fragments for one entity described by a TvxMetaClasse, in the PostgreSQL (Fpg) or
 * MySQL dialect: select, insert, update, key, order and group column lists, the table name, joins,
 * conditions and value rows. A fragment that depends only on metadata is kept in a process-wide
 * mutex-guarded cache keyed by qualified class name, dialect and method name, via comCache. A
 * fragment that carries entity values comes in two forms: literals from ValorParaSQL, or ":p_N"
 * placeholders from ParametroParaSQL, which appends the matching TvxParam. List builders append to
 * the caller's text, each item followed by a separator, and fechaLista trims the last one.
 */
#include "Compartilhados/ORM/vxRTTI.h"

#include "Compartilhados/ORM/vxErro.h"
#include "Compartilhados/ORM/vxExcelReader.h"
#include "Compartilhados/ORM/vxFuncoesSQL.h"
#include "Compartilhados/ORM/vxValorSQL.h"
#include "platform/rtl/Numbers.h"

#include <QHash>
#include <QMutex>
#include <QSqlField>
#include <cmath>

// ---- Fragment cache -------------------------------------------------------------------------------------------

namespace {

// All reads and writes of valores go through TCacheMetaRTTI, which holds lock for each access.
struct CacheMeta {
    QMutex lock;
    QHash<QString, QString> valores;
};

// Created on first use and never freed, so threads still running at program end find it intact.
CacheMeta& cacheMeta()
{
    static CacheMeta* cache = new CacheMeta;
    return *cache;
}

const QString kSeparador = QStringLiteral(", ");
// Five characters long; WhereUpdate and WhereChave pass 5 to fechaLista to cut exactly this
// separator.
const QString kAnd = QStringLiteral(" and ");
const QString kNull = QStringLiteral("null");

// The list convention: items were appended each with ", "; drop the last separator and end in one blank.
void fechaLista(QString& texto, bool houveItem, int tamanhoSeparador = 2)
{
    // For example, "a, b, " with houveItem becomes "a, b ". With no item nothing is chopped, but
    // the blank is still added.
    if (houveItem)
        texto.chop(tamanhoSeparador);
    texto += QLatin1Char(' ');
}

QString textoBool(bool v)
{
    // The capitalised text becomes part of cache keys, so Pg and each flag value get their own
    // entries.
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

// Groups TvxTipo by how a value is written as SQL; SemTexto covers types that cannot be written.
enum class Especie { Inteiro, Booleano, DataHora, Data, Hora, Numero, Texto, SemTexto };

Especie especie(const TvxPropriedade& p)
{
    switch (p.TipoDoValor()) {
    case TvxTipo::Integer:
    case TvxTipo::Int64:
        return Especie::Inteiro;
    case TvxTipo::Boolean:
        return Especie::Booleano;
    case TvxTipo::DataHora:
        return Especie::DataHora;
    case TvxTipo::Data:
        return Especie::Data;
    case TvxTipo::Hora:
        return Especie::Hora;
    case TvxTipo::Double:
    case TvxTipo::Currency:
        return Especie::Numero;
    case TvxTipo::String:
    case TvxTipo::Variant:
    case TvxTipo::Blob:
        return Especie::Texto;
    default:
        return Especie::SemTexto;
    }
}

[[noreturn]] void falhaSemTexto(const TvxPropriedade& p)
{
    throw EInvalidCast(
        QStringLiteral("Conversão inválida: a propriedade %1 (%2) não tem valor para SQL").arg(p.Nome, p.NomeTipo));
}

} // namespace

// On a miss AValor is cleared, so comCache builds the fragment into an empty text.
bool TCacheMetaRTTI::Obter(const QString& AChave, QString& AValor)
{
    CacheMeta& c = cacheMeta();
    QMutexLocker trava(&c.lock);
    const auto it = c.valores.constFind(AChave);
    if (it == c.valores.constEnd()) {
        AValor.clear();
        return false;
    }
    AValor = it.value();
    return true;
}

void TCacheMetaRTTI::Guardar(const QString& AChave, const QString& AValor)
{
    CacheMeta& c = cacheMeta();
    QMutexLocker trava(&c.lock);
    // Insert replaces any value already stored under the key; two threads building the same
    // fragment just store the same text.
    c.valores.insert(AChave, AValor);
}

int TCacheMetaRTTI::Quantidade()
{
    CacheMeta& c = cacheMeta();
    QMutexLocker trava(&c.lock);
    return int(c.valores.size());
}

// ---- Construction ---------------------------------------------------------------------------------------------

TvxRTTIBase::TvxRTTIBase(const TvxMetaClasse& meta, bool Pg)
    : FMeta(meta), Fpg(Pg), FPrefixoCache(meta.NomeQualificado() + QLatin1Char('|') + textoBool(Pg) + QLatin1Char('|'))
{
}

// For example, a class whose qualified name is "m.Cliente", on PostgreSQL with metodo
// "FieldsSelect", gives "m.Cliente|True|FieldsSelect".
QString TvxRTTIBase::MontaChaveCache(const QString& metodo) const
{
    return FPrefixoCache + metodo;
}

bool TvxRTTIBase::TemEmpresaID() const
{
    // Looks the property up by column name, so only a property mapped to that column counts.
    return FMeta.FindPropertyByColumn(QStringLiteral("empresa_id")) != nullptr;
}

// Runs `montar` only when the cache has no value for the key and the text starts empty; a text that already
// holds something gets the fragment appended and leaves the cache alone.
template <class F> static void comCache(const QString& chave, QString& texto, F&& montar)
{
    // A non-empty text carries the caller's own prefix, so the fragment is appended and kept out
    // of the cache; otherwise a cached entry would hold that prefix.
    if (!texto.isEmpty()) {
        montar(texto);
        return;
    }
    // On a hit, Obter writes the cached fragment straight into texto.
    if (TCacheMetaRTTI::Obter(chave, texto))
        return;
    montar(texto);
    // texto started empty, so what is stored is the fragment alone.
    TCacheMetaRTTI::Guardar(chave, texto);
}

// ---- Select, table, joins -------------------------------------------------------------------------------------

TvxRTTIBase& TvxRTTIBase::FieldsSelect(QString& aFields)
{
    // Depends only on metadata and dialect, so the whole list is cached once per class and
    // dialect.
    comCache(MontaChaveCache(QStringLiteral("FieldsSelect")), aFields, [this](QString& t) {
        bool item = false;
        for (const auto& p : FMeta.Propriedades) {
            if (!p.IsMapped(Fpg))
                continue;
            t += p.SelectColumn(Fpg) + kSeparador;
            item = true;
        }
        fechaLista(t, item);
    });
    return *this;
}

// Not cached, because it depends on aCampos. An aggregated column is wrapped, e.g. a sum field
// gives "sum(<ref>) as <result col>, ".
TvxRTTIBase& TvxRTTIBase::FieldsSelect(const TCamposAgrupados& aCampos, QString& aFields)
{
    bool item = false;
    for (const TCampoAgrupado& c : aCampos) {
        const TvxPropriedade* p = FMeta.FindPropertyByColumn(c.Nome());
        if (!p || !p->IsMapped(Fpg))
            continue;
        const QString coluna = p->ColumnRef(Fpg, true);
        // TCATNenhum fields are the same ones GroupFields puts in GROUP BY, so the select list and
        // the grouping agree.
        switch (c.Tipo()) {
        case TCATMin:
            aFields += QStringLiteral("min(") + coluna + QLatin1Char(')');
            break;
        case TCATMax:
            aFields += QStringLiteral("max(") + coluna + QLatin1Char(')');
            break;
        case TCATSum:
            aFields += QStringLiteral("sum(") + coluna + QLatin1Char(')');
            break;
        case TCATNenhum:
            aFields += coluna;
            break;
        }
        aFields += QStringLiteral(" as ") + p->ResultColumn(Fpg) + kSeparador;
        item = true;
    }
    fechaLista(aFields, item);
    return *this;
}

TvxRTTIBase& TvxRTTIBase::FieldsSelect(const QStringList& aCampos, QString& aFields)
{
    bool item = false;
    for (const QString& nome : aCampos) {
        // Names are lowercased before lookup; an unknown or unmapped name is skipped without
        // error.
        const TvxPropriedade* p = FMeta.FindPropertyByColumn(nome.toLower());
        if (!p || !p->IsMapped(Fpg))
            continue;
        aFields += p->SelectColumn(Fpg) + kSeparador;
        item = true;
    }
    fechaLista(aFields, item);
    return *this;
}

TvxRTTIBase& TvxRTTIBase::TableName(QString& aTableName, bool SetAlias)
{
    const Tabela* tabela = FMeta.GetAttribute<Tabela>();
    if (!tabela)
        return *this;
    auto montar = [&](QString& t) {
        // montar assigns rather than appends, so a non-empty aTableName is overwritten, not
        // extended.
        t = (Fpg ? tabela->NamePg() : tabela->NameMy()).toLower();
        if (SetAlias && !tabela->Alias().isEmpty())
            t += QLatin1Char(' ') + tabela->Alias().toLower();
    };
    if (!aTableName.isEmpty()) {
        montar(aTableName);
        return *this;
    }
    // SetAlias is part of the key, so the name with and without the alias are cached separately.
    comCache(MontaChaveCache(QStringLiteral("TableName") + textoBool(SetAlias)), aTableName, montar);
    return *this;
}

TvxRTTIBase& TvxRTTIBase::JoinTables(QString& aJoinTables)
{
    // Cleared first so the cached path is always taken, which throws away earlier content.
    aJoinTables.clear();
    comCache(MontaChaveCache(QStringLiteral("JoinTables")), aJoinTables, [this](QString& t) {
        // PostgreSQL reads RelacionamentoPg and MySQL reads RelacionamentoMy; with neither
        // attribute the join is an empty text, which is cached too.
        const TvxRelacionamento* r = Fpg ? static_cast<const TvxRelacionamento*>(FMeta.GetAttribute<RelacionamentoPg>())
                                         : FMeta.GetAttribute<RelacionamentoMy>();
        t = r ? r->Join().toLower() : QString();
    });
    return *this;
}

// ---- Conditions -----------------------------------------------------------------------------------------------

TvxRTTIBase& TvxRTTIBase::AddWhere(const TCamposValor& aCampos, TTipoAddWhere aTipo, QString& aWhare)
{
    // tAddAnd joins with " and "; any other value joins with " or ".
    const QString sep = aTipo == tAddAnd ? kAnd : QStringLiteral(" or ");
    bool item = false;
    for (const TCampoValor& c : aCampos) {
        const TvxPropriedade* p = FMeta.FindPropertyByColumn(c.Nome());
        if (!p || p->IsIgnored(Fpg))
            continue;
        aWhare += c.GetWhere(Fpg, *p, true) + sep;
        item = true;
    }
    if (item)
        aWhare.chop(sep.size());
    // Whatever aWhare held before is wrapped together with the new conditions, e.g. "(X and Y)".
    aWhare = QLatin1Char('(') + aWhare + QLatin1Char(')');
    return *this;
}

TvxRTTIBase& TvxRTTIBase::AddWhere(const TCamposValor& aCampos, TTipoAddWhere aTipo, QString& aWhare,
                                   TvxParams& AParams)
{
    const QString sep = aTipo == tAddAnd ? kAnd : QStringLiteral(" or ");
    bool item = false;
    for (const TCampoValor& c : aCampos) {
        const TvxPropriedade* p = FMeta.FindPropertyByColumn(c.Nome());
        if (!p || p->IsIgnored(Fpg))
            continue;
        // Same as the literal overload, but GetWhere appends the values to AParams as parameters.
        aWhare += c.GetWhere(Fpg, *p, true, AParams) + sep;
        item = true;
    }
    if (item)
        aWhare.chop(sep.size());
    aWhare = QLatin1Char('(') + aWhare + QLatin1Char(')');
    return *this;
}

TvxRTTIBase& TvxRTTIBase::WhereUpdate(const TCamposValor& aCampos, QString& aWhareUpdate)
{
    bool item = false;
    for (const TCampoValor& c : aCampos) {
        const TvxPropriedade* p = FMeta.FindPropertyByColumn(c.Nome());
        if (!p || p->IsIgnored(Fpg))
            continue;
        aWhareUpdate += c.GetWhere(Fpg, *p, false) + kAnd;
        item = true;
    }
    // Cuts the last " and " (5 characters) and ends in a blank.
    fechaLista(aWhareUpdate, item, 5);
    return *this;
}

TvxRTTIBase& TvxRTTIBase::WhereUpdate(const TCamposValor& aCampos, QString& aWhareUpdate, TvxParams& AParams)
{
    bool item = false;
    for (const TCampoValor& c : aCampos) {
        const TvxPropriedade* p = FMeta.FindPropertyByColumn(c.Nome());
        if (!p || p->IsIgnored(Fpg))
            continue;
        aWhareUpdate += c.GetWhere(Fpg, *p, false, AParams) + kAnd;
        item = true;
    }
    fechaLista(aWhareUpdate, item, 5);
    return *this;
}

TvxRTTIBase& TvxRTTIBase::WhereChave(const TvxObjeto& aEntity, bool AliasTable, QString& aWhereChave)
{
    bool item = false;
    for (const auto& p : FMeta.Propriedades) {
        if (!p.IsPK(Fpg))
            continue;
        // Each primary key column is compared with its literal value; a composite key gives "k1 =
        // v1 and k2 = v2 ".
        aWhereChave += p.ColumnRef(Fpg, AliasTable) + QStringLiteral(" = ") + ValorParaSQL(p, aEntity, false) + kAnd;
        item = true;
    }
    fechaLista(aWhereChave, item, 5);
    return *this;
}

TvxRTTIBase& TvxRTTIBase::WhereChave(const TvxObjeto& aEntity, bool AliasTable, QString& aWhereChave,
                                     TvxParams& AParams)
{
    bool item = false;
    for (const auto& p : FMeta.Propriedades) {
        if (!p.IsPK(Fpg))
            continue;
        aWhereChave +=
            p.ColumnRef(Fpg, AliasTable) + QStringLiteral(" = ") + ParametroParaSQL(p, aEntity, AParams) + kAnd;
        item = true;
    }
    fechaLista(aWhereChave, item, 5);
    return *this;
}

// ---- Order and group ------------------------------------------------------------------------------------------

TvxRTTIBase& TvxRTTIBase::FieldsOrder(const TCamposOrder& aCampos, QString& aOrder)
{
    bool item = false;
    for (const TCampoOrder& c : aCampos) {
        QString coluna;
        if (c.Raw()) {
            // Written into the statement as given: only a column of this entity or a plain identifier.
            coluna = vxsql::ExigeIdentificador(c.Nome());
        } else {
            const TvxPropriedade* p = FMeta.FindPropertyByColumn(c.Nome());
            if (!p || !p->IsMapped(Fpg))
                continue;
            coluna = p->ColumnRef(Fpg, c.AdicionaAlias());
        }
        // Raw names bypass the property lookup, so an unknown raw name still appears as long as it
        // is a valid identifier.
        aOrder += coluna + (c.Tipo() == tcoCrescente ? QStringLiteral(" asc") : QStringLiteral(" desc")) + kSeparador;
        item = true;
    }
    // With no items aOrder is left exactly as it was, without a trailing blank, unlike the other
    // list builders.
    if (item)
        fechaLista(aOrder, true);
    return *this;
}

TvxRTTIBase& TvxRTTIBase::GroupFields(const TCamposAgrupados& aCampos, QString& aGroup)
{
    bool item = false;
    for (const TCampoAgrupado& c : aCampos) {
        // Only plain (non-aggregated) fields belong in GROUP BY.
        if (c.Tipo() != TCATNenhum)
            continue;
        const TvxPropriedade* p = FMeta.FindPropertyByColumn(c.Nome());
        if (!p || !p->IsMapped(Fpg))
            continue;
        aGroup += p->ColumnRef(Fpg, true) + kSeparador;
        item = true;
    }
    fechaLista(aGroup, item);
    return *this;
}

// ---- Insert, keys, upsert -------------------------------------------------------------------------------------

TvxRTTIBase& TvxRTTIBase::FieldsInsert(bool IgnoreAutoInc, QString& aFields)
{
    // IgnoreAutoInc is part of the key because it changes which columns are insertable.
    comCache(MontaChaveCache(QStringLiteral("FieldsInsert") + textoBool(IgnoreAutoInc)), aFields, [&](QString& t) {
        bool item = false;
        for (const auto& p : FMeta.Propriedades) {
            if (!p.IsInsertColumn(IgnoreAutoInc, Fpg))
                continue;
            t += p.ColumnRef(Fpg, false) + kSeparador;
            item = true;
        }
        fechaLista(t, item);
    });
    return *this;
}

int TvxRTTIBase::QtdCamposInsert(bool IgnoreAutoInc)
{
    const QString chave = MontaChaveCache(QStringLiteral("QtdCamposInsert") + textoBool(IgnoreAutoInc));
    QString texto;
    // The count shares the string cache and is stored as decimal text.
    if (TCacheMetaRTTI::Obter(chave, texto))
        return texto.toInt(); // a text that is no number reads as 0
    int n = 0;
    for (const auto& p : FMeta.Propriedades)
        if (p.IsInsertColumn(IgnoreAutoInc, Fpg))
            ++n;
    TCacheMetaRTTI::Guardar(chave, QString::number(n));
    return n;
}

TvxRTTIBase& TvxRTTIBase::FieldsChave(QString& aFields)
{
    comCache(MontaChaveCache(QStringLiteral("FieldsChave")), aFields, [this](QString& t) {
        bool item = false;
        for (const auto& p : FMeta.Propriedades) {
            if (!p.IsPK(Fpg))
                continue;
            t += p.ColumnRef(Fpg, true) + kSeparador;
            item = true;
        }
        fechaLista(t, item);
    });
    return *this;
}

TvxRTTIBase& TvxRTTIBase::OrderByPKs(QString& aOrder)
{
    // Cleared so the cache is used; the key columns follow the order of Propriedades, each with
    // the table alias.
    aOrder.clear();
    comCache(MontaChaveCache(QStringLiteral("OrderByPKs")), aOrder, [this](QString& t) {
        bool item = false;
        for (const auto& p : FMeta.Propriedades) {
            if (!p.IsPK(Fpg))
                continue;
            t += p.ColumnRef(Fpg, true) + kSeparador;
            item = true;
        }
        fechaLista(t, item);
    });
    return *this;
}

TvxRTTIBase& TvxRTTIBase::FieldsUpsert(bool IgnoreAutoInc, QString& aUpsert)
{
    // MySQL only: on PostgreSQL aUpsert is cleared and nothing is built.
    if (Fpg) {
        aUpsert.clear();
        return *this;
    }
    comCache(MontaChaveCache(QStringLiteral("FieldsUpsert") + textoBool(IgnoreAutoInc)), aUpsert, [&](QString& t) {
        bool item = false;
        for (const auto& p : FMeta.Propriedades) {
            // The MySQL column name and the MySQL insert rule are used directly, since this branch
            // runs only for MySQL.
            const QString coluna = p.ColumnNameMy();
            // An insertable column takes the incoming row's value. An auto-increment column that
            // is not inserted is set through LAST_INSERT_ID(col), so that on a duplicate key
            // LAST_INSERT_ID returns the existing row's id.
            if (p.IsInsertColumn(IgnoreAutoInc, false))
                t += coluna + QStringLiteral(" = VALUES(") + coluna + QStringLiteral(")") + kSeparador;
            else if (p.HasAttribute<AutoIncMy>())
                t += coluna + QStringLiteral(" = LAST_INSERT_ID(") + coluna + QStringLiteral(")") + kSeparador;
            else
                continue;
            item = true;
        }
        fechaLista(t, item);
    });
    return *this;
}

// ---- Update lists and value rows ------------------------------------------------------------------------------

TvxRTTIBase& TvxRTTIBase::FieldsUpdate(const TvxObjeto& aValue, QString& aFieldsUpdate)
{
    bool item = false;
    for (const auto& p : FMeta.Propriedades) {
        if (!p.IsUpdateColumn(Fpg))
            continue;
        // Writes "col = literal, " for every updatable property of the entity; not cached, because
        // it holds values.
        aFieldsUpdate += p.ColumnRef(Fpg, false) + QStringLiteral(" = ") + ValorParaSQL(p, aValue, false) + kSeparador;
        item = true;
    }
    fechaLista(aFieldsUpdate, item);
    return *this;
}

TvxRTTIBase& TvxRTTIBase::FieldsUpdate(const TvxObjeto& aValue, QString& aFieldsUpdate, TvxParams& AParams)
{
    bool item = false;
    for (const auto& p : FMeta.Propriedades) {
        if (!p.IsUpdateColumn(Fpg))
            continue;
        aFieldsUpdate +=
            p.ColumnRef(Fpg, false) + QStringLiteral(" = ") + ParametroParaSQL(p, aValue, AParams) + kSeparador;
        item = true;
    }
    fechaLista(aFieldsUpdate, item);
    return *this;
}

TvxRTTIBase& TvxRTTIBase::FieldsUpdate(const TvxObjeto& aValue, const QStringList& aCampos, QString& aFieldsUpdate)
{
    bool item = false;
    for (const QString& nome : aCampos) {
        // Only the listed names, lowercased; a name that is unknown or not updatable is skipped.
        const TvxPropriedade* p = FMeta.FindPropertyByColumn(nome.toLower());
        if (!p || !p->IsUpdateColumn(Fpg))
            continue;
        aFieldsUpdate +=
            p->ColumnRef(Fpg, false) + QStringLiteral(" = ") + ValorParaSQL(*p, aValue, false) + kSeparador;
        item = true;
    }
    fechaLista(aFieldsUpdate, item);
    return *this;
}

TvxRTTIBase& TvxRTTIBase::FieldsUpdate(const TvxObjeto& aValue, const QStringList& aCampos, QString& aFieldsUpdate,
                                       TvxParams& AParams)
{
    bool item = false;
    for (const QString& nome : aCampos) {
        const TvxPropriedade* p = FMeta.FindPropertyByColumn(nome.toLower());
        if (!p || !p->IsUpdateColumn(Fpg))
            continue;
        aFieldsUpdate +=
            p->ColumnRef(Fpg, false) + QStringLiteral(" = ") + ParametroParaSQL(*p, aValue, AParams) + kSeparador;
        item = true;
    }
    fechaLista(aFieldsUpdate, item);
    return *this;
}

TvxRTTIBase& TvxRTTIBase::FieldsUpdate(const TCamposValor& aCampos, QString& aFieldsUpdate)
{
    bool item = false;
    for (const TCampoValor& c : aCampos) {
        const TvxPropriedade* p = FMeta.FindPropertyByColumn(c.Nome());
        if (!p || p->IsIgnored(Fpg))
            continue;
        // Assignments come from the field/value pairs, not from an entity; a field is skipped only
        // when it is unknown or ignored.
        aFieldsUpdate += c.GetSetValues(Fpg, *p, false) + kSeparador;
        item = true;
    }
    fechaLista(aFieldsUpdate, item);
    return *this;
}

TvxRTTIBase& TvxRTTIBase::FieldsUpdate(const TCamposValor& aCampos, QString& aFieldsUpdate, TvxParams& AParams)
{
    bool item = false;
    for (const TCampoValor& c : aCampos) {
        const TvxPropriedade* p = FMeta.FindPropertyByColumn(c.Nome());
        if (!p || p->IsIgnored(Fpg))
            continue;
        aFieldsUpdate += c.GetSetValues(Fpg, *p, false, AParams) + kSeparador;
        item = true;
    }
    fechaLista(aFieldsUpdate, item);
    return *this;
}

TvxRTTIBase& TvxRTTIBase::ValuesInsert(bool IgnoreAutoInc, const TvxObjeto& Item, QString& aValues)
{
    // Iterates Propriedades with the same IsInsertColumn rule as FieldsInsert, so the values line
    // up with that column list. Unlike the list builders, it does not test whether any item was
    // added before chopping.
    for (const auto& p : FMeta.Propriedades)
        if (p.IsInsertColumn(IgnoreAutoInc, Fpg))
            aValues += ValorParaSQL(p, Item, false) + kSeparador;
    aValues.chop(2);
    aValues = QLatin1Char('(') + aValues + QLatin1Char(')');
    return *this;
}

TvxRTTIBase& TvxRTTIBase::ValuesInsert(bool IgnoreAutoInc, const TvxObjeto& Item, QString& aValues, TvxParams& AParams)
{
    for (const auto& p : FMeta.Propriedades)
        if (p.IsInsertColumn(IgnoreAutoInc, Fpg))
            aValues += ParametroParaSQL(p, Item, AParams) + kSeparador;
    aValues.chop(2);
    aValues = QLatin1Char('(') + aValues + QLatin1Char(')');
    return *this;
}

TvxRTTIBase& TvxRTTIBase::ValuesInsert(bool IgnoreAutoInc, const TvxListaObjetos& Lista, QString& aValues)
{
    // Rows are joined as "(r1), (r2) " with a trailing blank, e.g. "(1, 'a'), (2, 'b') ".
    for (int i = 0; i < Lista.Count(); ++i) {
        QString linha;
        ValuesInsert(IgnoreAutoInc, *Lista.ItemObjeto(i), linha);
        aValues += linha + kSeparador;
    }
    aValues.chop(2);
    aValues += QLatin1Char(' ');
    return *this;
}

TvxRTTIBase& TvxRTTIBase::ValuesInsert(bool IgnoreAutoInc, const TvxListaObjetos& Lista, QString& aValues,
                                       TvxParams& AParams)
{
    // The insertable properties once; the placeholders run row by row, left to right.
    std::vector<const TvxPropriedade*> colunas;
    for (const auto& p : FMeta.Propriedades)
        if (p.IsInsertColumn(IgnoreAutoInc, Fpg))
            colunas.push_back(&p);
    // Each placeholder name comes from AParams' size, so from an empty list with 3 columns and 2
    // rows, row one gets :p_0 to :p_2 and row two :p_3 to :p_5.
    for (int i = 0; i < Lista.Count(); ++i) {
        const TvxObjeto& item = *Lista.ItemObjeto(i);
        QString linha;
        for (const TvxPropriedade* p : colunas)
            linha += ParametroParaSQL(*p, item, AParams) + kSeparador;
        linha.chop(2);
        aValues += QLatin1Char('(') + linha + QLatin1Char(')') + kSeparador;
    }
    aValues.chop(2);
    aValues += QLatin1Char(' ');
    return *this;
}

QString TvxRTTIBase::GetNomeCampo(const QString& aCampo) const
{
    // A mapped name gives its unaliased column reference; any other name is lowercased and passed
    // through vxsql::ExigeIdentificador.
    const TvxPropriedade* p = FMeta.FindPropertyByColumn(aCampo.toLower());
    if (p)
        return p->ColumnRef(Fpg, false);
    return vxsql::ExigeIdentificador(aCampo.toLower());
}

// ---- Values ---------------------------------------------------------------------------------------------------

QString TvxRTTIBase::ValorParaSQL(const TvxPropriedade& p, const TvxObjeto& entity, bool display) const
{
    // A null or empty value becomes null before the type check, so even a property of an
    // unwritable type yields null without throwing.
    if (p.IsNullOrEmpty(&entity))
        return kNull;
    const Especie e = especie(p);
    if (e == Especie::SemTexto)
        falhaSemTexto(p);
    const Variant v = p.GetValueOrNull(&entity);
    // Display mode gives bare text without quotes.
    const auto aspas = [display](const QString& s) { return display ? s : QLatin1Char('\'') + s + QLatin1Char('\''); };
    switch (e) {
    case Especie::Inteiro: {
        const qint64 n = v.toInt64();
        // A zero foreign key means no reference: 0 in a FK column gives null, not "0".
        if (n == 0 && p.IsFK(Fpg))
            return kNull;
        return QString::number(n);
    }
    case Especie::Booleano: {
        const bool b = v.toBoolean();
        // Display mode shows Sim or Não, and BooleanFalseNull does not apply there.
        if (display)
            return b ? QStringLiteral("Sim") : QStringLiteral("Não");
        if (b)
            return Fpg ? QStringLiteral("'true'") : QStringLiteral("1");
        if (p.HasAttribute<BooleanFalseNull>())
            return kNull;
        return Fpg ? QStringLiteral("'false'") : QStringLiteral("0");
    }
    case Especie::DataHora: {
        const rtl::TDateTime d = v.toDateTime();
        // A date-time of 0 means no value and gives null, in display mode too.
        if (d == 0)
            return kNull;
        return display ? rtl::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), d) : aspas(vxsql::DataHoraISO(d));
    }
    case Especie::Data: {
        const rtl::TDateTime d = v.toDateTime();
        if (d == 0) // a date of 0 is no date
            return kNull;
        return display ? rtl::formatDateTime(QStringLiteral("dd/mm/yyyy"), d) : aspas(vxsql::DataISO(d));
    }
    case Especie::Hora: {
        const rtl::TDateTime d = v.toDateTime();
        // Unlike dates, a time of 0 has no null rule and is written as a time.
        return display ? rtl::formatDateTime(QStringLiteral("hh:nn:ss"), d) : aspas(vxsql::HoraISO(d));
    }
    case Especie::Numero: {
        // Display uses a decimal comma; SQL text uses a point.
        const QChar sep = display ? QLatin1Char(',') : QLatin1Char('.');
        const int precisao = p.FieldPrecision();
        // A Currency value is formatted from its own type and tested by its raw value, not through
        // double.
        if (v.tipo() == Variant::Tipo::Currency) {
            const rtl::Currency c = v.toCurrency();
            if (c.raw() == 0 && p.HasAttribute<DoubleZeroNull>())
                return kNull;
            return vxsql::NumeroTexto(c, precisao, sep);
        }
        const double d = v.toDouble();
        if (d == 0 && p.HasAttribute<DoubleZeroNull>())
            return kNull;
        // NaN and infinities throw, in display mode as well.
        if (!std::isfinite(d))
            throw EInvalidCast(
                QStringLiteral("Conversão inválida: a propriedade %1 não tem um número finito").arg(p.Nome));
        return vxsql::NumeroTexto(d, precisao, sep);
    }
    // Texto goes on to the string handling below; SemTexto has already thrown.
    case Especie::Texto:
    case Especie::SemTexto:
        break;
    }
    const int max = p.FieldMaxSize();
    // Text is cut to FieldMaxSize when that is positive; zero or less means no limit.
    const QString texto = max > 0 ? CortaTexto(v.toString(), max) : v.toString();
    if (display)
        return texto;
    // VazioNull turns an empty string into null in SQL form only.
    if (texto.isEmpty() && p.HasAttribute<VazioNull>())
        return kNull;
    // Quoting and escaping depend on the dialect.
    return vxsql::TextoSQL(texto, Fpg);
}

TvxParam TvxRTTIBase::ValorParaParametro(const TvxPropriedade& p, const TvxObjeto& entity) const
{
    // Starts as a null Text parameter; the type is set from the kind before the null check, so a
    // null parameter still carries its field type.
    TvxParam r;
    r.Valor = Variant::Null();
    r.Tipo = db::FieldType::Text;
    const Especie e = especie(p);
    switch (e) {
    case Especie::Inteiro:
        r.Tipo = p.TipoDoValor() == TvxTipo::Int64 ? db::FieldType::LargeInt : db::FieldType::Integer;
        break;
    case Especie::Booleano:
        r.Tipo = db::FieldType::Boolean;
        break;
    case Especie::DataHora:
        r.Tipo = db::FieldType::Timestamp;
        break;
    case Especie::Data:
        r.Tipo = db::FieldType::Date;
        break;
    case Especie::Hora:
        r.Tipo = db::FieldType::Time;
        break;
    case Especie::Numero:
        r.Tipo = db::FieldType::Float;
        break;
    case Especie::Texto:
        break;
    case Especie::SemTexto:
        // Unlike ValorParaSQL, an unwritable type throws here even when the value is empty.
        falhaSemTexto(p);
    }
    if (p.IsNullOrEmpty(&entity))
        return r;
    const Variant v = p.GetValueOrNull(&entity);
    switch (e) {
    case Especie::Inteiro: {
        const qint64 n = v.toInt64();
        // A zero foreign key leaves Valor null; Integer properties are narrowed to qint32, Int64
        // properties stay 64-bit.
        if (!(n == 0 && p.IsFK(Fpg)))
            r.Valor = r.Tipo == db::FieldType::LargeInt ? Variant(n) : Variant(qint32(n));
        break;
    }
    case Especie::Booleano: {
        const bool b = v.toBoolean();
        // false stays null only under BooleanFalseNull; true is always set.
        if (b || !p.HasAttribute<BooleanFalseNull>())
            r.Valor = Variant(b);
        break;
    }
    case Especie::DataHora:
    case Especie::Data: {
        const rtl::TDateTime d = v.toDateTime();
        if (d != 0) {
            // To the second, as the literal form writes it.
            const QString iso = vxsql::DataHoraISO(d);
            // Date properties also go through the date-time text, so a Date parameter is built
            // from a timestamp cut to the second.
            r.Valor = Variant(
                TDataHora(rtl::fromQDateTime(QDateTime::fromString(iso, QStringLiteral("yyyy-MM-dd hh:mm:ss")))));
        }
        break;
    }
    case Especie::Hora:
        // No zero check, the same as the literal form.
        r.Valor = Variant(
            THora(rtl::fromQTime(QTime::fromString(vxsql::HoraISO(v.toDateTime()), QStringLiteral("hh:mm:ss")))));
        break;
    case Especie::Numero: {
        const int precisao = p.FieldPrecision();
        if (v.tipo() == Variant::Tipo::Currency) {
            rtl::Currency c = v.toCurrency();
            if (c.raw() == 0 && p.HasAttribute<DoubleZeroNull>())
                break;
            // Precision 1 to 3 rounds by formatting to that many decimals and parsing back, e.g.
            // precision 2 keeps two decimals; any other precision leaves the value as it is.
            if (precisao >= 1 && precisao < 4)
                c = rtl::strToCurr(rtl::formatFixed(c, precisao));
            r.Valor = Variant(c);
            break;
        }
        const double d = v.toDouble();
        if (d == 0 && p.HasAttribute<DoubleZeroNull>())
            break;
        // A double is rounded to the field's precision before binding.
        r.Valor = Variant(vxsql::ArredondaPrecisao(d, precisao));
        break;
    }
    case Especie::Texto: {
        const int max = p.FieldMaxSize();
        const QString texto = max > 0 ? CortaTexto(v.toString(), max) : v.toString();
        if (!(texto.isEmpty() && p.HasAttribute<VazioNull>()))
            r.Valor = Variant(texto);
        break;
    }
    case Especie::SemTexto:
        break;
    }
    return r;
}

QString TvxRTTIBase::ParametroParaSQL(const TvxPropriedade& p, const TvxObjeto& entity, TvxParams& AParams) const
{
    TvxParam param = ValorParaParametro(p, entity);
    // Named from the count so far: with two parameters already present, this one is p_2 and the
    // text returned is ":p_2".
    param.Nome = QStringLiteral("p_") + QString::number(AParams.size());
    AParams.append(param);
    return QLatin1Char(':') + param.Nome;
}

QString TvxRTTIBase::GetValueFromName(const TvxObjeto& aEntity, const QString& aNome) const
{
    const TvxPropriedade* p = FMeta.FindPropertyByColumn(aNome.toLower());
    // Display form of the value; an unknown name gives an empty string.
    return p ? ValorParaSQL(*p, aEntity, true) : QString();
}
