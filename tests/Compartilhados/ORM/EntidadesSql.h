// An entity that carries every mapping attribute the SQL generation reads, over the tables vx_todos
// (PostgreSQL) and vx_todos_my (MySQL) joined to vx_grupo.
#pragma once

#include "Compartilhados/ORM/vxEntidade.h"

class TTodosAtributos : public TvxEntidade {
    VX_META(TTodosAtributos)
public:
    qint32 Codigo = 0;
    qint32 Empresa_id = 0;
    qint32 Codgrupo = 0;
    QString Nomegrupo;
    QString Descricao;
    double Preco = 0;
    double Peso = 0;
    bool Ativo = false;
    bool Promocao = false;
    TData Validade;
    THora Abertura;
    TDataHora Updated_at;
    NullableString Obs;
    NullableInteger Qtd;
    qint64 Grande = 0;
    QString SoPg;
    QString Apelido;
};

// The tables of TTodosAtributos and of the barcode entity for one server (statements separated by ";\n").
QString EsquemaSql(bool Pg);
