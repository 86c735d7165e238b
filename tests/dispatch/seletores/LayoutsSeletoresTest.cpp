// The layouts of the picker models as a shop prints them: at their catalogue page size, each position filled
// from a product of the demo shop through the render-layout tool, every position's barcode read back by zbar
// from a 203 dpi raster, and no text cut, outside the page or over another object at any description
// length up to the column's 120 characters.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/shell/mainwindow/LojaDemo.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using testsupport::ScratchDatabase;
using testsupport::ServerKind;

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

struct LayoutSlots {
    const char* nome;
    int posicoes;
    bool barrasDigitadas; // the barcodes come from the variables codigobarra1, codigobarra2
};

const LayoutSlots Layouts[] = {
    {"frxReportEtiqueta2x1", 2, false},
    {"frxReportEtiquetaDestacavel2x1", 2, false},
    {"frxrprtEtiquetaDestacavel2x1ComLogo", 2, false},
    {"frxrprtEtiqueta4x1ApenasTamanho", 4, false},
    {"frxrprtEtiquetaDestacavel2x1LogoTopo", 2, true},
    {"frxrprt3por1compreco", 3, false},
    {"frxrprt3x1comlogo", 3, false},
    {"frxR3por1MOD4", 3, false},
};

const QString Dono = QStringLiteral("TFImprimeEtiqueta");

struct ProdutoDemo {
    int codproduto = 0;
    QString codigobarra;
    QString descricao;
};

class LayoutsSeletoresTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!testsupport::postgresServer())
            return;
        banco = new ScratchDatabase(ServerKind::Postgres, QStringLiteral("dispatch_seletores_demo"));
        lojademo::carregar(*banco, 400);

        // Four products whose first barcode (the one a slot query shows) has 13 digits, longest names first.
        QSqlQuery q(banco->open());
        ASSERT_TRUE(q.exec(QStringLiteral(
            "select p.codproduto, cb.codigobarra, p.descricao from produto p "
            "join (select distinct on (codproduto) codproduto, codigobarra from codigobarra "
            "      order by codproduto, codcodigobarra) cb on cb.codproduto = p.codproduto "
            "where p.preco > 0 and length(cb.codigobarra) = 13 order by length(p.descricao) desc, p.codproduto "
            "limit 4")));
        while (q.next())
            produtos.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    }
    static void TearDownTestSuite()
    {
        delete banco;
        banco = nullptr;
        produtos.clear();
    }
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        ASSERT_TRUE(pasta.isValid());
        ASSERT_EQ(produtos.size(), 4u) << "the demo shop has too few products with a 13-digit barcode";
    }

    QString conninfo() const
    {
        return banco->conninfo();
    }

    static inline ScratchDatabase* banco = nullptr;
    static inline std::vector<ProdutoDemo> produtos;
    QTemporaryDir pasta;
};

TEST_F(LayoutsSeletoresTest, EveryLayoutHasItsCatalogueSizeAndEachPositionsBarcodeReadsBack)
{
    for (const LayoutSlots& m : Layouts) {
        SCOPED_TRACE(m.nome);
        report::Layout& layout = report::layout(Dono, L(m.nome));
        const LayoutCatalogo* cat = LayoutDoCatalogo(Dono, L(m.nome));
        ASSERT_NE(cat, nullptr);
        const report::PageDefinition& pagina = layout.definition().pages.at(0);
        EXPECT_DOUBLE_EQ(pagina.width.toMm(), cat->largura);
        EXPECT_DOUBLE_EQ(pagina.height.toMm(), cat->altura);

        const QString png = pasta.filePath(QLatin1String(m.nome) + QStringLiteral(".png"));
        QStringList argumentos = {QStringLiteral("--layout"), Dono + u'/' + L(m.nome), QStringLiteral("--db"),
                                  conninfo(),           QStringLiteral("--dpi"),    QStringLiteral("203"),
                                  QStringLiteral("--out"), png};
        QStringList esperados;
        QStringList vagas;
        for (int k = 1; k <= m.posicoes; ++k) {
            const ProdutoDemo& p = produtos.at(size_t(k - 1));
            vagas << QString::number(p.codproduto);
            if (m.barrasDigitadas)
                argumentos << QStringLiteral("--var") << QStringLiteral("codigobarra%1=%2").arg(k).arg(p.codigobarra);
            esperados << QStringLiteral("EAN-13:") + p.codigobarra;
        }
        argumentos << QStringLiteral("--slots") << vagas.join(u',');
        QProcess tool;
        tool.start(QStringLiteral(RENDER_LAYOUT), argumentos);
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        const QImage imagem(png);
        EXPECT_EQ(imagem.width(), qRound(cat->largura / 25.4 * 203));
        QStringList lidos = reporttest::decodeFile(png);
        lidos.sort();
        esperados.sort();
        EXPECT_EQ(lidos, esperados);
    }
}

TEST_F(LayoutsSeletoresTest, NoTextIsCutAndNothingOverlapsAtAnyDescriptionLength)
{
    const QString palavras = QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA E PEDACOS DE AMENDOIM "
                                            "TORRADO PACOTE FAMILIA ECONOMICO 400G LEVE MAIS PAGUE MENOS ");
    const QString descricoes[] = {QStringLiteral("SAL"), produtos.at(0).descricao,
                                  (palavras + palavras).left(120).trimmed()};
    const QStringList campos = {QStringLiteral("codproduto"),  QStringLiteral("descricao"),
                                QStringLiteral("preco"),       QStringLiteral("precorevenda"),
                                QStringLiteral("codigobarra"), QStringLiteral("codalternativoa")};
    for (const LayoutSlots& m : Layouts) {
        report::Layout& layout = report::layout(Dono, L(m.nome));
        for (const QString& descricao : descricoes) {
            SCOPED_TRACE(testing::Message() << m.nome << " " << descricao.size());
            std::vector<std::unique_ptr<report::MemoryDataSource>> fontes;
            for (int k = 1; k <= m.posicoes; ++k) {
                const ProdutoDemo& p = produtos.at(size_t(k - 1));
                auto fonte = std::make_unique<report::MemoryDataSource>(QStringLiteral("frxDBDatasetProduto%1").arg(k),
                                                                        campos);
                fonte->addRow({999999, descricao, 12345.67, 13999.9, p.codigobarra, QStringLiteral("REF-1234567890")});
                layout.setDataSource(fonte->name(), fonte.get());
                fontes.push_back(std::move(fonte));
                layout.setVariable(QStringLiteral("tamanho%1").arg(k), QStringLiteral("GG-EXTRA"));
                layout.setVariable(QStringLiteral("ref%1").arg(k), QStringLiteral("REF-1234567890"));
                layout.setVariable(QStringLiteral("codigobarra%1").arg(k), p.codigobarra);
            }
            const report::PreparedReport& r = layout.prepare();
            const report::PreparedPage& pg = r.pages.at(0);
            std::vector<const report::PreparedItem*> ocupados;
            int barras = 0;
            for (const report::PreparedItem& item : pg.items) {
                const QRectF pagina(QPointF(0, 0), pg.sizeMm);
                if (item.kind == report::ObjectKind::Text && !item.text.isEmpty()) {
                    EXPECT_TRUE(reporttest::textFits(item))
                        << item.name.toStdString() << " '" << item.text.toStdString() << "' at " << item.font.size;
                }
                if (item.kind == report::ObjectKind::Barcode) {
                    ++barras;
                    EXPECT_TRUE(item.barcodeError.isEmpty())
                        << item.name.toStdString() << item.barcodeError.toStdString();
                }
                EXPECT_TRUE(pagina.adjusted(-0.01, -0.01, 0.01, 0.01).contains(item.rectMm))
                    << item.name.toStdString() << " leaves the page";
                for (const report::PreparedItem* outro : ocupados) {
                    const QRectF comum = outro->rectMm.intersected(item.rectMm);
                    EXPECT_TRUE(comum.width() < 0.05 || comum.height() < 0.05)
                        << item.name.toStdString() << " overlaps " << outro->name.toStdString();
                }
                ocupados.push_back(&item);
            }
            EXPECT_EQ(barras, m.posicoes);
            // The longest description still prints barcodes that read back.
            if (descricao.size() == 120) {
                const QString png = pasta.filePath(QLatin1String(m.nome) + QStringLiteral("-longa.png"));
                ASSERT_TRUE(layout.renderPage(0, 203).save(png));
                EXPECT_EQ(reporttest::decodeFile(png).size(), m.posicoes);
            }
            for (const auto& fonte : fontes)
                layout.setDataSource(fonte->name(), nullptr);
        }
    }
}

} // namespace
