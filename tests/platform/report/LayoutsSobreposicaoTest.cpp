// Every layout of the catalogue filled from the demo shop as render-layout fills it (the product with the
// longest description among those with a 13-digit barcode, at a price of R$ 1.234,50), prepared and drawn at
// 203 and at 300 dpi (the shops' printers): no text's ink touches the ink of another object. Each object is
// drawn alone, so an object's ink is its own even where boxes overlap; a text's ink is grown by one dot, so texts
// that merely touch count too. Overlaps that are the design (a light text on a dark band) are exceptions, each
// with its reason.
#include "platform/report/Layout.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/PageRenderer.h"
#include "shell/CatalogoLayouts.h"
#include "tests/platform/report/LayoutsDemo.h"
#include "tools/render-layout/DadosDemo.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <QSqlQuery>

#include <functional>
#include <map>
#include <vector>

namespace {

// Overlaps meant by a layout's design: layout, text and other object (wildcards allowed), the finest resolution
// at which they are allowed (0: any), and why.
struct Excecao {
    const char* layout;
    const char* texto;
    const char* outro;
    int ateDpi;
    const char* motivo;
};
const Excecao kExcecoes[] = {
    {"*Nutri*", "*", "Line*", 203,
     "nutrition table: rows as high as the regulation's table model draws them; at 203 dpi a descender lies on "
     "the dot next to the rule under it (no dot on the rule itself), at 300 dpi a gap stays"},
    {"*Nutri*", "*", "Shape*", 203, "nutrition table: the last row's descenders next to the table's outer frame"},
};

bool combina(const char* padrao, const QString& nome)
{
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(QLatin1String(padrao)),
                              QRegularExpression::CaseInsensitiveOption)
        .match(nome)
        .hasMatch();
}

bool excecao(const QString& layout, const QString& texto, const QString& outro, int dpi)
{
    for (const Excecao& e : kExcecoes)
        if ((e.ateDpi == 0 || dpi <= e.ateDpi) && combina(e.layout, layout) && combina(e.texto, texto) &&
            combina(e.outro, outro))
            return true;
    return false;
}

// Dots of one object drawn alone, on a small page around its box (drawing whole A4 pages per object is slow);
// a light text is drawn dark so that its glyphs count.
struct Tinta {
    QImage mascara; // Format_Grayscale8, 0 where there is ink
    QPoint origem;  // page dot of the mask's top-left corner
    QRect caixa;    // bounding box of the ink in page dots, empty when none
    bool tinta(int x, int y) const
    {
        const int lx = x - origem.x(), ly = y - origem.y();
        return lx >= 0 && ly >= 0 && lx < mascara.width() && ly < mascara.height() && mascara.constScanLine(ly)[lx] == 0;
    }
};

Tinta tintaDe(const report::PreparedItem& item, double dpi)
{
    constexpr double margem = 3; // mm around the box: what a text or a barcode draws past it still counts
    const double ppm = dpi / 25.4;
    // Whole dots, so that the small page's grid is the page's own.
    const QPoint origem(int(std::floor((item.rectMm.left() - margem) * ppm)),
                        int(std::floor((item.rectMm.top() - margem) * ppm)));
    const QPointF desvio(origem.x() / ppm, origem.y() / ppm);
    report::PreparedPage so{item.rectMm.size() + QSizeF(3 * margem, 3 * margem), {item}};
    report::PreparedItem& unico = so.items.front();
    unico.rectMm.translate(-desvio);
    unico.lineMm.translate(-desvio);
    if (unico.kind == report::ObjectKind::Text && unico.color.isValid() && unico.color.lightness() > 160)
        unico.color = Qt::black;
    const QImage imagem = report::PageRenderer::toImage(so, dpi).convertToFormat(QImage::Format_Grayscale8);
    Tinta t{QImage(imagem.size(), QImage::Format_Grayscale8), origem, {}};
    t.mascara.fill(255);
    int x0 = imagem.width(), y0 = imagem.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < imagem.height(); ++y) {
        const uchar* linha = imagem.constScanLine(y);
        uchar* destino = t.mascara.scanLine(y);
        for (int x = 0; x < imagem.width(); ++x)
            if (linha[x] < 160) {
                destino[x] = 0;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    }
    if (x1 >= 0)
        t.caixa = QRect(QPoint(x0, y0), QPoint(x1, y1)).translated(origem);
    return t;
}

// Dots of `outra` within one dot of the ink of `texto`.
int toques(const Tinta& texto, const Tinta& outra)
{
    const QRect area = texto.caixa.adjusted(-1, -1, 1, 1).intersected(outra.caixa);
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!outra.tinta(x, y))
                continue;
            bool perto = false;
            for (int dy = -1; dy <= 1 && !perto; ++dy)
                for (int dx = -1; dx <= 1 && !perto; ++dx)
                    perto = texto.tinta(x + dx, y + dy);
            n += perto;
        }
    return n;
}

// A light text on an object filled dark is the design of black bands and price tags.
bool textoClaroSobreFundo(const report::PreparedItem& texto, const report::PreparedItem& outro)
{
    return texto.color.isValid() && texto.color.lightness() > 160 && outro.fill.isValid() && outro.fill.alpha() > 0 &&
           outro.fill.lightness() < 128;
}

class LayoutsSobreposicaoTest : public layoutsdemo::Teste, public ::testing::WithParamInterface<int> {
protected:
    LayoutsSobreposicaoTest() : Teste(QStringLiteral("sobreposicao"), 300, 1) {}

    using Dados = std::map<bool, renderlayout::Dados>;

    // The rows of the product list and of the invoice-label window for the product of the first position, read
    // once, each changed by `mudar`.
    bool lerLinhas(Dados& dados, const std::function<void(renderlayout::Row&)>& mudar)
    {
        for (bool linhaNF : {false, true}) {
            QString erro;
            if (!renderlayout::lerDados(banco->conninfo(), posicoes.at(0).codproduto, {}, linhaNF, dados[linhaNF],
                                        erro)) {
                ADD_FAILURE() << erro.toStdString();
                return false;
            }
            for (auto& [dataset, linhas] : dados[linhaNF].rows)
                for (renderlayout::Row& linha : linhas)
                    mudar(linha);
        }
        return true;
    }

    // Every catalogue layout the program ships, filled from `dados` as the program fills it, its variables set by
    // `variaveis` and prepared; `olhar` gets what was prepared.
    void paraCadaLayout(
        Dados& dados, const std::function<void(report::Layout&)>& variaveis,
        const std::function<void(const LayoutCatalogo&, report::Layout&, const report::PreparedReport&)>& olhar)
    {
        for (const LayoutCatalogo& c : CatalogoLayouts()) {
            // Rows of the catalogue whose layout the program does not ship are the catalogue test's business.
            if (c.largura <= 0 || !report::LayoutRegistry::instance().contains(c.dono, c.nome))
                continue;
            report::Layout& layout = report::layout(c.dono, c.nome);
            const auto fontes = renderlayout::fontesDe(
                dados[c.dono.compare(QLatin1String("TFEtiquetaNF"), Qt::CaseInsensitive) == 0], layout);
            layout.beginJob();
            variaveis(layout);
            const report::PreparedReport& preparado = layout.prepare();
            layoutsdemo::soltar(layout, fontes);
            layout.clearVariables();
            olhar(c, layout, preparado);
        }
    }
};

TEST_P(LayoutsSobreposicaoTest, NoTextTouchesTheInkOfAnotherObjectInAnyCatalogueLayout)
{
    const int dpi = GetParam();
    // The widest price a shop prints every day, and the longest alternative code of the shop (a clothing
    // reference with its size), so that the Code 39 labels draw their barcode beside their texts.
    const QString referencia = QStringLiteral("REF%1-G").arg(posicoes.at(0).codproduto, 6, 10, QChar(u'0'));
    Dados dados;
    ASSERT_TRUE(lerLinhas(dados, [&](renderlayout::Row& linha) {
        for (const char* campo : {"preco", "precoalternativo", "precorevenda", "precopromocao"})
            if (linha.count(QLatin1String(campo)))
                linha[QLatin1String(campo)] = 1234.5;
        if (linha.count(QStringLiteral("codalternativoa")))
            linha[QStringLiteral("codalternativoa")] = referencia;
    }));
    const QString pastaPng = qEnvironmentVariable("ETIQUETA_PNG_SOBREPOSICAO");
    int vistos = 0;
    QStringList achados, textos;
    const auto variaveis = [this](report::Layout& layout) {
        layoutsdemo::variaveisDoPrograma(layout, posicoes.at(0).descricao);
    };
    paraCadaLayout(dados, variaveis, [&](const LayoutCatalogo& c, report::Layout& layout,
                                         const report::PreparedReport& preparado) {
        // Every dataset and field the layout reads is filled, as the program fills it.
        for (const QString& p : preparado.problems)
            if (p.startsWith(QLatin1String("dataset")) || p.startsWith(QLatin1String("campo")))
                textos << QStringLiteral("%1/%2: %3").arg(c.dono, c.nome, p);
        if (preparado.pages.empty())
            return;
        ++vistos;
        const report::PreparedPage& pagina = preparado.pages.front();
        for (const QString& p : layoutsdemo::problemasDeTexto(layout, pagina))
            textos << QStringLiteral("%1/%2: %3").arg(c.dono, c.nome, p);
        // For looking at the labels: ETIQUETA_PNG_SOBREPOSICAO=<folder> keeps each page as <Owner>_<Name>_<dpi>.png.
        if (!pastaPng.isEmpty())
            report::PageRenderer::toImage(pagina, dpi).save(
                QStringLiteral("%1/%2_%3_%4.png").arg(pastaPng, c.dono, c.nome).arg(dpi));
        std::vector<Tinta> tintas;
        tintas.reserve(pagina.items.size());
        for (const report::PreparedItem& item : pagina.items)
            tintas.push_back(tintaDe(item, dpi));
        for (size_t i = 0; i < pagina.items.size(); ++i) {
            const report::PreparedItem& texto = pagina.items[i];
            if (texto.kind != report::ObjectKind::Text || tintas[i].caixa.isEmpty())
                continue;
            for (size_t j = 0; j < pagina.items.size(); ++j) {
                const report::PreparedItem& outro = pagina.items[j];
                if (j == i || tintas[j].caixa.isEmpty() || textoClaroSobreFundo(texto, outro) ||
                    excecao(c.nome, texto.name, outro.name, dpi))
                    continue;
                // Two texts are reported once.
                if (outro.kind == report::ObjectKind::Text && j < i)
                    continue;
                const int n = toques(tintas[i], tintas[j]);
                if (n > 0)
                    achados << QStringLiteral("%1/%2: %3 '%4' touches %5 '%6' (%7 dots)")
                                   .arg(c.dono, c.nome, texto.name, texto.text.left(40), outro.name,
                                        (outro.text.isEmpty() ? outro.barcodeData : outro.text).left(40))
                                   .arg(n);
            }
        }
    });
    EXPECT_GT(vistos, 300);
    EXPECT_TRUE(textos.isEmpty()) << textos.size() << " texts cut, leaving the page or without their value:\n"
                                  << textos.join(u'\n').toStdString();
    EXPECT_TRUE(achados.isEmpty()) << achados.size() << " overlaps at " << dpi << " dpi:\n"
                                   << achados.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Resolucoes, LayoutsSobreposicaoTest, ::testing::Values(203, 300));

// Every layout of the catalogue for a product of the shop without what a shop may leave empty (no supplier, no
// alternative code, no barcode, no ingredients, no telephone) and with nothing typed in its dialogs where a person
// may leave a field blank: no caption prints without its value.
TEST_F(LayoutsSobreposicaoTest, NoCaptionPrintsWithoutItsValue)
{
    static const QRegularExpression vazios(
        QStringLiteral("^(procedencia|codalternativo.*|codigobarra.*|ingredientes|codfornecedor|razaossocialnome|"
                       "codigoexterno|nomecolecao|cor|nomegrade|marcadescricao|telefone.*|instagram|complemento|"
                       "prateleira|localizacao)$"));
    Dados dados;
    ASSERT_TRUE(lerLinhas(dados, [](renderlayout::Row& linha) {
        for (auto& [campo, valor] : linha)
            if (vazios.match(campo).hasMatch())
                valor = QVariant(QString());
    }));
    static const QRegularExpression digitados(QStringLiteral(
        "^(ref|referencia|refcliente|tam|tamanho|cor|lote|vlote|horadefabricacao|fornecedor|origem|ingredientes|"
        "nomesingredientes|cnpj|cnpjcpf|tel|rodape|site|obs|registroima|ima)\\d*$"));
    const auto variaveis = [this](report::Layout& layout) {
        layoutsdemo::variaveisDoPrograma(layout, posicoes.at(0).descricao);
        for (const auto& [nome, valor] : layout.definition().variables)
            if (digitados.match(nome.toLower()).hasMatch())
                // The hour's masked edit hands back its mask when nothing was typed.
                layout.setVariable(nome, nome.compare(QLatin1String("horadefabricacao"), Qt::CaseInsensitive) == 0
                                             ? QStringLiteral("  :  ")
                                             : QString());
    };
    QStringList achados;
    paraCadaLayout(dados, variaveis, [&](const LayoutCatalogo& c, report::Layout& layout,
                                         const report::PreparedReport& preparado) {
        if (preparado.pages.empty())
            return;
        for (const QString& p : layoutsdemo::problemasDeTexto(layout, preparado.pages.front()))
            if (p.contains(QLatin1String("without its value")))
                achados << QStringLiteral("%1/%2: %3").arg(c.dono, c.nome, p);
    });
    EXPECT_TRUE(achados.isEmpty()) << achados.size() << " captions without their value:\n"
                                   << achados.join(u'\n').toStdString();
}

// The nutrition labels read the scale table's numbers as the program's data layer gives them, numbers: printed with
// the decimal comma beside "R$ 49,99", never "14.5".
TEST_F(LayoutsSobreposicaoTest, NutritionNumbersPrintWithTheDecimalComma)
{
    QSqlQuery q(banco->open());
    ASSERT_TRUE(q.exec(QStringLiteral(
        "select p.codproduto from produto p join informacoesnutricionais n "
        "on n.codinformacoesnutricionais = p.codinformacoesnutricionais "
        "where n.qtdcarboidratos <> trunc(n.qtdcarboidratos) order by p.codproduto limit 1")));
    ASSERT_TRUE(q.next()) << "the demo shop has no product with a fractional nutrition value";
    renderlayout::Dados dados;
    QString erro;
    ASSERT_TRUE(renderlayout::lerDados(banco->conninfo(), q.value(0).toInt(), {}, false, dados, erro))
        << erro.toStdString();
    report::Layout& layout =
        report::layout(QStringLiteral("TDMModelosEtiqueta"), QStringLiteral("frxReportEtInfoNutricionais10x5MOD1"));
    const auto fontes = renderlayout::fontesDe(dados, layout);
    layout.beginJob();
    layoutsdemo::variaveisDoPrograma(layout, QStringLiteral("PÃO DE QUEIJO"));
    const report::PreparedPage pagina = layout.prepare().pages.at(0);
    layoutsdemo::soltar(layout, fontes);
    layout.clearVariables();
    QString carboidratos;
    for (const report::PreparedItem& i : pagina.items)
        if (i.name == QLatin1String("Memo7"))
            carboidratos = i.text;
    EXPECT_TRUE(carboidratos.contains(u',')) << carboidratos.toStdString();
    EXPECT_EQ(layoutsdemo::problemasDeTexto(layout, pagina).join(u'\n').toStdString(), "");
}

} // namespace
