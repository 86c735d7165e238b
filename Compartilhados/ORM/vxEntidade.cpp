/*
 * Gives entities their stored forms: Parse and LoadFromFile fill the object from JSON through
 * TJsonBr, while ToJSON, ToGzip and SaveToFile write it back out. SaveToFile hands the JSON to
 * GravaJsonDatado, which names the file after the current minute inside the folder that
 * PastaDeDadosDasEntidades creates. ToGzip and ParseGzip form a pair through CompactaTextoGzip and
 * DescompactaTextoGzip.
 */
#include "Compartilhados/ORM/vxEntidade.h"

#include "Compartilhados/ORM/Json/JsonBr.h"
#include "Compartilhados/ORM/vxErro.h"
#include "Compartilhados/ORM/vxFuncoesSQL.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Text.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringConverter>
#include <QStringDecoder>

void TvxEntidade::Parse(const QString& psJSON) { TJsonBr::JsonToObject(psJSON, this); }

void TvxEntidade::ParseGzip(const QString& vGzip)
{
    const QString texto = DescompactaTextoGzip(vGzip);
    // Decompression returns its input unchanged when it fails, so plain JSON also reaches Parse; a
    // blank result is skipped.
    if (!rtl::trim(texto).isEmpty())
        Parse(texto);
}

void TvxEntidade::LoadFromFile(const QString& aFileName)
{
    QFile f(aFileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EvxErro(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(aFileName, f.errorString()));
    const QByteArray bytes = f.readAll();
    // Without a recognisable byte-order mark, the bytes are read as UTF-8.
    const auto codificacao = QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8);
    QStringDecoder decoder(codificacao); // the byte-order mark is dropped by default
    Parse(decoder.decode(bytes));
}

QString TvxEntidade::ToJSON() const { return TJsonBr::ObjectToJsonString(this, false); }

QString TvxEntidade::ToGzip() const { return CompactaTextoGzip(ToJSON()); }

QString TvxEntidade::SaveToFile(const QString& Nome) const { return GravaJsonDatado(Nome, ToJSON()); }

QString PastaDeDadosDasEntidades()
{
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // This runs on every save; mkpath does nothing when the folder exists, and its result is not
    // checked.
    QDir().mkpath(pasta);
    return pasta;
}

QString GravaJsonDatado(const QString& Nome, const QString& json)
{
    // Refusing separators and ".." keeps the written file inside the data folder.
    if (Nome.contains(QLatin1Char('/')) || Nome.contains(QLatin1Char('\\')) || Nome.contains(QLatin1String("..")))
        throw EvxErro(QStringLiteral("Nome de arquivo inválido: \"%1\". Informe um nome sem pastas.").arg(Nome));
    // The stamp has minute resolution, so two saves of one Nome within the same minute target one
    // file, and the later save replaces the earlier one.
    const QString arquivo =
        Nome + QLatin1Char('_') + rtl::formatDateTime(QStringLiteral("dd_mm_yyyy-hh_nn"), rtl::now()) +
        QStringLiteral(".json");
    const QString caminho = QDir(PastaDeDadosDasEntidades()).filePath(arquivo);
    QFile f(caminho);
    const QByteArray bytes = json.toUtf8() + "\r\n";
    // A short write fails just as a failed open does.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw EvxErro(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(caminho, f.errorString()));
    // Only the bare file name is returned, not the full path.
    return arquivo;
}
