/*
 * Streams one HTTP answer per connection from a background thread, serving clients one after
 * another. The constructor opens a listening socket on a port the system picks, reads that port
 * back for Url, and starts rodar, which polls for clients so it can notice FParar and hands each
 * one to atender. atender reads up to the end of the headers, counts every non-HEAD request, picks
 * the status and headers from the Forma, and for GET hands over to enviarCorpo, which reuses one
 * 64 KiB block of 'p' bytes and adds each piece it sends to FEnviados. The test's thread and this
 * thread share only the atomic flag and counters. The destructor sets FParar before joining,
 * because every wait here checks it at least every 100 to 200 ms.
 */
#include "ServidorFluxo.h"

#include "tests/support/Sockets.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/time.h>

ServidorFluxo::ServidorFluxo(Forma forma, qint64 tamanho, int intervaloMs, qint64 gota)
    : FForma(forma), FTamanho(tamanho), FIntervaloMs(intervaloMs), FGota(gota)
{
    // Port 0 lets the system choose a free port, and getsockname then tells which one it chose.
    FEscuta = testsupport::listenOn(0);
    sockaddr_in a{};
    socklen_t n = sizeof a;
    ::getsockname(FEscuta, reinterpret_cast<sockaddr*>(&a), &n);
    FPorta = ntohs(a.sin_port);
    // Started last, after FEscuta and FPorta are set, because rodar reads FEscuta straight away.
    FThread = std::thread([this] { rodar(); });
}

ServidorFluxo::~ServidorFluxo()
{
    // Must come before join, or rodar would loop forever and join would never return.
    FParar = true;
    FThread.join();
    ::close(FEscuta);
}

QString ServidorFluxo::Url(const QString& caminho) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(FPorta).arg(caminho);
}

void ServidorFluxo::rodar()
{
    while (!FParar) {
        pollfd p{FEscuta, POLLIN, 0};
        // The 100 ms poll limit bounds how long a stop can go unnoticed when no client connects.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int cliente = ::accept4(FEscuta, nullptr, nullptr, SOCK_CLOEXEC);
        if (cliente < 0)
            continue;
        // Short send waits, so that a stop is seen while the client holds the transfer back.
        timeval espera{0, 200 * 1000};
        ::setsockopt(cliente, SOL_SOCKET, SO_SNDTIMEO, &espera, sizeof espera);
        // One client at a time: a second connection waits in the listen backlog until this answer
        // ends.
        atender(cliente);
        ::close(cliente);
    }
}

namespace {

// Sends everything unless the server stops or the peer goes away; a full send buffer is waited out.
bool enviar(int fd, const char* dados, qint64 n, const std::atomic<bool>& parar)
{
    while (n > 0) {
        const ssize_t w = ::send(fd, dados, size_t(n), MSG_NOSIGNAL);
        // Under SO_SNDTIMEO a send that makes no progress for 200 ms fails with EAGAIN. The loop
        // retries it, so a slow reader only delays the transfer, while a stop ends it within one
        // wait.
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (parar)
                return false;
            continue;
        }
        // Zero or any other error, such as a peer that has closed (MSG_NOSIGNAL turns that into an
        // error rather than a signal), ends the transfer.
        if (w <= 0)
            return false;
        dados += w;
        n -= w;
    }
    return true;
}

} // namespace

void ServidorFluxo::atender(int cliente)
{
    QByteArray pedido;
    char bloco[4096];
    // Only the headers are awaited, and any request body is ignored.
    while (!pedido.contains("\r\n\r\n")) {
        pollfd p{cliente, POLLIN, 0};
        // Checked before each poll, so a client that sends nothing still lets a stop through
        // within 100 ms.
        if (FParar)
            return;
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t r = ::recv(cliente, bloco, sizeof bloco, 0);
        if (r <= 0)
            return;
        pedido.append(bloco, r);
    }
    // Any method other than HEAD counts as a GET and gets a body.
    const bool head = pedido.startsWith("HEAD ");
    if (!head)
        ++FGets;
    QByteArray cabecalho;
    // Only SoNoGet refuses HEAD. Fragmentado answers HEAD with the chunked header and no body, and
    // Tamanho and GotaAGota both send Content-Length.
    if (head && FForma == Forma::SoNoGet)
        cabecalho = "HTTP/1.1 405 X\r\nContent-Length: 0\r\n";
    else if (FForma == Forma::Fragmentado)
        cabecalho = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n";
    else
        cabecalho = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(FTamanho) + "\r\n";
    cabecalho += "Connection: close\r\n\r\n";
    // HEAD gets the headers only, and a failed header send stops before any body.
    if (!enviar(cliente, cabecalho.constData(), cabecalho.size(), FParar) || head)
        return;
    enviarCorpo(cliente, FForma == Forma::Fragmentado);
}

bool ServidorFluxo::enviarCorpo(int cliente, bool fragmentado)
{
    const QByteArray pedaco(64 * 1024, 'p');
    qint64 falta = FTamanho;
    while (falta > 0 && !FParar) {
        // Piece size: with pacing it is the smaller of FGota and 64 KiB, otherwise 64 KiB, and
        // never more than what is left. For example, FTamanho 100000 with no interval sends 65536
        // and then 34464, while an interval of 10 ms with gota 1 sends one byte every 10 ms.
        const qint64 n = qMin<qint64>(falta, FIntervaloMs > 0 ? qMin<qint64>(FGota, pedaco.size()) : pedaco.size());
        if (fragmentado) {
            // The chunk size is written in hex, so 65536 becomes "10000\r\n".
            const QByteArray tam = QByteArray::number(n, 16) + "\r\n";
            if (!enviar(cliente, tam.constData(), tam.size(), FParar))
                return false;
        }
        if (!enviar(cliente, pedaco.constData(), n, FParar) || (fragmentado && !enviar(cliente, "\r\n", 2, FParar)))
            return false;
        // Counted only after the whole piece, and for chunked its closing CRLF, has gone out.
        FEnviados += n;
        falta -= n;
        if (FIntervaloMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(FIntervaloMs));
    }
    // A chunked body closes with the zero-length chunk, and a Content-Length body needs nothing
    // more.
    return !fragmentado || enviar(cliente, "0\r\n\r\n", 5, FParar);
}
