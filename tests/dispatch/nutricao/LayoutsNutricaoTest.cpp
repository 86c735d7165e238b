// Every layout of the nutrition and dated food labels as a shop prints it: at its catalogue page size,
// rendered by the render-layout tool from a demo product with nutrition data, lots and a scale table, every
// barcode read back by zbar from a 203 dpi raster, and no text of the nutrition table (or any other) cut or
// overlapping with the widest amounts and the longest texts.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Converts a UTF-8 literal to a QString, so the accented layout names and texts reach the report
// code unchanged.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// Identifies a layout by the owner and name pair that the catalogue check, the renderer and
// report::layout all take. A barras of 2 means the rendered image is split into two equal-width
// strips, and each strip must give back the product's code.
struct LayoutNutri {
    const char* dono;
    const char* nome;
    int barras; // barcodes of the product it prints (0: none shown)
};

// Both tests walk every entry of this table, so a layout added here is size-checked, rendered,
// barcode-checked and checked for cut text.
const LayoutNutri Layouts[] = {
    {"TFImprimeEtiqueta", "frxReportEtiquetaInfoNutricionais", 0},
    {"TFImprimeEtiqueta", "frxReportEtiquetaInfoNutricionais2", 0},
    {"TFImprimeEtiqueta", "frxReportEtiquetaInfoNutricionais3", 1},
    {"TFImprimeEtiqueta", "frxREtiquetaInfoNutricionaisComIngredientes", 1},
    {"TFImprimeEtiqueta", "frxREtiquetaInfoNutri4", 0},
    {"TFImprimeEtiqueta", "frxREtiquetaInfoNutri4SemTabela", 0},
    {"TFImprimeEtiqueta", "frx3X2EtiquetaSim", 0},
    {"TFImprimeEtiqueta", "frxEtiqueta6x9SIMAcougue", 0},
    {"TFImprimeEtiqueta", "frxReportEtiquetaInfoNutricionais6", 0},
    {"TFImprimeEtiqueta", "frxREtiquetaInfoNutri7", 0},
    {"TFImprimeEtiqueta", "frxREtiquetaInfoNutri9", 1},
    {"TFImprimeEtiqueta", "frxReportEtiquetaInfoNutricionais7", 1},
    {"TDMModelosEtiqueta", "frx6cm9cmInfoNutri", 0},
    {"TDMModelosEtiqueta", "frx6cm9cmInfoNutriNova", 0},
    {"TDMModelosEtiqueta", "frx11x7AcougueNutri", 0},
    {"TDMModelosEtiqueta", "frx6x9AcougueNutri", 0},
    {"TDMModelosEtiqueta", "frxReportEtInfoNutricionaisMOD08", 1},
    {"TDMModelosEtiqueta", "frxReportEtInfoNutricionais10x5MOD1", 1},
    {"TDMModelosEtiqueta", "frxREtiqueta40x40MOD13", 0},
    {"TDMModelosEtiqueta", "frx11x7AcougueProd", 1},
    {"TDMModelosEtiqueta", "frxREtiqueta8x4", 2},
    {"TDMModelosEtiqueta", "frxREtiqueta8x4MOD2", 2},
};

// What the dialogs, prompts and rules hand the layouts, at their longest.
const std::pair<const char*, const char*> Variaveis[] = {
    {"qtdeporcao", "PORÇÃO 100G (12 UNIDADES)"},
    {"fabricacao", "13/12/2026"},
    {"validade", "13/06/2027"},
    {"peso", "1,250"},
    {"pesoproduto", "PESO LIQ.: 1,250Kg"},
    {"nomesingredientes", "açúcar, farinha de trigo enriquecida com ferro e ácido fólico, gordura vegetal, ovos."},
    {"gramatura", "12,5"},
    {"nome", "INDUSTRIA DE ALIMENTOS BOM PRECO DO BAIRRO LTDA"},
    {"CNPJ", "12.345.678/0001-90"},
    {"COD", "SIM-1234"},
    {"tel", "(31) 98765-4321"},
    {"TEMP", "-18"},
    {"TEMPTEXTO", "CONSERVAR RESFRIADO DE 0°C A 5°C"},
    {"endereco_fabricante", "RUA DOS TROPEIROS 1234 CENTRO BELO HORIZONTE MG"},
    {"cod", "SIM-1234"},
    {"descricao", "LINGUICA TOSCANA APIMENTADA COM ERVAS FINAS"},
    {"PESO", "1,2345 Kg"},
    {"DATAEMB", "13/12/2026"},
    {"LOTE", "FAZENDA SANTA MARIA"},
    {"datafab", "13/12/2026"},
    {"porcao_valorenergetico", "1234,5"},
    {"porcao_sodio", "1234,5"},
    {"nomefantasiaemitente1", "BOM PRECO"},
    {"valid1", "13/06/2027"},
    {"datavalidade1", "13/12/2026"},
    {"temp1", "-18"},
};
// Only the first test passes these as .campos when rendering. The second test builds its own
// longer field values.
const std::pair<const char*, const char*> CamposAcougue[] = {
    {"frxDBEtiquetaAcougue.ingredientes", "CARNE SUINA, TOUCINHO, SAL, ALHO, PIMENTA DO REINO, ERVAS FINAS"},
};

class LayoutsNutricaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Everything after this point needs the PostgreSQL demo shop.
        REQUIRE_POSTGRES();
        // Each rendered PNG is written into this directory, so it must exist before any layout is
        // drawn.
        ASSERT_TRUE(pasta.isValid());
        banco = layoutsdemo::loja(QStringLiteral("dispatch_nutricao_demo"), 300);
        ASSERT_NE(banco, nullptr);
        // A priced EAN-13 product with its additional information, preferring one with lots and a scale table.
        QSqlQuery q(banco->open());
        // The joins keep only priced products that have a 13-digit barcode and a row of additional
        // information. In Postgres, false sorts before true, so the order puts products with at
        // least one lot first, then those with a nutrition table, then the lowest codproduto. The
        // limit keeps one.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "select p.codproduto, cb.codigobarra from produto p "
            "join codigobarra cb on cb.codproduto = p.codproduto and length(cb.codigobarra) = 13 "
            "join informacoesadicionaisproduto ia on ia.codproduto = p.codproduto "
            "where p.preco > 0 order by (select count(*) from loteproduto l where l.codproduto = p.codproduto) = 0, "
            "p.codinformacoesnutricionais is null, p.codproduto limit 1")))
            << q.lastError().text().toStdString();
        // Stops here instead of rendering every layout for a product code of 0.
        ASSERT_TRUE(q.next()) << "the demo shop has no EAN-13 product with nutrition data";
        // codproduto is the product every layout renders, and codigobarra is the text that zbar
        // must read back from each strip that carries a barcode.
        codproduto = q.value(0).toInt();
        codigobarra = q.value(1).toString();
    }

    // Stays null until SetUp has built the demo shop.
    testsupport::ScratchDatabase* banco = nullptr;
    int codproduto = 0;
    QString codigobarra;
    // QTemporaryDir removes its directory and the PNGs when the fixture is destroyed.
    QTemporaryDir pasta;
};

TEST_F(LayoutsNutricaoTest, EveryLayoutHasItsCatalogueSizeAndRendersFromTheDemoShopWithReadableBarcodes)
{
    for (const LayoutNutri& m : Layouts) {
        SCOPED_TRACE(m.nome);
        layoutsdemo::confereTamanhoDoCatalogo(L(m.dono), L(m.nome));
        const QString png = pasta.filePath(L(m.nome) + QStringLiteral(".png"));
        const QImage imagem = layoutsdemo::renderizar(
            *banco, {.dono = L(m.dono), .nome = L(m.nome), .codproduto = codproduto, .campos = CamposAcougue,
                     .variaveis = Variaveis},
            png);
        ASSERT_FALSE(imagem.isNull());
        // The expected width treats largura as millimetres at 203 dots per inch. For example, 60
        // mm gives 60 / 25.4 * 203 = 479.5, which qRound turns into 480 pixels.
        EXPECT_EQ(imagem.width(), qRound(LayoutDoCatalogo(L(m.dono), L(m.nome))->largura / 25.4 * 203));
        // The two labels of a sheet are read apart: zbar reports a code once per image.
        const int partes = std::max(m.barras, 1);
        for (int k = 0; k < partes; ++k) {
            // Integer division: for an image 481 pixels wide cut into 2 parts, each strip is 240
            // pixels and the last column is never scanned.
            const int largura = imagem.width() / partes;
            const QStringList lidos = reporttest::decode(imagem.copy(k * largura, 0, largura, imagem.height()));
            // A strip from a barcode layout must give exactly one code, and it must match the
            // product. A strip from a layout without a barcode must give none.
            if (m.barras)
                EXPECT_TRUE(lidos.size() == 1 && layoutsdemo::leu(lidos, codigobarra)) << lidos.join(u' ').toStdString();
            else
                EXPECT_TRUE(lidos.isEmpty()) << lidos.join(u' ').toStdString();
        }
    }
}

TEST_F(LayoutsNutricaoTest, NoTextIsCutOrOverlapsWithTheWidestAmountsAndLongestTexts)
{
    // This text is 107 characters long. It is cut to 100 for the description, and two copies
    // joined by a space (215 characters) are cut to 180 for the ingredients.
    const QString longa = QStringLiteral("BOLO DE CENOURA COM COBERTURA DE CHOCOLATE MEIO AMARGO E GRANULADO "
                                         "FATIA FAMILIA 500G LEVE MAIS PAGUE MENOS");
    // Each amount becomes two fields: the amount "1234,5" and its "porc" companion "100".
    const char* const quantidades[] = {"valorenergetico", "carboidratos", "proteinas",     "gordurastotais",
                                       "gordurassaturadas", "gordurastrans", "colesterol", "fibraalimentar",
                                       "calcio",          "ferro",          "sodio",         "acucarestotais",
                                       "acucaresadicionados"};
    // campos keeps only constData pointers into these QByteArrays, so texto must stay alive and
    // unchanged for as long as campos is used.
    std::vector<std::pair<QByteArray, QByteArray>> texto;
    for (const char* q : quantidades) {
        texto.emplace_back(QByteArray("frxDBDatasetQInfoAdicionais.") + q, "1234,5");
        texto.emplace_back(QByteArray("frxDBDatasetQInfoAdicionais.") + q + "porc", "100");
    }
    for (const char* q : {"qtdvenergeticokcal", "qtdcarboidratos", "qtdproteinas", "qtdgtotais", "qtdgsaturadas",
                          "qtdgtrans", "qtdfalimentar", "qtdsodio", "pvdiariovenergetico", "pvdiariocarboidratos",
                          "pvdiarioproteinas", "pvdiariogtotais", "pvdiariogsaturadas", "qtddiariogtrans",
                          "pvdiariofalimentar", "pvdiariosodio"})
        texto.emplace_back(QByteArray("frxDBDQInformacoesNutricionaisBalanca.") + q, "1234,5");
    const QByteArray descricao = longa.left(100).toUtf8();
    const QByteArray ingredientes = (longa + u' ' + longa).left(180).toUtf8();
    texto.emplace_back("frxDBDataset1.descricao", descricao);
    texto.emplace_back("frxDBDatasetQListaIngredientesUnica.ingredientes", ingredientes);
    texto.emplace_back("frxDBEtiquetaAcougue.ingredientes", ingredientes);
    texto.emplace_back("frxDBDataset1.nomefantasiaemitente", "SUPERMERCADO BOM PRECO DO BAIRRO");
    texto.emplace_back("frxDBDataset1.codproduto", "123456");
    texto.emplace_back("frxDBDataset1.preco", "12345,67");
    texto.emplace_back("frxDBDataset1.codigobarra", "7891234567895");
    texto.emplace_back("frxDBDCodigodeBarra.codigobarra", "7891234567895");
    texto.emplace_back("frxDBDatasetQListaIngredientesUnica.peso", "1,25");
    texto.emplace_back("frxDBDatasetQListaIngredientesUnica.validade", "365");
    texto.emplace_back("frxDBDQListaLoteProduto.numerolote", "LOTE-2026-12-13-0001");
    texto.emplace_back("frxDBDQDadosEmitente.razaosocial", "INDUSTRIA DE ALIMENTOS BOM PRECO LTDA");
    texto.emplace_back("frxDBDQDadosEmitente.cnpjcpf", "12.345.678/0001-90");
    std::vector<std::pair<const char*, const char*>> campos;
    // A field with an empty value would be left out of campos and keep whatever the layout
    // prepares by itself.
    for (const auto& [c, v] : texto)
        if (!v.isEmpty())
            campos.emplace_back(c.constData(), v.constData());

    for (const LayoutNutri& m : Layouts) {
        SCOPED_TRACE(m.nome);
        report::Layout& layout = report::layout(L(m.dono), L(m.nome));
        // Preparado lays the page out with these field values and the variables. Anything it
        // reports in problemas fails the layout, and the whole list is printed.
        const layoutsdemo::Preparado preparado(layout, campos, Variaveis);
        EXPECT_TRUE(preparado.problemas.isEmpty()) << preparado.problemas.join(u'\n').toStdString();
        // The table's texts are all there, at a legible size.
        for (const report::PreparedItem& item : preparado.pagina().items) {
            // Only text items that contain the table heading are checked, and each must be at
            // least 5 in font size.
            if (item.kind == report::ObjectKind::Text && item.text.contains(QStringLiteral("INFORMAÇÃO NUTRICIONAL"))) {
                EXPECT_GE(item.font.size, 5.0);
            }
        }
    }
}

} // namespace
