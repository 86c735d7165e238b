// Statement texts are contracts: the exact texts (blanks included) for both dialects, over the barcode entity
// and an entity with every mapping attribute; the filter records' conditions; values as literals and
// parameters; the fragment cache; names that may not reach a statement.
#include "Compartilhados/ORM/vxErro.h"
#include "Compartilhados/ORM/vxSQL.h"
#include "Compartilhados/ORM/vxValorSQL.h"
#include "tests/Compartilhados/ORM/EntidadesDeTeste.h"
#include "tests/Compartilhados/ORM/EntidadesSql.h"

#include <gtest/gtest.h>

namespace {

// The PostgreSQL select list leaves out empresa_id, and the MySQL list starts with it. The
// trailing blank is part of the text, since texts are compared exactly.
const QString kCamposCbPg = QStringLiteral(
    "cb.codcodigobarra, cb.codproduto, cb.codigobarra, cb.fatorbaixa, cb.indicedesconto, cb.campo1, cb.campo2, "
    "cb.status, cb.created_at, cb.updated_at ");
const QString kCamposCbMy = QStringLiteral("cb.empresa_id, ") + kCamposCbPg;
// The insert column list without the two key columns. MySQL inserts put empresa_id and
// codcodigobarra in front of it.
const QString kInsertCb = QStringLiteral(
    "codproduto, codigobarra, fatorbaixa, indicedesconto, campo1, campo2, status, created_at, updated_at ");
// The MySQL insert suffix: every column, keys included, is assigned from VALUES(), after two
// leading blanks.
const QString kUpsertCb = QStringLiteral(
    "  ON DUPLICATE KEY UPDATE  empresa_id = VALUES(empresa_id), codcodigobarra = VALUES(codcodigobarra), "
    "codproduto = VALUES(codproduto), codigobarra = VALUES(codigobarra), fatorbaixa = VALUES(fatorbaixa), "
    "indicedesconto = VALUES(indicedesconto), campo1 = VALUES(campo1), campo2 = VALUES(campo2), "
    "status = VALUES(status), created_at = VALUES(created_at), updated_at = VALUES(updated_at) ");

TCodigoBarra barcode()
{
    TCodigoBarra cb;
    cb.Empresa_id = 2;
    cb.Codcodigobarra = 7;
    cb.Codproduto = 0;                                   // a foreign key of 0 is no product
    cb.Codigobarra = QStringLiteral("7891234567895123"); // cut to 14
    cb.Fatorbaixa = 1;
    cb.Indicedesconto = 12.5;
    cb.Campo1 = QStringLiteral("CAIXA D'AGUA");
    cb.Campo2 = QStringLiteral("c:\\temp\\");
    cb.Status = QStringLiteral("A");
    // The 999 milliseconds do not reach any text; every expected value shows 14:07:09.
    cb.Created_at = rtl::encodeDate(2024, 3, 5) + rtl::encodeTime(14, 7, 9, 999);
    return cb;
}

} // namespace

TEST(SqlTextos, BarcodeStatementsInBothDialects)
{
    const TCodigoBarra cb = barcode();
    // The PostgreSQL values omit both keys. Codproduto 0 becomes null, Codigobarra is cut to 14
    // characters, the quote is doubled, backslashes stay single and the unset updated_at is null.
    // The MySQL values add 2 and 7 in front and double each backslash.
    const QString valoresPg = QStringLiteral(
        "(null, '78912345678951', 1, 12.5, 'CAIXA D''AGUA', 'c:\\temp\\', 'A', '2024-03-05 14:07:09', null)");
    const QString valoresMy = QStringLiteral(
        "(2, 7, null, '78912345678951', 1, 12.5, 'CAIXA D''AGUA', 'c:\\\\temp\\\\', 'A', '2024-03-05 14:07:09', null)");
    struct Caso {
        const char* nome;
        std::function<void(TvxSQLBase&, QString&)> montar;
        QString pg, my;
    };
    // MySQL keys include empresa_id, so its selects, key lists and WHERE clauses carry it. For
    // paging, PostgreSQL leaves (page - 1) * 300 for the server to compute, while MySQL writes the
    // result: 300 for page 2 and 0 for page 1. Count and MaxUpdate read the same in both dialects.
    const std::vector<Caso> casos = {
        {"Select", [](TvxSQLBase& s, QString& t) { s.Select(t); }, "SELECT " + kCamposCbPg + " FROM codigobarra cb",
         "SELECT " + kCamposCbMy + " FROM codigobarra cb"},
        {"SelectItem", [&](TvxSQLBase& s, QString& t) { s.SelectItem(cb, t); },
         "SELECT " + kCamposCbPg + " FROM codigobarra cb where cb.codcodigobarra = 7  ",
         "SELECT " + kCamposCbMy + " FROM codigobarra cb where cb.empresa_id = 2 and cb.codcodigobarra = 7  "},
        {"SelectPaginado", [](TvxSQLBase& s, QString& t) { s.SelectPaginado(2, t); },
         " SELECT " + kCamposCbPg +
             " FROM codigobarra cb ORDER BY cb.codcodigobarra    LIMIT 300 OFFSET( 2 - 1) * 300   ",
         " SELECT " + kCamposCbMy +
             " FROM codigobarra cb ORDER BY cb.empresa_id, cb.codcodigobarra    LIMIT 300 OFFSET 300   "},
        {"SelectPaginado1", [](TvxSQLBase& s, QString& t) { s.SelectPaginado(1, t); },
         " SELECT " + kCamposCbPg +
             " FROM codigobarra cb ORDER BY cb.codcodigobarra    LIMIT 300 OFFSET( 1 - 1) * 300   ",
         " SELECT " + kCamposCbMy +
             " FROM codigobarra cb ORDER BY cb.empresa_id, cb.codcodigobarra    LIMIT 300 OFFSET 0   "},
        {"Count", [](TvxSQLBase& s, QString& t) { s.Count(t); }, " SELECT count(*) as qtd from codigobarra cb",
         " SELECT count(*) as qtd from codigobarra cb"},
        {"MaxUpdate", [](TvxSQLBase& s, QString& t) { s.MaxUpdate(t); },
         " SELECT max(updated_at) as max from codigobarra cb", " SELECT max(updated_at) as max from codigobarra cb"},
        {"InsertItem", [&](TvxSQLBase& s, QString& t) { s.InsertItem(true, cb, t); },
         "INSERT INTO codigobarra (" + kInsertCb + ")  VALUES " + valoresPg,
         "INSERT INTO codigobarra (empresa_id, codcodigobarra, " + kInsertCb + ")  VALUES " + valoresMy + kUpsertCb},
        {"MontaTable", [&](TvxSQLBase& s, QString& t) { s.MontaTable(cb, t); },
         "SELECT codcodigobarra, " + kInsertCb + " from codigobarra WHERE codcodigobarra = 7 ",
         "SELECT empresa_id, codcodigobarra, " + kInsertCb +
             " from codigobarra WHERE empresa_id = 2 and codcodigobarra = 7 "},
        {"MontaVerificaExisteP",
         [&](TvxSQLBase& s, QString& t) {
             TvxParams p;
             // With a parameter list, each key column gets one placeholder: :p_0 on PostgreSQL,
             // and :p_0 and :p_1 on MySQL.
             s.MontaVerificaExiste(cb, t, p);
         },
         "SELECT cb.codcodigobarra  from codigobarra cb WHERE cb.codcodigobarra = :p_0 ",
         "SELECT cb.empresa_id, cb.codcodigobarra  from codigobarra cb WHERE cb.empresa_id = :p_0 and "
         "cb.codcodigobarra = :p_1 "},
        {"Update", [&](TvxSQLBase& s, QString& t) { s.Update(cb, t); },
         "UPDATE codigobarra SET codproduto = null, codigobarra = '78912345678951', fatorbaixa = 1, indicedesconto = "
         "12.5, campo1 = 'CAIXA D''AGUA', campo2 = 'c:\\temp\\', status = 'A', created_at = '2024-03-05 14:07:09', "
         "updated_at = null  WHERE codcodigobarra = 7 ",
         "UPDATE codigobarra SET codproduto = null, codigobarra = '78912345678951', fatorbaixa = 1, indicedesconto = "
         "12.5, campo1 = 'CAIXA D''AGUA', campo2 = 'c:\\\\temp\\\\', status = 'A', created_at = '2024-03-05 "
         "14:07:09', updated_at = null  WHERE empresa_id = 2 and codcodigobarra = 7 "},
        {"UpdateNomesP",
         [&](TvxSQLBase& s, QString& t) {
             TvxParams p;
             // Names match without regard to case, so CODPRODUTO finds codproduto. The unknown
             // "nada" is dropped, and the key column goes only to WHERE. Placeholders are numbered
             // through SET first, then WHERE.
             s.Update(cb, {"status", "CODPRODUTO", "nada", "codcodigobarra"}, t, p);
         },
         "UPDATE codigobarra SET status = :p_0, codproduto = :p_1  WHERE codcodigobarra = :p_2 ",
         "UPDATE codigobarra SET status = :p_0, codproduto = :p_1  WHERE empresa_id = :p_2 and codcodigobarra = :p_3 "},
        {"UpdateRegistros",
         [](TvxSQLBase& s, QString& t) {
             // The record form joins conditions with and and writes literal values, with no key
             // clause and no empresa_id clause in either dialect.
             s.Update({NovoCampoValor("status", "I")},
                      {NovoCampoValor("codproduto", 5), NovoCampoValor("fatorbaixa", 2)}, t);
         },
         "UPDATE codigobarra SET status = 'I'  WHERE codproduto = 5 and fatorbaixa = 2 ",
         "UPDATE codigobarra SET status = 'I'  WHERE codproduto = 5 and fatorbaixa = 2 "},
        {"SelectAgrupado",
         [](TvxSQLBase& s, QString& t) {
             // Names are lower-cased and the unknown "x" is dropped. A column without an aggregate
             // goes to GROUP BY, and each aggregate is aliased by its column. The next case, which
             // has only aggregates, has no GROUP BY.
             s.SelectAgrupado({TCampoAgrupado("Codproduto", TCATNenhum), TCampoAgrupado("fatorbaixa", TCATMax),
                               TCampoAgrupado("x", TCATNenhum)},
                              t);
         },
         "SELECT cb.codproduto as codproduto, max(cb.fatorbaixa) as fatorbaixa  FROM codigobarra cb GROUP BY "
         "cb.codproduto ",
         "SELECT cb.codproduto as codproduto, max(cb.fatorbaixa) as fatorbaixa  FROM codigobarra cb GROUP BY "
         "cb.codproduto "},
        {"SelectSoAgregados",
         [](TvxSQLBase& s, QString& t) { s.SelectAgrupado({TCampoAgrupado("fatorbaixa", TCATSum)}, t); },
         "SELECT sum(cb.fatorbaixa) as fatorbaixa  FROM codigobarra cb",
         "SELECT sum(cb.fatorbaixa) as fatorbaixa  FROM codigobarra cb"},
        {"DeletePorColuna", [](TvxSQLBase& s, QString& t) { s.Delete("Codproduto", 5, 3, t); },
         "DELETE FROM codigobarra WHERE codproduto = 5",
         "DELETE FROM codigobarra WHERE codproduto = 5 and empresa_id = 3"},
        {"DeleteSemEmpresa", [](TvxSQLBase& s, QString& t) { s.Delete("codproduto", 5, 0, t); },
         "DELETE FROM codigobarra WHERE codproduto = 5", "DELETE FROM codigobarra WHERE codproduto = 5"},
        {"DeleteRegistrosP",
         [](TvxSQLBase& s, QString& t) {
             TvxParams p;
             // empresa_id 3 is appended only on MySQL, after an extra blank. The two
             // Delete-by-column cases above show that an empresa of 0 adds nothing.
             s.Delete({NovoCampoValor("codproduto", 1)}, 3, t, p);
         },
         "DELETE FROM codigobarra WHERE codproduto = :p_0 ",
         "DELETE FROM codigobarra WHERE codproduto = :p_0  and empresa_id = 3"},
        {"OrderAcrescenta",
         [](TvxSQLBase& s, QString& t) {
             // Order appends to what t holds. The NovoCampoOrder entry is written without the cb.
             // prefix, the TCampoOrder entry gets it, and "nada" is dropped.
             t = "x, ";
             s.Order({NovoCampoOrder("codproduto", tcoDecrescente, false), TCampoOrder("status", tcoCrescente),
                      TCampoOrder("nada", tcoCrescente)},
                     t);
         },
         "x, codproduto desc, cb.status asc ", "x, codproduto desc, cb.status asc "},
        {"UltimoUpdateAcrescenta",
         [](TvxSQLBase& s, QString& t) {
             // UltimoUpdate appends after the existing text and aliases the maximum as updated_at,
             // whereas MaxUpdate aliases it as max.
             t = "antes;";
             s.UltimoUpdate(t);
         },
         "antes; SELECT max(updated_at) as updated_at FROM codigobarra cb",
         "antes; SELECT max(updated_at) as updated_at FROM codigobarra cb"},
    };
    // The same case list is checked against one builder per dialect, and failures name the case
    // and the dialect.
    for (bool pg : {true, false}) {
        TvxSQL<TCodigoBarra> sql(pg);
        for (const Caso& c : casos) {
            QString texto;
            c.montar(sql, texto);
            EXPECT_EQ(texto.toStdString(), (pg ? c.pg : c.my).toStdString())
                << c.nome << (pg ? " PostgreSQL" : " MySQL");
        }
    }
}

TEST(SqlTextos, EveryAttributeEntity)
{
    TTodosAtributos e;
    e.Codigo = 4;
    e.Empresa_id = 1;
    // The cut counts characters: "Arroz ação 5kg tipo " is 20 characters, including the accented
    // letters and the trailing blank.
    e.Descricao = QStringLiteral("Arroz ação 5kg tipo 1 extra"); // cut to 20
    e.Preco = 12.5;
    e.Peso = 0.000001;
    e.Ativo = true;
    e.Validade = rtl::encodeDate(2025, 1, 31);
    e.Abertura = rtl::encodeTime(8, 30, 0);
    e.Obs = QString(); // held: an empty text is a value
    e.Qtd = 0;         // held: 0 is a value
    e.Grande = 9007199254740993LL;
    e.SoPg = QStringLiteral("só pg");
    // %1 takes MySQL's t.empresa_id and %2 takes PostgreSQL's t.sopg. nomegrupo comes from the
    // joined group table, and apelido carries no t. prefix.
    const QString campos = QStringLiteral(
        "t.codigo, %1t.codgrupo, g.nome as nomegrupo, t.descricao, t.preco, t.peso, t.ativo, t.promocao, t.validade, "
        "t.abertura, t.updated_at, t.obs, t.qtd, t.grande, %2apelido ");
    // Only the PostgreSQL join carries the extra g.nome condition.
    const QString joinPg = QStringLiteral(" left join vx_grupo g on g.codgrupo = t.codgrupo and g.nome <> 'x' ");
    const QString joinMy = QStringLiteral(" left join vx_grupo g on g.codgrupo = t.codgrupo ");
    {
        TvxSQL<TTodosAtributos> pg(true);
        QString s;
        pg.Select(s);
        EXPECT_EQ(s, "SELECT " + campos.arg("", "t.sopg, ") + " FROM vx_todos t" + joinPg);
        s.clear();
        // The generated codigo is omitted and codgrupo 0 becomes null. Preco gets two decimals
        // (12.50), Peso becomes 1E-6 and booleans are quoted 'true'/'false'. The held empty Obs
        // and the empty Apelido become '', and Grande keeps every digit.
        pg.InsertItem(true, e, s);
        EXPECT_EQ(s, "INSERT INTO vx_todos (codgrupo, descricao, preco, peso, ativo, promocao, validade, abertura, "
                     "updated_at, obs, qtd, grande, sopg, apelido )  VALUES (null, 'Arroz ação 5kg tipo ', 12.50, "
                     "1E-6, 'true', 'false', '2025-01-31', '08:30:00', null, '', 0, 9007199254740993, 'só pg', '')");
        TvxParams ps;
        s.clear();
        pg.Update(e, s, ps);
        // 15 placeholders: 14 SET columns plus codigo in WHERE, numbered in that order.
        EXPECT_EQ(s, "UPDATE vx_todos SET codgrupo = :p_0, descricao = :p_1, preco = :p_2, peso = :p_3, ativo = :p_4, "
                     "promocao = :p_5, validade = :p_6, abertura = :p_7, updated_at = :p_8, obs = :p_9, qtd = :p_10, "
                     "grande = :p_11, sopg = :p_12, apelido = :p_13  WHERE codigo = :p_14 ");
        ASSERT_EQ(ps.size(), 15);
        EXPECT_TRUE(ps[0].Valor.isNull());                         // foreign key 0
        EXPECT_EQ(ps[1].Valor.toString(), "Arroz ação 5kg tipo "); // cut, not escaped
        EXPECT_EQ(ps[2].Valor.toDouble(), 12.5);
        EXPECT_EQ(ps[4].Tipo, db::FieldType::Boolean);
        EXPECT_TRUE(ps[5].Valor.isNull() == false); // false without BooleanFalseNull
        EXPECT_EQ(ps[6].Tipo, db::FieldType::Date);
        EXPECT_TRUE(ps[8].Valor.isNull()); // no date
        EXPECT_EQ(ps[9].Valor.toString(), "");
        EXPECT_FALSE(ps[9].Valor.isNull());
        EXPECT_EQ(ps[10].Valor.toInt64(), 0);
        EXPECT_EQ(ps[11].Valor.toInt64(), 9007199254740993LL); // 64 bits stay 64 bits
        EXPECT_EQ(ps[11].Tipo, db::FieldType::LargeInt);
        EXPECT_EQ(ps[14].Valor.toInt64(), 4);
    }
    {
        TvxSQL<TTodosAtributos> my(false);
        QString s;
        my.Select(s);
        // The MySQL select adds t.empresa_id, drops sopg and reads vx_todos_my with the plain
        // join.
        EXPECT_EQ(s, "SELECT " + campos.arg("t.empresa_id, ", "") + " FROM vx_todos_my t" + joinMy);
        s.clear();
        my.InsertItem(true, e, s);
        // MySQL writes booleans as 1 and 0, omits sopg and opens the upsert with codigo =
        // LAST_INSERT_ID(codigo) before the VALUES() assignments.
        EXPECT_EQ(s,
                  "INSERT INTO vx_todos_my (empresa_id, codgrupo, descricao, preco, peso, ativo, promocao, validade, "
                  "abertura, updated_at, obs, qtd, grande, apelido )  VALUES (1, null, 'Arroz ação 5kg tipo ', "
                  "12.50, 1E-6, 1, 0, '2025-01-31', '08:30:00', null, '', 0, 9007199254740993, '')  ON DUPLICATE "
                  "KEY UPDATE  codigo = LAST_INSERT_ID(codigo), empresa_id = VALUES(empresa_id), codgrupo = "
                  "VALUES(codgrupo), descricao = VALUES(descricao), preco = VALUES(preco), peso = VALUES(peso), "
                  "ativo = VALUES(ativo), promocao = VALUES(promocao), validade = VALUES(validade), abertura = "
                  "VALUES(abertura), updated_at = VALUES(updated_at), obs = VALUES(obs), qtd = VALUES(qtd), grande "
                  "= VALUES(grande), Apelido = VALUES(Apelido) ");
        QString upsert;
        // With false, the list starts with codigo = VALUES(codigo) instead of the LAST_INSERT_ID
        // form that InsertItem produced.
        my.Rtti().FieldsUpsert(false, upsert);
        EXPECT_TRUE(upsert.startsWith("codigo = VALUES(codigo), "));
    }
}

TEST(SqlTextos, FilterRecordsBothForms)
{
    TTodosAtributos e;
    const TvxPropriedade& desc = *e.Meta().FindPropertyByColumn("descricao");
    const TvxPropriedade& grupo = *e.Meta().FindPropertyByColumn("codgrupo");
    const TvxPropriedade& ativo = *e.Meta().FindPropertyByColumn("ativo");
    const TvxPropriedade& obs = *e.Meta().FindPropertyByColumn("obs");
    // Pairs a filter with the property whose column it is rendered against. In the updated_at case
    // that property is obs, and the expected text shows t.obs.
    struct Caso {
        TCampoValor campo;
        const TvxPropriedade* prop;
        QString pg, my;
    };
    // In literal form, PostgreSQL uses ilike where MySQL uses like. The accent-free forms call
    // remove_acento only on PostgreSQL. The digits-only forms use regexp_replace on PostgreSQL and
    // six nested replace calls on MySQL. A foreign key of 0, a false boolean and an empty text
    // become null. An empty in-list becomes 1=0, an empty not-in becomes 1=1, text is cut to the
    // column size and milliseconds are dropped.
    const std::vector<Caso> literais = {
        {NovoCampoValor("Obs", "D'AGUA"), &obs, "t.obs = 'D''AGUA'", "t.obs = 'D''AGUA'"},
        {NovoCampoValor("obs", "\\' or 1=1 #"), &obs, "t.obs = '\\'' or 1=1 #'", "t.obs = '\\\\'' or 1=1 #'"},
        {NovoCampoValor("obs", "abc", twLikeAll), &obs, "t.obs ilike '%abc%'", "t.obs like '%abc%'"},
        {NovoCampoValor("obs", "ab'c", twLikeEnd), &obs, "t.obs ilike 'ab''c%'", "t.obs like 'ab''c%'"},
        {NovoCampoValor("obs", "ação", twLikeSemAcento), &obs, " remove_acento(t.obs) ilike remove_acento('ação') ",
         "t.obs like 'ação'"},
        {NovoCampoValor("obs", "cao", twLikeAllSemAcento), &obs, " remove_acento(t.obs) ilike remove_acento('%cao%')",
         "t.obs like '%cao%'"},
        {NovoCampoValor("obs", "123", twLikeAllOnlyNumber), &obs,
         "regexp_replace(t.obs, '[^0-9]*', '','g') ilike '%123%'",
         "replace(replace(replace(replace(replace(replace(t.obs, '.', ''), '-', ''), '/', ''), ' ', ''), '(', ''), "
         "')', '') like '%123%'"},
        {NovoCampoValor("obs", "0012", twIgualSemZeros), &obs,
         " trim(leading '0' from t.obs) = trim(leading '0' from '0012') ",
         " trim(leading '0' from t.obs) = trim(leading '0' from '0012') "},
        {NovoCampoValor("codgrupo", 0), &grupo, "t.codgrupo = null", "t.codgrupo = null"},
        {NovoCampoValor("codgrupo", 3, twMaiorIgual), &grupo, "t.codgrupo >= 3", "t.codgrupo >= 3"},
        {NovoCampoValor("codgrupo", QList<qint32>{1, 2}), &grupo, "t.codgrupo in (1, 2)", "t.codgrupo in (1, 2)"},
        {NovoCampoValor("codgrupo", QList<qint32>{}), &grupo, "1=0", "1=0"},
        {NovoCampoValor("codgrupo", QList<qint32>{}, twNotIn), &grupo, "1=1", "1=1"},
        {NovoCampoValor("obs", QStringList{"a'b", "c"}, twNotIn), &obs, "t.obs not in ('a''b', 'c')",
         "t.obs not in ('a''b', 'c')"},
        {NovoCampoValor("ativo", true), &ativo, "t.ativo = true", "t.ativo = 1"},
        {NovoCampoValor("ativo", false), &ativo, "t.ativo = null", "t.ativo = null"},
        {NovoCampoValor("descricao", "", twDiferente), &desc, "t.descricao <> null", "t.descricao <> null"},
        {NovoCampoValor("descricao", "123456789012345678901234"), &desc, "t.descricao = '12345678901234567890'",
         "t.descricao = '12345678901234567890'"},
        {NovoCampoValor("updated_at", TDataHora(rtl::encodeDate(2024, 2, 29) + rtl::encodeTime(23, 59, 59, 999))), &obs,
         "t.obs = '2024-02-29 23:59:59'", "t.obs = '2024-02-29 23:59:59'"},
        {NovoCampoValorNulo("obs"), &obs, "t.obs is null", "t.obs is null"},
        {NovoCampoValorNaoNulo("obs"), &obs, "t.obs is not null", "t.obs is not null"},
    };
    // The third argument true adds the t. alias before the column name.
    for (bool pg : {true, false})
        for (const Caso& c : literais)
            EXPECT_EQ(c.campo.GetWhere(pg, *c.prop, true).toStdString(), (pg ? c.pg : c.my).toStdString());

    // Parameters: numbered on across conditions, masks applied, 0 foreign keys null.
    TvxParams ps;
    // Numbering continues across calls through the shared ps. LikeAll puts its % mask into the
    // parameter value.
    EXPECT_EQ(NovoCampoValor("obs", "abc", twLikeAll).GetWhere(true, obs, true, ps), "t.obs ilike :p_0");
    // The third argument false leaves out the alias. An integer column under LikeEnd becomes a
    // Text parameter "12%".
    EXPECT_EQ(NovoCampoValor("codgrupo", 12, twLikeEnd).GetWhere(false, grupo, false, ps), "codgrupo like :p_1");
    // Each list element gets its own placeholder, :p_2 to :p_4, so ps[3] holds 8.
    EXPECT_EQ(NovoCampoValor("codgrupo", QList<qint32>{7, 8, 9}).GetWhere(true, grupo, true, ps),
              "t.codgrupo in (:p_2, :p_3, :p_4)");
    // In parameter form a foreign key of 0 keeps "= :p_5" and binds a null value, whereas the
    // literal form wrote "= null".
    EXPECT_EQ(NovoCampoValor("codgrupo", 0).GetWhere(true, grupo, true, ps), "t.codgrupo = :p_5");
    // An empty list adds no parameter and stays 1=0, so the next number is still 6.
    EXPECT_EQ(NovoCampoValor("codgrupo", QList<qint32>{}).GetWhere(true, grupo, true, ps), "1=0");
    EXPECT_EQ(NovoCampoValor("obs", "x").GetSetValues(false, obs, false, ps), "obs = :p_6");
    // 7 parameters: one from each of LikeAll and LikeEnd, three from the list, one from the 0 key
    // and one from GetSetValues.
    ASSERT_EQ(ps.size(), 7);
    EXPECT_EQ(ps[0].Valor.toString(), "%abc%");
    EXPECT_EQ(ps[0].Tipo, db::FieldType::Text);
    EXPECT_EQ(ps[1].Valor.toString(), "12%");
    EXPECT_EQ(ps[1].Tipo, db::FieldType::Text);
    EXPECT_EQ(ps[3].Valor.toInt64(), 8);
    EXPECT_TRUE(ps[5].Valor.isNull());
    EXPECT_EQ(ps[6].Nome, "p_6");

    // Nome() returns the name lower-cased.
    EXPECT_EQ(TCampoValor("CodProduto", TCVTInteger, twIgual).Nome(), "codproduto");
}

TEST(SqlTextos, ValuesAsLiteralsAndDisplayTexts)
{
    TTodosAtributos e;
    e.Preco = 12.5;
    e.Promocao = false;
    e.Validade = rtl::encodeDate(2024, 12, 1);
    e.Updated_at = rtl::encodeDate(2024, 12, 1) + rtl::encodeTime(9, 5, 3);
    e.Apelido = QStringLiteral("x' or '1'='1");
    for (bool pg : {true, false}) {
        TvxRTTI<TTodosAtributos> r(pg);
        // The display texts are the same in both dialects: a decimal comma with two places, "Não"
        // for false and day/month/year dates. A text is shown without escaping, and an unknown
        // name gives "".
        EXPECT_EQ(r.GetValueFromName(e, "PRECO"), "12,50");
        EXPECT_EQ(r.GetValueFromName(e, "promocao"), "Não");
        EXPECT_EQ(r.GetValueFromName(e, "validade"), "01/12/2024");
        EXPECT_EQ(r.GetValueFromName(e, "updated_at"), "01/12/2024 09:05:03");
        EXPECT_EQ(r.GetValueFromName(e, "apelido"), "x' or '1'='1"); // people see the text as it is
        EXPECT_EQ(r.GetValueFromName(e, "nada"), "");
        QString w;
        // tAddOr joins with or inside parentheses and drops the unknown column. apelido comes out
        // without the t. alias and with its quotes doubled.
        r.AddWhere({NovoCampoValor("apelido", e.Apelido), NovoCampoValor("nada", 1), NovoCampoValor("codigo", 3)},
                   tAddOr, w);
        EXPECT_EQ(w, "(apelido = 'x'' or ''1''=''1' or t.codigo = 3)");
        QString vazio;
        // An empty list still yields the parentheses.
        r.AddWhere({}, tAddAnd, vazio);
        EXPECT_EQ(vazio, "()");
    }
    // TextoSQL with true keeps a backslash single; with false it doubles it.
    EXPECT_EQ(vxsql::TextoSQL("a\\", true), "'a\\'");
    EXPECT_EQ(vxsql::TextoSQL("a\\", false), "'a\\\\'");
}

TEST(SqlTextos, FragmentCacheAndListConventions)
{
    TvxRTTI<TCodigoBarra> pg(true);
    QString a;
    // Fills the cache for this key on first use, so Quantidade() after this call is the baseline.
    pg.FieldsSelect(a);
    const int guardados = TCacheMetaRTTI::Quantidade();
    QString b = "x, ";
    pg.FieldsSelect(b); // appends and leaves the cache alone
    EXPECT_EQ(b, "x, " + kCamposCbPg);
    EXPECT_EQ(TCacheMetaRTTI::Quantidade(), guardados);
    QString t = "velho";
    // TableName replaces what t held. With false there is no alias.
    pg.TableName(t, false);
    EXPECT_EQ(t, "codigobarra");
    QString chave;
    // The cache key joins the entity type, the dialect as True or False, and the fragment name.
    EXPECT_TRUE(TCacheMetaRTTI::Obter("DTO.CodigoBarra.TCodigoBarra|True|FieldsSelect", chave));
    EXPECT_EQ(chave, kCamposCbPg);
    TvxRTTI<TCodigoBarra> my(false);
    QString campoMy;
    my.FieldsSelect(campoMy);
    EXPECT_TRUE(TCacheMetaRTTI::Obter("DTO.CodigoBarra.TCodigoBarra|False|FieldsSelect", chave));
    EXPECT_EQ(chave, kCamposCbMy); // one key per dialect
    QString u;
    // The MySQL upsert list is cached under FieldsUpsertTrue, while PostgreSQL returns an empty
    // upsert list.
    my.FieldsUpsert(true, u);
    EXPECT_TRUE(TCacheMetaRTTI::Obter("DTO.CodigoBarra.TCodigoBarra|False|FieldsUpsertTrue", chave));
    QString vazioPg;
    pg.FieldsUpsert(true, vazioPg);
    EXPECT_EQ(vazioPg, "");
    QString o1, o2;
    // For this entity, OrderByPKs and FieldsChave give the same text.
    pg.OrderByPKs(o1);
    pg.FieldsChave(o2);
    EXPECT_EQ(o1, o2);
    QString ordem;
    // A list of only unknown names gives an empty order.
    pg.FieldsOrder({TCampoOrder("nada", tcoCrescente)}, ordem);
    EXPECT_EQ(ordem, "");
    QString grupo;
    // With only aggregates, GroupFields gives a single blank, which matches the missing GROUP BY
    // in SelectSoAgregados.
    pg.GroupFields({TCampoAgrupado("fatorbaixa", TCATSum)}, grupo);
    EXPECT_EQ(grupo, " ");
    // 9 is the kInsertCb column count. MySQL adds empresa_id and codcodigobarra, giving 11.
    EXPECT_EQ(pg.QtdCamposInsert(true), 9);
    EXPECT_EQ(my.QtdCamposInsert(true), 11);
    EXPECT_TRUE(my.TemEmpresaID());
    QString join;
    // JoinTables has no leading or trailing blanks; Select adds them around the join.
    TvxRTTI<TTodosAtributos>(true).JoinTables(join);
    EXPECT_EQ(join, "left join vx_grupo g on g.codgrupo = t.codgrupo and g.nome <> 'x'");
}

TEST(SqlTextos, NamesThatAreNoIdentifiersAreRefused)
{
    TvxSQL<TCodigoBarra> sql(true);
    QString s;
    // A raw order name containing a semicolon and blanks throws instead of being copied into the
    // statement.
    TCampoOrder raw("codproduto; drop table codigobarra", tcoCrescente);
    raw.SetRaw(true);
    EXPECT_THROW(sql.Order({raw}, s), EvxErro);
    // The column argument of Delete is checked the same way.
    EXPECT_THROW(sql.Delete("1=1 or codproduto", 5, 0, s), EvxErro);
    // A raw name with one dot is accepted and kept as written, capitals included.
    TCampoOrder ok("Cb.Status", tcoDecrescente);
    ok.SetRaw(true);
    ok.SetNome("Cb.Status");
    s.clear();
    sql.Order({ok}, s);
    EXPECT_EQ(s, "Cb.Status desc ");
    // Per these checks, a name starting with a digit is refused, and so is one with two dots.
    EXPECT_TRUE(vxsql::IdentificadorValido("empresa_id"));
    EXPECT_FALSE(vxsql::IdentificadorValido("9a"));
    EXPECT_FALSE(vxsql::IdentificadorValido("a.b.c"));
    // 65535 / 9 = 7281 rows per batch, where 9 is QtdCamposInsert(true).
    EXPECT_EQ(sql.LinhasPorLote(true), 65535 / 9);
}

TEST(SqlTextos, CopyingAndKeys)
{
    TTodosAtributos a;
    a.Codigo = 0;
    a.Descricao = "feijão";
    a.Obs = QStringLiteral("nota");
    a.Grande = 5;
    TTodosAtributos b;
    // CopyObject carries plain, Nullable and 64-bit fields across.
    TvxRTTIBase::CopyObject(a, b);
    EXPECT_EQ(b.Descricao, "feijão");
    EXPECT_EQ(b.Obs, NullableString(QStringLiteral("nota")));
    EXPECT_EQ(b.Grande, 5);

    TvxRTTI<TTodosAtributos> pg(true);
    QString tabela, coluna;
    // While Codigo is 0, PKPgParaGerar reports the table and column to generate. After SetPKPg(41)
    // it returns false and clears both outputs. The MySQL builder returns false.
    EXPECT_TRUE(pg.PKPgParaGerar(a, tabela, coluna));
    EXPECT_EQ(tabela, "vx_todos");
    EXPECT_EQ(coluna, "codigo");
    pg.SetPKPg(a, 41);
    EXPECT_EQ(a.Codigo, 41);
    EXPECT_FALSE(pg.PKPgParaGerar(a, tabela, coluna));
    EXPECT_TRUE(tabela.isEmpty() && coluna.isEmpty());
    TvxRTTI<TTodosAtributos> my(false);
    EXPECT_FALSE(my.PKPgParaGerar(b, tabela, coluna));
    // SetAutoIncMY and GetAutoIncMy round-trip the key, and SetEmpresaID writes Empresa_id.
    my.SetAutoIncMY(99, b);
    EXPECT_EQ(my.GetAutoIncMy(b), 99);
    my.SetEmpresaID(3, b);
    EXPECT_EQ(b.Empresa_id, 3);

    // Into an edit buffer: zero key, empty VazioNull text, zero DoubleZeroNull number, no date: NULL.
    QSqlRecord r;
    for (auto [nome, tipo] : std::vector<std::pair<const char*, QMetaType::Type>>{{"codigo", QMetaType::Int},
                                                                                  {"codgrupo", QMetaType::Int},
                                                                                  {"descricao", QMetaType::QString},
                                                                                  {"preco", QMetaType::Double},
                                                                                  {"ativo", QMetaType::Bool},
                                                                                  {"validade", QMetaType::QDate},
                                                                                  {"updated_at", QMetaType::QDateTime},
                                                                                  {"abertura", QMetaType::QTime}})
        r.append(QSqlField(nome, QMetaType(tipo)));
    TTodosAtributos c;
    c.Codigo = 8;
    c.Ativo = false;
    c.Abertura = rtl::encodeTime(10, 0, 0);
    // With true, the key is left alone despite Codigo 8. The 0 codgrupo, empty descricao, 0 preco,
    // false ativo and unset dates all become NULL, so only abertura gets a value.
    pg.EntityToDataSet(r, c, true);
    EXPECT_TRUE(r.isNull("codigo")); // key left alone
    EXPECT_TRUE(r.isNull("codgrupo"));
    EXPECT_TRUE(r.isNull("descricao"));
    EXPECT_TRUE(r.isNull("preco"));
    EXPECT_TRUE(r.isNull("ativo"));
    EXPECT_TRUE(r.isNull("validade"));
    EXPECT_TRUE(r.isNull("updated_at"));
    EXPECT_EQ(r.value("abertura").toTime(), QTime(10, 0));
    // With false, the key is written too.
    pg.EntityToDataSet(r, c, false);
    EXPECT_EQ(r.value("codigo").toInt(), 8);
}
