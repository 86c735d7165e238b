// The render-layout tool against the demo shop: the labels that read the butcher row or the product list's
// shelf-life, ingredient and savings fields come out filled, and a database the tool cannot read ends it
// with an error instead of a half-empty label.
#include "platform/report/LayoutRegistry.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tools/render-layout/DadosDemo.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

namespace {

class RenderLayoutTest : public layoutsdemo::Teste {
protected:
    RenderLayoutTest() : Teste(QStringLiteral("sobreposicao")) {}

    // A priced product with ingredients, a shelf life and a promotion's earlier price, as the butcher and
    // offer labels need; a failed expectation when the demo shop has none.
    struct Completo {
        int codproduto = 0;
        QString descricao;
        QString ingredientes;
        int validade = 0;
    };
    Completo produtoCompleto()
    {
        QSqlQuery q(banco->open());
        const bool ok = q.exec(QStringLiteral(
            "select p.codproduto, p.descricao, p.ingredientes, p.validade from produto p "
            "where p.preco > 0 and coalesce(p.ingredientes, '') <> '' and coalesce(p.validade, 0) > 0 "
            "order by exists (select 1 from promocaoproduto pp where pp.codproduto = p.codproduto "
            "                 and pp.precoantigo > p.preco) desc, p.codproduto limit 1"));
        EXPECT_TRUE(ok) << q.lastError().text().toStdString();
        Completo p;
        if (ok && q.next())
            p = {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()};
        EXPECT_GT(p.codproduto, 0) << "the demo shop has no product with ingredients and a shelf life";
        return p;
    }
};

// The butcher labels (frxDBEtiquetaAcougue) and the labels of the product row's economize, ingredientes,
// validade and valido_ate: the tool draws them without a warning of a field it could not fill, and what
// the fields hold reaches the prepared label.
TEST_F(RenderLayoutTest, FillsTheButcherRowAndEveryFieldOfTheProductRow)
{
    const Completo produto = produtoCompleto();
    ASSERT_GT(produto.codproduto, 0);
    renderlayout::Dados dados;
    QString erro;
    ASSERT_TRUE(renderlayout::lerDados(banco->conninfo(), produto.codproduto, {}, false, dados, erro))
        << erro.toStdString();
    const auto primeira = [&dados](const char* dataset, const char* campo) {
        const auto& linhas = dados.rows[QLatin1String(dataset)];
        return linhas.empty() ? QVariant() : linhas.front().at(QLatin1String(campo));
    };
    EXPECT_EQ(primeira("frxDBEtiquetaAcougue", "descricao").toString(), produto.descricao);
    EXPECT_GT(primeira("frxDBEtiquetaAcougue", "validadeemdias").toInt(), 0);
    EXPECT_TRUE(primeira("frxDBDataset1", "ingredientes").toString().startsWith(QLatin1String("Ingredientes ")));
    EXPECT_GT(primeira("frxDBDataset1", "ingredientes").toString().size(), 13);
    EXPECT_EQ(primeira("frxDBDataset1", "valido_ate").toDate(),
              primeira("frxDBEtiquetaAcougue", "diadatavalidade").toDate());
    EXPECT_TRUE(primeira("frxDBDataset1", "economize").isValid());

    // What of the product each label shows: its description, its ingredients, its shelf life in days, or
    // only the shop's data (the description there is typed in a dialog).
    enum Mostra { Descricao, Ingredientes, Validade, SoLoja };
    struct Caso {
        const char* dono;
        const char* nome;
        Mostra mostra;
        layoutsdemo::Pares variaveis = {}; // what the label's block sets
    };
    static const std::pair<const char*, const char*> fabricacao[] = {{"fabricacao", "14/12/2026"}};
    static const std::pair<const char*, const char*> pesagem[] = {
        {"TARA", "0,150 KG"}, {"QTD", "1,250 KG"}, {"PRECO", "37.5"}};
    const Caso casos[] = {
        // The butcher and bakery labels.
        {"TFImprimeEtiqueta", "frx6cm4cmAcougue", Validade},
        {"TFImprimeEtiqueta", "frx6cm4cmAcougueIma", Validade},
        {"TFImprimeEtiqueta", "frx6cm4cmReceitaAcougue", Validade},
        {"TFImprimeEtiqueta", "frx6cm4cmReceitaManualAcougue", Descricao},
        {"TFImprimeEtiqueta", "frx6X9Padaria", Descricao},
        {"TFImprimeEtiqueta", "frxEtiqueta6x9SIMAcougue", Ingredientes},
        {"TFImprimeEtiqueta", "frxEtiquetaAcougue6x9", Validade},
        {"TFImprimeEtiqueta", "frxEtiquetaAcougue6x9MOD4", Validade},
        {"TFImprimeEtiqueta", "frxEtiquetaAcougue6x9mod2", SoLoja},
        {"TFImprimeEtiqueta", "frxEtiquetaAcougue6x9mod2ima", SoLoja},
        {"TFImprimeEtiqueta", "frxEtiquetaAcougue6x9mod2receita", Ingredientes},
        // The product row's later fields.
        {"TDMModelosEtiqueta", "frxOfertaA4EmPe", Descricao},
        {"TFImprimeEtiqueta", "frx6x4SomenteIngredientes", Ingredientes, fabricacao},
        {"TFImprimeEtiqueta", "frxEtiqueta3x2Acougue", Descricao},
        {"TFImprimeEtiqueta", "frxREan133por1MOD21", Descricao, fabricacao},
        {"TFImprimeEtiqueta", "frxREtiqueta60x40AplicacaoMod7", Ingredientes, pesagem},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString dono = QLatin1String(c.dono), nome = QLatin1String(c.nome);
        ASSERT_TRUE(report::LayoutRegistry::instance().contains(dono, nome));
        // The tool itself: no warning of an unfilled dataset or field.
        EXPECT_FALSE(layoutsdemo::renderizar(*banco, {dono, nome, produto.codproduto, {}, c.variaveis},
                                             pasta.filePath(nome + QStringLiteral(".png")))
                         .isNull());
        // What it fills reaches the label: the product's description is printed.
        report::Layout& layout = report::layout(dono, nome);
        const auto fontes = renderlayout::fontesDe(dados, layout);
        const report::PreparedReport& preparado = layout.prepare();
        layoutsdemo::soltar(layout, fontes);
        ASSERT_FALSE(preparado.pages.empty());
        const QString esperado = c.mostra == Descricao      ? produto.descricao.left(12)
                                 : c.mostra == Ingredientes ? produto.ingredientes.left(12)
                                 : c.mostra == Validade     ? QStringLiteral(": %1 dia").arg(produto.validade)
                                                            : QStringLiteral("Tel.: ");
        bool achou = false;
        for (const report::PreparedItem& item : preparado.pages.front().items)
            achou = achou || (item.kind == report::ObjectKind::Text &&
                              item.text.contains(esperado, Qt::CaseInsensitive));
        EXPECT_TRUE(achou) << "no text holds " << esperado.toStdString();
    }
}

// The sanitizers end a program with status 1 by default, the tool's own error status: in a sanitizer build a
// report on the tool must not pass for the error the test expects, so a report ends it with another status.
QProcessEnvironment ambienteSemStatusDeSanitizer()
{
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    for (const QString& variavel : {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("LSAN_OPTIONS"),
                                    QStringLiteral("UBSAN_OPTIONS")}) {
        const QString opcoes = ambiente.value(variavel);
        ambiente.insert(variavel, opcoes + (opcoes.isEmpty() ? QString() : QStringLiteral(":")) +
                                      QStringLiteral("exitcode=86"));
    }
    return ambiente;
}

// A shop database without one of the program's own tables (the print log), an empty database and one the
// tool cannot reach: each ends the tool with status 1 and the reason, and no picture is written.
TEST_F(RenderLayoutTest, ADatabaseItCannotReadEndsTheToolWithAnError)
{
    testsupport::ScratchDatabase vazia(testsupport::ServerKind::Postgres, QStringLiteral("semtabelas"));
    QString inalcancavel = vazia.conninfo();
    inalcancavel.replace(QRegularExpression(QStringLiteral("port=\\d+")), QStringLiteral("port=1"));
    const std::pair<const char*, QString> bancos[] = {
        {"sem o registro de impressões", banco->conninfo()}, {"vazio", vazia.conninfo()}, {"fora do ar", inalcancavel}};
    for (const auto& [qual, conninfo] : bancos) {
        SCOPED_TRACE(qual); // not the connection text: it holds the password
        // The demo shop as a shop the program has not updated yet; put back whatever happens.
        const bool semLog = conninfo == banco->conninfo();
        if (semLog)
            banco->exec(QStringLiteral("ALTER TABLE relimpressaoetiqueta RENAME TO relimpressaoetiqueta_fora"));
        const auto devolver = qScopeGuard([&] {
            if (semLog)
                banco->exec(QStringLiteral("ALTER TABLE relimpressaoetiqueta_fora RENAME TO relimpressaoetiqueta"));
        });
        const QString png = pasta.filePath(QStringLiteral("vazia.png"));
        QProcess ferramenta;
        ferramenta.setProcessEnvironment(ambienteSemStatusDeSanitizer());
        ferramenta.start(QStringLiteral(RENDER_LAYOUT_TESTE),
                         {QStringLiteral("--layout"), QStringLiteral("TFImprimeEtiqueta/frxREAN13Gondola"),
                          QStringLiteral("--db"), conninfo, QStringLiteral("--out"), png});
        ASSERT_TRUE(ferramenta.waitForFinished(60000));
        const QString mensagens = QString::fromUtf8(ferramenta.readAllStandardError());
        EXPECT_EQ(ferramenta.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(ferramenta.exitCode(), 1) << mensagens.toStdString();
        EXPECT_TRUE(mensagens.contains(QLatin1String("render-layout: "))) << mensagens.toStdString();
        EXPECT_FALSE(mensagens.contains(QLatin1String("Sanitizer"))) << mensagens.toStdString();
        EXPECT_FALSE(QFileInfo::exists(png));
    }
}

} // namespace
