// The four A4 sheets as a shop prints them: their catalogue page size, no text cut or off the page at the
// longest descriptions (120 characters, 50 on the twenty-label sheet), a render from the demo shop's products
// through render-layout, and one sheet end to end through the CUPS PDF queue.
#include "a4/TFProdutosA4MOD2.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "shell/CatalogoLayouts.h"
#include "shell/ContextoImpressao.h"
#include "tests/dialogs/seletores/SeletoresTestes.h"
#include "tests/dispatch/FilaCups.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"
#include "tests/support/Servers.h"

#include <QImage>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Converts a UTF-8 literal so accented text such as "Cód.: 999999" reaches the layout intact.
QString L(const char* s)
{
    return QString::fromUtf8(s);
}

// One sheet to check: dono and nome key both the layout registry and the catalogue, posicoes is
// how many numbered positions get variables, and maxDescricao caps the description length fed in.
struct Folha {
    const char *dono, *nome;
    int posicoes, maxDescricao;
    // The variables of position n: name pattern ('#' = n) and the value ('@' = the description).
    std::vector<std::pair<const char*, const char*>> variaveis;
};

// The filler values are long, worst-case texts. Only the twenty-label sheet caps the description
// at 50 characters; the other three allow 120.
const Folha Folhas[] = {
    {"TFProdutosA4MOD2", "frxREtiqueta22x1A4", 22, 120,
     {{"codproduto#", "Cód.: 999999"}, {"#localizacao1", "Prat: ABCDEFGHIJKLMNO"}, {"#localizacao2", "ABCDEFGHIJKLMNO"},
      {"descricao#", "@"}}},
    {"TFProdutosA4MOD3", "frxREtiqueta16x1A4", 16, 120,
     {{"nomeproduto#", "@"}, {"preco#", "R$ 12.345,67"}, {"unidademedida#", "UN"}}},
    {"TDMModelosEtiqueta", "frxRA420EtMOD1", 20, 50,
     {{"produto#", "@"}, {"fabricacao#", "Data Fab.: 31/12/2026"}, {"validade#", "Data Val.: 31/12/2027"},
      {"preco#", "Valor: R$ 12.345,67"}}},
    {"TDMModelosEtiqueta", "frxRA47EtMOD1", 7, 120,
     {{"produto#", "@"}, {"preco#", "R$ 123.456,78"}, {"peso#", " / 999999g"}, {"codigo#", "999999"},
      {"validade#", "Validade.: 31/12/2027"}}},
};

// Replaces every '#' with n. For example ("codproduto#", 3) gives "codproduto3", and
// ("#localizacao1", 12) gives "12localizacao1".
QString nomeVariavel(const char* padrao, int n)
{
    return QString::fromUtf8(padrao).replace(u'#', QString::number(n));
}

// Only the exact value "@" is swapped for the description; any other value is used as written.
QString valorVariavel(const char* valor, const QString& descricao)
{
    const QString v = QString::fromUtf8(valor);
    return v == L("@") ? descricao : v;
}

TEST(FolhasA4, EachSheetHasItsPageSizeAndNoTextIsCutOrOffThePage)
{
    // palavras is 126 characters. Doubling it still covers any cap up to 252.
    const QString palavras = QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELA E PEDACOS DE AMENDOIM "
                                            "TORRADO PACOTE FAMILIA ECONOMICO 400G LEVE MAIS PAGUE MENOS ");
    for (const Folha& f : Folhas) {
        // The same registry layout is reused for both descriptions. Each pass sets every variable
        // of every position again, so nothing is left over from the "SAL" pass.
        report::Layout& layout = report::layout(L(f.dono), L(f.nome));
        const LayoutCatalogo* cat = LayoutDoCatalogo(L(f.dono), L(f.nome));
        ASSERT_NE(cat, nullptr) << f.nome;
        // The first page's size, converted to millimetres, must equal the catalogue's width and
        // height exactly.
        EXPECT_DOUBLE_EQ(layout.definition().pages.at(0).width.toMm(), cat->largura);
        EXPECT_DOUBLE_EQ(layout.definition().pages.at(0).height.toMm(), cat->altura);
        // Two passes run: the shortest description, and the longest allowed. With a cap of 120,
        // left() ends on "PAGUE " and trimmed() drops the space, giving 119 characters. With a cap
        // of 50, it ends inside "PEDACOS" at "PED", giving 50 characters.
        for (const QString& descricao : {L("SAL"), (palavras + palavras).left(f.maxDescricao).trimmed()}) {
            SCOPED_TRACE(testing::Message() << f.nome << " " << descricao.size());
            for (int n = 1; n <= f.posicoes; ++n)
                for (const auto& [padrao, valor] : f.variaveis)
                    layout.setVariable(nomeVariavel(padrao, n), valorVariavel(valor, descricao));
            // Text that overflows into a second page fails here, before the per-item checks.
            const report::PreparedReport& r = layout.prepare();
            ASSERT_EQ(r.pages.size(), 1u);
            const report::PreparedPage& pg = r.pages.at(0);
            int textos = 0;
            for (const report::PreparedItem& item : pg.items) {
                // Only non-empty text items are counted and checked for fit. The page check below
                // covers every kind of item.
                if (item.kind == report::ObjectKind::Text && !item.text.isEmpty()) {
                    ++textos;
                    EXPECT_TRUE(reporttest::textFits(item))
                        << item.name.toStdString() << " '" << item.text.toStdString() << "' at " << item.font.size;
                }
                // The 0.01 mm margin lets items that sit exactly on the page edge pass despite
                // rounding.
                EXPECT_TRUE(QRectF(QPointF(0, 0), pg.sizeMm).adjusted(-0.01, -0.01, 0.01, 0.01).contains(item.rectMm))
                    << item.name.toStdString() << " leaves the page";
            }
            // At least one non-empty text per variable per position. For example, 22 positions x 4
            // variables = 88 on the first sheet, and 7 x 5 = 35 on the last.
            EXPECT_GE(textos, f.posicoes * int(f.variaveis.size()));
        }
    }
}

TEST(FolhasA4Demo, EverySheetRendersTheDemoShopsProductsThroughRenderLayout)
{
    REQUIRE_POSTGRES();
    // Both the database name and the number passed here are arguments to the demo-shop helper,
    // which must return a usable database.
    testsupport::ScratchDatabase* banco = layoutsdemo::loja(QStringLiteral("a4_folhas_demo"), 200);
    ASSERT_NE(banco, nullptr);
    QSqlQuery q(banco->open());
    // Ordering by length descending picks the 22 longest descriptions, enough for the 22-position
    // sheet. codproduto breaks ties so the order is stable. Only column 1, the description, is
    // read.
    ASSERT_TRUE(q.exec(L("select codproduto, descricao, preco, coalesce(unidademedida, '') from produto "
                         "order by length(descricao) desc, codproduto limit 22")));
    std::vector<QString> descricoes;
    while (q.next())
        descricoes.push_back(q.value(1).toString());
    ASSERT_EQ(descricoes.size(), 22u);
    QTemporaryDir pasta;
    for (const Folha& f : Folhas) {
        SCOPED_TRACE(f.nome);
        const QString png = pasta.filePath(QLatin1String(f.nome) + QStringLiteral(".png"));
        QStringList argumentos;
        // Each variable becomes a "--var name=value" pair. Position n takes the n-th longest
        // description, cut to the sheet's cap.
        for (int n = 1; n <= f.posicoes; ++n) {
            for (const auto& [padrao, valor] : f.variaveis)
                argumentos << L("--var")
                           << nomeVariavel(padrao, n) + u'=' +
                                  valorVariavel(valor, descricoes.at(size_t(n - 1)).left(f.maxDescricao));
        }
        // The render is done at 100 dpi into a PNG inside the temporary folder, which is removed
        // with the test.
        const QImage imagem = layoutsdemo::renderizar(
            *banco, {.dono = L(f.dono), .nome = L(f.nome), .outros = argumentos, .dpi = 100}, png);
        ASSERT_FALSE(imagem.isNull());
        const LayoutCatalogo* cat = LayoutDoCatalogo(L(f.dono), L(f.nome));
        // Pixel width = millimetres / 25.4 x 100 dpi. For example, a 210 mm width gives
        // qRound(826.77) = 827.
        EXPECT_EQ(imagem.width(), qRound(cat->largura / 25.4 * 100));
        // More than 1000 ink pixels shows that the render actually drew the labels, not a blank
        // page.
        EXPECT_GT(reporttest::inkPixels(imagem), 1000);
    }
}

TEST(FolhasA4Cups, TheShelfSheetReachesTheCupsPdfQueueAsOneA4Page)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    // The CUPS PDF queue that receives the job; its PDF is read back below.
    const lojateste::FilaCups fila;
    std::unique_ptr<lojateste::Loja> loja(seletoresteste::CriarLoja(QStringLiteral("a4_folhas_cups")));
    loja->imprimirDeVerdade();
    // Resets the shared print context so values set by earlier tests cannot steer this job.
    ContextoImpressao = {};
    ContextoImpressao.ModeloImpressao = L("21cm Largura x 29,7cm Altura = 22 Etiquetas");
    ContextoImpressao.TipoImpressaoAtual = L("Impressão Direta");
    ContextoImpressao.ImpressoraImpressao = fila.nome();
    // Runs the form inside pdfDe and takes the PDF of the job under that layout name. An empty
    // result means no PDF came, and semPdf() says why.
    const QString pdf = fila.pdfDe(L("frxREtiqueta22x1A4"), [&] {
        TFProdutosA4MOD2 f(&loja->janela());
        f.show();
        // Only slots 1 and 22 are filled, so the first and last positions print and the slots
        // between stay empty.
        seletoresteste::Digitar(f.slotProduto(1).codigo(), QString::number(lojateste::CodCafe));
        seletoresteste::Digitar(f.slotProduto(22).codigo(), QString::number(lojateste::CodArroz));
        testsupport::ModalAnswerer fim;
        fim.expect().clickButton(L("OK")); // the sheet sent, said
        f.btnBtn_QtdEtOk->click();
        EXPECT_TRUE(fim.waitDone());
        f.hide();
    });
    ASSERT_FALSE(pdf.isEmpty()) << fila.semPdf();
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    const QSizeF tamanho = reporttest::pdfPageSizePt(pdf); // A4: 595.28 x 841.89 pt
    // 210 mm / 25.4 x 72 = 595.28 pt and 297 mm gives 841.89 pt, with 1 pt of tolerance for the
    // PDF writer's rounding.
    EXPECT_NEAR(tamanho.width(), 595.28, 1.0);
    EXPECT_NEAR(tamanho.height(), 841.89, 1.0);
    // Ink where the first and the last position print, none in an empty one.
    const QImage pagina = reporttest::pdfPageImage(pdf, 100);
    // Crop rectangles are in millimetres on the 100 dpi image. This one spans x 7–102 mm and y
    // 13–33 mm.
    EXPECT_GT(reporttest::inkPixels(reporttest::cropMm(pagina, 100, QRectF(7, 13, 95, 20))), 50);
    EXPECT_GT(reporttest::inkPixels(reporttest::cropMm(pagina, 100, QRectF(108, 267, 95, 20))), 50);
    // This area, x 108–203 mm and y 38–58 mm, must have no ink at all, so any text from an
    // unfilled slot fails the test.
    EXPECT_EQ(reporttest::inkPixels(reporttest::cropMm(pagina, 100, QRectF(108, 38, 95, 20))), 0);
    // The PDF is kept when anything failed, so it can be inspected; it is removed only on success.
    if (!HasFailure())
        QFile::remove(pdf);
}

} // namespace
