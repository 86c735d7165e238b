// Qt's own dialogs speak Portuguese once the program set itself up: the print dialog of the print buttons and the
// file dialog behind "Procurar" show their captions in pt_BR, whatever the machine's locale.
#include "shell/Aplicacao.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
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

} // namespace
