// The process-wide entry point for entity JSON.
#pragma once

#include "Compartilhados/ORM/Json/JsonBrObject.h"

class TJsonBr {
public:
    static const TJsonBrObject& Objeto();

    static QString ObjectToJsonString(const TvxObjeto* AObject, bool AStoreClassName = false)
    {
        return Objeto().ObjectToJson(AObject, AStoreClassName);
    }
    // "[" + each item's JSON joined by ", " + "]"; "[]" when empty.
    static QString ObjectListToJsonString(const TvxListaObjetos& AObjectList, bool AStoreClassName = false)
    {
        return Objeto().ObjectToJson(&AObjectList, AStoreClassName);
    }
    // Fills the object; text that cannot be used leaves it unchanged without an error.
    static void JsonToObject(const QString& AJson, TvxObjeto* AObject) { Objeto().JsonToObject(AObject, AJson); }
    template <class T>
    static std::unique_ptr<TObjectList<T>> JsonToObjectList(const QString& AJson)
    {
        return Objeto().JsonToObjectList<T>(AJson);
    }
};
