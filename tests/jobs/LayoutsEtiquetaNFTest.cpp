// Every layout of the invoice-label window as a shop prints it: at its catalogue page size, rendered by the
// render-layout tool from a demo invoice line (or the slot products of the rows and pairs), every barcode read back by
// zbar from a 203 dpi raster (300 dpi where 203 leaves the code out), and no text cut at descriptions of 3, 50 and 120
// characters.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <map>

namespace {

// Tells which value a label's barcode must decode to: Alternativo expects the product's
// codalternativoa, Codigo expects the product code as a number, and Produto and Folha expect
// codigobarra. Folha also gets the first cell's sheet variables.
enum class Barras { Produto, Alternativo, Codigo, Folha };

// One layout of the invoice-label window. tamanho chooses the demo product by barcode length, with
// 0 falling back to 13 at the product lookup. In the cut-text test it also chooses the barcode
// string, so every value used here must be a key of that map.
struct LayoutNF {
    const char* nome;
    int tamanho; // length of the barcode it prints (0: a product with 13 digits)
    Barras barras;
};

// Each entry is both rendered and checked for cut text. frxRSemCBGondola is the one layout
// expected to decode no barcode at all.
const LayoutNF LayoutsNF[] = {
    {"frxREan83por1MOD5", 8, Barras::Produto},          {"frxREAN123POR1MOD5", 12, Barras::Produto},
    {"frxREAN133POR1MOD5", 13, Barras::Produto},        {"frxREan143por1MOD5", 14, Barras::Produto},
    {"frxREan83por1ComPreco", 8, Barras::Produto},      {"frxREAN123POR1ComPreco", 12, Barras::Produto},
    {"frxREAN133POR1ComPreco", 13, Barras::Produto},    {"frxREan143por1ComPreco", 14, Barras::Produto},
    {"frxRSemCBGondola", 0, Barras::Produto},           {"frxREAN8Gondola", 8, Barras::Produto},
    {"frxREAN12Gondola", 12, Barras::Produto},          {"frxREAN13Gondola", 13, Barras::Produto},
    {"frxREAN14Gondola", 14, Barras::Produto},          {"frxR1Etiqueta8x6", 0, Barras::Alternativo},
    {"frxR3por1MOD14", 13, Barras::Produto},            {"frxrprt3x1comlogo", 13, Barras::Produto},
    {"frxR3por1MOD12", 13, Barras::Produto},            {"frxReportEtiqueta3x1MOD1NF", 13, Barras::Produto},
    {"frxR3por1MOD4", 13, Barras::Produto},             {"frxREan133por1MOD16", 13, Barras::Produto},
    {"frxREan133por1MOD22", 0, Barras::Codigo},         {"frxR11por3", 0, Barras::Alternativo},
    {"frxrprtEtDestacavel2x1LogoTopoMOD4", 0, Barras::Alternativo},
    {"frxREtiquetas65x1ComPreco", 13, Barras::Folha},
};

QString N(const char* s)
{
    return QString::fromUtf8(s);
}

class LayoutsEtiquetaNFTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        // The rendered PNGs go into this directory, which lasts as long as the fixture.
        ASSERT_TRUE(pasta.isValid());
    }
    QTemporaryDir pasta;
};

TEST_F(LayoutsEtiquetaNFTest, EveryLayoutHasItsCatalogueSizeAndRendersFromADemoInvoiceLineWithReadableBarcodes)
{
    testsupport::ScratchDatabase* banco = layoutsdemo::loja(QStringLiteral("jobs_nf_demo"));
    ASSERT_NE(banco, nullptr);
    // The demo products are keyed by barcode length. The table only asks for 8, 12, 13 and 14 (0
    // maps to 13), and the loop after this asserts that each of them exists, so the later at()
    // calls cannot throw.
    const std::map<int, layoutsdemo::Produto> produtos = layoutsdemo::produtosPorTamanho(*banco);
    for (int n : {8, 12, 13, 14})
        ASSERT_TRUE(produtos.count(n)) << "the demo shop has no product with a " << n << "-digit barcode";
    // Layouts with Barras::Alternativo all use the 13-digit product, so an empty alternative code
    // there would make the barcode comparison meaningless.
    ASSERT_FALSE(produtos.at(13).codalternativoa.isEmpty());
    for (const LayoutNF& m : LayoutsNF) {
        SCOPED_TRACE(m.nome);
        layoutsdemo::confereTamanhoDoCatalogo(QStringLiteral("TFEtiquetaNF"), N(m.nome));
        // For example, frxR1Etiqueta8x6 has tamanho 0, so it uses produtos.at(13) and must decode
        // that product's codalternativoa.
        const layoutsdemo::Produto& p = produtos.at(m.tamanho ? m.tamanho : 13);
        const QString cod = QString::number(p.codproduto);
        // The line (and each slot) carries the barcode of that length, which may not be the product's first.
        QStringList outros{QStringLiteral("--slots"), cod + u',' + cod + u',' + cod};
        for (const char* ds : {"frxDBDataset1", "frxDBDatasetProduto1", "frxDBDatasetProduto2", "frxDBDatasetProduto3"})
            outros << QStringLiteral("--field") << N(ds) + QStringLiteral(".codigobarra=") + p.codigobarra;
        // The 65-cell sheet takes its cells from variables, not datasets. Cell 1 gets the
        // product's barcode, which is then the code expected to decode.
        if (m.barras == Barras::Folha)
            outros << QStringLiteral("--var") << QStringLiteral("descricao1=ARROZ TIPO 1") << QStringLiteral("--var")
                   << QStringLiteral("preco1=21,9") << QStringLiteral("--var") << QStringLiteral("codigo1=") + p.codigobarra;
        // This is static because these variables are the same for every layout.
        static const std::pair<const char*, const char*> variaveis[] = {
            {"valor1", "R$ 12,90"}, {"valor2", "R$ 12,90"}, {"emitente", "LOJA DEMO"}};
        // The dpi is chosen per layout name by dpiDasBarras, not fixed here.
        layoutsdemo::Pedido pedido{QStringLiteral("TFEtiquetaNF"), N(m.nome), p.codproduto, {}, variaveis, outros,
                                   layoutsdemo::dpiDasBarras(N(m.nome))};
        const QImage imagem = layoutsdemo::renderizar(*banco, pedido, pasta.filePath(N(m.nome) + QStringLiteral(".png")));
        ASSERT_FALSE(imagem.isNull());

        const QStringList lidos = reporttest::decode(imagem);
        // For example, Barras::Codigo on frxREan133por1MOD22 expects cod, the product number as
        // text, not a barcode from the database.
        const QString esperado = m.barras == Barras::Alternativo ? p.codalternativoa
                                 : m.barras == Barras::Codigo    ? cod
                                                                 : p.codigobarra;
        if (QLatin1String(m.nome) == QLatin1String("frxRSemCBGondola"))
            EXPECT_TRUE(lidos.isEmpty()) << lidos.join(u' ').toStdString();
        else
            EXPECT_TRUE(layoutsdemo::leu(lidos, esperado)) << lidos.join(u' ').toStdString() << " / " << esperado.toStdString();
    }
}

TEST_F(LayoutsEtiquetaNFTest, NoTextIsCutAtAnyDescriptionLength)
{
    const QString palavras = QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA E PEDACOS DE AMENDOIM "
                                            "TORRADO PACOTE FAMILIA ECONOMICO 400G LEVE MAIS PAGUE MENOS ");
    // The descriptions are 3 characters, then at most 50 and at most 120 after trimming the
    // trailing blank that a cut at a word boundary can leave. The trace prints the real size.
    const QString descricoes[] = {QStringLiteral("SAL"), palavras.left(50).trimmed(),
                                  (palavras + palavras).left(120).trimmed()};
    // The order of these fields must match the values in linha, because addRow fills them by
    // position.
    const QStringList campos = {QStringLiteral("codproduto"),     QStringLiteral("descricao"),
                                QStringLiteral("preco"),          QStringLiteral("unidademedida"),
                                QStringLiteral("codigobarra"),    QStringLiteral("codalternativoa"),
                                QStringLiteral("nomefantasia"),   QStringLiteral("nomefantasiaemitente"),
                                QStringLiteral("codfornecedor")};
    for (const LayoutNF& m : LayoutsNF) {
        report::Layout& layout = report::layout(QStringLiteral("TFEtiquetaNF"), N(m.nome));
        for (const QString& descricao : descricoes) {
            SCOPED_TRACE(testing::Message() << m.nome << " " << descricao.size());
            // This map is keyed by LayoutNF::tamanho. Key 0 gets the same 13-digit code as 13,
            // because those layouts use the 13-digit product when rendering.
            const std::map<int, QString> barras = {{0, QStringLiteral("7891234567895")},
                                                   {8, QStringLiteral("96385074")},
                                                   {12, QStringLiteral("036000291452")},
                                                   {13, QStringLiteral("7891234567895")},
                                                   {14, QStringLiteral("17891234567892")}};
            const QVariantList linha = {999999,
                                        descricao,
                                        12345.67,
                                        QStringLiteral("UN"),
                                        barras.at(m.tamanho),
                                        QStringLiteral("REF000123-G"),
                                        QStringLiteral("SUPERMERCADO BOM PRECO DO BAIRRO"),
                                        QStringLiteral("SUPERMERCADO BOM PRECO DO BAIRRO"),
                                        1234};
            // The layout keeps only raw pointers to these sources. They are detached at the end of
            // the iteration, before fontes is destroyed.
            std::vector<std::unique_ptr<report::MemoryDataSource>> fontes;
            for (const QString& ds : {QStringLiteral("frxDBDataset1"), QStringLiteral("frxDBDatasetProduto1"),
                                      QStringLiteral("frxDBDatasetProduto2"), QStringLiteral("frxDBDatasetProduto3")}) {
                fontes.push_back(std::make_unique<report::MemoryDataSource>(ds, campos));
                fontes.back()->addRow(linha);
                layout.setDataSource(ds, fontes.back().get());
            }
            layout.setVariable(QStringLiteral("emitente"), QStringLiteral("SUPERMERCADO BOM PRECO DO BAIRRO LTDA"));
            layout.setVariable(QStringLiteral("valor1"), QStringLiteral("R$ 12.345,67"));
            layout.setVariable(QStringLiteral("valor2"), QStringLiteral("R$ 12.345,67"));
            layout.setVariable(QStringLiteral("precoavista"), QStringLiteral("R$ 12.345,67"));
            // The loop condition makes this run only for the Folha layout, where it fills all 65
            // cells with the same description.
            for (int k = 1; k <= 65 && m.barras == Barras::Folha; ++k) {
                layout.setVariable(QStringLiteral("descricao%1").arg(k), descricao);
                layout.setVariable(QStringLiteral("preco%1").arg(k), QStringLiteral("12345,67"));
                layout.setVariable(QStringLiteral("codigo%1").arg(k), QStringLiteral("7891234567895"));
            }
            const report::PreparedReport& r = layout.prepare();
            // Only the first prepared page is checked for cut or misplaced text.
            const QStringList problemas = reporttest::pageProblems(r.pages.at(0));
            EXPECT_TRUE(problemas.isEmpty()) << problemas.join(u'\n').toStdString();
            // The sources are detached so the registry's layout does not keep pointers into fontes
            // after it is freed, and so the next layout starts with no data.
            for (const QString& ds : {QStringLiteral("frxDBDataset1"), QStringLiteral("frxDBDatasetProduto1"),
                                      QStringLiteral("frxDBDatasetProduto2"), QStringLiteral("frxDBDatasetProduto3")})
                layout.setDataSource(ds, nullptr);
        }
    }
}

} // namespace
