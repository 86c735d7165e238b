// One barcode of a product (table codigobarra). On PostgreSQL the key is codcodigobarra, drawn from the
// column's sequence when a new row is written; on MySQL the key is (empresa_id, codcodigobarra).
#pragma once

#include "Compartilhados/ORM/vxEntidade.h"

class TCodigoBarra : public TvxEntidade {
    VX_META(TCodigoBarra)
public:
    qint32 Empresa_id = 0;
    qint32 Codcodigobarra = 0;
    qint32 Codproduto = 0;
    QString Codigobarra;
    qint32 Fatorbaixa = 0;
    double Indicedesconto = 0;
    QString Campo1;
    QString Campo2;
    QString Status;
    TDataHora Created_at;
    TDataHora Updated_at;
};
