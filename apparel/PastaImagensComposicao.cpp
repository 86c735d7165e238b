#include "apparel/PastaImagensComposicao.h"

#include "platform/vcl/IniFile.h"
#include "shell/ArquivoIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString& pastaDefinidaComposicao()
{
    static QString pasta;
    return pasta;
}

} // namespace

void DefinirPastaImagensComposicao(const QString& pasta)
{
    pastaDefinidaComposicao() = pasta;
}

QString PastaImagensComposicao()
{
    if (!pastaDefinidaComposicao().isEmpty())
        return pastaDefinidaComposicao();
    const QDir executavel(QCoreApplication::applicationDirPath());
    QString pasta = vcl::IniFile(CaminhoArquivoIni())
                        .readString(QStringLiteral("Etiqueta"), QStringLiteral("PastaImagensComposicao"), QString())
                        .trimmed();
    if (pasta.isEmpty())
        pasta = QStringLiteral("IMAGENS/ETIQUETA");
    return QDir::cleanPath(executavel.absoluteFilePath(pasta));
}

QString CaminhoImagemComposicao(const QString& nome)
{
    if (nome.isEmpty())
        return {};
    const QDir pasta(PastaImagensComposicao());
    if (QFileInfo::exists(pasta.filePath(nome)))
        return pasta.filePath(nome);
    const QStringList arquivos = pasta.entryList(QDir::Files);
    for (const QString& arquivo : arquivos)
        if (arquivo.compare(nome, Qt::CaseInsensitive) == 0)
            return pasta.filePath(arquivo);
    return pasta.filePath(nome);
}
