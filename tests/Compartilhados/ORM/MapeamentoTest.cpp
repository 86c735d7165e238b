// Mapping attributes and what the property operations read from them: names per dialect, property classes,
// lookups by column and type tests.
#include "tests/Compartilhados/ORM/EntidadesDeTeste.h"

#include <gtest/gtest.h>

namespace {

// The fields exist only to carry combinations of mapping attributes declared in Meta; their values
// are never used.
class TMapeado : public TvxEntidade {
    VX_META(TMapeado)
public:
    qint32 ChaveIgnorada = 0;
    qint32 ChaveJoin = 0;
    qint32 Produto = 0;
    QString SemCampo;
    QString ComJson;
    qint32 SoMy = 0;
    QString DuasFormas;
};

// Builds the class description once in a function-local static and returns the same object on each
// call; the table has names for both dialects plus the alias m, and each Prop binds a member
// pointer to a property name and its attributes.
const TvxMetaClasse& TMapeado::Meta()
{
    static const TvxMetaClasse meta =
        TvxMeta<TMapeado>(QStringLiteral("TMapeado"), QStringLiteral("Teste"))
            .Atributos(Tabela(QStringLiteral("Mapeado"), QStringLiteral("mapeado_my"), QStringLiteral("m")),
                       RelacionamentoPg(QStringLiteral("JOIN x")))
            .Prop<&TMapeado::ChaveIgnorada>(QStringLiteral("ChaveIgnorada"), Campo(QStringLiteral("ci"), QStringLiteral("ci")),
                                            PKPg(), IgnorePg(), PKMy())
            .Prop<&TMapeado::ChaveJoin>(QStringLiteral("ChaveJoin"), Campo(QStringLiteral("cj"), QStringLiteral("cj")), PKMy(),
                                        CampoJoinMy(), PKPg(), AutoIncPG())
            .Prop<&TMapeado::Produto>(QStringLiteral("Produto"),
                                      Campo(QStringLiteral("CodProduto"), QStringLiteral("cod_prod"), QStringLiteral("CB")),
                                      AliasCampo(QStringLiteral("Prod")), FKPg())
            .Prop<&TMapeado::SemCampo>(QStringLiteral("SemCampo"), AliasCampo(QStringLiteral("x")), FormatField(9, 2))
            .Prop<&TMapeado::ComJson>(QStringLiteral("ComJson"),
                                      Campo(QStringLiteral("CodBarra"), QStringLiteral("codbarra"), {}, {}, QStringLiteral(" Codigo \t")))
            .Prop<&TMapeado::SoMy>(QStringLiteral("SoMy"), Campo(QStringLiteral("pgnome"), QStringLiteral("mynome")), IgnorePg())
            .Prop<&TMapeado::DuasFormas>(QStringLiteral("DuasFormas"), Campo(QStringLiteral("df"), QStringLiteral("df")),
                                         FormatField(20, 3), FormatField(5, 1));
    return meta;
}

// Dereferences the lookup without a null check, so it is only called with names declared in Meta.
const TvxPropriedade& prop(const char* nome) { return *TMapeado::Meta().PropriedadePorNome(QLatin1String(nome)); }

} // namespace

// The MySQL alias copies the PostgreSQL one only when it is empty; the opposite direction is never
// filled, as the second row shows.
TEST(Campo, AliasMyTakesAliasPgOnlyWhenEmpty)
{
    struct Caso { QString aliasPg, aliasMy, esperadoPg, esperadoMy; };
    const Caso casos[] = {{"cb", "", "cb", "cb"}, {"", "cb", "", "cb"}, {"a", "b", "a", "b"}, {"", "", "", ""}};
    for (const auto& c : casos) {
        const Campo campo(QStringLiteral("n"), {}, c.aliasPg, c.aliasMy);
        EXPECT_EQ(campo.AliasPg(), c.esperadoPg);
        EXPECT_EQ(campo.AliasMy(), c.esperadoMy);
        // The MySQL name was passed as {}, and it stays empty.
        EXPECT_TRUE(campo.NameMy().isEmpty()) << "an empty MySQL name is not filled";
    }
}

// A FormatField built from a list takes the smallest and largest sizes; an empty list throws
// EvxErro.
TEST(FormatField, RangesAndNumericMasks)
{
    const FormatField um({3});
    EXPECT_EQ(um.MinSize(), 3);
    EXPECT_EQ(um.MaxSize(), 3);
    const FormatField tres({2, 5, 9});
    EXPECT_EQ(tres.MinSize(), 2);
    EXPECT_EQ(tres.MaxSize(), 9);
    EXPECT_THROW(FormatField(std::initializer_list<int>{}), EvxErro);

    struct Caso { int tamanho, precisao; const char* mascara; };
    // The mask holds size minus precision zeros, a point, then precision zeros: 10,2 gives 8 zeros
    // and .00; when precision reaches or exceeds size, as in 3,5, no zeros come before the point.
    const Caso casos[] = {{10, 2, "00000000.00"}, {2, 2, ".00"}, {0, 0, "."}, {3, 5, ".00000"}, {4, 0, "0000."}};
    for (const auto& c : casos)
        EXPECT_EQ(FormatField(c.tamanho, c.precisao).GetNumericMask(), QLatin1String(c.mascara)) << c.tamanho << "," << c.precisao;
}

TEST(Propriedade, NamesPerDialect)
{
    // Campo gives CodProduto, cod_prod and CB, and AliasCampo gives Prod; the expectations show
    // the PostgreSQL column and every alias in lower case, while the MySQL name is kept as
    // written.
    const auto& produto = prop("Produto");
    EXPECT_EQ(produto.ColumnNamePg(), "codproduto");
    EXPECT_EQ(produto.ColumnNameMy(), "cod_prod");
    EXPECT_EQ(produto.TableAliasPg(), "cb");
    EXPECT_EQ(produto.TableAliasMy(), "cb") << "MySQL alias taken from the PostgreSQL one";
    EXPECT_EQ(produto.FieldAlias(), "prod");
    EXPECT_EQ(produto.SelectColumn(true), "cb.codproduto as prod");
    EXPECT_EQ(produto.SelectColumn(false), "cb.cod_prod as prod");
    // The second argument adds the table alias as a prefix.
    EXPECT_EQ(produto.ColumnRef(true, false), "codproduto");
    EXPECT_EQ(produto.ColumnRef(true, true), "cb.codproduto");
    EXPECT_EQ(produto.ResultColumn(false), "prod");
    EXPECT_EQ(produto.JsonKey(), "prod");

    // Without Campo the property keeps its own name and AliasCampo/FormatField do not count.
    const auto& semCampo = prop("SemCampo");
    EXPECT_EQ(semCampo.ColumnNamePg(), "SemCampo");
    EXPECT_EQ(semCampo.ColumnNameMy(), "SemCampo");
    EXPECT_TRUE(semCampo.TableAliasPg().isEmpty());
    EXPECT_TRUE(semCampo.FieldAlias().isEmpty());
    EXPECT_EQ(semCampo.FieldMaxSize(), 0);
    EXPECT_EQ(semCampo.JsonKey(), "SemCampo");
    // Even without Campo the select column is lower-cased, and it has no prefix because there is
    // no table alias.
    EXPECT_EQ(semCampo.SelectColumn(true), "semcampo");

    EXPECT_EQ(prop("ComJson").ColumnNamePg(), "codbarra");
    // The JSON name " Codigo \t" is trimmed and keeps its case, and it takes precedence over the
    // field alias.
    EXPECT_EQ(prop("ComJson").JsonKey(), "Codigo") << "JsonName trimmed, own case kept";

    // The first FormatField written wins.
    EXPECT_EQ(prop("DuasFormas").FieldMaxSize(), 20);
    EXPECT_EQ(prop("DuasFormas").FieldPrecision(), 3);
}

// The flags of each dialect count only for that dialect; a row gives property, dialect, then the
// expected results of IsPK, IsInsertColumn with false, IsInsertColumn with true, IsUpdateColumn,
// IsIgnored and IsFK.
TEST(Propriedade, ClassesPerDialect)
{
    struct Caso { const char* nome; bool pg; bool pk, insert, insertSemAutoInc, update, ignored, fk; };
    const Caso casos[] = {
        {"ChaveIgnorada", true, false, false, false, false, true, false}, // PKPg + IgnorePg: no key
        {"ChaveIgnorada", false, true, true, true, false, false, false},
        {"ChaveJoin", false, false, false, false, false, false, false},   // PKMy + CampoJoinMy: no key
        {"ChaveJoin", true, true, true, false, false, false, false},
        {"Produto", true, false, true, true, true, false, true},
        {"Produto", false, false, true, true, true, false, false},
        {"SoMy", true, false, false, false, false, true, false},
    };
    for (const auto& c : casos) {
        const auto& p = prop(c.nome);
        // Names repeat across rows, so the trace labels each failure with its property and
        // dialect.
        SCOPED_TRACE(std::string(c.nome) + (c.pg ? " Pg" : " My"));
        EXPECT_EQ(p.IsPK(c.pg), c.pk);
        EXPECT_EQ(p.IsInsertColumn(false, c.pg), c.insert);
        EXPECT_EQ(p.IsInsertColumn(true, c.pg), c.insertSemAutoInc);
        EXPECT_EQ(p.IsUpdateColumn(c.pg), c.update);
        EXPECT_EQ(p.IsIgnored(c.pg), c.ignored);
        EXPECT_EQ(p.IsFK(c.pg), c.fk);
    }
}

// The lookup ignores case and matches the field alias when there is one, otherwise the PostgreSQL
// column name; MySQL names are never compared.
TEST(MetaClasse, FindPropertyByColumnUsesAliasOrPostgresColumn)
{
    const auto& meta = TMapeado::Meta();
    EXPECT_EQ(meta.FindPropertyByColumn("PROD"), &prop("Produto"));
    EXPECT_EQ(meta.FindPropertyByColumn("codproduto"), nullptr) << "an aliased property answers to its alias";
    EXPECT_EQ(meta.FindPropertyByColumn("PGNOME"), &prop("SoMy"));
    EXPECT_EQ(meta.FindPropertyByColumn("mynome"), nullptr) << "MySQL names are not looked up";
    EXPECT_EQ(meta.FindPropertyByColumn("SEMCAMPO"), &prop("SemCampo"));

    const auto& cb = TCodigoBarra::Meta();
    EXPECT_EQ(cb.FindPropertyByColumn("CODPRODUTO")->Nome, "Codproduto");
    EXPECT_EQ(cb.GetAttribute<Tabela>()->Alias(), "cb");
    // RelacionamentoPg is found by asking for its base class; no RelacionamentoMy was declared, so
    // that lookup gives null.
    EXPECT_EQ(meta.GetAttribute<TvxRelacionamento>()->Join(), "JOIN x") << "lookup by base class";
    EXPECT_EQ(meta.GetAttribute<RelacionamentoMy>(), nullptr);
}

TEST(MetaClasse, PropertiesInDeclarationOrderWithTypeTests)
{
    QStringList nomes;
    // Propriedades keeps the order in which the properties were declared.
    for (const auto& p : TCodigoBarra::Meta().Propriedades)
        nomes << p.Nome;
    EXPECT_EQ(nomes.join(','), "Empresa_id,Codcodigobarra,Codproduto,Codigobarra,Fatorbaixa,Indicedesconto,"
                               "Campo1,Campo2,Status,Created_at,Updated_at");

    const auto& m = TTodosOsTipos::Meta();
    auto p = [&](const char* n) { return m.PropriedadePorNome(QLatin1String(n)); };
    // A nullable date and time counts as a nullable date too; a nullable day does not count as a
    // nullable date and time.
    EXPECT_TRUE(p("NMomento")->IsNullableDate());
    EXPECT_TRUE(p("NMomento")->IsNullableDateTime());
    EXPECT_TRUE(p("NDia")->IsNullableDate());
    EXPECT_FALSE(p("NDia")->IsNullableDateTime());
    EXPECT_TRUE(p("NHora")->IsNullableTime());
    EXPECT_FALSE(p("Dia")->IsNullable() || p("Dia")->IsNullableDate() || p("Dia")->IsNullableTime());
    EXPECT_TRUE(p("Foto")->IsBlob());
    EXPECT_EQ(p("NDia")->NomeTipo, "Nullable<System.TDate>");
    // NullableValueType names the wrapped type of a nullable property and gives Desconhecido for a
    // plain one.
    EXPECT_EQ(p("NPreco")->NullableValueType(), TvxTipo::Currency);
    EXPECT_EQ(p("Preco")->NullableValueType(), TvxTipo::Desconhecido);
}
