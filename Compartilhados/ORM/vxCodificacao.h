// Base64 and zlib/gzip helpers shared by the blob value and the gzip text of entity JSON.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace vxcodificacao {

// RFC 4648 base64 on one line.
QString Base64(const QByteArray& bytes);
// RFC 4648 base64 with CR LF after every 76 characters (also after a last line that is exactly full).
QString Base64EmLinhas(const QByteArray& bytes);
// Decodes base64, skipping every character outside the alphabet (line breaks, blanks, padding).
QByteArray DecodificaBase64(QStringView text);

// zlib stream (RFC 1950) at the given level (-1 = zlib's default), window bits 15, memory level 8.
QByteArray DeflateZlib(const QByteArray& bytes, int level = -1);
// Inflates a zlib stream; anything else, a corrupt or a truncated stream raises EvxErro.
QByteArray InflateZlib(const QByteArray& bytes);

// One gzip member (RFC 1952) at level 9, window bits 31, memory level 8, default strategy.
QByteArray DeflateGzip(const QByteArray& bytes);
// Inflates one gzip member, checking its CRC-32 and length. False for anything that is not a complete, intact
// gzip stream (no partial result is ever handed out).
bool InflateGzip(const QByteArray& bytes, QByteArray& out);

} // namespace vxcodificacao
