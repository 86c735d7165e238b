// The SQL side of an entity's mapping for one dialect (Pg = true: PostgreSQL, false: MySQL): select, table,
// join, filter, key, insert, upsert, update, order and group fragments; property values as SQL literals,
// display texts and parameters; and copying values between entities, result rows and spreadsheet rows.
//
// TvxRTTI<T> is a thin typed face over TvxRTTIBase, which works on the entity's metadata (vxMeta.h). The
// fragments that depend only on the type and the dialect are kept for the whole process in TCacheMetaRTTI.
//
// Text arguments named aXxx and passed by reference are the caller's statement pieces: list methods append to
// them (a finished list ends in one blank: "a, b "), the others say what they do.
#pragma once

#include "Compartilhados/ORM/DTO/CampoAgrupado.h"
#include "Compartilhados/ORM/DTO/CampoOrder.h"
#include "Compartilhados/ORM/DTO/CampoValor.h"
#include "Compartilhados/ORM/vxMeta.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

class TvxExcelReader;

// Process-wide memo of value-independent fragments, by "unit.Type|True|Method" key.
class TCacheMetaRTTI {
public:
    static bool Obter(const QString& AChave, QString& AValor);
    static void Guardar(const QString& AChave, const QString& AValor);
    // Number of stored fragments (for the speed checks).
    static int Quantidade();
};

enum TTipoAddWhere { tAddAnd, tAddOr };

// One mapped property paired with the result column that holds it.
struct TvxParPropCampo {
    const TvxPropriedade* Prop = nullptr;
    int Campo = -1; // index of the column in the result record
    bool Nullable = false;
    bool FotoBytea = false;
    bool Pfx = false;
};

// Spreadsheet map: property or column name of the entity -> column title of the sheet, in the order given.
using TvxMapaCampos = QList<QPair<QString, QString>>;

class TvxRTTIBase {
public:
    TvxRTTIBase(const TvxMetaClasse& meta, bool Pg);
    virtual ~TvxRTTIBase() = default;

    bool IsPg() const { return Fpg; }
    const TvxMetaClasse& Meta() const { return FMeta; }
    QString NomeDoTipo() const { return FMeta.Nome; }
    bool TemEmpresaID() const;

    // ---- Fragments -------------------------------------------------------------------------------------------
    TvxRTTIBase& FieldsSelect(QString& aFields);
    TvxRTTIBase& FieldsSelect(const TCamposAgrupados& aCampos, QString& aFields);
    TvxRTTIBase& FieldsSelect(const QStringList& aCampos, QString& aFields);
    TvxRTTIBase& TableName(QString& aTableName, bool SetAlias);
    TvxRTTIBase& JoinTables(QString& aJoinTables);
    TvxRTTIBase& AddWhere(const TCamposValor& aCampos, TTipoAddWhere aTipo, QString& aWhare);
    TvxRTTIBase& AddWhere(const TCamposValor& aCampos, TTipoAddWhere aTipo, QString& aWhare, TvxParams& AParams);
    // A raw order name that is no plain identifier throws EvxErro.
    TvxRTTIBase& FieldsOrder(const TCamposOrder& aCampos, QString& aOrder);
    TvxRTTIBase& GroupFields(const TCamposAgrupados& aCampos, QString& aGroup);
    TvxRTTIBase& FieldsInsert(bool IgnoreAutoInc, QString& aFields);
    int QtdCamposInsert(bool IgnoreAutoInc);
    TvxRTTIBase& FieldsChave(QString& aFields);
    TvxRTTIBase& FieldsUpsert(bool IgnoreAutoInc, QString& aUpsert);
    TvxRTTIBase& FieldsUpdate(const TvxObjeto& aValue, QString& aFieldsUpdate);
    TvxRTTIBase& FieldsUpdate(const TvxObjeto& aValue, QString& aFieldsUpdate, TvxParams& AParams);
    TvxRTTIBase& FieldsUpdate(const TvxObjeto& aValue, const QStringList& aCampos, QString& aFieldsUpdate);
    TvxRTTIBase& FieldsUpdate(const TvxObjeto& aValue, const QStringList& aCampos, QString& aFieldsUpdate,
                              TvxParams& AParams);
    TvxRTTIBase& FieldsUpdate(const TCamposValor& aCampos, QString& aFieldsUpdate);
    TvxRTTIBase& FieldsUpdate(const TCamposValor& aCampos, QString& aFieldsUpdate, TvxParams& AParams);
    TvxRTTIBase& ValuesInsert(bool IgnoreAutoInc, const TvxListaObjetos& Lista, QString& aValues);
    TvxRTTIBase& ValuesInsert(bool IgnoreAutoInc, const TvxListaObjetos& Lista, QString& aValues, TvxParams& AParams);
    TvxRTTIBase& ValuesInsert(bool IgnoreAutoInc, const TvxObjeto& Item, QString& aValues);
    TvxRTTIBase& ValuesInsert(bool IgnoreAutoInc, const TvxObjeto& Item, QString& aValues, TvxParams& AParams);
    TvxRTTIBase& OrderByPKs(QString& aOrder);
    TvxRTTIBase& WhereChave(const TvxObjeto& aEntity, bool AliasTable, QString& aWhereChave);
    TvxRTTIBase& WhereChave(const TvxObjeto& aEntity, bool AliasTable, QString& aWhereChave, TvxParams& AParams);
    TvxRTTIBase& WhereUpdate(const TCamposValor& aCampos, QString& aWhareUpdate);
    TvxRTTIBase& WhereUpdate(const TCamposValor& aCampos, QString& aWhareUpdate, TvxParams& AParams);
    // The bare column of the property the name finds; without one, the name lower-cased, which must be a
    // plain identifier (else EvxErro).
    QString GetNomeCampo(const QString& aCampo) const;

    // ---- Values ----------------------------------------------------------------------------------------------
    // SQL literal (display = false) or the text people read (display = true).
    QString ValorParaSQL(const TvxPropriedade& prop, const TvxObjeto& entity, bool display) const;
    // Appends ":p_n" with the value and returns the placeholder.
    QString ParametroParaSQL(const TvxPropriedade& prop, const TvxObjeto& entity, TvxParams& AParams) const;
    TvxParam ValorParaParametro(const TvxPropriedade& prop, const TvxObjeto& entity) const;
    QString GetValueFromName(const TvxObjeto& aEntity, const QString& aNome) const;

    // ---- Copying ---------------------------------------------------------------------------------------------
    // One new entity per row of the result, from its first row to its end.
    TvxRTTIBase& DataSetToEntityList(QSqlQuery& aDataSet, TvxListaObjetos& aList);
    TvxRTTIBase& DataSetToEntity(const QSqlRecord& aDataSet, TvxObjeto& aEntity);
    // Fills the record (an edit buffer) from the entity; read-only fields are never written.
    TvxRTTIBase& EntityToDataSet(QSqlRecord& aDataSet, const TvxObjeto& aEntity, bool IgnorePKPg);
    TvxRTTIBase& SetPKPgNaEntidade(const QSqlRecord& aDataSet, TvxObjeto& aEntity);
    // Copies every non-object property of Source into the property of the same name and type of Dest.
    static void CopyObject(const TvxObjeto& Source, TvxObjeto& Dest);
    TvxRTTIBase& ExcelToEntityList(TvxExcelReader& Excel, const TvxMapaCampos& aMapFields, TvxListaObjetos& aList);
    TvxRTTIBase& ExcelToEntity(TvxExcelReader& Excel, const TvxMapaCampos& aMapFields, TvxObjeto& aEntity);
    TvxRTTIBase& SetEmpresaID(qint64 EmpresaID, TvxObjeto& aEntity);
    bool PKPgParaGerar(const TvxObjeto& aEntity, QString& aTabela, QString& aColuna);
    void SetPKPg(TvxObjeto& aEntity, qint64 AId);
    qint64 GetAutoIncMy(const TvxObjeto& aEntity) const;
    void SetAutoIncMY(qint64 idItem, TvxObjeto& aEntity);

protected:
    QString MontaChaveCache(const QString& metodo) const;

private:
    const TvxMetaClasse& FMeta;
    bool Fpg;
    QString FPrefixoCache;
};

template <class T> class TvxRTTI : public TvxRTTIBase {
public:
    explicit TvxRTTI(bool Pg) : TvxRTTIBase(T::Meta(), Pg) {}
    static std::unique_ptr<TvxRTTI> New(bool Pg) { return std::make_unique<TvxRTTI>(Pg); }
};
