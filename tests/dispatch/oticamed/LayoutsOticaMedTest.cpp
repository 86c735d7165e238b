// Every layout of the optical strips, the 4 x 4 MOD 10 label, the rows of one product and of the logo, the
// A4 offer sheets, the MOD3 shelf labels, the dated, sized and picture labels, MOD 26, the medicine and the
// sterilisation labels as a shop prints them: at its catalogue page size, rendered from a product of the demo
// shop by the render-layout tool, every barcode read back by zbar from a 203 dpi raster (the "EAN-128" ones
// as GS1-128 with their GTIN), and no text cut or overlapping at the longest texts the blocks hand over.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/PreparedReport.h"
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

#include <QImage>

#include <deque>
#include <map>

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

constexpr int Gs1 = -1; // the "EAN-128" barcode: GS1-128 of the GTIN of a 14-digit product

struct ModeloOticaMed {
    const char* dono;
    const char* nome;
    int tamanho;     // barcode length of the product it prints (0: no barcode)
    int leituras;    // barcodes zbar reads on the page (alike ones count once)
};

const ModeloOticaMed Layouts[] = {
    {"TFImprimeEtiqueta", "frxREtiquetaparaOtica", Gs1, 1},
    {"TFImprimeEtiqueta", "frxREtiquetaparaOticaP", 0, 0},
    {"TFImprimeEtiqueta", "frxReportEtiqueta3x1MOD1", 13, 1},
    {"TFImprimeEtiqueta", "frxREan83por1ComPreco", 8, 1},
    {"TFImprimeEtiqueta", "frxREAN123POR1ComPreco", 12, 1},
    {"TFImprimeEtiqueta", "frxREAN133POR1ComPreco", 13, 1},
    {"TFImprimeEtiqueta", "frxREan143por1ComPreco", 14, 1},
    {"TFImprimeEtiqueta", "frxREtiquetaComLogo3x1", 0, 0},
    {"TDMModelosEtiqueta", "frxOfertaA4", 0, 0},
    {"TDMModelosEtiqueta", "frxOfertaA4EmPe", 0, 0},
    {"TFImprimeEtiqueta", "frxRSemCBGondolaMOD3", 0, 0},
    {"TDMModelosEtiqueta", "frxREAN8GondolaMOD3", 8, 1},
    {"TDMModelosEtiqueta", "frxREAN12GondolaMOD3", 12, 1},
    {"TFImprimeEtiqueta", "frxREAN13GondolaMOD3", 13, 1},
    {"TFImprimeEtiqueta", "frxREANGGondolaMOD3", Gs1, 1},
    {"TFImprimeEtiqueta", "frxREtiqueta6x3MOD2", 13, 1},
    {"TFImprimeEtiqueta", "frxR34x60Etiqueta3x1", 13, 1},
    {"TFImprimeEtiqueta", "frx35x45cmAltura2Etiquetas", 0, 0},
    {"TFImprimeEtiqueta", "frxReport3", 0, 0},
    {"TFImprimeEtiqueta", "frxR3por1MOD26", 13, 1},
    {"TFImprimeEtiqueta", "frxEtiqueta9x3MOD1", 0, 0},
    {"TFImprimeEtiqueta", "frxEtiqueta9x3MOD2", 0, 0},
    {"TFImprimeEtiqueta", "frx5X42MOD01", 0, 0},
};

// The longest texts the dialogs, windows and settings hand these layouts.
const std::pair<const char*, const char*> VariaveisOticaMed[] = {
    {"dia", "31/12/2026"},
    {"fabricacao", "13/12/2026"},
    {"validade", "13/12/2027"},
    {"tamanho1", "GG"},
    {"tamanho2", "XGG"},
    {"tamanho3", "36/38"},
    {"cliente", "MARIA APARECIDA DOS SANTOS OLIVEIRA DE ALBUQUERQUE CAVALCANTI"},
    {"produto", "FORMULA MANIPULADA MAGNESIO QUELATO 200MG + ACIDO FOLICO 400MCG + ZINCO 15MG 60 CAPSULAS"},
    {"composicao", "MAGNESIO QUELATO ; ACIDO FOLICO ; ZINCO QUELATO ; VITAMINA D3 ; VITAMINA B12 METILCOBALAMINA ; "
                   "SELENIO ; EXCIPIENTE QSP ; CAPSULA GELATINOSA INCOLOR NUMERO ZERO"},
    {"indicacao", "Tomar 1 (uma) cápsula ao dia, após o almoço, por 60 dias ou conforme orientação médica. Manter "
                  "em local seco e fresco, ao abrigo da luz e do calor. Manter fora do alcance de crianças. Não usar "
                  "em caso de gravidez sem orientação."},
    {"lote", "L2026-118/A"},
    {"numero", "PED-778190"},
    {"usoMedicamento", "Interno"},
    {"doutor", "DRA. ANA CAROLINA DE SOUZA MENDES PRADO"},
    {"crf", "CRM-SP 123456"},
    {"dataFab", "01/12/2026"},
    {"dataVen", "01/03/2027"},
    {"MATERIAL", "MATERIAL: KIT CURATIVO INSTRUMENTAL CIRURGICO COM PINCA KELLY E TESOURA METZENBAUM"},
    {"DATA", "DATA: 14/12/2026"},
    {"CICLO", "CICLO: 1234556"},
    {"VALIDADE", "VAL.:14/12/2027"},
    {"PECAS", "PEÇAS: 120"},
    {"LOTE", "LOTE: 102030-A"},
    {"RESPONSAVEL", "RESP.: ANA CAROLINA DE SOUZA MENDES"},
    {"OPERADOR", "OP.: JOAO PEDRO ALMEIDA NASCIMENTO"},
};
const std::pair<const char*, const char*> CamposOticaMed[] = {
    {"frxDBDataset1.nomefantasiaemitente", "SUPERMERCADO BOM PRECO DO BAIRRO"},
    {"frxDBDataset1.precoantigo", "12345,67"},
    {"frxDBDataset1.economize", "1234,57"},
    {"frxDBDataset1.unidademedida", "UN"},
};

// The GS1-128 data of a GTIN as the blocks hand it to the "EAN-128" barcodes.
QString Gs1DoGtin(const QString& gtin)
{
    return QStringLiteral("(01)") + gtin.rightJustified(14, u'0');
}

class LayoutsOticaMedTest : public layoutsdemo::Teste {
protected:
    LayoutsOticaMedTest() : Teste(QStringLiteral("dispatch_oticamed_demo")) {}
};

TEST_F(LayoutsOticaMedTest, EveryLayoutHasItsCatalogueSizeAndRendersFromTheDemoShopWithReadableBarcodes)
{
    for (const ModeloOticaMed& m : Layouts) {
        SCOPED_TRACE(m.nome);
        layoutsdemo::confereTamanhoDoCatalogo(L(m.dono), L(m.nome));
        const layoutsdemo::Produto& p = produtos.at(m.tamanho == Gs1 ? 14 : m.tamanho ? m.tamanho : 13);
        const QString barras = m.tamanho == Gs1 ? Gs1DoGtin(p.codigobarra) : p.codigobarra;
        const QStringList outros = {QStringLiteral("--field"), QStringLiteral("frxDBDataset1.codigobarra=") + barras,
                                    QStringLiteral("--field"), QStringLiteral("frxDBDCodigodeBarra.codigobarra=") + barras};
        const QString png = pasta.filePath(L(m.nome) + QStringLiteral(".png"));
        const QImage imagem = layoutsdemo::renderizar(*banco,
                                                      {.dono = L(m.dono),
                                                       .nome = L(m.nome),
                                                       .codproduto = p.codproduto,
                                                       .campos = CamposOticaMed,
                                                       .variaveis = VariaveisOticaMed,
                                                       .outros = outros},
                                                      png);
        ASSERT_FALSE(imagem.isNull());
        EXPECT_EQ(imagem.width(), qRound(LayoutDoCatalogo(L(m.dono), L(m.nome))->largura / 25.4 * 203));

        const QStringList lidos = reporttest::decodeFile(png);
        EXPECT_EQ(lidos.size(), m.leituras) << lidos.join(u' ').toStdString();
        if (m.tamanho == Gs1) {
            // zbar gives the GS1 data without the parentheses: the AI (01) and the 14 digits.
            ASSERT_EQ(lidos.size(), 1);
            EXPECT_TRUE(lidos[0].endsWith(QStringLiteral("01") + p.codigobarra.rightJustified(14, u'0')))
                << lidos[0].toStdString();
        } else if (m.tamanho) {
            EXPECT_TRUE(layoutsdemo::leu(lidos, p.codigobarra))
                << lidos.join(u' ').toStdString() << " / " << p.codigobarra.toStdString();
        }
    }
}

TEST_F(LayoutsOticaMedTest, NoTextIsCutAndNothingOverlapsAtTheLongestTexts)
{
    const QString palavras = QStringLiteral("ARMACAO DE OCULOS DE GRAU ACETATO TARTARUGA FEMININA COM HASTES DE METAL "
                                            "DOURADO E PLAQUETAS DE SILICONE ANTIALERGICO ESTOJO E FLANELA ");
    const QString descricoes[] = {QStringLiteral("SAL"), palavras.left(50).trimmed(),
                                  (palavras + palavras).left(120).trimmed()};
    for (const ModeloOticaMed& m : Layouts) {
        report::Layout& layout = report::layout(L(m.dono), L(m.nome));
        const layoutsdemo::Produto& p = produtos.at(m.tamanho == Gs1 ? 14 : m.tamanho ? m.tamanho : 13);
        const QString barras = m.tamanho == Gs1 ? Gs1DoGtin(p.codigobarra) : p.codigobarra;
        for (const QString& descricao : descricoes) {
            SCOPED_TRACE(testing::Message() << m.nome << " " << descricao.size());
            const QByteArray d = descricao.toUtf8(), b = barras.toUtf8();
            std::vector<std::pair<const char*, const char*>> campos(std::begin(CamposOticaMed), std::end(CamposOticaMed));
            std::deque<QByteArray> nomes; // the names the pairs point into
            for (const char* ds : {"frxDBDataset1", "frxDBDatasetProduto1", "frxDBDatasetProduto2", "frxDBDatasetProduto3",
                                   "frxDBDCodigodeBarra"}) {
                for (const char* campo : {"descricao", "codigobarra", "preco", "codproduto", "codalternativoa",
                                          "nomefantasiaemitente"}) {
                    nomes.push_back(QByteArray(ds) + '.' + campo);
                    const char* valor = QByteArray(campo) == "descricao"     ? d.constData()
                                        : QByteArray(campo) == "codigobarra" ? b.constData()
                                        : QByteArray(campo) == "preco"       ? "12345,67"
                                        : QByteArray(campo) == "codproduto"  ? "999999"
                                        : QByteArray(campo) == "codalternativoa" ? "REF-ABC-12345"
                                                                                 : "SUPERMERCADO BOM PRECO DO BAIRRO";
                    campos.emplace_back(nomes.back().constData(), valor);
                }
            }
            const layoutsdemo::Preparado preparado(layout, campos, VariaveisOticaMed);
            EXPECT_TRUE(preparado.problemas.isEmpty()) << preparado.problemas.join(u'\n').toStdString();
        }
    }
}

} // namespace
