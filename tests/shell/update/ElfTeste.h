// Small ELF files for the tests: a header with a chosen machine and, when asked, our version section.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// A 64-bit little-endian ELF file; `versao` empty gives a file without the version section.
QByteArray ElfMinimo(quint16 maquina, const QMap<QString, QString>& versao = {});
// Writes the bytes to the path, with execute permission when asked.
void GravaArquivo(const QString& caminho, const QByteArray& bytes, bool executavel = true);
// The version block of a program of the maker: ProductName and FileVersion as given.
QMap<QString, QString> BlocoVersao(const QString& produto, const QString& fileVersion,
                                   const QString& empresa = QStringLiteral("Vorpela"));
