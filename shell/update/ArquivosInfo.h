// The version block of one executable, read the way the program family reads the version resource of its
// programs: values by key, cached once read, the release number from the first part of "FileVersion", and the
// comparison with the release the version service announces.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

class TPrograma;

class TArquivoInfo {
public:
    explicit TArquivoInfo(const QString& Filename) : FFilename(Filename) {}

    const QString& Filename() const { return FFilename; }

    // The value KeyName of the block; empty when the file has no block or no such value.
    QString Values(const QString& KeyName);
    QString GetValue(const QString& KeyName) { return Values(KeyName); }

    QString CompanyName() { return cached(FCompanyName, QStringLiteral("CompanyName")); }
    QString Description() { return cached(FDescription, QStringLiteral("FileDescription")); }
    QString InternalName() { return cached(FInternalName, QStringLiteral("InternalName")); }
    QString LegalCopyright() { return cached(FLegalCopyright, QStringLiteral("LegalCopyright")); }
    QString LegalTrademarks() { return cached(FLegalTrademarks, QStringLiteral("LegalTrademarks")); }
    QString OriginalFilename() { return cached(FOriginalFilename, QStringLiteral("OriginalFilename")); }
    QString ProductVersion() { return cached(FProductVersion, QStringLiteral("ProductVersion")); }
    QString Comments() { return cached(FComments, QStringLiteral("Comments")); }
    QString GetOriginalProductName() { return cached(FProductName, QStringLiteral("ProductName")); }
    // ProductName, with the family's old product names mapped to the current ones.
    QString ProductName();
    // "FileVersion" up to its first "." as a number; 0 when missing or not a number.
    int Versao();

    // The service's answer for this program (not owned).
    TPrograma* Programa = nullptr;
    // True when Programa is set and announces a higher release than this file's.
    bool PossuiAtualizacao();

    bool Atualizado() const { return FAtualizado; }
    void SetAtualizado(bool v) { FAtualizado = v; }

private:
    QString cached(QString& slot, const QString& key);
    void load();

    QString FFilename;
    bool FLoaded = false;
    std::optional<QMap<QString, QString>> FBlock;
    QString FCompanyName, FDescription, FInternalName, FLegalCopyright, FLegalTrademarks, FOriginalFilename,
        FProductName, FProductVersion, FVersao, FComments;
    bool FAtualizado = false;
};
