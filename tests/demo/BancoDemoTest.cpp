// A small demo shop loaded by demo/carregar into the test server: every statement of the program must
// prepare against it, its barcodes must be valid, and it must hold the cases the labels need.
#include "tests/demo/Comandos.h"
#include "tests/support/Servers.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

using testsupport::ScratchDatabase;

// Reads the whole file as UTF-8. A file that cannot be opened throws std::runtime_error naming the
// path, so a missing fixture fails the test that needed it instead of yielding empty SQL.
QString lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("não foi possível ler " + caminho).toStdString());
    return QString::fromUtf8(f.readAll());
}

// Result of one loader run. codigo is the exit code, or -1 when the run timed out or did not exit
// normally. saida holds stdout and stderr merged and trimmed.
struct Execucao {
    int codigo = -1;
    QString saida;
};

// Runs demo/carregar on the scratch database; the password travels in the environment, as the loader asks.
Execucao carregar(const ScratchDatabase& banco, const QStringList& extras)
{
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("DEMO_TESTE_SENHA_PG"), banco.server().password);
    p.setProcessEnvironment(ambiente);
    // Merging the channels puts everything the process printed, on either channel, into saida, so
    // a failed load reports all of it.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Runs the script through bash with --gerador pointing at the built gerar-demo binary. The
    // extras, such as --produtos or --recriar, come after the fixed options.
    p.start(QStringLiteral("bash"),
            QStringList{testsupport::sourceDir() + QStringLiteral("/demo/carregar"), "--host", banco.server().host,
                        "--port", QString::number(banco.server().port), "--user", banco.server().user, "--password-env",
                        "DEMO_TESTE_SENHA_PG", "--banco", banco.name(), "--gerador",
                        testsupport::binaryDir() + QStringLiteral("/demo/gerar-demo")} +
                extras);
    // Waits at most 120000 ms. On timeout the process is killed and waited for again so it has
    // ended before QProcess goes out of scope, and the run counts as failed with -1.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {-1, QStringLiteral("demo/carregar não terminou em 2 minutos")};
    }
    // A crash gives -1 whatever exitCode() holds, so only a normal exit with code 0 counts as
    // success.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll()).trimmed()};
}

// Fixture for the tests that read the loaded shop. Every accessor is static, so all of them work
// on the single database held in banco_.
class BancoDemo : public ::testing::Test {
protected:
    // One shop of 300 products for the whole suite, loaded on first use.
    static ScratchDatabase& banco()
    {
        // The database is created and loaded only on the first call. A failed load throws, which
        // fails the test that triggered it.
        if (!banco_) {
            banco_ = std::make_unique<ScratchDatabase>(testsupport::ServerKind::Postgres, QStringLiteral("demo"));
            // This 300 is the product count that TemOQueAsEtiquetasProcuram expects, and the
            // figure several other counts are measured against.
            const Execucao e = carregar(*banco_, {"--produtos", "300"});
            if (e.codigo != 0)
                throw std::runtime_error(
                    ("demo/carregar falhou (" + QString::number(e.codigo) + "): " + e.saida).toStdString());
            // The fixture's SQL runs after the loader, on the same database, before any test
            // query.
            banco_->exec(lerArquivo(testsupport::fixturePath(QStringLiteral("demo/tabelas-programa.sql"))));
        }
        return *banco_;
    }
    // Releases the shared database when the suite ends. A later call to banco() would build and
    // load a new one.
    static void TearDownTestSuite() { banco_.reset(); }

    // Runs sql on a connection from banco(), so the first query also triggers the load. A failed
    // statement throws with the SQL and the server's message, rather than returning an inactive
    // query.
    static QSqlQuery consulta(const QString& sql)
    {
        QSqlQuery q(banco().open());
        if (!q.exec(sql))
            throw std::runtime_error((sql + ": " + q.lastError().databaseText()).toStdString());
        return q;
    }
    // Returns the first column of the first row as an integer, or -1 when no row comes back. Both
    // EXPECT_GT(..., 0) and EXPECT_EQ(..., 0) therefore still fail in that case.
    static qlonglong numero(const QString& sql)
    {
        QSqlQuery q = consulta(sql);
        return q.next() ? q.value(0).toLongLong() : -1;
    }

    static std::unique_ptr<ScratchDatabase> banco_;
};
std::unique_ptr<ScratchDatabase> BancoDemo::banco_;

TEST_F(BancoDemo, TodosOsComandosDoProgramaPreparam)
{
    REQUIRE_POSTGRES();
    // Reads the same fixture file that ListaDeProdutosDaJanelaPrincipal reads. lerComandos throws
    // if a statement is left without its ';'.
    const auto comandos =
        demoteste::lerComandos(lerArquivo(testsupport::fixturePath(QStringLiteral("demo/statements.sql"))));
    QSqlDatabase db = banco().open();
    QStringList falhas;
    // Every statement is tried and each failure collected, so one run reports them all instead of
    // stopping at the first.
    for (const auto& c : comandos) {
        // A fresh query is used for each statement. After a successful PREPARE the name
        // comando_demo is deallocated so the next statement can reuse it; a failed PREPARE leaves
        // nothing to drop.
        QSqlQuery q(db);
        // PREPARE resolves every table and column (and the parameters' types) without running anything.
        if (!q.exec(QStringLiteral("PREPARE comando_demo AS ") + demoteste::paraPosicionais(c.sql)))
            falhas << QStringLiteral("%1 (linha %2): %3").arg(c.nome).arg(c.linha).arg(q.lastError().databaseText());
        else
            q.exec(QStringLiteral("DEALLOCATE comando_demo"));
    }
    // The message lists one failure per line: the statement's name, its header line and the
    // server's text.
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QLatin1Char('\n')).toStdString();
}

// Checks a GS1 check digit. The digits before the last are weighted 3 and 1 in turn, starting with
// 3 at the rightmost of them, and the last digit must equal (10 - sum % 10) % 10. For 73513537 the
// sum is 3·3 + 5·1 + 3·3 + 1·1 + 5·3 + 3·1 + 7·3 = 63, so the check digit is 7.
bool gs1Valido(const QString& codigo)
{
    // An empty code has no last character for back() to read.
    if (codigo.isEmpty())
        return false;
    int soma = 0;
    // peso = 4 - peso switches the weight between 3 and 1 on each step. Any non-digit makes the
    // code invalid.
    for (qsizetype i = codigo.size() - 2, peso = 3; i >= 0; --i, peso = 4 - peso) {
        if (!codigo[i].isDigit())
            return false;
        soma += codigo[i].digitValue() * static_cast<int>(peso);
    }
    // The outer % 10 maps a sum that is already a multiple of 10 to check digit 0 rather than 10.
    return codigo.back().isDigit() && (10 - soma % 10) % 10 == codigo.back().digitValue();
}

TEST_F(BancoDemo, CodigosDeBarrasValidosESemRepeticao)
{
    REQUIRE_POSTGRES();
    // Gathers codes from three places: product barcodes, non-empty grade codes and customers'
    // loyalty codes when set. Each code is tagged with its source so a bad one can be traced.
    QSqlQuery q = consulta(
        QStringLiteral("SELECT 'codigobarra', codigobarra FROM codigobarra "
                       "UNION ALL SELECT 'grade', codigobarra FROM grade WHERE codigobarra <> '' "
                       "UNION ALL SELECT 'cliente', codfidelidade FROM cliente WHERE codfidelidade IS NOT NULL"));
    QStringList ruins;
    int lidos = 0;
    while (q.next()) {
        ++lidos;
        const QString codigo = q.value(1).toString();
        const qsizetype n = codigo.size();
        // Only lengths 8, 12, 13 and 14 are accepted, the same sizes the label cases below count
        // as EAN-8, UPC-A, EAN-13 and case codes. The check digit is then tested on every code.
        if (!(n == 8 || n == 12 || n == 13 || n == 14) || !gs1Valido(codigo))
            ruins << q.value(0).toString() + QLatin1Char(' ') + codigo;
    }
    // lidos counts the rows from all three sources together, and it must exceed 300, the number of
    // products loaded.
    EXPECT_GT(lidos, 300);
    EXPECT_TRUE(ruins.isEmpty()) << ruins.join(QLatin1String(", ")).toStdString();
    // Uniqueness is checked only within codigobarra. Each code appearing more than once there adds
    // one row to the subquery, so any repeat makes the count non-zero.
    EXPECT_EQ(numero(QStringLiteral("SELECT count(*) FROM (SELECT codigobarra FROM codigobarra GROUP BY codigobarra "
                                    "HAVING count(*) > 1) t")),
              0);
}

// Each row names something a label job looks for; the demo must have at least one of it.
TEST_F(BancoDemo, TemOQueAsEtiquetasProcuram)
{
    REQUIRE_POSTGRES();
    // Each case pairs a description, printed on failure, with a count query that must find at
    // least one row.
    const struct {
        const char* oque;
        const char* sql;
    } casos[] = {
        {"EAN-8", "SELECT count(*) FROM codigobarra WHERE length(codigobarra) = 8"},
        {"UPC-A", "SELECT count(*) FROM codigobarra WHERE length(codigobarra) = 12"},
        {"EAN-13", "SELECT count(*) FROM codigobarra WHERE length(codigobarra) = 13"},
        {"código de 14 dígitos de caixa",
         "SELECT count(*) FROM codigobarra WHERE length(codigobarra) = 14 AND fatorbaixa > 1"},
        {"embalagem com preço próprio", "SELECT count(*) FROM codigobarra WHERE fatorbaixa > 1 AND indicedesconto > 0"},
        {"código com texto em campo1", "SELECT count(*) FROM codigobarra WHERE campo1 <> ''"},
        {"produto com preço e sem código de barras", "SELECT count(*) FROM produto p WHERE p.preco > 0 AND NOT EXISTS "
                                                     "(SELECT 1 FROM codigobarra c WHERE c.codproduto = p.codproduto)"},
        {"produto com mais de um código",
         "SELECT count(*) FROM (SELECT codproduto FROM codigobarra GROUP BY codproduto HAVING count(*) > 1) t"},
        {"produto em promoção 'Normal' ativa",
         "SELECT count(*) FROM promocaoproduto pp JOIN promocao pr ON pr.codpromocao = pp.codpromocao "
         "JOIN produto p ON p.codproduto = pp.codproduto WHERE pr.status AND pr.tipopromocao = 'Normal' "
         "AND pr.datafinal >= current_date AND p.promocao"},
        {"produto com marca, grupo e fornecedor", "SELECT count(*) FROM produto p JOIN marca m ON m.codmarca = "
                                                  "p.codmarca JOIN grupo g ON g.codgrupo = p.codgrupo "
                                                  "JOIN fornecedor f ON f.codfornecedor = p.codfornecedor"},
        {"produto com preço por unidade de medida",
         "SELECT count(*) FROM produto WHERE proporcaocalculopreco > 0 AND unidadeproporcional <> ''"},
        {"informação nutricional do produto", "SELECT count(*) FROM informacoesadicionaisproduto"},
        {"tabela nutricional da balança", "SELECT count(*) FROM produto p JOIN informacoesnutricionais i ON "
                                          "i.codinformacoesnutricionais = p.codinformacoesnutricionais"},
        {"receita (ingredientes)", "SELECT count(*) FROM produtoorigemfinal"},
        {"lote", "SELECT count(*) FROM loteproduto"},
        {"preço por quantidade", "SELECT count(*) FROM precoporquantidadeproduto"},
        {"código externo do fornecedor", "SELECT count(*) FROM codigoexterno WHERE codigoexterno <> ''"},
        {"grade de confecção com tamanho",
         "SELECT count(*) FROM grade g JOIN tamanhos t ON t.codtamanho = g.codtamanho"},
        {"alteração de preço não impressa", "SELECT count(*) FROM alteracaodepreco WHERE impresso = false"},
        {"nota de venda com cliente", "SELECT count(*) FROM venda v JOIN cliente c ON c.codcliente = v.codcliente"},
        {"pedido com vendedor", "SELECT count(*) FROM pedidovenda WHERE codvendedor IS NOT NULL"},
        {"nota de compra com itens", "SELECT count(*) FROM compra c JOIN produtocompra pc ON pc.codcompra = "
                                     "c.codcompra JOIN fornecedor f ON f.codfornecedor = c.codfornecedor"},
        {"mesmo número de nota de dois fornecedores", "SELECT count(*) FROM (SELECT numeronf FROM compra GROUP BY "
                                                      "numeronf HAVING count(DISTINCT codfornecedor) > 1) t"},
        {"cliente com cidade", "SELECT count(*) FROM cliente c JOIN cidade cd ON cd.codcidade = c.codcidade"},
    };
    // numero gives -1 when no row comes back, which fails here just as a count of 0 does.
    for (const auto& c : casos)
        EXPECT_GT(numero(QString::fromUtf8(c.sql)), 0) << c.oque;

    // The shop itself: exactly one issuer with its city, and the one settings row of each table.
    EXPECT_EQ(numero(QStringLiteral("SELECT count(*) FROM emitente e JOIN cidade cd ON cd.codcidade = e.codcidade")),
              1);
    // With the join above, this means the one issuer row points at a city that exists in cidade.
    EXPECT_EQ(numero(QStringLiteral("SELECT count(*) FROM emitente")), 1);
    EXPECT_EQ(numero(QStringLiteral("SELECT count(*) FROM configuracao")), 1);
    EXPECT_EQ(numero(QStringLiteral("SELECT count(*) FROM configuracao2")), 1);
    // Matches the --produtos 300 passed to the loader in banco().
    EXPECT_EQ(numero(QStringLiteral("SELECT count(*) FROM produto")), 300);
}

// Keys were written by the generator: every sequence must hand out a key above the loaded ones, or the
// first row the program inserts (an internal barcode, a log row) would collide.
TEST_F(BancoDemo, SequenciasDepoisDasChavesCarregadas)
{
    REQUIRE_POSTGRES();
    // Lists every public column whose default draws from a sequence, leaving out four label
    // tables.
    QSqlQuery q = consulta(QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                                          "WHERE table_schema = 'public' AND column_default LIKE 'nextval(%' "
                                          "AND table_name NOT IN ('imprimeetiqueta', 'imprimiretiquetamobile', "
                                          "'relimpressaoetiqueta', 'produtosselecionadosetiqueta')"));
    int tabelas = 0;
    while (q.next()) {
        ++tabelas;
        const QString tabela = q.value(0).toString();
        const QString coluna = q.value(1).toString();
        // Reading with nextval advances each sequence by one, which only moves later keys further
        // above the loaded ones.
        const qlonglong proximo =
            numero(QStringLiteral("SELECT nextval(pg_get_serial_sequence('%1', '%2'))").arg(tabela, coluna));
        // coalesce turns the max of an empty table into 0, so an empty table passes once its
        // sequence hands out a value above 0.
        const qlonglong maior = numero(QStringLiteral("SELECT coalesce(max(%2), 0) FROM %1").arg(tabela, coluna));
        EXPECT_GT(proximo, maior) << tabela.toStdString();
    }
    // More than 20 sequenced columns must be found, so a query that matched nothing cannot pass
    // silently.
    EXPECT_GT(tabelas, 20);
}

// A product on offer carries its promotional price where the list and the labels read it (produto.preco) and the
// price before it in the promotion item; every %VD follows from its amount with the Brazilian daily reference
// values (ANVISA IN 75/2020), and parts stay within their whole.
TEST_F(BancoDemo, PromocoesENutricaoComoAsEtiquetasLeem)
{
    REQUIRE_POSTGRES();
    // The join and filter shared by both counts below: items of active promotions of type
    // 'Normal'.
    const char* itensAtivos = "FROM promocaoproduto pp JOIN promocao pr ON pr.codpromocao = pp.codpromocao "
                              "JOIN produto p ON p.codproduto = pp.codproduto "
                              "WHERE pr.status AND pr.tipopromocao = 'Normal'";
    // More than 5 such items must exist, so the rule below is checked on real rows.
    EXPECT_GT(numero(QStringLiteral("SELECT count(*) ") + QLatin1String(itensAtivos)), 5);
    // Counts items that break any part of the rule. produto.preco must equal precopromocao, that
    // price must be below precoantigo, and produto.promocao must be set. For example, preco 8.99,
    // precopromocao 8.99 and precoantigo 10.99 with promocao true passes.
    EXPECT_EQ(numero(QStringLiteral("SELECT count(*) ") + QLatin1String(itensAtivos) +
                     QStringLiteral(" AND NOT (p.preco = pp.precopromocao AND pp.precopromocao < pp.precoantigo "
                                    "AND p.promocao)")),
              0);

    // Each case names the table, the amount column, its %VD column and the daily reference. A
    // reference of 0 means the %VD must be 0.
    const struct {
        const char *tabela, *quantidade, *vd;
        int referencia;
    } casos[] = {
        {"informacoesadicionaisproduto", "valorenergetico", "valorenergeticoporc", 2000},
        {"informacoesadicionaisproduto", "carboidratos", "carboidratosporc", 300},
        {"informacoesadicionaisproduto", "proteinas", "proteinasporc", 50},
        {"informacoesadicionaisproduto", "gordurastotais", "gordurastotaisporc", 65},
        {"informacoesadicionaisproduto", "gordurassaturadas", "gordurassaturadasporc", 20},
        {"informacoesadicionaisproduto", "fibraalimentar", "fibraalimentarporc", 25},
        {"informacoesadicionaisproduto", "sodio", "sodioporc", 2000},
        {"informacoesadicionaisproduto", "acucaresadicionados", "acucaresadicionadosporc", 50},
        {"informacoesadicionaisproduto", "gordurastrans", "gordurastransporc", 0},
        {"informacoesnutricionais", "qtdvenergeticokcal", "pvdiariovenergetico", 2000},
        {"informacoesnutricionais", "qtdcarboidratos", "pvdiariocarboidratos", 300},
        {"informacoesnutricionais", "qtdproteinas", "pvdiarioproteinas", 50},
        {"informacoesnutricionais", "qtdgtotais", "pvdiariogtotais", 65},
        {"informacoesnutricionais", "qtdgsaturadas", "pvdiariogsaturadas", 20},
        {"informacoesnutricionais", "qtdfalimentar", "pvdiariofalimentar", 25},
        {"informacoesnutricionais", "qtdsodio", "pvdiariosodio", 2000},
    };
    // In both tables every amount goes through the same expression: it is cast to text, a comma
    // becomes a point, and the result is read as numeric.
    for (const auto& c : casos) {
        // The amounts of informacoesadicionaisproduto are texts with a decimal comma, as the back office types them.
        const QString quantidade =
            QStringLiteral("replace(%1::text, ',', '.')::numeric").arg(QLatin1String(c.quantidade));
        // The expected %VD is the amount as a rounded percentage of the reference: 45 g of
        // carbohydrate gives round(45 * 100 / 300) = 15. A zero reference avoids the division and
        // expects 0.
        const QString esperado = c.referencia ? QStringLiteral("round(%1 * 100 / %2)").arg(quantidade).arg(c.referencia)
                                              : QStringLiteral("0");
        // Counts the rows whose stored %VD differs from the computed one. The failure message
        // names the table and column.
        EXPECT_EQ(numero(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 <> %3")
                             .arg(QLatin1String(c.tabela), QLatin1String(c.vd), esperado)),
                  0)
            << c.tabela << "." << c.vd;
        // At least one row must hold a positive amount, so a table of zeros cannot pass the %VD
        // check.
        EXPECT_GT(numero(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 > 0").arg(QLatin1String(c.tabela),
                                                                                  quantidade)),
                  0)
            << c.quantidade;
    }
    // The same text-to-numeric conversion, as a lambda so several columns can be put into one
    // query.
    const auto n = [](const char* coluna) { return QStringLiteral("replace(%1::text, ',', '.')::numeric").arg(QLatin1String(coluna)); };
    // Checks that each part stays within its whole: saturated fat within total fat, added sugars
    // within total sugars, and total sugars within carbohydrates. %4 appears twice so total sugars
    // serves both comparisons.
    EXPECT_EQ(numero(QStringLiteral("SELECT count(*) FROM informacoesadicionaisproduto WHERE %1 > %2 OR %3 > %4 OR %4 > %5")
                         .arg(n("gordurassaturadas"), n("gordurastotais"), n("acucaresadicionados"), n("acucarestotais"),
                              n("carboidratos"))),
              0);
    // The same saturated-within-total rule for the other nutrition table, comparing its columns
    // directly.
    EXPECT_EQ(numero(QStringLiteral("SELECT count(*) FROM informacoesnutricionais WHERE qtdgsaturadas > qtdgtotais")), 0);
}

// A shop believes its labels: meat carries no carbohydrate nor fibre, fruit and vegetables no cholesterol nor fat
// to speak of, a drink no fibre, in each of the three places a label reads nutrition from.
TEST_F(BancoDemo, NutricaoCondizComOTipoDeAlimento)
{
    REQUIRE_POSTGRES();
    // Reads a column that may hold text with a decimal comma as a number.
    const auto n = [](const char* coluna) {
        return QStringLiteral("replace(%1::text, ',', '.')::numeric").arg(QLatin1String(coluna));
    };
    const QString produto = QStringLiteral("produto p JOIN grupo g ON g.codgrupo = p.codgrupo");
    // The three sources a case picks by index. 0 is the product row's own columns, 1 joins
    // informacoesadicionaisproduto and 2 joins informacoesnutricionais, both joined tables under
    // the alias x.
    const QString tabelas[] = {
        produto,
        produto + QStringLiteral(" JOIN informacoesadicionaisproduto x ON x.codproduto = p.codproduto"),
        produto + QStringLiteral(" JOIN informacoesnutricionais x ON "
                                 "x.codinformacoesnutricionais = p.codinformacoesnutricionais"),
    };
    // Each case gives a group name, an index into tabelas and the amounts that must be zero for
    // that group's products.
    const struct {
        const char* grupo;
        int tabela;
        QStringList nulos; // amounts that must be zero
    } casos[] = {
        {"AÇOUGUE", 0, {n("valor_carboidratos_gramas"), n("valor_fibras_alimentares_gramas"),
                        n("valor_acucarestotais_gramas")}},
        {"AÇOUGUE", 1, {n("x.carboidratos"), n("x.fibraalimentar"), n("x.acucarestotais")}},
        {"AÇOUGUE", 2, {n("x.qtdcarboidratos"), n("x.qtdfalimentar")}},
        {"HORTIFRÚTI", 1, {n("x.colesterol")}},
        {"BEBIDAS", 1, {n("x.fibraalimentar"), n("x.gordurastotais")}},
    };
    for (const auto& c : casos) {
        // Tags every failure inside the loop with the group and the table index.
        SCOPED_TRACE(std::string(c.grupo) + " " + std::to_string(c.tabela));
        const QString onde =
            QStringLiteral(" FROM %1 WHERE g.nomegrupo = '%2'").arg(tabelas[c.tabela], QString::fromUtf8(c.grupo));
        // On the product row itself, only products with a carbohydrate value are counted.
        const QString comValor = c.tabela == 0 ? QStringLiteral(" AND p.valor_carboidratos_gramas IS NOT NULL") : QString();
        // Ends the test when a case has no rows, so the zero-count check below cannot pass on
        // nothing.
        ASSERT_GT(numero(QStringLiteral("SELECT count(*)") + onde + comValor), 0) << "nenhuma linha para conferir";
        // The join produces a <> 0 OR b <> 0 OR c <> 0, so a row with any non-zero amount is
        // counted.
        EXPECT_EQ(numero(QStringLiteral("SELECT count(*)") + onde + comValor + QStringLiteral(" AND (") +
                         c.nulos.join(QStringLiteral(" <> 0 OR ")) + QStringLiteral(" <> 0)")),
                  0);
    }
}

// The shelf-law label's price per Kg, Litro or Unidade: every pack whose size its name gives carries its contents as
// its price proportion, and weighed products are sold by the kilo.
TEST_F(BancoDemo, EmbalagensDizemSeuConteudoParaOPrecoPorUnidade)
{
    REQUIRE_POSTGRES();
    // Matches priced products sold by 'UN' whose description holds a space, a number such as 300
    // or 1,5, and G, KG, ML or L, followed by a space or the end.
    const QString comTamanho = QStringLiteral(
        "preco > 0 AND unidademedida = 'UN' AND descricao ~ ' [0-9]+(,[0-9]+)?(G|KG|ML|L)( |$)'");
    // More than 20 such packs must exist for the checks below to cover real rows.
    EXPECT_GT(numero(QStringLiteral("SELECT count(*) FROM produto WHERE ") + comTamanho), 20);
    // Names every such pack whose proportion is not positive or whose proportional unit is not Kg,
    // Litro or Unidade.
    QSqlQuery semConteudo = consulta(
        QStringLiteral("SELECT descricao FROM produto WHERE ") + comTamanho +
        QStringLiteral(" AND NOT (proporcaocalculopreco > 0 AND unidadeproporcional IN ('Kg', 'Litro', 'Unidade'))"));
    QStringList nomes;
    while (semConteudo.next())
        nomes << semConteudo.value(0).toString();
    EXPECT_TRUE(nomes.isEmpty()) << nomes.join(QStringLiteral(" | ")).toStdString();
    // "TEMPERO ... 300G" is 0,3 Kg and "... 1,5L" is 1,5 Litro.
    EXPECT_EQ(numero(QStringLiteral("SELECT count(*) FROM produto WHERE ") + comTamanho +
                     QStringLiteral(" AND ((descricao LIKE '% 300G%' AND proporcaocalculopreco <> 0.3) OR "
                                    "(descricao LIKE '% 1,5L%' AND proporcaocalculopreco <> 1.5))")),
              0);
    // A description ending in ' KG' must be sold in the KG unit.
    EXPECT_EQ(numero(QStringLiteral("SELECT count(*) FROM produto WHERE descricao LIKE '% KG' AND unidademedida <> 'KG'")),
              0);
    // Exactly one product must have this description, unit and price together.
    EXPECT_EQ(numero(QStringLiteral("SELECT count(*) FROM produto WHERE descricao = 'ALCATRA BOVINA KG' AND "
                                    "unidademedida = 'KG' AND preco = 49.99")),
              1);
}

TEST_F(BancoDemo, ListaDeProdutosDaJanelaPrincipal)
{
    REQUIRE_POSTGRES();
    const auto comandos =
        demoteste::lerComandos(lerArquivo(testsupport::fixturePath(QStringLiteral("demo/statements.sql"))));
    // The product list is the statement whose header names ZQuery1. The test stops if the file has
    // none.
    const auto lista =
        std::find_if(comandos.begin(), comandos.end(), [](const auto& c) { return c.nome == "ZQuery1"; });
    ASSERT_NE(lista, comandos.end());
    // One row per barcode of every priced product, and one for a priced product without barcode.
    const qlonglong esperado = numero(QStringLiteral(
        "SELECT count(*) FROM produto p LEFT JOIN codigobarra cb ON cb.codproduto = p.codproduto WHERE p.preco > 0"));
    // At most 300 products are priced, so more than 300 rows shows that some product contributes
    // several barcodes.
    EXPECT_GT(esperado, 300);
    // The statement's text runs as it stands, wrapped as a derived table, and must return exactly
    // that many rows.
    EXPECT_EQ(numero(QStringLiteral("SELECT count(*) FROM (") + lista->sql + QStringLiteral(") t")), esperado);
    // At least one row must be a calculated price outside any promotion, and the next check needs
    // at least one row on promotion.
    EXPECT_GT(numero(QStringLiteral("SELECT count(*) FROM (") + lista->sql +
                     QStringLiteral(") t WHERE tipopreco = 'Preço Calculado' AND promocao = false")),
              0);
    EXPECT_GT(numero(QStringLiteral("SELECT count(*) FROM (") + lista->sql + QStringLiteral(") t WHERE promocao")), 0);
}

// A database that already holds a shop is left alone; --recriar drops it and loads the demo in its place.
TEST(CarregarDemo, SoRecriaQuandoPedido)
{
    REQUIRE_POSTGRES();
    // This test uses its own scratch database, not the suite's shared one.
    ScratchDatabase b(testsupport::ServerKind::Postgres, QStringLiteral("demo_recriar"));
    // Counts products and their greatest code on a connection opened under the given name. (-1,
    // -1) means the query failed, for example when produto is missing.
    const auto produtos = [&](const QString& conexao) {
        QSqlDatabase db = b.open(conexao);
        QSqlQuery q(db);
        std::pair<int, int> r{-1, -1};
        if (q.exec(QStringLiteral("SELECT count(*), max(codproduto) FROM produto")) && q.next())
            r = {q.value(0).toInt(), q.value(1).toInt()};
        // The query is finished and the connection closed before returning, so no connection
        // opened here stays open while the loader runs.
        q.finish();
        db.close();
        return r;
    };
    {
        // Stands in for an existing shop: a produto table with the single code 999.
        QSqlDatabase db = b.open(QStringLiteral("demo_recriar_antes"));
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE produto (codproduto integer)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO produto VALUES (999)")));
        q.finish();
        db.close();
    }
    // Without --recriar the loader must exit 0, print nothing, and leave the table as it was, with
    // one product of code 999.
    Execucao e = carregar(b, {"--produtos", "30"});
    EXPECT_EQ(e.codigo, 0) << e.saida.toStdString();
    EXPECT_TRUE(e.saida.isEmpty()) << e.saida.toStdString();
    EXPECT_EQ(produtos(QStringLiteral("demo_recriar_meio")), std::make_pair(1, 999));

    // With --recriar the loader must rebuild the database with 30 demo products, whose greatest
    // code is 30.
    e = carregar(b, {"--produtos", "30", "--recriar"});
    ASSERT_EQ(e.codigo, 0) << e.saida.toStdString();
    EXPECT_EQ(produtos(QStringLiteral("demo_recriar_depois")), std::make_pair(30, 30));
}

} // namespace
