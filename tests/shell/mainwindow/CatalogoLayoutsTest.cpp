// The layout catalogue: names unique per owner, every layout file present agrees with its row (page size and
// datasets), and every dataset the catalogue names is one the main window or the model catalogue publishes.
#include "platform/report/LayoutRegistry.h"
#include "shell/CatalogoLayouts.h"
#include "shell/TFImprimeEtiqueta.h"

#include <gtest/gtest.h>

#include <QSet>
#include <cmath>

namespace {

const QString janela = QStringLiteral("TFImprimeEtiqueta");
const QString modelos = QStringLiteral("TDMModelosEtiqueta");
const QString esterilizacao = QStringLiteral("TFEtiquetaEsterelizacao");

TEST(CatalogoLayouts, UmaLinhaPorLayoutDeCadaDono)
{
    const QList<LayoutCatalogo>& catalogo = CatalogoLayouts();
    QSet<QString> vistos;
    int daJanela = 0, dosModelos = 0;
    for (const LayoutCatalogo& l : catalogo) {
        EXPECT_FALSE(vistos.contains(l.dono + u'/' + l.nome)) << "repetido: " << qPrintable(l.dono + u'/' + l.nome);
        vistos.insert(l.dono + u'/' + l.nome);
        daJanela += l.dono == janela;
        dosModelos += l.dono == modelos;
        // The main window, the model module, or a label form that holds layouts of its own.
        EXPECT_TRUE(l.dono == janela || l.dono == modelos || l.dono.startsWith(QStringLiteral("TF")))
            << qPrintable(l.dono);
        // A layout with a page has both sides; one without a page reads nothing. A label filled only from
        // variables (lot, sterilisation, some forms' labels) reads no dataset either.
        EXPECT_EQ(l.largura > 0, l.altura > 0) << qPrintable(l.nome);
        if (l.largura == 0) {
            EXPECT_TRUE(l.datasets.isEmpty()) << qPrintable(l.nome);
        }
    }
    EXPECT_EQ(daJanela, 273);
    EXPECT_EQ(dosModelos, 58);

    const LayoutCatalogo* gondola = LayoutDoCatalogo(janela, QStringLiteral("frxREAN13Gondola"));
    ASSERT_NE(gondola, nullptr);
    EXPECT_EQ(gondola->largura, 100);
    EXPECT_EQ(gondola->altura, 29);
    const LayoutCatalogo* composicao = LayoutDoCatalogo(modelos, QStringLiteral("frxComposicao5x2"));
    ASSERT_NE(composicao, nullptr);
    EXPECT_DOUBLE_EQ(composicao->altura, 55.5);
    EXPECT_EQ(LayoutDoCatalogo(janela, QStringLiteral("frxComposicao5x2")), nullptr);
    const LayoutCatalogo* esterilizacaoDupla = LayoutDoCatalogo(esterilizacao, QStringLiteral("frxEtiquetaEsterializacao"));
    ASSERT_NE(esterilizacaoDupla, nullptr);
    EXPECT_EQ(esterilizacaoDupla->largura, 110);
    EXPECT_TRUE(esterilizacaoDupla->datasets.isEmpty());
}

TEST(CatalogoLayouts, CadaArquivoDeLayoutConfereComOCatalogo)
{
    report::LayoutRegistry& registro = report::LayoutRegistry::instance();
    const QStringList arquivos = registro.available();
    ASSERT_FALSE(arquivos.isEmpty());
    for (const QString& arquivo : arquivos) {
        SCOPED_TRACE(arquivo.toStdString());
        const QString dono = arquivo.section(u'/', 0, 0);
        const QString nome = arquivo.section(u'/', 1);
        const LayoutCatalogo* linha = LayoutDoCatalogo(dono, nome);
        ASSERT_NE(linha, nullptr) << "layout fora do catálogo";
        const auto definicao = registro.definition(dono, nome);
        ASSERT_FALSE(definicao->pages.empty());
        EXPECT_NEAR(definicao->pages.front().width.toMm(), linha->largura, 0.01);
        EXPECT_NEAR(definicao->pages.front().height.toMm(), linha->altura, 0.01);
        // The main window publishes its datasets under both spellings, so a module's layout may use either.
        const auto nomes = [](const QStringList& lista) {
            QSet<QString> s;
            for (const QString& d : lista)
                s.insert(d.section(u'.', -1).toLower());
            return s;
        };
        const QSet<QString> doArquivo = nomes(definicao->datasets), doCatalogo = nomes(linha->datasets);
        EXPECT_EQ(doArquivo, doCatalogo) << "datasets do arquivo: " << qPrintable(definicao->datasets.join(u','))
                                         << "; do catálogo: " << qPrintable(linha->datasets.join(u','));
    }
}

TEST(CatalogoLayouts, TodoDatasetDoCatalogoExiste)
{
    const QStringList daJanela = TFImprimeEtiqueta::NomesDatasetsRelatorio();
    EXPECT_EQ(daJanela.size(), 53); // the 54th belongs to the product search dialog
    const QString prefixo = QStringLiteral("FImprimeEtiqueta.");
    for (const LayoutCatalogo& l : CatalogoLayouts()) {
        for (const QString& d : l.datasets) {
            if (l.dono == janela && (d == QLatin1String("frxDBDLote") || d == QLatin1String("frxDBDadosLote") ||
                                     d == QLatin1String("FDadosLote.frxDBDadosLote"))) {
                // The lot labels read the lot dialogs' own datasets, which the dialogs publish to every layout
                // while they live: the lot chosen in them.
            } else if (l.dono == janela) {
                EXPECT_TRUE(daJanela.contains(d)) << qPrintable(l.nome + u' ' + d);
            } else if (l.dono != modelos) {
                // A form's own datasets: the form's tests print through them.
            } else if (d.startsWith(prefixo)) {
                EXPECT_TRUE(daJanela.contains(d.mid(prefixo.size()))) << qPrintable(l.nome + u' ' + d);
            } else {
                EXPECT_EQ(d, QStringLiteral("frxDBDQInformacoesNutricionaisBalanca")) << qPrintable(l.nome);
            }
        }
    }
}

TEST(CatalogoLayouts, LinhaMalFormadaDizQualLinha)
{
    const struct {
        const char* texto;
        const char* motivo;
    } casos[] = {
        {"# comentário\nTFImprimeEtiqueta\tfrxA\t100\n", "linha 2"},
        {"TFImprimeEtiqueta\tfrxA\tcem\t29\tfrxDBDataset1\n", "linha 1"},
        {"TFImprimeEtiqueta\t\t100\t29\n", "linha 1"},
        {"\nTFImprimeEtiqueta\tfrxA\t100\t-2\n", "linha 2"},
    };
    for (const auto& c : casos) {
        try {
            LerCatalogoLayouts(QString::fromUtf8(c.texto));
            ADD_FAILURE() << "aceitou: " << c.texto;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.motivo), std::string::npos) << e.what();
        }
    }
    const QList<LayoutCatalogo> boa =
        LerCatalogoLayouts(QStringLiteral("TDMModelosEtiqueta\tfrxB\t105\t55.5\tFImprimeEtiqueta.frxDBDataset1;x\n"));
    ASSERT_EQ(boa.size(), 1);
    EXPECT_EQ(boa[0].datasets, QStringList({"FImprimeEtiqueta.frxDBDataset1", "x"}));
}

} // namespace
