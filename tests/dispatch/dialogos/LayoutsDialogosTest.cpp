// Every layout of the weighed, three-across, typed-number and dialog labels as a shop prints it: at its
// catalogue page size, rendered from a product of the demo shop by the render-layout tool with what the
// dialogs hand over, every barcode read back by zbar from a 203 dpi raster, and no text cut or overlapping at
// descriptions of 3, 50 and 120 characters.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <map>

using testsupport::ScratchDatabase;

namespace {

// Converts a UTF-8 literal, which the layout names and table values are stored as.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// A layout under test and how many product barcodes it prints; both tests only use whether the
// count is zero.
struct LayoutDialogo {
    const char* nome;
    int barras; // barcodes printed of the product (0: none)
};

// Both tests walk this whole table, so each entry is checked for catalogue size, barcode reading
// and text fit.
const LayoutDialogo Layouts[] = {
    {"frxREtiqueta60x40AplicacaoMod7", 0},
    {"frxREtiqueta60x40AplicacaoMod7Etiqueta2", 0},
    {"frxR3por1MOD18", 3},
    {"frxR3por1MOD19", 0},
    {"frxR3por1MOD20", 0},
    {"frxREan133por1MOD21", 3},
    {"frx3x2Nome_Lote_Val_Fab", 3},
    {"frxREan133por1MOD22", 3},
    {"frxREtiqueta6x9", 0},
    {"frxREan133por1MOD23", 3},
    {"frxREtiqueta40x40OrdemServico", 0},
    {"frxR6x31EtiquetaMOD4", 1},
    {"frxR10x53Etiquetas", 2},
    {"frxrprtEtDestacavel2x1LogoTopoMOD4", 2},
    {"frxReportEtiquetaDestacavel2x1MOD4", 2},
    {"frxREtiqueta6x9MOD2", 1},
};

// A long company name placed in several fields and variables to stress the widest text boxes.
const char* const Longo = "SUPERMERCADO E ATACADAO BOA COMPRA DO VALE DO JEQUITINHONHA E REGIAO LTDA";

// What the dialogs and the job's queries hand the layouts.
const std::pair<const char*, const char*> Campos[] = {
    {"frxDBDataset1.nomefantasiaemitente", "SUPERMERCADO BOM PRECO DO BAIRRO"},
    {"frxDBDataset1.unidademedida", "KG"},
    {"frxDBDataset1.validade", "180"},
    {"frxDBDataset1.valido_ate", "2026-06-11"},
    {"frxDBDataset1.ingredientes",
     "Ingredientes CARNE SUINA, TOUCINHO, SAL, ALHO, PIMENTA DO REINO, PIMENTA CALABRESA, ERVAS FINAS, QUEIJO "
     "COALHO, REALCADOR DE SABOR GLUTAMATO MONOSSODICO, ANTIOXIDANTE ERITORBATO DE SODIO E CONSERVADOR NITRITO"},
    {"frxDBDatasetQInfoAdicionais.quantidadeporporcao", "100 g (1 unidade e meia)"},
    {"frxDBDatasetQInfoAdicionais.valorenergetico", "1234,5"},
    {"frxDBDatasetQInfoAdicionais.valorenergeticoporc", "62"},
    {"frxDBDatasetQInfoAdicionais.carboidratos", "123,4"},
    {"frxDBDatasetQInfoAdicionais.carboidratosporc", "41"},
    {"frxDBDatasetQInfoAdicionais.acucarestotais", "12,3"},
    {"frxDBDatasetQInfoAdicionais.acucarestotaisporc", "0"},
    {"frxDBDatasetQInfoAdicionais.proteinas", "23,4"},
    {"frxDBDatasetQInfoAdicionais.proteinasporc", "31"},
    {"frxDBDatasetQInfoAdicionais.gordurastotais", "34,5"},
    {"frxDBDatasetQInfoAdicionais.gordurastotaisporc", "63"},
    {"frxDBDatasetQInfoAdicionais.gordurassaturadas", "12,1"},
    {"frxDBDatasetQInfoAdicionais.gordurassaturadasporc", "55"},
    {"frxDBDatasetQInfoAdicionais.gordurastrans", "0,5"},
    {"frxDBDatasetQInfoAdicionais.gordurastransporc", "0"},
    {"frxDBDatasetQInfoAdicionais.fibraalimentar", "2,1"},
    {"frxDBDatasetQInfoAdicionais.fibraalimentarporc", "8"},
    {"frxDBDatasetQInfoAdicionais.sodio", "1234"},
    {"frxDBDatasetQInfoAdicionais.sodioporc", "51"},
    {"frxDBDLote.numerolote", "LOTE-2026-12-000123456"},
    {"frxDBDLote.datacompra", "2026-12-01"},
    {"frxDBDLote.datavalidade", "2027-06-01"},
    {"frxDBDQDadosNotaVenda.numeronf", "123456789"},
    {"frxDBDQDadosNotaVenda.razaosocialnome", Longo},
    {"frxDBDQDadosOrdemServico.codpedidovenda", "1234567"},
    {"frxDBDQDadosOrdemServico.razaosocialnome", Longo},
    {"frxDBDQDadosOrdemServico.datapedido", "2026-12-10"},
    {"frxDBDQDadosOrdemServico.dataentrega", "2026-12-20"},
    {"frxDBDQDadosOrdemServico.vendedor", "JOAO CARLOS DA SILVA PEREIRA SOBRINHO"},
    {"frxDBEtiqueta10x5Mod3.codalternativo", "REF-ALT-000123"},
};

// Report variables by name, passed unchanged to the render tool and to Preparado; most values are
// near the widest a shop would print, such as "R$ 12.345,67".
const std::pair<const char*, const char*> Variaveis[] = {
    {"TARA", "0,150 KG"},
    {"QTD", "1.234,567 KG"},
    {"PRECO", "12345,67"},
    {"razaosocial1", "SUPERMERCADO "},
    {"razaosocial2", "BOA COMPRA DO VALE LTDA"},
    {"valorparcelado1", "R$ 12.345,67"},
    {"valorparcelado2", "R$ 12.345,67"},
    {"valorparcelado3", "R$"},
    {"textopromocao", "SO HOJE NA COMPRA DE DUAS UNIDADES LEVE TRES"},
    {"valorpromocao", "R$ 12.345,67"},
    {"fabricacao", "13/12/2026"},
    {"emitente", Longo},
    {"quantidadenota", "200 / 200"},
    {"preco", "R$ 12.345,67"},
    {"aVista", "12345,67"},
    {"COR1", "DIVERSOS"},
    {"COR2", "DIVERSOS"},
    {"TAM1", "XGG"},
    {"TAM2", "XGG"},
    {"PRECO1", "R$ 12.345,67"},
    {"PRECO2", "R$ 12.345,67"},
    {"REF1", "REF-2026-0001"},
    {"REF2", "REF-2026-0001"},
    {"valor1", "R$ 12.345,67"},
    {"valor2", "12x R$ 1.028,81"},
    {"validade", "180 Dias"},
    {"peso", "1.234"},
    {"pesoembalado", "1.234"},
};

// Each test gets the demo shop database, one product taken from it, and a temporary folder for the
// rendered PNGs.
class LayoutsDialogosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        ASSERT_TRUE(pasta.isValid());
        banco = layoutsdemo::loja(QStringLiteral("dispatch_dialogos_demo"), 300);
        ASSERT_NE(banco, nullptr);
        // The product at index 13 of produtosPorTamanho supplies the code and barcode that every
        // layout is rendered with and read back against.
        produto = layoutsdemo::produtosPorTamanho(*banco).at(13);
    }

    // Stays null when REQUIRE_POSTGRES skips the test, before SetUp reaches the assignment.
    ScratchDatabase* banco = nullptr;
    layoutsdemo::Produto produto;
    // The folder and the PNGs in it are removed when the fixture is destroyed after each test.
    QTemporaryDir pasta;
};

TEST_F(LayoutsDialogosTest, EveryLayoutHasItsCatalogueSizeAndRendersFromTheDemoShopWithReadableBarcodes)
{
    const QString dono = QStringLiteral("TFImprimeEtiqueta");
    for (const LayoutDialogo& m : Layouts) {
        // The trace names the layout in each failure, because the loop goes on after EXPECT
        // failures; an ASSERT failure inside the loop still ends the whole test.
        SCOPED_TRACE(m.nome);
        layoutsdemo::confereTamanhoDoCatalogo(dono, L(m.nome));
        const QString png = pasta.filePath(L(m.nome) + QStringLiteral(".png"));
        // Besides Campos and Variaveis, the extra --field pairs set both datasets' barcode fields
        // to the product's barcode, so whatever zbar reads can be compared with it.
        const QImage imagem = layoutsdemo::renderizar(
            *banco,
            {.dono = dono,
             .nome = L(m.nome),
             .codproduto = produto.codproduto,
             .campos = Campos,
             .variaveis = Variaveis,
             .outros = {QStringLiteral("--field"), QStringLiteral("frxDBDataset1.codigobarra=") + produto.codigobarra,
                        QStringLiteral("--field"),
                        QStringLiteral("frxDBEtiqueta10x5Mod3.codigobarra=") + produto.codigobarra,
                        QStringLiteral("--field"),
                        QStringLiteral("frxDBEtiqueta10x5Mod3.descricao=CAMISETA MALHA PENTEADA GOLA V MANGA LONGA")}},
            png);
        ASSERT_FALSE(imagem.isNull());
        // The expected width is the catalogue width in millimetres at 203 dpi; for example, 110 mm
        // / 25.4 * 203 = 879.1, which rounds to 879 pixels.
        EXPECT_EQ(imagem.width(), qRound(LayoutDoCatalogo(dono, L(m.nome))->largura / 25.4 * 203));
        const QStringList lidos = reporttest::decodeFile(png);
        // Alike barcodes of one row read as one.
        EXPECT_EQ(lidos.isEmpty(), m.barras == 0) << lidos.join(u' ').toStdString();
        // Each read is checked on its own, so a layout with several barcodes fails if any one of
        // them decodes to something else.
        for (const QString& l : lidos)
            EXPECT_TRUE(layoutsdemo::leu({l}, produto.codigobarra)) << l.toStdString();
    }
}

TEST_F(LayoutsDialogosTest, NoTextIsCutAndNothingOverlapsAtAnyDescriptionLength)
{
    // The trailing space keeps the words apart where the string is joined to itself for the
    // longest description.
    const QString palavras = QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA E PEDACOS DE AMENDOIM "
                                            "TORRADO PACOTE FAMILIA ECONOMICO 400G LEVE MAIS PAGUE MENOS ");
    const QString descricoes[] = {QStringLiteral("SAL"), palavras.left(50).trimmed(),
                                  (palavras + palavras).left(120).trimmed()};
    for (const LayoutDialogo& m : Layouts) {
        // One registry layout is prepared again for each description; nothing is reset between the
        // three runs.
        report::Layout& layout = report::layout(QStringLiteral("TFImprimeEtiqueta"), L(m.nome));
        for (const QString& descricao : descricoes) {
            SCOPED_TRACE(testing::Message() << m.nome << " " << descricao.size());
            // pares owns the strings; campos below holds raw pointers into them, so pares must not
            // change after those pointers are taken.
            std::vector<std::pair<std::string, std::string>> pares;
            for (const auto& [campo, valor] : Campos)
                pares.emplace_back(campo, valor);
            const std::string d = descricao.toStdString(), barras = produto.codigobarra.toStdString();
            // The same description, barcode, price and code go into all four datasets, so
            // whichever dataset a layout reads receives the test description.
            for (const char* ds : {"frxDBDataset1", "frxDBDatasetProduto1", "frxDBDatasetProduto2",
                                   "frxDBEtiqueta10x5Mod3"}) {
                pares.emplace_back(std::string(ds) + ".descricao", d);
                pares.emplace_back(std::string(ds) + ".codigobarra", barras);
                pares.emplace_back(std::string(ds) + ".preco", "12345,67");
                pares.emplace_back(std::string(ds) + ".codproduto", "999999");
            }
            pares.emplace_back("frxDBDCodigodeBarra.codigobarra", barras);
            // Issuer fields get long values, such as Longo and a long street name, to fill the
            // header boxes of the layouts that print them.
            for (const auto& [c, v] : {std::pair{"razaosocial", Longo}, {"cnpjcpf", "12.345.678/0001-90"},
                                       {"telefone", "(31) 98765-4321"}, {"logradouro", "AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIRA"},
                                       {"numero", "12345"}, {"bairro", "JARDIM DAS AMERICAS"},
                                       {"nomecidade", "SAO JOAO DEL REI"}, {"uf", "MG"}})
                pares.emplace_back(std::string("frxDBDQDadosEmitente.") + c, v);
            std::vector<std::pair<const char*, const char*>> campos;
            for (const auto& [a, b] : pares)
                campos.emplace_back(a.c_str(), b.c_str());
            // An empty problemas list is the pass condition; its lines are printed with the layout
            // name when it is not empty.
            const layoutsdemo::Preparado preparado(layout, campos, Variaveis);
            EXPECT_TRUE(preparado.problemas.isEmpty()) << m.nome << ": " << preparado.problemas.join(u'\n').toStdString();
            if (m.barras && descricao.size() == 120) {
                EXPECT_TRUE(layoutsdemo::leu(reporttest::decode(layout.renderPage(0, 203)), produto.codigobarra));
            }
        }
    }
}

} // namespace
