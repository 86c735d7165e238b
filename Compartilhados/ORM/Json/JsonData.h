// A JSON document value (object or array) and its lenient parser. Members and elements are variants; a
// nested object or array is a variant that holds another document.
#pragma once

#include "Compartilhados/ORM/Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

class TvxObjeto;

enum TJsonTypeKind : quint8 { jtkUndefined = 0, jtkObject = 1, jtkArray = 2 };

class TJsonData {
public:
    // An empty document of kind jtkUndefined.
    TJsonData() = default;
    // Parses the text; see Init(const QString&).
    explicit TJsonData(const QString& json) { Init(json); }

    void Init();
    // A text that parses to an object or array gives that document. The single word null gives an object
    // without members that reports EhNull(). Anything else leaves an undefined document.
    void Init(const QString& json);
    // An array document over the given values.
    void InitFrom(const QList<Variant>& values);
    void Clear() { Init(); }

    // Reads one value from the start of the text; True only when it is an object or an array (text after it
    // is ignored). Never throws and never recurses deeper than MaxProfundidade levels.
    bool FromJson(const QString& json);
    // Object: {"a":1, "b":2}; array: [1, 2]; undefined: null.
    QString ToJson() const;

    TJsonTypeKind Kind() const { return FVKind; }
    int Count() const { return int(FValues.size()); }
    bool EhNull() const { return FNull; }
    const QStringList& Names() const { return FNames; }
    const QList<Variant>& Values() const { return FValues; }

    // Index of the first member with exactly this name (case matters), -1 when there is none.
    int NameIndex(const QString& name) const;
    // The first member's value; Null when there is no such member.
    Variant Value(const QString& name) const;
    // Appends an element (an undefined document becomes an array). On an object: EJsonBrException.
    void AddValue(const Variant& value);
    // Appends a member (an undefined document becomes an object). On an array: EJsonBrException.
    void AddNameValue(const QString& name, const Variant& value);
    // Replaces the value of an existing member or appends a new one; an empty name raises EJsonBrException.
    void SetValue(const QString& name, const Variant& value);

    // Fills the object's mapped properties from this document (entity JSON reader).
    bool ToObject(TvxObjeto* object) const;

    // Documents nested deeper than this fail to parse instead of exhausting the stack.
    static constexpr int MaxProfundidade = 512;

private:
    friend class TJsonParser;
    TJsonTypeKind FVKind = jtkUndefined;
    bool FNull = false;
    QStringList FNames;
    QList<Variant> FValues;
};
