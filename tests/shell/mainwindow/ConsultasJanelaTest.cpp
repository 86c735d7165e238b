// Every query and statement of the main window and of the model catalogue, prepared and run once on a demo
// shop, with the rules their labels rely on checked on rows made for them; and the statements file the demo
// test prepares says the same as the program.
#include "platform/db/Query.h"
#include "shell/ConsultasJanelaPrincipal.h"
#include "tests/demo/Comandos.h"
#include "tests/shell/BancoTeste.h"
#include "tests/shell/mainwindow/LojaDemo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

namespace {

using testsupport::ScratchDatabase;

// Both members are static, so one scratch Postgres database and one connection serve every test of
// the suite; the tests share its rows.
class ConsultasJanela : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Without a server, no database is made; SetUp's REQUIRE_POSTGRES check comes before any
        // test reaches banco_.
        if (!testsupport::postgresServer())
            return;
        banco_ = std::make_unique<ScratchDatabase>(testsupport::ServerKind::Postgres, QStringLiteral("consultas"));
        // The later test SemEmitenteAListaAindaMostraOsProdutos compares its row count against
        // this same 80.
        lojademo::carregar(*banco_, 80);
        conexao_ = bancoteste::conectar(*banco_);
        // Rows made for the rules: a product of price 100 with three alternative codes and 5 days of shelf
        // life; a product of price 10 whose only barcode is a pack of 6 with a discount index 2 and "500g";
        // a product with two barcodes.
        conexao_->execute(QStringLiteral(
            "INSERT INTO produto (codproduto, descricao, preco, validade, codalternativoa, codalternativob, "
            "codalternativoc, quantidade) VALUES "
            "(990001, 'TESTE CEM', 100, 5, 'ALT-G', 'ALT-M', 'ALT-P', 3), "
            "(990002, 'TESTE DEZ', 10, 0, NULL, NULL, NULL, 0), "
            "(990003, 'TESTE DOIS CODIGOS', 7.5, 0, NULL, NULL, NULL, 1)"));
        // For 990002, ZQuery1 is expected to show 60 (10 × 6, the pack's price) and an alternative
        // price of 30. It is also expected to show "TESTE DEZ - 500g" from campo1. 990003's two
        // barcodes should give it two list rows.
        conexao_->execute(QStringLiteral(
            "INSERT INTO codigobarra (codproduto, codigobarra, fatorbaixa, indicedesconto, campo1) VALUES "
            "(990002, '17890000000024', 6, 2, '500g'), "
            "(990003, '7890000000031', 1, 0, NULL), "
            "(990003, '7890000000048', 1, 0, NULL)"));
    }
    static void TearDownTestSuite()
    {
        // The connection goes first, since it is open on the database that the next reset removes.
        conexao_.reset();
        banco_.reset();
    }
    void SetUp() override { REQUIRE_POSTGRES(); }

    // Only the names the SQL actually declares are set; extra entries in parametros are ignored,
    // so an empty map suits a statement with no parameters.
    static std::unique_ptr<db::Query> abrir(const QString& sql, const QVariantMap& parametros)
    {
        auto q = std::make_unique<db::Query>(conexao_.get());
        q->setSql(sql);
        for (auto it = parametros.begin(); it != parametros.end(); ++it) {
            if (db::Param* p = q->params().find(it.key()))
                p->setValue(it.value());
        }
        q->open();
        return q;
    }

    static std::unique_ptr<ScratchDatabase> banco_;
    static std::unique_ptr<db::Connection> conexao_;
};
std::unique_ptr<ScratchDatabase> ConsultasJanela::banco_;
std::unique_ptr<db::Connection> ConsultasJanela::conexao_;

// A value for every parameter name the statements use.
QVariantMap valoresDeTeste()
{
    // The product codes point at the rows made in SetUpTestSuite, so the statements that filter by
    // product return data.
    return {
        {"codproduto", 990001},
        {"Pcodigodebarra", QStringLiteral("7890000000031")},
        {"campopesquisa", QStringLiteral("codigo")},
        {"ultimaposicao", 2},
        {"codimpetiqueta", 1},
        {"d1", QDate(2024, 1, 1)},
        {"d2", QDate(2024, 12, 31)},
        {"descricao", QStringLiteral("SERVIÇO")},
        {"peso", 1.5},
        {"codigo", QStringLiteral("123")},
        {"parcelas", 4},
        {"porcentagem", 10},
        {"codtamanho", 1},
        {"codcor", 1},
        {"codgrade", 1},
        {"tamanho", QStringLiteral("M")},
        {"codigobarramanual", QStringLiteral("7891234567895")},
        {"PCodproduto", 990001},
        {"pcodproduto", 990001},
        {"numeronf", 1},
        {"codpedidovenda", 1},
        {"codfornecedor", 1},
        {"datafabricao", QDate(2024, 1, 30)},
        {"codinformacoesnutricionais", 1},
    };
}

TEST_F(ConsultasJanela, CadaComandoRodaUmaVez)
{
    QList<ConsultaJanela> todas = ConsultasJanelaPrincipal();
    // The model catalogue's statement joins the window's list as a query (comando false), so it is
    // opened rather than executed.
    todas.append({QStringLiteral("QInformacoesNutricionaisBalanca"), ComandoInformacoesNutricionaisBalanca(), false});
    ASSERT_EQ(todas.size(), 63); // the window's 61 queries besides its print-log table, one statement, the module's
    const QVariantMap valores = valoresDeTeste();
    // Every statement, updates and deletes included, runs inside this transaction and is rolled
    // back at the end, so the shared rows that later tests check stay as made.
    conexao_->beginTransaction(); // the updates and deletes change nothing for good
    for (const ConsultaJanela& c : todas) {
        SCOPED_TRACE(c.nome.toStdString());
        db::Query q(conexao_.get());
        q.setSql(c.sql);
        // A new parameter name in any statement fails here until valoresDeTeste gains an entry for
        // it.
        for (db::Param& p : q.params()) {
            ASSERT_TRUE(valores.contains(p.name())) << "sem valor de teste para " << p.name().toStdString();
            p.setValue(valores.value(p.name()));
        }
        // An error is recorded and the loop goes on, so one broken statement does not hide the
        // others.
        try {
            if (c.comando)
                q.execSql();
            else
                q.open();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    conexao_->rollback();
}

TEST_F(ConsultasJanela, ListaDeProdutosUmaLinhaPorCodigoDeBarrasComPrecoDaEmbalagem)
{
    auto q = abrir(ComandoJanelaPrincipal(QStringLiteral("ZQuery1")), {});
    // Only priced products, every barcode once, a product without barcodes once.
    const qint64 esperadas = [] {
        db::Query c(conexao_.get());
        c.setSql(QStringLiteral("SELECT (SELECT count(*) FROM produto p JOIN codigobarra cb ON cb.codproduto = "
                                "p.codproduto WHERE p.preco > 0) + (SELECT count(*) FROM produto p WHERE p.preco > 0 "
                                "AND NOT EXISTS (SELECT 1 FROM codigobarra cb WHERE cb.codproduto = p.codproduto))"));
        c.open();
        return c.field(0).asInteger();
    }();
    EXPECT_EQ(q->recordCount(), esperadas);

    // 990002 has one barcode row.
    ASSERT_TRUE(q->locate(QStringLiteral("codproduto"), 990002));
    EXPECT_EQ(q->fieldByName(QStringLiteral("preco")).asCurrency(), rtl::Currency::fromUnits(60));
    EXPECT_EQ(q->fieldByName(QStringLiteral("tipopreco")).asString(), QStringLiteral("Preço Calculado"));
    EXPECT_EQ(q->fieldByName(QStringLiteral("precoalternativo")).asCurrency(), rtl::Currency::fromUnits(30));
    EXPECT_EQ(q->fieldByName(QStringLiteral("descricaoalternativa")).asString(), QStringLiteral("TESTE DEZ - 500g"));

    // 990001 has no barcode row, so it appears once with a null barcode, and its 5 days of shelf
    // life give valido_ate.
    ASSERT_TRUE(q->locate(QStringLiteral("codproduto"), 990001));
    EXPECT_TRUE(q->fieldByName(QStringLiteral("codigobarra")).isNull());
    EXPECT_EQ(q->fieldByName(QStringLiteral("tipopreco")).asString(), QStringLiteral("Preço Normal"));
    // The server's day (the shop's time zone), which near midnight is not this machine's.
    const QDate hojeNoServidor = [] {
        db::Query c(conexao_.get());
        c.setSql(QStringLiteral("SELECT current_date"));
        c.open();
        return c.field(0).asDate();
    }();
    EXPECT_EQ(q->fieldByName(QStringLiteral("valido_ate")).asDate(), hojeNoServidor.addDays(5));
    EXPECT_EQ(q->fieldByName(QStringLiteral("economize")).asCurrency(), rtl::Currency());

    // The client-side filter keeps 990003's rows: one per barcode, so two.
    q->setFilter(QStringLiteral("codproduto = 990003"));
    q->setFiltered(true);
    EXPECT_EQ(q->recordCount(), 2);

    // Grid order: the visible fields first, with the hidden supplier code and tax number among them.
    const QStringList ordem = {"marcadoretiqueta", "codproduto", "codigobarra", "descricao", "preco", "tipopreco",
                               "unidademedida", "precorevenda", "quantidade", "codfornecedor", "razaossocialnome",
                               "cnpjcpf", "codalternativoa", "aplicacao", "nomegrupo", "proporcaocalculopreco",
                               "unidadeproporcional"};
    // The first 17 columns must come in this order and economize must be last; columns in between
    // are not checked.
    for (int i = 0; i < ordem.size(); ++i)
        EXPECT_EQ(q->field(i).name(), ordem[i]);
    EXPECT_EQ(q->field(q->fieldCount() - 1).name(), QStringLiteral("economize"));
}

TEST_F(ConsultasJanela, SemEmitenteAListaAindaMostraOsProdutos)
{
    // Deleting every emitente row inside a transaction and rolling it back leaves the shared data
    // untouched. Meanwhile, the test checks that the list does not depend on an emitente row
    // existing.
    conexao_->beginTransaction();
    conexao_->execute(QStringLiteral("DELETE FROM emitente"));
    auto q = abrir(ComandoJanelaPrincipal(QStringLiteral("ZQuery1")), {});
    EXPECT_GT(q->recordCount(), 80);
    EXPECT_TRUE(q->fieldByName(QStringLiteral("nomefantasiaemitente")).isNull());
    conexao_->rollback();
}

TEST_F(ConsultasJanela, RegrasDasConsultasDeEtiqueta)
{
    // With price 100, 4 instalments and 10 percent: aprazo 25 is 100 / 4 and avista 90 is 100 less
    // 10 percent.
    auto a4 = abrir(ComandoJanelaPrincipal(QStringLiteral("Produto1EtiquetaA4")),
                    {{"codproduto", 990001}, {"parcelas", 4}, {"porcentagem", 10}});
    ASSERT_EQ(a4->recordCount(), 1);
    EXPECT_EQ(a4->fieldByName(QStringLiteral("parcelas")).asFloat(), 4);
    EXPECT_EQ(a4->fieldByName(QStringLiteral("aprazo")).asFloat(), 25);
    EXPECT_EQ(a4->fieldByName(QStringLiteral("avista")).asFloat(), 90);
    // A product without a price still has the count the sheet was asked for: the sheet reads it to hide the
    // instalment texts.
    conexao_->beginTransaction();
    conexao_->execute(QStringLiteral("UPDATE produto SET preco = NULL WHERE codproduto = 990001"));
    auto semPreco = abrir(ComandoJanelaPrincipal(QStringLiteral("Produto1EtiquetaA4")),
                          {{"codproduto", 990001}, {"parcelas", 4}, {"porcentagem", 10}});
    ASSERT_EQ(semPreco->recordCount(), 1);
    EXPECT_FALSE(semPreco->fieldByName(QStringLiteral("parcelas")).isNull());
    EXPECT_EQ(semPreco->fieldByName(QStringLiteral("parcelas")).asFloat(), 4);
    EXPECT_TRUE(semPreco->fieldByName(QStringLiteral("aprazo")).isNull());
    conexao_->rollback();

    auto slot = abrir(ComandoJanelaPrincipal(QStringLiteral("QProduto1")), {{"codproduto", 990002}});
    EXPECT_EQ(slot->fieldByName(QStringLiteral("descricaoalternativa")).asString(), QStringLiteral("TESTE DEZ - 500g"));
    EXPECT_EQ(slot->fieldByName(QStringLiteral("precoalternativo")).asCurrency(), rtl::Currency::fromUnits(30));

    // G, M and P pick codalternativoa, b and c. Any other size gives null, and so does a lowercase
    // "m", so the match is case-sensitive.
    const struct {
        const char* tamanho;
        QVariant esperado;
    } tamanhos[] = {{"G", QStringLiteral("ALT-G")}, {"M", QStringLiteral("ALT-M")}, {"P", QStringLiteral("ALT-P")},
                    {"X", QVariant()}, {"m", QVariant()}};
    for (const auto& t : tamanhos) {
        auto alt = abrir(ComandoJanelaPrincipal(QStringLiteral("QProduto1CodAltBarra")),
                         {{"codproduto", 990001}, {"tamanho", QString::fromLatin1(t.tamanho)}});
        EXPECT_EQ(alt->fieldByName(QStringLiteral("codigobarraalternativo")).value(), t.esperado) << t.tamanho;
    }

    // 990003 has two barcodes, yet one row comes back: the one inserted last, 7890000000048.
    auto maisNovo = abrir(ComandoJanelaPrincipal(QStringLiteral("QEtiqueta10x5Mod3")),
                          {{"codproduto", 990003}, {"tamanho", QStringLiteral("G")}});
    ASSERT_EQ(maisNovo->recordCount(), 1);
    EXPECT_EQ(maisNovo->fieldByName(QStringLiteral("codigobarra")).asString(), QStringLiteral("7890000000048"));

    // Fabrication on 2024-01-30 plus 990001's 5 days of shelf life gives 2024-02-04, crossing the
    // month end.
    auto acougue = abrir(ComandoJanelaPrincipal(QStringLiteral("qEtiquetaAcougue")),
                         {{"codproduto", 990001}, {"datafabricao", QDate(2024, 1, 30)}});
    EXPECT_EQ(acougue->fieldByName(QStringLiteral("diadatavalidade")).asDate(), QDate(2024, 2, 4));
}

// Leading and trailing whitespace and one final semicolon are dropped, and inner runs of
// whitespace are collapsed to single spaces, so only layout differences are forgiven; case and
// wording still count.
QString normalizado(QString sql)
{
    sql = sql.trimmed();
    if (sql.endsWith(u';'))
        sql.chop(1);
    return sql.simplified();
}

// The statements file that the demo test prepares holds the same text as the program for the window's
// components, so the two never drift apart.
TEST(ArquivoDeComandos, DizOMesmoQueAJanela)
{
    QFile f(testsupport::fixturePath(QStringLiteral("demo/statements.sql")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto comandos = demoteste::lerComandos(QString::fromUtf8(f.readAll()));
    QStringList conferidos;
    for (const demoteste::Comando& c : comandos) {
        QString nome = c.nome;
        // A name with a parenthesised suffix is checked only when the suffix is "(main window)" or
        // "(model catalogue)"; names without parentheses are always considered.
        const qsizetype parenteses = nome.indexOf(u'(');
        if (parenteses >= 0) {
            if (!nome.mid(parenteses).startsWith(QLatin1String("(main window)")) &&
                !nome.mid(parenteses).startsWith(QLatin1String("(model catalogue)")))
                continue;
            nome = nome.left(parenteses);
        }
        // One statement can name several members separated by " / ", and anything after " ... " in
        // a member is dropped before lookup.
        for (QString membro : nome.split(QStringLiteral(" / "))) {
            membro = membro.section(QStringLiteral(" ... "), 0, 0).trimmed();
            const QString nosso = membro == QLatin1String("QInformacoesNutricionaisBalanca")
                                      ? ComandoInformacoesNutricionaisBalanca()
                                      : ComandoJanelaPrincipal(membro);
            // A member for which the program gives no text is skipped, not failed.
            if (nosso.isEmpty())
                continue;
            EXPECT_EQ(normalizado(c.sql), normalizado(nosso)) << membro.toStdString();
            conferidos << membro;
        }
    }
    // Guards against a file whose names no longer match, which would otherwise pass with nothing
    // compared.
    EXPECT_TRUE(conferidos.contains(QStringLiteral("ZQuery1")));
    EXPECT_GE(conferidos.size(), 30);
}

} // namespace
