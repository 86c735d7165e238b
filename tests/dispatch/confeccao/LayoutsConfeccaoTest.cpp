// Every clothing-tag layout as a shop prints it: at its catalogue page size, rendered from a product of the demo shop
// by the render-layout tool (the slot datasets filled with that product), and every barcode (EAN-13, Code 128, Code 39)
// read back by zbar from a 203 dpi raster (300 dpi where 203 leaves the code out).
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Servers.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Converts a UTF-8 C string to a QString, so the plain char pointers of the layout table can be
// handed to the Qt-based catalogue and render calls.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// What each layout's barcodes carry.
enum class Barras { Nenhuma, CodigoDoProduto, Referencia, Alternativo };

// One layout to check. The pair dono + nome is the key given to confereTamanhoDoCatalogo,
// LayoutDoCatalogo and renderizar, and barras picks which branch of the switch judges the decoded
// barcodes.
struct LayoutConfeccao {
    const char* dono;
    const char* nome;
    Barras barras;
};

// Every entry is rendered with the same product and variables. Entries marked Nenhuma must decode
// no barcode at all, so any stray readable code in those layouts fails the test.
const LayoutConfeccao Layouts[] = {
    {"TFImprimeEtiqueta", "frxrprtEtDestacavel2x1LogoTopoMOD8", Barras::Referencia},
    {"TFImprimeEtiqueta", "FRXDUASETIQUETATAG10LARG750ALT", Barras::Referencia},
    {"TFImprimeEtiqueta", "frx8X2DuasColl", Barras::Referencia},
    {"TFImprimeEtiqueta", "frx105cmLarg6cmAlt3EtiqMod2", Barras::Referencia},
    {"TFImprimeEtiqueta", "frx6Largura4Altura1etq", Barras::Referencia},
    {"TFImprimeEtiqueta", "frxEtq105x6", Barras::CodigoDoProduto},
    {"TFImprimeEtiqueta", "frxrprtEtDestacavel2x1LogoTopoMOD3", Barras::Alternativo},
    {"TDMModelosEtiqueta", "frxR10x6Destacavel3Etiquetas", Barras::CodigoDoProduto},
    {"TDMModelosEtiqueta", "frxR10x6Destacavel3EtiquetasMod2", Barras::CodigoDoProduto},
    {"TDMModelosEtiqueta", "frxR10x6Destacavel3EtiquetasMod4", Barras::CodigoDoProduto},
    {"TDMModelosEtiqueta", "frxR10x6Destacavel3EtiquetasMod3", Barras::CodigoDoProduto},
    {"TFImprimeEtiqueta", "frxREtiqueta3x1ComLogoMOD1", Barras::CodigoDoProduto},
    {"TDMModelosEtiqueta", "frxREtiquetaDestacavel3x1", Barras::CodigoDoProduto},
    {"TDMModelosEtiqueta", "frxR10x6ComComposicao", Barras::Nenhuma},
    {"TDMModelosEtiqueta", "frx10x5Tecido", Barras::Nenhuma},
    {"TDMModelosEtiqueta", "frxREtDestacavel2x1MOD5", Barras::CodigoDoProduto},
    {"TDMModelosEtiqueta", "frxREtDest2x1LogoTpMOD7", Barras::Alternativo},
    {"TDMModelosEtiqueta", "frx10x8Destacavel2Etiquetas", Barras::CodigoDoProduto},
    {"TDMModelosEtiqueta", "frxREtiqueta11x4MOD1", Barras::Nenhuma},
    {"TDMModelosEtiqueta", "frxREt8x5MOD5", Barras::Nenhuma},
    {"TFImprimeEtiqueta", "frxEtiqueta5cm75cm2EtiquetasMod2", Barras::CodigoDoProduto},
    {"TFImprimeEtiqueta", "frxEtiqueta5cm75cm2EtiquetasMod3", Barras::CodigoDoProduto},
    {"TDMModelosEtiqueta", "frxR3x2ComComposicao", Barras::Nenhuma},
    {"TFEtiquetaDeComposicaoMOD2", "frxREtiquetaComposicaoMOD1", Barras::CodigoDoProduto},
    {"TFEtiquetaDeComposicaoMOD2", "frxREtiquetaComposicaoMOD2", Barras::CodigoDoProduto},
};

// Passed as referencia1..3. The Referencia layouts must decode to exactly "CODE-128:REF-2040", so
// this value must be encoded as Code 128.
const char* const Referencia = "REF-2040";

// produtos, banco and pasta, used unqualified in the test body, come from layoutsdemo::Teste. The
// constructor only passes this fixture's name to it.
class LayoutsConfeccaoTest : public layoutsdemo::Teste {
protected:
    LayoutsConfeccaoTest() : Teste(QStringLiteral("dispatch_confeccao_demo")) {}
};

TEST_F(LayoutsConfeccaoTest, EveryLayoutHasItsCatalogueSizeAndRendersWithReadableBarcodes)
{
    // at() throws if the demo shop has fewer than 14 products. A fixed index means every layout
    // renders the same product.
    const layoutsdemo::Produto& p = produtos.at(13);
    // These byte arrays own the UTF-8 bytes that variaveis points into through constData(). They
    // must live until the loop ends, or the stored pointers would dangle.
    const QByteArray codigo = p.codigobarra.toUtf8();
    const QByteArray alternativo = p.codalternativoa.toUtf8();
    // What the dialogs hand the layouts: the typed references and barcodes, sizes, texts.
    const std::pair<const char*, const char*> variaveis[] = {
        {"referencia1", Referencia}, {"referencia2", Referencia}, {"referencia3", Referencia},
        {"codigobarra1", codigo.constData()}, {"codigobarra2", codigo.constData()},
        {"codigo01", codigo.constData()}, {"codigo02", codigo.constData()},
        {"tamanho1", "GG"}, {"tamanho2", "M"}, {"tamanho3", "P"}, {"tamanho", "G"},
        {"composicao", "60% ALGODAO\r\n40% POLIESTER"}, {"composicao1", "100% Algodão"},
        {"prazo1", "4X de R$25,00"}, {"NOMEEMPRESA", "MODAS SILVA LTDA"}, {"valor2", "3x R$ 33,33"},
        {"numeropecas", "Contém 2 Peças"}, {"pecas1", "BLUSA\r\nSAIA"}, {"marca", "MODAS SILVA"},
    };
    // Each layout is checked on its own, and SCOPED_TRACE names the layout in any failure message.
    for (const LayoutConfeccao& m : Layouts) {
        SCOPED_TRACE(m.nome);
        layoutsdemo::confereTamanhoDoCatalogo(L(m.dono), L(m.nome));
        const QString png = pasta.filePath(L(m.nome) + QStringLiteral(".png"));
        // Renders the image and writes it to png. The dpi comes from dpiDasBarras per layout, and
        // the same value must be used in the width check below.
        const QImage imagem = layoutsdemo::renderizar(
            *banco,
            {.dono = L(m.dono),
             .nome = L(m.nome),
             .codproduto = p.codproduto,
             .variaveis = variaveis,
             .dpi = layoutsdemo::dpiDasBarras(L(m.nome))},
            png);
        // ASSERT returns from the whole test, so a layout that fails to render stops the check of
        // every later layout.
        ASSERT_FALSE(imagem.isNull());
        // Expected pixel width is catalogue width / 25.4 * dpi. For example, a width of 100 at 203
        // dpi gives 100 / 25.4 * 203 = 799.2, which qRound makes 799.
        EXPECT_EQ(imagem.width(),
                  qRound(LayoutDoCatalogo(L(m.dono), L(m.nome))->largura / 25.4 * layoutsdemo::dpiDasBarras(L(m.nome))));
        // Reads the PNG back from disk rather than the image in memory, so the check covers the
        // written file. Each decoded string carries a symbology prefix, as the Referencia case
        // shows.
        const QStringList lidos = reporttest::decodeFile(png);
        switch (m.barras) {
        case Barras::Nenhuma:
            EXPECT_TRUE(lidos.isEmpty()) << lidos.join(u' ').toStdString();
            break;
        case Barras::CodigoDoProduto:
            // leu looks for the product's barcode among the decoded strings. No symbology prefix
            // is written here, unlike the Referencia branch.
            EXPECT_TRUE(layoutsdemo::leu(lidos, p.codigobarra)) << lidos.join(u' ').toStdString();
            break;
        case Barras::Referencia:
            EXPECT_TRUE(lidos.contains(L("CODE-128:") + L(Referencia))) << lidos.join(u' ').toStdString();
            break;
        case Barras::Alternativo:
            // The product may have no alternative code. In that case the layout must yield no
            // readable barcode at all, not an empty one.
            if (p.codalternativoa.isEmpty())
                EXPECT_TRUE(lidos.isEmpty()) << lidos.join(u' ').toStdString();
            else
                EXPECT_TRUE(layoutsdemo::leu(lidos, p.codalternativoa)) << lidos.join(u' ').toStdString();
            break;
        }
    }
}

} // namespace
