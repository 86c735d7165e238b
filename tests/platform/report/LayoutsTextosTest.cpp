// What the shipped layouts print from given values: a caption (or the "@" of an instagram name) only beside a
// value, "1 dia" in the singular, the offer poster's earlier price and savings only when there is an earlier
// price, the nutrition label's ingredient line only with ingredients, and the corrected Portuguese of their fixed
// texts.
#include "platform/report/LayoutRegistry.h"
#include "tests/platform/report/LayoutsDemo.h"

#include <gtest/gtest.h>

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
         {{"MemoInstagram1", "@mercadinho.sj"}, {"MemoInstagram2", "@mercadinho.sj"}}},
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
    const char* const erradas[] = {"Á VISTA", "Á Vista", "Á Prazo", "BRAZIL", "VALIDA EM QUANTO"};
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
                }
    }
    EXPECT_GT(vistos, 1000);
}

} // namespace
