// Fuzz target: the JSON parser, its written form, the entity JSON reader and the gzip text reader must take any
// input without crashing, hanging or reading out of bounds.
#include "Compartilhados/ORM/Json/JsonBr.h"
#include "Compartilhados/ORM/Json/JsonBrUtils.h"
#include "Compartilhados/ORM/vxErro.h"
#include "Compartilhados/ORM/vxFuncoesSQL.h"
#include "tests/Compartilhados/ORM/EntidadesDeTeste.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses how the rest becomes text: UTF-8, or raw UTF-16 units (lone surrogates included).
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype n = qsizetype(size - 1);
    const QString texto = (data[0] & 1) ? QString(reinterpret_cast<const QChar*>(bytes), n / 2)
                                        : QString::fromUtf8(bytes, n);

    // A parsed document writes a text that parses again to the same text.
    const TJsonData doc(texto);
    if (doc.Kind() != jtkUndefined && !doc.EhNull()) {
        const QString escrito = doc.ToJson();
        const TJsonData relido(escrito);
        if (relido.ToJson() != escrito)
            std::abort();
    }

    // The entity reader: conversion errors are reported as the framework's errors, nothing else escapes.
    try {
        TTodosOsTipos entidade;
        entidade.Item = std::make_unique<TItemTeste>();
        entidade.Itens = std::make_unique<TObjectList<TItemTeste>>();
        TJsonBr::Objeto().JsonToObject(&entidade, texto);
        (void)entidade.ToJSON();
    } catch (const EvxErro&) {
    }
    try {
        (void)TJsonBr::JsonToObjectList<TItemTeste>(texto);
    } catch (const EvxErro&) {
    }

    (void)ParseJsonDate(texto);
    (void)DescompactaTextoGzip(texto);
    return 0;
}
