// Every barcode of every catalogue layout as a printer of 203 and of 300 dpi receives it, filled from the demo
// shop through the render-layout tool: read back by zbar from a crop of its own box, its bars inside that box
// with the quiet zone its symbology needs (measured on the ink), and, for a product without a barcode, nothing
// at all where the barcode would be. The catalogue is cut in slices, one CTest entry each, so they run side by
// side.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tests/platform/report/ReportTestTools.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextStream>

#include <cmath>
#include <map>
#include <set>

namespace {

constexpr int kFatias = 6;

// An object of the rendered page as the tool writes it.
struct Objeto {
    report::ObjectKind tipo = report::ObjectKind::Text;
    QString nome;
    QRectF mm;
    double rotacao = 0;
    QString simbologia;
    QString dados;
    QString erro;
};

std::vector<Objeto> lerObjetos(const QString& caminho)
{
    std::vector<Objeto> objetos;
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << caminho.toStdString();
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList c = in.readLine().split(u'\t');
        if (c.size() < 10)
            continue;
        objetos.push_back({report::ObjectKind(c[0].toInt()), c[1],
                           QRectF(c[2].toDouble(), c[3].toDouble(), c[4].toDouble(), c[5].toDouble()),
                           c[6].toDouble(), c[7], c[8], c[9]});
    }
    return objetos;
}

// Modules of quiet zone left and right that scanners need (GS1 for EAN/UPC, ten elsewhere).
std::pair<int, int> margemExigida(const QString& simbologia)
{
    static const std::map<QString, std::pair<int, int>> margens{
        {QStringLiteral("ean13"), {11, 7}}, {QStringLiteral("ean8"), {7, 7}}, {QStringLiteral("upca"), {9, 9}}};
    const auto it = margens.find(simbologia);
    return it == margens.end() ? std::pair{10, 10} : it->second;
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

QImage comBorda(const QImage& img, int borda)
{
    QImage out(img.width() + 2 * borda, img.height() + 2 * borda, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(borda, borda, img);
    return out;
}

// Layouts whose barcode is meant otherwise, with the reason.
const std::map<QString, const char*>& excecoes()
{
    static const std::map<QString, const char*> lista{};
    return lista;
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
    }

    // Renders the layout's first page; the image and its objects, or a failure with the tool's message.
    QImage renderizar(const LayoutCatalogo& c, int codproduto, const QStringList& variaveis, int dpi,
                      std::vector<Objeto>& objetos)
    {
        const QString base = pasta.filePath(QStringLiteral("%1_%2_%3").arg(c.nome).arg(codproduto).arg(dpi));
        QStringList args{QStringLiteral("--layout"), c.dono + u'/' + c.nome, QStringLiteral("--db"),
                         banco->conninfo(),          QStringLiteral("--dpi"),  QString::number(dpi),
                         QStringLiteral("--out"),    base + QStringLiteral(".png"),
                         QStringLiteral("--objetos"), base + QStringLiteral(".tsv"),
                         QStringLiteral("--produto"), QString::number(codproduto)};
        for (const QString& v : variaveis)
            args << QStringLiteral("--var") << v;
        QProcess ferramenta;
        ferramenta.start(QStringLiteral(RENDER_LAYOUT), args);
        if (!ferramenta.waitForFinished(60000) || ferramenta.exitStatus() != QProcess::NormalExit ||
            ferramenta.exitCode() != 0) {
            ADD_FAILURE() << c.nome.toStdString() << ": render-layout failed: "
                          << ferramenta.readAllStandardError().toStdString();
            ferramenta.kill();
            ferramenta.waitForFinished();
            return {};
        }
        objetos = lerObjetos(base + QStringLiteral(".tsv"));
        return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }

    void conferirComCodigo(const LayoutCatalogo& c, int codproduto, const QStringList& vars);
    void conferirSemCodigo(const LayoutCatalogo& c, const QStringList& vars);

    int semCodigo = 0;
};

void BarrasCatalogo::conferirComCodigo(const LayoutCatalogo& c, int codproduto, const QStringList& vars)
{
    for (int dpi : {203, 300}) {
        std::vector<Objeto> objetos;
        const QImage pagina = renderizar(c, codproduto, vars, dpi, objetos);
        if (pagina.isNull())
            return;
        for (const Objeto& o : objetos) {
            if (o.tipo != report::ObjectKind::Barcode || o.dados.isEmpty())
                continue;
            const std::string onde = QStringLiteral("%1/%2 %3 a %4 dpi (\"%5\")")
                                         .arg(c.dono, c.nome, o.nome)
                                         .arg(dpi)
                                         .arg(o.dados)
                                         .toStdString();
            EXPECT_TRUE(o.erro.isEmpty()) << onde << ": " << o.erro.toStdString();
            if (!o.erro.isEmpty())
                continue;
            const QImage img = reporttest::cropUpright(pagina, dpi, o.mm, o.rotacao);
            const QStringList leituras = reporttest::decode(comBorda(img, 8));
            EXPECT_TRUE(layoutsdemo::leu(leituras, o.dados)) << onde << " read as: " << leituras.join(u' ').toStdString();
            const reporttest::BarInk m = reporttest::measureBars(img);
            ASSERT_GT(m.module, 0) << onde << ": no bars in the box";
            // One pixel of slack: the box's edges fall between pixels.
            const auto [esquerda, direita] = margemExigida(o.simbologia);
            EXPECT_GE(m.leftMargin() + 1, esquerda * m.module)
                << onde << ": bars start " << m.leftMargin() << " px into the box, module " << m.module << " px";
            EXPECT_GE(m.rightMargin() + 1, direita * m.module)
                << onde << ": bars end " << m.rightMargin() << " px before the box's edge, module " << m.module
                << " px";
        }
    }
}

void BarrasCatalogo::conferirSemCodigo(const LayoutCatalogo& c, const QStringList& vars)
{
    for (int dpi : {203, 300}) {
        std::vector<Objeto> objetos;
        const QImage pagina = renderizar(c, semCodigo, vars, dpi, objetos);
        if (pagina.isNull())
            return;
        const double k = dpi / 25.4;
        for (const Objeto& o : objetos) {
            if (o.tipo != report::ObjectKind::Barcode || !o.dados.isEmpty())
                continue;
            // Ink in the box that no other object accounts for is a frame or a box of the empty barcode.
            int soltos = 0;
            const QRect caixa = QRectF(o.mm.x() * k, o.mm.y() * k, o.mm.width() * k, o.mm.height() * k).toRect();
            for (int y = std::max(0, caixa.top()); y <= std::min(pagina.height() - 1, caixa.bottom()); ++y)
                for (int x = std::max(0, caixa.left()); x <= std::min(pagina.width() - 1, caixa.right()); ++x) {
                    if (qGray(pagina.pixel(x, y)) > 200)
                        continue;
                    const QPointF mm((x + 0.5) / k, (y + 0.5) / k);
                    bool deOutro = false;
                    for (const Objeto& outro : objetos)
                        if (&outro != &o && outro.mm.adjusted(-0.3, -0.3, 0.3, 0.3).contains(mm))
                            deOutro = true;
                    soltos += deOutro ? 0 : 1;
                }
            EXPECT_EQ(soltos, 0) << c.dono.toStdString() << '/' << c.nome.toStdString() << ' ' << o.nome.toStdString()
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
        if (const auto e = excecoes().find(c.nome); e != excecoes().end())
            continue;
        SCOPED_TRACE(c.nome.toStdString());
        ++vistos;
        const layoutsdemo::Produto& p = produtos.at(tamanhoPara(primeira, dadosPrimeira));
        QStringList comCodigo, vazias;
        for (const QString& v : variaveis) {
            comCodigo << v + u'=' + p.codigobarra;
            vazias << v + u'=';
        }
        conferirComCodigo(c, p.codproduto, comCodigo);
        conferirSemCodigo(c, vazias);
    }
    EXPECT_GT(vistos, 0);
}

INSTANTIATE_TEST_SUITE_P(Catalogo, BarrasCatalogo, ::testing::Range(0, kFatias));

} // namespace
