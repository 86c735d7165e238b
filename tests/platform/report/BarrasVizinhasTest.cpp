// Barcodes of neighbouring tags on one strip, on the program's own layouts: each tag decides alone whether its
// barcode prints (one that does not fit is left out and asked about, the others keep their bars) and with which
// module, and each symbol's quiet zone lies inside its own tag, never in the blank its neighbour counts too.
#include "platform/report/BarcodeCheck.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/PageRenderer.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/platform/report/ReportTestTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// The modules the page's barcodes BarCode1..3 print with at `dpi`.
std::vector<int> modulos(const report::PreparedPage& pagina, int dpi)
{
    const std::vector<int> todos = report::PageRenderer::barcodeModules(pagina, dpi / 25.4);
    std::vector<int> m;
    for (const char* nome : {"BarCode1", "BarCode2", "BarCode3"})
        for (size_t i = 0; i < pagina.items.size(); ++i)
            if (pagina.items[i].name == L(nome))
                m.push_back(todos[i]);
    return m;
}

// Tag `i` of a strip of three tags `passo` mm apart, over the rows `topo` .. `topo + altura` mm: only whole
// pixels inside the tag.
QImage etiqueta(const QImage& pagina, int dpi, double passo, int i, double topo, double altura)
{
    const double k = dpi / 25.4;
    const int de = int(std::ceil(i * passo * k));
    const int ate = int(std::floor((i + 1) * passo * k));
    return pagina.copy(de, int(std::lround(topo * k)), ate - de, int(std::lround(altura * k)));
}

// The three products of a row of tags, one code each, as the product pickers fill the slots.
struct Produtos {
    std::vector<std::string> nomes;
    std::vector<std::pair<const char*, const char*>> campos;
};
Produtos produtos(const char* a, const char* b, const char* c)
{
    const char* codigos[] = {a, b, c};
    const std::pair<const char*, const char*> outros[] = {{"descricao", "CAMISETA BASICA"},
                                                          {"preco", "49.90"},
                                                          {"codproduto", "42"},
                                                          {"codalternativoa", "REF000006-G"},
                                                          {"nomecolecao", "VERAO"}};
    Produtos p;
    std::vector<const char*> valores;
    for (int i = 1; i <= 3; ++i) {
        const std::string conjunto = "frxDBDatasetProduto" + std::to_string(i) + ".";
        p.nomes.push_back(conjunto + "codigobarra");
        valores.push_back(codigos[i - 1]);
        for (const auto& [campo, valor] : outros) {
            p.nomes.push_back(conjunto + campo);
            valores.push_back(valor);
        }
    }
    for (size_t i = 0; i < p.nomes.size(); ++i)
        p.campos.emplace_back(p.nomes[i].c_str(), valores[i]);
    return p;
}

} // namespace

// The detachable three-across tags at 203 dpi: Code 128 of 8 digits fits a tag at two dots, one of 13 digits does
// not. Wherever the long code stands, the other two tags print their bars (read back by zbar, each in its own
// tag) and only the long one is asked about.
TEST(BarrasVizinhas, OneTagThatDoesNotFitLeavesTheOthersTheirBars)
{
    report::Layout& layout =
        report::layout(QStringLiteral("TDMModelosEtiqueta"), QStringLiteral("frxR10x6Destacavel3EtiquetasMod3"));
    const char* longo = "7891234567895";
    const char* curtos[] = {"96385074", "78000018"};
    for (int onde = 0; onde < 3; ++onde) {
        SCOPED_TRACE(testing::Message() << "13 digits on tag " << onde + 1);
        std::vector<const char*> codigos;
        for (int i = 0, c = 0; i < 3; ++i)
            codigos.push_back(i == onde ? longo : curtos[c++]);
        const auto campos = produtos(codigos[0], codigos[1], codigos[2]);
        layoutsdemo::Preparado preparado(layout, campos.campos, {});
        const report::PreparedReport& r = *layout.preparedReport();
        const std::vector<int> m = modulos(preparado.pagina(), 203);
        ASSERT_EQ(m.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(m[size_t(i)] > 0, i != onde) << "tag " << i + 1 << " module " << m[size_t(i)];
        // The two short codes, alike in boxes alike, print alike.
        std::vector<int> impressos;
        for (int i = 0; i < 3; ++i)
            if (i != onde)
                impressos.push_back(m[size_t(i)]);
        EXPECT_EQ(impressos.front(), impressos.back());

        const QString pergunta = report::missingBarcodes(r, 203);
        EXPECT_TRUE(pergunta.contains(L(longo))) << pergunta.toStdString();
        for (const char* curto : curtos)
            EXPECT_FALSE(pergunta.contains(L(curto))) << pergunta.toStdString();

        const QImage pagina = layout.renderPage(0, 203);
        for (int i = 0; i < 3; ++i) {
            const QStringList lidos = reporttest::decode(etiqueta(pagina, 203, 100.0 / 3, i, 26, 15));
            if (i == onde)
                EXPECT_TRUE(lidos.filter(QStringLiteral("CODE-128")).isEmpty()) << lidos.join(u'|').toStdString();
            else
                EXPECT_TRUE(lidos.contains(QStringLiteral("CODE-128:") + L(codigos[size_t(i)])))
                    << "tag " << i + 1 << ": " << lidos.join(u'|').toStdString();
        }
    }
}

// The same strip at 300 dpi: each tag takes the widest module its own box holds, whatever its neighbours print.
// Codes of 8 digits (79 modules) take four dots (0.339 mm) beside one of 13, which takes two; one of 14 (Code 128
// C, 112 modules) takes three, its quiet zones in its tag's share of the blank. Each reads back from its own tag.
TEST(BarrasVizinhas, EachTagTakesTheWidestModuleItsOwnBoxHolds)
{
    report::Layout& layout =
        report::layout(QStringLiteral("TDMModelosEtiqueta"), QStringLiteral("frxR10x6Destacavel3EtiquetasMod3"));
    const struct {
        const char* codigos[3];
        std::vector<int> modulos;
    } casos[] = {
        {{"96385074", "78000018", "7891234567895"}, {4, 4, 2}},
        {{"96385074", "7891234567895", "78000018"}, {4, 2, 4}},
        {{"17891234567892", "96385074", "78000018"}, {3, 4, 4}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.codigos[0] << ' ' << c.codigos[1] << ' ' << c.codigos[2]);
        const auto campos = produtos(c.codigos[0], c.codigos[1], c.codigos[2]);
        layoutsdemo::Preparado preparado(layout, campos.campos, {});
        EXPECT_EQ(modulos(preparado.pagina(), 300), c.modulos);
        EXPECT_EQ(report::missingBarcodes(*layout.preparedReport(), 300), QString());
        const QImage pagina = layout.renderPage(0, 300);
        for (int i = 0; i < 3; ++i) {
            const QImage tag = etiqueta(pagina, 300, 100.0 / 3, i, 26, 15);
            EXPECT_EQ(reporttest::measureBars(tag).module, c.modulos[size_t(i)]) << "tag " << i + 1;
            EXPECT_TRUE(reporttest::decode(tag).contains(QStringLiteral("CODE-128:") + L(c.codigos[i])))
                << "tag " << i + 1 << ": " << reporttest::decode(tag).join(u'|').toStdString();
        }
    }
}

// The 3 x 2 cm MOD 17 strip at 300 dpi: three tags 35.33 mm apart, each a Code 39 box 0.7 mm from its tag's
// edges. Cut at the tag pitch, each tag keeps before and after its bars at least the least quiet zone the program
// prints Code 39 with, and its barcode reads back from its own tag alone.
TEST(BarrasVizinhas, EachTagsQuietZoneLiesInsideItsOwnTag)
{
    report::Layout& layout = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frxR3por1MOD17"));
    const int menor = report::leastQuietZoneModules(report::Symbology::Code39).first;
    for (const char* codigo : {"78000018", "034000000005", "7891234567895"}) {
        SCOPED_TRACE(codigo);
        const auto campos = produtos(codigo, codigo, codigo);
        layoutsdemo::Preparado preparado(layout, campos.campos, {});
        ASSERT_EQ(report::missingBarcodes(*layout.preparedReport(), 300), QString());
        const QImage pagina = layout.renderPage(0, 300);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "tag " << i + 1);
            const QImage tag = etiqueta(pagina, 300, 106.0 / 3, i, 9.9, 10.8);
            const reporttest::BarInk tinta = reporttest::measureBars(tag);
            ASSERT_GE(tinta.first, 0);
            ASSERT_EQ(tinta.module, 2);
            EXPECT_GE(tinta.leftMargin(), menor * tinta.module);
            EXPECT_GE(tinta.rightMargin(), menor * tinta.module);
            EXPECT_TRUE(reporttest::decode(tag).contains(QStringLiteral("CODE-39:") + L(codigo)));
        }
    }
}
