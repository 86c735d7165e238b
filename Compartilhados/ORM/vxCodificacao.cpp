/*
 * Provides base64 encoding, a tolerant base64 decoder, and zlib and gzip compression. The
 * compression is built on one deflate helper and one inflate helper that differ only in window
 * bits: 15 selects the zlib wrapper and 31 (15 + 16) the gzip wrapper. Each helper handles a whole
 * buffer in one call and grows its output as zlib fills it. Compression failures raise EvxErro,
 * while inflate reports failure through its return value.
 */
#include "Compartilhados/ORM/vxCodificacao.h"

#include "Compartilhados/ORM/vxErro.h"

#include <array>
#include <zlib.h>

namespace vxcodificacao {

namespace {

constexpr char alfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Compresses in one pass; the output buffer is grown in steps of 1 MiB.
QByteArray deflate(const QByteArray& bytes, int level, int windowBits)
{
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EvxErro(QStringLiteral("Falha ao iniciar a compactação"));
    QByteArray out;
    // Sizing the buffer at deflateBound lets the stream usually finish on the first Z_FINISH call;
    // the loop grows the buffer only when zlib returns with the output full.
    out.resize(qsizetype(deflateBound(&z, uLong(bytes.size()))));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    int rc = Z_OK;
    do {
        if (qsizetype(z.total_out) == out.size())
            out.resize(out.size() + (1 << 20));
        z.next_out = reinterpret_cast<Bytef*>(out.data()) + z.total_out;
        z.avail_out = uInt(out.size() - qsizetype(z.total_out));
        rc = ::deflate(&z, Z_FINISH);
    } while (rc == Z_OK || rc == Z_BUF_ERROR);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw EvxErro(QStringLiteral("Falha ao compactar os dados"));
    return out;
}

// Inflates a whole stream; false unless the stream ends properly within the input.
bool inflate(const QByteArray& bytes, int windowBits, QByteArray& out)
{
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK)
        return false;
    out.clear();
    // The first guess is four times the input, but at least 4096 bytes, and it doubles each time
    // zlib fills it; for example, 1000 input bytes start at 4096 and then grow to 8192.
    out.resize(qMax<qsizetype>(bytes.size() * 4, 4096));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    int rc = Z_OK;
    for (;;) {
        if (qsizetype(z.total_out) == out.size())
            out.resize(out.size() * 2);
        z.next_out = reinterpret_cast<Bytef*>(out.data()) + z.total_out;
        z.avail_out = uInt(out.size() - qsizetype(z.total_out));
        rc = ::inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
            break;
        // Z_BUF_ERROR with input left means the output was full; with no input left the stream is cut short.
        if (rc == Z_OK || (rc == Z_BUF_ERROR && z.avail_in > 0 && z.avail_out == 0))
            continue;
        break;
    }
    out.resize(qsizetype(z.total_out));
    inflateEnd(&z);
    // A partial output is discarded on failure, so callers never receive half a stream.
    if (rc != Z_STREAM_END) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace

QString Base64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

QString Base64EmLinhas(const QByteArray& bytes)
{
    const QByteArray linha = bytes.toBase64();
    QString out;
    // Reserves the encoded length plus two characters for each full line, and room for one more
    // line break.
    out.reserve(linha.size() + linha.size() / 76 * 2 + 2);
    // For example, 100 encoded characters give a 76-character line with CR LF and then 24
    // characters with none; 152 characters give two lines, each ending in CR LF.
    for (qsizetype i = 0; i < linha.size(); i += 76) {
        const qsizetype n = qMin<qsizetype>(76, linha.size() - i);
        out += QLatin1String(linha.constData() + i, n);
        if (n == 76)
            out += QLatin1String("\r\n");
    }
    return out;
}

QByteArray DecodificaBase64(QStringView text)
{
    // Maps an ASCII code to its 6-bit value, with -1 for every other code. The table is built
    // once, on the first call.
    static const auto tabela = [] {
        std::array<qint8, 128> t{};
        t.fill(-1);
        for (int i = 0; i < 64; ++i)
            t[uchar(alfabeto[i])] = qint8(i);
        return t;
    }();
    QByteArray out;
    out.reserve(text.size() * 3 / 4 + 3);
    quint32 acumulado = 0;
    int bits = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 128 || tabela[u] < 0)
            continue;
        // Each kept character adds 6 bits, and a byte is emitted as soon as 8 bits are pending.
        // Four characters give three bytes; two characters followed by padding give one byte, and
        // the last 4 bits are dropped.
        acumulado = (acumulado << 6) | quint32(tabela[u]);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.append(char((acumulado >> bits) & 0xFF));
        }
    }
    return out;
}

QByteArray DeflateZlib(const QByteArray& bytes, int level) { return deflate(bytes, level, 15); }

QByteArray InflateZlib(const QByteArray& bytes)
{
    QByteArray out;
    if (!inflate(bytes, 15, out))
        throw EvxErro(QStringLiteral("Os dados não são um fluxo zlib válido"));
    return out;
}

QByteArray DeflateGzip(const QByteArray& bytes) { return deflate(bytes, 9, 31); }

bool InflateGzip(const QByteArray& bytes, QByteArray& out)
{
    // Only the gzip wrapper: a raw deflate or zlib stream is no gzip text.
    if (bytes.size() < 18 || uchar(bytes[0]) != 0x1F || uchar(bytes[1]) != 0x8B || uchar(bytes[2]) != 0x08)
        return false;
    return inflate(bytes, 31, out);
}

} // namespace vxcodificacao
