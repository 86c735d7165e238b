// The composition tag layouts as a shop prints them: each rendered from the demo shop through the
// render-layout tool with the generated care pictures, at its catalogue page size; and, with the longest texts
// a job makes (six composition lines, a long issuer), no text cut and nothing off the page.
#include "apparel/rules/RegrasComposicao.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutObject.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/shell/mainwindow/LojaDemo.h"
#include "tests/support/Servers.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::ScratchDatabase;
using testsupport::ServerKind;

namespace {

// One layout to check: the owner (a form or a module) and the layout name, used together both for
// the catalogue lookup and for the layout registry.
struct LayoutTag {
    const char* dono;
    const char* nome;
};
// Both tests walk all eleven entries. The owner is passed along with the name, so the same name
// under a different owner would be a different layout.
const LayoutTag LayoutsTag[] = {
    {"TFEtiquetasComComposicao", "frxRTag3x1compcomtamanho"},
    {"TFEtiquetasComComposicao", "frxRTag4x1composicaoLogoTopo"},
    {"TFEtiquetasComComposicao", "frxRTag4x1semtamanhoEmitenteAlternativoMOD2"},
    {"TFEtiquetasComComposicao", "frxComposicao4x1"},
    {"TFEtiquetasComComposicao", "frxRTag4x1semtamanho"},
    {"TFEtiquetasComComposicao", "frxRTag4x1semtamanhoEmitenteAlternativo"},
    {"TFEtiquetasComComposicao", "frxRTag4x1EmitenteAlternativo"},
    {"TFEtiquetasComComposicao", "frxRTag4x1EmitenteAlternativoMod2"},
    {"TFEtiquetasComComposicao", "frxRTag4x1composicaomanual"},
    {"TDMModelosEtiqueta", "frxComposicao5x2"},
    {"TDMModelosEtiqueta", "frxRTag4x1Personalizada"},
};

QString pastaImagensGeradas()
{
    // The trailing slash lets callers append a picture file name directly, as the first test and
    // the picture-set test in RegrasComposicaoTest do.
    return qEnvironmentVariable("ETIQUETA_BINARY_DIR") + QStringLiteral("/bin/IMAGENS/ETIQUETA/");
}

// The longest text of each style: every fibre present, the 3,3 style's four.
QString seisLinhas()
{
    // All six fibres are present, so every line of the style is printed. Five shares of 16.7 plus
    // 16.5 give 83.5 + 16.5 = 100.0, so the mix still adds to a whole piece.
    const composicao::Fibras f = composicao::FibrasDe({{composicao::Algodao, 16.7},
                                                       {composicao::Poliester, 16.7},
                                                       {composicao::Elastano, 16.7},
                                                       {composicao::Viscose, 16.7},
                                                       {composicao::Poliamida, 16.7},
                                                       {composicao::Linho, 16.5}});
    // The same six-line text fills every composition variable in both tests.
    return composicao::TextoMOD6(f);
}

class LayoutsComposicaoTest : public ::testing::Test {
protected:
    // One scratch database is built and loaded with the demo shop once for the whole suite. With
    // no Postgres server, banco stays null and SetUp checks for the server again before any test
    // reaches conninfo().
    static void SetUpTestSuite()
    {
        if (!testsupport::postgresServer())
            return;
        banco = new ScratchDatabase(ServerKind::Postgres, QStringLiteral("apparel_layouts_demo"));
        lojademo::carregar(*banco, 50);
    }
    static void TearDownTestSuite()
    {
        // Deleting a null pointer does nothing, so this also works when SetUpTestSuite returned
        // early.
        delete banco;
        banco = nullptr;
    }
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        // Each test gets its own temporary folder for the rendered PNGs. QTemporaryDir removes it
        // when the fixture is destroyed.
        ASSERT_TRUE(pasta.isValid());
    }
    QString conninfo() const
    {
        return banco->conninfo();
    }
    // This is a single pointer shared by every test of the suite. It is set only in
    // SetUpTestSuite.
    static inline ScratchDatabase* banco = nullptr;
    QTemporaryDir pasta;
};

TEST_F(LayoutsComposicaoTest, EveryLayoutRendersFromTheDemoShopWithTheGeneratedPictures)
{
    // The same care picture is given to every picture object of every layout, so only the
    // rendering path is checked, not the choice of picture.
    const QString figura = pastaImagensGeradas() + QStringLiteral("modo de lavagem algodao.png");
    for (const LayoutTag& t : LayoutsTag) {
        SCOPED_TRACE(t.nome);
        const QString dono = QLatin1String(t.dono), nome = QLatin1String(t.nome);
        // The catalogue entry supplies the page width that the rendered image is measured against.
        const LayoutCatalogo* cat = LayoutDoCatalogo(dono, nome);
        ASSERT_NE(cat, nullptr);
        const QString png = pasta.filePath(nome + QStringLiteral(".png"));
        // The layout is named as "owner/name". Rendering at 203 dpi is what makes the width check
        // below hold.
        QStringList argumentos = {QStringLiteral("--layout"), dono + u'/' + nome, QStringLiteral("--db"), conninfo(),
                                  QStringLiteral("--dpi"),    QStringLiteral("203"), QStringLiteral("--out"), png};
        // Each picture object in the layout gets its own "--picture name=file" pair. Objects of
        // other kinds are skipped.
        for (report::LayoutObject* o : report::layout(dono, nome).objects())
            if (o->kind() == report::ObjectKind::Picture)
                argumentos << QStringLiteral("--picture") << o->name() + u'=' + figura;
        // composicao1 to composicao4 are all set to the six-line text, so every tag on the page
        // carries the longest composition.
        for (int n = 1; n <= 4; ++n)
            argumentos << QStringLiteral("--var") << QStringLiteral("composicao%1=%2").arg(n).arg(seisLinhas());
        QProcess tool;
        tool.start(QStringLiteral(RENDER_LAYOUT), argumentos);
        // The tool is given up to 60 s. A tool that hangs fails here instead of blocking the test.
        ASSERT_TRUE(tool.waitForFinished(60000));
        // On a non-zero exit, the tool's standard error is shown with the failure.
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        const QImage imagem(png);
        // The width in pixels is millimetres / 25.4 × 203, rounded. For example, a 40 mm page
        // gives 40 / 25.4 × 203 = 319.68, which rounds to 320.
        EXPECT_EQ(imagem.width(), qRound(cat->largura / 25.4 * 203));
        // At least one inked pixel shows that the page is not blank.
        EXPECT_GT(reporttest::inkPixels(imagem), 0);
    }
}

TEST_F(LayoutsComposicaoTest, TheLongestTextsAreNotCutAndStayOnThePage)
{
    // These are the issuer fields that the layouts read from their dataset.
    const QStringList campos = {QStringLiteral("razaosocialemitente"), QStringLiteral("nomefantasiaemitente"),
                                QStringLiteral("cnpjcpfemitente"), QStringLiteral("telefoneemitente")};
    // The in-memory source takes the layout's own dataset name, so the layout reads this row
    // instead of the database.
    report::MemoryDataSource emitente(QStringLiteral("frxDBDataset1"), campos);
    emitente.addRow({QStringLiteral("CONFECCOES E MALHARIA EXEMPLO DO BRASIL LTDA"),
                     QStringLiteral("MALHARIA EXEMPLO"), QStringLiteral("12.345.678/0001-90"),
                     QStringLiteral("(11) 3333-4444")});
    for (const LayoutTag& t : LayoutsTag) {
        SCOPED_TRACE(t.nome);
        // report::layout returns a reference into the registry, so anything set here stays on the
        // layout after the test. That is why the data source is detached at the end of each pass.
        report::Layout& R = report::layout(QLatin1String(t.dono), QLatin1String(t.nome));
        R.setDataSource(QStringLiteral("frxDBDataset1"), &emitente);
        QHash<QString, QString> esperado;
        for (int n = 1; n <= 4; ++n) {
            // For each of the four tags, every numbered variable is set. Composition gets the six
            // lines, tamanho gets "GG", and every other variable gets the long issuer name.
            for (const char* v : {"composicao%1", "emitente%1", "CNPJ%1", "tamanho%1", "Rodape%1", "descricao%1"}) {
                const QString nomeVar = QString::fromLatin1(v).arg(n);
                const QString valor = nomeVar.startsWith(QLatin1String("composicao")) ? seisLinhas()
                                      : nomeVar.startsWith(QLatin1String("tamanho")) ? QStringLiteral("GG")
                                                                                       : QStringLiteral("CONFECCOES EXEMPLO LTDA");
                R.setVariable(nomeVar, valor);
            }
        }
        // These are the unnumbered issuer and footer variables, all given the same text.
        for (const char* v : {"emitente", "cnpjcpf", "rodape1", "site", "razaosocialnome1", "razaosocialnome2"})
            R.setVariable(QLatin1String(v), QStringLiteral("CONFECCOES EXEMPLO"));
        // Only the first prepared page is inspected.
        const report::PreparedReport& r = R.prepare();
        const report::PreparedPage& pg = r.pages.at(0);
        const QRectF pagina(QPointF(0, 0), pg.sizeMm);
        for (const report::PreparedItem& item : pg.items) {
            // Only non-empty text items are checked for fit, but every item, pictures included,
            // must stay inside the page.
            if (item.kind == report::ObjectKind::Text && !item.text.isEmpty()) {
                EXPECT_TRUE(reporttest::textFits(item)) << item.name.toStdString() << " at " << item.font.size;
                // A U+2026 ellipsis in the prepared text means the renderer shortened it to make
                // it fit.
                EXPECT_FALSE(item.text.contains(QChar(0x2026))) << item.name.toStdString() << " cut";
            }
            // The page rectangle is widened by 0.01 mm on each side, so an item that ends exactly
            // on the edge after rounding still counts as on the page.
            EXPECT_TRUE(pagina.adjusted(-0.01, -0.01, 0.01, 0.01).contains(item.rectMm))
                << item.name.toStdString() << " leaves the page";
        }
        // The layout outlives this test in the registry while emitente is destroyed at the end of
        // it, so the source is detached before the next layout.
        R.setDataSource(QStringLiteral("frxDBDataset1"), nullptr);
    }
}

} // namespace
