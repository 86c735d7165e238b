/*
 * Resolves the folder of the care pictures and the paths inside it. A folder set through
 * DefinirPastaImagensComposicao wins; otherwise the ini value is read on each call, with
 * IMAGENS/ETIQUETA as the default, and taken relative to the executable's folder.
 * CaminhoImagemComposicao and CarregarImagemComposicao both rely on this folder to build and check
 * paths.
 */
#include "apparel/PastaImagensComposicao.h"

#include "platform/report/LayoutObject.h"
#include "platform/report/ReportError.h"
#include "platform/vcl/IniFile.h"
#include "shell/ArquivoIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString& pastaDefinidaComposicao()
{
    // A function-local static; an empty text means no override is set.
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
    // absoluteFilePath keeps an absolute ini value as it is and joins a relative one to the
    // executable's folder: with the executable in /opt/app and no ini value, the result is
    // /opt/app/IMAGENS/ETIQUETA.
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
    // The exact spelling is tried first; only if it is missing is the folder listed and compared
    // ignoring case, so "Lavar.PNG" finds "lavar.png".
    if (QFileInfo::exists(pasta.filePath(nome)))
        return pasta.filePath(nome);
    const QStringList arquivos = pasta.entryList(QDir::Files);
    for (const QString& arquivo : arquivos)
        if (arquivo.compare(nome, Qt::CaseInsensitive) == 0)
            return pasta.filePath(arquivo);
    return pasta.filePath(nome);
}

QString MensagemImagemComposicaoAusente(const QString& nome)
{
    const QString pasta = PastaImagensComposicao();
    return QStringLiteral("Não foi possível carregar a imagem \"%1\": o arquivo não existe na pasta das imagens de "
                          "composição, \"%2\"%3. Coloque as imagens de cuidado (\"modo de lavagem ….png\") nessa "
                          "pasta, ou indique a pasta onde elas estão na linha PastaImagensComposicao=<pasta> da "
                          "seção [Etiqueta] do arquivo \"%4\".")
        .arg(nome, pasta, QDir(pasta).exists() ? QString() : QStringLiteral(" (a pasta não existe)"),
             CaminhoArquivoIni());
}

void CarregarImagemComposicao(report::LayoutObject& objeto, const QString& caminho)
{
    const QFileInfo arquivo(caminho);
    // Throws only for a non-empty path to a missing file whose folder, once cleaned, is the
    // picture folder itself; a missing file elsewhere still reaches setPictureFile.
    if (!caminho.isEmpty() && !arquivo.exists() &&
        QDir::cleanPath(arquivo.absolutePath()) == QDir::cleanPath(PastaImagensComposicao()))
        throw report::Error(MensagemImagemComposicaoAusente(arquivo.fileName()));
    objeto.setPictureFile(caminho);
}
