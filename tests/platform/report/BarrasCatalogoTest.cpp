// Every barcode of every catalogue layout as a printer of 203 and of 300 dpi receives it, filled from the demo
// shop as render-layout fills it (in this process, one database session for the whole entry): read back by zbar;
// bars inside their box, of modules of at least 0.25 mm (whole dots) where the symbol fits the box at that size;
// the quiet zone its symbology needs blank on the page, inside the box or beside it; on EAN and UPC the digits
// clear of the guards; and, for a product without a barcode, nothing at all where the barcode would be. The
// catalogue is cut in slices, one CTest entry each, so they run side by side.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/PageRenderer.h"
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tools/render-layout/DadosDemo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QRegularExpression>
#include <QSqlQuery>

#include <cmath>
#include <map>
#include <set>

namespace {

constexpr int kFatias = 6;

// Layouts (owner/name) whose symbol, at 0.25 mm a module, does not fit with its quiet zones in its box and the
// blank label beside it, at 203 or at 300 dpi: they print the widest whole-dot module that fits. Making them
// reach 0.25 mm takes a wider box or moving what stands beside it.
const std::set<QString>& modulosEstreitos()
{
    static const std::set<QString> nomes{
        // The bars alone are wider than the box.
        QStringLiteral("TFImprimeEtiqueta/frxrprtEtiqueta4x1ApenasTamanho"), // EAN-13 in 23 mm
        QStringLiteral("TFListaSelecionaProdutoEtiqueta/frxRCODE39GondolaMOD4"), // Code 39 in 25.9 mm
        // Code 128 of 13 or 14 digits (112 modules and 20 of quiet zone) on tags about 33 mm wide.
        QStringLiteral("TDMModelosEtiqueta/frxR10x6Destacavel3EtiquetasMod3"),
        QStringLiteral("TFImprimeEtiqueta/frxR6x31Etiqueta"),
        QStringLiteral("TFImprimeEtiqueta/frxREAN14Gondola3P"),
        QStringLiteral("TFImprimeEtiqueta/frxREAN14Gondola8x3"),
        QStringLiteral("TFImprimeEtiqueta/frxREan143por1MOD16"),
        QStringLiteral("TFImprimeEtiqueta/frxREan143por1MOD2"),
        QStringLiteral("TFImprimeEtiqueta/frxREan143por1MOD4"),
        QStringLiteral("TFImprimeEtiqueta/frxREan143por1MOD7"),
        QStringLiteral("TFImprimeEtiqueta/frxrprtEtDestacavel2x1LogoTopoMOD3"),
        QStringLiteral("TFListaSelecionaProdutoEtiqueta/frxREAN14GondolaMOD4"),
        QStringLiteral("TFProdutosPrecoAlteradoEtiqueta/frxREAN14Gondola"),
        // Code 39 of an 8-digit code on 34 mm tags.
        QStringLiteral("TFImprimeEtiqueta/frxR3por1MOD17"),
        // An EAN-13 whose quiet zones reach the texts beside it at 300 dpi (3 dots a module).
        QStringLiteral("TFEtiquetaDeComposicaoMOD2/frxREtiquetaComposicaoMOD2"),
    };
    return nomes;
}

// The code length of the demo product a layout's first barcode wants, less what the layout writes before the
// field ("0[...codigobarra]" makes an EAN-13 of a UPC-A code). Code 39 prints the short codes (the lengths no
// EAN fits) and alternative codes.
int tamanhoPara(const QString& simbologia, const QString& dados)
{
    const int antes = int(dados.indexOf(u'[') > 0 ? dados.indexOf(u'[') : 0);
    if (simbologia == u"ean8" || simbologia == u"code39")
        return 8 - antes;
    if (simbologia == u"upca")
        return 12 - antes;
    if (simbologia == u"code128c" || simbologia == u"gs1-128")
        return 14 - antes;
    return 13 - antes;
}

bool tinta(const QImage& img, int x, int y)
{
    return x >= 0 && y >= 0 && x < img.width() && y < img.height() && qGray(img.pixel(x, y)) < 128;
}

QImage comBorda(const QImage& img, int borda)
{
    QImage out(img.width() + 2 * borda, img.height() + 2 * borda, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(borda, borda, img);
    return out;
}

// A barcode's box widened by `mm` before and after along its bars (a quarter turn runs them up the page), kept
// on the page; and how far the widened box reaches before the box itself, in millimetres.
std::pair<QRectF, double> alargada(const QRectF& caixa, double rotacao, double mm, const QSizeF& pagina)
{
    const int giro = ((int(std::lround(rotacao)) % 360) + 360) % 360;
    const bool deitada = giro == 90 || giro == 270;
    const QRectF larga = (deitada ? caixa.adjusted(0, -mm, 0, mm) : caixa.adjusted(-mm, 0, mm, 0))
                             .intersected(QRectF(QPointF(0, 0), pagina));
    switch (giro) {
    case 90:
        return {larga, larga.bottom() - caixa.bottom()};
    case 180:
        return {larga, larga.right() - caixa.right()};
    case 270:
        return {larga, caixa.top() - larga.top()};
    default:
        return {larga, caixa.left() - larga.left()};
    }
}

class BarrasCatalogo : public layoutsdemo::Teste, public ::testing::WithParamInterface<int> {
protected:
    BarrasCatalogo() : Teste(QStringLiteral("report_barras_catalogo")) {}

    void SetUp() override
    {
        Teste::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        QSqlQuery q(banco->open());
        // Layouts read a product's first barcode: for each length, a product whose first barcode has it.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "select distinct on (length(cb.codigobarra)) p.codproduto, cb.codigobarra from produto p "
            "join (select distinct on (codproduto) codproduto, codigobarra from codigobarra "
            "      order by codproduto, codcodigobarra) cb on cb.codproduto = p.codproduto "
            "where p.preco > 0 and length(cb.codigobarra) in (8, 12, 13, 14) "
            "order by length(cb.codigobarra), coalesce(p.codalternativoa, '') = '', p.codproduto")));
        while (q.next())
            produtos[int(q.value(1).toString().size())] = {q.value(0).toInt(), q.value(1).toString(), {}, {}};
        ASSERT_TRUE(q.exec(QStringLiteral("select p.codproduto from produto p where p.preco > 0 and not exists "
                                          "(select 1 from codigobarra cb where cb.codproduto = p.codproduto) "
                                          "order by p.codproduto limit 1")));
        ASSERT_TRUE(q.next()) << "the demo shop has no priced product without a barcode";
        semCodigo = q.value(0).toInt();
        // ETIQUETA_BARRAS_PNG=folder keeps every page looked at, to see a failure.
        guardar = qEnvironmentVariable("ETIQUETA_BARRAS_PNG");
    }

    // The datasets of a product as render-layout reads them, read once per product through the entry's session.
    const renderlayout::Dados& dadosDe(int codproduto, bool linhaNF)
    {
        const auto chave = std::pair{codproduto, linhaNF};
        if (const auto it = lidos.find(chave); it != lidos.end())
            return it->second;
        renderlayout::Dados dados;
        QString erro;
        QSqlDatabase db = banco->open();
        EXPECT_TRUE(renderlayout::lerDados(db, codproduto, {}, linhaNF, dados, erro)) << erro.toStdString();
        return lidos.emplace(chave, std::move(dados)).first->second;
    }

    // Prepares the layout for the product with the variables; its first page, or null when it has none.
    const report::PreparedPage* preparar(report::Layout& layout, const LayoutCatalogo& c, int codproduto,
                                         const std::map<QString, QString>& variaveis)
    {
        layout.beginJob();
        const bool linhaNF = c.dono.compare(QLatin1String("TFEtiquetaNF"), Qt::CaseInsensitive) == 0;
        fontes = renderlayout::fontesDe(dadosDe(codproduto, linhaNF), layout);
        for (const auto& [nome, valor] : variaveis)
            layout.setVariable(nome, valor);
        const report::PreparedReport& pronto = layout.prepare();
        for (const auto& f : fontes)
            layout.setDataSource(f->name(), nullptr);
        EXPECT_FALSE(pronto.pages.empty()) << c.nome.toStdString();
        return pronto.pages.empty() ? nullptr : &pronto.pages.front();
    }

    QImage imagem(const report::PreparedPage& pagina, const LayoutCatalogo& c, int codproduto, int dpi)
    {
        QImage img = report::PageRenderer::toImage(pagina, dpi);
        if (!guardar.isEmpty())
            img.save(QDir(guardar).filePath(
                QStringLiteral("%1_%2_%3_%4.png").arg(c.dono, c.nome).arg(codproduto).arg(dpi)));
        return img;
    }

    void conferirComCodigo(const LayoutCatalogo& c, report::Layout& layout, int codproduto,
                           const std::map<QString, QString>& vars);
    bool estreito = false; // a module below 0.25 mm in the layout looked at
    void conferirSemCodigo(const LayoutCatalogo& c, report::Layout& layout, const std::map<QString, QString>& vars);

    int semCodigo = 0;
    QString guardar;
    std::map<std::pair<int, bool>, renderlayout::Dados> lidos;
    std::vector<std::unique_ptr<report::MemoryDataSource>> fontes;
};

// On EAN and UPC the digits below the bars: no digit ink in a guard's columns below the guard, nor beside a guard
// where it reaches into the digit row. Empty when all is well, else what is wrong.
std::string digitosContraGuardas(const QImage& img, const reporttest::BarInk& m)
{
    // The rows of the bars, then the guards' columns: the ink on the first row below them.
    int fimBarras = m.row;
    auto comoLinha = [&](int y) {
        for (int x = m.first; x <= m.last; ++x)
            if (tinta(img, x, y) != tinta(img, x, m.row))
                return false;
        return true;
    };
    while (fimBarras + 1 < img.height() && comoLinha(fimBarras + 1))
        ++fimBarras;
    const int abaixo = fimBarras + 1;
    std::vector<bool> guarda(size_t(img.width()), false);
    int guardas = 0;
    for (int x = m.first; x <= m.last; ++x)
        if (tinta(img, x, abaixo) && tinta(img, x, m.row)) {
            guarda[size_t(x)] = true;
            guardas += (x == m.first || !guarda[size_t(x - 1)]) ? 1 : 0;
        }
    if (guardas < 4)
        return "no guards below the bars (" + std::to_string(guardas) + " runs)";
    std::vector<int> fimGuarda(size_t(img.width()), -1); // last row a guard column is dark from the bars down
    for (int x = 0; x < img.width(); ++x)
        if (guarda[size_t(x)]) {
            int y = abaixo;
            while (y + 1 < img.height() && tinta(img, x, y + 1))
                ++y;
            fimGuarda[size_t(x)] = y;
        }
    for (int y = abaixo; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (!tinta(img, x, y))
                continue;
            const bool naGuarda = guarda[size_t(x)] && y > fimGuarda[size_t(x)] + 1;
            auto guardaViva = [&](int gx) {
                return gx >= 0 && gx < img.width() && guarda[size_t(gx)] && y <= fimGuarda[size_t(gx)];
            };
            const bool encostada = !guarda[size_t(x)] && (guardaViva(x - 1) || guardaViva(x + 1));
            if (naGuarda || encostada)
                return "digit ink " + std::string(naGuarda ? "under" : "against") + " a guard at column " +
                       std::to_string(x) + ", row " + std::to_string(y);
        }
    return {};
}

void BarrasCatalogo::conferirComCodigo(const LayoutCatalogo& c, report::Layout& layout, int codproduto,
                                       const std::map<QString, QString>& vars)
{
    const report::PreparedPage* pagina = preparar(layout, c, codproduto, vars);
    if (!pagina)
        return;
    for (int dpi : {203, 300}) {
        const QImage imgPagina = imagem(*pagina, c, codproduto, dpi);
        const double k = dpi / 25.4;
        const int legivel = int(std::ceil(report::kReadableModuleMm * k));
        for (const report::PreparedItem& o : pagina->items) {
            if (o.kind != report::ObjectKind::Barcode || o.barcodeData.isEmpty())
                continue;
            const std::string onde = QStringLiteral("%1/%2 %3 a %4 dpi (\"%5\")")
                                         .arg(c.dono, c.nome, o.name)
                                         .arg(dpi)
                                         .arg(o.barcodeData)
                                         .toStdString();
            EXPECT_TRUE(o.barcodeError.isEmpty()) << onde << ": " << o.barcodeError.toStdString();
            if (!o.barcode)
                continue;
            const report::BarcodeGeometry& g = *o.barcode;
            const QImage caixa = reporttest::cropUpright(imgPagina, dpi, o.rectMm, o.rotation);
            // Measured on the box's upper half, where only bars lie: small digits can cross more edges.
            const reporttest::BarInk m =
                reporttest::measureBars(caixa.copy(0, 0, caixa.width(), std::max(1, caixa.height() / 2)));
            ASSERT_GT(m.module, 0) << onde << ": no bars in the box";
            // The bars inside the box; one module at least 0.25 mm, or the widest whole-dot module the box holds.
            EXPECT_GT(m.leftMargin(), 0) << onde << ": bars touch the box's edge";
            EXPECT_GT(m.rightMargin(), 0) << onde << ": bars touch the box's edge";
            if (modulosEstreitos().count(c.dono + u'/' + c.nome) == 0) {
                EXPECT_GE(m.module, legivel) << onde << ": module of " << m.module << " dots";
            } else {
                // At least the module that keeps the symbol and its quiet zones inside the box.
                EXPECT_GE(m.module, std::max(1, caixa.width() / g.modulesWide))
                    << onde << ": module of " << m.module << " dots where the box holds a wider one";
            }
            estreito = estreito || m.module < legivel;

            // The quiet zones on the page: no ink level with the bars for as many modules as the symbology needs
            // before and after them, inside the box or beside it.
            const double margemMm = (std::max(g.quietLeft, g.quietRight) * m.module + 2) / k;
            const auto [larga, antes] = alargada(o.rectMm, o.rotation, margemMm, pagina->sizeMm);
            const QImage faixa = reporttest::cropUpright(imgPagina, dpi, larga, o.rotation);
            std::vector<int> escuras;
            for (int x = m.first; x <= m.last; ++x)
                if (tinta(caixa, x, m.row))
                    escuras.push_back(x);
            // Where the box lies in the wider crop: the scan row's bars found again (crops round to whole pixels).
            int desvio = int(std::lround(antes * k));
            for (int d : {0, -1, 1, -2, 2}) {
                bool igual = true;
                for (int x = m.first; x <= m.last && igual; ++x)
                    igual = tinta(faixa, x + desvio + d, m.row) == tinta(caixa, x, m.row);
                if (igual) {
                    desvio += d;
                    break;
                }
            }
            const int primeira = m.first + desvio, ultima = m.last + desvio;
            int manchas = 0;
            for (int y = 0; y < caixa.height(); ++y) {
                int iguais = 0;
                for (int x : escuras)
                    iguais += tinta(caixa, x, y) ? 1 : 0;
                if (iguais * 10 < int(escuras.size()) * 9)
                    continue; // not a row of the bars
                for (int x = primeira - g.quietLeft * m.module; x < primeira; ++x)
                    manchas += (x < 0 || tinta(faixa, x, y)) ? 1 : 0;
                for (int x = ultima + 1; x <= ultima + g.quietRight * m.module; ++x)
                    manchas += (x >= faixa.width() || tinta(faixa, x, y)) ? 1 : 0;
            }
            EXPECT_EQ(manchas, 0) << onde << ": ink or the page's edge in the quiet zone (" << g.quietLeft << " + "
                                  << g.quietRight << " modules of " << m.module << " dots)";

            if (g.digitsBetweenGuards && o.showText) {
                const std::string falha = digitosContraGuardas(caixa, m);
                EXPECT_TRUE(falha.empty()) << onde << ": " << falha;
            }
            const QStringList leituras = reporttest::decode(comBorda(faixa, 8));
            EXPECT_TRUE(layoutsdemo::leu(leituras, o.barcodeData))
                << onde << " read as: " << leituras.join(u' ').toStdString();
        }
    }
}

void BarrasCatalogo::conferirSemCodigo(const LayoutCatalogo& c, report::Layout& layout,
                                       const std::map<QString, QString>& vars)
{
    const report::PreparedPage* pagina = preparar(layout, c, semCodigo, vars);
    if (!pagina)
        return;
    for (int dpi : {203, 300}) {
        const QImage img = imagem(*pagina, c, semCodigo, dpi);
        const double k = dpi / 25.4;
        for (const report::PreparedItem& o : pagina->items) {
            if (o.kind != report::ObjectKind::Barcode || !o.barcodeData.isEmpty())
                continue;
            // Ink in the box that no other object accounts for is a frame or a box of the empty barcode.
            int soltos = 0;
            const QRect caixa = QRectF(o.rectMm.x() * k, o.rectMm.y() * k, o.rectMm.width() * k, o.rectMm.height() * k)
                                    .toRect();
            for (int y = std::max(0, caixa.top()); y <= std::min(img.height() - 1, caixa.bottom()); ++y)
                for (int x = std::max(0, caixa.left()); x <= std::min(img.width() - 1, caixa.right()); ++x) {
                    if (qGray(img.pixel(x, y)) > 200)
                        continue;
                    const QPointF mm((x + 0.5) / k, (y + 0.5) / k);
                    bool deOutro = false;
                    for (const report::PreparedItem& outro : pagina->items)
                        if (&outro != &o && outro.rectMm.adjusted(-0.3, -0.3, 0.3, 0.3).contains(mm))
                            deOutro = true;
                    soltos += deOutro ? 0 : 1;
                }
            EXPECT_EQ(soltos, 0) << c.dono.toStdString() << '/' << c.nome.toStdString() << ' ' << o.name.toStdString()
                                 << " at " << dpi
                                 << " dpi: a product without a barcode leaves ink where the barcode would be";
        }
    }
}

TEST_P(BarrasCatalogo, CadaCodigoLegivelDentroDaSuaCaixaENadaSemCodigo)
{
    const int fatia = GetParam();
    int vistos = 0;
    const auto& catalogo = CatalogoLayouts();
    // ETIQUETA_BARRAS_LAYOUTS="frxA,frxB" looks at those layouts only (in the first slice), to try a change.
    const QStringList so = qEnvironmentVariable("ETIQUETA_BARRAS_LAYOUTS").split(u',', Qt::SkipEmptyParts);
    if (!so.isEmpty() && fatia != 0)
        GTEST_SKIP();
    for (qsizetype i = so.isEmpty() ? fatia : 0; i < catalogo.size(); i += so.isEmpty() ? kFatias : 1) {
        const LayoutCatalogo& c = catalogo[i];
        if (!so.isEmpty() && !so.contains(c.nome))
            continue;
        // Rows without a layout file of their own print nothing here.
        if (c.largura <= 0 || !report::LayoutRegistry::instance().contains(c.dono, c.nome))
            continue;
        report::Layout& layout = report::layout(c.dono, c.nome);
        QString primeira, dadosPrimeira;
        std::set<QString> variaveis; // barcode data given by a variable the program sets ("[codigo1]")
        static const QRegularExpression variavel(QStringLiteral("\\[([A-Za-z_][A-Za-z0-9_]*)\\]"));
        for (report::LayoutObject* obj : layout.objects()) {
            if (obj->kind() != report::ObjectKind::Barcode)
                continue;
            if (primeira.isEmpty()) {
                primeira = report::symbologyName(obj->symbology());
                dadosPrimeira = obj->barcodeData();
            }
            for (auto it = variavel.globalMatch(obj->barcodeData()); it.hasNext();)
                variaveis.insert(it.next().captured(1));
        }
        if (primeira.isEmpty())
            continue;
        SCOPED_TRACE(c.nome.toStdString());
        ++vistos;
        const layoutsdemo::Produto& p = produtos.at(tamanhoPara(primeira, dadosPrimeira));
        std::map<QString, QString> comCodigo, vazias;
        for (const QString& v : variaveis) {
            comCodigo[v] = p.codigobarra;
            vazias[v] = QString();
        }
        estreito = false;
        conferirComCodigo(c, layout, p.codproduto, comCodigo);
        if (modulosEstreitos().count(c.dono + u'/' + c.nome)) {
            EXPECT_TRUE(estreito) << c.nome.toStdString()
                                  << ": every module is at least 0.25 mm, take it off the list of narrow boxes";
        }
        conferirSemCodigo(c, layout, vazias);
        layout.clearVariables();
    }
    EXPECT_GT(vistos, 0);
    // Every narrow box listed is a layout of the catalogue.
    if (so.isEmpty() && fatia == 0)
        for (const QString& nome : modulosEstreitos()) {
            bool existe = false;
            for (const LayoutCatalogo& c : catalogo)
                existe = existe || c.dono + u'/' + c.nome == nome;
            EXPECT_TRUE(existe) << nome.toStdString() << " is listed as a narrow barcode box but is no layout";
        }
}

INSTANTIATE_TEST_SUITE_P(Catalogo, BarrasCatalogo, ::testing::Range(0, kFatias));

} // namespace
