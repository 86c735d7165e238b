// Text helpers of the SQL generation and the gzip-base64 text that carries entity JSON.
#pragma once

#include <QString>

// Every apostrophe becomes one blank (not doubled: the result holds none), then every backslash is doubled.
QString EscapaTextoSQL(const QString& S);
// The first N characters (all of S when shorter; empty when N <= 0).
QString CortaTexto(const QString& S, int N);
// 1-based position of the last occurrence of SubStr in Text ignoring ASCII case, overlaps counted; 0 when none.
int UltimaPosicaoTexto(const QString& SubStr, const QString& Text);

// UTF-8 of the text, one gzip member at level 9, base64 on one line.
QString CompactaTextoGzip(const QString& texto);
// The text a gzip text decodes to. Anything that is not a complete, intact gzip text (a plain JSON text, a
// zlib stream, a truncated or corrupt stream) is returned unchanged. Line breaks in the base64 are ignored.
QString DescompactaTextoGzip(const QString& texto);
