/*
 * Builds what the update tests compare against: zip archives written entry by entry with Unix
 * permissions or link attributes, whole file contents, lowercase hex SHA-256 text, and a
 * self-signed key pair made by running openssl in a given folder. Archive creation throws on
 * failure, while reads and certificate creation report failure through empty or absent results.
 */
#include "Comum.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <stdexcept>

void CriaZip(const QString& caminho, const QList<EntradaZip>& entradas)
{
    QuaZip zip(caminho);
    if (!zip.open(QuaZip::mdCreate))
        throw std::runtime_error("could not create zip");
    for (const auto& e : entradas) {
        QuaZipNewInfo info(e.nome);
        // Owner gets read and write, group and others get read; executable entries add execute for
        // all three.
        QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        if (e.executavel)
            p |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        info.setPermissions(p);
        // The upper 16 bits of the external attribute carry the Unix mode; here it marks a
        // symbolic link, and the entry's data becomes the link target.
        if (e.link)
            info.externalAttr = (0120777u << 16);
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, info))
            throw std::runtime_error("could not add zip entry");
        f.write(e.dados);
        f.close();
    }
    zip.close();
}

QByteArray LeArquivo(const QString& caminho)
{
    QFile f(caminho);
    // An unreadable or missing file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString Sha256(const QByteArray& dados)
{
    return QString::fromLatin1(QCryptographicHash::hash(dados, QCryptographicHash::Sha256).toHex());
}

std::optional<ParTls> CertificadoAutoAssinado(const QString& pasta)
{
    const QString chave = QDir(pasta).filePath(QStringLiteral("chave.pem"));
    const QString cert = QDir(pasta).filePath(QStringLiteral("cert.pem"));
    QProcess p;
    p.start(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
             QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
             QStringLiteral("-keyout"), chave, QStringLiteral("-out"), cert, QStringLiteral("-days"),
             QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
             QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
    // A run that lasts over 30 seconds or exits non-zero gives no pair.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return std::nullopt;
    ParTls par;
    par.certificado = QSslCertificate(LeArquivo(cert), QSsl::Pem);
    par.chave = QSslKey(LeArquivo(chave), QSsl::Ec, QSsl::Pem);
    if (par.certificado.isNull() || par.chave.isNull())
        return std::nullopt;
    return par;
}

QString AtualizadorFalso(int versao)
{
    // Any version other than 19 gives the 25 build.
    return versao == 19 ? QStringLiteral(ATUALIZADOR_FALSO_19) : QStringLiteral(ATUALIZADOR_FALSO_25);
}
