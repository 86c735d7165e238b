/*
 * Describes TTodosAtributos for SQL generation: per-server table names, join clauses and
 * per-column attributes such as keys, auto increment, ignore flags, formats and null rules.
 * EsquemaSql returns the matching CREATE statements for PostgreSQL or MySQL, so a test can create
 * tables that fit this mapping before running the generated SQL against a server.
 */
#include "tests/Compartilhados/ORM/EntidadesSql.h"

const TvxMetaClasse& TTodosAtributos::Meta()
{
    using T = TTodosAtributos;
    // Builds a Campo whose first two arguments are both the column name, under table alias "t";
    // for example, t("preco") gives Campo("preco", "preco", "t").
    auto t = [](const char* coluna) {
        return Campo(QLatin1String(coluna), QLatin1String(coluna), QStringLiteral("t"));
    };
    // The table is built once, on the first call, and shared afterwards.
    static const TvxMetaClasse meta =
        TvxMeta<T>(QStringLiteral("TTodosAtributos"), QStringLiteral("DTO.TodosAtributos"))
            .Atributos(
                Tabela(QStringLiteral("VX_TODOS"), QStringLiteral("vx_todos_my"), QStringLiteral("T")),
                RelacionamentoPg(QStringLiteral("LEFT JOIN vx_grupo G ON G.codgrupo = T.codgrupo AND G.nome <> 'X'")),
                RelacionamentoMy(QStringLiteral("LEFT JOIN vx_grupo G ON G.codgrupo = T.codgrupo")))
            .Prop<&T::Codigo>(QStringLiteral("Codigo"), t("codigo"), PKPg(), AutoIncPG(), PKMy(), AutoIncMy())
            .Prop<&T::Empresa_id>(QStringLiteral("Empresa_id"), t("empresa_id"), IgnorePg(), PKMy())
            .Prop<&T::Codgrupo>(QStringLiteral("Codgrupo"), t("codgrupo"), FKPg(), FKMy())
            .Prop<&T::Nomegrupo>(QStringLiteral("Nomegrupo"),
                                 Campo(QStringLiteral("nome"), QStringLiteral("nome"), QStringLiteral("g")),
                                 AliasCampo(QStringLiteral("nomegrupo")), CampoJoinPg(), CampoJoinMy())
            .Prop<&T::Descricao>(QStringLiteral("Descricao"), t("descricao"), FormatField(20, 0), VazioNull())
            .Prop<&T::Preco>(QStringLiteral("Preco"), t("preco"), FormatField(10, 2), DoubleZeroNull())
            .Prop<&T::Peso>(QStringLiteral("Peso"), t("peso"))
            .Prop<&T::Ativo>(QStringLiteral("Ativo"), t("ativo"), BooleanFalseNull())
            .Prop<&T::Promocao>(QStringLiteral("Promocao"), t("promocao"))
            .Prop<&T::Validade>(QStringLiteral("Validade"), t("validade"))
            .Prop<&T::Abertura>(QStringLiteral("Abertura"), t("abertura"))
            .Prop<&T::Updated_at>(QStringLiteral("Updated_at"), t("updated_at"))
            .Prop<&T::Obs>(QStringLiteral("Obs"), t("obs"))
            .Prop<&T::Qtd>(QStringLiteral("Qtd"), t("qtd"))
            .Prop<&T::Grande>(QStringLiteral("Grande"), t("grande"))
            .Prop<&T::SoPg>(QStringLiteral("SoPg"), Campo(QStringLiteral("sopg"), QString(), QStringLiteral("t")),
                            IgnoreMy())
            .Prop<&T::Apelido>(QStringLiteral("Apelido"));
    return meta;
}

// Statements are separated by ";\n" and the last one has no trailing semicolon, so a caller that
// splits on ";\n" gets whole statements.
QString EsquemaSql(bool Pg)
{
    // PostgreSQL also gets remove_acento, which uses translate to map each accented letter in the
    // first list to the plain letter at the same position in the second.
    if (Pg)
        return QStringLiteral(
            "CREATE TABLE vx_grupo (codgrupo integer primary key, nome text);\n"
            "CREATE TABLE vx_todos (codigo serial primary key, codgrupo integer, descricao varchar(20),\n"
            "  preco numeric(10,2), peso double precision, ativo boolean, promocao boolean, validade date,\n"
            "  abertura time, updated_at timestamp, obs text, qtd integer, grande bigint, sopg text, apelido text);\n"
            "CREATE TABLE codigobarra (codcodigobarra serial primary key, codproduto integer,\n"
            "  codigobarra varchar(14), fatorbaixa integer, indicedesconto double precision, campo1 varchar(50),\n"
            "  campo2 varchar(50), status varchar(10), created_at timestamp, updated_at timestamp);\n"
            "CREATE FUNCTION remove_acento(text) RETURNS text AS $$ SELECT translate($1,\n"
            "  'áàâãäéèêëíìîïóòôõöúùûüçÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇ', 'aaaaaeeeeiiiiooooouuuucAAAAAEEEEIIIIOOOOOUUUUC')\n"
            "  $$ LANGUAGE sql IMMUTABLE");
    // MySQL tables use utf8mb4. The auto_increment column codigo needs its own KEY (codigo),
    // because MySQL requires such a column to lead an index, and the primary key starts with
    // empresa_id.
    return QStringLiteral(
        "CREATE TABLE vx_grupo (codgrupo integer primary key, nome text) DEFAULT CHARSET=utf8mb4;\n"
        "CREATE TABLE vx_todos_my (empresa_id integer not null, codigo integer not null auto_increment,\n"
        "  codgrupo integer, descricao varchar(20), preco decimal(10,2), peso double, ativo tinyint(1),\n"
        "  promocao tinyint(1), validade date, abertura time, updated_at datetime, obs text, qtd integer,\n"
        "  grande bigint, apelido text, PRIMARY KEY (empresa_id, codigo), KEY (codigo)) DEFAULT CHARSET=utf8mb4;\n"
        "CREATE TABLE codigobarra (empresa_id integer not null, codcodigobarra integer not null,\n"
        "  codproduto integer, codigobarra varchar(14), fatorbaixa integer, indicedesconto double,\n"
        "  campo1 varchar(50), campo2 varchar(50), status varchar(10), created_at datetime, updated_at datetime,\n"
        "  PRIMARY KEY (empresa_id, codcodigobarra)) DEFAULT CHARSET=utf8mb4");
}
