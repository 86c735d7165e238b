// Every barcode of every catalogue layout as a printer of 203, 300 and 600 dpi receives it, filled from the demo
// shop as render-layout fills it (in this process, one database session for the whole entry) with each code the
// program gives the layout (8, 12, 13 and 14 digits where its symbology takes any, or the alternative code) and a
// price of four digits ("R$ 1.234,50"): either asked about by the print check, as the list of questions says, and
// then drawn without the bars, or read back by zbar; bars whole and inside their box (and, on a roll made for a
// 4-inch head, on the head where a readable module fits there), of modules of at least 0.25 mm (whole dots) where
// the symbol fits at that size, and of the widest whole-dot module the box holds where the digits do not lie
// beside the bars (a finer printer's module no narrower than the 203-dpi one, but for a dot); the least quiet
// zone of its symbology blank on the page, inside the box or beside it (a finer printer's module rounded up to as
// wide as the 203-dpi one may take the hundredths its symbol grows beyond the box and, down to half a module, out
// of the quiet zones); on EAN and UPC the digits clear of the
// guards; the digits as tall at every resolution, but for a dot, half a millimetre clear of other ink beside
// them and a millimetre from the label's edge where the box leaves that room; and, for a product without a
// barcode, nothing at all where the barcode would be. The catalogue is cut in slices, one CTest entry each, so
// they run side by side.
#include "platform/report/BarcodeCheck.h"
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

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace {

constexpr int kFatias = 6;

// Layouts (owner/name) whose symbol, at 0.25 mm a module, does not fit with its quiet zones in its box and the
// blank label beside it, at 203 or at 300 dpi, and the length of the code that does not: codes of that length or
// longer print the widest readable whole-dot module that fits, with no less than their least quiet zones, or are
// asked about (below). Making them reach 0.25 mm takes a wider box or moving what stands beside it.
const std::map<QString, int>& modulosEstreitos()
{
    static const std::map<QString, int> nomes{
        // EAN-13 of boxes 23 mm wide, 24 mm apart: 95 modules and 18 of quiet zone take 28.3 mm.
        {QStringLiteral("TFImprimeEtiqueta/frxrprtEtiqueta4x1ApenasTamanho"), 13},
        // Code 128 of 13 digits (123 modules and 20 of quiet zone: 35.8 mm) on tags 33.3 mm apart.
        {QStringLiteral("TDMModelosEtiqueta/frxR10x6Destacavel3EtiquetasMod3"), 13},
        // Code 39 of 8 digits (129 modules and 20 of quiet zone: 37.3 mm) and longer on tags 35.3 mm apart.
        {QStringLiteral("TFImprimeEtiqueta/frxR3por1MOD17"), 8},
        // The alternative code of clothes ("REF000006-G", 11 characters): Code 39 of 168 modules and 20 of
        // quiet zone (47 mm at 0.25 mm), Code 128 of 145 and 20 (41.3 mm), on tags 36 to 40 mm apart.
        {QStringLiteral("TFImprimeEtiqueta/frxR11por3"), 11},
        {QStringLiteral("TFEtiquetaNF/frxR11por3"), 11},
        {QStringLiteral("TDMModelosEtiqueta/frxREtDest2x1LogoTpMOD7"), 11},
        {QStringLiteral("TFEtiquetaNF/frxrprtEtDestacavel2x1LogoTopoMOD4"), 11},
        {QStringLiteral("TFImprimeEtiqueta/frxrprtEtDestacavel2x1LogoTopoMOD3"), 11},
    };
    return nomes;
}

// Layouts (owner/name) whose labels the print check asks about at a resolution (printed without the barcode on a
// yes), and the lengths of the codes asked about there: symbols whose bars, at two dots, do not fit with their
// least quiet zones in their box and the blank beside it. Neither a wider box nor the blank beside it holds them.
const std::map<std::pair<QString, int>, std::set<int>>& perguntas()
{
    static const std::map<std::pair<QString, int>, std::set<int>> nomes{
        // EAN-13 at two dots of 203 dpi with 6 modules each side: 26.8 mm, boxes 24 mm apart.
        {{QStringLiteral("TFImprimeEtiqueta/frxrprtEtiqueta4x1ApenasTamanho"), 203}, {13}},
        // Code 128 of 13 digits at two dots of 203 dpi with 9 modules each side: 35.3 mm, tags 33.3 mm apart.
        {{QStringLiteral("TDMModelosEtiqueta/frxR10x6Destacavel3EtiquetasMod3"), 203}, {13}},
        // Code 39 with 7 modules each side: 8 digits take 35.8 mm at 203 dpi, more than a tag of 35.3 mm (the
        // quiet zones stay in their own tag), 12 digits take 48.8 mm; at 300 dpi 13 digits take 35.2 mm, 14 take
        // 37.4.
        {{QStringLiteral("TFImprimeEtiqueta/frxR3por1MOD17"), 203}, {8, 12, 13, 14}},
        {{QStringLiteral("TFImprimeEtiqueta/frxR3por1MOD17"), 300}, {14}},
        // The clothes' alternative code ("REF000006-G") at two dots of 203 dpi: Code 39 45.5 mm, Code 128
        // 40.8 mm, on tags 36 to 40 mm apart.
        {{QStringLiteral("TFImprimeEtiqueta/frxR11por3"), 203}, {11}},
        {{QStringLiteral("TFEtiquetaNF/frxR11por3"), 203}, {11}},
        {{QStringLiteral("TDMModelosEtiqueta/frxREtDest2x1LogoTpMOD7"), 203}, {11}},
        {{QStringLiteral("TFEtiquetaNF/frxrprtEtDestacavel2x1LogoTopoMOD4"), 203}, {11}},
        {{QStringLiteral("TFImprimeEtiqueta/frxrprtEtDestacavel2x1LogoTopoMOD3"), 203}, {11}},
    };
    return nomes;
}

// The codes the program gives a layout's barcodes: the product's alternative code where they print that, else
// codes of the length its symbology takes, less what the layout writes before the field ("0[...codigobarra]"
// makes an EAN-13 of a UPC-A code). Code 39 and Code 128 take any code: 8, 12, 13 and 14 digits; the Code 39
// gondola label, though, the program picks only for the codes no EAN fits (a short code). Empty when every
// barcode prints the alternative code.
std::vector<int> tamanhosPara(const QString& nome, const QString& simbologia, const QString& dados)
{
    if (dados.contains(QLatin1String("codalternativo"), Qt::CaseInsensitive))
        return {};
    if (nome == u"frxRCODE39GondolaMOD4")
        return {8};
    const int antes = int(dados.indexOf(u'[') > 0 ? dados.indexOf(u'[') : 0);
    if (simbologia == u"ean8")
        return {8 - antes};
    if (simbologia == u"upca")
        return {12 - antes};
    if (simbologia == u"ean13")
        return {13 - antes};
    if (simbologia == u"code128c" || simbologia == u"gs1-128" || simbologia == u"itf14")
        return {14 - antes};
    std::vector<int> tamanhos;
    for (int n : {8, 12, 13, 14})
        if (n - antes > 0)
            tamanhos.push_back(n - antes);
    return tamanhos;
}

bool tinta(const QImage& img, int x, int y)
{
    return x >= 0 && y >= 0 && x < img.width() && y < img.height() && qGray(img.pixel(x, y)) < 128;
}

// The module of bars measured in a box they may reach beyond: the narrowest bar or space on the scan row, but
// for a bar or space the box's edge cuts.
int moduloSemPontas(const QImage& img, const reporttest::BarInk& m)
{
    std::vector<int> corridas;
    int corrida = 1;
    for (int x = m.first + 1; x <= m.last + 1; ++x) {
        if (x <= m.last && tinta(img, x, m.row) == tinta(img, x - 1, m.row)) {
            ++corrida;
        } else {
            corridas.push_back(corrida);
            corrida = 1;
        }
    }
    const size_t de = m.first == 0 ? 1 : 0;
    const size_t ate = corridas.size() - (m.last == img.width() - 1 ? 1 : 0);
    int modulo = m.module;
    if (de < ate) {
        modulo = corridas[de];
        for (size_t i = de; i < ate; ++i)
            modulo = std::min(modulo, corridas[i]);
    }
    return modulo;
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

// The blank beside a barcode's box before and after it along its bars (see alargada), in millimetres, up to the
// nearest text, picture, filled box or barcode box level with it, texts by their whole boxes whatever they hold; a
// gap to another barcode's box counts half, the other half being that barcode's.
std::pair<double, double> vaoAteCaixas(const report::PreparedPage& pagina, const report::PreparedItem& o)
{
    const int giro = ((int(std::lround(o.rotation)) % 360) + 360) % 360;
    const bool deitada = giro == 90 || giro == 270;
    auto ao = [deitada](const QRectF& r) {
        return deitada ? std::pair{r.top(), r.bottom()} : std::pair{r.left(), r.right()};
    };
    auto atraves = [deitada](const QRectF& r) {
        return deitada ? std::pair{r.left(), r.right()} : std::pair{r.top(), r.bottom()};
    };
    const auto [a0, a1] = ao(o.rectMm);
    const auto [t0, t1] = atraves(o.rectMm);
    double menor = 1e9, maior = 1e9; // towards the page's lower and higher coordinates
    for (const report::PreparedItem& outro : pagina.items) {
        const bool conta = outro.kind == report::ObjectKind::Text ||
                           (outro.kind == report::ObjectKind::Picture && !outro.picture.isNull()) ||
                           (outro.fill.isValid() && outro.fill.alpha() > 0) ||
                           (outro.kind == report::ObjectKind::Barcode && outro.barcode);
        const auto [s0, s1] = atraves(outro.rectMm);
        if (&outro == &o || !conta || s1 <= t0 + 1e-6 || s0 >= t1 - 1e-6)
            continue;
        const auto [b0, b1] = ao(outro.rectMm);
        const double parte = outro.kind == report::ObjectKind::Barcode ? 0.5 : 1.0;
        if (b1 <= a0 + 1e-6) {
            menor = std::min(menor, (a0 - b1) * parte);
        } else if (b0 >= a1 - 1e-6) {
            maior = std::min(maior, (b0 - a1) * parte);
        } else {
            menor = b0 < a0 ? 0 : menor;
            maior = b1 > a1 ? 0 : maior;
        }
    }
    // A quarter turn puts the symbol's left end at the bottom of the page, half a turn at its right.
    return giro == 90 || giro == 180 ? std::pair{maior, menor} : std::pair{menor, maior};
}

// Ink in a barcode's box that no other object accounts for: a frame, or bars, of a barcode that draws nothing.
int semTintaAlheia(const report::PreparedPage& pagina, const report::PreparedItem& o, const QImage& img, double k)
{
    int soltos = 0;
    const QRect caixa =
        QRectF(o.rectMm.x() * k, o.rectMm.y() * k, o.rectMm.width() * k, o.rectMm.height() * k).toRect();
    for (int y = std::max(0, caixa.top()); y <= std::min(img.height() - 1, caixa.bottom()); ++y)
        for (int x = std::max(0, caixa.left()); x <= std::min(img.width() - 1, caixa.right()); ++x) {
            if (qGray(img.pixel(x, y)) > 200)
                continue;
            const QPointF mm((x + 0.5) / k, (y + 0.5) / k);
            bool deOutro = false;
            for (const report::PreparedItem& outro : pagina.items)
                if (&outro != &o && outro.rectMm.adjusted(-0.3, -0.3, 0.3, 0.3).contains(mm))
                    deOutro = true;
            soltos += deOutro ? 0 : 1;
        }
    return soltos;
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
        // The product the layouts print: the one with the longest alternative code (a clothing reference with
        // its size), what the layouts printing that code get at worst.
        ASSERT_TRUE(q.exec(QStringLiteral("select codproduto from produto where preco > 0 and codalternativoa <> '' "
                                          "order by length(codalternativoa) desc, codproduto limit 1")));
        ASSERT_TRUE(q.next()) << "the demo shop has no priced product with an alternative code";
        produto = q.value(0).toInt();
        // A code of each length, wherever it stands among its product's codes (a pack's 14 digits never come
        // first): the code the shop picks in the product list is the one printed.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "select distinct on (length(codigobarra)) codigobarra from codigobarra "
            "where length(codigobarra) in (8, 12, 13, 14) order by length(codigobarra), codigobarra")));
        while (q.next())
            codigos[int(q.value(0).toString().size())] = q.value(0).toString();
        ASSERT_EQ(codigos.size(), 4u) << "the demo shop lacks a barcode length";
        ASSERT_TRUE(q.exec(QStringLiteral("select p.codproduto from produto p where p.preco > 0 and not exists "
                                          "(select 1 from codigobarra cb where cb.codproduto = p.codproduto) "
                                          "order by p.codproduto limit 1")));
        ASSERT_TRUE(q.next()) << "the demo shop has no priced product without a barcode";
        semCodigo = q.value(0).toInt();
        // ETIQUETA_BARRAS_PNG=folder keeps every page looked at, to see a failure.
        guardar = qEnvironmentVariable("ETIQUETA_BARRAS_PNG");
    }

    // The datasets of a product as render-layout reads them, read once per product through the entry's session,
    // with `codigo` (when not empty) as the barcode of every row, the one the shop picked, and every price
    // R$ 1.234,50.
    const renderlayout::Dados& dadosDe(int codproduto, bool linhaNF, const QString& codigo)
    {
        const auto chave = std::tuple{codproduto, linhaNF, codigo};
        if (const auto it = lidos.find(chave); it != lidos.end())
            return it->second;
        renderlayout::Dados dados;
        QString erro;
        QSqlDatabase db = banco->open();
        EXPECT_TRUE(renderlayout::lerDados(db, codproduto, {}, linhaNF, dados, erro)) << erro.toStdString();
        for (auto& [nome, linhas] : dados.rows)
            for (renderlayout::Row& linha : linhas)
                for (auto& [campo, valor] : linha) {
                    if (campo == u"codigobarra" && !codigo.isEmpty())
                        valor = codigo;
                    // Four digits of price: the widest price the labels print beside their bars.
                    if (campo.startsWith(QLatin1String("preco")) && valor.toDouble() > 0)
                        valor = 1234.5;
                }
        return lidos.emplace(chave, std::move(dados)).first->second;
    }

    // Prepares the layout for the product with the variables; its first page, or null when it has none.
    const report::PreparedPage* preparar(report::Layout& layout, const LayoutCatalogo& c, int codproduto,
                                         const QString& codigo, const std::map<QString, QString>& variaveis)
    {
        layout.beginJob();
        const bool linhaNF = c.dono.compare(QLatin1String("TFEtiquetaNF"), Qt::CaseInsensitive) == 0;
        fontes = renderlayout::fontesDe(dadosDe(codproduto, linhaNF, codigo), layout);
        for (const auto& [nome, valor] : variaveis)
            layout.setVariable(nome, valor);
        const report::PreparedReport& pronto = layout.prepare();
        preparado = &pronto;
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

    void conferirComCodigo(const LayoutCatalogo& c, report::Layout& layout, const QString& codigo,
                           const std::map<QString, QString>& vars);
    bool estreito = false; // a module below 0.25 mm in the layout looked at
    void conferirSemCodigo(const LayoutCatalogo& c, report::Layout& layout, const std::map<QString, QString>& vars);

    // What the slice measured, by resolution, said at its end: codes drawn, under 0.25 mm, narrower than at
    // 203 dpi, the narrowest module and the least clearance to other ink (millimetres).
    struct Medidas {
        std::map<int, int> codigos, finos, maisEstreitos;
        std::map<int, double> menorModulo, menorFolga;
    } medidas;

    const report::PreparedReport* preparado = nullptr; // the last prepared
    std::set<std::pair<QString, int>> perguntados;     // (layout, dpi) the check asked about
    int produto = 0;
    std::map<int, QString> codigos; // a barcode of each length
    int semCodigo = 0;
    QString guardar;
    std::map<std::tuple<int, bool, QString>, renderlayout::Dados> lidos;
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

// What a barcode drew beside its bars, measured on the page (rotation 0, as every barcode of the catalogue): the
// digits' ink, with what else the page draws level with them.
struct Digitos {
    bool algum = false;
    int topo = 0, base = 0;          // rows of the digits' ink, page pixels
    int esquerda = 0, direita = 0;   // columns of the leading and trailing digits' outer ink, page pixels
    int barrasDe = -1, barrasAte = -1; // columns of the bars on their scan row, page pixels
    double tintaAlheia = 1e9;        // millimetres from the digits to the nearest other ink on their rows
    double folga = 1e9; // millimetres from any of the barcode's ink (bars, digits) to the nearest other ink
    std::string folgaOnde; // where that ink lies: "above", "below", "beside"
};

// Looked for this far around a barcode's ink: clearances from it to other ink are measured up to here.
constexpr double kFolgaMm = 1.0;

// The least distance, in millimetres, from a pixel of `codigo` to one of `outros` (images of the same size), up
// to kFolgaMm: between the pixels' edges, so ink in the next pixel is 0 mm away.
double menorFolga(const QImage& codigo, const QImage& outros, double k, std::string& onde)
{
    const int r = int(std::ceil(kFolgaMm * k)) + 1;
    const int w = outros.width(), h = outros.height();
    // Counts of other ink up to each pixel, to skip the code's pixels with none within r at once.
    std::vector<int> soma(size_t(w + 1) * size_t(h + 1), 0);
    auto at = [&](int x, int y) -> int& { return soma[size_t(y) * size_t(w + 1) + size_t(x)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            at(x + 1, y + 1) = at(x, y + 1) + at(x + 1, y) - at(x, y) + (tinta(outros, x, y) ? 1 : 0);
    double menor2 = 1e18;
    int ondeX = 0, ondeY = 0, paraX = 0, paraY = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!tinta(codigo, x, y))
                continue;
            const int x0 = std::max(0, x - r), x1 = std::min(w, x + r + 1);
            const int y0 = std::max(0, y - r), y1 = std::min(h, y + r + 1);
            if (at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0) == 0)
                continue;
            for (int yy = y0; yy < y1; ++yy)
                for (int xx = x0; xx < x1; ++xx)
                    if (tinta(outros, xx, yy)) {
                        const double dx = std::max(0, std::abs(xx - x) - 1), dy = std::max(0, std::abs(yy - y) - 1);
                        if (dx * dx + dy * dy < menor2) {
                            menor2 = dx * dx + dy * dy;
                            ondeX = x; ondeY = y; paraX = xx; paraY = yy;
                        }
                    }
        }
    if (menor2 < 1e17)
        onde = std::abs(paraY - ondeY) > std::abs(paraX - ondeX) ? (paraY < ondeY ? "above" : "below") : "beside";
    return std::min(kFolgaMm, std::sqrt(menor2) / k);
}

// The page at `k` pixels a millimetre in the pixels `area`, without item `i`'s ink: its colour transparent, so
// every box stays where it is and the others draw as they do.
QImage semOItem(const report::PreparedPage& pagina, size_t i, const QRect& area, double k)
{
    report::PreparedPage copia = pagina;
    copia.items[i].color = Qt::transparent;
    QImage img(area.size(), QImage::Format_RGB32);
    img.setDotsPerMeterX(int(std::lround(k * 1000)));
    img.setDotsPerMeterY(int(std::lround(k * 1000)));
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.translate(-area.topLeft());
    report::PageRenderer::paint(p, copia, k, true);
    return img;
}

// `larga`: the page millimetres the barcode's ink may lie in along its bars.
Digitos medirDigitos(const QImage& pagina, const report::PreparedPage& preparada, size_t i, double k,
                     const QRectF& larga)
{
    Digitos d;
    const report::PreparedItem& o = preparada.items[i];
    // The box's rows, along the whole page: bars and digits of a barcode stay level with its box; and the rows
    // above and below it where other ink may come near.
    const QRect caixa = QRect(0, int(std::floor(o.rectMm.top() * k)), pagina.width(),
                              int(std::ceil(o.rectMm.height() * k)) + 1)
                            .intersected(pagina.rect());
    const int mais = int(std::ceil(kFolgaMm * k)) + 1;
    const QRect perto = caixa.adjusted(0, -mais, 0, mais).intersected(pagina.rect());
    const QImage semPerto = semOItem(preparada, i, perto, k);
    {
        // Other ink that is no other item's: none; the barcode's own ink is what is blank without it.
        const QImage tudoPerto = pagina.copy(perto);
        QImage codigo(tudoPerto.size(), QImage::Format_RGB32);
        codigo.fill(Qt::white);
        const int de = std::max(0, int(std::floor(larga.left() * k)) - 1);
        const int ate = std::min(codigo.width() - 1, int(std::ceil(larga.right() * k)) + 1);
        for (int y = 0; y < codigo.height(); ++y)
            for (int x = de; x <= ate; ++x)
                if (tinta(tudoPerto, x, y) && qGray(semPerto.pixel(x, y)) > 200)
                    codigo.setPixel(x, y, qRgb(0, 0, 0));
        d.folga = menorFolga(codigo, semPerto, k, d.folgaOnde);
    }
    const QRect area = caixa;
    const QImage tudo = pagina.copy(area);
    const QImage sem = semPerto.copy(area.translated(0, -perto.top()));
    QImage so(tudo.size(), QImage::Format_RGB32);
    so.fill(Qt::white);
    // Text drawn on another image may differ by a grey level at its edges: the barcode's ink is what is blank
    // without it, where the barcode may lie.
    const int de = std::max(0, int(std::floor(larga.left() * k)) - 1);
    const int ate = std::min(so.width() - 1, int(std::ceil(larga.right() * k)) + 1);
    for (int y = 0; y < so.height(); ++y)
        for (int x = de; x <= ate; ++x)
            if (tinta(tudo, x, y) && qGray(sem.pixel(x, y)) > 200)
                so.setPixel(x, y, qRgb(0, 0, 0));
    const reporttest::BarInk m = reporttest::measureBars(so.copy(0, 0, so.width(), std::max(1, so.height() / 2)));
    if (m.module <= 0)
        return d;
    d.barrasDe = m.first;
    d.barrasAte = m.last;
    auto comoLinha = [&](int y) {
        for (int x = m.first; x <= m.last; ++x)
            if (tinta(so, x, y) != tinta(so, x, m.row))
                return false;
        return true;
    };
    int fimBarras = m.row;
    while (fimBarras + 1 < so.height() && comoLinha(fimBarras + 1))
        ++fimBarras;
    // Guard bars and bearers go on below the bars: their columns are no digit's.
    std::vector<bool> guarda(size_t(so.width()), false);
    for (int x = m.first; x <= m.last && fimBarras + 1 < so.height(); ++x)
        guarda[size_t(x)] = tinta(so, x, fimBarras + 1) && tinta(so, x, m.row);
    d.topo = so.height();
    d.base = -1;
    d.esquerda = so.width();
    d.direita = -1;
    for (int y = fimBarras + 1; y < so.height(); ++y)
        for (int x = 0; x < so.width(); ++x)
            if (!guarda[size_t(x)] && tinta(so, x, y)) {
                d.topo = std::min(d.topo, y);
                d.base = std::max(d.base, y);
                d.esquerda = std::min(d.esquerda, x);
                d.direita = std::max(d.direita, x);
            }
    d.algum = d.base >= d.topo;
    if (!d.algum)
        return d;
    for (int y = d.topo; y <= d.base; ++y) {
        std::vector<int> digitos, outros;
        for (int x = 0; x < so.width(); ++x) {
            if (!guarda[size_t(x)] && tinta(so, x, y))
                digitos.push_back(x);
            else if (tinta(sem, x, y))
                outros.push_back(x);
        }
        for (int x : digitos) {
            const auto it = std::lower_bound(outros.begin(), outros.end(), x);
            if (it != outros.end())
                d.tintaAlheia = std::min(d.tintaAlheia, (*it - x - 1) / k);
            if (it != outros.begin())
                d.tintaAlheia = std::min(d.tintaAlheia, (x - *std::prev(it) - 1) / k);
        }
    }
    d.topo += area.top();
    d.base += area.top();
    return d;
}

void BarrasCatalogo::conferirComCodigo(const LayoutCatalogo& c, report::Layout& layout, const QString& codigo,
                                       const std::map<QString, QString>& vars)
{
    const report::PreparedPage* pagina = preparar(layout, c, produto, codigo, vars);
    if (!pagina)
        return;
    const QString nome = c.dono + u'/' + c.nome;
    const auto estreitos = modulosEstreitos().find(nome);
    qsizetype tamanho = 0; // the longest code on the page (the alternative code where there is no other)
    for (const report::PreparedItem& o : pagina->items)
        if (o.kind == report::ObjectKind::Barcode)
            tamanho = std::max(tamanho, o.barcodeData.size());
    std::map<size_t, double> modulos203; // millimetres, by item
    std::map<size_t, std::map<int, double>> alturas; // the digits' height in millimetres, by item and resolution
    std::map<size_t, std::map<int, double>> modulosMm; // and the module they print with
    for (int dpi : {203, 300, 600}) {
        // Asked about by the check before printing, or printed and read back.
        const QString pergunta = report::missingBarcodes(*preparado, dpi);
        const QString finas = report::narrowBarcodes(*preparado, dpi);
        const auto listada = perguntas().find({nome, dpi});
        const bool naLista = listada != perguntas().end() && listada->second.count(int(tamanho)) > 0;
        const QImage imgPagina = imagem(*pagina, c, produto, dpi);
        const double k = dpi / 25.4;
        const std::vector<int> modulosDaPagina = report::PageRenderer::barcodeModules(*pagina, k);
        if (!pergunta.isEmpty()) {
            perguntados.insert({nome, dpi});
            EXPECT_TRUE(naLista) << nome.toStdString() << " at " << dpi << " dpi with a code of " << tamanho
                                 << " characters is asked about, not listed as such: " << pergunta.toStdString();
            EXPECT_TRUE(pergunta.contains(QStringLiteral("%1 dpi").arg(dpi))) << pergunta.toStdString();
            // Printed when the answer is yes: the label without the barcodes asked about, nothing of them drawn.
            for (size_t i = 0; i < pagina->items.size(); ++i) {
                const report::PreparedItem& o = pagina->items[i];
                if (o.kind != report::ObjectKind::Barcode || !o.barcode || modulosDaPagina[i] > 0)
                    continue;
                EXPECT_TRUE(pergunta.contains(o.barcodeData)) << pergunta.toStdString();
                if (!o.showText) {
                    EXPECT_EQ(semTintaAlheia(*pagina, o, imgPagina, k), 0)
                        << nome.toStdString() << " " << o.name.toStdString() << " at " << dpi
                        << " dpi: bars drawn where the label prints without them";
                    continue;
                }
                // A barcode that shows its code keeps that line of text (a clothes reference prints nowhere
                // else), and no bars: no ink taller than the line.
                const QImage caixa = reporttest::cropMm(imgPagina, dpi, o.rectMm);
                EXPECT_FALSE(layoutsdemo::leu(reporttest::decode(caixa), o.barcodeData))
                    << nome.toStdString() << " " << o.name.toStdString() << " at " << dpi
                    << " dpi: bars drawn where the label prints without them";
                int topo = caixa.height(), base = -1;
                for (int y = 0; y < caixa.height(); ++y)
                    for (int x = 0; x < caixa.width(); ++x)
                        if (qGray(caixa.pixel(x, y)) < 128) {
                            topo = std::min(topo, y);
                            base = std::max(base, y);
                        }
                EXPECT_GE(base, topo) << nome.toStdString() << " " << o.name.toStdString() << ": code not printed";
                EXPECT_LE(base - topo, int(std::ceil(3.5 * k)) + 1)
                    << nome.toStdString() << " " << o.name.toStdString() << " at " << dpi
                    << " dpi: more than the code's line where the label prints without the bars";
            }
        } else {
            EXPECT_FALSE(naLista) << nome.toStdString() << " at " << dpi << " dpi with a code of " << tamanho
                                  << " characters is listed as asked about but prints";
        }
        const int legivel = int(std::ceil(report::kReadableModule.toDots(dpi) - 1e-6));
        for (const report::PreparedItem& o : pagina->items) {
            const size_t indice = size_t(&o - pagina->items.data());
            if (o.kind != report::ObjectKind::Barcode || o.barcodeData.isEmpty())
                continue;
            const std::string onde = QStringLiteral("%1/%2 %3 a %4 dpi (\"%5\")")
                                         .arg(c.dono, c.nome, o.name)
                                         .arg(dpi)
                                         .arg(o.barcodeData)
                                         .toStdString();
            EXPECT_TRUE(o.barcodeError.isEmpty()) << onde << ": " << o.barcodeError.toStdString();
            if (!o.barcode || modulosDaPagina[indice] <= 0)
                continue;
            const report::BarcodeGeometry& g = *o.barcode;
            const QImage caixa = reporttest::cropUpright(imgPagina, dpi, o.rectMm, o.rotation);
            // Measured on the box's upper half, where only bars lie: small digits can cross more edges.
            const QImage metade = caixa.copy(0, 0, caixa.width(), std::max(1, caixa.height() / 2));
            reporttest::BarInk m = reporttest::measureBars(metade);
            ASSERT_GT(m.module, 0) << onde << ": no bars in the box";
            m.module = moduloSemPontas(metade, m);
            // One module at least 0.25 mm, but for a code as long as the layout's listed one (the widest module
            // the box holds is checked below). What the check lets through has bars of two dots at least.
            EXPECT_GE(m.module, report::kReadableDots) << onde << ": module of " << m.module << " dots was sent";
            if (estreitos == modulosEstreitos().end() || o.barcodeData.size() < estreitos->second) {
                EXPECT_GE(m.module, legivel) << onde << ": module of " << m.module << " dots";
            }
            estreito = estreito || m.module < legivel;

            // The box widened along its bars by as far as they and their quiet zones may reach into the blank.
            const double margemMm =
                ((g.inkModules() + std::max(g.quietLeft, g.quietRight)) * m.module + 2) / k;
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
            // The bars, followed beyond the box across no blank wider than an element of any symbology (4
            // modules): the quiet zones (7 modules and more) end them. Whole: as wide as the symbol's bars.
            int primeira = m.first + desvio, ultima = m.last + desvio;
            auto seguir = [&](int& ponta, int passo) {
                for (int x = ponta + passo, branco = 0; x >= 0 && x < faixa.width() && branco <= 4 * m.module;
                     x += passo) {
                    if (tinta(faixa, x, m.row)) {
                        ponta = x;
                        branco = 0;
                    } else {
                        ++branco;
                    }
                }
            };
            seguir(primeira, -1);
            seguir(ultima, 1);
            EXPECT_NEAR(ultima - primeira + 1, g.inkModules() * m.module, m.module)
                << onde << ": bars of " << ultima - primeira + 1 << " dots where the symbol has "
                << g.inkModules() << " modules of " << m.module;

            // A finer printer's module as wide as the 203-dpi one, rounded up to its whole dots (0.254 mm for
            // 0.250): the symbol's few hundredths of growth may reach beyond the box into the blank beside it and
            // come out of its quiet zones, each down to half a module short of its least.
            double crescimento = 0; // dots
            int quietoCurto = 0;    // dots
            if (const auto em203 = modulos203.find(indice); em203 != modulos203.end() && dpi != 203) {
                const double como203 = em203->second * k;
                if (m.module == int(std::ceil(como203 - 1e-6)) && m.module <= como203 * 1.02) {
                    crescimento = g.inkModules() * (m.module - como203);
                    quietoCurto = m.module / 2;
                }
            }
            // The quiet zones on the page: no ink level with the bars for as many modules as the symbology takes
            // at least before and after them, inside the box or beside it.
            int manchas = 0;
            std::vector<int> linhasDasBarras;
            for (int y = 0; y < caixa.height(); ++y) {
                int iguais = 0;
                for (int x : escuras)
                    iguais += tinta(caixa, x, y) ? 1 : 0;
                if (iguais * 10 < int(escuras.size()) * 9)
                    continue; // not a row of the bars
                linhasDasBarras.push_back(y);
                for (int x = primeira - g.leastQuietLeft * m.module + quietoCurto; x < primeira; ++x)
                    manchas += (x < 0 || tinta(faixa, x, y)) ? 1 : 0;
                for (int x = ultima + 1; x <= ultima + g.leastQuietRight * m.module - quietoCurto; ++x)
                    manchas += (x >= faixa.width() || tinta(faixa, x, y)) ? 1 : 0;
            }
            EXPECT_EQ(manchas, 0) << onde << ": ink or the page's edge in the quiet zone (" << g.leastQuietLeft << " + "
                                  << g.leastQuietRight << " modules of " << m.module << " dots; bars from " << primeira
                                  << " to " << ultima << " of " << faixa.width() << ")";

            // The widest whole-dot module the box holds: bars a dot wider a module would not stay inside the box
            // with the least quiet zones blank before and after them, on the bars' rows up to the nearest ink or
            // the page's edge and short of the boxes beside it (a dot spare for the crops' rounding). A 300-dpi
            // module narrower than the label's at 203 dpi is said so.
            const auto [vaoAntes, vaoDepois] = vaoAteCaixas(*pagina, o);
            auto livre = [&](int x) {
                return std::none_of(linhasDasBarras.begin(), linhasDasBarras.end(),
                                    [&](int y) { return tinta(faixa, x, y); });
            };
            int livreDe = primeira, livreAte = ultima;
            while (livreDe > 0 && livre(livreDe - 1))
                --livreDe;
            while (livreAte + 1 < faixa.width() && livre(livreAte + 1))
                ++livreAte;
            const double quietoDe = std::max(double(livreDe), desvio - vaoAntes * k);
            const double quietoAte = std::min(double(livreAte + 1), desvio + caixa.width() + vaoDepois * k);
            const double largura = pagina->sizeMm.width();
            auto cabe = [&](int modulo) {
                const double de = std::max(double(desvio), quietoDe + g.leastQuietLeft * modulo);
                const double ate = std::min(double(desvio + caixa.width()), quietoAte - g.leastQuietRight * modulo);
                return de + g.inkModules() * modulo + 1 <= ate &&
                       (!g.fixedRatio || g.modulesHigh * modulo <= caixa.height());
            };
            const double mm = m.module / k;
            // As wide as at 203 dpi wherever the least whole-dot module that wide fits the box with its quiet
            // zones (whole dots of a finer printer come no nearer); never narrower by a dot or more.
            double em203mm = 0;
            if (dpi == 203)
                modulos203[indice] = mm;
            else if (const auto em203 = modulos203.find(indice); em203 != modulos203.end()) {
                em203mm = em203->second;
                EXPECT_GE(mm, em203->second - 1 / k + 1e-9)
                    << onde << ": module of " << mm << " mm, narrower than its " << em203->second << " mm at 203 dpi";
                // EAN and UPC digits lie beside the bars: a module that would shrink them is given up (their
                // heights are compared below).
                const int tanto = int(std::ceil(em203->second * k - 1e-6));
                EXPECT_FALSE(m.module < tanto && cabe(tanto) && !(g.digitsBetweenGuards && o.showText))
                    << onde << ": module of " << mm << " mm, narrower than its " << em203->second
                    << " mm at 203 dpi where " << tanto << " dots fit";
                if (m.module < tanto)
                    medidas.maisEstreitos[dpi] += 1;
            }
            // Under 0.25 mm only where the print asks about it, naming the code.
            if (mm < report::kReadableModule.toMm() - 1e-3) {
                EXPECT_TRUE(finas.contains(o.barcodeData))
                    << onde << ": module of " << mm << " mm, under 0.25 mm, and the print does not ask: "
                    << finas.toStdString();
                medidas.finos[dpi] += 1;
            }
            medidas.codigos[dpi] += 1;
            medidas.menorModulo[dpi] = std::min(medidas.menorModulo.count(dpi) ? medidas.menorModulo[dpi] : 1e9, mm);
            // EAN and UPC digits lie beside the bars: a wider module may push them to the label's edge or another
            // ink, and is given up for their size (measured below).
            const bool digitosAoLado = g.digitsBetweenGuards && o.showText;
            if (!digitosAoLado) {
                EXPECT_FALSE(cabe(m.module + 1)) << onde << ": module of " << m.module << " dots (" << mm
                                                 << " mm) where " << m.module + 1 << " fit";
            }

            reporttest::BarInk naFaixa = m;
            naFaixa.width = faixa.width();
            naFaixa.first = primeira;
            naFaixa.last = ultima;
            if (g.digitsBetweenGuards && o.showText) {
                const std::string falha = digitosContraGuardas(faixa, naFaixa);
                EXPECT_TRUE(falha.empty()) << onde << ": " << falha;
            }
            // On the page: the bars inside their box, the whole code (bars and digits) half a millimetre clear of
            // other ink, the digits clear of the label's edge and of other ink beside them.
            if (std::lround(o.rotation) % 360 == 0) {
                const Digitos d = medirDigitos(imgPagina, *pagina, indice, k, larga);
                const double pontoMm = 1 / k, alemMm = (std::ceil(crescimento) + 1) / k;
                EXPECT_GE(d.barrasDe / k, o.rectMm.left() - alemMm) << onde << ": bars before their box";
                EXPECT_LE((d.barrasAte + 1) / k, o.rectMm.right() + alemMm) << onde << ": bars beyond their box";
                EXPECT_GE(d.folga, 0.5 - 1e-3)
                    << onde << ": the code's ink " << d.folga << " mm from other ink " << d.folgaOnde << " it";
                medidas.menorFolga[dpi] = std::min(medidas.menorFolga.count(dpi) ? medidas.menorFolga[dpi] : 1e9, d.folga);
                if (qEnvironmentVariableIsSet("ETIQUETA_BARRAS_MEDIDAS"))
                    std::printf("FOLGA %s %.3f %s modulo %.3f a203 %.3f\n", onde.c_str(), d.folga, d.folgaOnde.c_str(),
                                mm, em203mm);
                if (d.algum && o.showText && !g.texts.empty()) {
                    alturas[indice][dpi] = (d.base - d.topo + 1) / k;
                    modulosMm[indice][dpi] = mm;
                    const double antes = d.esquerda / k, depois = largura - (d.direita + 1) / k;
                    EXPECT_GE(antes, std::min(1.0, o.rectMm.left()) - pontoMm)
                        << onde << ": digits " << antes << " mm from the label's edge";
                    EXPECT_GE(depois, std::min(1.0, largura - o.rectMm.right()) - pontoMm)
                        << onde << ": digits " << depois << " mm from the label's edge";
                    EXPECT_GE(d.tintaAlheia, 0.5 - pontoMm)
                        << onde << ": digits " << d.tintaAlheia << " mm from other ink";
                    if (qEnvironmentVariableIsSet("ETIQUETA_BARRAS_MEDIDAS"))
                        std::printf("MEDIDA %s %d digitos %.2f borda %.2f %.2f tinta %.2f modulo %.3f\n", onde.c_str(),
                                    dpi, alturas[indice][dpi], antes, depois, d.tintaAlheia, mm);
                }
            }

            // The symbol with its quiet zones, read alone.
            const int de = std::max(0, primeira - g.quietLeft * m.module - 2);
            const int ate = std::min(faixa.width() - 1, ultima + g.quietRight * m.module + 2);
            const QStringList leituras = reporttest::decode(comBorda(faixa.copy(de, 0, ate - de + 1, faixa.height()), 8));
            EXPECT_TRUE(layoutsdemo::leu(leituras, o.barcodeData))
                << onde << " read as: " << leituras.join(u' ').toStdString();
        }
    }
    // The digits as tall at every resolution as where they are tallest, but for a dot of each, where the module
    // is as wide (EAN and UPC digit groups lie between guards a module apart: a box no module of 0.25 mm fits
    // prints narrower modules at one resolution than at another, and smaller groups).
    for (const auto& [indice, porDpi] : alturas) {
        const auto maior = std::max_element(porDpi.begin(), porDpi.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
        for (const auto& [dpi, altura] : porDpi) {
            if (modulosMm[indice][dpi] >= modulosMm[indice][maior->first] * 0.97) {
                EXPECT_GE(altura, maior->second - 25.4 / dpi - 25.4 / maior->first)
                << nome.toStdString() << ' ' << pagina->items[indice].name.toStdString() << " (\""
                << pagina->items[indice].barcodeData.toStdString() << "\"): digits of " << altura << " mm at " << dpi
                << " dpi, " << maior->second << " mm at " << maior->first << " dpi";
            }
        }
    }
}

void BarrasCatalogo::conferirSemCodigo(const LayoutCatalogo& c, report::Layout& layout,
                                       const std::map<QString, QString>& vars)
{
    const report::PreparedPage* pagina = preparar(layout, c, semCodigo, {}, vars);
    if (!pagina)
        return;
    for (int dpi : {203, 300, 600}) {
        const QImage img = imagem(*pagina, c, semCodigo, dpi);
        const double k = dpi / 25.4;
        for (const report::PreparedItem& o : pagina->items) {
            if (o.kind != report::ObjectKind::Barcode || !o.barcodeData.isEmpty())
                continue;
            EXPECT_EQ(semTintaAlheia(*pagina, o, img, k), 0)
                << c.dono.toStdString() << '/' << c.nome.toStdString() << ' ' << o.name.toStdString() << " at " << dpi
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
        bool algum = false;
        for (report::LayoutObject* obj : layout.objects()) {
            if (obj->kind() != report::ObjectKind::Barcode)
                continue;
            algum = true;
            // The first barcode printing the shop's code (not the alternative one) gives the code's length.
            if (primeira.isEmpty() &&
                !tamanhosPara(c.nome, report::symbologyName(obj->symbology()), obj->barcodeData()).empty()) {
                primeira = report::symbologyName(obj->symbology());
                dadosPrimeira = obj->barcodeData();
            }
            for (auto it = variavel.globalMatch(obj->barcodeData()); it.hasNext();)
                variaveis.insert(it.next().captured(1));
        }
        if (!algum)
            continue;
        SCOPED_TRACE(c.nome.toStdString());
        ++vistos;
        std::vector<QString> codigosDoLayout{QString()}; // the alternative code
        if (!primeira.isEmpty()) {
            codigosDoLayout.clear();
            for (int n : tamanhosPara(c.nome, primeira, dadosPrimeira))
                codigosDoLayout.push_back(codigos.at(n));
        }
        std::map<QString, QString> vazias;
        for (const QString& v : variaveis)
            vazias[v] = QString();
        estreito = false;
        for (const QString& codigo : codigosDoLayout) {
            SCOPED_TRACE(codigo.toStdString());
            std::map<QString, QString> comCodigo;
            for (const QString& v : variaveis)
                comCodigo[v] = codigo;
            conferirComCodigo(c, layout, codigo, comCodigo);
        }
        if (modulosEstreitos().count(c.dono + u'/' + c.nome)) {
            EXPECT_TRUE(estreito) << c.nome.toStdString()
                                  << ": every module is at least 0.25 mm, take it off the list of narrow boxes";
        }
        for (int dpi : {203, 300, 600})
            if (perguntas().count({c.dono + u'/' + c.nome, dpi})) {
                EXPECT_TRUE(perguntados.count({c.dono + u'/' + c.nome, dpi}))
                    << c.nome.toStdString() << " is listed as asked about at " << dpi << " dpi and never was";
            }
        conferirSemCodigo(c, layout, vazias);
        layout.clearVariables();
    }
    EXPECT_GT(vistos, 0);
    for (const auto& [dpi, n] : medidas.codigos)
        std::printf("%d dpi: %d codes, %d under 0.25 mm, %d narrower than at 203 dpi, narrowest %.3f mm, least "
                    "clearance to other ink %.2f mm\n",
                    dpi, n, medidas.finos[dpi], medidas.maisEstreitos[dpi], medidas.menorModulo[dpi],
                    medidas.menorFolga[dpi]);
    // Every narrow box and every refusal listed is a layout of the catalogue.
    auto existe = [&catalogo](const QString& nome) {
        return std::any_of(catalogo.begin(), catalogo.end(),
                           [&](const LayoutCatalogo& c) { return c.dono + u'/' + c.nome == nome; });
    };
    if (so.isEmpty() && fatia == 0) {
        for (const auto& [nome, tamanho] : modulosEstreitos())
            EXPECT_TRUE(existe(nome)) << nome.toStdString() << " is listed as a narrow barcode box but is no layout";
        for (const auto& [onde, tamanho] : perguntas())
            EXPECT_TRUE(existe(onde.first)) << onde.first.toStdString() << " is listed as asked about but is no layout";
    }
}

// On a 4-inch head (a roll wider than 101.6 mm on a label printer of 203, 300 or 600 dpi) a finer printer prints
// every code as wide as the 203-dpi one wherever that one prints without a question (a module of 0.25 mm or more,
// its bars on the head), but for less than a dot of its own, and never under 0.25 mm: its whole dots round the
// module up, and the few hundredths the symbol grows come out of the blank beside it (the third tag of the 3 x 2 cm
// strip with a 14-digit code, whose box ends beyond the head, printed 0.169 mm at 300 dpi). Each length of code
// the layout's barcodes print; the bars stay on the head and read with all beyond the head cut off.
TEST_P(BarrasCatalogo, NumaCabecaDe4PolegadasOCodigoNaoEstreitaNumaImpressoraMaisFina)
{
    constexpr double cabecaMm = 101.6;
    const report::PrintedSpan cabeca{0, cabecaMm};
    const int fatia = GetParam();
    const auto& catalogo = CatalogoLayouts();
    for (qsizetype i = fatia; i < catalogo.size(); i += kFatias) {
        const LayoutCatalogo& c = catalogo[i];
        if (c.largura <= cabecaMm + 1e-6 || !report::LayoutRegistry::instance().contains(c.dono, c.nome))
            continue;
        report::Layout& layout = report::layout(c.dono, c.nome);
        // The lengths of the shop's codes its barcodes print.
        std::set<int> tamanhos;
        for (report::LayoutObject* obj : layout.objects())
            if (obj->kind() == report::ObjectKind::Barcode)
                for (int n : tamanhosPara(c.nome, report::symbologyName(obj->symbology()), obj->barcodeData()))
                    tamanhos.insert(n);
        for (const int tamanho : tamanhos) {
            const report::PreparedPage* pagina = preparar(layout, c, produto, codigos.at(tamanho), {});
            if (!pagina)
                continue;
            std::map<size_t, double> em203; // millimetres, by item, where the 203-dpi print keeps it on the head
            for (const int dpi : {203, 300, 600}) {
                const double k = dpi / 25.4;
                const std::vector<int> modulos = report::PageRenderer::barcodeModules(*pagina, k, cabeca);
                QImage img = report::PageRenderer::toImage(*pagina, dpi, cabeca);
                const int fimCabeca = int(std::ceil(cabecaMm * k - 1e-6));
                for (size_t j = 0; j < pagina->items.size(); ++j) {
                    const report::PreparedItem& o = pagina->items[j];
                    const double mm = modulos[j] / k;
                    if (o.kind != report::ObjectKind::Barcode || !o.barcode || std::lround(o.rotation) % 360 != 0 ||
                        (dpi != 203 && !em203.count(j)))
                        continue;
                    // The bars' rows (the box's upper half) hold no ink beyond the head.
                    const QRect linhas = QRectF(o.rectMm.left() * k, o.rectMm.top() * k, o.rectMm.width() * k,
                                                o.rectMm.height() * k / 2)
                                             .toAlignedRect()
                                             .intersected(img.rect());
                    int fora = 0;
                    for (int y = linhas.top(); y <= linhas.bottom(); ++y)
                        for (int x = std::max(fimCabeca, linhas.left()); x <= linhas.right(); ++x)
                            fora += tinta(img, x, y) ? 1 : 0;
                    if (dpi == 203) {
                        // Printed at 203 dpi without a question: a module of 0.25 mm or more, on the head.
                        if (mm >= report::kReadableModule.toMm() - 1e-3 && fora == 0)
                            em203[j] = mm;
                        continue;
                    }
                    const std::string onde = QStringLiteral("%1/%2 %3 a %4 dpi (\"%5\")")
                                                 .arg(c.dono, c.nome, o.name)
                                                 .arg(dpi)
                                                 .arg(o.barcodeData)
                                                 .toStdString();
                    // Never under 0.25 mm, which the print would ask about: 2 dots of 203 dpi (0.250 mm) are 3 at
                    // 300 dpi and 6 at 600 (0.254 mm). A wider module narrower by less than a dot at most (3 dots
                    // of 203 dpi, 0.375 mm, are 4 at 300, 0.339 mm, where 5, 0.423 mm, do not fit).
                    EXPECT_GE(mm, std::max(report::kReadableModule.toMm() - 1e-3, em203[j] - 1 / k + 1e-9))
                        << onde << ": module of " << mm << " mm on a 4-inch head, " << em203[j] << " mm at 203 dpi";
                    EXPECT_EQ(fora, 0) << onde << ": bars beyond the head";
                    // Read from the head's print alone, the blank beside the box up to what stands there.
                    QImage naCabeca = img;
                    QPainter(&naCabeca).fillRect(QRect(fimCabeca, 0, naCabeca.width(), naCabeca.height()),
                                                 Qt::white);
                    const auto [antes, depois] = vaoAteCaixas(*pagina, o);
                    const QRectF faixa = QRectF(QPointF(o.rectMm.left() - std::min(antes, 12.0), o.rectMm.top()),
                                                QPointF(o.rectMm.right() + std::min(depois, 12.0), o.rectMm.bottom()))
                                             .intersected(QRectF(QPointF(0, 0), pagina->sizeMm));
                    const QStringList leituras =
                        reporttest::decode(comBorda(reporttest::cropMm(naCabeca, dpi, faixa), 8));
                    EXPECT_TRUE(layoutsdemo::leu(leituras, o.barcodeData))
                        << onde << " read as: " << leituras.join(u' ').toStdString();
                }
            }
        }
        layout.clearVariables();
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogo, BarrasCatalogo, ::testing::Range(0, kFatias));

} // namespace
