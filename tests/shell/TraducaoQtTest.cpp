// Qt's own dialogs speak Portuguese once the program set itself up: the print dialog of the print buttons and the
// file dialog behind "Procurar" show their captions in pt_BR, whatever the machine's locale.
#include "platform/vcl/WholeTitles.h"
#include "shell/Aplicacao.h"
#include "tests/support/Modal.h"
#include "tests/support/Servers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QLabel>
#include <QAction>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

QStringList textos(const QWidget& janela)
{
    QStringList t{janela.windowTitle()};
    for (const QLabel* l : janela.findChildren<QLabel*>())
        t << l->text().remove(u'&');
    for (const QAbstractButton* b : janela.findChildren<QAbstractButton*>())
        t << b->text().remove(u'&');
    return t;
}

TEST(TraducaoQt, DialogosDeImpressaoEDeArquivoEmPortugues)
{
    ASSERT_TRUE(CarregarTraducaoQt(*qApp)) << "tradução pt_BR do Qt não instalada (qt6-translations-l10n)";
    ConfigurarAplicacao(*qApp); // as main() does: the name, the version and the translation

    const struct {
        const char* dialogo;
        QStringList esperados, ingleses;
    } casos[] = {
        {"impressão", {"Imprimir", "Nome:", "Propriedades", "Cancelar"}, {"Print", "Name:", "Properties", "Cancel"}},
        {"arquivo", {"Procurar em:", "Nome do arquivo:", "Abrir", "Cancelar"}, {"Look in:", "File name:", "Open", "Cancel"}},
    };
    QPrinter impressora;
    QPrintDialog impressao(&impressora);
    QFileDialog arquivo(nullptr, QString(), QDir::tempPath());
    arquivo.setOption(QFileDialog::DontUseNativeDialog);
    arquivo.setAcceptMode(QFileDialog::AcceptOpen);
    const QWidget* janelas[] = {&impressao, &arquivo};
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        const QStringList vistos = textos(*janelas[i]);
        for (const QString& e : casos[i].esperados)
            EXPECT_TRUE(vistos.contains(e)) << casos[i].dialogo << ": falta \"" << e.toStdString() << "\" em "
                                            << vistos.join(" | ").toStdString();
        for (const QString& e : casos[i].ingleses)
            EXPECT_FALSE(vistos.contains(e)) << casos[i].dialogo << ": \"" << e.toStdString() << "\" em inglês";
    }
}

// The file dialog's columns: a folder's type and a date are Portuguese too, on a machine in "C" or English (a
// root shell): "Folder" and "14 Dec" were English. The date is seen in a process started as the program starts.
TEST(TraducaoQt, TipoEDataDaJanelaDeArquivoEmPortugues)
{
    ConfigurarAplicacao(*qApp);
    QTemporaryDir dir;
    const QString pasta = dir.filePath(QStringLiteral("notas"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    {
        QFileSystemModel modelo;
        QEventLoop espera;
        QObject::connect(&modelo, &QFileSystemModel::directoryLoaded, &espera, &QEventLoop::quit);
        QTimer::singleShot(10000, &espera, &QEventLoop::quit);
        modelo.setRootPath(dir.path());
        espera.exec();
        EXPECT_EQ(modelo.data(modelo.index(pasta).siblingAtColumn(2)).toString(), QStringLiteral("Pasta"));
    }
    QProcess sonda;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove(QStringLiteral("LC_ALL"));
    ambiente.remove(QStringLiteral("LC_TIME"));
    ambiente.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    sonda.setProcessEnvironment(ambiente);
    sonda.start(testsupport::binaryDir() + QStringLiteral("/tests/shell/sonda_localidade"), {pasta});
    ASSERT_TRUE(sonda.waitForFinished(30000));
    // The probe's own failure, or a sanitizer's report on it, fails the test even when it printed its lines.
    const std::string erros = sonda.readAllStandardError().toStdString();
    EXPECT_EQ(sonda.exitStatus(), QProcess::NormalExit) << erros;
    EXPECT_EQ(sonda.exitCode(), 0) << erros;
    const QStringList linhas = QString::fromUtf8(sonda.readAllStandardOutput()).split(u'\n');
    ASSERT_GE(linhas.size(), 2) << erros;
    EXPECT_EQ(linhas[0], QStringLiteral("Pasta"));
    const QDateTime data = QFileInfo(pasta).lastModified();
    EXPECT_EQ(linhas[1], QLocale(QLocale::Portuguese, QLocale::Brazil).toString(data, QLocale::ShortFormat));
}

// A window is as wide as its whole title: the title bar cut "Selecionar Impr…sora Impressão" of a form 280
// pixels wide, and the input box's "Inform…inicial".
TEST(TraducaoQt, JanelasMostramOTituloInteiro)
{
    ConfigurarAplicacao(*qApp);
    QDialog formulario;
    formulario.setWindowTitle(QStringLiteral("Selecionar Impressora Impressão"));
    formulario.resize(280, 175);
    QInputDialog pergunta;
    pergunta.setWindowTitle(QStringLiteral("Informe o código inicial"));
    for (QWidget* janela : {static_cast<QWidget*>(&formulario), static_cast<QWidget*>(&pergunta)}) {
        janela->show();
        const int largura = vcl::widthForTitle(janela->windowTitle());
        EXPECT_GE(janela->width(), largura) << janela->windowTitle().toStdString();
        janela->setWindowTitle(janela->windowTitle() + QStringLiteral(" de um produto de nome bem comprido"));
        EXPECT_GE(janela->width(), vcl::widthForTitle(janela->windowTitle())) << janela->windowTitle().toStdString();
        janela->hide();
    }
    EXPECT_GT(vcl::widthForTitle(formulario.windowTitle()), 280);
}

// A dialog is never narrower than its contents, and its title is whole: the print dialog the preview opens was
// drawn at its title's width ("Imprimi", "Cancela"), and a message box sized itself over the title ("Impri…queta").
TEST(TraducaoQt, DialogosNuncaMaisEstreitosQueOConteudoNemQueOTitulo)
{
    REQUIRE_CUPS();
    ConfigurarAplicacao(*qApp);
    QPrinter impressora;
    impressora.setPrinterName(testsupport::cupsPdfQueue()->queue);
    QPrintPreviewDialog previa(&impressora);
    QSize tamanho, conteudo, minimo;
    int titulo = 0;
    testsupport::ModalAnswerer dialogos(10000);
    dialogos.expect().expectName(QStringLiteral("QPrintPreviewDialog")).run([](QWidget* janela) {
        for (QAction* acao : janela->findChildren<QAction*>()) {
            const QString texto = acao->text().remove(u'&');
            if (texto == QLatin1String("Imprimir") || texto == QLatin1String("Print")) {
                acao->trigger(); // the print dialog, answered below
                return;
            }
        }
        ADD_FAILURE() << "a visualização não tem a ação de imprimir";
    });
    dialogos.expect()
        .expectName(QStringLiteral("QPrintDialog"))
        .run([&](QWidget* dialogo) {
            tamanho = dialogo->size();
            conteudo = dialogo->sizeHint();
            minimo = dialogo->minimumSizeHint();
            titulo = vcl::widthForTitle(dialogo->windowTitle());
        })
        .close();
    dialogos.expect().expectName(QStringLiteral("QPrintPreviewDialog")).close();
    previa.exec();
    ASSERT_TRUE(dialogos.waitDone());
    EXPECT_GE(tamanho.width(), conteudo.width());
    EXPECT_GE(tamanho.width(), minimo.width());
    EXPECT_GE(tamanho.height(), minimo.height());
    EXPECT_GE(tamanho.width(), titulo);

    QMessageBox caixa(QMessageBox::Information, QStringLiteral("Imprime Etiqueta - Impressão de etiquetas da loja"),
                      QStringLiteral("Pronto."), QMessageBox::Ok);
    caixa.show();
    EXPECT_GE(caixa.width(), vcl::widthForTitle(caixa.windowTitle()));
    EXPECT_GE(caixa.width(), caixa.minimumSizeHint().width());
    caixa.hide();
}

// A normal run writes no developer's notes to the terminal ("Picture1 : sem imagem, nada desenhado"); warnings
// stay.
TEST(TraducaoQt, NotasDeDepuracaoFicamForaDoTerminal)
{
    ConfigurarAplicacao(*qApp);
    const QLoggingCategory relatorio("etiqueta.report");
    EXPECT_FALSE(relatorio.isDebugEnabled());
    EXPECT_TRUE(relatorio.isWarningEnabled());
}

} // namespace
