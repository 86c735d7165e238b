// The layouts of the side commands as a shop prints them: at their catalogue size, rendered from a product of
// the demo shop by the render-layout tool at 203 dpi, and no text cut from a three-letter description up to
// the column's 120 characters (or a long free text). None of them carries a barcode.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/shell/BancoTeste.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The four side-command layouts, each looked up under the TFImprimeEtiqueta owner in both tests; a
// name the catalogue lacks stops the first test at the ASSERT_NE on cat.
const char* const layouts[] = {"frxTextoLivre", "frxAvulsaGondola", "frx03Etiquetas3X2CM",
                               "frx03Etiquetas3x2cmComPreco"};

// The engine shrinks a text until it fits its box, down to this size; a text still at it did not fit.
constexpr double menorFonte = 3.0;

// Free text used two ways: whole, as the texto variable, and cut by left(120) to at most the
// description column's 120 characters, as descricao.
const QString longa = QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA E PEDACOS DE AMENDOIM TORRADO "
                                     "PACOTE FAMILIA ECONOMICO 400G LEVE MAIS PAGUE MENOS AGORA MESMO");

TEST(LayoutsComandos, RenderFromTheDemoShopAtTheirCatalogueSize)
{
    REQUIRE_POSTGRES();
    testsupport::ScratchDatabase* banco = layoutsdemo::loja(QStringLiteral("comandos_demo"), 60);
    ASSERT_NE(banco, nullptr);
    auto conexao = bancoteste::conectar(*banco);
    // Picks the priced product with the longest description, ties going to the lowest code, so the
    // render meets the widest real text the demo shop holds.
    const int produto = conexao
                            ->selectValue(QStringLiteral("SELECT codproduto FROM produto WHERE preco > 0 "
                                                         "ORDER BY length(descricao) DESC, codproduto LIMIT 1"))
                            .toInt();
    QTemporaryDir pasta;
    for (const char* nome : layouts) {
        SCOPED_TRACE(nome);
        const LayoutCatalogo* cat = LayoutDoCatalogo(QStringLiteral("TFImprimeEtiqueta"), QLatin1String(nome));
        ASSERT_NE(cat, nullptr);
        const QString png = pasta.filePath(QLatin1String(nome) + QStringLiteral(".png"));
        // The render reads the product from the scratch database by codproduto, while the two
        // variables come through the extra arguments; the PNG lands in the temporary directory and
        // is removed with it.
        const QImage imagem = layoutsdemo::renderizar(
            *banco,
            {.dono = QStringLiteral("TFImprimeEtiqueta"),
             .nome = QLatin1String(nome),
             .codproduto = produto,
             .outros = {QStringLiteral("--var"), QStringLiteral("texto=") + longa, QStringLiteral("--var"),
                        QStringLiteral("descricao=") + longa.left(120)}},
            png);
        ASSERT_FALSE(imagem.isNull());
        // Expected pixels are millimetres turned to inches times 203 dpi, rounded: a 100 mm side
        // gives 100 / 25.4 * 203 = 799.2, so 799.
        EXPECT_EQ(imagem.width(), qRound(cat->largura / 25.4 * 203));
        EXPECT_EQ(imagem.height(), qRound(cat->altura / 25.4 * 203));
    }
}

TEST(LayoutsComandos, NoTextIsCutAtAnyDescriptionLength)
{
    // Three lengths: 3 characters, 16 characters, and the column's full 120.
    const QString descricoes[] = {QStringLiteral("SAL"), QStringLiteral("ARROZ TIPO 1 5KG"), longa.left(120)};
    for (const char* nome : layouts) {
        report::Layout& layout = report::layout(QStringLiteral("TFImprimeEtiqueta"), QLatin1String(nome));
        for (const QString& descricao : descricoes) {
            SCOPED_TRACE(testing::Message() << nome << " " << descricao.size());
            // A one-row in-memory dataset under the name the layouts read; the seven-digit code
            // and the price 12345.67 are wide values, so the price and code boxes are tested as
            // well as the description.
            report::MemoryDataSource produto(QStringLiteral("frxDBDataset1"),
                                             {QStringLiteral("codproduto"), QStringLiteral("descricao"),
                                              QStringLiteral("preco"), QStringLiteral("unidademedida")});
            produto.addRow({9999999, descricao, 12345.67, QStringLiteral("UN")});
            layout.setDataSource(QStringLiteral("frxDBDataset1"), &produto);
            layout.setVariable(QStringLiteral("descricao"), descricao);
            // Far longer than any box: the description followed by longa twice, so free-text
            // layouts must shrink or wrap.
            layout.setVariable(QStringLiteral("texto"), descricao + u' ' + longa + u' ' + longa);
            const report::PreparedPage& pagina = layout.prepare().pages.at(0);
            int textos = 0;
            for (const report::PreparedItem& item : pagina.items) {
                EXPECT_NE(item.kind, report::ObjectKind::Barcode);
                if (item.kind != report::ObjectKind::Text)
                    continue;
                ++textos;
                EXPECT_FALSE(item.text.isEmpty()) << item.name.toStdString();
                // A font still at the engine's floor means the text was not made to fit, so only a
                // size strictly above menorFonte passes.
                EXPECT_GT(item.font.size, menorFonte) << item.name.toStdString() << " '" << item.text.toStdString();
                // The whole text box, not just its origin, must lie inside the page rectangle that
                // starts at 0,0.
                EXPECT_TRUE(QRectF(QPointF(0, 0), pagina.sizeMm).contains(item.rectMm)) << item.name.toStdString();
            }
            // Stops a layout with no text items from passing the loop above without checking
            // anything.
            EXPECT_GT(textos, 0);
            layout.setDataSource(QStringLiteral("frxDBDataset1"), nullptr);
        }
    }
}

} // namespace
