// The version service's answer about one program: its release number and where its archive is.
#pragma once

#include "Compartilhados/ORM/vxEntidade.h"

class TPrograma : public TvxEntidade {
    VX_META(TPrograma)
public:
    qint32 Codprogramas = 0;
    QString Nomeprograma;
    QString Obs;
    qint32 Versao = 0;
    QString Projeto;
    QString Url;
    QString Nomeexe;
    // SHA-256 of the archive at Url, in hexadecimal, when the service publishes it (optional field).
    QString Sha256;
};
