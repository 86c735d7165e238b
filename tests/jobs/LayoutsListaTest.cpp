// The layouts of the list printing and of the changed-price labels as a shop prints them: at their catalogue
// size, from products of the demo shop through the render-layout tool, every barcode read back by zbar from
// a 203 dpi raster; the strip also with its second and third positions empty.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <map>

using testsupport::ScratchDatabase;

namespace {

// Fixture shared by both tests. SetUp opens the demo shop and fills produtos. renderizar writes
// each raster into pasta under a name that m_vez keeps unique.
class LayoutsListaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        // Every render writes its PNG into this directory, so a directory that could not be
        // created stops the test here rather than at the first decode.
        ASSERT_TRUE(pasta.isValid());
        banco = layoutsdemo::loja(QStringLiteral("jobs_layouts_lista_demo"));
        ASSERT_NE(banco, nullptr);
        // Keys are barcode lengths. The tests reach this map through at() for 0, 8, 12, 13 and 14,
        // and at() throws on a missing key.
        produtos = layoutsdemo::produtosPorTamanho(*banco);
        QSqlQuery q(banco->open());
        // Picks the lowest-numbered priced product that has no row at all in codigobarra, so the
        // no-barcode layouts render from a product that truly has none.
        ASSERT_TRUE(q.exec(QStringLiteral("select p.codproduto from produto p where p.preco > 0 and not exists "
                                          "(select 1 from codigobarra cb where cb.codproduto = p.codproduto) "
                                          "order by p.codproduto limit 1")));
        if (q.next()) {
            // The entry is rebuilt from a default Produto so that only codproduto carries over and
            // no barcode from the earlier key-0 entry survives. When the query finds nothing, key
            // 0 stays as produtosPorTamanho filled it.
            produtos[0] = layoutsdemo::Produto();
            produtos[0].codproduto = q.value(0).toInt();
        }
    }
    // Renders a layout at 203 dpi; the PNG's path.
    QString renderizar(const QString& dono, const QString& nome, const QStringList& extra)
    {
        // The counter keeps names apart when one layout renders more than once, as the strip does:
        // frxR3por1MOD27 gives frxR3por1MOD271.png, then frxR3por1MOD272.png.
        const QString png = pasta.filePath(nome + QString::number(++m_vez) + QStringLiteral(".png"));
        // EXPECT rather than ASSERT: a failed render is recorded and the path is still returned,
        // so the caller's size and decode checks then fail on the missing file.
        EXPECT_FALSE(layoutsdemo::renderizar(
                         *banco, {.dono = dono, .nome = nome, .outros = extra, .dpi = layoutsdemo::dpiDasBarras(nome)},
                         png)
                         .isNull());
        return png;
    }

    ScratchDatabase* banco = nullptr;
    // Products keyed by the length of their barcode, 0 meaning no barcode.
    std::map<int, layoutsdemo::Produto> produtos;
    QTemporaryDir pasta;
    // Number of renders so far in this test, used only to build file names.
    int m_vez = 0;
};

} // namespace

TEST_F(LayoutsListaTest, EveryLayoutRendersAtItsCatalogueSizeWithABarcodeZbarReads)
{
    // Checked up front because the loop below reaches these keys through at().
    for (int n : {0, 8, 12, 13, 14})
        ASSERT_TRUE(produtos.count(n)) << "the demo shop has no product with a " << n << "-character barcode";
    const struct {
        const char* dono;
        const char* nome;
        const char* dataset;
        int tamanho; // barcode length the layout prints (0: none); -1: a Code 39 code
        // Symbology prefix that zbar should report for the case; nullptr means nothing at all may
        // be read.
        const char* leitura;
    } casos[] = {
        {"TFListaSelecionaProdutoEtiqueta", "frxRSemCBGondolaMOD4", "frxDBDQListaProduto", 0, nullptr},
        {"TFListaSelecionaProdutoEtiqueta", "frxREAN8GondolaMOD4", "frxDBDQListaProduto", 8, "EAN-8"},
        {"TFListaSelecionaProdutoEtiqueta", "frxREAN12GondolaMOD4", "frxDBDQListaProduto", 12, "UPC-A"},
        {"TFListaSelecionaProdutoEtiqueta", "frxREAN13GondolaMOD4", "frxDBDQListaProduto", 13, "EAN-13"},
        {"TFListaSelecionaProdutoEtiqueta", "frxREAN14GondolaMOD4", "frxDBDQListaProduto", 14, "CODE-128"},
        {"TFListaSelecionaProdutoEtiqueta", "frxRCODE39GondolaMOD4", "frxDBDQListaProduto", -1, "CODE-39"},
        {"TFProdutosPrecoAlteradoEtiqueta", "frxRSemCBGondola", "frxDBDQListaProdutos", 0, nullptr},
        {"TFProdutosPrecoAlteradoEtiqueta", "frxREAN8Gondola", "frxDBDQListaProdutos", 8, "EAN-8"},
        {"TFProdutosPrecoAlteradoEtiqueta", "frxREAN12Gondola", "frxDBDQListaProdutos", 12, "UPC-A"},
        {"TFProdutosPrecoAlteradoEtiqueta", "frxREAN13Gondola", "frxDBDQListaProdutos", 13, "EAN-13"},
        {"TFProdutosPrecoAlteradoEtiqueta", "frxREAN14Gondola", "frxDBDQListaProdutos", 14, "CODE-128"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString dono = QLatin1String(c.dono), nome = QLatin1String(c.nome);
        const LayoutCatalogo* cat = LayoutDoCatalogo(dono, nome);
        ASSERT_NE(cat, nullptr);
        const report::Layout& layout = report::layout(dono, nome);
        // The page size is compared in mm and must equal the catalogue row exactly.
        EXPECT_DOUBLE_EQ(layout.definition().pages.at(0).width.toMm(), cat->largura);
        EXPECT_DOUBLE_EQ(layout.definition().pages.at(0).height.toMm(), cat->altura);
        // The catalogue must list exactly one dataset, the one this case fills through --field.
        EXPECT_EQ(cat->datasets, QStringList{QLatin1String(c.dataset)});

        // Used only by the Code 39 case. max(-1, 13) takes the 13-character product, whose record
        // is rendered with its barcode field replaced below.
        const layoutsdemo::Produto& p = produtos.at(std::max(c.tamanho, 13));
        const layoutsdemo::Produto& escolhido = c.tamanho >= 0 ? produtos.at(c.tamanho) : p;
        // Each case overrides the dataset's codigobarra field with --field. For Code 39 the value
        // is the fixed ABC123456 instead of the product's own digits.
        const QString codigo = c.tamanho < 0 ? QStringLiteral("ABC123456") : escolhido.codigobarra;
        const QString png = renderizar(dono, nome,
                                       {QStringLiteral("--produto"), QString::number(escolhido.codproduto),
                                        QStringLiteral("--field"),
                                        QLatin1String(c.dataset) + QStringLiteral(".codigobarra=") + codigo});
        const QImage imagem(png);
        // Width comes from the catalogue's mm at the layout's bar dpi; for example, a 100 mm page
        // at 203 dpi is 799.2, rounded to 799 px.
        EXPECT_EQ(imagem.width(), qRound(cat->largura / 25.4 * layoutsdemo::dpiDasBarras(nome)));
        const QStringList lidos = reporttest::decodeFile(png);
        // A layout without a barcode must give zbar nothing to read.
        if (!c.leitura) {
            EXPECT_TRUE(lidos.isEmpty()) << lidos.join(u' ').toStdString();
            continue;
        }
        // zbar tells a UPC-A as the EAN-13 it also is.
        const QString esperado = c.tamanho == 12 ? QStringLiteral("EAN-13:0") + codigo
                                                 : QLatin1String(c.leitura) + u':' + codigo;
        // Either reading passes, so both the EAN-13 form and the plain symbology-and-code form are
        // accepted.
        EXPECT_TRUE(lidos.contains(esperado) || lidos.contains(QLatin1String(c.leitura) + u':' + codigo))
            << "read: " << lidos.join(u' ').toStdString() << " expected " << esperado.toStdString();
    }
}

TEST_F(LayoutsListaTest, StripPrintsEachPositionsBarcodeAndBlankEmptyPositions)
{
    const LayoutCatalogo* cat =
        LayoutDoCatalogo(QStringLiteral("TFListaSelecionaProdutoEtiqueta"), QStringLiteral("frxR3por1MOD27"));
    ASSERT_NE(cat, nullptr);
    // The strip must be 108 x 23 mm in the catalogue.
    EXPECT_DOUBLE_EQ(cat->largura, 108);
    EXPECT_DOUBLE_EQ(cat->altura, 23);
    // One product per symbology, with 13, 8 and 14 characters, printed in positions one to three.
    const layoutsdemo::Produto& a = produtos.at(13);
    const layoutsdemo::Produto& b = produtos.at(8);
    const layoutsdemo::Produto& d = produtos.at(14);
    // Three products: three barcodes read, each in its own symbology.
    const QString cheia = renderizar(
        QStringLiteral("TFListaSelecionaProdutoEtiqueta"), QStringLiteral("frxR3por1MOD27"),
        {QStringLiteral("--slots"), QStringLiteral("%1,%2,%3").arg(a.codproduto).arg(b.codproduto).arg(d.codproduto),
         QStringLiteral("--field"), QStringLiteral("frxDBDQListaProduto.codigobarra=") + a.codigobarra,
         QStringLiteral("--field"), QStringLiteral("frxDBDQListaProduto2.codigobarra=") + b.codigobarra,
         QStringLiteral("--field"), QStringLiteral("frxDBDQListaProduto3.codigobarra=") + d.codigobarra});
    // 108 mm at 203 dpi is 863.15, rounded to 863 px.
    EXPECT_EQ(QImage(cheia).width(), qRound(108 / 25.4 * 203));
    QStringList lidos = reporttest::decodeFile(cheia);
    // Sorted so the order in which zbar finds the codes does not matter. The expected list is
    // written in that sorted order: CODE-128, then EAN-13, then EAN-8.
    lidos.sort();
    EXPECT_EQ(lidos.join(u' ').toStdString(),
              (QStringList{QStringLiteral("CODE-128:") + d.codigobarra, QStringLiteral("EAN-13:") + a.codigobarra,
                           QStringLiteral("EAN-8:") + b.codigobarra})
                  .join(u' ')
                  .toStdString());

    // Only the first position: its barcode, and nothing printed where the other two go.
    const QString parcial = renderizar(
        QStringLiteral("TFListaSelecionaProdutoEtiqueta"), QStringLiteral("frxR3por1MOD27"),
        {QStringLiteral("--slots"), QStringLiteral("%1,0,0").arg(a.codproduto), QStringLiteral("--field"),
         QStringLiteral("frxDBDQListaProduto.codigobarra=") + a.codigobarra});
    EXPECT_EQ(reporttest::decodeFile(parcial), QStringList{QStringLiteral("EAN-13:") + a.codigobarra});
    const QImage img(parcial);
    // The second position starts 38.5 mm in: 38.5 / 25.4 * 203 = 307.7, so from column 308 to the
    // right edge no pixel may be darker than gray 128.
    const int inicioSegunda = qRound(38.5 / 25.4 * 203);
    int tinta = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = inicioSegunda; x < img.width(); ++x)
            tinta += qGray(img.pixel(x, y)) < 128;
    EXPECT_EQ(tinta, 0);
}
