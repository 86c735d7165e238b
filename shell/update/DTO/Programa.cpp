/*
 * Binds TPrograma's fields to the columns of the programas table, aliased p, with Codprogramas as
 * its primary key, for the ORM to read the version service's rows into.
 */
#include "shell/update/DTO/Programa.h"

const TvxMetaClasse& TPrograma::Meta()
{
    // Built once on the first call and shared after; Sha256's width of 64 is the length of a
    // SHA-256 in hexadecimal.
    static const TvxMetaClasse meta =
        TvxMeta<TPrograma>("TPrograma", "DTO.Programa")
            .Atributos(Tabela("programas", "", "p"))
            .Prop<&TPrograma::Codprogramas>("Codprogramas", Campo("codprogramas", ""), PKPg())
            .Prop<&TPrograma::Nomeprograma>("Nomeprograma", Campo("nomeprograma", ""), FormatField(100, 0))
            .Prop<&TPrograma::Obs>("Obs", Campo("obs", ""), FormatField(80, 0))
            .Prop<&TPrograma::Versao>("Versao", Campo("versao", ""))
            .Prop<&TPrograma::Projeto>("Projeto", Campo("projeto", ""), FormatField(200, 0))
            .Prop<&TPrograma::Url>("Url", Campo("url", ""))
            .Prop<&TPrograma::Nomeexe>("Nomeexe", Campo("nomeexe", ""), FormatField(100, 0))
            .Prop<&TPrograma::Sha256>("Sha256", Campo("sha256", ""), FormatField(64, 0));
    return meta;
}
