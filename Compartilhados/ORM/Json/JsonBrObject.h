// Entity JSON: mapped objects and lists written as JSON text and filled from it. Keys come from the mapping
// (JsonKey); reading matches a key with FindPropertyByColumn (FieldAlias or PostgreSQL column, any case).
#pragma once

#include "Compartilhados/ORM/Json/JsonData.h"
#include "Compartilhados/ORM/vxMeta.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TJsonBrObject {
public:
    // One writable property of a class, with its key text ready to append ("\"key\":").
    struct TPropMeta {
        const TvxPropriedade* Prop = nullptr;
        QString NomeJson;
        TvxTipo Kind = TvxTipo::Desconhecido;
        QString ChaveLeitura; // what a JSON key must equal (ignoring case) to name this property
        bool ChaveUnica = true; // no other property answers to the same key
    };

    // The JSON string literal of a text (control characters, quote and backslash escaped; the rest as is).
    static QString StringToJson(const QString& AText);
    // JSON text of one value: documents as their text, Null as null, dates as quoted ISO text (null for 0),
    // Booleans, integers, numbers with '.', texts quoted. Empty also gives null.
    static QString ValueToJson(const Variant& AValue);
    // A document parsed from text (an undefined document when it is not an object or array).
    static Variant JsonVariant(const QString& AJson);
    static Variant JsonVariant(const QList<Variant>& AValues);

    static QString DynArrayStringToJson(const QStringList& AValue);
    static QString DynArrayIntegerToJson(const QList<qint32>& AValue);
    static QString DynArrayInt64ToJson(const QList<qint64>& AValue);
    static QString DynArrayDoubleToJson(const QList<double>& AValue);

    // nil: null; a list: [item, item]; an unmapped class: null; a mapped object: {"key":value,...}.
    QString ObjectToJson(const TvxObjeto* AObject, bool AStoreClassName = false) const;
    // True when the object was filled. Text that is not an object or array leaves it untouched (False); the
    // text null changes nothing (True). A property that cannot take its value raises
    // "Erro no SetValue() da propriedade [Nome]" CR LF and the cause.
    bool JsonToObject(TvxObjeto* AObject, const QString& AJson) const;
    // A new list with one new item per element of a JSON array; nullptr when the text is no array or an item
    // cannot be filled.
    template <class T>
    std::unique_ptr<TObjectList<T>> JsonToObjectList(const QString& AJson) const
    {
        auto lista = std::make_unique<TObjectList<T>>();
        if (!PreencheListaDeTexto(*lista, AJson))
            return nullptr;
        return lista;
    }

    // Fills an object (or a list, by appending new items) from a parsed document.
    static bool PreencheObjeto(TvxObjeto* AObject, const TJsonData& doc);
    // The writable properties of a class with their key texts, built once per class.
    static const QList<TPropMeta>& ObterPropMeta(const TvxMetaClasse& meta);

private:
    static bool PreencheListaDeTexto(TvxListaObjetos& lista, const QString& AJson);
    static void Escreve(QString& out, const TvxObjeto* AObject, bool AStoreClassName);
    static void EscreveValor(QString& out, const TvxPropriedade& prop, const TvxObjeto* AObject,
                             bool AStoreClassName);
    static void AtribuirPropriedade(const TvxPropriedade& prop, TvxObjeto* AObject, const Variant& valor);
};
