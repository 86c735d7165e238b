/*
 * A QTcpServer on loopback that answers each request with a canned reply chosen by its path
 * without the query. incomingConnection wraps each accepted descriptor in a socket, using TLS if
 * UsarTls was called first. It gives the socket a heap buffer that lives until the socket is
 * destroyed and routes each readyRead to atender. atender takes one request per complete header
 * block, records it in FPedidos for Contagem and Pedidos, then writes the reply and disconnects,
 * either at once or after atrasoMs on a timer. All of this runs in the server's event loop, so
 * replies go out only while that loop runs.
 */
#include "ServidorHttp.h"

#include <QPointer>
#include <QSslSocket>
#include <QTimer>

ServidorHttp::ServidorHttp()
{
    // Port 0 lets the system pick, and a failure aborts the whole test program.
    if (!listen(QHostAddress::LocalHost, 0))
        qFatal("test HTTP server could not listen");
}

void ServidorHttp::UsarTls(const QSslCertificate& certificado, const QSslKey& chave)
{
    // Only connections accepted after this call use TLS, since FTls is read in incomingConnection.
    FTls = true;
    FCertificado = certificado;
    FChave = chave;
}

QString ServidorHttp::Url(const QString& caminho) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(FTls ? "https" : "http").arg(serverPort()).arg(caminho);
}

int ServidorHttp::Contagem(const QByteArray& metodo, const QByteArray& caminho) const
{
    int n = 0;
    for (const auto& p : FPedidos)
        if (p.metodo == metodo && p.caminho.split('?').first() == caminho)
            ++n;
    return n;
}

void ServidorHttp::incomingConnection(qintptr descritor)
{
    QTcpSocket* socket = nullptr;
    if (FTls) {
        auto* ssl = new QSslSocket(this);
        if (!ssl->setSocketDescriptor(descritor)) {
            delete ssl;
            return;
        }
        ssl->setLocalCertificate(FCertificado);
        ssl->setPrivateKey(FChave);
        // A client that refuses the certificate just goes away.
        connect(ssl, &QSslSocket::sslErrors, ssl, [] {});
        ssl->startServerEncryption();
        socket = ssl;
    } else {
        socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descritor)) {
            delete socket;
            return;
        }
    }
    // Per-connection buffer, so a request that arrives over several reads is put back together.
    auto* buffer = new QByteArray;
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] { atender(socket, buffer); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The socket is deleted later, after it disconnects, and the buffer goes with it.
    connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
}

void ServidorHttp::atender(QTcpSocket* socket, QByteArray* buffer)
{
    buffer->append(socket->readAll());
    const int fim = buffer->indexOf("\r\n\r\n");
    // Headers not complete yet: the bytes stay in the buffer for the next readyRead.
    if (fim < 0)
        return;
    const QByteArray cabecalho = buffer->left(fim);
    // Only the header block is consumed, and any bytes after the blank line stay in the buffer.
    buffer->remove(0, fim + 4);
    const QList<QByteArray> linhas = cabecalho.split('\n');
    const QList<QByteArray> primeira = linhas.value(0).trimmed().split(' ');
    PedidoHttp pedido;
    pedido.metodo = primeira.value(0);
    pedido.caminho = primeira.value(1);
    for (const QByteArray& l : linhas) {
        if (l.toLower().startsWith("authorization:"))
            pedido.autorizacao = l.mid(14).trimmed();
    }
    FPedidos.append(pedido);

    const QByteArray caminho = pedido.caminho.split('?').first();
    // An unknown path gets 404 with a short body.
    const RespostaHttp r = FRotas.value(caminho, RespostaHttp{404, "nada aqui", {}, 0, false});
    // The request is already recorded, but nothing is written and the socket stays open until the
    // client leaves.
    if (r.semResposta)
        return;
    QByteArray texto = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\n";
    bool temTamanho = false;
    for (const auto& [nome, valor] : r.cabecalhos) {
        texto += nome + ": " + valor + "\r\n";
        temTamanho = temTamanho || nome.toLower() == "content-length";
    }
    // The length is added from the body unless the route gives its own. For HEAD it still states
    // the length of the body that is not sent.
    if (!temTamanho)
        texto += "Content-Length: " + QByteArray::number(r.corpo.size()) + "\r\n";
    texto += "Connection: close\r\n\r\n";
    const bool head = pedido.metodo == "HEAD";
    if (!head)
        texto += r.corpo;
    // If the client disconnects before a delayed reply, its socket is deleted, alvo becomes null
    // and nothing is sent.
    QPointer<QTcpSocket> alvo(socket);
    auto enviar = [alvo, texto] {
        if (!alvo)
            return;
        alvo->write(texto);
        alvo->disconnectFromHost();
    };
    // The delay applies only to non-HEAD requests. Tying the timer to this server drops the reply
    // if the server is destroyed first.
    if (r.atrasoMs > 0 && !head)
        QTimer::singleShot(r.atrasoMs, this, enviar);
    else
        enviar();
}
