// The sheets' layouts as a shop prints them: at their catalogue page size, every position filled from a
// product of the demo shop through the render-layout tool, every barcode read back by zbar from a 203 dpi
// raster, and no text cut or outside the page at any description length up to 120 characters.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using testsupport::ScratchDatabase;

namespace {

// Converts a UTF-8 literal to a QString.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// One sheet layout: dataset is a name pattern whose %1 becomes each position from 1 to posicoes,
// and barrasPorPosicao is how many barcodes each position prints, each carrying that position's
// product barcode.
struct LayoutFolha {
    const char* nome;
    const char* dataset;  // with %1 for the position
    int posicoes;
    int barrasPorPosicao;
};

// E.g. the 65 sheet has 13 positions of 5 barcodes, 65 in all, while the 96 sheet's 16 positions
// print none.
const LayoutFolha Layouts[] = {
    {"frxEtiquetaparaA4", "frxDBDProduto%1EtiquetaA4", 18, 1},
    {"frxGondolafolhaa4", "frxDBDProduto%1EtiquetaA4", 16, 1},
    {"frxREtiquetas65x1", "frxDBDProduto%1EtiquetaA4", 13, 5},
    {"frxREtiqueta96x1A4", "frxDBDProduto%1EtiquetaA4", 16, 0},
    {"frxRGondolafolhaA4MOD2", "frxDBDatasetProduto%1", 4, 1},
    {"frxrprtEtiquetaDestacavel2x1MOD2", "frxDBDatasetProduto%1", 2, 1},
    {"frxrprtEtiquetaDestacavel2x1MOD3", "frxDBDatasetProduto%1", 2, 1},
};

// Owner under which the catalogue and the layout registry file these layouts.
const QString Dono = QStringLiteral("TFImprimeEtiqueta");

// pasta, posicoes and banco, used below, come from layoutsdemo::Teste; position k takes posicoes
// at index k - 1.
class LayoutsFolhasA4Test : public layoutsdemo::Teste {
protected:
    LayoutsFolhasA4Test() : Teste(QStringLiteral("dispatch_folhasa4_demo"), 400, 18) {}
};

TEST_F(LayoutsFolhasA4Test, EveryLayoutHasItsCatalogueSizeAndEveryBarcodeReadsBack)
{
    for (const LayoutFolha& m : Layouts) {
        SCOPED_TRACE(m.nome);
        layoutsdemo::confereTamanhoDoCatalogo(Dono, L(m.nome));
        const LayoutCatalogo* cat = LayoutDoCatalogo(Dono, L(m.nome));
        ASSERT_NE(cat, nullptr);
        QStringList datasets;
        for (int k = 1; k <= m.posicoes; ++k)
            datasets << QString::fromLatin1(m.dataset).arg(k);
        // The catalogue must list exactly one dataset per position, in position order.
        EXPECT_EQ(cat->datasets, datasets);

        const QString png = pasta.filePath(QLatin1String(m.nome) + QStringLiteral(".png"));
        QStringList argumentos;
        QStringList esperados;
        QStringList vagas;
        // For each position: its product code for --slots, one expected "EAN-13:" reading per
        // barcode it prints, and four --var values.
        for (int k = 1; k <= m.posicoes; ++k) {
            const layoutsdemo::Produto& p = posicoes.at(size_t(k - 1));
            vagas << QString::number(p.codproduto);
            for (int b = 0; b < m.barrasPorPosicao; ++b)
                esperados << QStringLiteral("EAN-13:") + p.codigobarra;
            argumentos << QStringLiteral("--var") << QStringLiteral("aprazo%1=49,95").arg(k) << QStringLiteral("--var")
                       << QStringLiteral("avista%1=134,9").arg(k) << QStringLiteral("--var")
                       << QStringLiteral("parcelaproduto%1=3").arg(k) << QStringLiteral("--var")
                       << QStringLiteral("tamanho%1=GG").arg(k);
        }
        // The product codes as one comma-separated list, in position order.
        argumentos << QStringLiteral("--slots") << vagas.join(u',');
        const QImage imagem =
            layoutsdemo::renderizar(*banco, {.dono = Dono, .nome = L(m.nome), .outros = argumentos}, png);
        ASSERT_FALSE(imagem.isNull());
        // The raster is 203 dpi, so the pixel width is mm / 25.4 × 203; e.g. 210 mm gives 1678.3,
        // rounded to 1678.
        EXPECT_EQ(imagem.width(), qRound(cat->largura / 25.4 * 203));
        // zbar reports a code once per image; a row of identical labels reads as its one code (the prepared
        // page's count of barcodes is checked below).
        QStringList lidos = reporttest::decodeFile(png);
        // Both lists are reduced to sorted distinct codes, so the comparison ignores order and
        // repeats; a sheet without barcodes must read nothing.
        lidos.removeDuplicates();
        esperados.removeDuplicates();
        lidos.sort();
        esperados.sort();
        EXPECT_EQ(lidos.join(u' ').toStdString(), esperados.join(u' ').toStdString());
    }
}

TEST_F(LayoutsFolhasA4Test, NoTextIsCutOrOutsideThePageAtAnyDescriptionLength)
{
    const QString palavras = QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA E PEDACOS DE AMENDOIM "
                                            "TORRADO PACOTE FAMILIA ECONOMICO 400G LEVE MAIS PAGUE MENOS ");
    // A 3-character description and a long one: the text doubled, cut to 120 characters and
    // trimmed, so a trailing blank is not counted.
    const QString descricoes[] = {QStringLiteral("SAL"), (palavras + palavras).left(120).trimmed()};
    // Same order as the values passed to addRow.
    const QStringList campos = {QStringLiteral("codproduto"),  QStringLiteral("descricao"),
                                QStringLiteral("preco"),       QStringLiteral("parcelas"),
                                QStringLiteral("codigobarra"), QStringLiteral("codalternativoa")};
    for (const LayoutFolha& m : Layouts) {
        report::Layout& layout = report::layout(Dono, L(m.nome));
        for (const QString& descricao : descricoes) {
            SCOPED_TRACE(testing::Message() << m.nome << " " << descricao.size());
            // The layout keeps only the pointers it is given; this vector owns the sources until
            // they are detached below.
            std::vector<std::unique_ptr<report::MemoryDataSource>> fontes;
            for (int k = 1; k <= m.posicoes; ++k) {
                auto fonte = std::make_unique<report::MemoryDataSource>(QString::fromLatin1(m.dataset).arg(k), campos);
                // Deliberately wide values: a six-digit code, a five-digit price, a two-digit
                // count and a long alternative code.
                fonte->addRow({999999, descricao, 12345.67, 12, posicoes.at(size_t(k - 1)).codigobarra,
                               QStringLiteral("REF-1234567890")});
                layout.setDataSource(fonte->name(), fonte.get());
                fontes.push_back(std::move(fonte));
                layout.setVariable(QStringLiteral("aprazo%1").arg(k), QStringLiteral("12345,67"));
                layout.setVariable(QStringLiteral("avista%1").arg(k), QStringLiteral("12345,67"));
                layout.setVariable(QStringLiteral("parcelaproduto%1").arg(k), QStringLiteral("12"));
                layout.setVariable(QStringLiteral("tamanho%1").arg(k), QStringLiteral("GG-EXTRA"));
            }
            const report::PreparedReport& r = layout.prepare();
            const report::PreparedPage& pg = r.pages.at(0);
            const QRectF pagina(QPointF(0, 0), pg.sizeMm);
            int barras = 0;
            for (const report::PreparedItem& item : pg.items) {
                // Only texts that are not empty are checked for fit, but every item must lie on
                // the page.
                if (item.kind == report::ObjectKind::Text && !item.text.isEmpty()) {
                    EXPECT_TRUE(reporttest::textFits(item))
                        << item.name.toStdString() << " '" << item.text.toStdString() << "' at " << item.font.size;
                }
                if (item.kind == report::ObjectKind::Barcode) {
                    ++barras;
                    EXPECT_TRUE(item.barcodeError.isEmpty()) << item.name.toStdString();
                }
                // A 0.01 mm slack lets items touching the page edge pass despite rounding.
                EXPECT_TRUE(pagina.adjusted(-0.01, -0.01, 0.01, 0.01).contains(item.rectMm))
                    << item.name.toStdString() << " leaves the page";
            }
            // The barcodes are counted on the prepared page, since the read-back above collapses
            // repeats.
            EXPECT_EQ(barras, m.posicoes * m.barrasPorPosicao);
            // Detached before the vector goes out of scope, so the layout is never left pointing
            // at freed sources.
            for (const auto& fonte : fontes)
                layout.setDataSource(fonte->name(), nullptr);
        }
    }
}

// The 96-label sheet lies on the standard A4 grid: 16 rows of 6 labels of 30.48 x 16.93 mm, the rows touching,
// the grid centred on the sheet; each label's texts in the middle of their cell.
TEST(FolhaAdesiva96, LabelsLieOnTheStandardGridCentredOnTheSheet)
{
    report::Layout& folha = report::layout(Dono, QStringLiteral("frxREtiqueta96x1A4"));
    // topo = (297 - 16 × 16.93) / 2 = 13.06 mm; row 1 is then centred at 13.06 + 8.465 = 21.525
    // mm.
    const double largura = 30.48, altura = 16.93;
    const double topo = (297 - 16 * altura) / 2;
    QRectF todas;
    for (int linha = 1; linha <= 16; ++linha) {
        for (int coluna = 1; coluna <= 6; ++coluna) {
            SCOPED_TRACE(testing::Message() << linha << "_" << coluna);
            QRectF etiqueta;
            // A cell's box is the union of its three texts; it must fit within one label and sit
            // centred on its row.
            for (const char* texto : {"MemoCodigo", "MemoDescricao", "MemoPreco"}) {
                const report::LayoutObject* o =
                    folha.findObject(QLatin1String(texto) + QStringLiteral("%1_%2").arg(linha).arg(coluna));
                ASSERT_NE(o, nullptr);
                etiqueta |= QRectF(o->left().toMm(), o->top().toMm(), o->width().toMm(), o->height().toMm());
            }
            EXPECT_LE(etiqueta.width(), largura);
            EXPECT_LE(etiqueta.height(), altura);
            EXPECT_NEAR(etiqueta.center().y(), topo + (linha - 0.5) * altura, 0.01);
            todas |= etiqueta;
        }
    }
    // The left margin must equal the right one and the top the bottom, within 0.01 mm, so the
    // whole grid is centred on the sheet.
    EXPECT_NEAR(todas.left(), 210 - todas.right(), 0.01);
    EXPECT_NEAR(todas.top(), 297 - todas.bottom(), 0.01);
}

} // namespace
