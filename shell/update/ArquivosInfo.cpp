/*
 * Reads one executable's version block lazily through elf::versionBlock and serves its values,
 * caching each named value in its own field and comparing the leading release number with the
 * release the version service announced.
 */
#include "shell/update/ArquivosInfo.h"

#include "shell/update/DTO/Programa.h"
#include "shell/update/Elf.h"

void TArquivoInfo::load()
{
    if (FLoaded)
        return;
    // Marked loaded before reading, so a file without a block is read only once.
    FLoaded = true;
    FBlock = elf::versionBlock(FFilename);
}

QString TArquivoInfo::Values(const QString& KeyName)
{
    load();
    if (!FBlock)
        return {};
    return FBlock->value(KeyName);
}

QString TArquivoInfo::cached(QString& slot, const QString& key)
{
    // An empty value is looked up again next time, as the family's reader does.
    if (slot.isEmpty())
        slot = Values(key);
    return slot;
}

QString TArquivoInfo::ProductName()
{
    const QString nome = GetOriginalProductName();
    if (nome == QLatin1String("Parvolino Retaguarda"))
        return QStringLiteral("ParvolinoRetaguarda");
    if (nome == QLatin1String("ParvolinoNFCe") || nome == QLatin1String("ParvolinoNFCE"))
        return QStringLiteral("ParvolinoPDV");
    return nome;
}

int TArquivoInfo::Versao()
{
    const QString texto = cached(FVersao, QStringLiteral("FileVersion"));
    const int ponto = texto.indexOf(QLatin1Char('.'));
    bool ok = false;
    // "12.3.4" gives 12; an empty or non-numeric first part gives 0.
    const int v = (ponto < 0 ? texto : texto.left(ponto)).toInt(&ok);
    return ok ? v : 0;
}

bool TArquivoInfo::PossuiAtualizacao()
{
    if (!Programa)
        return false;
    return Versao() < Programa->Versao;
}
