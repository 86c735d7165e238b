// The lot strip (MOD 41) printed from the main window's "Imprimir" through CUPS to the PDF queue: the lot
// chosen in the list arrives on a 110 x 20 mm page with the product's barcode readable three times.
#include "platform/report/LayoutRegistry.h"
#include "shell/ContextoImpressao.h"
#include "shell/ModelosEtiqueta.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"

#include <QAbstractItemView>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QSet<QString> pdfsDialogos(const QString& pasta)
{
    QSet<QString> out;
    for (const QFileInfo& f : QDir(pasta).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
        out.insert(f.absoluteFilePath());
    return out;
}

QString esperarPdfDialogos(const QString& pasta, const QSet<QString>& antes, const QString& titulo)
{
    QElapsedTimer relogio;
    relogio.start();
    qint64 ultimoTamanho = -1;
    while (relogio.elapsed() < 60000) {
        for (const QString& f : pdfsDialogos(pasta) - antes) {
            if (!QFileInfo(f).fileName().contains(titulo))
                continue;
            const qint64 tamanho = QFileInfo(f).size();
            if (tamanho > 0 && tamanho == ultimoTamanho && reporttest::pdfPageCount(f) > 0)
                return f;
            ultimoTamanho = tamanho;
        }
        QThread::msleep(300);
    }
    return {};
}

TEST(ImpressaoCupsDialogos, TheLotChosenInTheListArrivesOnTheLotStrip)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const testsupport::CupsQueue fila = *testsupport::cupsPdfQueue();
    qputenv("CUPS_SERVER", fila.server.toUtf8());

    lojateste::Loja loja(QStringLiteral("dispatch_cups_lote"));
    loja.conexao().execute(QStringLiteral(
        "INSERT INTO loteproduto (codproduto, numerolote, quantidadelote, datacompra, datavalidade) VALUES "
        "(101, 'CAF-0925', 40, '2026-09-01', '2027-09-01'), (101, 'CAF-1226', 60, '2026-12-01', '2027-12-01')"));
    loja.configurar(QStringLiteral("modelo"), QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 41"));
    loja.configurar(QStringLiteral("tipoimpressao"), ImpressaoDireta);
    loja.configurar(QStringLiteral("selecaoimpressora"), fila.queue);
    loja.imprimirDeVerdade();
    ASSERT_TRUE(loja.irPara(lojateste::CodCafe));

    const QSet<QString> antes = pdfsDialogos(fila.outputDir);
    {
        testsupport::ModalAnswerer lista;
        lista.expect()
            .expectName(QStringLiteral("FListaLote"))
            .run([](QWidget* w) {
                auto* grade = w->findChild<QAbstractItemView*>(QStringLiteral("DBGrid7"));
                grade->setCurrentIndex(grade->model()->index(0, 0));
            })
            .clickButton(QStringLiteral("Imprimir"));
        loja.janela().BitBtn2Click();
    }
    const QString pdf = esperarPdfDialogos(fila.outputDir, antes, QStringLiteral("frx3x2Nome_Lote_Val_Fab"));
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF arrived in " << fila.outputDir.toStdString();
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    const QSizeF tamanho = reporttest::pdfPageSizePt(pdf); // 110 x 20 mm, whole points in the PDF
    EXPECT_NEAR(tamanho.width(), 311.81, 1.0);
    EXPECT_NEAR(tamanho.height(), 56.69, 1.0);
    report::Layout& rotulo =
        report::layout(QStringLiteral("TFImprimeEtiqueta"), QStringLiteral("frx3x2Nome_Lote_Val_Fab"));
    QString texto;
    for (const report::PreparedItem& item : rotulo.preparedReport()->pages.front().items)
        if (item.kind == report::ObjectKind::Text)
            texto += item.text + u' ';
    for (const char* esperado : {"CAFE TORRADO 500G", "Lote: CAF-0925", "Valido Até: 01/09/2027"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << " in " << texto.toStdString();
    const QImage chegou = reporttest::pdfPageImage(pdf, 300);
    const QStringList lidos = reporttest::decode(chegou);
    EXPECT_FALSE(lidos.isEmpty());
    for (const QString& l : lidos)
        EXPECT_EQ(l, QStringLiteral("EAN-13:") + lojateste::BarrasCafe);
    if (!HasFailure())
        QFile::remove(pdf);
}

} // namespace
