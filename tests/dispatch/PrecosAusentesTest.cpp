// Labels of the current product that print its resale price as a price: a product without one (0, the column's
// default, or none at all) is refused before anything is asked, naming the product and the missing price, and
// nothing prints; a phone request is refused with the same reason. A product with a resale price prints as
// before. Through the dispatcher on a small test shop; jobs are recorded.
#include "dispatch/Imprimir.h"
#include "shell/ContextoImpressao.h"
#include "shell/runs/ImpressaoMobile.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

using lojateste::Loja;

// Failures show texts as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
using testsupport::ModalAnswerer;

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

inline constexpr int CodSemRevenda = lojateste::CodArroz;      // resale price 0, the column's default
inline constexpr int CodRevendaNula = lojateste::CodSemBarras; // resale price NULL
inline constexpr int CodComPrecos = lojateste::CodCafe;        // 15,49 and 14,90

class PrecosAusentesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja = std::make_unique<Loja>(QStringLiteral("dispatch_precos_ausentes"));
        loja->conexao().execute(QStringLiteral("UPDATE produto SET precorevenda = 14.90 WHERE codproduto = 101"));
        loja->conexao().execute(QStringLiteral("UPDATE produto SET precorevenda = NULL WHERE codproduto = 103"));
        loja->reabrirProdutos();
        loja->configurar(QStringLiteral("impressaounica"), true);
        loja->configurar(QStringLiteral("imagemproduto"), QString());
    }
    void TearDown() override { loja.reset(); }

    // The model set and the product current, as the print buttons leave them.
    void produto(int codigo, const QString& modelo)
    {
        loja->novoTrabalho();
        ASSERT_TRUE(loja->irPara(codigo));
        ContextoImpressao.ModeloImpressao = modelo;
    }
    int tamanho() { return int(loja->janela().ZQuery1->fieldByName(L("codigobarra")).asString().size()); }

    std::unique_ptr<Loja> loja;
};

struct ModeloComPrecos {
    const char* modelo;
    const char* layout;  // printed for a product with a resale price (nullptr: it asks first; tested elsewhere)
    const char* revenda; // what the label calls the resale price
};

const ModeloComPrecos Modelos[] = {
    {"Gondola ou 3 Carreiras Preco a Prazo", nullptr, "Preço À Vista"},
    {"10cm Largura x 3cm  Altura = 1 Et. 2 Preços", "frxREAN13Gondola2P", "Preço Revenda"},
    {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 20", nullptr, "Preço Atacado"},
    {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 36", "frxR3por1MOD36", "Preço Cartão"},
    {"8cm Largura x 6cm Altura = 2 Etiquetas MOD2", "frxR8x6Mod22Precos", "Preço Revenda"},
    {"4cm Largura x 7cm Altura = 2 Etiquetas", "frx4x7", "Preço À Prazo"},
};

TEST_F(PrecosAusentesTest, AProductWithoutAPriceTheLabelPrintsIsRefusedByNameBeforeAnyQuestion)
{
    for (const ModeloComPrecos& m : Modelos) {
        const std::pair<int, const char*> semRevenda[] = {{CodSemRevenda, "102 - ARROZ TIPO 1 5KG"},
                                                          {CodRevendaNula, "103 - PAO FRANCES KG"}};
        for (const auto& [codigo, nome] : semRevenda) {
            SCOPED_TRACE(testing::Message() << m.modelo << " produto " << codigo);
            produto(codigo, L(m.modelo));
            ModalAnswerer dialogos;
            dialogos.expect().clickButton(L("OK"));
            ImprimirEtiqueta(loja->janela(), tamanho());
            EXPECT_TRUE(dialogos.done());
            // The refusal comes first: no term, quantity or choice is asked for a label that cannot print.
            ASSERT_EQ(dialogos.shown().size(), 1);
            EXPECT_EQ(dialogos.shown().front().text,
                      L("Impossível Gerar Etiqueta Sem %1: o produto %2 não tem \"Preço Revenda\" cadastrado. Nada foi "
                        "impresso.")
                          .arg(L(m.revenda), L(nome)));
            EXPECT_TRUE(loja->gravador().jobs().empty());
        }
        if (m.layout) {
            SCOPED_TRACE(testing::Message() << m.modelo << " com preço de revenda");
            produto(CodComPrecos, L(m.modelo));
            ModalAnswerer nenhum;
            ImprimirEtiqueta(loja->janela(), tamanho());
            ASSERT_EQ(loja->gravador().jobs().size(), 1u);
            EXPECT_EQ(loja->gravador().jobs().front().layoutName, L(m.layout));
        }
    }
}

// A phone request for such a label is refused with the reason, not left waiting on a message box.
TEST_F(PrecosAusentesTest, APhoneRequestWithoutTheResalePriceIsRefusedWithTheReason)
{
    produto(CodSemRevenda, L("3cm Largura x 2cm Altura = 3 Etiquetas MOD 36"));
    loja->janela().mobile = true;
    ModalAnswerer nenhum;
    try {
        ImprimirEtiqueta(loja->janela(), tamanho());
        ADD_FAILURE() << "the request was not refused";
    } catch (const PedidoMobileRecusado& e) {
        EXPECT_EQ(e.motivo(), L("produto 102 - ARROZ TIPO 1 5KG sem preço cartão (\"Preço Revenda\")"));
    }
    loja->janela().mobile = false;
    EXPECT_TRUE(loja->gravador().jobs().empty());
}

} // namespace
