// Every layout of the 3 x 2 cm strips MOD 16 to 42, of the two- and three-across picker labels and of the MOD 39/40
// pickers as a shop prints it: at its catalogue page size, rendered from products of the demo shop by the render-layout
// tool, every barcode (EAN-8, UPC-A, EAN-13, Code 128, Code 39) read back by zbar from a 203 dpi raster (300 dpi where
// 203 leaves the code out), and no text cut at descriptions of 3, 50 and 120 characters.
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

#include <map>

namespace {

// Converts a UTF-8 literal to QString.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// How a layout gets its products, which decides the --field and --slots arguments passed to the
// render.
enum class Fonte {
    Produto, // the current product row (and its barcode row)
    Slots,   // frxDBDatasetProduto1..3 from --slots
    Grade,   // frxDBProdutoGrade1..3 given as fields
    Lista,   // frxDBQListaProduto1..3 given as fields
};

// dono is the owner name given to the catalogue and the layout registry together with nome. Each
// value in tamanhos picks the demo product whose barcode has that length.
struct ModeloTira {
    const char* dono;
    const char* nome;
    Fonte fonte;
    std::vector<int> tamanhos; // barcode length of the product of each label (Produto: one); 0: no barcode read
};

// A length of 0 still renders the 13-digit product but expects zbar to read nothing from the
// layout. MOD 17's {13, 8, 13} puts an EAN-8 on the middle label.
const ModeloTira Layouts[] = {
    {"TFImprimeEtiqueta", "frxrprtEtDestacavel2x1LogoTopoMOD2", Fonte::Slots, {13, 13}},
    {"TFImprimeEtiqueta", "frxReportEtiquetaDestacavel2x1MOD2", Fonte::Slots, {13, 13}},
    {"TFImprimeEtiqueta", "frxrprtEtDestacavel2x1MOD3", Fonte::Slots, {13, 13}},
    {"TFImprimeEtiqueta", "frxREtiqueta3x1ComLogoMOD1", Fonte::Slots, {13, 13, 13}},
    {"TFImprimeEtiqueta", "frxREtiqueta3x1ComLogoComPreco", Fonte::Slots, {13, 13, 13}},
    {"TFImprimeEtiqueta", "frxREtiqueta3x1ComLogoMOD3", Fonte::Grade, {13, 13, 13}},
    {"TFImprimeEtiqueta", "frxR3por1MOD16Preco", Fonte::Produto, {0}},
    {"TFImprimeEtiqueta", "frxREan83por1MOD16", Fonte::Produto, {8}},
    {"TFImprimeEtiqueta", "frxREan123por1MOD16", Fonte::Produto, {12}},
    {"TFImprimeEtiqueta", "frxREan133por1MOD16", Fonte::Produto, {13}},
    {"TFImprimeEtiqueta", "frxREan143por1MOD16", Fonte::Produto, {14}},
    {"TFImprimeEtiqueta", "frxR3por1MOD17", Fonte::Slots, {13, 8, 13}},
    {"TFImprimeEtiqueta", "frx3cmx2cm3EtiquetasMOD30", Fonte::Produto, {13}},
    {"TFImprimeEtiqueta", "frxR3por1MOD32", Fonte::Produto, {13}},
    {"TFImprimeEtiqueta", "frxR3por1MOD34", Fonte::Slots, {13, 13, 13}},
    {"TFImprimeEtiqueta", "frxR3por1MOD36", Fonte::Produto, {13}},
    {"TFImprimeEtiqueta", "frxR3por1MOD37", Fonte::Produto, {14}},
    {"TFImprimeEtiqueta", "frxReport3CarreirasMOD42", Fonte::Produto, {12}},
    {"TDMModelosEtiqueta", "frxR3x2MOD28", Fonte::Produto, {0}},
    {"TDMModelosEtiqueta", "frxR3x2MOD29", Fonte::Produto, {13}},
    {"TDMModelosEtiqueta", "frxR3por2MOD30", Fonte::Slots, {13, 13, 13}},
    {"TDMModelosEtiqueta", "frxR3Ppor2MOD33", Fonte::Slots, {13, 12, 14}},
    {"TDMModelosEtiqueta", "frxR3por1MOD35", Fonte::Slots, {0, 0, 0}},
    {"TFProdutosEtiqueta3x1PrecoMod39", "frxR3por1MOD39", Fonte::Lista, {13, 13, 13}},
    {"TFProdutosEtiqueta3x1PrecoMod40", "frxR3por1MOD40", Fonte::Lista, {13, 13, 13}},
};

// What the dialogs and the lot hand the layouts.
const std::pair<const char*, const char*> Variaveis[] = {
    {"valor2", "12x R$ 1.028,81"},   {"valor1", "Aplicar 2x ao dia [uso externo]"}, {"aVista", "12345,67"},
    {"grade1", "Tam.: GG"},          {"grade2", "Tam.: PP"},                         {"grade3", "Tam.: 10"},
    {"tamanho1", "EXG"},             {"tamanho2", "P"},
    {"preco1aprazo", "R$ 1.234,57"}, {"preco1avista", "R$ 12.345,67"}, {"formapgto1", "Cartão"}, {"parcelas1", "10x"},
    {"preco2aprazo", "R$ 1,25"},     {"preco2avista", "R$ 12,50"},     {"formapgto2", "Cartão"}, {"parcelas2", "10x"},
    {"preco3aprazo", "R$ 99,99"},    {"preco3avista", "R$ 999,90"},    {"formapgto3", "Cartão"}, {"parcelas3", "10x"},
};
// Lot fields, passed only to frxR3por1MOD37.
const std::pair<const char*, const char*> CamposLote[] = {
    {"frxDBDadosLote.numerolote", "LT-2026-000123"},
    {"frxDBDadosLote.datavalidade", "2027-06-30"},
};

class LayoutsTiras3x2Test : public layoutsdemo::Teste {
protected:
    // The base fixture is given a database name of its own for this suite.
    LayoutsTiras3x2Test() : Teste(QStringLiteral("dispatch_tiras3x2_demo")) {}

    // Fields of one product as the grid and list datasets of label k carry them.
    QStringList camposDe(const char* ds, int k, const layoutsdemo::Produto& p) const
    {
        // For example ds "frxDBProdutoGrade" and k 2 give the prefix "frxDBProdutoGrade2.". The
        // description ends in k, so the three labels differ.
        const QString prefixo = QStringLiteral("%1%2.").arg(QLatin1String(ds)).arg(k);
        return {prefixo + QStringLiteral("codproduto=%1").arg(p.codproduto),
                prefixo + QStringLiteral("descricao=CAMISETA GOLA V ALGODAO PENTEADO %1").arg(k),
                prefixo + QStringLiteral("codigobarra=") + p.codigobarra,
                prefixo + QStringLiteral("cor=AZUL MARINHO"),
                prefixo + QStringLiteral("preco=12345,67"),
                prefixo + QStringLiteral("precorevenda=12999,90"),
                prefixo + QStringLiteral("codalternativoa=") + p.codalternativoa};
    }
};

TEST_F(LayoutsTiras3x2Test, EveryLayoutHasItsCatalogueSizeAndRendersFromTheDemoShopWithReadableBarcodes)
{
    for (const ModeloTira& m : Layouts) {
        SCOPED_TRACE(m.nome);
        layoutsdemo::confereTamanhoDoCatalogo(L(m.dono), L(m.nome));
        // The current product row follows the first label's length, or the 13-digit product when
        // that length is 0.
        const layoutsdemo::Produto& atual = produtos.at(m.tamanhos.front() ? m.tamanhos.front() : 13);
        // The current product's barcode is given to both the general dataset and the barcode
        // dataset, so either one a layout reads carries the same code.
        QStringList outros = {QStringLiteral("--field"), QStringLiteral("frxDBDataset1.codigobarra=") + atual.codigobarra,
                              QStringLiteral("--field"),
                              QStringLiteral("frxDBDCodigodeBarra.codigobarra=") + atual.codigobarra};
        QStringList codigosSlots;
        // Each label adds its product code to the --slots list. Slot layouts also get that label's
        // own barcode field, and grid and list layouts get the full field set for label i + 1.
        for (size_t i = 0; i < m.tamanhos.size(); ++i) {
            const layoutsdemo::Produto& p = produtos.at(m.tamanhos[i] ? m.tamanhos[i] : 13);
            codigosSlots << QString::number(p.codproduto);
            // A product with a pack code and a unit code: the slot prints the one this label is about.
            if (m.fonte == Fonte::Slots)
                outros << QStringLiteral("--field")
                       << QStringLiteral("frxDBDatasetProduto%1.codigobarra=%2").arg(i + 1).arg(p.codigobarra);
            if (m.fonte == Fonte::Grade || m.fonte == Fonte::Lista)
                for (const QString& c : camposDe(m.fonte == Fonte::Grade ? "frxDBProdutoGrade" : "frxDBQListaProduto",
                                                 int(i + 1), p))
                    outros << QStringLiteral("--field") << c;
        }
        if (m.fonte == Fonte::Slots)
            outros << QStringLiteral("--slots") << codigosSlots.join(u',');
        // The lot fields are added only when the layout is MOD 37.
        for (const auto& [campo, valor] : CamposLote)
            if (QLatin1String(m.nome) == QLatin1String("frxR3por1MOD37"))
                outros << QStringLiteral("--field") << L(campo) + u'=' + L(valor);
        const QString png = pasta.filePath(L(m.nome) + QStringLiteral(".png"));
        // The raster uses the dpi chosen per layout: 203, or 300 where 203 leaves the code out.
        const QImage imagem = layoutsdemo::renderizar(*banco,
                                                      {.dono = L(m.dono),
                                                       .nome = L(m.nome),
                                                       .codproduto = atual.codproduto,
                                                       .variaveis = Variaveis,
                                                       .outros = outros,
                                                       .dpi = layoutsdemo::dpiDasBarras(L(m.nome))},
                                                      png);
        ASSERT_FALSE(imagem.isNull());
        // Width in pixels = width in mm / 25.4 × dpi. For example 110 mm at 203 dpi gives
        // qRound(879.13) = 879.
        EXPECT_EQ(imagem.width(), qRound(LayoutDoCatalogo(L(m.dono), L(m.nome))->largura / 25.4 *
                                         layoutsdemo::dpiDasBarras(L(m.nome))));
        const QStringList lidos = reporttest::decodeFile(png);
        bool algum = false;
        // Every label with a non-zero length must have its code among those read. Layouts whose
        // lengths are all 0 must read nothing at all.
        for (int tamanho : m.tamanhos) {
            if (!tamanho)
                continue;
            algum = true;
            const QString codigo = produtos.at(tamanho).codigobarra;
            EXPECT_TRUE(layoutsdemo::leu(lidos, codigo)) << lidos.join(u' ').toStdString() << " / " << codigo.toStdString();
        }
        if (!algum) {
            EXPECT_TRUE(lidos.isEmpty()) << lidos.join(u' ').toStdString();
        }
    }
}

TEST_F(LayoutsTiras3x2Test, NoTextIsCutAtAnyDescriptionLength)
{
    const QString palavras = QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA E PEDACOS DE AMENDOIM "
                                            "TORRADO PACOTE FAMILIA ECONOMICO 400G LEVE MAIS PAGUE MENOS ");
    // "SAL", then the first 50 and the first 120 characters of the word list. Trimming drops a
    // space when a cut falls on one.
    const QString descricoes[] = {QStringLiteral("SAL"), palavras.left(50).trimmed(),
                                  (palavras + palavras).left(120).trimmed()};
    const QStringList campos = {QStringLiteral("codproduto"),  QStringLiteral("descricao"),
                                QStringLiteral("preco"),       QStringLiteral("precorevenda"),
                                QStringLiteral("codigobarra"), QStringLiteral("codalternativoa"),
                                QStringLiteral("unidademedida"), QStringLiteral("cor"),
                                QStringLiteral("nomefantasiaemitente"), QStringLiteral("razaosocialemitente")};
    const QStringList datasets = {QStringLiteral("frxDBDataset1"), QStringLiteral("frxDBDCodigodeBarra")};
    for (const ModeloTira& m : Layouts) {
        report::Layout& layout = report::layout(L(m.dono), L(m.nome));
        // Label k counts from 1. A label beyond the length list, or with length 0, takes the
        // 13-digit product.
        const auto produtoDoRotulo = [&](int k) -> const layoutsdemo::Produto& {
            const int tamanho = size_t(k - 1) < m.tamanhos.size() ? m.tamanhos[size_t(k - 1)] : 0;
            return produtos.at(tamanho ? tamanho : 13);
        };
        for (const QString& descricao : descricoes) {
            SCOPED_TRACE(testing::Message() << m.nome << " " << descricao.size());
            std::vector<std::unique_ptr<report::MemoryDataSource>> fontes;
            QStringList nomes = datasets;
            // Every dataset name any of these layouts might bind is filled, three of each family,
            // so each layout finds data under whichever names it uses.
            for (int k = 1; k <= 3; ++k)
                nomes << QStringLiteral("frxDBDatasetProduto%1").arg(k) << QStringLiteral("frxDBProdutoGrade%1").arg(k)
                      << QStringLiteral("frxDBQListaProduto%1").arg(k);
            for (const QString& ds : nomes) {
                // The trailing digit gives the label number; frxDBDCodigodeBarra has none and
                // counts as label 1.
                const int k = ds.back().isDigit() ? ds.back().digitValue() : 1;
                fontes.push_back(std::make_unique<report::MemoryDataSource>(ds, campos));
                // The values follow the order of campos.
                fontes.back()->addRow({999999, descricao, 12345.67, 12999.90, produtoDoRotulo(k).codigobarra,
                                       QStringLiteral("REF-ALTERNATIVA-12345"), QStringLiteral("UN"),
                                       QStringLiteral("AZUL MARINHO"), QStringLiteral("SUPERMERCADO BOM PRECO DO BAIRRO"),
                                       QStringLiteral("SUPERMERCADO BOM PRECO DO BAIRRO LTDA")});
                // The layout holds only a pointer; fontes owns the data sources. They are detached
                // below before fontes is destroyed at the end of this iteration.
                layout.setDataSource(ds, fontes.back().get());
            }
            report::MemoryDataSource lote(QStringLiteral("frxDBDadosLote"),
                                          {QStringLiteral("numerolote"), QStringLiteral("datavalidade")});
            lote.addRow({QStringLiteral("LT-2026-000123"), QDate(2027, 6, 30)});
            layout.setDataSource(lote.name(), &lote);
            for (const auto& [nome, valor] : Variaveis)
                layout.setVariable(L(nome), L(valor));
            const report::PreparedReport& r = layout.prepare();
            // Only the first page is checked for cut text.
            const QStringList problemas = reporttest::pageProblems(r.pages.at(0));
            EXPECT_TRUE(problemas.isEmpty()) << problemas.join(u'\n').toStdString();
            // The shared layout is left with no pointers to the sources freed at the end of this
            // pass, or to lote on the stack.
            for (const auto& f : fontes)
                layout.setDataSource(f->name(), nullptr);
            layout.setDataSource(lote.name(), nullptr);
        }
        // Variables are cleared once per layout, after all three description lengths, so none of
        // these values stays on the shared layout.
        layout.clearVariables();
    }
}

} // namespace
