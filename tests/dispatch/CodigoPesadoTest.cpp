// Both labels that build a weighed-product code, printed through the dispatcher for products whose codes differ
// by trailing zeros or by a leading 9, at three weights each: every code read back from the printed page (zbar),
// on either label, belongs to one product and one weight, and a product whose code the format cannot hold apart
// from another's is refused, naming the label, before anything is asked or sent.
#include "dispatch/Imprimir.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/RecordingSink.h"
#include "shell/ContextoImpressao.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"

#include <QMap>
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

// One map of codes for both labels: 80 at 15 kg on the 4 x 4 and 9000080 at 1,5 kg on the 6 x 4 would both be
// 9000080001500. A refusal names the label whose code it is, or the one that takes the product.
TEST_F(CodigoPesadoTest, EveryWeighedCodeIsOneProductAndOneWeightAcrossBothLabels)
{
    const QString mod16 = L("4cm Largura x 4cm Altura = 1 Etiqueta MOD 16");
    const QString mod3 = L("6cm Largura x 4cm Altura = 1 Etiqueta MOD3");
    const QString naoCabe = L("O código do produto %1 não cabe no código de barras de peso da etiqueta \"%2\", que "
                              "leva códigos de produto de 1 a %3 (até %4 dígitos). %5 Nada foi impresso.");
    const QString nenhuma = L("Nenhuma etiqueta com código de peso leva este produto.");
    const struct {
        QString modelo;
        QMap<int, QString> recusas; // product -> what the user is told
        const char* codigo80;       // product 80 at 1,5
    } etiquetas[] = {
        {mod16,
         {{1234567,
           naoCabe.arg(1234567).arg(mod16, L("999999")).arg(6).arg(L("Ele cabe na etiqueta \"%1\".").arg(mod3))},
          {9000080, naoCabe.arg(9000080).arg(mod16, L("999999")).arg(6).arg(nenhuma)}},
         "9000080000150"},
        {mod3,
         {{9000080, L("O código do produto 9000080 não pode ir no código de barras de peso da etiqueta \"%1\": o "
                      "código começaria por 9000080, como os do produto 80 na etiqueta \"%2\", e a balança e o caixa "
                      "leriam um produto pelo outro. %3 Nada foi impresso.")
                        .arg(mod3, mod16, nenhuma)}},
         "0000080001500"},
    };
    const int produtos[] = {8, 80, 800, 123456, 1234567, 9000080};
    const char* const pesos[] = {"1,5", "15", "2,25"};

    QMap<QString, QString> deQuem; // code read -> label, product and weight
    for (const auto& e : etiquetas) {
        SCOPED_TRACE(e.modelo.toStdString());
        for (const int codproduto : produtos) {
            for (const char* peso : pesos) {
                SCOPED_TRACE(testing::Message() << codproduto << " " << peso);
                loja->novoTrabalho();
                ContextoImpressao.ModeloImpressao = e.modelo;
                ASSERT_TRUE(loja->irPara(codproduto));
                const bool recusado = e.recusas.contains(codproduto);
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
                    EXPECT_EQ(d.shown().at(0).text.toStdString(), e.recusas.value(codproduto).toStdString());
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
                const QString quem =
                    QStringLiteral("%1 a %2 na etiqueta \"%3\"").arg(codproduto).arg(L(peso), e.modelo);
                EXPECT_FALSE(deQuem.contains(codigo))
                    << codigo.toStdString() << " de " << quem.toStdString() << " e de "
                    << deQuem.value(codigo).toStdString();
                deQuem.insert(codigo, quem);
                if (codproduto == 80 && QLatin1String(peso) == QLatin1String("1,5")) {
                    EXPECT_EQ(codigo, L(e.codigo80));
                }
            }
        }
    }
}
