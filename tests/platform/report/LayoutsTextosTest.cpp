// What the shipped layouts print from given values: a caption (or the "@" of an instagram name) only beside a
// value, "1 dia" in the singular, the offer poster's earlier price and savings only when there is an earlier
// price, the nutrition label's ingredient line only with ingredients, and the corrected Portuguese of their fixed
// texts.
#include "platform/report/LayoutRegistry.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/TextFitting.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/platform/report/ReportTestTools.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <optional>

namespace {

using Pares = std::vector<std::pair<const char*, const char*>>; // as layoutsdemo::Pares, owning

struct Esperado {
    const char* objeto;
    std::optional<const char*> texto; // nullopt: the object is not printed
};

struct Caso {
    const char* dono;
    const char* nome;
    Pares campos;
    Pares variaveis;
    std::vector<Esperado> esperados;
};

const char* const kCnpj = "12.345.678/0001-90";
const char* const kTelefone = "(11) 3333-4444";

TEST(LayoutsTextosTest, CaptionsPluralsAndFixedTextsPrintAsWritten)
{
    const Caso casos[] = {
        // A caption in its own box is printed with its value only.
        {"TFEtiquetasComComposicao", "frxRTag3x1compcomtamanho",
         {{"frxDBDataset1.telefoneemitente", ""}, {"frxDBDataset1.cnpjcpfemitente", kCnpj}},
         {},
         {{"MemoTel1", std::nullopt}, {"MemoTel3", std::nullopt}, {"MemoCNPJ1", "CNPJ:"}, {"MemoCnpjCpf1", kCnpj}}},
        {"TFEtiquetasComComposicao", "frxRTag3x1compcomtamanho",
         {{"frxDBDataset1.telefoneemitente", kTelefone}, {"frxDBDataset1.cnpjcpfemitente", ""}},
         {},
         {{"MemoTel2", "TEL.:"}, {"MemoTelefone2", kTelefone}, {"MemoCNPJ2", std::nullopt}}},
        {"TDMModelosEtiqueta", "frxRTag4x1Personalizada", {{"frxDBDataset1.cnpjcpfemitente", ""}}, {},
         {{"MemoCNPJ1", std::nullopt}, {"MemoCNPJ4", std::nullopt}}},
        {"TFEtiquetasComComposicao", "frxRTag4x1composicaomanual", {{"frxDBDataset1.cnpjcpfemitente", kCnpj}}, {},
         {{"MemoCNPJ1", "CNPJ"}, {"MemoCnpjCpf1", kCnpj}}},
        // The composition label: the alternative CNPJ of the settings, when there is one, in place of the
        // issuer's; the caption goes with whichever is printed.
        {"TFEtiquetaDeComposicaoMOD2", "frxREtiquetaComposicaoMOD1", {{"frxDBDataset1.cnpjcpfemitente", ""}},
         {{"cnpjcpf", "98.765.432/0001-10"}},
         {{"MemoCNPJ", "CNPJ"}, {"MemoCnpjCpfAlternativo", "98.765.432/0001-10"}, {"MemoCnpjCpf", std::nullopt}}},
        {"TFEtiquetaDeComposicaoMOD2", "frxREtiquetaComposicaoMOD1", {{"frxDBDataset1.cnpjcpfemitente", kCnpj}},
         {{"cnpjcpf", ""}},
         {{"MemoCNPJ", "CNPJ"}, {"MemoCnpjCpf", kCnpj}, {"MemoCnpjCpfAlternativo", std::nullopt}}},
        {"TFEtiquetaDeComposicaoMOD2", "frxREtiquetaComposicaoMOD1", {{"frxDBDataset1.cnpjcpfemitente", ""}},
         {{"cnpjcpf", ""}}, {{"MemoCNPJ", std::nullopt}}},
        // The clothing tags' "@" of the shop's instagram.
        {"TFImprimeEtiqueta", "frx4x7", {{"frxDBDQDadosEmitente.instagram", ""}}, {},
         {{"MemoInstagram1", std::nullopt}, {"MemoInstagram2", std::nullopt}}},
        {"TFImprimeEtiqueta", "frx4x7MOD2", {{"frxDBDQDadosEmitente.instagram", ""}}, {},
         {{"MemoInstagram1", std::nullopt}, {"MemoInstagram2", std::nullopt}}},
        {"TFImprimeEtiqueta", "frx4x7MOD2", {{"frxDBDQDadosEmitente.instagram", "mercadinho.sj"}}, {},
         {{"MemoInstagram1", "@mercadinho.sj"}, {"MemoInstagram2", "@mercadinho.sj"},
          {"MemoInstagramComArroba1", std::nullopt}}},
        // Typed with its "@", the name prints with one.
        {"TFImprimeEtiqueta", "frx4x7", {{"frxDBDQDadosEmitente.instagram", "@boacompra"}}, {},
         {{"MemoInstagram1", std::nullopt}, {"MemoInstagramComArroba1", "@boacompra"},
          {"MemoInstagramComArroba2", "@boacompra"}}},
        {"TFImprimeEtiqueta", "frx4x7MOD2", {{"frxDBDQDadosEmitente.instagram", " @boacompra"}}, {},
         {{"MemoInstagram2", std::nullopt}, {"MemoInstagramComArroba2", " @boacompra"}}},
        // A caption and its value in one text: not printed without the value ("Procedência:", the hour's
        // "  :  " of a time edit left blank, "Ref.:", "Prat:").
        {"TFImprimeEtiqueta", "frxEtiquetaAcougue6x9",
         {{"frxDBEtiquetaAcougue.procedencia", ""}, {"frxDBEtiquetaAcougue.validadeemdias", "1"}},
         {{"HORADEFABRICACAO", "  :  "}},
         {{"MemoProcedencia", std::nullopt}, {"MemoHoraPesagem", std::nullopt},
          {"MemoValidadeDiasUmDia", "Validade: 1 dia"}}},
        {"TFImprimeEtiqueta", "frxEtiquetaAcougue6x9",
         {{"frxDBEtiquetaAcougue.procedencia", "FRIGORÍFICO BOM SABOR"}}, {{"HORADEFABRICACAO", "14:35"}},
         {{"MemoProcedencia", "Procedência: FRIGORÍFICO BOM SABOR"}, {"MemoHoraPesagem", "Hora Pesagem: 14:35"}}},
        {"TFImprimeEtiqueta", "frxReportEAN1340x40", {{"frxDBDatasetProduto1.codalternativoa", ""}}, {},
         {{"MemoReferencia", std::nullopt}}},
        {"TFProdutosA4MOD2", "frxREtiqueta22x1A4", {}, {{"1localizacao1", ""}, {"descricao1", "ARROZ"}},
         {{"MemoLocalizacao1_1", ""}, {"MemoDescricao1", "ARROZ"}}},
        // Headings go with what they head.
        {"TFImprimeEtiqueta", "frx6X9Padaria", {{"frxDBEtiquetaAcougue.ingredientes", ""}}, {},
         {{"MemoTituloIngredientes", std::nullopt}}},
        {"TDMModelosEtiqueta", "frx11x7AcougueProd", {{"frxDBDataset1.codigobarra", ""}}, {},
         {{"MemoCodigoBarras", std::nullopt}}},
        {"TDMModelosEtiqueta", "frx11x7AcougueProd", {{"frxDBDataset1.codigobarra", "7891234567895"}}, {},
         {{"MemoCodigoBarras", "Código de Barras"}}},
        // "1 dia", never "1 Dias".
        {"TFImprimeEtiqueta", "frx6cm4cmAcougueIma", {{"frxDBEtiquetaAcougue.validadeemdias", "1"}}, {},
         {{"MemoValidade", std::nullopt}, {"MemoValidadeUmDia", "Validade: 1 dia | Manter Congelado -18º"}}},
        {"TFImprimeEtiqueta", "frxREan133por1MOD21", {{"frxDBDataset1.validade", "1"}}, {{"fabricacao", "14/12/2026"}},
         {{"MemoFabricacao1", std::nullopt}, {"MemoFabricacao3UmDia", "Fab: 14/12/2026 - 1 dia"}}},
        {"TFImprimeEtiqueta", "frxREan133por1MOD21", {{"frxDBDataset1.validade", "30"}}, {{"fabricacao", "14/12/2026"}},
         {{"MemoFabricacao2", "Fab: 14/12/2026 - 30 Dias"}, {"MemoFabricacao2UmDia", std::nullopt}}},
        // "CNPJ: ...  Tel.: ..." in one box: each half only with its value.
        {"TFImprimeEtiqueta", "frx6cm4cmAcougue",
         {{"frxDBDataset1.cnpjcpfemitente", kCnpj}, {"frxDBDataset1.telefoneemitente", kTelefone},
          {"frxDBEtiquetaAcougue.validadeemdias", "1"}},
         {},
         {{"MemoCnpjTelefone", "CNPJ: 12.345.678/0001-90  Tel.: (11) 3333-4444"},
          {"MemoCnpjTelefoneSoCnpj", std::nullopt},
          {"MemoValidade", std::nullopt},
          {"MemoValidadeUmDia", "Validade: 1 dia"}}},
        {"TFImprimeEtiqueta", "frx6cm4cmAcougue",
         {{"frxDBDataset1.cnpjcpfemitente", kCnpj}, {"frxDBDataset1.telefoneemitente", ""},
          {"frxDBEtiquetaAcougue.validadeemdias", "3"}},
         {},
         {{"MemoCnpjTelefone", std::nullopt},
          {"MemoCnpjTelefoneSoCnpj", "CNPJ: 12.345.678/0001-90"},
          {"MemoCnpjTelefoneSoTel", std::nullopt},
          {"MemoValidade", "Validade: 3 dias"},
          {"MemoValidadeUmDia", std::nullopt}}},
        {"TFImprimeEtiqueta", "frx6cm4cmAcougue",
         {{"frxDBDataset1.cnpjcpfemitente", ""}, {"frxDBDataset1.telefoneemitente", ""}},
         {},
         {{"MemoCnpjTelefone", std::nullopt}, {"MemoCnpjTelefoneSoCnpj", std::nullopt},
          {"MemoCnpjTelefoneSoTel", std::nullopt}}},
        {"TFImprimeEtiqueta", "frx6X9Padaria", {{"frxDBDataset1.telefoneemitente", ""}}, {},
         {{"MemoTelefone", std::nullopt}}},
        {"TFImprimeEtiqueta", "frxEtiqueta3x2Acougue", {{"frxDBDataset1.validade", "1"}}, {},
         {{"MemoValidade2", std::nullopt}, {"MemoValidade2UmDia", "Congelado: 1 dia"}}},
        // The offer poster: no "De:" and no "Economize" without an earlier price.
        {"TDMModelosEtiqueta", "frxOfertaA4EmPe",
         {{"frxDBDataset1.preco", "19.9"}, {"frxDBDataset1.precoantigo", "0"}, {"frxDBDataset1.economize", "0"}},
         {},
         {{"MemoDe", std::nullopt}, {"MemoEconomize", std::nullopt}}},
        {"TDMModelosEtiqueta", "frxOfertaA4EmPe",
         {{"frxDBDataset1.preco", "19.9"}, {"frxDBDataset1.precoantigo", "24.9"}, {"frxDBDataset1.economize", "5"}},
         {},
         {{"MemoDe", "De: R$ 24,90"}, {"MemoEconomize", "Economize R$ 5,00"}}},
        // The weighed label's ingredient line is not a bare heading.
        {"TFImprimeEtiqueta", "frxREtiqueta60x40AplicacaoMod7", {{"frxDBDataset1.ingredientes", "Ingredientes "}},
         {},
         {{"MemoIngredientes", std::nullopt}}},
        {"TFImprimeEtiqueta", "frxREtiqueta60x40AplicacaoMod7",
         {{"frxDBDataset1.ingredientes", "Ingredientes CARNE SUINA, SAL"}},
         {},
         {{"MemoIngredientes", "Ingredientes CARNE SUINA, SAL"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        report::Layout& layout = report::layout(QLatin1String(c.dono), QLatin1String(c.nome));
        const layoutsdemo::Preparado preparado(layout, c.campos, c.variaveis);
        const report::PreparedPage& pagina = preparado.pagina();
        for (const Esperado& e : c.esperados) {
            const report::PreparedItem* item = nullptr;
            for (const report::PreparedItem& i : pagina.items)
                if (i.name.compare(QLatin1String(e.objeto), Qt::CaseInsensitive) == 0)
                    item = &i;
            if (!e.texto)
                EXPECT_EQ(item, nullptr) << e.objeto << " printed '" << (item ? item->text.toStdString() : "") << "'";
            else if (item == nullptr)
                ADD_FAILURE() << e.objeto << " not printed";
            else
                EXPECT_EQ(item->text.toStdString(), *e.texto) << e.objeto;
        }
    }
}

// Fixed texts of the labels in correct Portuguese.
TEST(LayoutsTextosTest, FixedTextsAreSpeltRight)
{
    const char* const erradas[] = {"Á VISTA", "Á Vista", "Á Prazo", "BRAZIL", "VALIDA EM QUANTO", "ESTERELIZ",
                                   "Liquido", "LIQUIDO", "Distribuido", "Valido ", "VALIDO ", "À Prazo", "À PRAZO", "à Prazo",
                                   "à prazo"};
    // "à vista" takes its accent; a word alone, not inside another ("PROMOÇÃO VISTA" is not one).
    static const QRegularExpression semCrase(QStringLiteral("(^|[^\\wÀ-ÿ])A (VISTA|Vista|vista)\\b"));
    int vistos = 0;
    for (const QString& id : report::LayoutRegistry::instance().available()) {
        const report::LayoutDefinition& d = report::layout(id.section(u'/', 0, 0), id.section(u'/', 1)).definition();
        for (const report::PageDefinition& p : d.pages)
            for (const report::Band& b : p.bands)
                for (const report::LayoutObject& o : b.objects) {
                    ++vistos;
                    for (const char* errada : erradas)
                        EXPECT_FALSE(o.text().contains(QString::fromUtf8(errada)))
                            << id.toStdString() << " " << o.name().toStdString() << ": " << o.text().toStdString();
                    EXPECT_FALSE(o.text().contains(semCrase))
                        << id.toStdString() << " " << o.name().toStdString() << ": " << o.text().toStdString();
                }
    }
    EXPECT_GT(vistos, 1000);
}

} // namespace

namespace {

const report::PreparedItem* impresso(const report::PreparedPage& pagina, const char* nome)
{
    for (const report::PreparedItem& i : pagina.items)
        if (i.name.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

// Texts that are cut, shortened, split or crowded on the labels where shops print long values: the shop's
// website on the composition tags, a price of four digits on the 65-label sheet, the description on the A4
// posters and on the 16-offer sheet, the shop's name on the 3,3 cm tags.
TEST(LayoutsTextosTest, LongValuesPrintWholeAndLegible)
{
    const char* const site = "WWW.MERCADINHOSAOJOSE.COM.BR";
    const struct {
        const char* dono;
        const char* nome;
        const char* variavel;
        const char* objeto;
    } tags[] = {{"TDMModelosEtiqueta", "frxRTag4x1Personalizada", "rodape1", "MemoRodape1"},
                {"TFEtiquetasComComposicao", "frxComposicao4x1", "Rodape1", "MemoRodape1"},
                {"TFEtiquetasComComposicao", "frxRTag4x1EmitenteAlternativoMod2", "site", "MemoSite1"}};
    for (const auto& t : tags) {
        SCOPED_TRACE(t.nome);
        report::Layout& layout = report::layout(QLatin1String(t.dono), QLatin1String(t.nome));
        const std::pair<const char*, const char*> variaveis[] = {{t.variavel, site}};
        const layoutsdemo::Preparado p(layout, {}, variaveis);
        const report::PreparedItem* rodape = impresso(p.pagina(), t.objeto);
        ASSERT_NE(rodape, nullptr);
        // Whole (line breaks after its dots print nothing), at no less than 4 pt.
        EXPECT_EQ(QString(rodape->text).remove(QChar(0x200B)).toStdString(), site);
        EXPECT_GE(rodape->font.size, 4);
        EXPECT_TRUE(reporttest::textFits(*rodape));
        layout.clearVariables();
    }

    // The 65-label sheet: a price of four digits beside one of two, the first no smaller than 3/4 of the second,
    // each on one line ("R$" above the value reads as two prices).
    {
        report::Layout& folha = report::layout(QStringLiteral("TFListaProdutosMarcador"),
                                               QStringLiteral("frxREtiquetas65x1ComPreco"));
        const std::pair<const char*, const char*> variaveis[] = {
            {"descricao1", "ARROZ"}, {"preco1", "1234.5"}, {"descricao2", "SAL"}, {"preco2", "12.9"}};
        const layoutsdemo::Preparado p(folha, {}, variaveis);
        const report::PreparedItem* grande = impresso(p.pagina(), "MemoPreco1");
        const report::PreparedItem* pequeno = impresso(p.pagina(), "MemoPreco2");
        ASSERT_TRUE(grande && pequeno);
        EXPECT_EQ(grande->text.toStdString(), "R$ 1.234,50");
        EXPECT_TRUE(reporttest::textFits(*grande));
        EXPECT_GE(grande->font.size, 0.75 * pequeno->font.size) << grande->font.size << " / " << pequeno->font.size;
        for (const report::PreparedItem* preco : {grande, pequeno}) {
            const double largura = report::PageRenderer::layoutBox(preco->rectMm, preco->rotation).width();
            const double linha = report::TextFitting::needed(preco->text, preco->font, 1e9, false).height();
            EXPECT_LT(report::TextFitting::needed(preco->text, preco->font, largura, preco->wordWrap).height(),
                      1.5 * linha)
                << preco->text.toStdString() << " takes more than one line";
        }
        folha.clearVariables();
    }

    // The A4 posters: a 120-character description takes lines before it shrinks, readable from the aisle.
    const QString longa = QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELÃ E PEDAÇOS DE AMENDOIM TORRADO "
                                         "PACOTE ECONÔMICO TAMANHO FAMÍLIA 400G");
    const std::string longaUtf8 = longa.toStdString();
    for (const char* cartaz : {"frxOfertaA4", "frxOfertaA4EmPe"}) {
        SCOPED_TRACE(cartaz);
        report::Layout& layout = report::layout(QStringLiteral("TDMModelosEtiqueta"), QLatin1String(cartaz));
        const std::pair<const char*, const char*> campos[] = {{"frxDBDataset1.descricao", longaUtf8.c_str()},
                                        {"frxDBDataset1.preco", "19.9"}};
        const layoutsdemo::Preparado p(layout, campos, {});
        const report::PreparedItem* descricao = impresso(p.pagina(), "MemoDescricao");
        ASSERT_NE(descricao, nullptr);
        EXPECT_EQ(descricao->text, longa);
        EXPECT_GE(descricao->font.size, 24);
    }

    // The A4 sheet of 16 offers: the description's box ends above its unit, whatever its length.
    {
        report::Layout& folha =
            report::layout(QStringLiteral("TFProdutosA4MOD3"), QStringLiteral("frxREtiqueta16x1A4"));
        const std::pair<const char*, const char*> variaveis[] = {{"nomeproduto1", longaUtf8.c_str()},
                                           {"unidademedida1", "UND"}, {"preco1", "R$ 1.234,50"}};
        const layoutsdemo::Preparado p(folha, {}, variaveis);
        const report::PreparedItem* descricao = impresso(p.pagina(), "Memo1");
        const report::PreparedItem* unidade = impresso(p.pagina(), "Memo3");
        ASSERT_TRUE(descricao && unidade);
        EXPECT_FALSE(descricao->rectMm.intersects(unidade->rectMm));
        EXPECT_TRUE(reporttest::textFits(*descricao));
        folha.clearVariables();
    }

    // The three 3,3 cm tags of a 100 mm strip: every object of tag k lies inside tag k, clear of the cuts.
    {
        report::Layout& tira = report::layout(QStringLiteral("TFEtiquetasComComposicao"),
                                              QStringLiteral("frxRTag3x1compcomtamanho"));
        const std::pair<const char*, const char*> variaveis[] = {{"razaosocialnome1", "SUPERMERCADO "},
                                           {"razaosocialnome2", "SÃO JOSÉ COMÉRCIO DE ALIMENTOS LTDA"}};
        const layoutsdemo::Preparado p(tira, {}, variaveis);
        const double largura = p.pagina().sizeMm.width() / 3;
        for (const report::PreparedItem& i : p.pagina().items) {
            const int k = i.name.right(1).toInt();
            const int tag = k == 0 ? 0 : (k + (i.name.startsWith(QLatin1String("Picture")) ? 1 : 0)) /
                                             (i.name.startsWith(QLatin1String("Picture")) ? 2 : 1);
            if (tag < 1 || tag > 3)
                continue;
            EXPECT_GE(i.rectMm.left(), largura * (tag - 1)) << i.name.toStdString();
            EXPECT_LE(i.rectMm.right(), largura * tag - 0.5) << i.name.toStdString();
        }
        tira.clearVariables();
    }
}

} // namespace
