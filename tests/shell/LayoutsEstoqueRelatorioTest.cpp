// The layouts of stock printing and of the print log, as a shop gets them: at their catalogue page size,
// drawn by the render-layout tool from the demo shop (the slot products of the three-across rows, the print
// log), every barcode read back by zbar from a 203 dpi raster; and no text cut or overlapping another at the
// longest descriptions, trade names and prices the columns hold.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageRenderer.h"
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/shell/BancoTeste.h"
#include "tests/shell/mainwindow/LojaDemo.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <map>

using testsupport::ScratchDatabase;

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// One layout under test, with the owner and name under which report::layout and LayoutDoCatalogo
// both look it up.
struct Modelo {
    const char* dono;
    const char* nome;
    int tamanho;    // barcode length of its products (0: none printed)
    bool tresSlots; // one product per position from the slot datasets
};

// Both tests walk this table. It holds three slot layouts, four price layouts (one per barcode
// length: 8, 12, 13 and 14), and the print-log report, which has no barcode.
const Modelo Layouts[] = {
    {"TFImprimeEtiqueta", "frxReportEtiqueta3x1MOD1Estoque", 13, true},
    {"TFImprimeEtiqueta", "frxR3por1MOD4", 13, true},
    {"TDMModelosEtiqueta", "frxR3por2MOD30", 13, true},
    {"TFImprimeEtiqueta", "frxREan83por1ComPreco", 8, false},
    {"TFImprimeEtiqueta", "frxREAN123POR1ComPreco", 12, false},
    {"TFImprimeEtiqueta", "frxREAN133POR1ComPreco", 13, false},
    {"TFImprimeEtiqueta", "frxREan143por1ComPreco", 14, false},
    {"TFImprimeEtiqueta", "frxRelEtiqueta", 0, false},
};

// A demo product with one of its barcodes, as the queries in SetUpTestSuite pick them.
struct ProdutoDemo {
    int codproduto = 0;
    QString codigobarra;
};

// The code zbar read, without its symbology ("EAN-13:789..." -> "789...").
QStringList codigosLidos(const QString& png)
{
    QStringList codigos;
    // section(u':', 1) keeps only the field after the first colon, which drops zbar's symbology
    // prefix.
    for (const QString& linha : reporttest::decodeFile(png))
        codigos << linha.section(u':', 1);
    return codigos;
}

class LayoutsEstoqueRelatorioTest : public ::testing::Test {
protected:
    // Runs once per suite. Without a server it leaves banco null, and each test's SetUp then meets
    // REQUIRE_POSTGRES.
    static void SetUpTestSuite()
    {
        if (!testsupport::postgresServer())
            return;
        banco = new ScratchDatabase(testsupport::ServerKind::Postgres, QStringLiteral("shell_layouts_estoque"));
        lojademo::carregar(*banco, 300);
        QSqlQuery q(banco->open());
        // Products with a barcode of each length (a pack code may be a second barcode: the tool is told which),
        // and products whose first barcode, the one a slot shows, is an EAN-13; longest descriptions first.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "select distinct on (length(cb.codigobarra), length(p.descricao), p.codproduto) p.codproduto, "
            "cb.codigobarra from produto p join codigobarra cb on cb.codproduto = p.codproduto "
            "where p.preco > 0 and length(cb.codigobarra) in (8, 12, 13, 14) "
            "order by length(cb.codigobarra), length(p.descricao) desc, p.codproduto")));
        // The key is the barcode's character count: "7896543210982" goes under 13.
        while (q.next())
            produtos[int(q.value(1).toString().size())].push_back({q.value(0).toInt(), q.value(1).toString()});
        // A product's first barcode is the one with the lowest codcodigobarra, and only EAN-13s
        // are kept. The three longest descriptions fill the three slots.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "select p.codproduto, cb.codigobarra from produto p "
            "join (select distinct on (codproduto) codproduto, codigobarra from codigobarra "
            "      order by codproduto, codcodigobarra) cb on cb.codproduto = p.codproduto "
            "where p.preco > 0 and length(cb.codigobarra) = 13 order by length(p.descricao) desc limit 3")));
        while (q.next())
            primeiros.push_back({q.value(0).toInt(), q.value(1).toString()});
        // Adds 70 log rows. Quantities run 0.125, 0.250 and on up to 8.750, and times run 08:01 to
        // 09:10 on 1 March 2024. All of them fall inside the range passed to the render tool
        // below.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "insert into relimpressaoetiqueta (quantidade, dataimpressao, codproduto) "
            "select 0.125 * (row_number() over ()), timestamp '2024-03-01 08:00' + (row_number() over ()) * "
            "interval '1 minute', codproduto from produto where preco > 0 limit 70")));
    }
    static void TearDownTestSuite()
    {
        // Clearing the statics lets a repeated run of the suite in the same process start empty.
        // Deleting a null banco, when no server was found, does nothing.
        delete banco;
        banco = nullptr;
        produtos.clear();
        primeiros.clear();
    }
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        // The per-test folder receives one PNG per layout.
        ASSERT_TRUE(pasta.isValid());
    }

    static QString conninfo()
    {
        return banco->conninfo();
    }

    static inline ScratchDatabase* banco = nullptr;
    static inline std::map<int, std::vector<ProdutoDemo>> produtos; // by barcode length
    static inline std::vector<ProdutoDemo> primeiros;               // first barcode an EAN-13
    QTemporaryDir pasta;
};

TEST_F(LayoutsEstoqueRelatorioTest, EachLayoutHasItsCatalogueSizeAndItsBarcodesReadBackFromTheDemoShop)
{
    // operator[] creates an empty entry for a missing length, so the check reads empty rather than
    // throwing.
    for (int n : {8, 12, 13, 14})
        ASSERT_FALSE(produtos[n].empty()) << "the demo shop has no product with a " << n << "-digit barcode";
    ASSERT_EQ(primeiros.size(), 3u);
    for (const Modelo& m : Layouts) {
        SCOPED_TRACE(m.nome);
        report::Layout& layout = report::layout(L(m.dono), L(m.nome));
        const LayoutCatalogo* cat = LayoutDoCatalogo(L(m.dono), L(m.nome));
        ASSERT_NE(cat, nullptr);
        const report::PageDefinition& pagina = layout.definition().pages.at(0);
        // The page size stored in the layout must equal the catalogue's size in millimetres.
        EXPECT_DOUBLE_EQ(pagina.width.toMm(), cat->largura);
        EXPECT_DOUBLE_EQ(pagina.height.toMm(), cat->altura);

        // The print-log layout has no barcode length and borrows a 13-digit product, so the tool
        // still has a product to render.
        const ProdutoDemo& p = produtos[m.tamanho ? m.tamanho : 13].at(0);
        QStringList esperados;
        QStringList argumentos = {QStringLiteral("--layout"),  L(m.dono) + u'/' + L(m.nome),
                                  QStringLiteral("--db"),      conninfo(),
                                  QStringLiteral("--produto"), QString::number(p.codproduto),
                                  QStringLiteral("--dpi"),     QStringLiteral("203"),
                                  QStringLiteral("--var"),     QStringLiteral("datainicial=01/03/2024 00:00:00"),
                                  QStringLiteral("--var"),     QStringLiteral("datafinal=31/03/2024 23:59:59")};
        // Slot layouts show one product per position, so the expected codes are the three first
        // barcodes, passed as comma-joined product codes.
        if (m.tresSlots) {
            QStringList vagas;
            for (const ProdutoDemo& v : primeiros) {
                vagas << QString::number(v.codproduto);
                esperados << v.codigobarra;
            }
            argumentos << QStringLiteral("--slots") << vagas.join(u',');
        } else if (m.tamanho) {
            esperados << p.codigobarra;
            argumentos << QStringLiteral("--field") << QStringLiteral("frxDBDataset1.codigobarra=") + p.codigobarra
                       << QStringLiteral("--field")
                       << QStringLiteral("frxDBDCodigodeBarra.codigobarra=") + p.codigobarra;
        }
        const QString png = pasta.filePath(QLatin1String(m.nome) + QStringLiteral(".png"));
        argumentos << QStringLiteral("--out") << png;
        int saida = -1;
        const QString mensagens =
            reporttest::run(testsupport::binaryDir() + QStringLiteral("/bin/render-layout"), argumentos, &saida);
        ASSERT_EQ(saida, 0) << mensagens.toStdString();
        // The pixel width is millimetres / 25.4 × 203. For example, 100 mm gives 799.2, which
        // rounds to 799.
        EXPECT_EQ(QImage(png).width(), qRound(cat->largura / 25.4 * 203));

        QStringList lidos = codigosLidos(png);
        // A 13-digit read starting with 0 that is not itself expected loses the 0, so
        // "0123456789012" compares as "123456789012".
        for (QString& c : lidos)
            if (c.size() == 13 && c.startsWith(u'0') && !esperados.contains(c))
                c = c.mid(1); // UPC-A read as EAN-13
        // Sorting makes the reading order irrelevant, while a missing or extra code still fails.
        lidos.sort();
        esperados.sort();
        EXPECT_EQ(lidos, esperados);
    }
}

TEST_F(LayoutsEstoqueRelatorioTest, NoTextIsCutAndNothingOverlapsAtTheLongestValues)
{
    const QString palavras = L("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA E PEDACOS DE AMENDOIM TORRADO PACOTE "
                               "FAMILIA ECONOMICO 400G LEVE MAIS PAGUE MENOS ");
    // The text repeats long enough to be cut at 120 characters, then trimmed in case the cut lands
    // right after a space.
    const QString longa = (palavras + palavras).left(120).trimmed();
    const QStringList campos = {L("codproduto"),   L("descricao"),       L("preco"),
                                L("codigobarra"),  L("codalternativoa"), L("nomefantasiaemitente"),
                                L("nomefantasia"), L("unidademedida"),   L("quantidade")};
    for (const Modelo& m : Layouts) {
        report::Layout& layout = report::layout(L(m.dono), L(m.nome));
        const QString codigo = produtos[m.tamanho ? m.tamanho : 13].at(0).codigobarra;
        // Each layout is drawn twice: with a three-letter description and with the 120-character
        // one.
        for (const QString& descricao : {L("SAL"), longa}) {
            SCOPED_TRACE(testing::Message() << m.nome << " " << descricao.size());
            std::vector<std::unique_ptr<report::MemoryDataSource>> fontes;
            // Builds a one-row source carrying the widest values each field takes here. The layout
            // gets only a raw pointer, so fontes keeps each source alive until prepare has run.
            const auto linha = [&](const QString& nome) {
                auto f = std::make_unique<report::MemoryDataSource>(nome, campos);
                f->addRow({99999999, descricao, 99999.99, codigo, L("REF-123456"),
                           L("SUPERMERCADO BOM PRECO DO BAIRRO LTDA ME"), L("SUPERMERCADO BOM PRECO DO BAIRRO LTDA ME"),
                           L("UNID"), 99999.999});
                layout.setDataSource(nome, f.get());
                fontes.push_back(std::move(f));
            };
            for (const char* nome : {"frxDBDataset1", "frxDBDCodigodeBarra", "frxDBDatasetProduto1",
                                     "frxDBDatasetProduto2", "frxDBDatasetProduto3", "frxDBDatasetFantasiaEmitente"})
                linha(L(nome));
            auto log = std::make_unique<report::MemoryDataSource>(L("frxDBRelImpressao"), campos);
            // Seventy log lines, enough that the print log must break onto a second page.
            for (int i = 0; i < 70; ++i)
                log->addRow({99999999, descricao, 0, codigo, QString(), QString(), QString(), L("UNID"), 99999.999});
            layout.setDataSource(L("frxDBRelImpressao"), log.get());
            layout.setVariable(L("datainicial"), L("28/02/2024 23:59:59"));
            layout.setVariable(L("datafinal"), L("31/12/2024 23:59:59"));

            const report::PreparedReport& r = layout.prepare();
            for (const report::PreparedPage& pg : r.pages) {
                std::vector<const report::PreparedItem*> ocupados;
                for (const report::PreparedItem& item : pg.items) {
                    if (item.kind == report::ObjectKind::Text && !item.text.isEmpty()) {
                        // The text passes if it fits at its own font size, i.e. the fitting size
                        // is not smaller. Sizes under 4 fail as well.
                        const double cabe = report::PageRenderer::fittingFontSize(item.text, item.font, item.rectMm,
                                                                                  item.wordWrap, item.rotation);
                        EXPECT_TRUE(item.font.size >= 4 && cabe >= item.font.size)
                            << item.name.toStdString() << " '" << item.text.toStdString() << "' at " << item.font.size;
                    }
                    if (item.kind == report::ObjectKind::Barcode) {
                        EXPECT_TRUE(item.barcodeError.isEmpty()) << item.name.toStdString();
                    }
                    // Lines and rectangles are frames and rules that may cross other items, so
                    // they skip the page and overlap checks.
                    if (item.kind == report::ObjectKind::Line || item.kind == report::ObjectKind::Rectangle)
                        continue;
                    // Items may stick out of the page by up to 0.01 mm before counting as leaving
                    // it.
                    EXPECT_TRUE(
                        QRectF(QPointF(0, 0), pg.sizeMm).adjusted(-0.01, -0.01, 0.01, 0.01).contains(item.rectMm))
                        << item.name.toStdString() << " leaves the page";
                    for (const report::PreparedItem* outro : ocupados) {
                        const QRectF comum = outro->rectMm.intersected(item.rectMm);
                        // An intersection thinner than 0.05 mm in either direction counts as
                        // touching, not overlapping. Each item is checked against every earlier
                        // item on the same page.
                        EXPECT_TRUE(comum.width() < 0.05 || comum.height() < 0.05)
                            << item.name.toStdString() << " overlaps " << outro->name.toStdString();
                    }
                    ocupados.push_back(&item);
                }
            }
            if (QLatin1String(m.nome) == QLatin1String("frxRelEtiqueta")) {
                // Of all the layouts, only the print log is expected to run onto a second page.
                EXPECT_EQ(r.pages.size(), 2u); // 70 lines run onto a second page, with the header again
            }
            // The layout from report::layout is used again in later rounds. Its sources are
            // detached here, before fontes and log are destroyed at the end of this round.
            for (const char* nome :
                 {"frxDBDataset1", "frxDBDCodigodeBarra", "frxDBDatasetProduto1", "frxDBDatasetProduto2",
                  "frxDBDatasetProduto3", "frxDBDatasetFantasiaEmitente", "frxDBRelImpressao"})
                layout.setDataSource(L(nome), nullptr);
        }
    }
}

} // namespace
