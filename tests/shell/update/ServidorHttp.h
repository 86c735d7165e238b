// A small HTTP(S) server on loopback for the update tests: fixed answers by path, a count of the requests it
// got, and answers that come late or never.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QUrl>

struct RespostaHttp {
    int status = 200;
    QByteArray corpo;
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    int atrasoMs = 0;         // the answer (to GET) is sent this late
    bool semResposta = false; // the connection stays open and silent
};

struct PedidoHttp {
    QByteArray metodo;
    QByteArray caminho; // path with query
    QByteArray autorizacao;
};

class ServidorHttp : public QTcpServer {
    Q_OBJECT
public:
    ServidorHttp();
    // Serves HTTPS with this certificate and key.
    void UsarTls(const QSslCertificate& certificado, const QSslKey& chave);

    void Rota(const QByteArray& caminho, const RespostaHttp& resposta) { FRotas.insert(caminho, resposta); }
    // Address of a path on this server ("http://127.0.0.1:port/path" or https).
    QString Url(const QString& caminho) const;
    // Requests received so far for a path (without query), by method.
    int Contagem(const QByteArray& metodo, const QByteArray& caminho) const;
    const QList<PedidoHttp>& Pedidos() const { return FPedidos; }

protected:
    void incomingConnection(qintptr descritor) override;

private:
    void atender(QTcpSocket* socket, QByteArray* buffer);

    QHash<QByteArray, RespostaHttp> FRotas;
    QList<PedidoHttp> FPedidos;
    bool FTls = false;
    QSslCertificate FCertificado;
    QSslKey FChave;
};
