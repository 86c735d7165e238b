// What the update suites share: throw-away folders, zip archives made on the spot, a self-signed
// certificate and the stand-in programs built with version blocks.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <optional>

struct EntradaZip {
    QString nome;
    QByteArray dados;
    bool executavel = false;
    bool link = false; // stored as a symbolic link whose target is `dados`
};

void CriaZip(const QString& caminho, const QList<EntradaZip>& entradas);
QByteArray LeArquivo(const QString& caminho);
QString Sha256(const QByteArray& dados);

// A certificate for "localhost" and 127.0.0.1 signed by itself, made with the openssl program.
struct ParTls {
    QSslCertificate certificado;
    QSslKey chave;
};
std::optional<ParTls> CertificadoAutoAssinado(const QString& pasta);

// The stand-in updater (writes "iniciado.txt" beside itself when started), built with major version 19 or 25.
QString AtualizadorFalso(int versao);

// Waits, running events, until the predicate holds or the time runs out.
template <class P> bool Aguarda(P predicado, int ms = 30000);
#include "Comum.inl"
