#include "shell/Aplicacao.h"

#include <QCoreApplication>

void ConfigurarAplicacao(QCoreApplication& app)
{
    app.setApplicationName(QStringLiteral("ImprimeEtiqueta"));
    app.setApplicationVersion(QStringLiteral(ETIQUETA_VERSAO));
}
