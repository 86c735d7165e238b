// Every layout of the gondola, offer and strip labels, as a shop prints it: at its catalogue page size, from
// products of the demo shop through the render-layout tool, every barcode read back by zbar from 203 and
// 300 dpi rasters, and no text cut or overlapping another object at any description length up to 125
// characters; on the small strips no text smaller than 6 pt either.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageRenderer.h"
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>

using testsupport::ScratchDatabase;

namespace {

// Reads its argument as UTF-8, so literals with accented characters such as "PROMOÇÃO" keep them
// in the resulting QString.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// A layout is looked up by the pair dono and nome together, both in report::layout and in the
// catalogue, so an entry needs both names.
struct Modelo {
    const char* dono;
    const char* nome;
};

// Both fixture tests loop over every entry here, so a layout added to this table is rendered, read
// back and checked for cut or overlapping text. The names are compared elsewhere as exact,
// case-sensitive strings.
const Modelo Layouts[] = {
    {"TFImprimeEtiqueta", "frxRSemCBGondola"},
    {"TFImprimeEtiqueta", "frxRSemCBGondola2"},
    {"TFImprimeEtiqueta", "frxRSemCBGondolaMOD02"},
    {"TFImprimeEtiqueta", "frxREAN8Gondola"},
    {"TFImprimeEtiqueta", "frxREAN8GondolaMOD02"},
    {"TFImprimeEtiqueta", "frxREAN12Gondola"},
    {"TFImprimeEtiqueta", "frxREAN12GondolaMOD2"},
    {"TFImprimeEtiqueta", "frxREAN13Gondola"},
    {"TFImprimeEtiqueta", "frxREAN13GondolaMOD2"},
    {"TFImprimeEtiqueta", "frxREAN14Gondola"},
    {"TFImprimeEtiqueta", "frxREAN14GondolaMOD02"},
    {"TFImprimeEtiqueta", "frxEtiqueta10x3MOD7"},
    {"TFImprimeEtiqueta", "frxREtiquetaGondolaReduzida"},
    {"TDMModelosEtiqueta", "frxEtiqueta10x3MOD8"},
    {"TDMModelosEtiqueta", "frxRSemCBGondolaMOD4"},
    {"TDMModelosEtiqueta", "frxRGondolaLeiPrecificacaoEAN13"},
    {"TDMModelosEtiqueta", "frxRGondolaLeiPrecificacaoSemCB"},
    {"TFImprimeEtiqueta", "frxEtiquetaOfertaMod7"},
    {"TFImprimeEtiqueta", "frxEtiquetaOfertaMod8"},
    {"TFImprimeEtiqueta", "frxREan83por1MOD6"},
    {"TFImprimeEtiqueta", "frxREAN123POR1MOD6"},
    {"TFImprimeEtiqueta", "frxREAN133POR1MOD6"},
    {"TFImprimeEtiqueta", "frxREan143por1MOD6"},
    {"TFImprimeEtiqueta", "frxReportBlackFriday"},
    {"TFImprimeEtiqueta", "frxLiquidaTudo"},
    {"TFImprimeEtiqueta", "frxLiquidaTudoInclinado"},
    {"TFImprimeEtiqueta", "frxReportBlackFridayMOD2"},
    {"TFImprimeEtiqueta", "frxReportBlackFridayMOD2Branco"},
    {"TFImprimeEtiqueta", "frxReportMesAniversario"},
    {"TFImprimeEtiqueta", "frxREan83por1"},
    {"TFImprimeEtiqueta", "frxREan123por1"},
    {"TFImprimeEtiqueta", "frxREan133por1"},
    {"TFImprimeEtiqueta", "frxREan143por1"},
    {"TFImprimeEtiqueta", "frx3x220_3Etiquetas_EAN13"},
    {"TFImprimeEtiqueta", "frx3cmx220_EtiquetasMod2"},
    {"TDMModelosEtiqueta", "frxEtiqueta3Etiquetas2e30por1cm"},
    {"TFImprimeEtiqueta", "frx3x2DescricaoLogo"},
    {"TFImprimeEtiqueta", "frxR3por2MsgLogo"},
    {"TFImprimeEtiqueta", "frxREan83por1MOD2"},
    {"TFImprimeEtiqueta", "frxREAN123POR1MOD2"},
    {"TFImprimeEtiqueta", "frxREAN133POR1MOD2"},
    {"TFImprimeEtiqueta", "frxREan143por1MOD2"},
    {"TFImprimeEtiqueta", "frx3x320cm143por1MOD2"},
    {"TFImprimeEtiqueta", "frxREAN133POR1MOD38"},
    {"TFImprimeEtiqueta", "frxREan83por1MOD4"},
    {"TFImprimeEtiqueta", "frxREAN123POR1MOD4"},
    {"TFImprimeEtiqueta", "frxREAN133POR1MOD4"},
    {"TFImprimeEtiqueta", "frxREan143por1MOD4"},
    {"TFImprimeEtiqueta", "frxEtiqueta3x2Acougue"},
    {"TFImprimeEtiqueta", "frx40x13Mod1"},
    {"TFImprimeEtiqueta", "frx40x13Mod2"},
    {"TFImprimeEtiqueta", "frxREan83por1MOD5"},
    {"TFImprimeEtiqueta", "frxREAN123POR1MOD5"},
    {"TFImprimeEtiqueta", "frxREAN133POR1MOD5"},
    {"TFImprimeEtiqueta", "frxREan143por1MOD5"},
};

// Labels of a few centimetres: below 6 pt a thermal printer's text is no longer read at the shelf. Their
// descriptions never go below it; on these layouts no text does.
bool TiraPequena(const report::Layout& layout)
{
    // Only the first page is measured. A label exactly 24 mm tall still counts as a strip; one
    // 24.1 mm tall does not.
    return layout.definition().pages.at(0).height.toMm() <= 24;
}
bool TodoTextoLegivel(const report::Layout& layout)
{
    // Built once on first call. The names must match the layout names letter for letter, including
    // their mixed capitals, for example "frxREan83por1MOD4" next to "frxREAN123POR1MOD4".
    static const QStringList nomes = {QStringLiteral("frxEtiqueta3Etiquetas2e30por1cm"),
                                      QStringLiteral("frxEtiqueta10x3MOD7"),   QStringLiteral("frxREan83por1MOD4"),
                                      QStringLiteral("frxREAN123POR1MOD4"),    QStringLiteral("frxREAN133POR1MOD4"),
                                      QStringLiteral("frxREan143por1MOD4")};
    // Layouts in this list must keep every text at 6 pt or more. Other strips are held to that
    // size only for their description memos.
    return nomes.contains(layout.name());
}

// The barcode length a layout prints (0: its barcodes, if any, take any code).
int TamanhoDoLayout(const report::Layout& layout)
{
    // Bands and their objects are scanned in order, and the function returns at the first barcode
    // object found. A layout with several barcodes is therefore classed by its first one.
    for (const report::Band& b : layout.definition().pages.at(0).bands)
        for (const report::LayoutObject& o : b.objects)
            if (o.kind() == report::ObjectKind::Barcode) {
                switch (o.symbology()) {
                case report::Symbology::Ean8:
                    return 8;
                case report::Symbology::UpcA:
                    return 12;
                case report::Symbology::Ean13:
                    return 13;
                case report::Symbology::Code128C:
                    // A Code 128C barcode is treated as the 14-digit case, so it is given the
                    // 14-digit demo product.
                    return 14;
                default:
                    // A barcode of any other symbology returns 0, the same as a layout with no
                    // barcode at all. The tests then fall back to the 13-digit product.
                    return 0;
                }
            }
    return 0;
}

// Columns of the main window's product query that the tool's own query leaves out.
const std::pair<const char*, const char*> CamposDaJanela[] = {
    {"frxDBDataset1.cnpjcpfemitente", "12.345.678/0001-90"},
    {"frxDBDataset1.validade", "30"},
};

// The layoutsdemo::Teste base supplies produtos, pasta and banco, which both tests below use.
class LayoutsGondolaTest : public layoutsdemo::Teste {
protected:
    LayoutsGondolaTest() : Teste(QStringLiteral("dispatch_gondola_demo"), 400) {}
};

TEST_F(LayoutsGondolaTest, EveryLayoutHasItsCatalogueSizeAndRendersFromTheDemoShopWithAReadableBarcode)
{
    // For each layout, the test checks the catalogue size. It then renders the layout through the
    // tool at 203 dpi, and also at 300 dpi for strips. It checks the raster width and decodes the
    // PNG when the layout has a barcode.
    for (const Modelo& m : Layouts) {
        SCOPED_TRACE(m.nome);
        report::Layout& layout = report::layout(L(m.dono), L(m.nome));
        layoutsdemo::confereTamanhoDoCatalogo(L(m.dono), L(m.nome));
        const LayoutCatalogo* cat = LayoutDoCatalogo(L(m.dono), L(m.nome));
        // An ASSERT ends the whole test, not just this iteration. The first layout missing from
        // the catalogue therefore stops the check of all the layouts after it.
        ASSERT_NE(cat, nullptr);
        const report::PageDefinition& pagina = layout.definition().pages.at(0);

        const int tamanho = TamanhoDoLayout(layout);
        // The demo product is chosen by barcode length. Layouts of length 0, whether they have no
        // barcode or accept any code, use the 13-digit product.
        const layoutsdemo::Produto& p = produtos.at(tamanho ? tamanho : 13);
        // Unlike TamanhoDoLayout, this counts barcodes of every symbology, including those classed
        // as 0.
        bool temBarras = false;
        for (const report::Band& b : pagina.bands)
            for (const report::LayoutObject& o : b.objects)
                temBarras = temBarras || o.kind() == report::ObjectKind::Barcode;
        // The small strips have short bars: a 300 dpi printer must read them as well.
        for (int dpi : {203, 300}) {
            // Labels that are not strips break out after 203 dpi, so each of them is rendered
            // once. Strips are rendered twice.
            if (dpi == 300 && !TiraPequena(layout))
                break;
            SCOPED_TRACE(dpi);
            // The dpi is part of the file name, so the two renders of a strip do not overwrite
            // each other, for example "frx40x13Mod1-203.png" and "frx40x13Mod1-300.png".
            const QString png = pasta.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(m.nome)).arg(dpi));
            // The barcode is passed three ways: as the CodigoBarras variable and as the
            // codigobarra field of both datasets. Whichever source a layout reads, it gets the
            // same code.
            const QImage imagem = layoutsdemo::renderizar(
                *banco,
                {.dono = L(m.dono),
                 .nome = L(m.nome),
                 .codproduto = p.codproduto,
                 .campos = CamposDaJanela,
                 .outros = {QStringLiteral("--var"), QStringLiteral("CodigoBarras=") + p.codigobarra,
                            QStringLiteral("--field"), QStringLiteral("frxDBDataset1.codigobarra=") + p.codigobarra,
                            QStringLiteral("--field"),
                            QStringLiteral("frxDBDCodigodeBarra.codigobarra=") + p.codigobarra},
                 .dpi = dpi},
                png);
            ASSERT_FALSE(imagem.isNull());
            // largura is in millimetres. For example, a 100 mm label gives 100 / 25.4 × 203 ≈
            // 799.2, rounded to 799 px at 203 dpi, and 1181 px at 300 dpi.
            EXPECT_EQ(imagem.width(), qRound(cat->largura / 25.4 * dpi));
            // Leaving the loop here also skips the 300 dpi render of a strip without a barcode,
            // because its width was already checked at 203 dpi.
            if (!temBarras)
                break;
            // The saved PNG is decoded rather than the QImage, so the checked barcode is the one
            // in the file the tool wrote.
            const QStringList lidos = reporttest::decodeFile(png);
            // Code 39 labels of the product code carry the code, the others the barcode.
            const QString esperado = QLatin1String(m.nome) == QLatin1String("frx40x13Mod1")
                                         ? QString::number(p.codproduto)
                                         : p.codigobarra;
            EXPECT_TRUE(layoutsdemo::leu(lidos, esperado))
                << "read: " << lidos.join(u' ').toStdString() << " expected " << esperado.toStdString();
        }
    }
}

TEST_F(LayoutsGondolaTest, NoTextIsCutAndNothingOverlapsAtAnyDescriptionLength)
{
    // Doubling palavras below makes sure 125 characters exist whatever length this text has.
    const QString palavras = QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA E PEDACOS DE AMENDOIM "
                                            "TORRADO PACOTE FAMILIA ECONOMICO 400G LEVE MAIS PAGUE MENOS ");
    // There are four lengths: 3 characters, the demo product's own description, 50 and 125.
    const QString descricoes[] = {QStringLiteral("SAL"), produtos.at(13).descricao, palavras.left(50),
                                  (palavras + palavras).left(125)};
    for (const Modelo& m : Layouts) {
        report::Layout& layout = report::layout(L(m.dono), L(m.nome));
        const int tamanho = TamanhoDoLayout(layout);
        const layoutsdemo::Produto& p = produtos.at(tamanho ? tamanho : 13);
        for (const QString& descricao : descricoes) {
            SCOPED_TRACE(testing::Message() << m.nome << " " << descricao.size());
            // addRow below takes its values in this same order. For example, 12345.67 is preco and
            // 180 is validade, so the order of both lists must change together.
            const QStringList campos = {QStringLiteral("codproduto"),      QStringLiteral("descricao"),
                                        QStringLiteral("preco"),           QStringLiteral("precoantigo"),
                                        QStringLiteral("unidademedida"),   QStringLiteral("codigobarra"),
                                        QStringLiteral("codalternativoa"), QStringLiteral("nomefantasiaemitente"),
                                        QStringLiteral("cnpjcpfemitente"), QStringLiteral("telefoneemitente"),
                                        QStringLiteral("validade")};
            // Both data sources live only for this iteration. The layout holds their addresses
            // until they are reset to nullptr at the end of the loop body.
            report::MemoryDataSource produto(QStringLiteral("frxDBDataset1"), campos);
            // The prices have five integer digits and the company name is long, so each field is
            // measured at a wide value.
            produto.addRow({999999, descricao, 12345.67, 13999.9, QStringLiteral("UN"), p.codigobarra,
                            QStringLiteral("REF-123456"), QStringLiteral("SUPERMERCADO BOM PRECO DO BAIRRO LTDA"),
                            QStringLiteral("12.345.678/0001-90"), QStringLiteral("(11) 98765-4321"), 180});
            report::MemoryDataSource codigo(QStringLiteral("frxDBDCodigodeBarra"), {QStringLiteral("codigobarra")});
            codigo.addRow({p.codigobarra});
            layout.setDataSource(QStringLiteral("frxDBDataset1"), &produto);
            layout.setDataSource(QStringLiteral("frxDBDCodigodeBarra"), &codigo);
            // The description and barcode also go into variables, for layouts that print those
            // instead of the dataset fields.
            layout.setVariable(QStringLiteral("DescricaoProduto"), descricao);
            layout.setVariable(QStringLiteral("CodigoBarras"), p.codigobarra);
            layout.setVariable(QStringLiteral("PrecoTotalFormatado"), QStringLiteral("R$ 12.345,67"));
            layout.setVariable(QStringLiteral("PrecoPorUnidadeMedida"),
                               QStringLiteral("Preço por Litro: R$ 13.717,41"));
            layout.setVariable(QStringLiteral("preco"), QStringLiteral("R$ 12.345,67"));
            layout.setVariable(QStringLiteral("rodape"), QStringLiteral("Ex.: Nesta embalagem 0,5KG R$ 12,90"));
            for (const char* v : {"msg1", "msg2", "msg3"})
                layout.setVariable(QLatin1String(v), QStringLiteral("PROMOÇÃO\r\nDO DIA"));
            for (const char* v : {"datavalidade1", "datavalidade2", "datavalidade3"})
                layout.setVariable(QLatin1String(v), QStringLiteral("13/12/2024"));
            // The prefix matches both frxReportBlackFridayMOD2 and frxReportBlackFridayMOD2Branco,
            // and gives their Memo1 a long fixed text.
            if (QLatin1String(m.nome).startsWith(QLatin1String("frxReportBlackFridayMOD2")))
                layout.object(QStringLiteral("Memo1")).setText(QStringLiteral("QUEIMA TOTAL DE ESTOQUE SO HOJE"));

            // The prepared page gives each object its final rectangle in millimetres, with its
            // text and font as they will print.
            const report::PreparedReport& r = layout.prepare();
            const report::PreparedPage& pg = r.pages.at(0);
            std::vector<const report::PreparedItem*> ocupados;
            for (const report::PreparedItem& item : pg.items) {
                const QRectF pagina(QPointF(0, 0), pg.sizeMm);
                if (item.kind == report::ObjectKind::Text && !item.text.isEmpty()) {
                    EXPECT_TRUE(reporttest::textFits(item))
                        << item.name.toStdString() << " '" << item.text.toStdString() << "' at " << item.font.size;
                    // Inside this block the name descricao is this bool, which hides the
                    // description string. It matches "Memo" followed by exactly one digit, so
                    // "Memo10" does not count.
                    const bool descricao = item.name.contains(QRegularExpression(QStringLiteral("^Memo\\d$")));
                    if (TodoTextoLegivel(layout) || (TiraPequena(layout) && descricao)) {
                        EXPECT_GE(item.font.size, 6.0)
                            << item.name.toStdString() << " '" << item.text.toStdString() << "'";
                    }
                }
                if (item.kind == report::ObjectKind::Barcode) {
                    EXPECT_TRUE(item.barcodeError.isEmpty())
                        << item.name.toStdString() << item.barcodeError.toStdString();
                }
                // Lines and rectangles skip the page and overlap checks and are never added to
                // ocupados. A frame can therefore surround text without counting as an overlap.
                if (item.kind == report::ObjectKind::Line || item.kind == report::ObjectKind::Rectangle)
                    continue;
                // The 0.01 mm margin lets an object end exactly on the page edge despite rounding.
                EXPECT_TRUE(pagina.adjusted(-0.01, -0.01, 0.01, 0.01).contains(item.rectMm))
                    << item.name.toStdString() << " leaves the page";
                for (const report::PreparedItem* outro : ocupados) {
                    const QRectF comum = outro->rectMm.intersected(item.rectMm);
                    // An overlap thinner than 0.05 mm in either direction is accepted. For
                    // example, boxes sharing a 0.03 mm strip pass, so objects whose edges touch
                    // are not reported.
                    EXPECT_TRUE(comum.width() < 0.05 || comum.height() < 0.05)
                        << item.name.toStdString() << " overlaps " << outro->name.toStdString();
                }
                // The pointer into pg.items stays valid because pg is not changed while this loop
                // runs.
                ocupados.push_back(&item);
            }
            // The longest description still prints a barcode that reads back.
            if (descricao.startsWith(QLatin1String("BISCOITO")) && tamanho) {
                const QString png = pasta.filePath(QLatin1String(m.nome) + QStringLiteral("-longa.png"));
                // renderPage uses the data sources and variables still attached, so it must run
                // before they are reset below.
                ASSERT_TRUE(layout.renderPage(0, 203).save(png));
                const QStringList lidos = reporttest::decodeFile(png);
                EXPECT_TRUE(layoutsdemo::leu(lidos, p.codigobarra)) << lidos.join(u' ').toStdString();
            }
            // The detach must happen before produto and codigo go out of scope. The next iteration
            // attaches fresh ones.
            layout.setDataSource(QStringLiteral("frxDBDataset1"), nullptr);
            layout.setDataSource(QStringLiteral("frxDBDCodigodeBarra"), nullptr);
        }
    }
}

// The message labels with a logo: each of the three prints inside its own frame, closed on all four sides,
// that holds its logo and its message and no other label's.
TEST(LayoutMensagemLogo, EachOfTheThreeLabelsPrintsInItsOwnFrame)
{
    report::Layout& layout = report::layout(L("TFImprimeEtiqueta"), L("frxR3por2MsgLogo"));
    for (const char* m : {"msg1", "msg2", "msg3"})
        layout.setVariable(L(m), L("LEVE 3 PAGUE 2 HOJE!"));
    // There is no data source here; the three messages come only from the variables set above.
    const report::PreparedPage& pagina = layout.prepare().pages.at(0);
    // Returns the first prepared item with that name, or nullptr when there is none.
    const auto item = [&](const QString& nome) -> const report::PreparedItem* {
        for (const report::PreparedItem& i : pagina.items)
            if (i.name == nome)
                return &i;
        return nullptr;
    };
    constexpr double dpi = 203;
    // Pixels per millimetre: 203 / 25.4 ≈ 7.99, so one page millimetre is about 8 dots.
    const double ppm = dpi / 25.4;
    // The conversion to grayscale lets qGray below compare every pixel against one threshold.
    const QImage imagem = report::PageRenderer::toImage(pagina, dpi).convertToFormat(QImage::Format_Grayscale8);
    // Ink at a page point, or on a dot next to it across the line.
    const auto tinta = [&](QPointF mm, bool vertical) {
        const QPoint p((mm * ppm).toPoint());
        // Five dots are searched across the line, ±2 at 203 dpi or about ±0.25 mm. A vertical side
        // is searched sideways and a horizontal one up and down, so a line slightly off its
        // rectangle edge still counts.
        for (int d = -2; d <= 2; ++d) {
            const QPoint q = vertical ? p + QPoint(d, 0) : p + QPoint(0, d);
            if (imagem.rect().contains(q) && qGray(imagem.pixel(q)) < 128)
                return true;
        }
        return false;
    };
    std::vector<const report::PreparedItem*> usadas;
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const report::PreparedItem* figura = item(QStringLiteral("Picture%1").arg(k));
        const report::PreparedItem* mensagem = item(QStringLiteral("msg%1").arg(k));
        ASSERT_TRUE(figura && mensagem);
        EXPECT_EQ(mensagem->text, L("LEVE 3 PAGUE 2 HOJE!"));
        const report::PreparedItem* moldura = nullptr;
        // The frame must have all four borders and contain both the picture and the message. If
        // several items qualify, the last one in the page order is kept.
        for (const report::PreparedItem& i : pagina.items)
            if (i.frame.left && i.frame.top && i.frame.right && i.frame.bottom &&
                i.rectMm.contains(figura->rectMm) && i.rectMm.contains(mensagem->rectMm))
                moldura = &i;
        ASSERT_NE(moldura, nullptr) << "no frame around label " << k;
        // Frames found for earlier labels may not even touch this one, so one frame cannot serve
        // two labels.
        for (const report::PreparedItem* outra : usadas)
            EXPECT_FALSE(outra->rectMm.intersects(moldura->rectMm)) << "one frame for two labels";
        usadas.push_back(moldura);
        EXPECT_TRUE(QRectF(QPointF(0, 0), pagina.sizeMm).contains(moldura->rectMm));
        // Drawn: ink all along its four sides.
        const QRectF r = moldura->rectMm;
        // Nineteen points per side are sampled, skipping the corners. For example, a 40 mm wide
        // frame is sampled every 2 mm along its top and foot.
        for (int n = 1; n < 20; ++n) {
            const double fx = r.left() + r.width() * n / 20, fy = r.top() + r.height() * n / 20;
            EXPECT_TRUE(tinta({r.left(), fy}, true) && tinta({r.right(), fy}, true)) << "sides at " << fy << " mm";
            EXPECT_TRUE(tinta({fx, r.top()}, false) && tinta({fx, r.bottom()}, false)) << "top and foot at " << fx << " mm";
        }
    }
}

} // namespace
