// Every layout of the labels with typed data as a shop prints it: at its catalogue page size, rendered from
// a product of the demo shop by the render-layout tool, every barcode (EAN-8, UPC-A, EAN-13, Code 128, Code 93
// and the weighed label's code) read back by zbar from a 203 dpi raster, and no text cut or overlapping at
// descriptions of 3, 50 and 120 characters and a corporate name of 65.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/PreparedReport.h"
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QStringList>

#include <map>
#include <string>

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// One layout under test: dono and nome pick it from the catalogue, and tamanho, used as the key
// into produtos, picks the demo product whose barcode it renders.
struct Modelo {
    const char* dono;
    const char* nome;
    int tamanho;        // barcode length of the product it prints (0: it prints no product barcode)
    const char* leitura; // what zbar must read besides the product's barcode ("" none)
};

// The weighed label is given this code through the variable codmontando, and its table entry
// expects zbar to read exactly this value as CODE-128.
const char* const CodigoPesado = "0000123021580";

// Entries with tamanho 0 still render, using the product with the 13-digit barcode (see the lookup
// in each test), but must yield no product barcode read.
const Modelo Layouts[] = {
    {"TFImprimeEtiqueta", "frxRModSemCodigoBarra", 0, ""},
    {"TFImprimeEtiqueta", "frxRModSemCodigoBarraPromo", 0, ""},
    {"TDMModelosEtiqueta", "frxRE10X6", 0, ""},
    {"TFImprimeEtiqueta", "frxREan83por1MOD7", 8, ""},
    {"TFImprimeEtiqueta", "frxREAN123POR1MOD7", 12, ""},
    {"TFImprimeEtiqueta", "frxREAN133POR1MOD7", 13, ""},
    {"TFImprimeEtiqueta", "frxREan143por1MOD7", 14, ""},
    {"TFImprimeEtiqueta", "frxRRefMOD8", 13, ""},
    {"TFImprimeEtiqueta", "frxREtiqueta3x10", 13, ""},
    {"TFImprimeEtiqueta", "frxReportEtiquetaToalhas", 13, ""},
    {"TFImprimeEtiqueta", "frxReportEtiquetaComLogomarca", 0, ""},
    {"TFImprimeEtiqueta", "frx10x3Mod1", 0, ""},
    {"TFImprimeEtiqueta", "frxEtiqueta7x3MOD8", 0, ""},
    {"TFImprimeEtiqueta", "frxEtiqueta7x35MOD1", 13, ""},
    {"TDMModelosEtiqueta", "frx8x45MOD1", 13, ""},
    {"TFImprimeEtiqueta", "frxrprt1x4coddebarras", 0, "CODE-93:7891234567895"},
    {"TFImprimeEtiqueta", "frxReportEAN1340x40", 13, ""},
    {"TFImprimeEtiqueta", "frxRRoupascomCNPJ2x1", 13, ""},
    {"TFImprimeEtiqueta", "frxREtiquetaCartaoFidelidade", 0, ""},
    {"TFImprimeEtiqueta", "frxREtiquetaApenasRazaoSocial3x1", 0, ""},
    {"TFImprimeEtiqueta", "frxRAutorizacaodeTroca", 0, ""},
    {"TFImprimeEtiqueta", "frxREtiquetaGarantiaTroca", 0, ""},
    {"TFImprimeEtiqueta", "frxR3por1MOD8", 0, ""},
    {"TFImprimeEtiqueta", "frxREtiqueta60x40Mod3", 0, "CODE-128:0000123021580"},
    {"TFImprimeEtiqueta", "frxREtiqueta60x40Peixes", 0, ""},
    {"TFImprimeEtiqueta", "frx3CMEtiquetaPerguntandoPreco", 0, ""},
    {"TFImprimeEtiqueta", "frxR1EtiquetaCodBarraMOD2", 13, ""},
};

// A 65-character corporate name (the longest the issuer table holds) and its two lines.
const char* const Razao = "SUPERMERCADO E ATACADISTA BOM PRECO DO BAIRRO SANTA MONICA LTDA ME";
// Razao1 followed by Razao2 is Razao character for character, split after the first word.
const char* const Razao1 = "SUPERMERCADO ";
const char* const Razao2 = "E ATACADISTA BOM PRECO DO BAIRRO SANTA MONICA LTDA ME";

// Dataset field values, keyed as "dataset.field", given to every render and to every preparation
// below.
const std::pair<const char*, const char*> Campos[] = {
    {"frxDBDataset1.nomefantasiaemitente", "SUPERMERCADO BOM PRECO DO BAIRRO"},
    {"frxDBDataset1.razaosocialemitente", Razao},
    {"frxDBDataset1.cnpjcpfemitente", "12.345.678/0001-90"},
    {"frxDBDataset1.telefoneemitente", "(31) 98765-4321"},
    {"frxDBDataset1.codalternativoa", "REF-ALT-000123"},
    {"frxDBDataset2.observacaoproduto", "CONSERVAR EM LOCAL SECO E AREJADO, LONGE DA LUZ DO SOL E DO CALOR"},
    {"frxDBDataset2.loteproduto", "L-2026-12-13-A"},
    {"frxDBDataset2.validadeproduto", "2027-03-31"},
    {"frxDBDatasetQProdutosEtiquetaUnica.marcadescricao", "CONFECCOES PRIMAVERA VERAO"},
    {"frxDBDatasetQProdutosEtiquetaUnica.descricao", "CAMISETA MANGA LONGA ESTAMPADA"},
    {"frxDBDatasetQProdutosEtiquetaUnica.nomegrade", "GG"},
    {"frxDBDatasetQProdutosEtiquetaUnica.cor", "AZUL MARINHO"},
    {"frxDBDatasetQProdutosEtiquetaUnica.preco", "12345,67"},
    {"frxDBDatasetQProdutosEtiquetaUnica.codigobarra", "7891234567895"},
};
// Report variables. Several hold the 65-character Razao, and some entries of a numbered family are
// empty (codclientefidelidade2, valorparcelado2, valoravista3), so one render shows a long, a
// short and an empty value side by side.
const std::pair<const char*, const char*> Variaveis[] = {
    {"emitente", Razao},
    {"referencia", "Ref.: 7891234567895"},
    {"tamanho", "GG"},
    {"QtdParcelas", "12"},
    {"ValorParcelas", "R$ 1.028,81"},
    {"Obs", "PAGAMENTO NO CARNE DA LOJA COM ENTRADA"},
    {"dataatual1", "13/12/2026"},
    {"preco", "R$ 12.345,67"},
    {"numeropedido", "123456789012"},
    {"clientefidelidade1", Razao},
    {"clientefidelidade2", "MARIA DAS DORES"},
    {"clientefidelidade3", Razao},
    {"codclientefidelidade1", "FID-0000000001"},
    {"codclientefidelidade2", ""},
    {"codclientefidelidade3", "77777777777777"},
    {"razaosocialnome", Razao},
    {"razaosocial1", Razao1},
    {"razaosocial2", Razao2},
    {"valorparcelado1", "R$ 12.345,67"},
    {"valorparcelado2", ""},
    {"valorparcelado3", "R$ 0,01"},
    {"valoravista1", "R$ 12.345,67"},
    {"valoravista2", "R$ 99.999.999,99"},
    {"valoravista3", ""},
    {"QTDDIGITADA", "21,580"},
    {"codmontando", CodigoPesado},
    {"qtdPeixes", "1234"},
    {"PRECODIGITADO", "R$ 12.345,67"},
};

// The base fixture provides banco, pasta and produtos, which the tests use. The string names the
// demo data it sets up.
class LayoutsDadosDigitadosTest : public layoutsdemo::Teste {
protected:
    LayoutsDadosDigitadosTest() : Teste(QStringLiteral("dispatch_digitados_demo")) {}
};

TEST_F(LayoutsDadosDigitadosTest, EveryLayoutHasItsCatalogueSizeAndRendersFromTheDemoShopWithReadableBarcodes)
{
    // For each layout: check its catalogue size, render it to a PNG at 203 dpi, then account for
    // every barcode zbar reads from that file.
    for (const Modelo& m : Layouts) {
        SCOPED_TRACE(m.nome);
        layoutsdemo::confereTamanhoDoCatalogo(L(m.dono), L(m.nome));
        // produtos is keyed by barcode length, so at() throws for a length with no demo product.
        const layoutsdemo::Produto& p = produtos.at(m.tamanho ? m.tamanho : 13);
        const QString png = pasta.filePath(L(m.nome) + QStringLiteral(".png"));
        const QImage imagem = layoutsdemo::renderizar(*banco,
                                                      {.dono = L(m.dono),
                                                       .nome = L(m.nome),
                                                       .codproduto = p.codproduto,
                                                       .campos = Campos,
                                                       .variaveis = Variaveis,
                                                       .outros = {QStringLiteral("--field"),
                                                                  QStringLiteral("frxDBDataset1.codigobarra=") +
                                                                      p.codigobarra}},
                                                      png);
        ASSERT_FALSE(imagem.isNull());
        // Width in pixels is the catalogue width in mm at 203 dpi. For a 60 mm label, 60 / 25.4 *
        // 203 = 479.5, which rounds to 480.
        EXPECT_EQ(imagem.width(), qRound(LayoutDoCatalogo(L(m.dono), L(m.nome))->largura / 25.4 * 203));
        // Each expected read is removed from lidos below, so whatever remains at the end counts as
        // an unexpected barcode.
        QStringList lidos = reporttest::decodeFile(png);
        if (m.tamanho) {
            EXPECT_TRUE(layoutsdemo::leu(lidos, p.codigobarra))
                << lidos.join(u' ').toStdString() << " / " << p.codigobarra.toStdString();
            // Drops every read matching the product barcode, so a barcode read more than once is
            // not reported as unexpected.
            lidos.removeIf([&](const QString& l) { return layoutsdemo::leu({l}, p.codigobarra); });
        }
        // An empty leitura means no extra read is expected.
        if (*m.leitura) {
            EXPECT_TRUE(lidos.contains(L(m.leitura))) << lidos.join(u' ').toStdString();
            lidos.removeAll(L(m.leitura));
        }
        // A layout with tamanho 0 and no leitura therefore fails if zbar reads any barcode at all.
        EXPECT_TRUE(lidos.isEmpty()) << "unexpected: " << lidos.join(u' ').toStdString();
    }
}

TEST_F(LayoutsDadosDigitadosTest, NoTextIsCutAndNothingOverlapsAtAnyDescriptionLength)
{
    // The word list is 126 characters, ending with a space.
    const std::string palavras = "BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA E PEDACOS DE AMENDOIM "
                                 "TORRADO PACOTE FAMILIA ECONOMICO 400G LEVE MAIS PAGUE MENOS ";
    // The lengths are 3, 50 and 120. The 50-character cut ends mid-word in "E PEDA", and the
    // 120-character one ends with the space after "PAGUE".
    const std::string descricoes[] = {"SAL", palavras.substr(0, 50), (palavras + palavras).substr(0, 120)};
    for (const Modelo& m : Layouts) {
        // The same layout object is prepared again for each description.
        report::Layout& layout = report::layout(L(m.dono), L(m.nome));
        const layoutsdemo::Produto& p = produtos.at(m.tamanho ? m.tamanho : 13);
        // barras and descricao own the text whose c_str() pointers go into produto. They must
        // outlive campos and the Preparado built from it.
        const std::string barras = p.codigobarra.toStdString();
        for (const std::string& descricao : descricoes) {
            SCOPED_TRACE(testing::Message() << m.nome << " " << descricao.size());
            // A fresh copy of Campos for each description, so the product fields appended below do
            // not pile up across iterations.
            std::vector<std::pair<const char*, const char*>> campos(std::begin(Campos), std::end(Campos));
            const std::pair<const char*, const char*> produto[] = {
                {"frxDBDataset1.codproduto", "9999999"},
                {"frxDBDataset1.descricao", descricao.c_str()},
                {"frxDBDataset1.preco", "12345,67"},
                {"frxDBDataset1.unidademedida", "UN"},
                {"frxDBDataset1.codigobarra", barras.c_str()},
                {"frxDBDatasetProduto1.descricao", descricao.c_str()},
                {"frxDBDatasetProduto1.preco", "12345,67"},
                {"frxDBDatasetProduto1.codigobarra", barras.c_str()},
                {"frxDBDatasetProduto1.codalternativoa", "REF-ALT-000123"},
                {"frxDBDatasetProduto1.cnpjcpfemitente", "12.345.678/0001-90"},
                {"frxDBDatasetProduto1.nomefantasiaemitente", "SUPERMERCADO BOM PRECO DO BAIRRO"},
            };
            campos.insert(campos.end(), std::begin(produto), std::end(produto));
            // Prepares the layout with these fields and variables. Any cut or overlapping text is
            // expected to appear in problemas, which must stay empty.
            const layoutsdemo::Preparado preparado(layout, campos, Variaveis);
            EXPECT_TRUE(preparado.problemas.isEmpty()) << preparado.problemas.join(u'\n').toStdString();
            // The barcode is decoded only at the longest description, and only for layouts that
            // print a product barcode.
            if (m.tamanho && descricao.size() == 120) {
                EXPECT_TRUE(layoutsdemo::leu(reporttest::decode(layout.renderPage(0, 203)), p.codigobarra));
            }
        }
    }
}

// The towel label carries the care symbols of a cotton piece beside its barcode: five pictures, each drawn
// (not an empty box) at a size a customer can make out, none covering a text or the barcode.
TEST_F(LayoutsDadosDigitadosTest, TheTowelLabelShowsItsCareSymbols)
{
    report::Layout& layout =
        report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxReportEtiquetaToalhas"));
    const layoutsdemo::Produto& p = produtos.at(13);
    const std::string barras = p.codigobarra.toStdString();
    std::vector<std::pair<const char*, const char*>> campos(std::begin(Campos), std::end(Campos));
    campos.push_back({"frxDBDataset1.descricao", "TOALHA DE BANHO FELPUDA 70X140 BRANCA"});
    campos.push_back({"frxDBDataset1.codigobarra", barras.c_str()});
    // The value kept here is handed back to soltar with the same layout at the end of the test.
    const auto fontes = layoutsdemo::fontes(layout, campos);
    // Set before prepare() so the prepared page carries the size.
    layout.setVariable(QStringLiteral("tamanho"), QStringLiteral("GG"));
    const report::PreparedReport& r = layout.prepare();
    const QImage pagina = layout.renderPage(0, 203);
    // About 7.99 pixels per mm, so a 4.5 mm symbol spans roughly 36 pixels.
    const double pontosPorMm = 203 / 25.4;
    QStringList figuras;
    // Only picture items on the first prepared page are checked; texts and the barcode are
    // skipped.
    for (const report::PreparedItem& item : r.pages.at(0).items) {
        if (item.kind != report::ObjectKind::Picture)
            continue;
        SCOPED_TRACE(item.name.toStdString());
        figuras << item.name;
        ASSERT_FALSE(item.picture.isNull());
        // 4.5 mm is the smallest width and height accepted for a symbol.
        EXPECT_GE(item.rectMm.width(), 4.5);
        EXPECT_GE(item.rectMm.height(), 4.5);
        // Maps the item's millimetre rectangle onto the 203 dpi page raster, so the pixels sampled
        // are the ones the picture was drawn into.
        const QRect area = QRectF(item.rectMm.topLeft() * pontosPorMm, item.rectMm.size() * pontosPorMm).toRect();
        int escuros = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                escuros += qGray(pagina.pixel(x, y)) < 128;
        // More than one twentieth of the area must be dark. A 36 by 36 area has 1296 pixels and
        // needs at least 65 dark ones.
        EXPECT_GT(escuros, area.width() * area.height() / 20) << "the symbol is not drawn";
    }
    // Sorted so drawing order does not matter. The comparison then demands exactly these five
    // names, with none missing and no extra picture.
    figuras.sort();
    EXPECT_EQ(figuras, QStringList({QStringLiteral("Picture1"), QStringLiteral("Picture2"), QStringLiteral("Picture3"),
                                    QStringLiteral("Picture4"), QStringLiteral("Picture5")}));
    // No text on the page may be cut or overlap a picture or the barcode.
    EXPECT_TRUE(reporttest::pageProblems(r.pages.at(0)).isEmpty());
    // The barcode must still decode from the same raster the symbols were sampled from.
    EXPECT_TRUE(layoutsdemo::leu(reporttest::decode(pagina), p.codigobarra));
    layoutsdemo::soltar(layout, fontes);
}

} // namespace
