// Entities used by the framework's tests besides the program's barcode entity: one with a property of every
// kind the framework knows.
#pragma once

#include "Compartilhados/ORM/DTO/CodigoBarra.h"
#include "Compartilhados/ORM/vxEntidade.h"

class TItemTeste : public TvxEntidade {
    VX_META(TItemTeste)
public:
    qint32 Codigo = 0;
    QString Nome;
};

class TTodosOsTipos : public TvxEntidade {
    VX_META(TTodosOsTipos)
public:
    qint32 Inteiro = 0;
    qint64 Grande = 0;
    bool Ativo = false;
    double Real = 0;
    rtl::Currency Preco;
    TData Dia;
    THora Hora;
    TDataHora Momento;
    QString Texto;
    Variant Livre;
    TBlob Foto;
    NullableString NTexto;
    NullableBoolean NAtivo;
    NullableInteger NInteiro;
    NullableInt64 NGrande;
    NullableDouble NReal;
    NullableCurrency NPreco;
    NullableDate NDia;
    NullableTime NHora;
    NullableDateTime NMomento;
    QStringList Nomes;
    QList<qint32> Numeros;
    QList<qint64> Grandes;
    QList<double> Reais;
    std::unique_ptr<TItemTeste> Item;
    std::unique_ptr<TObjectList<TItemTeste>> Itens;
};
