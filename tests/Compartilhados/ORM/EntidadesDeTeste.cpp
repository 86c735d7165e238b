/*
 * Builds the property tables that the framework's reflection reads for the two test entities. Each
 * table lives in a function-local static, so it is built once on the first Meta() call and shared
 * afterwards, also across threads. Each Prop call pairs a member pointer with a property name. The
 * order of the calls is the order in which ToJSON writes the keys, and JsonVazio and JsonCheio in
 * the JSON tests expect exactly this order.
 */
#include "tests/Compartilhados/ORM/EntidadesDeTeste.h"

const TvxMetaClasse& TItemTeste::Meta()
{
    // TItemTeste serves as the single object property (Item) and as the list element (Itens) of
    // TTodosOsTipos.
    static const TvxMetaClasse meta = TvxMeta<TItemTeste>(QStringLiteral("TItemTeste"), QStringLiteral("Teste"))
                                          .Prop<&TItemTeste::Codigo>(QStringLiteral("Codigo"))
                                          .Prop<&TItemTeste::Nome>(QStringLiteral("Nome"));
    return meta;
}

const TvxMetaClasse& TTodosOsTipos::Meta()
{
    using T = TTodosOsTipos;
    // One Prop for each member, in declaration order. Reordering these calls changes the key order
    // in every JSON text the tests compare byte for byte.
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
