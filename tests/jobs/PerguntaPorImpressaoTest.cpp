// Every print that sends more than one job, started as the user starts it (clicks and keys on the real windows,
// under the program's own application object), on a label printer on the test print server whose border cuts
// every label: each asks once per cause for all its jobs, naming the model as the shop chose it where the print knows
// it; a second print from a window left open asks again; a preview asks once for itself and the print from it. A
// print whose jobs wait in a queue paused at the server says so once, with the labels of all of them.
#include "controls/TDBGridC.h"
#include "jobs/TFEtiquetaAvulsaOtica.h"
#include "jobs/TFEtiquetaCliente.h"
#include "jobs/TFEtiquetaNF.h"
#include "jobs/TFListaProdutosMarcador.h"
#include "jobs/TFListaSelecionaProdutoEtiqueta.h"
#include "jobs/TFSelecionaImpressoraImpressao.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/PrintSink.h"
#include "platform/report/SendingNotice.h"
#include "platform/vcl/Application.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dialogs/seletores/SeletoresTestes.h"
#include "tests/dispatch/FilaCups.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <optional>

using lojateste::Loja;
using testsupport::ModalAnswerer;

namespace {

// A printer on the test print server that prints each label at its own size with a laser's border (300 dpi;
// 6,35 mm at the sides, 4,23 mm at head and foot), whose jobs wait, held, until it goes with them. (An office
// laser itself prints a label in the middle of its sheet, clear of that border.)
class Laser {
public:
    Laser() : m_fila(*testsupport::cupsPdfQueue()), m_nome(m_fila.queue + QStringLiteral("-laser"))
    {
        QFile ppd(m_pasta.filePath(QStringLiteral("borda.ppd")));
        EXPECT_TRUE(ppd.open(QIODevice::WriteOnly) &&
                    ppd.write("*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                              "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"borda.ppd\"\n"
                              "*Manufacturer: \"Teste\"\n*ModelName: \"Teste Borda\"\n*ShortNickName: \"Teste Borda\"\n"
                              "*NickName: \"Teste Borda\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n"
                              "*ColorDevice: False\n*FileSystem: False\n*DefaultResolution: 300dpi\n"
                              "*HWMargins: 18 12 18 12\n*MaxMediaWidth: \"612\"\n*MaxMediaHeight: \"1008\"\n"
                              "*CustomPageSize True: \"pop pop pop <</PageSize[5 -2 roll]>>setpagedevice\"\n"
                              "*ParamCustomPageSize Width: 1 points 36 612\n*ParamCustomPageSize Height: 2 points 36 1008\n"
                              "*ParamCustomPageSize WidthOffset: 3 points 0 0\n*ParamCustomPageSize HeightOffset: 4 points 0 0\n"
                              "*ParamCustomPageSize Orientation: 5 int 0 0\n*OpenUI *PageSize: PickOne\n"
                              "*DefaultPageSize: Letter\n*PageSize Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
                              "*CloseUI: *PageSize\n*DefaultImageableArea: Letter\n*ImageableArea Letter: \"18 12 594 780\"\n"
                              "*DefaultPaperDimension: Letter\n*PaperDimension Letter: \"612 792\"\n") > 0);
        ppd.close();
        lpadmin({QStringLiteral("-x"), m_nome});
        lpadmin({QStringLiteral("-p"), m_nome, QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("file:///dev/null"),
                 QStringLiteral("-P"), ppd.fileName(), QStringLiteral("-o"),
                 QStringLiteral("job-hold-until-default=indefinite")});
    }
    ~Laser() { lpadmin({QStringLiteral("-x"), m_nome}); }
    const QString& nome() const { return m_nome; }
    // Paused at the server as an administrator does it without writing why.
    void pausar() const
    {
        reporttest::run(QStringLiteral("/usr/sbin/cupsdisable"), {QStringLiteral("-h"), m_fila.server, m_nome});
    }

private:
    void lpadmin(const QStringList& args) const
    {
        int codigo = 0;
        reporttest::run(QStringLiteral("/usr/sbin/lpadmin"), QStringList{QStringLiteral("-h"), m_fila.server} + args, &codigo);
    }

    QTemporaryDir m_pasta;
    testsupport::CupsQueue m_fila;
    QString m_nome;
};

// What one print asks (each question answered `resposta`) and the jobs it hands to the print server.
struct Impressao {
    explicit Impressao(bool resposta)
        : pergunta([this, resposta](const QString& p) {
              perguntas << p;
              return resposta;
          })
    {
    }
    int trabalhos() const { return int(enviados.jobs().size()); }
    // `vezes` questions of a label the printer would cut and `finas` of bars narrower than 0.25 mm, each naming
    // `modelo` when one is given.
    void esperarPerguntas(int vezes, const QString& modelo = {}, int finas = 0) const
    {
        const std::string ditas = perguntas.join(u'\n').toStdString();
        EXPECT_EQ(perguntas.size(), vezes + finas) << ditas;
        const QString fina = QStringLiteral("mais finas que 0,25 mm");
        EXPECT_EQ(perguntas.filter(fina).size(), finas) << ditas;
        for (const QString& p : perguntas)
            EXPECT_TRUE(modelo.isEmpty() ||
                        p.contains((p.contains(fina) ? QStringLiteral("na etiqueta \"%1\"")
                                                     : QStringLiteral("do modelo \"%1\" sairia cortada"))
                                       .arg(modelo)))
                << ditas;
    }

    QStringList perguntas;
    report::ScopedPrintQuestion pergunta;
    report::ScopedSentJobs enviados;
};

QAbstractButton* botao(QWidget* janela, const char* nome)
{
    auto* b = janela->findChild<QAbstractButton*>(QLatin1String(nome));
    EXPECT_NE(b, nullptr) << nome;
    return b;
}

// Types into an edit and leaves it with Enter, as the user does.
void digitar(QLineEdit* e, const QString& texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Return);
}

// "Print" in the preview's tool bar, clicked.
void imprimirDaPrevia(QWidget* previa)
{
    for (QToolButton* b : previa->findChildren<QToolButton*>())
        if (b->defaultAction() && b->defaultAction()->text().remove(u'&') == QLatin1String("Print")) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no print button in the preview";
}

class PerguntaPorImpressaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        REQUIRE_CUPS();
        fila.emplace();
        laser.emplace();
        loja = std::make_unique<Loja>(QStringLiteral("jobs_pergunta_impressao"));
        loja->imprimirDeVerdade();
        loja->configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
        loja->configurar(QStringLiteral("selecaoimpressora"), laser->nome());
        loja->configurar(QStringLiteral("impressaounica"), false);
        loja->configurar(QStringLiteral("exibirconfiguracoesantesdeimprimir"), false);
        prontos();
        ASSERT_TRUE(loja->irPara(lojateste::CodCafe));
    }
    void TearDown() override
    {
        loja.reset();
        laser.reset();
        fila.reset();
    }
    // The main window's buttons ready, as once the program is connected, for the settings as they are now.
    void prontos()
    {
        loja->contexto().definirConectado(false);
        loja->contexto().definirConectado(true);
    }
    // Clicks a button of the main window.
    void clicar(const char* nome)
    {
        QAbstractButton* b = botao(&loja->janela(), nome);
        ASSERT_TRUE(b && b->isEnabled()) << nome;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    std::optional<lojateste::FilaCups> fila;
    std::optional<Laser> laser;
    std::unique_ptr<Loja> loja;
};

// The invoice labels in rows of three, printed twice from the window "Etiqueta N.F." opened by the main
// window's button: each print asks once for its rows, naming the model.
TEST_F(PerguntaPorImpressaoTest, AnInvoiceOfSeveralJobsAsksOnceNamingItsModelAndAgainWhenPrintedAgain)
{
    const QString modelo = QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 12");
    loja->configurar(QStringLiteral("modelo"), modelo);
    db::Connection& c = loja->conexao();
    c.execute(QStringLiteral("INSERT INTO fornecedor (codfornecedor, razaossocialnome) VALUES (1, 'ATACADO CENTRAL')"));
    c.execute(QStringLiteral("INSERT INTO compra (codcompra, numeronf, codfornecedor) VALUES (1, 5001, 1)"));
    c.execute(QStringLiteral("INSERT INTO produtocompra (codcompra, codproduto, quantidade, valorunitario, valortotal) "
                             "VALUES (1, 101, 3, 10, 30), (1, 102, 3, 15, 45), (1, 104, 2, 2, 4)"));
    Impressao impressao(true);
    std::vector<int> trabalhos;
    {
        ModalAnswerer dialogos;
        dialogos.expect().expectName(QStringLiteral("FEtiquetaNF")).run([](QWidget* w) {
            digitar(static_cast<TFEtiquetaNF*>(w)->Edit1, QStringLiteral("5001"));
        });
        for (int vez = 0; vez < 2; ++vez) {
            dialogos.expect().clickButton(QStringLiteral("Imprimir"));
            // What was sent, said once it all went.
            dialogos.expect().run([&](QWidget*) { trabalhos.push_back(impressao.trabalhos()); }).clickButton(QStringLiteral("OK"));
        }
        dialogos.expect().clickButton(QStringLiteral("Sair"));
        clicar("BitBtn6");
        EXPECT_TRUE(dialogos.done());
    }
    ASSERT_EQ(trabalhos.size(), 2u);
    EXPECT_GE(trabalhos[0], 2);
    EXPECT_GE(trabalhos[1] - trabalhos[0], 2);
    impressao.esperarPerguntas(2, modelo);
}

// An invoice of three lines, a job each, on a queue someone paused at the server: once the print is over it says,
// once, that the labels of all three wait there, in plain words (not the server's English "Paused").
TEST_F(PerguntaPorImpressaoTest, AnInvoiceLeftInAPausedQueueIsSaidOnceWithAllItsLabels)
{
    loja->configurar(QStringLiteral("modelo"), QStringLiteral("4cm Largura x 4cm Altura = 1 Etiqueta MOD 5"));
    db::Connection& c = loja->conexao();
    c.execute(QStringLiteral("INSERT INTO fornecedor (codfornecedor, razaossocialnome) VALUES (1, 'ATACADO CENTRAL')"));
    c.execute(QStringLiteral("INSERT INTO compra (codcompra, numeronf, codfornecedor) VALUES (1, 5001, 1)"));
    c.execute(QStringLiteral("INSERT INTO produtocompra (codcompra, codproduto, quantidade, valorunitario, valortotal) "
                             "VALUES (1, 101, 3, 10, 30), (1, 102, 3, 15, 45), (1, 104, 2, 2, 4)"));
    laser->pausar();
    QStringList avisos;
    report::setWaitingNotice([&avisos](const QString& texto) { avisos << texto; });
    const auto semAviso = qScopeGuard([] { report::setWaitingNotice({}); });
    // Whatever the laser's border cuts is printed (no list of the jobs is kept: the print says its own wait).
    const report::ScopedPrintQuestion sim([](const QString&) { return true; });
    QString enviado;
    {
        ModalAnswerer dialogos;
        dialogos.expect().expectName(QStringLiteral("FEtiquetaNF")).run([](QWidget* w) {
            digitar(static_cast<TFEtiquetaNF*>(w)->Edit1, QStringLiteral("5001"));
        });
        dialogos.expect().clickButton(QStringLiteral("Imprimir"));
        dialogos.expect().run([&](QWidget* w) { enviado = ModalAnswerer::describe(w).text; }).clickButton(QStringLiteral("OK"));
        dialogos.expect().clickButton(QStringLiteral("Sair"));
        clicar("BitBtn6");
        EXPECT_TRUE(dialogos.done());
    }
    ASSERT_EQ(avisos.size(), 1) << enviado.toStdString() << "\n" << avisos.join(QStringLiteral("\n--\n")).toStdString();
    EXPECT_EQ(avisos.front().toStdString(),
              QString::fromUtf8("Aguardando a impressora: 8 etiquetas na fila.\nA fila \"%1\" está parada no servidor: "
                                "alguém a pausou lá.\nResolva o que impede a impressão e retome a fila no servidor.\n"
                                "As etiquetas ficam na fila e saem quando ela for retomada.")
                  .arg(laser->nome())
                  .toStdString())
        << enviado.toStdString();
}

// The optician's labels of two references, on the default printer: a job each, one question naming the model;
// in preview mode each reference is previewed and printed from its preview, and the preview's question is not
// asked again.
TEST_F(PerguntaPorImpressaoTest, OpticianLabelsAskOnceAlsoWhenPrintedFromTheirPreviews)
{
    const QByteArray lpdest = qgetenv("LPDEST");
    qputenv("LPDEST", laser->nome().toUtf8());
    const auto devolver = qScopeGuard([&] {
        if (lpdest.isNull())
            qunsetenv("LPDEST");
        else
            qputenv("LPDEST", lpdest);
    });
    const QString modelo = QStringLiteral("8,3cm Largura x 1,3cm Altura = 1 Etiqueta");
    loja->configurar(QStringLiteral("modelo"), modelo);
    const auto preencher = [](QWidget* w) {
        auto* f = static_cast<TFEtiquetaAvulsaOtica*>(w);
        const char* referencias[] = {"ARMACAO", "ESTOJO"};
        for (int k = 0; k < 2; ++k) {
            f->referencia[k]->setFocus();
            QTest::keyClicks(f->referencia[k], QLatin1String(referencias[k]));
            f->quantidade[k]->setFocus();
            QTest::keyClicks(f->quantidade[k], QString::number(k + 1));
        }
    };
    for (const bool previa : {false, true}) {
        SCOPED_TRACE(previa ? "visualizar" : "direta");
        loja->configurar(QStringLiteral("tipoimpressao"), previa ? VisualizarImpressao : ImpressaoDireta);
        Impressao impressao(true);
        ModalAnswerer dialogos;
        dialogos.expect().expectName(QStringLiteral("FEtiquetaAvulsaOtica")).run(preencher).clickButton(QStringLiteral("Imprimir"));
        if (previa)
            for (int k = 0; k < 2; ++k) {
                dialogos.expect().expectName(QStringLiteral("QPrintPreviewDialog")).run(imprimirDaPrevia);
                dialogos.expect().expectName(QStringLiteral("QPrintDialog")).run([](QWidget* d) {
                    static_cast<QDialog*>(d)->accept();
                });
            }
        dialogos.expect().clickButton(QStringLiteral("Sair"));
        clicar("BitBtn3");
        EXPECT_TRUE(dialogos.done());
        EXPECT_EQ(impressao.trabalhos(), 2);
        impressao.esperarPerguntas(1, modelo);
    }
}

// A customer's shipping label of three volumes: three jobs, one question naming the model, the copies asked
// between them.
TEST_F(PerguntaPorImpressaoTest, ACustomersVolumesAskOnce)
{
    db::Connection& c = loja->conexao();
    c.execute(QStringLiteral("INSERT INTO cidade (codcidade, nomecidade, uf) VALUES (1, 'GOIANIA', 'GO')"));
    c.execute(QStringLiteral("INSERT INTO cliente (codcliente, razaosocialnome, logradouro, numero, complemento, bairro, "
                             "cep, codcidade) VALUES (3, 'ADEGA DO ZE', 'AV. BRASIL', '5', '', 'CENTRO', '74000-000', 1)"));
    const QString modelo = QStringLiteral("6cm Largura x 9cm Altura = 1 Etiqueta MOD2");
    loja->configurar(QStringLiteral("modelo"), modelo);
    Impressao impressao(true);
    ModalAnswerer dialogos;
    dialogos.expect()
        .expectName(QStringLiteral("FEtiquetaCliente"))
        .run([](QWidget* w) { digitar(static_cast<TFEtiquetaCliente*>(w)->EditCodCliente, QStringLiteral("3")); })
        .clickButton(QStringLiteral("Imprimir"));
    dialogos.expect().expectName(QStringLiteral("FQtdEtiqueta")).typeText(QStringLiteral("3")).clickButton(QStringLiteral("OK"));
    dialogos.expect().clickButton(QStringLiteral("Sair"));
    clicar("BitBtn8");
    EXPECT_TRUE(dialogos.done());
    EXPECT_EQ(impressao.trabalhos(), 3);
    impressao.esperarPerguntas(1, modelo);
}

// "Imprimir" on a strip of three products chosen in its picker: three jobs, one question naming the model.
TEST_F(PerguntaPorImpressaoTest, AStripOfThreeProductsAsksOnce)
{
    const QString modelo = QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 17");
    loja->configurar(QStringLiteral("modelo"), modelo);
    Impressao impressao(true);
    ModalAnswerer dialogos;
    dialogos.expect()
        .run([](QWidget* s) {
            const std::pair<const char*, const char*> digitados[] = {
                {"edt1", "101"}, {"edtquantidade1", "3"}, {"edt2", "104"},
                {"edtquantidade2", "3"}, {"edt3", "102"}, {"edtquantidade3", "3"}};
            for (const auto& [campo, valor] : digitados)
                seletoresteste::Digitar(s->findChild<QLineEdit*>(QLatin1String(campo)), QString::fromUtf8(valor));
        })
        .clickButton(QStringLiteral("OK"));
    clicar("BitBtn2");
    EXPECT_TRUE(dialogos.done());
    EXPECT_EQ(impressao.trabalhos(), 3);
    // The third tag's code at 2 dots of 300 dpi: asked about too.
    impressao.esperarPerguntas(1, modelo, 1);
}

// The labels of the products whose prices changed, all marked: a job each, one question.
TEST_F(PerguntaPorImpressaoTest, ThePriceChangesListAsksOnce)
{
    loja->configurar(QStringLiteral("modelo"), QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta"));
    loja->conexao().execute(
        QStringLiteral("INSERT INTO alteracaodepreco (codproduto, impresso) VALUES (101, false), (102, false), (104, false)"));
    Impressao impressao(true);
    ModalAnswerer dialogos;
    dialogos.expect()
        .expectName(QStringLiteral("FProdutosPrecoAlteradoEtiqueta"))
        .run([](QWidget* w) { QTest::mouseClick(w->findChild<QCheckBox*>(QStringLiteral("chkMarcador")), Qt::LeftButton); })
        .clickButton(QStringLiteral("Imprimir"));
    dialogos.expect().clickButton(QStringLiteral("Sim"));
    dialogos.expect().clickButton(QStringLiteral("Cancelar"));
    clicar("BitBtn10");
    EXPECT_TRUE(dialogos.done());
    EXPECT_GE(impressao.trabalhos(), 3);
    impressao.esperarPerguntas(1);
}

// The stock run of three products: asked once, naming the model; "Não" leaves them all out.
TEST_F(PerguntaPorImpressaoTest, AStockRunAsksOnce)
{
    const QString modelo = QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta");
    loja->configurar(QStringLiteral("modelo"), modelo);
    loja->configurar(QStringLiteral("selecionarcodigoimpressaoestoque"), false);
    loja->configurar(QStringLiteral("imprimirestoque"), true);
    prontos();
    db::Connection& c = loja->conexao();
    c.execute(QStringLiteral("UPDATE produto SET quantidade = 0"));
    c.execute(QStringLiteral("UPDATE produto SET quantidade = 2 WHERE codproduto IN (101, 102, 104)"));
    loja->reabrirProdutos();
    Impressao impressao(false);
    ModalAnswerer dialogos;
    dialogos.leaveToCode(QStringLiteral("ProgressoEstoque"));
    dialogos.expect().clickButton(QStringLiteral("Sim"));
    dialogos.expect().clickButton(QStringLiteral("OK"));
    clicar("BitBtnImprimirEstoque");
    EXPECT_TRUE(dialogos.done());
    impressao.esperarPerguntas(1, modelo);
    ASSERT_EQ(dialogos.shown().size(), 2);
    EXPECT_TRUE(dialogos.shown().at(1).text.contains(QStringLiteral("Deixadas de fora pela resposta \"Não\"")))
        << dialogos.shown().at(1).text.toStdString();
}

// "Imprimir" on the model of the product list: quantities typed in its grid, strips of three on the printer
// chosen in its dialog; one question naming the model.
TEST_F(PerguntaPorImpressaoTest, TheProductListAsksOnce)
{
    const QString modelo = QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 27");
    loja->configurar(QStringLiteral("modelo"), modelo);
    loja->configurar(QStringLiteral("opcaoescolheretiqueta"), QStringLiteral("Etiqueta Principal"));
    const QString impressora = laser->nome();
    Impressao impressao(true);
    ModalAnswerer dialogos;
    dialogos.expect()
        .expectName(QStringLiteral("FListaSelecionaProdutoEtiqueta"))
        .run([](QWidget* w) {
            auto* lista = static_cast<TFListaSelecionaProdutoEtiqueta*>(w);
            db::Query& produtos = *lista->UniQuery1;
            db::DatasetModel* m = lista->DBGridC1->Modelo();
            for (const auto& [codigo, barras] : {std::pair{101, lojateste::BarrasCafe},
                                                 std::pair{104, QStringLiteral("7890000000017")}}) {
                ASSERT_TRUE(produtos.locate(QStringLiteral("codproduto;codigobarra"), {codigo, barras}));
                lista->DBGridC1->setFocus();
                lista->DBGridC1->setCurrentIndex(m->index(produtos.currentRow(), m->columnOf(QStringLiteral("quantidade"))));
                QTest::keyClick(lista->DBGridC1, '4');
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
        })
        .clickButton(QStringLiteral("Imprimir"));
    dialogos.expect().expectName(QStringLiteral("FSelecionaImpressoraImpressao")).run([&impressora](QWidget* w) {
        auto* d = static_cast<TFSelecionaImpressoraImpressao*>(w);
        d->CBImpressora->setCurrentIndex(d->CBImpressora->findText(impressora));
        d->RGOpcaoEtiqueta->button(0)->setChecked(true);
    }).clickButton(QStringLiteral("OK"));
    dialogos.expect().clickButton(QStringLiteral("Cancelar"));
    clicar("BitBtn2");
    EXPECT_TRUE(dialogos.done());
    EXPECT_GE(impressao.trabalhos(), 2);
    impressao.esperarPerguntas(1, modelo);
}

// The marked products' sheets of 65 labels, two of them: one question for both sheets.
TEST_F(PerguntaPorImpressaoTest, TheMarkedProductsSheetsAskOnce)
{
    const QString modelo = QStringLiteral("21cm Largura x 29,7cm Altura = 65 Etiquetas MOD1");
    loja->configurar(QStringLiteral("modelo"), modelo);
    loja->conexao().execute(QStringLiteral("INSERT INTO produto (codproduto, descricao, preco, quantidade) "
                                           "SELECT 2000 + g, 'ITEM ' || g, 10 + g, 1 FROM generate_series(1, 70) g"));
    loja->reabrirProdutos();
    Impressao impressao(true);
    ModalAnswerer dialogos;
    dialogos.expect()
        .expectName(QStringLiteral("FListaProdutosMarcador"))
        .run([](QWidget* w) { QTest::mouseClick(static_cast<TFListaProdutosMarcador*>(w)->chkMarcador, Qt::LeftButton); })
        .clickButton(QStringLiteral("Imprimir"));
    dialogos.expect().clickButton(QStringLiteral("Cancelar"));
    clicar("BitBtn2");
    EXPECT_TRUE(dialogos.done());
    EXPECT_EQ(impressao.trabalhos(), 2);
    // The outer labels' codes kept off the laser's border at 2 dots of 300 dpi: asked about too.
    impressao.esperarPerguntas(1, modelo, 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own: each action of the user is a print of its own.
    vcl::Application app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ImprimeEtiquetaTestes"));
    QApplication::setApplicationName(QStringLiteral("ImprimeEtiquetaTestes"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
