// The pager's SQL without a server: search terms, the filter (values always bound), where it goes in the
// designed statement, the ORDER BY, the page figures and the page buttons.
#include "controls/SqlPaginacao.h"
#include "platform/rtl/Currency.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

using namespace paginacao;

// Reads the value half of the i-th bound pair; QList::value returns a default pair when i is out
// of range, so a missing parameter gives an invalid QVariant and the comparison fails instead of
// crashing.
QVariant parametro(const Filtro& f, int i)
{
    return f.parametros.value(i).second;
}

TEST(SqlPaginacao, SplitsTermsAtAsterisksAndBlanksKeepingBarredText)
{
    // Asterisks and runs of blanks both separate terms, and separators at either end produce no
    // empty terms.
    EXPECT_EQ(SepararTermos(QStringLiteral("  arroz*tipo  1 ")), QStringList({"arroz", "tipo", "1"}));
    // Text between bars stays one term with its inner blank, and the bars themselves are dropped.
    EXPECT_EQ(SepararTermos(QStringLiteral("|arroz branco| 5kg")), QStringList({"arroz branco", "5kg"}));
    // Input made only of separators yields an empty list, which is what lets a blank search build
    // no filter.
    EXPECT_EQ(SepararTermos(QStringLiteral("**  ")), QStringList());
}

TEST(SqlPaginacao, ReadsNumberBooleanAndDateTerms)
{
    QVariant v;
    // A plain integer term comes back as a qint64.
    EXPECT_TRUE(TermoNumero(QStringLiteral("12"), &v));
    EXPECT_EQ(v.toLongLong(), 12);
    // A comma marks the decimals, and such a term comes back as rtl::Currency rather than a
    // double.
    EXPECT_TRUE(TermoNumero(QStringLiteral("10,5"), &v));
    EXPECT_EQ(v.value<rtl::Currency>(), rtl::Currency::fromString(QStringLiteral("10,5")));
    // The out parameter is optional, and a lone zero counts as a number although '00' below does
    // not.
    EXPECT_TRUE(TermoNumero(QStringLiteral("0")));
    for (const char* nao : {"abc", "10.5", "00", "1,2,3", ""})
        EXPECT_FALSE(TermoNumero(QString::fromUtf8(nao))) << nao;

    bool b = false;
    for (const char* sim : {"sim", "SIM", "True"}) {
        EXPECT_TRUE(TermoBooleano(QString::fromUtf8(sim), &b));
        EXPECT_TRUE(b) << sim;
    }
    // A true return means the word was recognised; the Boolean itself arrives through b, here
    // false.
    for (const char* nao : {"NÃO", "nao", "false"}) {
        EXPECT_TRUE(TermoBooleano(QString::fromUtf8(nao), &b));
        EXPECT_FALSE(b) << nao;
    }
    EXPECT_FALSE(TermoBooleano(QStringLiteral("não"))); // only a-z become capitals
    // A single letter is not taken as an abbreviation of a yes word.
    EXPECT_FALSE(TermoBooleano(QStringLiteral("s")));

    // The field type decides what a term must look like; a date field takes day/month/year and
    // yields a QDate.
    EXPECT_TRUE(TermoData(QStringLiteral("05/01/2024"), db::FieldType::Date, &v));
    EXPECT_EQ(v.toDate(), QDate(2024, 1, 5)); // day first, whatever the server's date style
    EXPECT_TRUE(TermoData(QStringLiteral("14:30"), db::FieldType::Time));
    EXPECT_FALSE(TermoData(QStringLiteral("14:30"), db::FieldType::Date)); // no time compared with a date
    // An impossible day is rejected, not rolled over into the next month.
    EXPECT_FALSE(TermoData(QStringLiteral("32/01/2024"), db::FieldType::Date));
    EXPECT_FALSE(TermoData(QStringLiteral("arroz"), db::FieldType::Timestamp));
}

// Each entry is caption, SQL expression, type and visibility; the Bytes field and the hidden one
// are expected to stay out of every filter.
const QList<CampoPesquisa> campos = {
    {QStringLiteral("Código"), QStringLiteral("p.codproduto"), db::FieldType::Integer, true},
    {QStringLiteral("Descrição"), QStringLiteral("p.descricao"), db::FieldType::Text, true},
    {QStringLiteral("Marca"), QStringLiteral("m.nome"), db::FieldType::Memo, true},
    {QStringLiteral("Preço"), QStringLiteral("p.preco"), db::FieldType::Numeric, true},
    {QStringLiteral("Ativo"), QStringLiteral("p.ativo"), db::FieldType::Boolean, true},
    {QStringLiteral("Cadastro"), QStringLiteral("p.datacadastro"), db::FieldType::Date, true},
    {QStringLiteral("Foto"), QStringLiteral("p.foto"), db::FieldType::Bytes, true},
    {QStringLiteral("Interno"), QStringLiteral("p.interno"), db::FieldType::Text, false},
};

TEST(SqlPaginacao, EveryTermMustMatchSomeVisibleFieldOfAll)
{
    // The final argument is the placeholder prefix, numbered from 1 across the whole filter.
    const Filtro f = MontarFiltro(campos, QStringLiteral("arroz*tio"), QStringLiteral("Todos"), QString(), "t");
    EXPECT_EQ(f.texto, QStringLiteral("(  p.descricao ilike :t1  or  m.nome ilike :t2  ) and "
                                      "(  p.descricao ilike :t3  or  m.nome ilike :t4  )"));
    ASSERT_EQ(f.parametros.size(), 4);
    // A contains search puts the percent signs in the bound value, never in the SQL text.
    EXPECT_EQ(parametro(f, 0).toString(), QStringLiteral("%arroz%"));
    EXPECT_EQ(parametro(f, 3).toString(), QStringLiteral("%tio%"));

    // A number also searches the number fields; "sim" the Boolean ones; a date the date ones.
    const Filtro n = MontarFiltro(campos, QStringLiteral("7"), QStringLiteral("Todos"), QString(), "t");
    // A numeric term also reaches the Integer and Numeric fields through a CAST of its
    // placeholder, while the text fields keep their ilike.
    EXPECT_EQ(n.texto, QStringLiteral("(  p.codproduto = CAST(:t1 AS numeric)  or  p.descricao ilike :t2  or "
                                      " m.nome ilike :t3  or  p.preco = CAST(:t4 AS numeric)  )"));
    const Filtro b = MontarFiltro(campos, QStringLiteral("sim"), QStringLiteral("Ativo"), QString(), "t");
    // A Boolean term becomes a literal 'is true' and binds nothing.
    EXPECT_EQ(b.texto, QStringLiteral("(  p.ativo is true  )"));
    EXPECT_TRUE(b.parametros.isEmpty());
    const Filtro d =
        MontarFiltro(campos, QStringLiteral("05/01/2024"), QStringLiteral("Cadastro"), QStringLiteral("Maior"), "t");
    // 'Maior' gives '>', and the date is bound as a QDate, not as the typed text.
    EXPECT_EQ(d.texto, QStringLiteral("(  p.datacadastro > CAST(:t1 AS date)  )"));
    EXPECT_EQ(parametro(d, 0).toDate(), QDate(2024, 1, 5));
}

TEST(SqlPaginacao, OperatorsByFieldType)
{
    struct Caso {
        const char* campo;
        const char* operador;
        const char* termos;
        const char* esperado;
    };
    // An empty expected text means no condition at all. 'Maior' on text, letters in a number
    // field, and any term on the Bytes or hidden field all give one. 'Entre' uses only the first
    // two numbers, so '10 20 30' binds two placeholders, and that pair is not wrapped in
    // parentheses.
    const Caso casos[] = {
        {"Descrição", "Igual", "arroz", "(  p.descricao = :t1  )"},
        {"Descrição", "Contém", "arroz", "(  p.descricao ilike :t1  )"},
        {"Descrição", "Maior", "arroz", ""},
        {"Preço", "Maior ou Igual", "10,5", "(  p.preco >= CAST(:t1 AS numeric)  )"},
        {"Preço", "Menor", "3", "(  p.preco < CAST(:t1 AS numeric)  )"},
        {"Preço", "Menor ou Igual", "3", "(  p.preco <= CAST(:t1 AS numeric)  )"},
        {"Preço", "Igual", "arroz", ""}, // letters in a number field add nothing
        {"Preço", "Entre", "10 20 30", " p.preco >= CAST(:t1 AS numeric)  and  p.preco <= CAST(:t2 AS numeric) "},
        {"Foto", "", "abc", ""},
        {"Interno", "", "abc", ""}, // hidden fields are never searched
    };
    for (const auto& c : casos) {
        const Filtro f = MontarFiltro(campos, QString::fromUtf8(c.termos), QString::fromUtf8(c.campo),
                                      QString::fromUtf8(c.operador), "t");
        EXPECT_EQ(f.texto, QString::fromUtf8(c.esperado)) << c.campo << " " << c.operador << " " << c.termos;
    }
    // Each bound of 'Entre' is bound on its own, as the integer TermoNumero read.
    const Filtro entre =
        MontarFiltro(campos, QStringLiteral("10 20"), QStringLiteral("Preço"), QStringLiteral("Entre"), "t");
    EXPECT_EQ(parametro(entre, 0).toLongLong(), 10);
    EXPECT_EQ(parametro(entre, 1).toLongLong(), 20);
}

TEST(SqlPaginacao, HostileTextIsOnlyAValue)
{
    const QString hostil = QStringLiteral("x'); drop table produto;--");
    // The bars keep the text as one term, so it arrives whole as the value of :t1 while the SQL
    // text holds only the placeholder.
    const Filtro f = MontarFiltro(campos, QLatin1Char('|') + hostil + QLatin1Char('|'), QStringLiteral("Descrição"),
                                  QStringLiteral("Igual"), "t");
    EXPECT_EQ(f.texto, QStringLiteral("(  p.descricao = :t1  )"));
    EXPECT_EQ(parametro(f, 0).toString(), hostil);
    // Blanks alone give an empty filter; this call leaves out the prefix, so that argument has a
    // default.
    EXPECT_TRUE(MontarFiltro(campos, QStringLiteral("   "), QStringLiteral("Todos"), QString()).vazio());
}

TEST(SqlPaginacao, FilterGoesIntoTheTopLevelWhere)
{
    struct Caso {
        const char* sql;
        const char* esperado;
    };
    // Where 'F' lands: appended with a new WHERE when there is none at top level, or ANDed after
    // the existing condition wrapped in parentheses, and placed before ORDER BY or GROUP BY. The
    // trailing semicolon is dropped. Clause words inside a subquery, quotes or a line comment are
    // not taken as clauses.
    const Caso casos[] = {
        {"select * from produto p\n", "select * from produto p\n where F"},
        {"select * from produto p where p.ativo or p.novo;\n",
         "select * from produto p where ( p.ativo or p.novo )\n and F"},
        {"select * from produto p where p.ativo order by p.descricao",
         "select * from produto p where ( p.ativo )\n and F\norder by p.descricao"},
        {"select p.*, (select max(x) from y where y.a = p.a) from produto p group by 1",
         "select p.*, (select max(x) from y where y.a = p.a) from produto p\n where F\ngroup by 1"},
        {"select 'where' as w, \"order\" from produto -- where\n",
         "select 'where' as w, \"order\" from produto -- where\n where F"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(AplicarFiltro(QString::fromUtf8(c.sql), QStringLiteral("F")), QString::fromUtf8(c.esperado)) << c.sql;
    // An empty filter leaves the statement unchanged.
    EXPECT_EQ(AplicarFiltro(QStringLiteral("select 1"), QString()), QStringLiteral("select 1"));
}

TEST(SqlPaginacao, OrderByIsReplacedOrAdded)
{
    // Without an ORDER BY, one is appended on a new line.
    EXPECT_EQ(DefinirOrderBy(QStringLiteral("select * from p"), QStringLiteral("p.descricao DESC")),
              QStringLiteral("select * from p\nORDER BY p.descricao DESC"));
    // An existing ORDER BY is replaced in place, and the LIMIT after it moves to its own line.
    EXPECT_EQ(DefinirOrderBy(QStringLiteral("select * from p order by codproduto limit 5"), QStringLiteral("x ASC")),
              QStringLiteral("select * from p ORDER BY x ASC\nlimit 5"));
    // Only the top-level ORDER BY is cut; the one inside the window's parentheses stays, and so
    // does the blank before the clause.
    EXPECT_EQ(SemOrderBy(QStringLiteral("select row_number() over (order by a) from p order by a desc")),
              QStringLiteral("select row_number() over (order by a) from p "));
    // The order is split at its blanks into expression and upper-cased direction; without a
    // direction the second half is empty.
    EXPECT_EQ(SepararOrdenacao(QStringLiteral("p.preco  desc")),
              qMakePair(QStringLiteral("p.preco"), QStringLiteral("DESC")));
    EXPECT_EQ(SepararOrdenacao(QStringLiteral("p.preco")), qMakePair(QStringLiteral("p.preco"), QString()));
}

TEST(SqlPaginacao, PageFiguresAndTexts)
{
    struct Caso {
        int total, pagina, itens, paginas, inicial, final;
    };
    // Trace for 55 records on page 3 at 25 a page: ceil(55/25) gives 3 pages, the first record is
    // (3-1)*25+1 = 51, and the last is min(3*25, 55) = 55.
    const Caso casos[] = {
        {55, 1, 25, 3, 1, 25},
        {55, 3, 25, 3, 51, 55},
        {50, 2, 25, 2, 26, 50},
        {0, 1, 25, 0, 0, 0}, // nothing found is never "de 1 até 25 de 0"
    };
    for (const auto& c : casos) {
        const Figuras f = CalcularFiguras(c.total, c.pagina, c.itens);
        EXPECT_EQ(f.paginaTotal, c.paginas) << c.total << "/" << c.pagina;
        EXPECT_EQ(f.registroInicial, c.inicial) << c.total << "/" << c.pagina;
        EXPECT_EQ(f.registroFinal, c.final) << c.total << "/" << c.pagina;
    }
    EXPECT_EQ(TextoTotalRegistros(51, 55, 55), QStringLiteral("Mostrando de 51 até 55 de 55 registros"));
    EXPECT_EQ(TextoTotalPagina(3, 3), QStringLiteral("Pagina 3 / 3"));
}

TEST(SqlPaginacao, PageButtonNumbers)
{
    const auto botoes = [](int pagina, int total) {
        QList<int> n;
        for (int i = 1; i <= 5; ++i)
            n << NumeroBotao(i, pagina, total);
        return n;
    };
    // Five buttons centre on the current page, button i showing pagina+i-3, so page 10 gives 8 to
    // 12. Near the ends the window shifts to stay within the pages, as pages 1 and 19 of 20 show.
    // With only two pages it cannot shift, and the first buttons come out as zero or negative.
    EXPECT_EQ(botoes(1, 20), QList<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(botoes(10, 20), QList<int>({8, 9, 10, 11, 12}));
    EXPECT_EQ(botoes(19, 20), QList<int>({16, 17, 18, 19, 20}));
    EXPECT_EQ(botoes(1, 2), QList<int>({-2, -1, 0, 1, 2}));
}

} // namespace
