// The marked-product sheets on real widgets over a small shop: the dispatcher opens a fresh list for its four
// A4 models; marks live in the list only (another station's marks in the table survive everything the form
// does); the pages and their blank positions for each sheet; sheets follow the list's order; the stock box
// and the marks build the filter afresh; the two-price texts.
#include "controls/TDBGridC.h"
#include "dispatch/Imprimir.h"
#include "jobs/FolhasMarcador.h"
#include "jobs/TFListaProdutosMarcador.h"
#include "platform/db/Query.h"
#include "platform/report/LayoutRegistry.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/ReportError.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/shell/BancoTeste.h"
#include "tests/support/Modal.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

const QString Mod65 = QStringLiteral("21cm Largura x 29,7cm Altura = 65 Etiquetas MOD1");
const QString Mod65Dois = QStringLiteral("21cm Largura x 29,7cm Altura = 65 Etiquetas MOD2");
const QString Mod30 = QStringLiteral("21cm Largura x 29,7cm Altura = 30 Etiquetas");
const QString Mod24 = QStringLiteral("21cm Largura x 29,7cm Altura = 24 Etiquetas");

class ListaProdutosMarcadorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        loja = std::make_unique<Loja>(QStringLiteral("jobs_marcador"));
        // 80 more products, codes 2001..2080, descriptions in reverse order of the codes; odd codes in stock.
        loja->conexao().execute(QStringLiteral(
            "INSERT INTO produto (codproduto, descricao, preco, quantidade) "
            "SELECT 2000 + g, 'ITEM ' || lpad((100 - g)::text, 3, '0'), 10 + g, (g % 2) FROM generate_series(1, 80) g"));
        // Another station's marks on the shared table.
        outra = bancoteste::conectar(loja->banco());
        outra->execute(QStringLiteral("UPDATE produto SET marcadoretiqueta = true WHERE codproduto IN (101, 2001)"));
        ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
        ContextoImpressao.ImpressoraImpressao = QStringLiteral("Laser-Escritorio");
    }
    void TearDown() override
    {
        form.reset();
        outra.reset();
        loja.reset();
    }

    TFListaProdutosMarcador& abrir()
    {
        form = std::make_unique<TFListaProdutosMarcador>(nullptr, &loja->contexto().ZConnection1);
        form->show();
        return *form;
    }
    db::Query& lista() { return *form->QListaProduto; }
    // Marks the listed rows whose code is in `codigos`, the way the grid's marker column does.
    void marcar(const QList<qint64>& codigos)
    {
        for (lista().first(); !lista().eof(); lista().next()) {
            if (!codigos.contains(lista().fieldByName(QStringLiteral("codproduto")).asInteger()))
                continue;
            lista().edit();
            lista().fieldByName(QStringLiteral("marcadoretiqueta")).setValue(true);
            lista().post();
        }
    }
    QList<qint64> itens(int n)
    {
        QList<qint64> c;
        for (int i = 1; i <= n; ++i)
            c << 2000 + i;
        return c;
    }
    QStringList marcasNoBanco()
    {
        db::Query q(outra.get());
        q.setSql(QStringLiteral("SELECT codproduto FROM produto WHERE marcadoretiqueta ORDER BY codproduto"));
        q.open();
        QStringList r;
        for (; !q.eof(); q.next())
            r << q.field(0).asString();
        return r;
    }
    const std::vector<report::RecordedJob>& trabalhos() { return loja->gravador().jobs(); }
    QString texto(const report::RecordedPage& p, const QString& nome)
    {
        const report::RecordedObject* o = p.find(nome);
        return o ? o->text : QStringLiteral("<oculto>");
    }

    std::unique_ptr<Loja> loja;
    std::unique_ptr<db::Connection> outra;
    std::unique_ptr<TFListaProdutosMarcador> form;
};

} // namespace

TEST_F(ListaProdutosMarcadorTest, TheDispatcherOpensAFreshUnmarkedListAndOtherStationsMarksSurvive)
{
    // Each model's list is closed another way: "Cancelar", Esc and the close box do the same.
    enum class Fechar { Cancelar, Esc, CaixaFechar };
    const std::pair<QString, Fechar> casos[] = {
        {Mod65, Fechar::Cancelar}, {Mod65Dois, Fechar::Esc}, {Mod30, Fechar::CaixaFechar}, {Mod24, Fechar::Esc}};
    for (const auto& [modelo, fechar] : casos) {
        SCOPED_TRACE(modelo.toStdString() + " " + std::to_string(int(fechar)));
        ContextoImpressao.ModeloImpressao = modelo;
        ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
        ModalAnswerer dialogos;
        dialogos.expect()
            .expectName(QStringLiteral("FListaProdutosMarcador"))
            .run([&](QWidget* w) {
                auto* f = static_cast<TFListaProdutosMarcador*>(w);
                EXPECT_EQ(f->windowTitle(), QStringLiteral("Lista Produtos"));
                EXPECT_TRUE(f->windowFlags() & Qt::WindowCloseButtonHint);
                EXPECT_EQ(f->QListaProduto->recordCount(), 85); // the arroz twice: two barcodes
                for (f->QListaProduto->first(); !f->QListaProduto->eof(); f->QListaProduto->next())
                    EXPECT_FALSE(f->QListaProduto->fieldByName(QStringLiteral("marcadoretiqueta")).asBoolean());
                f->chkMarcador->click(); // every listed row, in the list
                EXPECT_EQ(f->chkMarcador->text(), QStringLiteral("Desmarcar Todas"));
                f->BitBtn1->click();
                const auto impressos = trabalhos().size();
                switch (fechar) {
                case Fechar::Cancelar:
                    f->BitBtn2->click();
                    break;
                case Fechar::Esc:
                    f->DBGridC1->setFocus(); // from the grid, where the user works
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_Escape);
                    break;
                case Fechar::CaixaFechar:
                    EXPECT_TRUE(f->close());
                    break;
                }
                // Closed as "Cancelar" closes it: its marks gone with the list, nothing more printed.
                EXPECT_FALSE(f->isVisible());
                EXPECT_EQ(f->result(), int(vcl::mrCancel));
                EXPECT_FALSE(f->QListaProduto->isActive());
                EXPECT_FALSE(f->chkMarcador->isChecked());
                EXPECT_EQ(f->chkMarcador->text(), QStringLiteral("Marcar Todas"));
                EXPECT_EQ(trabalhos().size(), impressos);
            });
        loja->gravador().clear();
        ImprimirEtiqueta(loja->janela(), 13);
        EXPECT_TRUE(dialogos.done());
        EXPECT_EQ(FListaProdutosMarcador, nullptr); // freed after the showing
        EXPECT_GE(trabalhos().size(), 1u);
        EXPECT_EQ(marcasNoBanco(), (QStringList{"101", "2001"}));
    }
}

TEST_F(ListaProdutosMarcadorTest, PagesAndBlankPositionsForEachSheet)
{
    QTemporaryDir pasta;
    const QString figura = pasta.filePath(QStringLiteral("logo.png"));
    QImage logo(40, 40, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(figura));
    loja->configurar(QStringLiteral("imagemproduto"), figura);

    const struct Caso {
        QString modelo;
        int marcados;
        int paginas;
        int naUltima;
        const char* campo; // the position's text that a filled position shows
    } casos[] = {
        {Mod65, 65, 1, 65, "MemoDescricao"}, {Mod65, 66, 2, 1, "MemoDescricao"},
        {Mod24, 70, 3, 22, "MemoProduto"},   {Mod30, 31, 2, 1, "MemoDescricao"},
        {Mod65Dois, 3, 1, 3, "MemoCodigo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.modelo.toStdString() << " " << c.marcados);
        ContextoImpressao.ModeloImpressao = c.modelo;
        abrir();
        form->RadioGroup1->button(0)->click(); // by code
        marcar(itens(c.marcados));
        loja->gravador().clear();
        {
            ModalAnswerer nenhum;
            form->BitBtn1->click();
        }
        const int posicoes = PosicoesFolha(*FolhaDoModelo(c.modelo));
        ASSERT_EQ(int(trabalhos().size()), c.paginas);
        int numero = 0;
        for (const report::RecordedJob& job : trabalhos()) {
            EXPECT_EQ(job.kind, report::JobKind::Print);
            EXPECT_EQ(job.printerName, QStringLiteral("Laser-Escritorio"));
            EXPECT_EQ(job.title, c.modelo.simplified() + QStringLiteral(" - Lista Produtos")); // the marked ones
            EXPECT_EQ(job.copies, 1);
            EXPECT_FALSE(job.showDialog);
            ASSERT_EQ(job.pages.size(), 1u);
            const report::RecordedPage& p = job.pages.front();
            EXPECT_EQ(p.sizeMm, QSizeF(210, 297));
            const bool ultima = &job == &trabalhos().back();
            for (int k = 1; k <= posicoes; ++k) {
                const bool cheia = !ultima || k <= c.naUltima;
                const QString t = texto(p, QLatin1String(c.campo) + QString::number(k));
                if (cheia) {
                    ++numero;
                    const QString esperado = c.modelo == Mod65Dois  ? QString::number(2000 + numero)
                                             : c.modelo == Mod24     ? QStringLiteral("ITEM %1").arg(100 - numero, 3, 10, QChar(u'0'))
                                                                     : QStringLiteral("ITEM %1").arg(100 - numero, 3, 10, QChar(u'0'));
                    EXPECT_EQ(t, esperado) << k;
                } else {
                    EXPECT_TRUE(t.isEmpty() || t == QStringLiteral("<oculto>")) << k << " " << t.toStdString();
                }
                if (c.modelo == Mod30) {
                    // Every filled position shows the picture and its price; a blank one neither.
                    const report::PreparedItem* pic = nullptr;
                    for (const report::PreparedItem& it : job.report->pages.front().items)
                        if (it.name == QStringLiteral("Picture%1").arg(k))
                            pic = &it;
                    EXPECT_EQ(pic && !pic->picture.isNull(), cheia) << k;
                    EXPECT_EQ(p.find(QStringLiteral("MemoPreco%1").arg(k)) != nullptr, cheia) << k;
                }
            }
        }
        EXPECT_EQ(numero, c.marcados);
        form.reset();
    }
}

TEST_F(ListaProdutosMarcadorTest, SheetsFollowTheListsOrderAndTheBoxesBuildTheFilter)
{
    ContextoImpressao.ModeloImpressao = Mod24;
    abrir();
    marcar(itens(6) << lojateste::CodArroz);
    // Title click on "Descrição" ascending: ITEM 094 .. ITEM 099, then the arroz (ARROZ sorts first).
    form->DBGridC1->Ordenar(QStringLiteral("descricao"));
    {
        ModalAnswerer nenhum;
        form->BitBtn1->click();
    }
    ASSERT_EQ(trabalhos().size(), 1u);
    QStringList vistos;
    for (int k = 1; k <= 8; ++k)
        vistos << texto(trabalhos().front().pages.front(), QStringLiteral("MemoProduto%1").arg(k));
    EXPECT_EQ(vistos, (QStringList{"ARROZ TIPO 1 5KG", "ARROZ TIPO 1 5KG", "ITEM 094", "ITEM 095", "ITEM 096",
                                   "ITEM 097", "ITEM 098", "ITEM 099"}));
    EXPECT_EQ(texto(trabalhos().front().pages.front(), QStringLiteral("MemoCodProduto3")), QStringLiteral("CÓD: 2006"));
    // After printing the list shows every row again, with its marks.
    EXPECT_FALSE(lista().filtered());
    EXPECT_EQ(lista().recordCount(), 85);

    // "Somente Estoque": only rows in stock, also when printing (odd codes); twice the same filter.
    form->chkEstoque->click();
    EXPECT_EQ(lista().filter(), QStringLiteral("quantidade > 0"));
    EXPECT_EQ(lista().recordCount(), 40);
    for (int vez = 0; vez < 2; ++vez) {
        loja->gravador().clear();
        ModalAnswerer nenhum;
        form->BitBtn1->click();
        ASSERT_EQ(trabalhos().size(), 1u);
        const report::RecordedPage& p = trabalhos().front().pages.front();
        EXPECT_EQ(texto(p, QStringLiteral("MemoCodProduto1")), QStringLiteral("CÓD: 2001"));
        EXPECT_EQ(texto(p, QStringLiteral("MemoCodProduto2")), QStringLiteral("CÓD: 2003"));
        EXPECT_EQ(texto(p, QStringLiteral("MemoCodProduto3")), QStringLiteral("CÓD: 2005"));
        EXPECT_TRUE(texto(p, QStringLiteral("MemoCodProduto4")).isEmpty());
        EXPECT_EQ(lista().filter(), QStringLiteral("quantidade > 0")); // the stock box stays applied
        EXPECT_EQ(lista().recordCount(), 40);
    }
    form->chkEstoque->click();
    EXPECT_FALSE(lista().filtered());
    EXPECT_EQ(lista().recordCount(), 85);

    // "Marcar Todos" over the stock filter marks the listed rows only; nothing marked prints nothing.
    abrir();
    form->chkEstoque->click();
    form->chkMarcador->click();
    form->chkEstoque->click();
    int marcados = 0;
    for (lista().first(); !lista().eof(); lista().next())
        marcados += lista().fieldByName(QStringLiteral("marcadoretiqueta")).asBoolean();
    EXPECT_EQ(marcados, 40);
    form->chkMarcador->click();
    EXPECT_EQ(form->chkMarcador->text(), QStringLiteral("Marcar Todas"));
    loja->gravador().clear();
    {
        ModalAnswerer nenhum;
        form->BitBtn1->click();
    }
    EXPECT_TRUE(trabalhos().empty());
    // The grid's marker cell toggles the row in the list only.
    form->DBGridC1->setCurrentIndex(form->DBGridC1->model()->index(0, 0));
    const QRect celula = form->DBGridC1->visualRect(form->DBGridC1->model()->index(0, 0));
    QTest::mouseClick(form->DBGridC1->viewport(), Qt::LeftButton, {}, celula.center());
    lista().first();
    EXPECT_TRUE(lista().fieldByName(QStringLiteral("marcadoretiqueta")).asBoolean());
    EXPECT_EQ(marcasNoBanco(), (QStringList{"101", "2001"}));
}

TEST_F(ListaProdutosMarcadorTest, PreviewModeShowsOnePageAtATimeAndOtherModesPrintNothing)
{
    ContextoImpressao.ModeloImpressao = Mod24;
    abrir();
    marcar(itens(30));
    ContextoImpressao.TipoImpressaoAtual = VisualizarImpressao;
    form->BitBtn1->click();
    ASSERT_EQ(trabalhos().size(), 2u);
    EXPECT_EQ(trabalhos()[0].kind, report::JobKind::Preview);
    for (const QString& tipo : {QString(), QStringLiteral("Outra")}) {
        loja->gravador().clear();
        ContextoImpressao.TipoImpressaoAtual = tipo;
        form->BitBtn1->click();
        EXPECT_TRUE(trabalhos().empty());
    }
    ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
    ContextoImpressao.ModeloImpressao = QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta");
    form->BitBtn1->click();
    EXPECT_TRUE(trabalhos().empty());
}

TEST_F(ListaProdutosMarcadorTest, BarcodesInTheSymbologyOfTheirLengthAndAnUnreadablePictureIsNamed)
{
    ContextoImpressao.ModeloImpressao = Mod65;
    abrir();
    // The arroz twice (EAN-8 and EAN-13 rows), the bread without a barcode, the cafe; by code.
    marcar({lojateste::CodCafe, lojateste::CodArroz, lojateste::CodSemBarras});
    {
        ModalAnswerer nenhum;
        form->BitBtn1->click();
    }
    ASSERT_EQ(trabalhos().size(), 1u);
    const report::RecordedPage& p = trabalhos().front().pages.front();
    QStringList barras, precos;
    for (int k = 1; k <= 5; ++k) {
        const report::RecordedObject* b = p.find(QStringLiteral("BarCode%1").arg(k));
        barras << (b ? b->barcodeData : QStringLiteral("-"));
        precos << texto(p, QStringLiteral("MemoPreco%1").arg(k));
    }
    // The arroz's two rows come in the server's order: the EAN-8 one as EAN-8.
    QStringList simbologias;
    for (int k = 1; k <= 3; ++k) {
        const report::RecordedObject* b = p.find(QStringLiteral("BarCode%1").arg(k));
        simbologias << (b ? b->symbology : QStringLiteral("-"));
    }
    if (barras[1] != QStringLiteral("96385074")) {
        barras.swapItemsAt(1, 2);
        simbologias.swapItemsAt(1, 2);
    }
    EXPECT_EQ(barras, (QStringList{"7891234567895", "96385074", "7896543210982", "-", "-"}));
    EXPECT_EQ(simbologias, (QStringList{"ean13", "ean8", "ean13"}));
    EXPECT_EQ(precos, (QStringList{"R$ 15,49", "R$ 21,90", "R$ 21,90", "R$ 12,00", "<oculto>"}));

    // The 30-position sheet with a picture that cannot be read: its name, nothing printed.
    loja->gravador().clear();
    loja->configurar(QStringLiteral("imagemproduto"), QStringLiteral("/nao/existe/logo.png"));
    ContextoImpressao.ModeloImpressao = Mod30;
    ModalAnswerer dialogos;
    dialogos.expect().clickButton(QStringLiteral("OK"));
    form->BitBtn1->click();
    EXPECT_TRUE(dialogos.shown().at(0).text.startsWith(QStringLiteral("Não foi possível ler a figura \"/nao/existe/logo.png\"")));
    EXPECT_TRUE(trabalhos().empty());
    EXPECT_FALSE(lista().filtered());
}

// The list is one print: every sheet is looked at before the first goes, so a "Não" to what the last sheet
// would print leaves none of the list printed, and a question its sheets share is asked once.
TEST(FolhasMarcador, EverySheetIsLookedAtBeforeTheFirstGoes)
{
    report::Layout& layout = report::layout(QStringLiteral("TFListaProdutosMarcador"), LayoutFolha(FolhaMarcador::Preco65));
    std::vector<ProdutoMarcado> produtos;
    for (int i = 0; i < 200; ++i) // four sheets, the last with 5 labels
        produtos.push_back({1000 + i, QStringLiteral("7891234567895"), QStringLiteral("ITEM %1").arg(i),
                            rtl::Currency::fromString(QStringLiteral("2,50"))});
    for (const bool resposta : {false, true}) {
        SCOPED_TRACE(resposta);
        int perguntas = 0, impressas = 0, olhadas = 0;
        const report::ScopedPrintQuestion pergunta([&](const QString&) {
            ++perguntas;
            return resposta;
        });
        const report::ScopedPrintRun impressao(QStringLiteral("21cm Largura x 29,7cm Altura = 65 Etiquetas MOD 1"));
        // As the border of an office printer would: the last sheet (its 5 labels) asks, the others share its cause.
        const auto conferir = [&](report::Layout&) {
            if (++olhadas == 4 && !report::askToPrintOnce(QStringLiteral("borda"), QStringLiteral("Imprimir assim mesmo?")))
                throw report::DeclinedLabel(QStringLiteral("Nada foi impresso."), QStringLiteral("borda"));
        };
        try {
            ImprimirFolhas(layout, FolhaMarcador::Preco65, produtos, {}, [&](report::Layout&) { ++impressas; }, conferir);
            EXPECT_TRUE(resposta);
        } catch (const report::DeclinedLabel&) {
            EXPECT_FALSE(resposta);
        }
        EXPECT_EQ(perguntas, 1);
        EXPECT_EQ(impressas, resposta ? 4 : 0);
    }
}

TEST(FolhasMarcador, TwoPriceTexts)
{
    const struct {
        const char* preco;
        const char* avista;
        const char* aprazo;
        const char* parcela;
    } casos[] = {
        {"100", "À Vista R$ 100,00", "A Prazo R$ 110,00", "5x R$ 22,00"},
        {"40", "À Vista R$ 40,00", "A Prazo R$ 44,00", "3x R$ 14,67"},
        {"50", "À Vista R$ 50,00", "A Prazo R$ 55,00", "5x R$ 11,00"},
        {"45,45", "À Vista R$ 45,45", "A Prazo R$ 50,00", "3x R$ 16,67"}, // exactly 50: three
        {"12345,6", "À Vista R$ 12.345,60", "A Prazo R$ 13.580,16", "5x R$ 2.716,03"},
    };
    for (const auto& c : casos) {
        const rtl::Currency p = rtl::Currency::fromString(QString::fromUtf8(c.preco));
        EXPECT_EQ(TextoAVista(p), QString::fromUtf8(c.avista));
        EXPECT_EQ(TextoAPrazo(p), QString::fromUtf8(c.aprazo));
        EXPECT_EQ(TextoParcela(p), QString::fromUtf8(c.parcela));
    }
    EXPECT_FALSE(FolhaDoModelo(QStringLiteral("21cm Largura x 29,7cm Altura = 65 Etiquetas")).has_value());
}
