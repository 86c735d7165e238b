// Every layout of the choice, instalment, butcher, bakery and 4 x 4 labels as a shop prints it: at its
// catalogue page size, rendered from a product of the demo shop by the render-layout tool, every barcode
// (EAN-8, UPC-A, EAN-13, Code 128 and the weighed label's assembled code) read back by zbar from a 203 dpi
// raster, and no text cut or overlapping at descriptions of 3, 50 and 120 characters.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QImage>
#include <QSqlQuery>

#include <map>

namespace {

// Converts a UTF-8 C string to a QString; every char table below goes through it, so accented or
// plain literals are read the same way.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// One layout under test. `dono` and `nome` identify it in the catalogue and in the report
// registry. `tamanho` picks which demo product supplies the barcode and what the read-back must
// find. A nonzero length expects that product's code. A zero expects no barcode, or, for
// frxEtiqueta4x4MOD16 alone, the assembled code.
struct Modelo {
    const char* dono;
    const char* nome;
    int tamanho; // barcode length of the product it prints (0: no barcode)
};

// Both tests run over every entry. The lengths 8, 12, 13 and 14 select products from `produtos` by
// barcode length, so each EAN/UPC/Code 128 width is printed by at least one layout.
const Modelo Layouts[] = {
    {"TFImprimeEtiqueta", "frxGondolaDividida", 13},
    {"TFImprimeEtiqueta", "frxMod10Lx75ASomentePreco", 0},
    {"TFImprimeEtiqueta", "frxMod10Lx75A", 0},
    {"TFImprimeEtiqueta", "frx3Lx2A3etqPrecos", 0},
    {"TFImprimeEtiqueta", "Frx10Lx3AGondolaprecos", 13},
    {"TDMModelosEtiqueta", "frxEtq5cmPor3cm", 13},
    {"TFImprimeEtiqueta", "frxEtiquetaAcougue6x9", 0},
    {"TFImprimeEtiqueta", "frx6X9Padaria", 0},
    {"TFImprimeEtiqueta", "frx6x4SomenteIngredientes", 0},
    {"TFImprimeEtiqueta", "frxReport6x4EmBranco", 0},
    {"TFImprimeEtiqueta", "frxEtiquetaAcougue6x9mod2", 0},
    {"TFImprimeEtiqueta", "frxEtiquetaAcougue6x9mod2receita", 0},
    {"TFImprimeEtiqueta", "frxEtiquetaAcougue6x9mod2ima", 0},
    {"TFImprimeEtiqueta", "frxEtiquetaAcougue6x9MOD4", 13},
    {"TFImprimeEtiqueta", "frx6cm4cmAcougue", 0},
    {"TFImprimeEtiqueta", "frx6cm4cmReceitaAcougue", 0},
    {"TFImprimeEtiqueta", "frx6cm4cmAcougueIma", 0},
    {"TFImprimeEtiqueta", "frx6cm4cmReceitaManualAcougue", 0},
    {"TFImprimeEtiqueta", "frx4x4ComCodiBarras", 13},
    {"TFImprimeEtiqueta", "frx4x4ComSemBarras", 0},
    {"TFImprimeEtiqueta", "frx4X4Fabricacao", 0},
    {"TFImprimeEtiqueta", "frxProdutoPedido4X4", 0},
    {"TFImprimeEtiqueta", "frxREan84por4ComPreco", 8},
    {"TFImprimeEtiqueta", "frxREAN124POR4ComPreco", 12},
    {"TFImprimeEtiqueta", "frxREAN134POR4ComPreco", 13},
    {"TFImprimeEtiqueta", "frxREan144por4ComPreco", 14},
    {"TFImprimeEtiqueta", "frx4x4MOD18", 13},
    {"TFImprimeEtiqueta", "frx4x4MOD19", 13},
    {"TFImprimeEtiqueta", "frx4x4MOD20", 13},
    {"TFImprimeEtiqueta", "frxEtiqueta4x4MOD16", 0},
};

// Handed to every layout as the variable "codmontando". The first test expects frxEtiqueta4x4MOD16
// to decode to exactly this text, prefixed by the Code 128 type.
const char* const CodigoPesado = "9000042001234";

// What the butcher query, the issuer and the dialogs would hand a layout: field and variable values.
const std::pair<const char*, const char*> Campos[] = {
    {"frxDBDataset1.nomefantasiaemitente", "SUPERMERCADO BOM PRECO DO BAIRRO"},
    {"frxDBDataset1.razaosocialemitente", "SUPERMERCADO BOM PRECO DO BAIRRO LTDA"},
    {"frxDBDataset1.cnpjcpfemitente", "12.345.678/0001-90"},
    {"frxDBDataset1.telefoneemitente", "(31) 98765-4321"},
    {"frxDBDataset1.precorevenda", "12345,67"},
    {"frxDBDataset1.ingredientes",
     "Ingredientes FARINHA DE TRIGO ENRIQUECIDA COM FERRO E ACIDO FOLICO, ACUCAR, GORDURA VEGETAL, SAL, "
     "FERMENTO QUIMICO, LEITE EM PO, OVOS, AROMATIZANTE NATURAL DE BAUNILHA E CONSERVADOR PROPIONATO DE CALCIO"},
    {"frxDBDataset1.valido_ate", "2026-12-23"},
    {"frxDBEtiquetaAcougue.descricao", "LINGUICA TOSCANA APIMENTADA COM ERVAS FINAS E QUEIJO COALHO EM GOMOS"},
    {"frxDBEtiquetaAcougue.validadeemdias", "180"},
    {"frxDBEtiquetaAcougue.ingredientes",
     "CARNE SUINA, TOUCINHO, SAL, ALHO, PIMENTA DO REINO, PIMENTA CALABRESA, ERVAS FINAS, QUEIJO COALHO, "
     "REALCADOR DE SABOR GLUTAMATO MONOSSODICO, ANTIOXIDANTE ERITORBATO DE SODIO E CONSERVADOR NITRITO"},
    {"frxDBEtiquetaAcougue.diadatavalidade", "2026-06-11"},
    {"frxDBEtiquetaAcougue.current_date", "2025-12-13"},
    {"frxDBEtiquetaAcougue.procedencia", "FRIGORIFICO VALE DO RIO GRANDE INDUSTRIA E COMERCIO LTDA"},
};
// Set as report variables on every layout, whether or not the layout uses them. The amounts and
// dates are plain text already formatted the way a dialog would hand them over, so no parsing
// happens here.
const std::pair<const char*, const char*> Variaveis[] = {
    {"qtdParcelas1", "12"},
    {"qtdParcelas2", "12"},
    {"qtdParcelas3", "12"},
    {"valorparcelas1", "1028,81"},
    {"valorparcelas2", "1028,81"},
    {"valorparcelas3", "1028,81"},
    {"valoraprazo1", "12345,67"},
    {"valoraprazo2", "12345,67"},
    {"valoraprazo3", "12345,67"},
    {"DATAVALIDADE", "13/12/2025"},
    {"HORADEFABRICACAO", "08:30"},
    {"DATAFABRICACAO", "13/12/2025"},
    {"QTD", "1.234,567Kg"},
    {"UNIDADE", "UND"},
    {"g", "KG"},
    {"preco", "R$ 12.345,67"},
    {"ingredientes", "CARNE BOVINA, SAL, ALHO, CEBOLA, SALSA, PIMENTA, OREGANO"},
    {"origem", "FAZENDA SANTA MARIA DO RIO VERDE"},
    {"CNPJ", "98.765.432/0001-10"},
    {"RegistroIMA", "IMA-123456/2025"},
    {"IMA", "123456/2025"},
    {"TEXTO", "PROMOCAO DO DIA"},
    {"TEXTOMENOR", "VALIDA ENQUANTO DURAREM OS ESTOQUES"},
    {"datafabricacao", "13/12/2025"},
    {"datavalidade", "11/06/2026"},
    {"fornecedor", "SITIO BOA VISTA"},
    {"qtdAtacado", "120"},
    {"peso", "12,34"},
    {"codmontando", CodigoPesado},
};

// Fixture over the demo shop database "dispatch_acougue_demo". The base class provides `banco`,
// `pasta` and `produtos`, which both tests read.
class LayoutsAcougueTest : public layoutsdemo::Teste {
protected:
    LayoutsAcougueTest() : Teste(QStringLiteral("dispatch_acougue_demo"), 400) {}
};

TEST_F(LayoutsAcougueTest, EveryLayoutHasItsCatalogueSizeAndRendersFromTheDemoShopWithReadableBarcodes)
{
    // Each layout is checked independently. SCOPED_TRACE puts its name on every failure raised
    // inside the iteration.
    for (const Modelo& m : Layouts) {
        SCOPED_TRACE(m.nome);
        layoutsdemo::confereTamanhoDoCatalogo(L(m.dono), L(m.nome));
        // A barcode-free layout (`tamanho` 0) still needs a product to render, so it borrows the
        // 13-digit one. Its read-back is then expected to be empty instead of that code.
        const layoutsdemo::Produto& p = produtos.at(m.tamanho ? m.tamanho : 13);
        // The PNG is written into the fixture's folder under the layout's name. The decoder reads
        // that file, not the QImage in memory.
        const QString png = pasta.filePath(L(m.nome) + QStringLiteral(".png"));
        // The extra "--field" overrides frxDBDataset1.codigobarra with the chosen product's own
        // code. Without it, the dataset's barcode could differ from the product picked by length,
        // and the read-back would be compared against the wrong value.
        const QImage imagem = layoutsdemo::renderizar(
            *banco,
            {.dono = L(m.dono),
             .nome = L(m.nome),
             .codproduto = p.codproduto,
             .campos = Campos,
             .variaveis = Variaveis,
             .outros = {QStringLiteral("--field"), QStringLiteral("frxDBDataset1.codigobarra=") + p.codigobarra}},
            png);
        // An ASSERT inside the loop returns from the whole test. A null image therefore also stops
        // the checks of every later layout.
        ASSERT_FALSE(imagem.isNull());
        // Expected pixel width, treating the catalogue `largura` as millimetres at 203 dpi. For
        // example, 40 mm gives 40 / 25.4 × 203 ≈ 319.7, which rounds to 320 px.
        EXPECT_EQ(imagem.width(), qRound(LayoutDoCatalogo(L(m.dono), L(m.nome))->largura / 25.4 * 203));

        // Each entry of the list carries its symbology prefix, as "CODE-128:" on the MOD16 line
        // below shows.
        const QStringList lidos = reporttest::decodeFile(png);
        // There are three cases. A layout with a barcode length must read back its product's code;
        // MOD16 must read only the assembled weighed code; any other layout must read nothing, so
        // a stray barcode fails.
        if (m.tamanho)
            EXPECT_TRUE(layoutsdemo::leu(lidos, p.codigobarra))
                << lidos.join(u' ').toStdString() << " / " << p.codigobarra.toStdString();
        else if (QLatin1String(m.nome) == QLatin1String("frxEtiqueta4x4MOD16"))
            EXPECT_EQ(lidos, QStringList{L("CODE-128:") + L(CodigoPesado)});
        else
            EXPECT_TRUE(lidos.isEmpty()) << lidos.join(u' ').toStdString();
    }
}

// Each layout is prepared in memory from one-row data sources instead of the database. Its first
// page is checked for cut or overlapping text with a short, a medium and a long description, and
// with the logo both on and off where the layout allows it.
TEST_F(LayoutsAcougueTest, NoTextIsCutAndNothingOverlapsAtAnyDescriptionLength)
{
    // The trailing space makes the doubled text below join its two halves with a space instead of
    // running words together.
    const QString palavras = QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA E PEDACOS DE AMENDOIM "
                                            "TORRADO PACOTE FAMILIA ECONOMICO 400G LEVE MAIS PAGUE MENOS ");
    // The three descriptions are a three-letter word, the text cut to 50 characters, and the
    // doubled text cut to 120. The last two are trimmed, so a cut that ends on a space loses it.
    const QString descricoes[] = {QStringLiteral("SAL"), palavras.left(50).trimmed(),
                                  (palavras + palavras).left(120).trimmed()};
    for (const Modelo& m : Layouts) {
        // The layout comes from the shared registry by reference. Data sources, variables and
        // visibility set on it outlive the iteration, which is why they are undone at the end of
        // the inner loop.
        report::Layout& layout = report::layout(L(m.dono), L(m.nome));
        const layoutsdemo::Produto& p = produtos.at(m.tamanho ? m.tamanho : 13);
        // The 4 x 4 labels with a logo in place of the shop's name are checked both ways.
        const bool trocaLogo = layout.findObject(QStringLiteral("frxDBDataset1nomefantasiaemitente")) != nullptr;
        for (const QString& descricao : descricoes) {
            // Layouts without the shop-name object run once, with the logo off; the others run
            // with the name and then with the picture.
            for (bool logo : trocaLogo ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
                SCOPED_TRACE(testing::Message() << m.nome << " " << descricao.size() << (logo ? " logo" : ""));
                // Keyed by dataset name, each value holds field names and one row of values in the
                // same order. The keys come from the part of the `Campos` names before the dot.
                std::map<QString, std::pair<QStringList, QVariantList>> linhas;
                for (const auto& [campo, valor] : Campos) {
                    // For example, "frxDBEtiquetaAcougue.descricao" goes to dataset
                    // "frxDBEtiquetaAcougue" under field "descricao". section(.,1) keeps
                    // everything after the first dot.
                    auto& [nomes, valores] = linhas[L(campo).section(u'.', 0, 0)];
                    nomes << L(campo).section(u'.', 1);
                    // The three date fields are parsed from ISO text into QDate, so the layouts
                    // format them as dates. For example, "2026-06-11" becomes a date rather than a
                    // string. Every other field stays text.
                    valores << (L(campo).endsWith(QLatin1String("diadatavalidade")) ||
                                        L(campo).endsWith(QLatin1String("current_date")) ||
                                        L(campo).endsWith(QLatin1String("valido_ate"))
                                    ? QVariant(QDate::fromString(L(valor), Qt::ISODate))
                                    : QVariant(L(valor)));
                }
                // Appends the product's own fields to the frxDBDataset1 row, whose entries from
                // `Campos` are already there. The price goes in as a number, the description as
                // the one under test, and the barcode as the chosen product's.
                auto& [nomes, valores] = linhas[QStringLiteral("frxDBDataset1")];
                nomes << QStringLiteral("codproduto") << QStringLiteral("descricao") << QStringLiteral("preco")
                      << QStringLiteral("unidademedida") << QStringLiteral("codigobarra");
                valores << 999999 << descricao << 12345.67 << QStringLiteral("UN") << p.codigobarra;
                // `fontes` owns the data sources, while the layout keeps only raw pointers to
                // them. They are detached below before this vector is destroyed at the end of the
                // iteration.
                std::vector<std::unique_ptr<report::MemoryDataSource>> fontes;
                for (const auto& [ds, linha] : linhas) {
                    fontes.push_back(std::make_unique<report::MemoryDataSource>(ds, linha.first));
                    fontes.back()->addRow(linha.second);
                    layout.setDataSource(ds, fontes.back().get());
                }
                for (const auto& [nome, valor] : Variaveis)
                    layout.setVariable(L(nome), L(valor));
                // "descricao" is not in `Variaveis`. It is set here so layouts that read the
                // description from a variable get the same text as the dataset.
                layout.setVariable(QStringLiteral("descricao"), descricao);
                // Exactly one of the logo picture and the shop's name is visible, depending on the
                // `logo` pass.
                if (trocaLogo) {
                    layout.object(QStringLiteral("Picture1")).setVisible(logo);
                    layout.object(QStringLiteral("frxDBDataset1nomefantasiaemitente")).setVisible(!logo);
                }
                const report::PreparedReport& r = layout.prepare();
                // Only the first prepared page is inspected.
                const QStringList problemas = reporttest::pageProblems(r.pages.at(0));
                EXPECT_TRUE(problemas.isEmpty()) << problemas.join(u'\n').toStdString();
                if (m.tamanho && descricao.size() == 120) {
                    EXPECT_TRUE(layoutsdemo::leu(reporttest::decode(layout.renderPage(0, 203)), p.codigobarra));
                }
                // Detaches every source before `fontes` frees them, so the shared layout never
                // keeps a pointer to a deleted source.
                for (const auto& [ds, linha] : linhas)
                    layout.setDataSource(ds, nullptr);
                // Restores the default of name shown and picture hidden, so the next description
                // or layout starts from the same state.
                if (trocaLogo) {
                    layout.object(QStringLiteral("Picture1")).setVisible(false);
                    layout.object(QStringLiteral("frxDBDataset1nomefantasiaemitente")).setVisible(true);
                }
            }
        }
    }
}

} // namespace
