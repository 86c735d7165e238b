// The layouts of the picker models as a shop prints them: at their catalogue page size, each position filled from a
// product of the demo shop through the render-layout tool, every position's barcode read back by zbar from a 203 dpi
// raster (300 dpi where 203 leaves the code out), and no text cut, outside the page or over another object at any
// description length up to the column's 120 characters.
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

// Converts a UTF-8 C string, such as a layout name from the table below, into the QString that the
// catalogue and registry calls take.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// Describes one picker model: its layout name in the catalogue and how many label positions a
// render of it fills.
struct LayoutSlots {
    const char* nome;
    int posicoes;
    bool barrasDigitadas; // the barcodes come from the variables codigobarra1, codigobarra2
};

// Each entry's posicoes picks that many demo products in order. posicoes.at throws if the fixture
// holds fewer products than the largest count here.
const LayoutSlots Layouts[] = {
    {"frxReportEtiqueta2x1", 2, false},
    {"frxReportEtiquetaDestacavel2x1", 2, false},
    {"frxrprtEtiquetaDestacavel2x1ComLogo", 2, false},
    {"frxrprtEtiqueta4x1ApenasTamanho", 4, false},
    {"frxrprtEtiquetaDestacavel2x1LogoTopo", 2, true},
    {"frxrprt3por1compreco", 3, false},
    {"frxrprt3x1comlogo", 3, false},
    {"frxR3por1MOD4", 3, false},
};

// The owner name under which every layout in this file is looked up, both in the catalogue and in
// report::layout.
const QString Dono = QStringLiteral("TFImprimeEtiqueta");

class LayoutsSeletoresTest : public layoutsdemo::Teste {
protected:
    LayoutsSeletoresTest() : Teste(QStringLiteral("dispatch_seletores_demo"), 400, 4) {}
};

// Each layout's rendered width must match its catalogue width. For example, a 100 mm layout at 203
// dpi gives qRound(100 / 25.4 * 203) = qRound(799.2) = 799 pixels.
TEST_F(LayoutsSeletoresTest, EveryLayoutHasItsCatalogueSizeAndEachPositionsBarcodeReadsBack)
{
    for (const LayoutSlots& m : Layouts) {
        SCOPED_TRACE(m.nome);
        layoutsdemo::confereTamanhoDoCatalogo(Dono, L(m.nome));
        const QString png = pasta.filePath(QLatin1String(m.nome) + QStringLiteral(".png"));
        QStringList argumentos;
        QStringList esperados;
        QStringList vagas;
        // Position k shows product k-1 of the demo list. Each product's code goes into --slots,
        // and its EAN-13 goes into the list of values that zbar must return.
        for (int k = 1; k <= m.posicoes; ++k) {
            const layoutsdemo::Produto& p = posicoes.at(size_t(k - 1));
            vagas << QString::number(p.codproduto);
            // Only layouts marked barrasDigitadas take their barcodes as codigobarra<k> variables.
            // The others take them from the product the slot names.
            if (m.barrasDigitadas)
                argumentos << QStringLiteral("--var") << QStringLiteral("codigobarra%1=%2").arg(k).arg(p.codigobarra);
            esperados << QStringLiteral("EAN-13:") + p.codigobarra;
        }
        // The slots are joined in position order, for example "101,102,103" for a three-position
        // layout.
        argumentos << QStringLiteral("--slots") << vagas.join(u',');
        const QImage imagem =
            layoutsdemo::renderizar(*banco,
                                    {.dono = Dono,
                                     .nome = L(m.nome),
                                     .outros = argumentos,
                                     .dpi = layoutsdemo::dpiDasBarras(L(m.nome))},
                                    png);
        ASSERT_FALSE(imagem.isNull());
        EXPECT_EQ(imagem.width(),
                  qRound(LayoutDoCatalogo(Dono, L(m.nome))->largura / 25.4 * layoutsdemo::dpiDasBarras(L(m.nome))));
        QStringList lidos = reporttest::decodeFile(png);
        // Both lists are sorted because the decoder reports codes in raster order, not slot order,
        // so only the multiset of codes is compared.
        lidos.sort();
        esperados.sort();
        EXPECT_EQ(lidos, esperados);
    }
}

TEST_F(LayoutsSeletoresTest, NoTextIsCutAndNothingOverlapsAtAnyDescriptionLength)
{
    const QString palavras = QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA E PEDACOS DE AMENDOIM "
                                            "TORRADO PACOTE FAMILIA ECONOMICO 400G LEVE MAIS PAGUE MENOS ");
    // The three lengths are very short, a real demo description, and the palavras text doubled and
    // cut to the column's 120 characters. trimmed drops a trailing space if the cut lands on one.
    const QString descricoes[] = {QStringLiteral("SAL"), posicoes.at(0).descricao,
                                  (palavras + palavras).left(120).trimmed()};
    const QStringList campos = {QStringLiteral("codproduto"),  QStringLiteral("descricao"),
                                QStringLiteral("preco"),       QStringLiteral("precorevenda"),
                                QStringLiteral("codigobarra"), QStringLiteral("codalternativoa")};
    for (const LayoutSlots& m : Layouts) {
        // The same registry Layout object is reused for every description. Its data sources are
        // replaced on each pass and detached at the end of the pass.
        report::Layout& layout = report::layout(Dono, L(m.nome));
        for (const QString& descricao : descricoes) {
            SCOPED_TRACE(testing::Message() << m.nome << " " << descricao.size());
            // These sources stay owned here while the layout only keeps raw pointers to them. They
            // must therefore live through prepare and renderPage.
            std::vector<std::unique_ptr<report::MemoryDataSource>> fontes;
            for (int k = 1; k <= m.posicoes; ++k) {
                const layoutsdemo::Produto& p = posicoes.at(size_t(k - 1));
                auto fonte = std::make_unique<report::MemoryDataSource>(QStringLiteral("frxDBDatasetProduto%1").arg(k),
                                                                        campos);
                // Every field gets an oversized value, such as a six-digit code, five-digit prices
                // and a long reference, so the widest text is laid out at each position.
                fonte->addRow({999999, descricao, 12345.67, 13999.9, p.codigobarra, QStringLiteral("REF-1234567890")});
                layout.setDataSource(fonte->name(), fonte.get());
                fontes.push_back(std::move(fonte));
                layout.setVariable(QStringLiteral("tamanho%1").arg(k), QStringLiteral("GG-EXTRA"));
                layout.setVariable(QStringLiteral("ref%1").arg(k), QStringLiteral("REF-1234567890"));
                layout.setVariable(QStringLiteral("codigobarra%1").arg(k), p.codigobarra);
            }
            const report::PreparedReport& r = layout.prepare();
            const QStringList problemas = reporttest::pageProblems(r.pages.at(0));
            EXPECT_TRUE(problemas.isEmpty()) << problemas.join(u'\n').toStdString();
            int barras = 0;
            // The bool adds 1 for each barcode item, so the count must equal the number of
            // positions.
            for (const report::PreparedItem& item : r.pages.at(0).items)
                barras += item.kind == report::ObjectKind::Barcode;
            EXPECT_EQ(barras, m.posicoes);
            // The longest description still prints barcodes that read back.
            if (descricao.size() == 120) {
                const QString png = pasta.filePath(QLatin1String(m.nome) + QStringLiteral("-longa.png"));
                ASSERT_TRUE(layout.renderPage(0, layoutsdemo::dpiDasBarras(QLatin1String(m.nome))).save(png));
                EXPECT_EQ(reporttest::decodeFile(png).size(), m.posicoes);
            }
            // Detaching before fontes is destroyed keeps the shared layout from holding pointers
            // to freed sources on the next pass or the next layout.
            for (const auto& fonte : fontes)
                layout.setDataSource(fonte->name(), nullptr);
        }
    }
}

} // namespace
