// "Estoque" through CUPS: a product's stock label arrives at the PDF queue at the layout's 40 x 40 mm with its
// barcode readable by zbar; the whole shop's run, asked first, keeps only a few jobs ahead of the printer, and
// cancelled it takes those the printer has not started off the server again, as its closing message counts.
#include "dispatch/CatalogoModelos.h"
#include "platform/report/PrinterOutput.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/FilaCups.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/platform/report/CupsRelay.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"
#include "ui_TFImprimeEtiqueta.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// A queue of the test server that takes jobs and prints none (stopped): each job sent waits there, with its
// title, until the queue is removed.
class FilaParada {
public:
    explicit FilaParada(const testsupport::CupsQueue& pdf)
        : m_servidor(pdf.server), m_nome(pdf.queue + QStringLiteral("-estoque-parada"))
    {
        const QString dispositivo = reporttest::run(QStringLiteral("lpstat"),
                                                    {QStringLiteral("-h"), m_servidor, QStringLiteral("-v"), pdf.queue})
                                        .section(QStringLiteral(": "), 1)
                                        .trimmed();
        EXPECT_FALSE(dispositivo.isEmpty());
        reporttest::run(QStringLiteral("/usr/sbin/lpadmin"),
                        {QStringLiteral("-h"), m_servidor, QStringLiteral("-p"), m_nome, QStringLiteral("-E"),
                         QStringLiteral("-v"), dispositivo, QStringLiteral("-P"),
                         QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")});
        reporttest::run(QStringLiteral("/usr/sbin/cupsdisable"), {QStringLiteral("-h"), m_servidor, m_nome});
    }
    ~FilaParada()
    {
        reporttest::run(QStringLiteral("/usr/sbin/lpadmin"),
                        {QStringLiteral("-h"), m_servidor, QStringLiteral("-x"), m_nome});
    }
    FilaParada(const FilaParada&) = delete;
    FilaParada& operator=(const FilaParada&) = delete;

    const QString& nome() const { return m_nome; }

    // The titles of the jobs waiting, in the order they came.
    QStringList titulos() const
    {
        http_t* http =
            httpConnect2(m_servidor.section(u':', 0, 0).toUtf8().constData(), m_servidor.section(u':', 1).toInt(),
                         nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 30000, nullptr);
        if (!http) {
            ADD_FAILURE() << "no answer from " << m_servidor.toStdString();
            return {};
        }
        cups_job_t* trabalhos = nullptr;
        const int n = cupsGetJobs2(http, &trabalhos, m_nome.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
        std::vector<std::pair<int, QString>> lidos;
        for (int i = 0; i < n; ++i)
            lidos.emplace_back(trabalhos[i].id, QString::fromUtf8(trabalhos[i].title));
        cupsFreeJobs(n, trabalhos);
        httpClose(http);
        std::sort(lidos.begin(), lidos.end());
        QStringList t;
        for (const auto& [id, titulo] : lidos)
            t << titulo;
        return t;
    }

private:
    QString m_servidor;
    QString m_nome;
};

// A person watching the progress window: once its text passes each step's test, that step's action runs on it,
// the steps in order. It looks a few times a second while the run works or waits for the printer.
class Vigia : public QObject {
public:
    struct Passo {
        std::function<bool(const QString& texto)> quando;
        std::function<void(QWidget* janela)> fazer;
    };
    explicit Vigia(std::vector<Passo> passos) : m_passos(std::move(passos))
    {
        QObject::connect(&m_relogio, &QTimer::timeout, this, [this] { olhar(); });
        m_relogio.start(20);
    }
    size_t feitos() const { return m_feito; }

private:
    void olhar()
    {
        QWidget* janela = QApplication::activeModalWidget();
        if (m_feito >= m_passos.size() || !janela || janela->objectName() != QStringLiteral("ProgressoEstoque"))
            return;
        const QString texto = janela->findChild<QLabel*>(QStringLiteral("lblProgresso"))->text();
        if (!m_passos[m_feito].quando(texto))
            return;
        // Counted first: the action may spin the event loop.
        const size_t passo = m_feito++;
        m_passos[passo].fazer(janela);
    }

    std::vector<Passo> m_passos;
    size_t m_feito = 0;
    QTimer m_relogio;
};

bool aguardando(const QString& texto)
{
    return texto.contains(QStringLiteral("Aguardando a impressora"));
}

void clicarCancelar(QWidget* janela)
{
    QTest::mouseClick(janela->findChild<QPushButton*>(QStringLiteral("btnCancelar")), Qt::LeftButton);
}

// The labels sent that the progress window shows.
int enviadas(const QString& texto)
{
    static const QRegularExpression etiquetas(QStringLiteral("Etiquetas enviadas: (\\d+) de"));
    return etiquetas.match(texto).captured(1).toInt();
}

} // namespace

TEST(EstoqueCups, AStockLabelArrivesAtItsSizeWithItsBarcode)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const lojateste::FilaCups fila;
    lojateste::Loja loja(QStringLiteral("shell_estoque_cups"));
    loja.conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 0"));
    loja.conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 1 WHERE codproduto = 101"));
    loja.configurar(QStringLiteral("selecionarcodigoimpressaoestoque"), false);
    fila.ligar(loja, QStringLiteral("4cm Largura x 4cm Altura = 1 Etiqueta MOD 10"), std::nullopt);

    const QString pdf = fila.pdfDe(QStringLiteral("frxREAN133POR1ComPreco"), [&] {
        testsupport::ModalAnswerer dialogos;
        dialogos.leaveToCode(QStringLiteral("ProgressoEstoque"));
        dialogos.expect().clickButton(QStringLiteral("Sim"));
        dialogos.expect().clickButton(QStringLiteral("OK"));
        loja.janela().BitBtnImprimirEstoqueClick();
        EXPECT_TRUE(dialogos.done());
    });
    ASSERT_FALSE(pdf.isEmpty()) << fila.semPdf();
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    const QSizeF tamanho = reporttest::pdfPageSizePt(pdf); // 40 mm = 113.39 pt
    EXPECT_NEAR(tamanho.width(), 113.39, 0.6);
    EXPECT_NEAR(tamanho.height(), 113.39, 0.6);
    EXPECT_EQ(reporttest::decode(reporttest::pdfPageImage(pdf, 300)),
              QStringList{QStringLiteral("EAN-13:") + lojateste::BarrasCafe});
    if (!HasFailure())
        QFile::remove(pdf);
}

// One click on "Estoque" over the whole shop, as a person at the counter: "Não" sends nothing to the server.
// "Sim" sends a few jobs ahead of the printer, never the whole shop: on a stopped queue the run waits for it
// with three labels there, and "Cancelar" takes them off the server again; the closing message says so. With
// the printer going, the labels it printed are counted as printed, those still waiting are withdrawn.
TEST(EstoqueCups, CancelWithdrawsTheRunsJobsThePrinterHasNotStarted)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const lojateste::FilaCups fila;
    const FilaParada parada(*testsupport::cupsPdfQueue());
    lojateste::Loja loja(QStringLiteral("shell_estoque_parada"));
    loja.conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 0"));
    loja.conexao().execute(QStringLiteral("INSERT INTO produto (codproduto, descricao, preco, quantidade) "
                                          "SELECT g, 'ITEM ' || g, 2.5, 1 FROM generate_series(1001, 1060) g"));
    loja.configurar(QStringLiteral("selecionarcodigoimpressaoestoque"), false);
    fila.ligar(loja, QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta"), std::nullopt);
    loja.configurar(QStringLiteral("selecaoimpressora"), parada.nome());
    QToolButton* estoque = loja.janela().ui->BitBtnImprimirEstoque;
    estoque->setEnabled(true);
    const auto servidor = testsupport::cupsPdfQueue()->server;
    const auto fila_ = [&](const char* comando) {
        reporttest::run(QStringLiteral("/usr/sbin/") + QString::fromLatin1(comando),
                        {QStringLiteral("-h"), servidor, parada.nome()});
    };

    {
        testsupport::ModalAnswerer dialogos;
        dialogos.expect().clickButton(QString::fromUtf8("Não"));
        QTest::mouseClick(estoque, Qt::LeftButton);
        ASSERT_TRUE(dialogos.done());
        EXPECT_TRUE(dialogos.shown().at(0).text.contains(QString::fromUtf8("dá 60 etiquetas")));
    }
    EXPECT_TRUE(parada.titulos().isEmpty());

    {
        // The printer stopped: three jobs go, then the run waits for it until cancelled.
        QStringList naEspera;
        Vigia vigia({{aguardando, [&](QWidget* janela) {
                          naEspera = parada.titulos();
                          clicarCancelar(janela);
                      }}});
        testsupport::ModalAnswerer dialogos;
        dialogos.leaveToCode(QStringLiteral("ProgressoEstoque"));
        dialogos.expect().clickButton(QStringLiteral("Sim"));
        dialogos.expect().clickButton(QStringLiteral("OK"));
        QTest::mouseClick(estoque, Qt::LeftButton);
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(vigia.feitos(), 1u);
        EXPECT_EQ(naEspera, QStringList({QStringLiteral("10cm Largura x 3cm Altura = 1 Etiqueta - ITEM 1001"),
                                         QStringLiteral("10cm Largura x 3cm Altura = 1 Etiqueta - ITEM 1002"),
                                         QStringLiteral("10cm Largura x 3cm Altura = 1 Etiqueta - ITEM 1003")}));
        EXPECT_EQ(parada.titulos(), QStringList());
        EXPECT_EQ(dialogos.shown().last().text,
                  QString::fromUtf8("Impressão do estoque cancelada. Etiquetas enviadas: 3 de 60.\n"
                                    "Já impressas: 0. Ainda sairão na impressora: 0. Retiradas da fila: 3."));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    {
        // The printer goes on (another person started it) and stops again after ten labels or more.
        int antesDeParar = 0;
        Vigia vigia({{aguardando, [&](QWidget*) { fila_("cupsenable"); }},
                     {[](const QString& t) { return enviadas(t) >= 10; }, [&](QWidget*) { fila_("cupsdisable"); }},
                     // Waiting for the stopped printer with jobs of the run on it.
                     {[&](const QString& t) { return aguardando(t) && !parada.titulos().isEmpty(); },
                      [&](QWidget* janela) {
                          antesDeParar = int(parada.titulos().size());
                          clicarCancelar(janela);
                      }}});
        testsupport::ModalAnswerer dialogos(90000);
        dialogos.leaveToCode(QStringLiteral("ProgressoEstoque"));
        dialogos.expect().clickButton(QStringLiteral("Sim"));
        dialogos.expect().clickButton(QStringLiteral("OK"));
        QTest::mouseClick(estoque, Qt::LeftButton);
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(vigia.feitos(), 3u);
        EXPECT_EQ(parada.titulos(), QStringList());
        const QString aviso = dialogos.shown().last().text;
        static const QRegularExpression fim(
            QString::fromUtf8("^Impressão do estoque cancelada. Etiquetas enviadas: (\\d+) de 60.\n"
                              "Já impressas: (\\d+). Ainda sairão na impressora: 0. Retiradas da fila: (\\d+).$"));
        const QRegularExpressionMatch m = fim.match(aviso);
        ASSERT_TRUE(m.hasMatch()) << aviso.toStdString();
        EXPECT_GE(m.captured(1).toInt(), 10);
        EXPECT_EQ(m.captured(1).toInt(), m.captured(2).toInt() + m.captured(3).toInt());
        EXPECT_EQ(m.captured(3).toInt(), antesDeParar);
        EXPECT_GE(antesDeParar, 1);
        EXPECT_LE(antesDeParar, 3);
    }

    // A queue the server does not know: its message after the count, and nothing left open.
    loja.configurar(QStringLiteral("selecaoimpressora"), QStringLiteral("Fila-Que-Nao-Existe"));
    {
        testsupport::ModalAnswerer dialogos;
        dialogos.leaveToCode(QStringLiteral("ProgressoEstoque"));
        dialogos.expect().clickButton(QStringLiteral("Sim"));
        dialogos.expect().clickButton(QStringLiteral("OK"));
        QTest::mouseClick(estoque, Qt::LeftButton);
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(dialogos.shown().last().text,
                  QString::fromUtf8("Impressão do estoque interrompida por um erro. Etiquetas enviadas: 0 de 60.\n\n") +
                      report::PrinterOutput::unknownPrinterMessage(QStringLiteral("Fila-Que-Nao-Existe")));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// The print server stops answering while the run waits for the printer: the run does not hang on it; within
// seconds it ends with its count and why. Cancelled just then, the jobs it could not withdraw are said to be
// still coming.
TEST(EstoqueCups, AServerThatStopsAnsweringEndsTheRunWithItsCount)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const lojateste::FilaCups fila;
    const FilaParada parada(*testsupport::cupsPdfQueue());
    lojateste::Loja loja(QStringLiteral("shell_estoque_mudo"));
    loja.conexao().execute(QStringLiteral("UPDATE produto SET quantidade = 0"));
    loja.conexao().execute(QStringLiteral("INSERT INTO produto (codproduto, descricao, preco, quantidade) "
                                          "SELECT g, 'ITEM ' || g, 2.5, 1 FROM generate_series(1001, 1020) g"));
    loja.configurar(QStringLiteral("selecionarcodigoimpressaoestoque"), false);
    fila.ligar(loja, QStringLiteral("10cm Largura x 3cm  Altura = 1 Etiqueta"), std::nullopt);
    loja.configurar(QStringLiteral("selecaoimpressora"), parada.nome());
    loja.janela().ui->BitBtnImprimirEstoque->setEnabled(true);
    const QByteArray antes = qgetenv("CUPS_SERVER");
    const auto devolver = qScopeGuard([&] { qputenv("CUPS_SERVER", antes); });

    for (const bool cancelar : {false, true}) {
        SCOPED_TRACE(cancelar);
        reporttest::CupsRelay relay(testsupport::cupsPdfQueue()->server);
        relay.forward();
        qputenv("CUPS_SERVER", relay.server().toUtf8());
        const QString mudo = QStringLiteral("o CUPS não respondeu (%1)").arg(relay.server());

        QElapsedTimer relogio;
        Vigia vigia({{aguardando, [&](QWidget* janela) {
                          relay.freeze();
                          relogio.start();
                          if (cancelar)
                              clicarCancelar(janela);
                      }}});
        testsupport::ModalAnswerer dialogos;
        dialogos.leaveToCode(QStringLiteral("ProgressoEstoque"));
        dialogos.expect().clickButton(QStringLiteral("Sim"));
        dialogos.expect().clickButton(QStringLiteral("OK"));
        QTest::mouseClick(loja.janela().ui->BitBtnImprimirEstoque, Qt::LeftButton);
        ASSERT_TRUE(dialogos.done());
        EXPECT_EQ(vigia.feitos(), 1u);
        EXPECT_LT(relogio.elapsed(), 60000); // the server's 5 s limit, not libcups's endless wait
        EXPECT_EQ(dialogos.shown().last().text,
                  cancelar ? QString::fromUtf8("Impressão do estoque cancelada. Etiquetas enviadas: 3 de 20.\n"
                                               "Já impressas: 0. Ainda sairão na impressora: 3. Retiradas da fila: 0.\n"
                                               "Nem todas puderam ser retiradas da fila: %1.")
                                 .arg(mudo)
                           : QString::fromUtf8("Impressão do estoque interrompida por um erro. Etiquetas enviadas: 3 "
                                               "de 20.\n\nNão foi possível acompanhar a impressão em \"%1\": %2")
                                 .arg(parada.nome(), mudo));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The server heard of no cancel: the jobs wait there.
        EXPECT_EQ(parada.titulos().size(), cancelar ? 6 : 3);
    }
}
