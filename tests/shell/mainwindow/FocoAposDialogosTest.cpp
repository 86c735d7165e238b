// The keyboard after a dialog closes, under a real X server and window manager (Xvfb and openbox, started by this
// program on a display of their own, the keys typed through the server by xdotool): once the settings' message is
// closed with Enter, the next scan lands in the main window, where the last one would have; a count typed right
// after a scan's Enter, while "Quantidade" is still opening, reaches it.
#include "dialogs/TFQtdEtiqueta.h"
#include "platform/vcl/TypeAhead.h"
#include "shell/Aplicacao.h"
#include "shell/TFConfiguracao.h"
#include "tests/shell/mainwindow/ServidorX.h"
#include "ui_TFConfiguracao.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QWindow>

namespace {

using janelateste::JanelaNoServidorX;
using janelateste::JanelaPrincipal;

const QString BarrasDemo = QStringLiteral("7891050000019");   // a product of the demo shop
const QString BarrasOrdemB = QStringLiteral("7890000077019"); // 7701

class FocoAposDialogos : public JanelaNoServidorX {
protected:
    static void SetUpTestSuite()
    {
        JanelaPrincipal::SetUpTestSuite();
        static bool configurada = false;
        if (!std::exchange(configurada, true))
            ConfigurarAplicacao(*QCoreApplication::instance());
    }
};

// "Configuração" → "Gravar", the message "Configuração Salva com Sucesso" closed with Enter, then a scan typed
// where the keyboard is: twenty times over, it reaches the main window's scan field and finds its product.
TEST_F(FocoAposDialogos, AposAMensagemDaConfiguracaoALeituraChegaAJanelaPrincipal)
{
    abrirParaImprimir(true, VisualizarImpressao); // a scan only shows its product: nothing opens
    vcl::bindFormVariable(FImprimeEtiqueta, janela.get());
    TFConfiguracao& configuracao = vcl::ensureForm(FConfiguracao, static_cast<QWidget*>(janela.get()));
    configuracao.setListaImpressoras([] { return QStringList{QStringLiteral("Termica-Caixa")}; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == janela.get(); }, 30000))
        << "a janela principal não recebeu o teclado ao abrir";
    janela->Edit3->setFocus();
    const qint64 produtoDemo =
        numero(QStringLiteral("SELECT min(codproduto) FROM codigobarra WHERE codigobarra = '%1'").arg(BarrasDemo));
    ASSERT_GT(produtoDemo, 0);

    for (int vez = 1; vez <= 20; ++vez) {
        SCOPED_TRACE(vez);
        // Inside the settings: "Gravar" once the form has the keyboard, Enter on the message once it has it.
        bool gravou = false;
        bool enter = false;
        QString erro;
        const QMetaObject::Connection passo =
            QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &configuracao, [&](QWindow* ativa) {
                QWidget* modal = QApplication::activeModalWidget();
                if (!ativa || !modal || modal->windowHandle() != ativa)
                    return;
                if (!gravou && modal == &configuracao) {
                    gravou = true;
                    QMetaObject::invokeMethod(configuracao.ui->BitBtn1, &QPushButton::click, Qt::QueuedConnection);
                } else if (const auto* caixa = qobject_cast<QMessageBox*>(modal); gravou && !enter && caixa) {
                    enter = true;
                    if (caixa->text() != QStringLiteral("Configuração Salva com Sucesso"))
                        erro = QStringLiteral("mensagem inesperada: ") + caixa->text();
                    QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
                }
            });
        QTimer limite;
        limite.setSingleShot(true);
        QObject::connect(&limite, &QTimer::timeout, [&] {
            erro = QStringLiteral("a configuração não se fechou");
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        limite.start(60000);
        janela->BitBtn1Click();
        QObject::disconnect(passo);
        limite.stop();
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        ASSERT_TRUE(gravou && enter);

        // The scanner's next code, once the screen has settled (a scan lost to no window fails below): digits and
        // Enter, to wherever the X server sends the keys.
        const QString codigo = vez % 2 ? BarrasDemo : BarrasOrdemB;
        const qint64 produto = vez % 2 ? produtoDemo : 7701;
        (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == janela.get(); }, 10000);
        // The X server's own keyboard focus follows a moment later than Qt's active window: a person's scan never
        // comes within that moment, so the test's does not either.
        const bool focoX = QTest::qWaitFor([&] { return focoDoServidorX() == janela->winId(); }, 5000);
        // A scan only shows its product: any message it opens is a failure, said with its text and closed, so
        // the test ends instead of waiting on it.
        QString mensagem;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                mensagem += caixa->text() + u' ';
                caixa->done(QMessageBox::Ok);
            }
        });
        vigia.start(500);
        ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), codigo}));
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return codigoAtual() == produto && janela->Edit3->text() == codigo; }, 10000))
            << "a leitura " << codigo.toStdString() << " não chegou à janela principal (janela ativa: "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "nenhuma")
            << ", código de barras: \"" << janela->Edit3->text().toStdString() << "\", produto " << codigoAtual() << ")";
        vigia.stop();
        EXPECT_TRUE(mensagem.isEmpty()) << "a leitura abriu a mensagem: " << mensagem.toStdString()
                                        << (focoX ? "" : " (o teclado do servidor X não chegou à janela em 5 s)");
        if (HasFailure())
            return;
    }
}

// A scan and, at once, its count: "5" typed 80 ms after the scan's Enter, then Enter twice (to "OK", then on it),
// while "Quantidade" takes 1,5 s to open (a busy machine). The keys come to the dialog in order and the label is
// printed 5 times; the last job's count (3) is never printed for it.
TEST_F(FocoAposDialogos, QuantidadeDigitadaLogoAposALeituraChegaAoDialogoQueAbre)
{
    abrirParaImprimir(false, ImpressaoDireta); // a scan prints, asking the count first
    vcl::bindFormVariable(FImprimeEtiqueta, janela.get());
    TFQtdEtiqueta& quantidade = CaixaQuantidadeEtiquetas(janela.get());
    quantidade.Edt_QtdEtiqueta->setText(QStringLiteral("3")); // the last job's count
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == janela.get(); }, 30000));
    janela->Edit3->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return focoDoServidorX() == janela->winId(); }, 10000))
        << "o teclado do servidor X não chegou à janela principal";

    // The dialog's opening held back, the main thread busy, as under load: the keys wait at the server meanwhile.
    int aberturas = 0;
    const vcl::DialogOpeningHook anterior = vcl::setDialogOpeningHook([&](QWidget* dialogo) {
        if (dialogo == &quantidade && aberturas++ == 0)
            QThread::msleep(1500);
    });
    // Whatever stays open once the keys are all typed is told and closed (its "OK" for the count, so a lost
    // count shows as the count printed), so the test ends.
    QString aberto;
    QTimer vigia;
    QElapsedTimer desde;
    desde.start();
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || desde.elapsed() < 20000)
            return;
        aberto += modal->objectName() + u' ';
        if (modal == &quantidade)
            quantidade.Btn_QtdEtOk->click();
        else
            modal->close();
    });
    vigia.start(200);
    const size_t antes = gravador.jobs().size();
    // One xdotool a step: its "type" takes every word after it as text.
    QProcess::startDetached(QStringLiteral("sh"),
                            {QStringLiteral("-c"), QStringLiteral("xdotool type --delay 15 %1 && xdotool key Return && sleep 0.08 && "
                                                                  "xdotool type 5 && xdotool key --delay 80 Return Return")
                                                       .arg(BarrasDemo)});
    const bool impresso = QTest::qWaitFor([&] { return gravador.jobs().size() > antes && !QApplication::activeModalWidget(); }, 60000);
    vigia.stop();
    vcl::setDialogOpeningHook(anterior);
    ASSERT_TRUE(impresso) << "nada foi impresso (aberto: " << aberto.toStdString() << ", aberturas: " << aberturas
                          << ", código de barras: \"" << janela->Edit3->text().toStdString() << "\")";
    EXPECT_EQ(aberturas, 1);
    EXPECT_TRUE(aberto.isEmpty()) << "ficou aberto à espera: " << aberto.toStdString();
    ASSERT_EQ(gravador.jobs().size(), antes + 1);
    EXPECT_EQ(gravador.jobs().back().copies, 5) << "a quantidade digitada não chegou ao diálogo";
    EXPECT_EQ(quantidade.Edt_QtdEtiqueta->text(), QStringLiteral("5"));
}

// "Configuração" opened three times from the main window, under a window manager that frames it: it stands where
// it stood the first time (it used to open lower the second time).
TEST_F(FocoAposDialogos, ConfiguracaoAbreSempreNoMesmoLugar)
{
    abrirParaImprimir(true, VisualizarImpressao);
    vcl::bindFormVariable(FImprimeEtiqueta, janela.get());
    TFConfiguracao& configuracao = vcl::ensureForm(FConfiguracao, static_cast<QWidget*>(janela.get()));
    configuracao.setListaImpressoras([] { return QStringList{QStringLiteral("Termica-Caixa")}; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == janela.get(); }, 30000));
    QList<QRect> lugares;
    for (int vez = 1; vez <= 3; ++vez) {
        SCOPED_TRACE(vez);
        QTimer::singleShot(0, &configuracao, [&] {
            // Read once the window manager has framed it and given it the keyboard.
            (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == &configuracao; }, 30000);
            (void)QTest::qWaitFor([&] { return configuracao.frameGeometry() != configuracao.geometry(); }, 5000);
            QTest::qWait(200);
            lugares << configuracao.geometry();
            configuracao.reject();
        });
        janela->BitBtn1Click();
        ASSERT_EQ(lugares.size(), vez);
    }
    const auto texto = [](const QRect& r) {
        return QStringLiteral("(%1,%2) %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    EXPECT_EQ(texto(lugares.at(1)), texto(lugares.at(0)));
    EXPECT_EQ(texto(lugares.at(2)), texto(lugares.at(0)));
}

} // namespace

int main(int argc, char** argv)
{
    return janelateste::principalNoServidorX(argc, argv);
}
