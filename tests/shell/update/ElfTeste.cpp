#include "ElfTeste.h"

#include <QFile>
#include <QtEndian>
#include <stdexcept>

namespace {
void poe16(QByteArray& b, int pos, quint16 v)
{
    qToLittleEndian(v, b.data() + pos);
}
void poe32(QByteArray& b, int pos, quint32 v)
{
    qToLittleEndian(v, b.data() + pos);
}
void poe64(QByteArray& b, int pos, quint64 v)
{
    qToLittleEndian(v, b.data() + pos);
}
} // namespace

QByteArray ElfMinimo(quint16 maquina, const QMap<QString, QString>& versao)
{
    QByteArray b(64, '\0');
    b[0] = 0x7f;
    b[1] = 'E';
    b[2] = 'L';
    b[3] = 'F';
    b[4] = 2; // 64-bit
    b[5] = 1; // little endian
    b[6] = 1;
    poe16(b, 16, 2); // ET_EXEC
    poe16(b, 18, maquina);
    poe32(b, 20, 1);
    poe16(b, 52, 64); // e_ehsize
    if (versao.isEmpty())
        return b + QByteArray(64, '\x90');

    QByteArray bloco;
    for (auto it = versao.begin(); it != versao.end(); ++it)
        bloco += (it.key() + QLatin1Char('=') + it.value() + QLatin1Char('\n')).toUtf8();
    bloco += '\0';
    const QByteArray nomes = QByteArray("\0.versao_info\0.shstrtab\0", 24);
    const int posBloco = b.size();
    b += bloco;
    const int posNomes = b.size();
    b += nomes;
    while (b.size() % 8)
        b += '\0';
    const int posSecoes = b.size();
    QByteArray secoes(3 * 64, '\0');
    // 1: .versao_info (PROGBITS)
    poe32(secoes, 64 + 0, 1);
    poe32(secoes, 64 + 4, 1);
    poe64(secoes, 64 + 0x18, quint64(posBloco));
    poe64(secoes, 64 + 0x20, quint64(bloco.size()));
    // 2: .shstrtab (STRTAB)
    poe32(secoes, 128 + 0, 14);
    poe32(secoes, 128 + 4, 3);
    poe64(secoes, 128 + 0x18, quint64(posNomes));
    poe64(secoes, 128 + 0x20, quint64(nomes.size()));
    b += secoes;
    poe64(b, 0x28, quint64(posSecoes));
    poe16(b, 0x3A, 64);
    poe16(b, 0x3C, 3);
    poe16(b, 0x3E, 2);
    return b;
}

void GravaArquivo(const QString& caminho, const QByteArray& bytes, bool executavel)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("could not write test file");
    f.close();
    if (executavel)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

QMap<QString, QString> BlocoVersao(const QString& produto, const QString& fileVersion, const QString& empresa)
{
    QMap<QString, QString> m;
    m.insert(QStringLiteral("CompanyName"), empresa);
    m.insert(QStringLiteral("ProductName"), produto);
    m.insert(QStringLiteral("InternalName"), produto);
    if (!fileVersion.isNull())
        m.insert(QStringLiteral("FileVersion"), fileVersion);
    return m;
}
