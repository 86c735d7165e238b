// Started by the translation tests: the program's own start-up order (the locale, then the application, then
// its settings), and then what Qt's file dialog shows for the folder given: its type and its date, one a line.
#include "shell/Aplicacao.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileSystemModel>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    PrepararLocalidade();
    QApplication app(argc, argv);
    ConfigurarAplicacao(app);
    const QString pasta = QString::fromLocal8Bit(argv[1]);
    QFileSystemModel modelo;
    QEventLoop espera;
    QObject::connect(&modelo, &QFileSystemModel::directoryLoaded, &espera, &QEventLoop::quit);
    QTimer::singleShot(10000, &espera, &QEventLoop::quit);
    modelo.setRootPath(pasta);
    espera.exec();
    const QModelIndex i = modelo.index(pasta);
    std::printf("%s\n%s\n", qPrintable(modelo.data(i.siblingAtColumn(2)).toString()),
                qPrintable(modelo.data(i.siblingAtColumn(3)).toString()));
    return 0;
}
