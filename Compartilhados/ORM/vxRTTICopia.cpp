// Copying values between entities, result rows and spreadsheet rows, and the generated keys.
#include "Compartilhados/ORM/vxErro.h"
#include "Compartilhados/ORM/vxExcelReader.h"
#include "Compartilhados/ORM/vxRTTI.h"

#include <QSqlField>

namespace {

// Captures the property's per-row flags once, so the row loops pass them to SetValueFromField
// instead of asking the property's attributes again for every row.
TvxParPropCampo parDe(const TvxPropriedade& p, int campo, bool Pg)
{
    TvxParPropCampo par;
    par.Prop = &p;
    par.Campo = campo;
    par.Nullable = p.IsNullable();
    par.FotoBytea = p.HasAttribute<FotoBytea>();
    par.Pfx = p.IsPfx(Pg);
    return par;
}

// Binds each mapped property, in metadata order, to the column of the record named by its
// ResultColumn. A property with no such column is left out, so it keeps the value the entity
// already had.
std::vector<TvxParPropCampo> pareia(const TvxMetaClasse& meta, const QSqlRecord& registro, bool Pg)
{
    std::vector<TvxParPropCampo> pares;
    // Only a capacity hint; a class with more properties still gets every pair.
    pares.reserve(64);
    for (const auto& p : meta.Propriedades) {
        const int i = registro.indexOf(p.ResultColumn(Pg)); // case-insensitive, as the dataset's own search
        if (i >= 0)
            pares.push_back(parDe(p, i, Pg));
    }
    return pares;
}

// True for NULL or for a value whose text is empty; the VazioNull rule uses it to turn "" into
// NULL.
bool campoTextoVazio(const QSqlField& f)
{
    return f.isNull() || f.value().toString().isEmpty();
}

// Tests the field's declared column type, not the kind of the value it currently holds.
bool campoTipo(const QSqlField& f, QMetaType::Type t)
{
    return f.metaType().id() == t;
}

} // namespace

TvxRTTIBase& TvxRTTIBase::DataSetToEntityList(QSqlQuery& aDataSet, TvxListaObjetos& aList)
{
    // The pairing is built once from the query's record, because every row of one result has the
    // same columns.
    aList.Clear();
    const std::vector<TvxParPropCampo> pares = pareia(FMeta, aDataSet.record(), Fpg);
    // A query still before its first row is moved onto row 0 by next(); one already on a row is
    // rewound with first(). For example, a query left on row 3 still yields every row from row 0.
    bool temLinha = aDataSet.at() == QSql::BeforeFirstRow ? aDataSet.next() : aDataSet.first();
    while (temLinha) {
        // The entity is made with the list's item type and added only after all its paired
        // properties are filled.
        std::unique_ptr<TvxObjeto> entidade = aList.NovoItem();
        const QSqlRecord linha = aDataSet.record();
        for (const TvxParPropCampo& par : pares)
            par.Prop->SetValueFromField(Fpg, linha.field(par.Campo), entidade.get(), par.Nullable, par.FotoBytea,
                                        par.Pfx);
        aList.AdicionaObjeto(std::move(entidade));
        temLinha = aDataSet.next();
    }
    return *this;
}

TvxRTTIBase& TvxRTTIBase::DataSetToEntity(const QSqlRecord& aDataSet, TvxObjeto& aEntity)
{
    // Pairs are rebuilt on each call, because a single record may have a different column layout
    // from the last one.
    for (const TvxParPropCampo& par : pareia(FMeta, aDataSet, Fpg))
        par.Prop->SetValueFromField(Fpg, aDataSet.field(par.Campo), &aEntity, par.Nullable, par.FotoBytea, par.Pfx);
    return *this;
}

TvxRTTIBase& TvxRTTIBase::EntityToDataSet(QSqlRecord& aDataSet, const TvxObjeto& aEntity, bool IgnorePKPg)
{
    // The steps below run in this order, and a later rule can overwrite what an earlier one wrote.
    // For example, an FK holding 0 is first set to 0 and then cleared to NULL.
    for (const auto& p : FMeta.Propriedades) {
        const int i = aDataSet.indexOf(p.ResultColumn(Fpg));
        if (i < 0)
            continue;
        // f is a copy of the record's field; nothing reaches the record until the replace at the
        // end.
        QSqlField f = aDataSet.field(i);
        if (f.isReadOnly())
            continue;
        if (IgnorePKPg && p.HasAttribute<PKPg>())
            continue;
        // A nullable property gives its Nullable's value, and a plain property gives its stored
        // value.
        const Variant v = p.IsNullable() ? p.GetNullableVariant(&aEntity) : p.GetValueOrNull(&aEntity);
        if (v.isNullOrEmpty()) {
            f.clear();
        } else {
            QVariant q = v.toQVariant();
            // The calendar kinds go in the field's own kind, so a date column gets a date.
            if (campoTipo(f, QMetaType::QDate))
                q = QVariant(rtl::toQDate(v.toDateTime()));
            else if (campoTipo(f, QMetaType::QTime))
                q = QVariant(rtl::toQTime(v.toDateTime()));
            f.setValue(q);
        }
        // VazioNull: an empty text is written as NULL instead of "".
        if (p.HasAttribute<VazioNull>() && campoTextoVazio(f))
            f.clear();
        // DoubleZeroNull: 0 or 0.0 is written as NULL.
        if (p.HasAttribute<DoubleZeroNull>() && !f.isNull() && f.value().toDouble() == 0)
            f.clear();
        // Foreign keys: an id of 0 is written as NULL, so it never references row 0.
        if (p.IsFK(Fpg) && !f.isNull() && f.value().toLongLong() == 0)
            f.clear();
        // Taken from the column's declared type, which clear() does not change.
        const bool calendario =
            campoTipo(f, QMetaType::QDateTime) || campoTipo(f, QMetaType::QDate) || campoTipo(f, QMetaType::QTime);
        // A date-time column whose value converts to serial 0 gets NULL.
        if (campoTipo(f, QMetaType::QDateTime) && !f.isNull() && rtl::fromQDateTime(f.value().toDateTime()) == 0)
            f.clear();
        // Booleans are written last, from the entity's own value, and this replaces whatever the
        // rules above did. True is written as true. False is written as NULL with
        // BooleanFalseNull, and as false otherwise.
        if (p.TipoDoValor() == TvxTipo::Boolean && !v.isNullOrEmpty()) {
            if (v.toBoolean())
                f.setValue(true);
            else if (p.HasAttribute<BooleanFalseNull>())
                f.clear();
            else
                f.setValue(false);
        }
        // A zero date, and a midnight time, are stored as NULL.
        if (calendario && !campoTipo(f, QMetaType::QDateTime) && !f.isNull() && v.toDateTime() == 0)
            f.clear();
        // A calendar property bound to a column that is not of a calendar type is also stored as
        // NULL when its serial is 0.
        if (!calendario && p.EhCalendario() && !f.isNull() && v.toDateTime() == 0)
            f.clear();
        aDataSet.replace(i, f);
    }
    return *this;
}

// Applies to PostgreSQL only. It copies the PKPg columns of the record back into the entity,
// skipping empresa_id. A key column that is absent or NULL leaves the entity's value unchanged.
TvxRTTIBase& TvxRTTIBase::SetPKPgNaEntidade(const QSqlRecord& aDataSet, TvxObjeto& aEntity)
{
    if (!Fpg)
        return *this;
    for (const auto& p : FMeta.Propriedades) {
        if (!p.HasAttribute<PKPg>() || p.ColumnNamePg() == QLatin1String("empresa_id"))
            continue;
        const int i = aDataSet.indexOf(p.ResultColumn(true));
        if (i >= 0 && !aDataSet.isNull(i))
            p.SetValueFromField(true, aDataSet.field(i), &aEntity);
    }
    return *this;
}

// ---- Copying between objects ----------------------------------------------------------------------------------

template <class V>
static void copiaValor(const TvxPropriedade& origem, const TvxObjeto& Source, const TvxPropriedade& destino,
                       TvxObjeto& Dest)
{
    // Assigns through typed references to both addresses, so V must match the storage type of both
    // properties.
    destino.Ref<V>(&Dest) = origem.Ref<V>(&Source);
}

// Picks the storage type from the source's Tipo. The three plain calendar types share the
// TDataHora layout. Nullable properties dispatch again on TipoInterno, and an unknown inner type
// is copied as Nullable<QString>.
static void copiaPropriedade(const TvxPropriedade& o, const TvxObjeto& S, const TvxPropriedade& d, TvxObjeto& D)
{
    switch (o.Tipo) {
    case TvxTipo::Integer:
        return copiaValor<qint32>(o, S, d, D);
    case TvxTipo::Int64:
        return copiaValor<qint64>(o, S, d, D);
    case TvxTipo::Boolean:
        return copiaValor<bool>(o, S, d, D);
    case TvxTipo::Double:
        return copiaValor<double>(o, S, d, D);
    case TvxTipo::Currency:
        return copiaValor<rtl::Currency>(o, S, d, D);
    case TvxTipo::Data:
    case TvxTipo::Hora:
    case TvxTipo::DataHora:
        return copiaValor<TDataHora>(o, S, d, D);
    case TvxTipo::String:
        return copiaValor<QString>(o, S, d, D);
    case TvxTipo::Variant:
        return copiaValor<Variant>(o, S, d, D);
    case TvxTipo::Blob:
        return copiaValor<TBlob>(o, S, d, D);
    case TvxTipo::ArrayString:
        return copiaValor<QStringList>(o, S, d, D);
    case TvxTipo::ArrayInteger:
        return copiaValor<QList<qint32>>(o, S, d, D);
    case TvxTipo::ArrayInt64:
        return copiaValor<QList<qint64>>(o, S, d, D);
    case TvxTipo::ArrayDouble:
        return copiaValor<QList<double>>(o, S, d, D);
    case TvxTipo::Nullable:
        switch (o.TipoInterno) {
        case TvxTipo::Integer:
            return copiaValor<Nullable<qint32>>(o, S, d, D);
        case TvxTipo::Int64:
            return copiaValor<Nullable<qint64>>(o, S, d, D);
        case TvxTipo::Boolean:
            return copiaValor<Nullable<bool>>(o, S, d, D);
        case TvxTipo::Double:
            return copiaValor<Nullable<double>>(o, S, d, D);
        case TvxTipo::Currency:
            return copiaValor<Nullable<rtl::Currency>>(o, S, d, D);
        case TvxTipo::Data:
            return copiaValor<Nullable<TData>>(o, S, d, D);
        case TvxTipo::Hora:
            return copiaValor<Nullable<THora>>(o, S, d, D);
        case TvxTipo::DataHora:
            return copiaValor<Nullable<TDataHora>>(o, S, d, D);
        default:
            return copiaValor<Nullable<QString>>(o, S, d, D);
        }
    default:
        return; // object references stay as they are
    }
}

void TvxRTTIBase::CopyObject(const TvxObjeto& Source, TvxObjeto& Dest)
{
    const TvxMetaClasse* ms = Source.MetaClasse();
    const TvxMetaClasse* md = Dest.MetaClasse();
    // Nothing happens when either side has no metadata, or when Source and Dest are the same
    // object.
    if (!ms || !md || &Source == &Dest)
        return;
    for (const auto& o : ms->Propriedades) {
        if (o.Tipo == TvxTipo::Objeto)
            continue;
        // Within one class the source descriptor is used directly. Across classes the destination
        // property is looked up by name, ignoring case.
        const TvxPropriedade* d = ms == md ? &o : md->PropriedadePorNome(o.Nome);
        // The property is copied only when Tipo, TipoInterno and NomeTipo all match, so copiaValor
        // reads and writes the same type. Properties found only in Dest keep their values.
        if (!d || d->Tipo != o.Tipo || d->TipoInterno != o.TipoInterno || d->NomeTipo != o.NomeTipo)
            continue;
        copiaPropriedade(o, Source, *d, Dest);
    }
}

// ---- Spreadsheet rows -----------------------------------------------------------------------------------------

TvxRTTIBase& TvxRTTIBase::ExcelToEntityList(TvxExcelReader& Excel, const TvxMapaCampos& aMapFields,
                                            TvxListaObjetos& aList)
{
    // Clears the list and rewinds the reader, then makes one entity per sheet row until Eof.
    aList.Clear();
    Excel.First();
    while (!Excel.Eof()) {
        std::unique_ptr<TvxObjeto> entidade = aList.NovoItem();
        ExcelToEntity(Excel, aMapFields, *entidade);
        aList.AdicionaObjeto(std::move(entidade));
        Excel.Next();
    }
    return *this;
}

TvxRTTIBase& TvxRTTIBase::ExcelToEntity(TvxExcelReader& Excel, const TvxMapaCampos& aMapFields, TvxObjeto& aEntity)
{
    for (const auto& par : aMapFields) {
        // The entity side of each pair is matched against the alias, or else the PostgreSQL column
        // name. A name that matches nothing, or a sheet title the reader lacks, is skipped and the
        // entity's value is kept.
        const TvxPropriedade* p = FMeta.FindPropertyByColumn(par.first.toLower());
        if (!p)
            continue;
        TvxExcelField* campo = Excel.FieldByName(par.second);
        if (campo)
            p->SetValueFromVariant(&aEntity, campo->Value());
    }
    return *this;
}

// ---- Keys and company -----------------------------------------------------------------------------------------

TvxRTTIBase& TvxRTTIBase::SetEmpresaID(qint64 EmpresaID, TvxObjeto& aEntity)
{
    // Does nothing when no property maps to the column or alias empresa_id.
    if (const TvxPropriedade* p = FMeta.FindPropertyByColumn(QStringLiteral("empresa_id")))
        p->SetValueFromVariant(&aEntity, Variant(EmpresaID));
    return *this;
}

// An integer PostgreSQL key: it has PKPg and is of type Integer or Int64.
static bool chaveInteira(const TvxPropriedade& p)
{
    return p.HasAttribute<PKPg>() && (p.Tipo == TvxTipo::Integer || p.Tipo == TvxTipo::Int64);
}

// Both outputs are cleared first. Only the first integer PKPg property decides the result. A
// nonzero value means the key already exists, so the result is false. A value of 0 fills in the
// unaliased table name and the bare column, and returns true.
bool TvxRTTIBase::PKPgParaGerar(const TvxObjeto& aEntity, QString& aTabela, QString& aColuna)
{
    aTabela.clear();
    aColuna.clear();
    if (!Fpg)
        return false;
    for (const auto& p : FMeta.Propriedades) {
        if (!chaveInteira(p))
            continue;
        if (p.GetValueOrNull(&aEntity).toInt64() != 0)
            return false;
        TableName(aTabela, false);
        aColuna = p.ColumnRef(true, false);
        return true;
    }
    return false;
}

// Writes AId into the first integer PKPg property only; nothing is written when the class has
// none.
void TvxRTTIBase::SetPKPg(TvxObjeto& aEntity, qint64 AId)
{
    for (const auto& p : FMeta.Propriedades) {
        if (chaveInteira(p)) {
            p.SetValueFromVariant(&aEntity, Variant(AId));
            return;
        }
    }
}

// Reads the first AutoIncMy property. The result is 0 when there is none, which cannot be told
// apart from a stored 0.
qint64 TvxRTTIBase::GetAutoIncMy(const TvxObjeto& aEntity) const
{
    for (const auto& p : FMeta.Propriedades)
        if (p.HasAttribute<AutoIncMy>())
            return p.GetValueOrNull(&aEntity).toInt64();
    return 0;
}

// Writes idItem into every AutoIncMy property, whereas GetAutoIncMy reads only the first.
void TvxRTTIBase::SetAutoIncMY(qint64 idItem, TvxObjeto& aEntity)
{
    for (const auto& p : FMeta.Propriedades)
        if (p.HasAttribute<AutoIncMy>())
            p.SetValueFromVariant(&aEntity, Variant(idItem));
}
