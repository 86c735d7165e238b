// "Estoque" through CUPS: a product's stock label arrives at the PDF queue at the layout's 40 x 40 mm with its
// barcode readable by zbar; the whole shop's run, asked first and cancelled on the way, leaves on the server
// the jobs its closing message counts, each titled by its model and product.
#include "dispatch/CatalogoModelos.h"
#include "platform/report/PrinterOutput.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/FilaCups.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"
#include "ui_TFImprimeEtiqueta.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>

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

// One click on "Estoque" over the whole shop, as a person at the counter: "Não" sends nothing to the server;
// "Sim" and then "Cancelar" on the progress window leave on the server exactly the jobs sent until then, which
// the window and the closing message count; the next run sends them all, each titled by model and product. A
// print server that cannot take the job stops the run with its message.
TEST(EstoqueCups, TheWholeShopIsAskedFirstAndStopsWhenCancelled)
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
    // A click on "Estoque", "Sim" to its question, the run left to end by itself: its closing message.
    const auto executarConfirmado = [](QToolButton* botao) {
        testsupport::ModalAnswerer dialogos;
        dialogos.leaveToCode(QStringLiteral("ProgressoEstoque"));
        dialogos.expect().clickButton(QStringLiteral("Sim"));
        dialogos.expect().clickButton(QStringLiteral("OK"));
        QTest::mouseClick(botao, Qt::LeftButton);
        EXPECT_TRUE(dialogos.done());
        return dialogos.shown().isEmpty() ? QString() : dialogos.shown().last().text;
    };

    {
        testsupport::ModalAnswerer dialogos;
        dialogos.expect().clickButton(QString::fromUtf8("Não"));
        QTest::mouseClick(estoque, Qt::LeftButton);
        ASSERT_TRUE(dialogos.done());
        EXPECT_TRUE(dialogos.shown().at(0).text.contains(QString::fromUtf8("dá 60 etiquetas")));
    }
    EXPECT_TRUE(parada.titulos().isEmpty());

    QString progresso;
    qsizetype noCancelamento = -1;
    {
        testsupport::ModalAnswerer dialogos;
        dialogos.expect().clickButton(QStringLiteral("Sim"));
        dialogos.expect()
            .expectName(QStringLiteral("ProgressoEstoque"))
            .run([&](QWidget* d) {
                progresso = d->findChild<QLabel*>(QStringLiteral("lblProgresso"))->text();
                noCancelamento = parada.titulos().size();
            })
            .clickButton(QStringLiteral("Cancelar"));
        dialogos.expect().clickButton(QStringLiteral("OK"));
        QTest::mouseClick(estoque, Qt::LeftButton);
        ASSERT_TRUE(dialogos.done());
        const QStringList titulos = parada.titulos();
        EXPECT_EQ(titulos.size(), noCancelamento);
        EXPECT_LT(titulos.size(), 60);
        EXPECT_EQ(progresso,
                  QStringLiteral("Produtos enviados: %1 de 60\nEtiquetas enviadas: %1 de 60").arg(titulos.size()));
        EXPECT_EQ(
            dialogos.shown().last().text,
            QString::fromUtf8("Impressão do estoque cancelada. Etiquetas enviadas: %1 de 60.").arg(titulos.size()));
    }

    {
        EXPECT_EQ(executarConfirmado(estoque),
                  QString::fromUtf8("Impressão do estoque concluída. Etiquetas enviadas: 60 de 60."));
        const QStringList titulos = parada.titulos().mid(noCancelamento);
        ASSERT_EQ(titulos.size(), 60);
        for (int i = 0; i < 60; ++i)
            EXPECT_EQ(titulos[i], QStringLiteral("10cm Largura x 3cm Altura = 1 Etiqueta - ITEM %1").arg(1001 + i));
    }

    // A queue the server does not know: its message, and nothing left open.
    loja.configurar(QStringLiteral("selecaoimpressora"), QStringLiteral("Fila-Que-Nao-Existe"));
    {
        EXPECT_EQ(executarConfirmado(estoque),
                  report::PrinterOutput::unknownPrinterMessage(QStringLiteral("Fila-Que-Nao-Existe")));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}
