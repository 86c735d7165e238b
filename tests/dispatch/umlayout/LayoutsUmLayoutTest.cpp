// Every layout of the single-layout models as a shop prints it: at its catalogue page size, from products of the demo
// shop through the render-layout tool, every barcode read back by zbar from a 203 dpi raster (300 dpi where 203 leaves
// the code out), and no text cut, outside the page or over another object at any description length up to 120
// characters.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PreparedReport.h"
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>

#include <map>

using testsupport::ScratchDatabase;

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

const char* const Layouts[][2] = {
    {"TFImprimeEtiqueta", "frxREtiqueta60x30"},
    {"TFImprimeEtiqueta", "frxREtiqueta60x401Etcod39"},
    {"TFImprimeEtiqueta", "frxREtiqueta60x40Mod10"},
    {"TFImprimeEtiqueta", "frxR3por1MOD7"},
    {"TFImprimeEtiqueta", "frxRLoja"},
    {"TFImprimeEtiqueta", "frxR1EtiquetaCodBarra"},
    {"TFImprimeEtiqueta", "frxREt3x1emitente"},
    {"TFImprimeEtiqueta", "frxREtiquetaMododeUsar"},
    {"TFImprimeEtiqueta", "frxR3por1MOD12"},
    {"TFImprimeEtiqueta", "frxR1Etiqueta8x6"},
    {"TFImprimeEtiqueta", "frxR6x31Etiqueta"},
    {"TFImprimeEtiqueta", "frxR6x31Etiquetasempreco"},
    {"TFImprimeEtiqueta", "frxR3por1MOD13"},
    {"TFImprimeEtiqueta", "frxR3por1MOD14"},
    {"TFImprimeEtiqueta", "frxR3por1MOD15"},
    {"TFImprimeEtiqueta", "frxRGondolafolhaA4MOD3"},
    {"TFImprimeEtiqueta", "frxRSemCBGondola2P"},
    {"TFImprimeEtiqueta", "frxREAN8Gondola2P"},
    {"TFImprimeEtiqueta", "frxREAN12Gondola2P"},
    {"TFImprimeEtiqueta", "frxREAN13Gondola2P"},
    {"TFImprimeEtiqueta", "frxREAN14Gondola2P"},
    {"TFImprimeEtiqueta", "frxREtiquetaProdutoreferencia"},
    {"TFImprimeEtiqueta", "frx10x75modelo04"},
    {"TFImprimeEtiqueta", "frxREtiqueta60x40Aplicacao"},
    {"TFImprimeEtiqueta", "frxREtiqueta60x40AplicacaoMod6"},
    {"TFImprimeEtiqueta", "frxRSemCBGondola3P"},
    {"TFImprimeEtiqueta", "frxREAN8Gondola3P"},
    {"TFImprimeEtiqueta", "frxREAN12Gondola3P"},
    {"TFImprimeEtiqueta", "frxREAN13Gondola3P"},
    {"TFImprimeEtiqueta", "frxREAN14Gondola3P"},
    {"TFImprimeEtiqueta", "frxRSemCBGondola8x3"},
    {"TFImprimeEtiqueta", "frxREAN8Gondola8x3"},
    {"TFImprimeEtiqueta", "frxREAN12Gondola8x3"},
    {"TFImprimeEtiqueta", "frxREAN13Gondola8x3"},
    {"TFImprimeEtiqueta", "frxREAN14Gondola8x3"},
    {"TFImprimeEtiqueta", "frxRSCB3por1MOD24"},
    {"TFImprimeEtiqueta", "frxREan83por1MOD24"},
    {"TFImprimeEtiqueta", "frxREan123por1MOD24"},
    {"TFImprimeEtiqueta", "frxREan133por1MOD24"},
    {"TFImprimeEtiqueta", "frxREan143por1MOD24"},
    {"TFImprimeEtiqueta", "frxR6x3EtiquetaComposicao"},
    {"TFImprimeEtiqueta", "frxREtiquetaparaOticaPMOD2"},
    {"TFImprimeEtiqueta", "frxR8x6Mod22Precos"},
    {"TFImprimeEtiqueta", "frxReport2x1LogoTopoMOD5"},
    {"TFImprimeEtiqueta", "frxR3por1MOD25"},
    {"TFImprimeEtiqueta", "frx3X3CMMOD01"},
    {"TFImprimeEtiqueta", "frxEtiqueta6x9Mod3"},
    {"TFImprimeEtiqueta", "Frx5cmLargura3cmAltura"},
    {"TFImprimeEtiqueta", "frxR11por3"},
    {"TDMModelosEtiqueta", "frxREAN8GondolaMOD4"},
    {"TDMModelosEtiqueta", "frxREAN12GondolaMOD4"},
    {"TDMModelosEtiqueta", "frxREAN13GondolaMOD4"},
    {"TDMModelosEtiqueta", "frxREAN14GondolaMOD4"},
    {"TFImprimeEtiqueta", "frx4x7"},
    {"TFImprimeEtiqueta", "frx4x7MOD2"},
};

// The texts the blocks hand the layouts, at their longest.
const std::pair<const char*, const char*> Variaveis[] = {
    {"quantidade1", "1 unidade"},
    {"preco1", "R$ 12.345,67"},
    {"quantidade2", "A partir de 1.000 un"},
    {"preco2", "R$ 12.345,67"},
    {"quantidade3", "A partir de 2,5 un"},
    {"preco3", "R$ 12.345,67"},
    {"tamanho", "GG"},
    {"rodape", "Ex.: Nesta embalagem 12,5KG R$ 1.234,50"},
    {"composicao", "45% ALGODAO\r\n35% POLIESTER\r\n20% ELASTANO"},
    {"valor1", "R$ 12.345,67"},
    {"QTD", " ou 12 x de R$ 1.028,81"},
};

// The barcode a layout prints: 8, 12, 13, 14 digits, or 39 for the Code 39 of the alternative code; 0 none.
int BarrasDoLayout(const report::Layout& layout)
{
    // Only the first page's bands are searched, and the first barcode object found decides. Any
    // symbology other than the four named cases counts as 13. The result is also used as the key
    // into produtos, so 39 must match the entry SetUp fills and 0 falls back to product 13.
    for (const report::Band& b : layout.definition().pages.at(0).bands)
        for (const report::LayoutObject& o : b.objects)
            if (o.kind() == report::ObjectKind::Barcode) {
                switch (o.symbology()) {
                case report::Symbology::Ean8:
                    return 8;
                case report::Symbology::UpcA:
                    return 12;
                case report::Symbology::Code128C:
                    return 14;
                case report::Symbology::Code39:
                    return 39;
                default:
                    return 13;
                }
            }
    return 0;
}

// Whether the text is whole in its box at the size it was prepared with.
bool UmLayoutTextoCabe(const report::PreparedItem& item)
{
    // Built once: a 1 x 1 image whose resolution is set to 600 dpi (600 / 0.0254, about 23622 dots
    // per metre). Its only job is to make the font metrics measure in 600 dpi device pixels.
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(int(std::lround(600 / 0.0254)));
        img.setDotsPerMeterY(int(std::lround(600 / 0.0254)));
        return img;
    }();
    QFont f(item.font.family);
    f.setPointSizeF(item.font.size);
    f.setBold(item.font.bold);
    // Without hinting, glyph widths are not snapped to the pixel grid, so measured widths scale
    // with the point size.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Millimetres to 600 dpi pixels: about 23.62 px per mm, so a 50 mm wide box measures about
    // 1181 px.
    const double k = 600 / 25.4;
    const QFontMetricsF fm(f, const_cast<QImage*>(&device));
    // The height of 1e6 never limits the layout. The rectangle returned holds the whole text,
    // wrapped only when the item has wordWrap, and its height is checked against the box below.
    const QRectF need =
        fm.boundingRect(QRectF(0, 0, item.rectMm.width() * k, 1e6),
                        Qt::AlignLeft | Qt::AlignTop | (item.wordWrap ? Qt::TextWordWrap : 0), item.text);
    // Half a pixel of slack (about 0.02 mm) absorbs rounding. A text ending in the ellipsis
    // character U+2026 counts as cut even when its measured size fits.
    return need.width() <= item.rectMm.width() * k + 0.5 && need.height() <= item.rectMm.height() * k + 0.5 &&
           !item.text.endsWith(QChar(0x2026));
}

class LayoutsUmLayoutTest : public layoutsdemo::Teste {
protected:
    // The base Teste takes the name "dispatch_umlayout_demo"; everything else the fixture uses
    // (produtos, banco, pasta) comes from that base.
    LayoutsUmLayoutTest() : Teste(QStringLiteral("dispatch_umlayout_demo")) {}
    void SetUp() override
    {
        Teste::SetUp();
        // After a skip or a fatal failure in the base SetUp, the product table cannot be relied
        // on, so nothing more is done.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Code 39 layouts read back the alternative code, so product 13 must have one.
        ASSERT_FALSE(produtos.at(13).codalternativoa.isEmpty()) << "no demo product with an alternative code";
        // The 39 entry is a copy of product 13, so layouts with a Code 39 barcode render that
        // product and expect its codalternativoa.
        produtos[39] = produtos[13];
    }
};

// For each layout, the test checks its catalogue size, renders it to a PNG and checks the image
// width. Then it decodes any barcode. For example, 60 mm at 203 dpi gives 60 / 25.4 * 203 = 479.5,
// and qRound makes that 480 px.
TEST_F(LayoutsUmLayoutTest, EveryLayoutHasItsCatalogueSizeAndRendersFromTheDemoShopWithAReadableBarcode)
{
    for (const auto& m : Layouts) {
        // The layout name labels every failure inside this iteration.
        SCOPED_TRACE(m[1]);
        report::Layout& layout = report::layout(L(m[0]), L(m[1]));
        layoutsdemo::confereTamanhoDoCatalogo(L(m[0]), L(m[1]));

        const int barras = BarrasDoLayout(layout);
        const layoutsdemo::Produto& p = produtos.at(barras ? barras : 13);
        const QString png = pasta.filePath(QLatin1String(m[1]) + QStringLiteral(".png"));
        // The product's barcode is also forced into both barcode dataset fields through --field.
        // The dpi comes from dpiDasBarras, the same value the width check below uses.
        const QImage imagem = layoutsdemo::renderizar(
            *banco,
            {.dono = L(m[0]),
             .nome = L(m[1]),
             .codproduto = p.codproduto,
             .variaveis = Variaveis,
             .outros = {QStringLiteral("--field"), QStringLiteral("frxDBDataset1.codigobarra=") + p.codigobarra,
                        QStringLiteral("--field"), QStringLiteral("frxDBDCodigodeBarra.codigobarra=") + p.codigobarra},
             .dpi = layoutsdemo::dpiDasBarras(L(m[1]))},
            png);
        ASSERT_FALSE(imagem.isNull());
        EXPECT_EQ(imagem.width(),
                  qRound(LayoutDoCatalogo(L(m[0]), L(m[1]))->largura / 25.4 * layoutsdemo::dpiDasBarras(L(m[1]))));
        // Layouts without a barcode end after the size checks.
        if (!barras)
            continue;
        const QStringList lidos = reporttest::decodeFile(png);
        // A Code 39 layout must read the alternative code; every other barcode must read the
        // product's codigobarra.
        const QString esperado = barras == 39 ? p.codalternativoa : p.codigobarra;
        // Checked separately from leu, so an image in which zbar finds nothing fails visibly on
        // its own.
        EXPECT_FALSE(lidos.isEmpty());
        EXPECT_TRUE(layoutsdemo::leu(lidos, esperado)) << lidos.join(u' ').toStdString();
    }
}

// Each layout is prepared with descriptions of 3, 40, 80 and 120 characters. For each length,
// every text must fit its box, keep a minimum size and stay on the page, and no two counted
// objects may overlap.
TEST_F(LayoutsUmLayoutTest, NoTextIsCutAndNothingOverlapsAtAnyDescriptionLength)
{
    const QString palavras = QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA E PEDACOS DE AMENDOIM "
                                            "TORRADO PACOTE FAMILIA ECONOMICO 400G LEVE MAIS PAGUE MENOS ");
    // The cuts from the word list can end in the middle of a word, which tests wrapping of broken
    // words too.
    const QString descricoes[] = {QStringLiteral("SAL"), palavras.left(40), palavras.left(80), palavras.left(120)};
    // The order of these names must match the values passed to addRow below, column by column.
    const QStringList campos = {QStringLiteral("codproduto"),      QStringLiteral("descricao"),
                                QStringLiteral("preco"),           QStringLiteral("precorevenda"),
                                QStringLiteral("unidademedida"),   QStringLiteral("codigobarra"),
                                QStringLiteral("codalternativoa"), QStringLiteral("nomefantasiaemitente"),
                                QStringLiteral("telefoneemitente")};
    // The issuer and external code sources are built once and shared by every layout and
    // description. Only the product and barcode sources are rebuilt for each pass.
    report::MemoryDataSource emitente(QStringLiteral("frxDBDQDadosEmitente"),
                                      {QStringLiteral("razaosocial"), QStringLiteral("instagram")});
    emitente.addRow({QStringLiteral("CONFECCOES BOA MODA E ACESSORIOS LTDA"), QStringLiteral("boamoda.acessorios")});
    report::MemoryDataSource externo(QStringLiteral("frxDBDQCodigoExternoProduto"), {QStringLiteral("codigoexterno")});
    externo.addRow({QStringLiteral("ABCDEFGHIJ1234567890")});
    for (const auto& m : Layouts) {
        report::Layout& layout = report::layout(L(m[0]), L(m[1]));
        const int barras = BarrasDoLayout(layout);
        const layoutsdemo::Produto& p = produtos.at(barras ? barras : 13);
        for (const QString& descricao : descricoes) {
            SCOPED_TRACE(testing::Message() << m[1] << " " << descricao.size());
            report::MemoryDataSource produto(QStringLiteral("frxDBDataset1"), campos);
            // The values follow campos: code 999999, the description, two prices, the unit, the
            // barcode, the reference, and the long issuer name and phone.
            produto.addRow({999999, descricao, 12345.67, 13999.9, QStringLiteral("UN"), p.codigobarra,
                            QStringLiteral("REF123456"), QStringLiteral("SUPERMERCADO BOM PRECO DO BAIRRO LTDA"),
                            QStringLiteral("(11) 98765-4321")});
            report::MemoryDataSource codigo(QStringLiteral("frxDBDCodigodeBarra"), {QStringLiteral("codigobarra")});
            codigo.addRow({p.codigobarra});
            // report::layout returns the layout by reference, so the data sources and variables
            // set here stay on it between iterations.
            for (report::MemoryDataSource* d : {&produto, &codigo, &emitente, &externo})
                layout.setDataSource(d->name(), d);
            for (const auto& [nome, valor] : Variaveis)
                layout.setVariable(L(nome), L(valor));

            // Only the first prepared page is checked.
            const report::PreparedReport& r = layout.prepare();
            const report::PreparedPage& pg = r.pages.at(0);
            std::vector<const report::PreparedItem*> ocupados;
            for (const report::PreparedItem& item : pg.items) {
                // Empty texts are not measured.
                if (item.kind == report::ObjectKind::Text && !item.text.isEmpty()) {
                    EXPECT_TRUE(UmLayoutTextoCabe(item))
                        << item.name.toStdString() << " '" << item.text.toStdString() << "' at " << item.font.size;
                    // Still read at the shelf: no text shrinks below 5 pt, even a 120-character description; the
                    // description boxes of the 2 cm strips (under 8 mm tall) go down to 4 pt, three lines.
                    EXPECT_GE(item.font.size, item.rectMm.height() < 8 ? 4.0 : 5.0)
                        << item.name.toStdString() << " '" << item.text.toStdString() << "'";
                }
                // The barcode must have been encoded without error at prepare time.
                if (item.kind == report::ObjectKind::Barcode) {
                    EXPECT_TRUE(item.barcodeError.isEmpty())
                        << item.name.toStdString() << item.barcodeError.toStdString();
                }
                // Lines and rectangles are neither bounds-checked nor recorded for the overlap
                // test.
                if (item.kind == report::ObjectKind::Line || item.kind == report::ObjectKind::Rectangle)
                    continue;
                // The page rectangle is widened by 0.01 mm on each side, so objects flush with an
                // edge pass despite float error.
                EXPECT_TRUE(QRectF(QPointF(0, 0), pg.sizeMm).adjusted(-0.01, -0.01, 0.01, 0.01).contains(item.rectMm))
                    << item.name.toStdString() << " leaves the page";
                // Each object is compared with every earlier recorded one. A shared area narrower
                // or shorter than 0.05 mm is tolerated, so edges that only touch pass.
                for (const report::PreparedItem* outro : ocupados) {
                    const QRectF comum = outro->rectMm.intersected(item.rectMm);
                    EXPECT_TRUE(comum.width() < 0.05 || comum.height() < 0.05)
                        << item.name.toStdString() << " overlaps " << outro->name.toStdString();
                }
                ocupados.push_back(&item);
            }
            // Detached before produto and codigo go out of scope at the end of this pass; the
            // layout would otherwise keep pointers to destroyed sources.
            for (report::MemoryDataSource* d : {&produto, &codigo, &emitente, &externo})
                layout.setDataSource(d->name(), nullptr);
        }
    }
}

// frxRLoja sets its description at 10 pt under 40 characters and at 8 pt from 40 on; lengths 39
// and 40 pin the boundary.
TEST(LayoutLojaTest, DescriptionIsSetLargerWhenShorterThan40Characters)
{
    report::Layout& layout = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxRLoja"));
    const struct {
        int tamanho;
        double fonte;
    } casos[] = {{3, 10}, {39, 10}, {40, 8}, {60, 8}};
    for (const auto& c : casos) {
        report::MemoryDataSource produto(QStringLiteral("frxDBDataset1"), {QStringLiteral("descricao")});
        // "ARROZ TIPO 1 " is 13 characters; ten copies make 130, cut to the case's length.
        produto.addRow({QStringLiteral("ARROZ TIPO 1 ").repeated(10).left(c.tamanho)});
        layout.setDataSource(QStringLiteral("frxDBDataset1"), &produto);
        const report::PreparedReport& r = layout.prepare();
        for (const report::PreparedItem& item : r.pages.at(0).items)
            if (item.name == QLatin1String("MemoDescricao")) {
                EXPECT_EQ(item.font.size, c.fonte) << c.tamanho;
            }
        // The local source dies at the end of the loop body, so it is detached from the shared
        // layout first.
        layout.setDataSource(QStringLiteral("frxDBDataset1"), nullptr);
    }
}

} // namespace
