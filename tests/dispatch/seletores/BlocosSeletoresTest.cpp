// The models printed from product slot pickers, through the dispatcher on a real main window over a small
// shop: the picker answered as a user would, then what each job printed (recording sink): which layout, how
// many copies, the texts and barcodes of each position, the logos; and what a cancelled picker prints.
#include "apparel/TFReferenciaTamanho.h"
#include "dialogs/LookupProduto.h"
#include "dialogs/TFSeletorProdutos.h"
#include "dispatch/BlocosSeletores.h"
#include "dispatch/Imprimir.h"
#include "dispatch/rules/LinhasTresEtiquetas.h"
#include "platform/report/Layout.h"
#include "platform/report/RecordingSink.h"
#include "shell/ContextoImpressao.h"
#include "shell/CriacaoFormularios.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dialogs/seletores/SeletoresTestes.h"
#include "tests/support/Modal.h"
#include "ui_TFImprimeEtiqueta.h"

#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using lojateste::Loja;
using testsupport::ModalAnswer;
using testsupport::ModalAnswerer;
using namespace seletoresteste;

namespace {

QString L(const char* s)
{
    return QString::fromUtf8(s);
}

QLineEdit* edit(QWidget* seletor, const char* nome)
{
    auto* e = seletor->findChild<QLineEdit*>(QLatin1String(nome));
    EXPECT_NE(e, nullptr) << nome;
    return e;
}

// The text an object printed; "-" when it was not printed (a blank position).
QString texto(const report::RecordedJob& job, const QString& objeto)
{
    const report::RecordedObject* o = job.pages.at(0).find(objeto);
    return o ? o->text : QStringLiteral("-");
}

class BlocosSeletoresTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (testsupport::postgresServer())
            loja = CriarLoja(QStringLiteral("dispatch_seletores"));
    }
    static void TearDownTestSuite()
    {
        delete loja;
        loja = nullptr;
    }
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        ASSERT_TRUE(pasta.isValid());
        loja->configurar(QStringLiteral("impressaounica"), false);
        loja->configurar(QStringLiteral("imagemproduto"), QString());
        loja->configurar(QStringLiteral("pesquisarprodutoporcodigobarra"), false);
        loja->novoTrabalho();
    }
    // The print of the dispatcher for a model, on the current product (which plays no part), as "Imprimir"
    // starts it: the settings row's model, which some pickers read too.
    void imprimir(const char* modelo)
    {
        loja->configurar(QStringLiteral("modelo"), L(modelo));
        ContextoImpressao.ModeloImpressao = L(modelo);
        ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
        ImprimirEtiqueta(loja->janela(), 13);
    }
    const std::vector<report::RecordedJob>& jobs() { return loja->gravador().jobs(); }
    QString logo()
    {
        const QString caminho = pasta.filePath(QStringLiteral("logo.png"));
        QImage imagem(40, 20, QImage::Format_RGB32);
        imagem.fill(Qt::darkBlue);
        imagem.save(caminho);
        return caminho;
    }

    static inline Loja* loja = nullptr;
    QTemporaryDir pasta;
};

struct ModeloSeletor {
    const char* modelo;
    const char* layout;
    std::function<void(QWidget* seletor)> escolher; // fills slot 1, leaves slot 2 empty
    std::vector<std::pair<const char*, const char*>> textos; // what slot 1's label shows
    std::vector<const char*> figuras;                       // the logos the label carries
    const char* simbologia;                                  // of BarCode1
};

TEST_F(BlocosSeletoresTest, EachPickerModelPrintsItsLayoutWithItsTextsAndLogosOnEveryCopy)
{
    const ModeloSeletor modelos[] = {
        {"5cm Largura x 7,5cm Altura = 2 Etiquetas", "frxReportEtiqueta2x1",
         [](QWidget* s) { Digitar(edit(s, "Edit1"), L("101")); },
         {{"MemoDescricao1", "CAFE TORRADO 500G"}, {"MemoCodigo1", "Cód.: 101"}, {"MemoPreco1", "R$ 15,49"}},
         {},
         "ean13"},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas", "frxReportEtiquetaDestacavel2x1",
         [](QWidget* s) { Digitar(edit(s, "Edit1"), L("104")); },
         {{"MemoDescricao1", "SABONETE D'ERVA"}, {"MemoPreco1", "R$ 3,25"}},
         {},
         "ean13"},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas Com Logo", "frxrprtEtiquetaDestacavel2x1ComLogo",
         [](QWidget* s) {
             Digitar(edit(s, "edt1"), L("cam-10"));
             Digitar(edit(s, "edttamanho1"), L("GG"));
         },
         {{"MemoDescricao1", "CAMISA 1020 AZ-3"}, {"MemoRef1", "Ref.: cam-10"}, {"MemoTamanho1", "Tam.: GG"}},
         {},
         "code128"}, // its barcode "12%34" fits no EAN
        {"9,6cm Largura x 4,3cm Altura = 4 Etiquetas", "frxrprtEtiqueta4x1ApenasTamanho",
         [](QWidget* s) {
             Digitar(edit(s, "edt1"), L("106"));
             Digitar(edit(s, "edttamanho1"), L("P"));
         },
         {{"MemoDescricao1", "BLUSA REF 12-40 M"}, {"MemoTamanho1", "TAM: P"}},
         {},
         "ean13"},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas Logo Topo", "frxrprtEtiquetaDestacavel2x1LogoTopo",
         [](QWidget* s) {
             Digitar(edit(s, "edt1"), L("blusa"));
             Digitar(edit(s, "edttamanho1"), L("M"));
             Digitar(edit(s, "EdtCodigoBarra1"), L("96385074"));
         },
         {{"MemoDescricao1", "BLUSA REF 12-40 M"}, {"MemoTamanho1", "Tam.: M"}, {"MemoRef1", "Ref.: 12-40"}},
         {"Picture1"},
         "ean8"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas Com Logo", "frxrprt3x1comlogo",
         [](QWidget* s) { Digitar(edit(s, "edt1"), L("101")); },
         {{"MemoDescricao1", "CAFE TORRADO 500G"}, {"MemoPreco1", "R$ 15,49"}},
         {"Picture1"},
         "ean13"},
    };
    for (const ModeloSeletor& m : modelos) {
        for (const bool comLogo : {true, false}) {
            SCOPED_TRACE(testing::Message() << m.modelo << (comLogo ? " with logo" : " without logo"));
            loja->configurar(QStringLiteral("imagemproduto"), comLogo ? logo() : QString());
            loja->gravador().clear();
            {
                ModalAnswerer dialogos;
                dialogos.expect().run(m.escolher).clickButton(L("OK"));
                dialogos.expect().expectName(L("FQtdEtiqueta")).typeText(L("2")).clickButton(L("OK"));
                imprimir(m.modelo);
                EXPECT_TRUE(dialogos.done());
            }
            ASSERT_EQ(loja->gravador().jobsPerCopy().size(), 2u);
            for (const report::RecordedJob& job : loja->gravador().jobsPerCopy()) {
                EXPECT_EQ(job.layoutName, L(m.layout));
                EXPECT_EQ(job.printerName, L("Argox"));
                for (const auto& [objeto, esperado] : m.textos)
                    EXPECT_EQ(texto(job, L(objeto)), L(esperado)) << objeto;
                // Slot 2 was left empty: its label prints blank.
                EXPECT_EQ(texto(job, L("MemoDescricao2")), L("-"));
                EXPECT_EQ(job.pages.at(0).find(L("BarCode2")), nullptr);
                const report::RecordedObject* barras = job.pages.at(0).find(L("BarCode1"));
                ASSERT_NE(barras, nullptr);
                EXPECT_EQ(barras->symbology, L(m.simbologia));
                EXPECT_TRUE(barras->barcodeError.isEmpty()) << barras->barcodeError.toStdString();
                for (const char* figura : m.figuras) {
                    bool achou = false;
                    for (const report::PreparedItem& item : job.report->pages.at(0).items)
                        if (item.name == QLatin1String(figura)) {
                            achou = true;
                            EXPECT_EQ(item.picture.isNull(), !comLogo) << figura;
                        }
                    EXPECT_TRUE(achou) << figura;
                }
            }
        }
    }
}

TEST_F(BlocosSeletoresTest, ACancelledPickerPrintsNothingAndEndsTheJob)
{
    const std::pair<const char*, BlocoModelo> blocos[] = {
        {"5cm Largura x 7,5cm Altura = 2 Etiquetas", &BlocoEtiqueta2x1},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas", &BlocoEtiquetaDestacavel2x1},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas Com Logo", &BlocoDestacavel2x1ComLogo},
        {"9,6cm Largura x 4,3cm Altura = 4 Etiquetas", &BlocoEtiqueta4x1ApenasTamanho},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas Logo Topo", &BlocoDestacavel2x1LogoTopo},
        {"3cm Largura x 2cm Altura = 3 Etiquetas Com Preços", &BlocoTresComPrecos},
        {"3cm Largura x 2cm Altura = 3 Etiquetas Com Logo", &BlocoTresComLogo},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 6", &BlocoTresMOD6},
    };
    for (const auto& [modelo, bloco] : blocos) {
        for (const bool fechar : {false, true}) {
            SCOPED_TRACE(testing::Message() << modelo << (fechar ? " closed" : " cancelled"));
            ContextoImpressao.ModeloImpressao = L(modelo);
            loja->janela().cancelado = false; // a stale flag never decides
            ModalAnswerer dialogos;
            ModalAnswer& resposta = dialogos.expect().run([](QWidget* s) {
                if (auto* e = s->findChild<QLineEdit*>(QStringLiteral("edt1")))
                    Digitar(e, L("101"));
            });
            if (fechar)
                resposta.close();
            else
                resposta.clickButton(L("Cancelar"));
            EXPECT_EQ(bloco(loja->janela()), Seguir::Sair);
            EXPECT_TRUE(dialogos.done());
            EXPECT_TRUE(jobs().empty());
            EXPECT_TRUE(loja->janela().cancelado);
        }
    }
    // A print mode that is neither shows no picker and prints nothing.
    ContextoImpressao.TipoImpressaoAtual = L("Outro");
    for (const auto& [modelo, bloco] : blocos) {
        ContextoImpressao.ModeloImpressao = L(modelo);
        ModalAnswerer nenhum;
        EXPECT_EQ(bloco(loja->janela()), Seguir::Continuar);
    }
    EXPECT_TRUE(jobs().empty());
}

// The logo-on-top picker whose typed search finds no product says so and stays open: no blank label is printed.
TEST_F(BlocosSeletoresTest, LogoOnTopWithNoProductFoundSaysSoAndPrintsNothing)
{
    ModalAnswerer dialogos;
    // A text typed in "Código", straight to OK; then OK with no product at all.
    dialogos.expect()
        .run([](QWidget* s) {
            QLineEdit* codigo = edit(s, "edt1");
            codigo->setFocus();
            codigo->clear();
            QTest::keyClicks(codigo, L("nada disso"));
        })
        .clickButton(L("OK"));
    dialogos.expect().clickButton(L("OK"));
    dialogos.expect().run([](QWidget* s) { edit(s, "edt1")->clear(); }).clickButton(L("OK"));
    dialogos.expect().clickButton(L("OK"));
    dialogos.expect().clickButton(L("Cancelar"));
    // Started as the user does: the product's code typed, then a click on "Imprimir".
    loja->configurar(QStringLiteral("modelo"), L("8cm Largura x 5,5cm Altura = 2 Etiquetas Logo Topo"));
    loja->configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
    loja->contexto().definirConectado(false);
    loja->contexto().definirConectado(true);
    TFImprimeEtiqueta& janela = loja->janela();
    janela.Edit2->clear();
    QTest::keyClicks(janela.Edit2, QString::number(lojateste::CodCafe));
    ASSERT_TRUE(janela.ui->BitBtn2->isEnabled());
    QTest::mouseClick(janela.ui->BitBtn2, Qt::LeftButton);
    ASSERT_TRUE(dialogos.done());
    ASSERT_EQ(dialogos.shown().size(), 5);
    EXPECT_EQ(dialogos.shown().at(1).text, L("Produto não encontrado: \"nada disso\"."));
    EXPECT_EQ(dialogos.shown().at(3).text, L("Nenhum produto selecionado! Informe ao menos um produto."));
    EXPECT_TRUE(jobs().empty());
    EXPECT_TRUE(loja->janela().cancelado);
}

// A job as the packing tests write it: the products of positions 1 to 3 (A = CAFE, B = ARROZ, C = SABONETE,
// _ = blank) and the copies.
QString linha(const report::RecordedJob& job)
{
    QString s = QStringLiteral("[");
    for (int k = 1; k <= 3; ++k) {
        const QString d = texto(job, QStringLiteral("MemoDescricao%1").arg(k));
        s += d == QLatin1String("CAFE TORRADO 500G") ? u'A'
             : d == QLatin1String("ARROZ TIPO 1 5KG") ? u'B'
             : d == QLatin1String("SABONETE D'ERVA")  ? u'C'
             : d == QLatin1String("-")                ? u'_'
                                                      : u'?';
    }
    return s + QStringLiteral("]x%1").arg(job.copies);
}

TEST_F(BlocosSeletoresTest, RowsOfThreeArePackedByTheCountsTypedAndPrintedOneJobPerRun)
{
    struct Caso {
        const char* q1;
        const char* q2;
        const char* q3;
        const char* esperado;
    };
    const Caso casos[] = {
        {"7", "", "", "[AAA]x2 [A__]x1"},
        {"4", "5", "", "[AAA]x1 [ABB]x1 [BBB]x1"},
        {"1", "1", "1", "[ABC]x1"},
        {"2", "", "4", "[AAC]x1 [CCC]x1"},
        {"4", "2", "1", "[AAA]x1 [ABB]x1 [C__]x1"},
        {"", "", "10", "[CCC]x4"},
        {"0", "", "", ""},
    };
    // "Com Preços" prints each product's price and resale price.
    loja->conexao().execute(L("UPDATE produto SET precorevenda = preco - 0.10 WHERE codproduto IN (101, 102, 104)"));
    for (const char* modelo :
         {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 6", "3cm Largura x 2cm Altura = 3 Etiquetas Com Preços"}) {
        const bool mod6 = QString::fromUtf8(modelo).endsWith(QLatin1String("MOD 6"));
        for (const Caso& c : casos) {
            SCOPED_TRACE(testing::Message() << modelo << " " << c.q1 << "," << c.q2 << "," << c.q3);
            loja->gravador().clear();
            {
                ModalAnswerer dialogos;
                dialogos.expect()
                    .run([&c](QWidget* s) {
                        const char* codigos[] = {"101", "102", "104"};
                        const char* quantidades[] = {c.q1, c.q2, c.q3};
                        for (int k = 0; k < 3; ++k) {
                            if (!*quantidades[k])
                                continue;
                            Digitar(edit(s, QStringLiteral("edt%1").arg(k + 1).toLatin1().constData()),
                                    L(codigos[k]));
                            Digitar(edit(s, QStringLiteral("edtquantidade%1").arg(k + 1).toLatin1().constData()),
                                    L(quantidades[k]));
                        }
                    })
                    .clickButton(L("OK"));
                imprimir(modelo); // no copies dialog: the counts are the copies
                EXPECT_TRUE(dialogos.done());
            }
            QStringList impressos;
            for (const report::RecordedJob& job : jobs()) {
                EXPECT_EQ(job.layoutName, mod6 ? L("frxR3por1MOD4") : L("frxrprt3por1compreco"));
                EXPECT_EQ(job.kind, report::JobKind::Print);
                EXPECT_EQ(job.printerName, L("Argox"));
                impressos << linha(job);
            }
            EXPECT_EQ(impressos.join(u' '), L(c.esperado));
        }
    }
    // In preview mode each job is one preview, with its copies count for printing from there.
    ContextoImpressao.TipoImpressaoAtual = VisualizarImpressao;
    for (const char* modelo :
         {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 6", "3cm Largura x 2cm Altura = 3 Etiquetas Com Preços"}) {
        SCOPED_TRACE(modelo);
        loja->gravador().clear();
        {
            ModalAnswerer dialogos;
            dialogos.expect()
                .run([](QWidget* s) {
                    Digitar(edit(s, "edt1"), L("101"));
                    Digitar(edit(s, "edtquantidade1"), L("4"));
                    Digitar(edit(s, "edt2"), L("102"));
                    Digitar(edit(s, "edtquantidade2"), L("2"));
                    Digitar(edit(s, "edt3"), L("104"));
                    Digitar(edit(s, "edtquantidade3"), L("1"));
                })
                .clickButton(L("OK"));
            imprimir(modelo);
        }
        QStringList vistos;
        for (const report::RecordedJob& job : jobs()) {
            EXPECT_EQ(job.kind, report::JobKind::Preview);
            vistos << linha(job);
        }
        EXPECT_EQ(vistos.join(u' '), L("[AAA]x1 [ABB]x1 [C__]x1"));
    }

    // A product chosen without a resale price: "Com Preços" is refused by name and prints no row at all; the
    // labels without prices print it.
    ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
    loja->conexao().execute(L("UPDATE produto SET precorevenda = 0 WHERE codproduto = 102"));
    for (const char* modelo :
         {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 6", "3cm Largura x 2cm Altura = 3 Etiquetas Com Preços"}) {
        SCOPED_TRACE(modelo);
        const bool mod6 = QString::fromUtf8(modelo).endsWith(QLatin1String("MOD 6"));
        loja->gravador().clear();
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([](QWidget* s) {
                Digitar(edit(s, "edt1"), L("101"));
                Digitar(edit(s, "edtquantidade1"), L("3"));
                Digitar(edit(s, "edt2"), L("102"));
                Digitar(edit(s, "edtquantidade2"), L("3"));
            })
            .clickButton(L("OK"));
        if (!mod6)
            dialogos.expect().clickButton(L("OK"));
        imprimir(modelo);
        EXPECT_TRUE(dialogos.done());
        if (mod6) {
            EXPECT_EQ(jobs().size(), 2u);
            continue;
        }
        EXPECT_TRUE(jobs().empty());
        ASSERT_EQ(dialogos.shown().size(), 2);
        EXPECT_EQ(dialogos.shown().at(1).text,
                  L("Impossível Gerar Etiqueta Sem Preço À Prazo: o produto 102 - ARROZ TIPO 1 5KG não tem \"Preço "
                    "Revenda\" cadastrado. Nada foi impresso."));
    }
    loja->conexao().execute(L("UPDATE produto SET precorevenda = 0 WHERE codproduto IN (101, 102, 104)"));
}

// Every product picker of the program, each with a model that opens it: the button that confirms it, what a
// user fills in before choosing products, and how the model is opened when it is not printed as itself.
struct SeletorDoModelo {
    const char* modelo;
    const char* seletor; // the picker's class
    const char* ok = "OK";
    std::function<void(QWidget*)> preparar = {};
    std::function<void()> abrir = {}; // else printed as the model
};

std::vector<SeletorDoModelo> TodosOsSeletores(Loja& loja)
{
    const auto preencherReferencia = [](QWidget* w) {
        // Product, code, barcode and price come proposed from the main window's product.
        for (const auto& t : static_cast<TFReferenciaTamanho*>(w)->etiquetas) {
            EXPECT_EQ(t.cbbProdEtq->KeyValue().toInt(), lojateste::CodCafe);
            t.edtRef->setText(L("R1"));
            t.edtTamanhoEtq->setText(L("M"));
            t.edtCorEtq->setText(L("AZUL"));
        }
    };
    const auto folha16Oferta = [&loja] {
        loja.configurar(QStringLiteral("opcaoescolheretiqueta"), L("Etiqueta de Oferta"));
        loja.configurar(QStringLiteral("modeloetiquetaoferta"), L("21cm Largura x 29,7cm Altura = 16 Etiquetas"));
        ContextoImpressao.ModeloImpressao = L("Gondola ou 3 Carreiras Preco a Prazo");
        ChaveOpcaoEtiqueta(loja.janela());
        loja.configurar(QStringLiteral("opcaoescolheretiqueta"), L("Padrão"));
    };
    return {
        {"5cm Largura x 7,5cm Altura = 2 Etiquetas", "TFProdutosParaEtiqueta2x1"},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas Com Logo", "TFProdutosParaEtiqueta2x1ComLogo"},
        {"9,6cm Largura x 4,3cm Altura = 4 Etiquetas", "TFProdutosParaEtiqueta4x1"},
        {"21cm Largura x 29,7cm Altura = 4 Etiq. MOD 1", "TFProdutosParaEtiqueta4x1"},
        {"8cm Largura x 5,5cm Altura = 2 Etiquetas Logo Topo", "TFProdutosParaEtiqueta2x1LogoTopo"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas Com Logo", "TFProdutosEtiqueta3x1Preco"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas Com Preços", "TFProdutosEtiqueta3x1Preco"},
        {"21cm Largura x 29,7cm Altura = 18 Etiq. MOD 1", "TFProdutosEtiquetaA4"},
        {"21cm Largura x 29,7cm Altura = 18 Etiquetas", "TFProdutosEtiquetaA4"},
        {"21cm Largura x 29,7cm Altura = 65 Etiquetas", "TFProdutosEtiquetaAdesivaA4"},
        {"21cm Largura x 29,7cm Altura = 96 Etiquetas", "TFProdutosEtiquetasAdesivas"},
        {"10,2cm Largura x 6cm Altura = 3 Etiquetas MOD1", "TFProdutosEtiqueta3x1Grade"},
        {"3,4cm Largura x 6cm Altura = 3 Etiquetas", "TFProdutos3x1Grade"},
        {"21cm Largura x 29,7cm Altura = 7 Etiq. MOD 1", "TFProdutosParaEtiquetaA4ComPeso"},
        {"21cm Largura x 29,7cm Altura = 22 Etiquetas", "TFProdutosA4MOD2"},
        {"21cm Largura x 29,7cm Altura = 16 Etiquetas", "TFProdutosA4MOD3", "OK", {}, folha16Oferta},
        {"21cm Largura x 29,7cm Altura = 20 Etiq. MOD1", "TFProdutosA4MOD4"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 39", "TFProdutosEtiqueta3x1PrecoMod39"},
        {"3cm Largura x 2cm Altura = 3 Etiquetas MOD 40", "TFProdutosEtiqueta3x1PrecoMod40"},
        {"10,5cm Largura x 6cm Altura = 3 Etiquetas Mod 3", "TFProdutoEtiqueta8x6DuasCarreiras", "Imprimir"},
        {"5cm Largura x 7,5cm Altura = 2 Etiquetas Mod 2", "TFReferenciaTamanho", "Gravar", preencherReferencia},
    };
}

// Every picker, OK with no product in any slot (what else was typed left as it is): it says so and stays open
// with what was typed; closed, nothing was printed: no blank sheet, pair or strip.
TEST_F(BlocosSeletoresTest, EveryPickerWithNoProductChosenSaysSoStaysOpenAndPrintsNothing)
{
    for (const SeletorDoModelo& c : TodosOsSeletores(*loja)) {
        SCOPED_TRACE(c.modelo);
        loja->novoTrabalho();
        QStringList digitado;
        const auto textos = [](QWidget* w) {
            QStringList t;
            for (const QLineEdit* e : w->findChildren<QLineEdit*>())
                t << e->objectName() + u'=' + e->text();
            return t;
        };
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&](QWidget* w) {
                auto* seletor = qobject_cast<TFSeletorProdutos*>(w);
                ASSERT_NE(seletor, nullptr) << w->metaObject()->className();
                EXPECT_EQ(L(w->metaObject()->className()), L(c.seletor));
                if (c.preparar)
                    c.preparar(w);
                // Whatever an earlier job or a proposal left: no slot holds a product.
                for (int k = 1; k <= seletor->quantidadeSlots(); ++k)
                    seletor->slotProduto(k).limpar();
                digitado = textos(w);
            })
            .clickButton(L(c.ok));
        dialogos.expect().clickButton(L("OK"));
        dialogos.expect()
            .run([&](QWidget* w) {
                EXPECT_EQ(L(w->metaObject()->className()), L(c.seletor));
                auto* seletor = qobject_cast<TFSeletorProdutos*>(w);
                ASSERT_NE(seletor, nullptr);
                EXPECT_EQ(w->focusWidget(), seletor->slotProduto(1).codigo());
                EXPECT_EQ(textos(w), digitado);
            })
            .close();
        if (c.abrir)
            c.abrir();
        else
            imprimir(c.modelo);
        EXPECT_TRUE(dialogos.done());
        const QString mensagem = dialogos.shown().size() > 1 ? dialogos.shown().at(1).text : QString();
        EXPECT_EQ(mensagem, L("Nenhum produto selecionado! Informe ao menos um produto."));
        EXPECT_TRUE(jobs().empty()) << jobs().size() << " trabalho(s) impresso(s)";
    }
}

// Every product picker of the program, opened as its model opens it, with a code no product has typed in a
// slot and the slot's lookup passed by (as Enter does): OK says the code and the picker stays open on it;
// closed, nothing was printed. Last in this file: it creates every form the program creates at start, to find
// the pickers none of the models here opened.
TEST_F(BlocosSeletoresTest, EveryPickerNamesATypedCodeThatFindsNoProductStaysOpenOnItAndPrintsNothing)
{
    const QString ausente = QStringLiteral("99999");
    TFImprimeEtiqueta& janela = loja->janela();
    std::set<QString> percorridos;
    for (const SeletorDoModelo& c : TodosOsSeletores(*loja)) {
        SCOPED_TRACE(c.modelo);
        loja->novoTrabalho();
        ModalAnswerer dialogos;
        dialogos.expect()
            .run([&](QWidget* w) {
                auto* seletor = qobject_cast<TFSeletorProdutos*>(w);
                ASSERT_NE(seletor, nullptr) << w->metaObject()->className();
                EXPECT_EQ(L(w->metaObject()->className()), L(c.seletor));
                percorridos.insert(L(w->metaObject()->className()));
                if (c.preparar)
                    c.preparar(w);
                SlotProduto& slot = seletor->slotProduto(1);
                Digitar(slot.codigo(), ausente);
                PassarPor(slot.lookup());
                EXPECT_EQ(slot.codigo()->text(), ausente);
            })
            .clickButton(L(c.ok));
        dialogos.expect().clickButton(L("OK"));
        dialogos.expect()
            .run([&](QWidget* w) {
                // Still open, on the code.
                EXPECT_EQ(L(w->metaObject()->className()), L(c.seletor));
                auto* seletor = qobject_cast<TFSeletorProdutos*>(w);
                ASSERT_NE(seletor, nullptr);
                EXPECT_EQ(w->focusWidget(), seletor->slotProduto(1).codigo());
            })
            .close();
        if (c.abrir)
            c.abrir();
        else
            imprimir(c.modelo);
        // Each picker is judged on its own: one that fails does not hide the others.
        EXPECT_TRUE(dialogos.done());
        const QString mensagem = dialogos.shown().size() > 1 ? dialogos.shown().at(1).text : QString();
        EXPECT_TRUE(mensagem.contains(L("\"%1\"").arg(ausente))) << mensagem.toStdString();
        EXPECT_TRUE(jobs().empty()) << jobs().size() << " trabalho(s) impresso(s)";
    }

    // Every picker the program has was walked.
    for (const CriacaoFormulario& f : OrdemCriacaoFormularios())
        if (f.posicao != 1 && f.criar)
            f.criar(&janela);
    for (const TFSeletorProdutos* seletor : janela.findChildren<TFSeletorProdutos*>())
        EXPECT_EQ(percorridos.count(L(seletor->metaObject()->className())), 1u) << seletor->metaObject()->className();
}

} // namespace
