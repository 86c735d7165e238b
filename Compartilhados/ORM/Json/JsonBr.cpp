/*
 * Holds one shared TJsonBrObject, created on first use, behind every TJsonBr call.
 */
#include "Compartilhados/ORM/Json/JsonBr.h"

const TJsonBrObject& TJsonBr::Objeto()
{
    static const TJsonBrObject objeto;
    return objeto;
}
