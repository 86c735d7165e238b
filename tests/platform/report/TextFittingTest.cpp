// Texts that fit their boxes: shrinking stops at a readable floor, what is cut ends in "…", lines break between
// words only (no word split, no hyphen), and the measures kept for speed answer as a fresh measure would.
#include "ReportTestTools.h"

#include "platform/report/LargeTextPainter.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/RecordingSink.h"
#include "platform/report/TextFitting.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTextOption>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>

using namespace report;

namespace {

const QChar reticencias(0x2026);

// What a person reads on the label: the text whole, or its beginning and "…"; never below `floor`, never a
// word wider than the line (the painter would have to split it), never a letter added.
void expectFitted(const PreparedItem& item, const QString& original, double floor)
{
    SCOPED_TRACE(item.name.toStdString() + " '" + item.text.toStdString() + "'");
    EXPECT_GE(item.font.size, floor);
    EXPECT_TRUE(reporttest::textFits(item));
    if (item.text != original) {
        EXPECT_TRUE(item.text.endsWith(reticencias));
        EXPECT_TRUE(original.startsWith(item.text.chopped(1).trimmed()));
    }
    const QSizeF box = PageRenderer::layoutBox(item.rectMm, item.rotation);
    for (const QString& word : item.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        EXPECT_LE(TextFitting::needed(word, item.font, box.width(), false).width(), box.width() + 0.5)
            << word.toStdString();
}

struct Impresso {
    QString texto;
    double tamanho = 0;
    PreparedItem item;
};

// Prints through the recording sink and reads the object as the job carried it.
Impresso imprimir(Layout& layout, const QString& objeto)
{
    RecordingSink sink;
    layout.setSink(&sink);
    layout.prepare();
    layout.print();
    layout.setSink(nullptr);
    Impresso out;
    const RecordedJob& job = sink.jobs().at(0);
    if (const RecordedObject* o = job.pages.at(0).find(objeto))
        out.texto = o->text;
    for (const PreparedItem& item : job.report->pages.at(0).items)
        if (item.name == objeto) {
            out.item = item;
            out.tamanho = item.font.size;
        }
    return out;
}

TEST(TextFitting, LongTextsOnRealLabelsShrinkToTheFloorThenEndInAnEllipsis)
{
    // The 6,5 x 1 cm label's one-line description (7 pt, floor 6 pt): a 120-character description stops at the
    // floor and is cut with "…" where it no longer fits, not in the middle of a word without a sign.
    const QString longa = QStringLiteral("BISCOITO RECHEADO SABOR CHOCOLATE COM AVELÃ E PEDAÇOS DE AMENDOIM TORRADO "
                                         "PACOTE ECONÔMICO TAMANHO FAMÍLIA PROMOCIONAL 400G");
    Layout& etiqueta = report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frx65x1"));
    for (const QString& descricao : {longa, QStringLiteral("ARROZ TIPO 1 5KG")}) {
        auto produto = reporttest::productRow(descricao, 1234.5, QStringLiteral("7891234567895"));
        etiqueta.setDataSource(QStringLiteral("frxDBDataset1"), produto.get());
        const Impresso d = imprimir(etiqueta, QStringLiteral("MemoDescricao"));
        etiqueta.setDataSource(QStringLiteral("frxDBDataset1"), nullptr);
        expectFitted(d.item, descricao, 6);
        if (descricao == longa) {
            EXPECT_EQ(d.tamanho, 6);
            EXPECT_TRUE(d.texto.endsWith(reticencias)) << d.texto.toStdString();
            EXPECT_GT(d.texto.size(), 30);
        } else {
            EXPECT_EQ(d.texto, descricao);
            EXPECT_EQ(d.tamanho, 7);
        }
    }

    // The three composition tags print the shop's name in two wrapped, shrinking boxes (first word, then the
    // rest): words are never split with a hyphen; one word longer than the line shrinks, then ends in "…".
    Layout& tag = report::layout(QStringLiteral("TFEtiquetasComComposicao"), QStringLiteral("frxRTag3x1compcomtamanho"));
    const struct {
        const char* parte1;
        const char* parte2;
    } nomes[] = {
        {"MERCADINHO ", "SÃO JOSÉ LTDA"},
        {"HIPERMERCADOSPROMOCIONAISREUNIDOS ", "SÃO JOSÉ COMÉRCIO DE ALIMENTOS, BEBIDAS E UTILIDADES DO LAR LTDA EPP"},
    };
    auto produto = reporttest::productRow(QStringLiteral("CAMISETA"), 49.9, QStringLiteral("7891234567895"));
    tag.setDataSource(QStringLiteral("frxDBDataset1"), produto.get());
    for (const auto& nome : nomes) {
        tag.setVariable(QStringLiteral("razaosocialnome1"), QString::fromUtf8(nome.parte1));
        tag.setVariable(QStringLiteral("razaosocialnome2"), QString::fromUtf8(nome.parte2));
        const Impresso p1 = imprimir(tag, QStringLiteral("MemoRazao1_1"));
        const Impresso p2 = imprimir(tag, QStringLiteral("MemoRazao2_1"));
        expectFitted(p1.item, QString::fromUtf8(nome.parte1), TextFitting::defaultMinimumSize);
        expectFitted(p2.item, QString::fromUtf8(nome.parte2), TextFitting::defaultMinimumSize);
        EXPECT_FALSE(p1.texto.contains(u'-') || p2.texto.contains(u'-'));
    }
    EXPECT_EQ(imprimir(tag, QStringLiteral("MemoRazao1_1")).texto.back(), reticencias);
    tag.setDataSource(QStringLiteral("frxDBDataset1"), nullptr);
    tag.clearVariables();
}

TEST(TextFitting, ShortenedAtTheLastWholeWordAndTokensNeverSplit)
{
    FontStyle fonte;
    fonte.size = 8;
    const QString descricao = QStringLiteral("CAMISETA BÁSICA GOLA REDONDA MASCULINA ALGODÃO PENTEADO AZUL TAM GG");
    const double uma = TextFitting::needed(descricao, fonte, 1e6, false).width();
    // One line of about half the text: the beginning up to a blank of the description, then "…".
    for (const double fracao : {0.3, 0.45, 0.6, 0.75}) {
        const QSizeF caixa(uma * fracao, TextFitting::needed(QStringLiteral("X"), fonte, 1e6, false).height());
        const QString cortado = TextFitting::elided(descricao, fonte, caixa, false);
        SCOPED_TRACE(cortado.toStdString());
        ASSERT_TRUE(cortado.endsWith(reticencias));
        const QString inicio = cortado.chopped(1);
        EXPECT_TRUE(descricao.startsWith(inicio));
        EXPECT_EQ(descricao.at(inicio.size()), u' ');
        EXPECT_TRUE(TextFitting::fits(cortado, fonte, caixa, false));
    }
    // A single word wider than the box: its beginning, since there is no word to stop at.
    const QString palavra = QStringLiteral("SUPERCALIFRAGILISTICO");
    const QString cortada = TextFitting::elided(palavra, fonte,
                                                QSizeF(TextFitting::needed(palavra, fonte, 1e6, false).width() / 2, 200),
                                                false);
    EXPECT_TRUE(cortada.size() > 3 && cortada.endsWith(reticencias) && palavra.startsWith(cortada.chopped(1)))
        << cortada.toStdString();

    // "C/3", "1/2KG", "COCA-COLA": a line wider than "C/" but narrower than "C/3" leaves the token whole
    // (wider than its line) instead of breaking it after its "/" or "-".
    for (const QString& token : {QStringLiteral("C/3"), QStringLiteral("1/2KG"), QStringLiteral("COCA-COLA")}) {
        SCOPED_TRACE(token.toStdString());
        const double inteiro = TextFitting::needed(token, fonte, 1e6, false).width();
        const double linha = inteiro - 1;
        // Split, its widest line would be a part of it.
        EXPECT_GE(TextFitting::needed(token + QStringLiteral(" UND"), fonte, linha, true).width(), 0.9 * inteiro);
    }
    // An address breaks after its dots only when asked: a dot inside a number stays.
    EXPECT_EQ(TextFitting::breakableAfterDots(QStringLiteral("WWW.LOJA.COM.BR 1.5L R$ 1.234,50")),
              QStringLiteral("WWW.\u200BLOJA.\u200BCOM.\u200BBR 1.5L R$ 1.234,50"));
}

TEST(TextFitting, ThePainterBreaksLinesBetweenWordsOnly)
{
    // Drawn as prepared, bypassing the fitting: a word wider than its line stays on its own line (cut at the box's
    // edge), never continued on the next line as if it were two words.
    PreparedPage page;
    page.sizeMm = QSizeF(30, 20);
    PreparedItem item;
    item.kind = ObjectKind::Text;
    item.name = QStringLiteral("T");
    item.rectMm = QRectF(1, 1, 20, 15);
    item.color = Qt::black;
    item.font.size = 10;
    item.wordWrap = true;
    item.text = QStringLiteral("AB SUPERCALIFRAGILISTICEXPIALIDOCIOUS");
    page.items.push_back(item);
    const QImage image = PageRenderer::toImage(page, 300);
    const double linha = 10 * 25.4 / 72 * 1.15; // a 10 pt line with its leading, in mm
    EXPECT_GT(reporttest::inkPixels(reporttest::cropMm(image, 300, QRectF(1, 1 + linha, 20, linha))), 0);
    EXPECT_EQ(reporttest::inkPixels(reporttest::cropMm(image, 300, QRectF(1, 1 + 2 * linha + 0.3, 20, 15 - 2 * linha - 0.3))),
              0);
}

TEST(TextFitting, MeasuresKeptPerTextFontAndWidthAnswerAsAFreshMeasureAndStayBounded)
{
    TextFitting::clearCache();
    const QString texto = QStringLiteral("LEITE CONDENSADO MOCOCA 395G");
    FontStyle normal;
    normal.size = 10;
    FontStyle negrito = normal;
    negrito.bold = true;
    FontStyle grande = normal;
    grande.size = 20;
    const struct {
        FontStyle fonte;
        double largura;
        bool quebra;
    } casos[] = {{normal, 400, true}, {normal, 2000, true}, {negrito, 2000, true}, {grande, 2000, true},
                 {normal, 400, false}, {normal, 2000, false}};
    std::vector<QSizeF> medidas;
    for (const auto& c : casos)
        medidas.push_back(TextFitting::needed(texto, c.fonte, c.largura, c.quebra));
    // Each key its own answer: a narrower line wraps, bold and larger are wider; unwrapped, the width is moot.
    EXPECT_GT(medidas[0].height(), medidas[1].height());
    EXPECT_GT(medidas[2].width(), medidas[1].width());
    EXPECT_GT(medidas[3].width(), medidas[1].width());
    EXPECT_EQ(medidas[4], medidas[5]);
    EXPECT_EQ(medidas[5].height(), medidas[1].height());
    // Asked again, the kept answers; measured afresh, the same ones.
    const int guardadas = TextFitting::cachedMeasures();
    for (size_t i = 0; i < std::size(casos); ++i)
        EXPECT_EQ(TextFitting::needed(texto, casos[i].fonte, casos[i].largura, casos[i].quebra), medidas[i]);
    EXPECT_EQ(TextFitting::cachedMeasures(), guardadas);
    TextFitting::clearCache();
    for (size_t i = 0; i < std::size(casos); ++i)
        EXPECT_EQ(TextFitting::needed(texto, casos[i].fonte, casos[i].largura, casos[i].quebra), medidas[i]);

    // The largest size that fits, found by halving, is the one a size-by-size search finds.
    for (const QSizeF caixa : {QSizeF(900, 300), QSizeF(900, 120), QSizeF(3000, 200), QSizeF(300, 900)}) {
        for (const bool quebra : {true, false}) {
            FontStyle f = grande;
            f.size = 30;
            const double achado = TextFitting::fittingSize(texto, f, caixa, quebra, 4);
            double esperado = 4;
            for (double s = 30; s > 4; s -= s > 12 ? 1.0 : 0.5) {
                f.size = s;
                if (TextFitting::fits(texto, f, caixa, quebra)) {
                    esperado = s;
                    break;
                }
            }
            EXPECT_EQ(achado, esperado) << caixa.width() << " x " << caixa.height() << (quebra ? " quebra" : "");
        }
    }

    // A long run of different texts keeps at most its bound, and the text in use stays kept.
    for (int i = 0; i < TextFitting::capacity() + 500; ++i) {
        TextFitting::needed(QStringLiteral("PRODUTO %1").arg(i), normal, 400, true);
        TextFitting::needed(texto, normal, 400, true);
    }
    EXPECT_LE(TextFitting::cachedMeasures(), TextFitting::capacity());
    const int depois = TextFitting::cachedMeasures();
    EXPECT_EQ(TextFitting::needed(texto, normal, 400, true), medidas[0]);
    EXPECT_EQ(TextFitting::cachedMeasures(), depois);
}

// The lines of ink of an image (runs of rows with ink), each with its extent: where a reader sees the lines.
std::vector<QRect> inkLines(const QImage& image)
{
    std::vector<QRect> lines;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        int left = image.width(), right = -1;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        if (right < 0) {
            inLine = false;
            continue;
        }
        if (!inLine)
            lines.emplace_back(left, y, right - left + 1, 1);
        QRect& l = lines.back();
        l = l.united(QRect(left, y, right - left + 1, 1));
        inLine = true;
    }
    return lines;
}

TEST(TextFitting, LargeLettersOnRastersLookAsQtDrawsThem)
{
    // Letters of 64 dots and more are copied from glyphs drawn once; the label must look as Qt's own drawing
    // of the same text: same lines, same places, in every alignment, wrapped or not, in colour too.
    const QString texto = QStringLiteral("LEITE CONDENSADO MOCOÇA 395G\nOFERTA");
    for (const HAlign h : {HAlign::Left, HAlign::Center, HAlign::Right}) {
        for (const VAlign v : {VAlign::Top, VAlign::Center, VAlign::Bottom}) {
            for (const bool quebra : {true, false}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(int(h)).arg(int(v)).arg(quebra).toStdString());
                PreparedPage page;
                page.sizeMm = QSizeF(150, 80);
                PreparedItem item;
                item.kind = ObjectKind::Text;
                item.name = QStringLiteral("T");
                item.rectMm = QRectF(5, 5, 140, 70);
                item.color = quebra ? QColor(Qt::black) : QColor(200, 0, 0);
                item.font.size = 26;
                item.font.bold = true;
                item.hAlign = h;
                item.vAlign = v;
                item.wordWrap = quebra;
                item.text = texto;
                page.items.push_back(item);
                const double dpi = 203;
                const QImage copiadas = PageRenderer::toImage(page, dpi);
                // Qt's own drawing: the same painter, but not as a raster (the path vector devices take).
                QImage qt(copiadas.size(), QImage::Format_RGB32);
                qt.setDotsPerMeterX(copiadas.dotsPerMeterX());
                qt.setDotsPerMeterY(copiadas.dotsPerMeterY());
                qt.fill(Qt::white);
                {
                    QPainter p(&qt);
                    p.setRenderHint(QPainter::TextAntialiasing, true);
                    PageRenderer::paint(p, page, dpi / 25.4, false);
                }
                EXPECT_GT(reporttest::inkPixels(copiadas), 2000);
                // Line by line the same place, to a dot: glyphs land on whole dots, Qt's between them.
                const std::vector<QRect> nossas = inkLines(copiadas), deQt = inkLines(qt);
                ASSERT_EQ(nossas.size(), deQt.size());
                for (size_t i = 0; i < nossas.size(); ++i) {
                    EXPECT_LE(std::abs(nossas[i].left() - deQt[i].left()), 1) << i;
                    EXPECT_LE(std::abs(nossas[i].right() - deQt[i].right()), 1) << i;
                    EXPECT_LE(std::abs(nossas[i].top() - deQt[i].top()), 1) << i;
                    EXPECT_LE(std::abs(nossas[i].bottom() - deQt[i].bottom()), 1) << i;
                }
                EXPECT_GT(reporttest::inkAgreement(copiadas, qt), 0.97);
                EXPECT_GT(reporttest::inkAgreement(qt, copiadas), 0.97);
            }
        }
    }
    EXPECT_GT(LargeTextPainter::cachedBytes(), 0);
    EXPECT_LE(LargeTextPainter::cachedBytes(), LargeTextPainter::byteCapacity());
}


// A PDF draws a text unclipped where the bound of its ink keeps inside its box: that bound holds every dot the
// text inks, drawn as the renderer draws it, in every alignment and with glyphs that reach past their advances
// (A, J, f, italics, accents above the capitals); and it is not known for a text of more lines or with blanks
// at an end.
TEST(TextFitting, TheBoundOfALinesInkHoldsEveryDotItInks)
{
    const double dpi = TextFitting::unitsPerMm * 25.4;
    struct Caso {
        const char* texto;
        bool italico;
        Qt::Alignment alinhamento;
    } casos[] = {{"ARROZ TIPO 1", false, Qt::AlignLeft | Qt::AlignVCenter},
                 {"JUJUBA Wy", false, Qt::AlignLeft | Qt::AlignTop},
                 {"fff/", true, Qt::AlignRight | Qt::AlignBottom},
                 {"ÇÃO ÂNGULO Á", false, Qt::AlignHCenter | Qt::AlignTop},
                 {"R$ 24,90", false, Qt::AlignRight | Qt::AlignVCenter},
                 {"Vinho j", true, Qt::AlignLeft | Qt::AlignBottom},
                 {"A", false, Qt::AlignHCenter | Qt::AlignVCenter}};
    for (const Caso& c : casos) {
        const QString texto = QString::fromUtf8(c.texto);
        SCOPED_TRACE(texto.toStdString());
        FontStyle fonte;
        fonte.size = 14;
        fonte.italic = c.italico;
        const QSizeF need = TextFitting::needed(texto, fonte, 1e5, false);
        // The box a little larger than the text, as the renderer lays the line half a unit wider.
        const QRectF caixa(60, 60, need.width() + 8, need.height() + 6);
        const QRectF linhas = caixa.adjusted(-0.25, 0, 0.25, 0);
        const QRectF tinta = TextFitting::oneLineInk(texto, fonte, caixa.width(), false, linhas, c.alinhamento);
        ASSERT_FALSE(tinta.isNull());
        QImage imagem(int(caixa.right()) + 60, int(caixa.bottom()) + 60, QImage::Format_RGB32);
        imagem.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        imagem.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        imagem.fill(Qt::white);
        {
            QPainter p(&imagem);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            p.setFont(TextFitting::font(fonte));
            p.setPen(Qt::black);
            QTextOption opcao(c.alinhamento);
            opcao.setWrapMode(QTextOption::NoWrap);
            p.drawText(linhas, texto, opcao);
        }
        QRect pintado;
        for (int y = 0; y < imagem.height(); ++y)
            for (int x = 0; x < imagem.width(); ++x)
                if (imagem.pixel(x, y) != qRgb(255, 255, 255))
                    pintado |= QRect(x, y, 1, 1);
        ASSERT_FALSE(pintado.isEmpty());
        // A dot is inked where the glyph's edge reaches into it.
        EXPECT_TRUE(tinta.adjusted(-1, -1, 1, 1).contains(QRectF(pintado)))
            << "ink " << pintado.left() << "," << pintado.top() << " - " << pintado.right() << "," << pintado.bottom()
            << " bound " << tinta.left() << "," << tinta.top() << " - " << tinta.right() << "," << tinta.bottom();
        // Near enough to the ink to spare the clip of a text that keeps inside its box.
        EXPECT_LT(tinta.width(), pintado.width() + need.height());
    }
    FontStyle fonte;
    fonte.size = 10;
    const QRectF larga(0, 0, 2000, 400);
    EXPECT_TRUE(TextFitting::oneLineInk(QStringLiteral("ARROZ\nFEIJÃO"), fonte, 2000, true, larga, Qt::AlignLeft).isNull());
    EXPECT_TRUE(TextFitting::oneLineInk(QStringLiteral("ARROZ TIPO 1 PARBOILIZADO"), fonte, 150, true, larga,
                                        Qt::AlignLeft)
                    .isNull());
    EXPECT_TRUE(TextFitting::oneLineInk(QStringLiteral("ARROZ "), fonte, 2000, false, larga, Qt::AlignRight).isNull());
}

// A text whose letters reach past the end of its line (an italic f) leaves no ink past its box on a PDF; the
// same text well inside a larger box prints whole.
TEST(TextFitting, APdfTextKeepsToItsBoxWhereItsLettersReachPastIt)
{
    FontStyle fonte;
    fonte.size = 40;
    fonte.italic = true;
    const QString texto = QStringLiteral("ff");
    const double larguraMm = TextFitting::needed(texto, fonte, 1e5, false).width() / TextFitting::unitsPerMm;
    for (const bool cabe : {false, true}) {
        SCOPED_TRACE(cabe ? "inside" : "at its box's end");
        PreparedReport report;
        report.layoutName = QStringLiteral("Caixa");
        PreparedPage page;
        page.sizeMm = QSizeF(60, 30);
        PreparedItem item;
        item.kind = ObjectKind::Text;
        item.name = QStringLiteral("Descricao");
        item.rectMm = cabe ? QRectF(5, 2, 50, 26) : QRectF(10, 5, larguraMm, 20);
        item.color = Qt::black;
        item.font = fonte;
        item.hAlign = cabe ? HAlign::Center : HAlign::Right;
        item.vAlign = VAlign::Center;
        item.wordWrap = false;
        item.text = texto;
        page.items.push_back(item);
        report.pages.push_back(page);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("caixa.pdf"));
        PrinterOutput::writePdf(report, pdf);
        const double dpi = 300;
        const QImage imagem = reporttest::pdfPageImage(pdf, int(dpi));
        const double k = dpi / 25.4;
        const int fim = int(std::ceil(item.rectMm.right() * k)) + 1;
        EXPECT_EQ(reporttest::inkPixels(imagem.copy(QRect(fim, 0, imagem.width() - fim, imagem.height()))), 0);
        const QImage dentro = reporttest::cropMm(imagem, dpi, item.rectMm);
        EXPECT_GT(reporttest::inkPixels(dentro), 1000);
    }
}

} // namespace
