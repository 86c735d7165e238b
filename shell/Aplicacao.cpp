#include "shell/Aplicacao.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void ConfigurarAplicacao(QCoreApplication& app)
{
    app.setApplicationName(QStringLiteral("ImprimeEtiqueta"));
    app.setApplicationVersion(QStringLiteral(ETIQUETA_VERSAO));
    CarregarTraducaoQt(app);
}

bool CarregarTraducaoQt(QCoreApplication& app)
{
    // Portuguese whatever the machine's locale: the shops are Brazilian, and a root shell often runs in "C".
    auto* traducao = new QTranslator(&app);
    if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traducao;
        return false;
    }
    return app.installTranslator(traducao);
}
