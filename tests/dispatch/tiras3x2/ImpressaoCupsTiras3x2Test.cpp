// A 3 x 2 cm strip printed from the main window's "Imprimir" through CUPS to the PDF queue: the page has the
// strip's size and each of the three labels carries the product's barcode, which zbar reads back. A strip of
// several jobs asks about a barcode its printer cannot hold once.
#include "dispatch/Imprimir.h"
#include "platform/report/PrintQuestion.h"
#include "platform/report/ReportError.h"
#include "platform/vcl/Application.h"
#include "shell/ContextoImpressao.h"
#include "tests/dialogs/seletores/SeletoresTestes.h"
#include "tests/dispatch/FilaCups.h"
#include "tests/dispatch/LojaTeste.h"
#include "tests/platform/report/ReportTestTools.h"
#include "tests/support/Modal.h"

#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <gtest/gtest.h>

TEST(ImpressaoCupsTiras3x2, Mod36ArrivesAtItsSizeWithThreeReadableBarcodes)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const lojateste::FilaCups fila;
    lojateste::Loja loja(QStringLiteral("dispatch_cups_tiras3x2"));
    loja.conexao().execute(QStringLiteral("UPDATE produto SET precorevenda = 16.90 WHERE codproduto = 101"));
    fila.ligar(loja, QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 36"));
    ASSERT_TRUE(loja.irPara(lojateste::CodCafe));

    const QString pdf = fila.pdfDe(QStringLiteral("frxR3por1MOD36"), [&] {
        testsupport::ModalAnswerer nenhum; // single printing: no copies dialog
        loja.janela().BitBtn2Click();
    });
    ASSERT_FALSE(pdf.isEmpty()) << fila.semPdf();
    EXPECT_EQ(reporttest::pdfPageCount(pdf), 1);
    // 110 x 24 mm = 311.81 x 68.03 pt.
    const QSizeF tamanho = reporttest::pdfPageSizePt(pdf);
    EXPECT_NEAR(tamanho.width(), 311.81, 1.0);
    EXPECT_NEAR(tamanho.height(), 68.03, 1.0);
    const QImage chegou = reporttest::pdfPageImage(pdf, 300);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const QRectF terco(k * 110.0 / 3, 0, 110.0 / 3, 24);
        EXPECT_EQ(reporttest::decode(reporttest::cropMm(chegou, 300, terco)),
                  QStringList{QStringLiteral("EAN-13:") + lojateste::BarrasCafe});
    }
    if (!HasFailure())
        QFile::remove(pdf);
}

// A MOD 17 strip of three products, three labels each, is three jobs of one print: its barcode too long for the
// 203 dpi printer is asked about once, naming the model and the printer that would print it; after "Não"
// nothing more is shown (a window asks, as in the program).
TEST(ImpressaoCupsTiras3x2, AStripOfThreeJobsAsksOnceAboutItsBarcode)
{
    REQUIRE_POSTGRES();
    REQUIRE_CUPS();
    const lojateste::FilaCups fila;
    const QString servidor = testsupport::cupsPdfQueue()->server;
    const QString zebra = testsupport::cupsPdfQueue()->queue + QStringLiteral("-zebra203");
    auto lpadmin = [&](const QStringList& args) {
        int codigo = 0;
        reporttest::run(QStringLiteral("/usr/sbin/lpadmin"), QStringList{QStringLiteral("-h"), servidor} + args, &codigo);
    };
    lpadmin({QStringLiteral("-x"), zebra});
    const auto remover = qScopeGuard([&] { lpadmin({QStringLiteral("-x"), zebra}); });
    lpadmin({QStringLiteral("-p"), zebra, QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("file:///dev/null"),
             QStringLiteral("-m"), QStringLiteral("drv:///sample.drv/zebra.ppd"), QStringLiteral("-o"),
             QStringLiteral("job-hold-until-default=indefinite")});
    lojateste::Loja loja(QStringLiteral("shell_mod17_pergunta"));
    const QString modelo = QStringLiteral("3cm Largura x 2cm Altura = 3 Etiquetas MOD 17");
    fila.ligar(loja, modelo, false);
    loja.configurar(QStringLiteral("selecaoimpressora"), zebra);
    ContextoImpressao.ModeloImpressao = modelo;
    ContextoImpressao.TipoImpressaoAtual = ImpressaoDireta;
    ContextoImpressao.ImpressoraImpressao = zebra;
    ASSERT_TRUE(loja.irPara(lojateste::CodCafe));

    testsupport::ModalAnswerer dialogos;
    dialogos.expect()
        .run([](QWidget* s) {
            const std::pair<const char*, const char*> digitados[] = {
                {"edt1", "101"}, {"edtquantidade1", "3"}, {"edt2", "104"},
                {"edtquantidade2", "3"}, {"edt3", "101"}, {"edtquantidade3", "3"}};
            for (const auto& [campo, valor] : digitados) {
                auto* e = s->findChild<QLineEdit*>(QLatin1String(campo));
                ASSERT_NE(e, nullptr) << campo;
                seletoresteste::Digitar(e, QString::fromUtf8(valor));
            }
        })
        .clickButton(QStringLiteral("OK"));
    QStringList perguntas;
    const report::ScopedPrintQuestion nao([&](const QString& p) {
        perguntas << p;
        return false;
    });
    try {
        ImprimirEtiqueta(loja.janela(), 13);
        ADD_FAILURE() << "declined, yet printed";
    } catch (const report::DeclinedLabel&) {
        // Nobody is told again: the handler of the window's events shows nothing.
        vcl::handleException(std::current_exception());
    }
    EXPECT_TRUE(dialogos.done());
    EXPECT_EQ(dialogos.shown().size(), 1);
    ASSERT_EQ(perguntas.size(), 1);
    const QString pergunta = perguntas.front();
    EXPECT_TRUE(pergunta.startsWith(QStringLiteral("O código de barras 7891234567895 não cabe na etiqueta \"%1\" na "
                                                   "impressora de 203 dpi (precisa de 300 dpi).")
                                        .arg(modelo)))
        << pergunta.toStdString();
}
