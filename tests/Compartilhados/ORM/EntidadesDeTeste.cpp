#include "tests/Compartilhados/ORM/EntidadesDeTeste.h"

const TvxMetaClasse& TCodigoBarra::Meta()
{
    auto cb = [](const char* coluna) { return Campo(QLatin1String(coluna), QLatin1String(coluna), QStringLiteral("cb")); };
    static const TvxMetaClasse meta =
        TvxMeta<TCodigoBarra>(QStringLiteral("TCodigoBarra"), QStringLiteral("DTO.CodigoBarra"))
            .Atributos(Tabela(QStringLiteral("codigobarra"), QStringLiteral("codigobarra"), QStringLiteral("cb")))
            .Prop<&TCodigoBarra::Empresa_id>(QStringLiteral("Empresa_id"), cb("empresa_id"), IgnorePg(), PKMy())
            .Prop<&TCodigoBarra::Codcodigobarra>(QStringLiteral("Codcodigobarra"), cb("codcodigobarra"), PKPg(), AutoIncPG(), PKMy())
            .Prop<&TCodigoBarra::Codproduto>(QStringLiteral("Codproduto"), cb("codproduto"), FKPg(), FKMy())
            .Prop<&TCodigoBarra::Codigobarra>(QStringLiteral("Codigobarra"), cb("codigobarra"), FormatField(14, 0))
            .Prop<&TCodigoBarra::Fatorbaixa>(QStringLiteral("Fatorbaixa"), cb("fatorbaixa"))
            .Prop<&TCodigoBarra::Indicedesconto>(QStringLiteral("Indicedesconto"), cb("indicedesconto"))
            .Prop<&TCodigoBarra::Campo1>(QStringLiteral("Campo1"), cb("campo1"), FormatField(50, 0))
            .Prop<&TCodigoBarra::Campo2>(QStringLiteral("Campo2"), cb("campo2"), FormatField(50, 0))
            .Prop<&TCodigoBarra::Status>(QStringLiteral("Status"), cb("status"), FormatField(10, 0))
            .Prop<&TCodigoBarra::Created_at>(QStringLiteral("Created_at"), cb("created_at"))
            .Prop<&TCodigoBarra::Updated_at>(QStringLiteral("Updated_at"), cb("updated_at"));
    return meta;
}

const TvxMetaClasse& TItemTeste::Meta()
{
    static const TvxMetaClasse meta = TvxMeta<TItemTeste>(QStringLiteral("TItemTeste"), QStringLiteral("Teste"))
                                          .Prop<&TItemTeste::Codigo>(QStringLiteral("Codigo"))
                                          .Prop<&TItemTeste::Nome>(QStringLiteral("Nome"));
    return meta;
}

const TvxMetaClasse& TTodosOsTipos::Meta()
{
    using T = TTodosOsTipos;
    static const TvxMetaClasse meta = TvxMeta<T>(QStringLiteral("TTodosOsTipos"), QStringLiteral("Teste"))
                                          .Prop<&T::Inteiro>(QStringLiteral("Inteiro"))
                                          .Prop<&T::Grande>(QStringLiteral("Grande"))
                                          .Prop<&T::Ativo>(QStringLiteral("Ativo"))
                                          .Prop<&T::Real>(QStringLiteral("Real"))
                                          .Prop<&T::Preco>(QStringLiteral("Preco"))
                                          .Prop<&T::Dia>(QStringLiteral("Dia"))
                                          .Prop<&T::Hora>(QStringLiteral("Hora"))
                                          .Prop<&T::Momento>(QStringLiteral("Momento"))
                                          .Prop<&T::Texto>(QStringLiteral("Texto"))
                                          .Prop<&T::Livre>(QStringLiteral("Livre"))
                                          .Prop<&T::Foto>(QStringLiteral("Foto"))
                                          .Prop<&T::NTexto>(QStringLiteral("NTexto"))
                                          .Prop<&T::NAtivo>(QStringLiteral("NAtivo"))
                                          .Prop<&T::NInteiro>(QStringLiteral("NInteiro"))
                                          .Prop<&T::NGrande>(QStringLiteral("NGrande"))
                                          .Prop<&T::NReal>(QStringLiteral("NReal"))
                                          .Prop<&T::NPreco>(QStringLiteral("NPreco"))
                                          .Prop<&T::NDia>(QStringLiteral("NDia"))
                                          .Prop<&T::NHora>(QStringLiteral("NHora"))
                                          .Prop<&T::NMomento>(QStringLiteral("NMomento"))
                                          .Prop<&T::Nomes>(QStringLiteral("Nomes"))
                                          .Prop<&T::Numeros>(QStringLiteral("Numeros"))
                                          .Prop<&T::Grandes>(QStringLiteral("Grandes"))
                                          .Prop<&T::Reais>(QStringLiteral("Reais"))
                                          .Prop<&T::Item>(QStringLiteral("Item"))
                                          .Prop<&T::Itens>(QStringLiteral("Itens"));
    return meta;
}
