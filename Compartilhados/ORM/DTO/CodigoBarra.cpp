/*
 * Builds, on the first call, the static metadata that maps TCodigoBarra's fields to the
 * codigobarra table under alias cb, with keys that differ by dialect and sizes for the text
 * columns.
 */
#include "Compartilhados/ORM/DTO/CodigoBarra.h"

const TvxMetaClasse& TCodigoBarra::Meta()
{
    auto c = [](const char* coluna) {
        // Each column gives its name twice and the alias cb, which matches the table's alias.
        return Campo(QLatin1String(coluna), QLatin1String(coluna), QStringLiteral("cb"));
    };
    static const TvxMetaClasse meta =
        TvxMeta<TCodigoBarra>(QStringLiteral("TCodigoBarra"), QStringLiteral("DTO.CodigoBarra"))
            .Atributos(Tabela(QStringLiteral("codigobarra"), QStringLiteral("codigobarra"), QStringLiteral("cb")))
            .Prop<&TCodigoBarra::Empresa_id>(QStringLiteral("Empresa_id"), c("empresa_id"), IgnorePg(), PKMy())
            .Prop<&TCodigoBarra::Codcodigobarra>(QStringLiteral("Codcodigobarra"), c("codcodigobarra"), PKPg(),
                                                 AutoIncPG(), PKMy())
            .Prop<&TCodigoBarra::Codproduto>(QStringLiteral("Codproduto"), c("codproduto"), FKPg(), FKMy())
            .Prop<&TCodigoBarra::Codigobarra>(QStringLiteral("Codigobarra"), c("codigobarra"), FormatField(14, 0))
            .Prop<&TCodigoBarra::Fatorbaixa>(QStringLiteral("Fatorbaixa"), c("fatorbaixa"))
            .Prop<&TCodigoBarra::Indicedesconto>(QStringLiteral("Indicedesconto"), c("indicedesconto"))
            .Prop<&TCodigoBarra::Campo1>(QStringLiteral("Campo1"), c("campo1"), FormatField(50, 0))
            .Prop<&TCodigoBarra::Campo2>(QStringLiteral("Campo2"), c("campo2"), FormatField(50, 0))
            .Prop<&TCodigoBarra::Status>(QStringLiteral("Status"), c("status"), FormatField(10, 0))
            .Prop<&TCodigoBarra::Created_at>(QStringLiteral("Created_at"), c("created_at"))
            .Prop<&TCodigoBarra::Updated_at>(QStringLiteral("Updated_at"), c("updated_at"));
    // The static local is built once and reused; every later call returns the same metadata.
    return meta;
}
