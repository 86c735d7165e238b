// Both labels that build a weighed-product code, printed through the dispatcher for products whose codes differ
// by trailing zeros or by a leading 9, at two weights each: every code read back from the printed page (zbar)
// belongs to one product and one weight, and a product whose code the format cannot hold apart from another is
// refused before anything is asked or sent.
#include "dispatch/Imprimir.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/RecordingSink.h"
#include "shell/ContextoImpressao.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"

#include <QMap>
#include <algorithm>
#include <gtest/gtest.h>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

class CodigoPesadoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja = std::make_unique<Loja>(QStringLiteral("dispatch_codigo_pesado"));
        loja->conexao().execute(L("INSERT INTO produto (codproduto, descricao, preco, unidademedida) VALUES "
                                  "(8, 'MORTADELA KG', 19.9, 'KG'), (80, 'PICANHA KG', 89.9, 'KG'), "
                                  "(800, 'ALCATRA KG', 49.9, 'KG'), (123456, 'COSTELA KG', 29.9, 'KG'), "
                                  "(1234567, 'QUEIJO MINAS KG', 39.9, 'KG'), (9000080, 'LINGUICA KG', 24.9, 'KG')"));
        loja->reabrirProdutos();
        loja->configurar(L("impressaounica"), true);
        loja->configurar(L("imagemproduto"), QString());
    }

    std::unique_ptr<Loja> loja;
};

} // namespace

TEST_F(CodigoPesadoTest, EveryWeighedCodeIsOneProductAndOneWeight)
{
    const struct {
        const char* modelo;
        const char* digitos; // the product codes' range in the refusal
        std::initializer_list<int> recusados;
        const char* codigo80; // product 80 at 1,5
    } etiquetas[] = {
        {"4cm Largura x 4cm Altura = 1 Etiqueta MOD 16", "de 1 a 999999 (até 6 dígitos)", {1234567, 9000080},
         "9000080000150"},
        {"6cm Largura x 4cm Altura = 1 Etiqueta MOD3", "de 1 a 9999999 (até 7 dígitos)", {}, "0000080001500"},
    };
    const int produtos[] = {8, 80, 800, 123456, 1234567, 9000080};
    const char* const pesos[] = {"1,5", "2,25"};

    for (const auto& e : etiquetas) {
        SCOPED_TRACE(e.modelo);
        QMap<QString, QString> deQuem; // code read -> product and weight
        for (const int codproduto : produtos) {
            const bool recusado = std::find(e.recusados.begin(), e.recusados.end(), codproduto) != e.recusados.end();
            for (const char* peso : pesos) {
                SCOPED_TRACE(testing::Message() << codproduto << " " << peso);
                loja->novoTrabalho();
                ContextoImpressao.ModeloImpressao = L(e.modelo);
                ASSERT_TRUE(loja->irPara(codproduto));
                ModalAnswerer d;
                if (recusado)
                    d.expect().clickButton(L("OK"));
                else
                    d.expect().expectName(L("InputBox")).typeText(L(peso)).clickButton(L("OK"));
                ImprimirEtiqueta(loja->janela(), 0);
                ASSERT_TRUE(d.done());
                const auto& jobs = loja->gravador().jobs();
                if (recusado) {
                    EXPECT_TRUE(jobs.empty());
                    EXPECT_EQ(d.shown().at(0).text,
                              L("O código do produto %1 não cabe no código de barras de peso desta etiqueta, que "
                                "leva códigos de produto %2. Nada foi impresso.")
                                  .arg(codproduto)
                                  .arg(L(e.digitos)));
                    continue;
                }
                ASSERT_EQ(jobs.size(), 1u);
                ASSERT_TRUE(jobs[0].report);
                const QStringList lidos =
                    reporttest::decode(report::PageRenderer::toImage(jobs[0].report->pages.at(0), 300));
                ASSERT_EQ(lidos.size(), 1) << lidos.join(u'|').toStdString();
                ASSERT_TRUE(lidos[0].startsWith(L("CODE-128:"))) << lidos[0].toStdString();
                const QString codigo = lidos[0].section(u':', 1);
                EXPECT_EQ(codigo.size(), 13) << codigo.toStdString();
                const QString quem = QStringLiteral("%1 a %2").arg(codproduto).arg(L(peso));
                EXPECT_FALSE(deQuem.contains(codigo))
                    << codigo.toStdString() << " de " << quem.toStdString() << " e de "
                    << deQuem.value(codigo).toStdString();
                deQuem.insert(codigo, quem);
                if (codproduto == 80 && QLatin1String(peso) == QLatin1String("1,5")) {
                    EXPECT_EQ(codigo, L(e.codigo80));
                }
            }
        }
        EXPECT_EQ(deQuem.size(), 2 * (6 - int(e.recusados.size())));
    }
}
