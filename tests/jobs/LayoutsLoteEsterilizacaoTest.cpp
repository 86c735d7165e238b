// The layouts of the lot information, free-text gondola and sterilisation labels as a shop prints them: at
// their catalogue page size through the render-layout tool from the demo shop, no text cut or overlapping
// another at any length its edit takes, and the free-text label's barcode read back by zbar from a 203 dpi
// raster and from a page printed through the CUPS PDF queue.
#include "jobs/TFDetalhesProdutoEtiqueta.h"
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/vcl/CurrencyEdit.h"
#include "platform/vcl/Forms.h"
#include "shell/CatalogoLayouts.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/FilaCups.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Owners under which the catalogue and the layout registry file these layouts.
const QString donoModelos = QStringLiteral("TDMModelosEtiqueta");
const QString donoEsterilizacao = QStringLiteral("TFEtiquetaEsterelizacao");

// Texts as long as the forms' edits take them (the list names are cut to 60 by their statements).
QString longo(const QString& inicio, int tamanho)
{
    const QString palavras = QStringLiteral("DISTRIBUIDORA HOSPITALAR SANTA MARIA COMERCIO DE PRODUTOS MEDICOS E "
                                            "ODONTOLOGICOS LTDA MATRIZ BELO HORIZONTE MINAS GERAIS BRASIL ");
    return inicio + (palavras + palavras).left(tamanho);
}

// One layout and the report variables to set on it: variaveis in every step, exemplos only in the
// last.
struct LayoutLongo {
    QString dono, nome;
    QList<QPair<QString, QString>> variaveis;
    // Values met by hand that once lost letters at 203 dpi (tried after the long and the short texts).
    QList<QPair<QString, QString>> exemplos = {};
};

// Three layouts, each with every variable at the longest length its edit takes.
QList<LayoutLongo> LayoutsComTextosLongos()
{
    return {
        {donoModelos,
         QStringLiteral("frxREtiquetaLoteProdutoMOD1"),
         {{"cliente", longo("Cliente: ", 60)},
          {"produto", longo("Produto: ", 60)},
          {"quantidade", longo("Quantidade: ", 20)},
          {"lote", longo("Lote: ", 30)},
          {"validade", "Validade: 31/12/2026"}}},
        {donoModelos,
         QStringLiteral("frxRGondolaCampoLivreEAN13"),
         {{"emitente", longo("", 65)}, {"produto", longo("", 120)}, {"preco", "999.999,99"}}},
        {donoEsterilizacao,
         QStringLiteral("frxEtiquetaEsterializacao"),
         {{"vmaterial", longo("", 120)},
          {"vciclo", "CIC-99"},
          {"vpecas", "999999"},
          {"vimpressao", "31/12/2026"},
          {"vvalidade", "  /  /    "},
          {"vlote", longo("", 30)},
          {"vresponsavel", longo("", 40)},
          {"voperador", longo("", 40)}},
         {{"vresponsavel", "ENF. MARIA DAS GRACAS"}, {"vmaterial", "PINCA ANATOMICA DENTE DE RATO 14CM INOX"}}},
    };
}

// The right-most and lowest dark pixel of an image (-1, -1 when it has none).
QPoint limiteTinta(const QImage& imagem)
{
    // Starts at (-1, -1) so an image with no dark pixel reports that. x and y are maxed
    // separately, so the result may join the column of one pixel with the row of another.
    QPoint limite(-1, -1);
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            if (qGray(imagem.pixel(x, y)) < 128)
                limite = QPoint(std::max(limite.x(), x), std::max(limite.y(), y));
    return limite;
}

} // namespace

TEST(LayoutsLoteEsterilizacao, NoTextIsCutOrOverlapsAtAnyLengthItsEditTakes)
{
    // A one-row source holding a 13-digit barcode, bound as frxDBDataset1 to each layout in turn.
    report::MemoryDataSource produto(QStringLiteral("frxDBDataset1"), {QStringLiteral("codigobarra")});
    produto.addRow({QStringLiteral("7891234567895")});
    for (const LayoutLongo& l : LayoutsComTextosLongos()) {
        SCOPED_TRACE(l.nome.toStdString());
        // The layout is reached by reference from the registry, so the variables and the source
        // set here stay on it after this iteration.
        report::Layout& layout = report::layout(l.dono, l.nome);
        layout.setDataSource(QStringLiteral("frxDBDataset1"), &produto);
        for (int passo : {0, 1, 2}) { // the whole texts, short ones, then the examples
            for (const auto& [nome, valor] : l.variaveis)
                layout.setVariable(nome, passo == 1 ? valor.left(12) : valor);
            for (const auto& [nome, valor] : l.exemplos)
                layout.setVariable(nome, passo == 2 ? valor : layout.variable(nome).toString());
            const report::PreparedPage& pagina = layout.prepare().pages.at(0);
            const QRectF folha(QPointF(0, 0), pagina.sizeMm);
            std::vector<const report::PreparedItem*> textos;
            for (const report::PreparedItem& item : pagina.items) {
                // Every item must lie on the page, with 0.01 mm of slack on each side for
                // rounding.
                EXPECT_TRUE(folha.adjusted(-0.01, -0.01, 0.01, 0.01).contains(item.rectMm)) << item.name.toStdString();
                if (item.kind != report::ObjectKind::Text)
                    continue;
                // textFits decides whether the text fits its rectangle at the prepared font size.
                EXPECT_TRUE(reporttest::textFits(item))
                    << item.name.toStdString() << " '" << item.text.toStdString() << "' at " << item.font.size;
                // A prepared font size below 4.5 fails this check.
                EXPECT_GE(item.font.size, 4.5) << item.name.toStdString();
                // Each text is checked against the ones already seen, so every pair is compared
                // once. A shared area under 0.01 mm² counts as touching, not overlapping.
                for (const report::PreparedItem* outro : textos) {
                    const QRectF comum = outro->rectMm.intersected(item.rectMm);
                    EXPECT_TRUE(comum.isEmpty() || comum.width() * comum.height() < 0.01)
                        << item.name.toStdString() << " overlaps " << outro->name.toStdString();
                }
                textos.push_back(&item);
            }
            // As a 203 dpi printer draws it: each text ends where the fine drawing ends (no letter or line lost).
            const QImage grossa = layout.renderPage(0, 203);
            // The 600 dpi page, scaled to the 203 dpi size, is the reference. That is why both
            // crops below use 203 dpi coordinates.
            const QImage fina = layout.renderPage(0, 600).scaled(grossa.size(), Qt::IgnoreAspectRatio,
                                                                 Qt::SmoothTransformation);
            for (const report::PreparedItem* item : textos) {
                const QPoint a = limiteTinta(reporttest::cropMm(grossa, 203, item->rectMm));
                const QPoint b = limiteTinta(reporttest::cropMm(fina, 203, item->rectMm));
                // The right-most and lowest ink may differ by at most 2 px, about 0.25 mm at 203
                // dpi. A wider gap means the coarse drawing lost or moved a letter or line.
                EXPECT_LE(std::abs(a.x() - b.x()), 2) << item->name.toStdString() << " '" << item->text.toStdString() << "'";
                EXPECT_LE(std::abs(a.y() - b.y()), 2) << item->name.toStdString() << " '" << item->text.toStdString() << "'";
            }
        }
        // Detached before produto goes out of scope, since the layout is not owned by this test.
        layout.setDataSource(QStringLiteral("frxDBDataset1"), nullptr);
    }
}

TEST(LayoutsLoteEsterilizacao, EachLayoutRendersFromTheDemoShopAtItsCatalogueSize)
{
    REQUIRE_POSTGRES();
    // A shop name of its own, apart from the ones the other tests in these files use.
    testsupport::ScratchDatabase* banco = layoutsdemo::loja(QStringLiteral("jobs_lote_demo"), 200);
    ASSERT_NE(banco, nullptr);

    // A product with an EAN-13 and one of its lots, as the forms would fill the labels from them.
    QSqlQuery q(banco->open());
    // Looks for a priced product with a 13-character barcode. The left join with "nulls last"
    // prefers a row that has a lot; without one the lot is empty and the date is the blank mask "
    // /  /    ".
    ASSERT_TRUE(q.exec(QStringLiteral(
        "select p.codproduto, p.descricao, cb.codigobarra, coalesce(l.numerolote, ''), "
        "coalesce(to_char(l.datavalidade, 'DD/MM/YYYY'), '  /  /    ') "
        "from produto p join codigobarra cb on cb.codproduto = p.codproduto "
        "left join loteproduto l on l.codproduto = p.codproduto "
        "where p.preco > 0 and length(cb.codigobarra) = 13 order by l.codloteproduto nulls last, p.codproduto "
        "limit 1")));
    ASSERT_TRUE(q.next());
    const QString codproduto = q.value(0).toString(), descricao = q.value(1).toString(),
                  codigobarra = q.value(2).toString(), numerolote = q.value(3).toString(),
                  validade = q.value(4).toString();

    const struct {
        QString dono, nome;
        // Each entry is name=value and is passed to the tool after --var.
        QStringList variaveis;
    } casos[] = {
        {donoModelos, QStringLiteral("frxREtiquetaLoteProdutoMOD1"),
         {"cliente=Cliente: CLINICA SAO LUCAS", "produto=Produto: " + descricao.left(60), "quantidade=Quantidade: 12",
          "lote=Lote: " + numerolote, "validade=Validade: " + validade}},
        {donoModelos, QStringLiteral("frxRGondolaCampoLivreEAN13"),
         {"emitente=MERCADO DEMO LTDA", "produto=" + descricao, "preco=1.234,50"}},
        {donoEsterilizacao, QStringLiteral("frxEtiquetaEsterializacao"),
         {"vmaterial=" + descricao, "vciclo=C-1", "vpecas=4", "vimpressao=13/12/2026", "vvalidade=" + validade,
          "vlote=" + numerolote, "vresponsavel=ANA", "voperador=JOSE"}},
    };
    QTemporaryDir pasta;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        const LayoutCatalogo* linha = LayoutDoCatalogo(c.dono, c.nome);
        ASSERT_NE(linha, nullptr);
        const QString png = pasta.filePath(c.nome + QStringLiteral(".png"));
        QStringList argumentos;
        for (const QString& v : c.variaveis)
            argumentos << QStringLiteral("--var") << v;
        const QImage imagem = layoutsdemo::renderizar(
            *banco, {.dono = c.dono, .nome = c.nome, .codproduto = codproduto.toInt(), .outros = argumentos}, png);
        ASSERT_FALSE(imagem.isNull());
        // The raster must match the catalogue page at 203 dpi in both directions.
        EXPECT_EQ(imagem.width(), qRound(linha->largura / 25.4 * 203));
        EXPECT_EQ(imagem.height(), qRound(linha->altura / 25.4 * 203));
        // At least one dark pixel, so a blank page fails.
        EXPECT_GT(reporttest::inkPixels(imagem), 0);
        // Only the free-text gondola label carries a barcode, which must read back as the
        // product's EAN-13.
        if (c.nome == QLatin1String("frxRGondolaCampoLivreEAN13")) {
            EXPECT_TRUE(reporttest::decodeFile(png).contains(QStringLiteral("EAN-13:") + codigobarra))
                << reporttest::decodeFile(png).join(u' ').toStdString();
        }
    }
}

TEST(LayoutsLoteEsterilizacao, FreeTextLabelPrintedThroughCupsCarriesTheEditsBarcode)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const lojateste::FilaCups fila;
    lojateste::Loja loja(QStringLiteral("jobs_campolivre_cups"));
    loja.configurar(QStringLiteral("impressaounica"), true);
    loja.imprimirDeVerdade();
    ASSERT_TRUE(loja.irPara(lojateste::CodArroz, QStringLiteral("96385074")));
    // Direct printing to the test queue's name, so the job goes through CUPS.
    ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
    ContextoImpressao.ImpressoraImpressao = fila.nome();

    TFDetalhesProdutoEtiqueta& f = vcl::ensureForm(FDetalhesProdutoEtiqueta, &loja.janela());
    f.show();
    f.Edit2->setText(lojateste::BarrasCafe); // a barcode typed over the main window's EAN-8
    // pdfDe runs the block and returns the PDF for the named layout, empty when none arrived. The
    // inner scope ends the answerer's life once the click has run, before the form is freed.
    const QString pdf = fila.pdfDe(QStringLiteral("frxRGondolaCampoLivreEAN13"), [&] {
        {
            testsupport::ModalAnswerer nenhum;
            f.Btn_QtdEtOkClick();
        }
        vcl::freeForm(FDetalhesProdutoEtiqueta);
    });
    ASSERT_FALSE(pdf.isEmpty()) << fila.semPdf();
    const QSizeF tamanho = reporttest::pdfPageSizePt(pdf);
    // 100 mm and 29 mm at 72 pt per inch are 283.46 and 82.2 pt; 0.6 pt of slack is allowed.
    EXPECT_NEAR(tamanho.width(), 283.46, 0.6); // 100 x 29 mm
    EXPECT_NEAR(tamanho.height(), 82.2, 0.6);
    // Exactly one code is read at 300 dpi: the typed one, not the barcode the main window moved
    // to.
    const QStringList lidos = reporttest::decode(reporttest::pdfPageImage(pdf, 300));
    EXPECT_EQ(lidos, QStringList{QStringLiteral("EAN-13:") + lojateste::BarrasCafe});
    // A failed run keeps its PDF so it can be inspected.
    if (!HasFailure())
        QFile::remove(pdf);
}
