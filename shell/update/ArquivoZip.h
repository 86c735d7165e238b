// Archives and hashes of what the updater downloads: nothing downloaded is unpacked unless every entry stays
// inside the target folder, and nothing is started unless the archive's SHA-256 is the trusted one.
#pragma once

#include <QString>

namespace atualizacao {

// The folder downloads wait in until they are checked: a folder of the updater's own inside the program
// folder, so that no download, whatever its address or outcome, can take the place of one of the program's
// files. A program folder it cannot write to (a read-only install) sends them, as the error log, to the user's
// own data folder.
QString PastaDownload(const QString& pastaSistema);

// SHA-256 of a file as lower-case hexadecimal text; empty when it cannot be read.
QString Sha256Arquivo(const QString& arquivo);
// True when `esperado` (hexadecimal, any case, blanks around it ignored) is not empty and equals the file's
// SHA-256.
bool Sha256Confere(const QString& arquivo, const QString& esperado);

// True when the file opens as a zip archive and its directory can be read.
bool ZipValido(const QString& arquivo);

// Unpacks the whole archive into `pasta`, replacing files of the same names (each one atomically). The
// archive is refused as a whole, before anything is written, when an entry's name is absolute, climbs out
// with "..", or is a symbolic link. Execute bits recorded in the archive are kept. False with the reason in
// `erro` on any failure.
bool ExtrairZip(const QString& arquivo, const QString& pasta, QString* erro = nullptr);

} // namespace atualizacao
