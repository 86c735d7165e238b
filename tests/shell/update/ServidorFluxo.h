// An HTTP server on loopback, in a thread of its own, that makes up a long answer as it sends it: a body of
// any size in constant memory, as fast as the client takes it or one byte at a time. Being outside the
// client's thread, it sends whether or not the client's window keeps up, as a real server does.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <thread>

class ServidorFluxo {
public:
    enum class Forma {
        Tamanho,     // Content-Length with the size, to HEAD and GET
        SoNoGet,     // HEAD answers 405; GET gives Content-Length with the size
        Fragmentado, // chunked transfer with no length anywhere
        GotaAGota,   // Content-Length with the size, then `gota` bytes (one by default) every `intervaloMs`
    };

    ServidorFluxo(Forma forma, qint64 tamanho, int intervaloMs = 0, qint64 gota = 1);
    ~ServidorFluxo();
    ServidorFluxo(const ServidorFluxo&) = delete;
    ServidorFluxo& operator=(const ServidorFluxo&) = delete;

    QString Url(const QString& caminho) const;
    // Bytes of body sent so far, over every request.
    qint64 Enviados() const { return FEnviados; }
    int Gets() const { return FGets; }

private:
    void rodar();
    void atender(int cliente);
    bool enviarCorpo(int cliente, bool fragmentado);

    Forma FForma;
    qint64 FTamanho;
    int FIntervaloMs;
    qint64 FGota;
    int FEscuta = -1;
    int FPorta = 0;
    std::atomic<bool> FParar{false};
    std::atomic<qint64> FEnviados{0};
    std::atomic<int> FGets{0};
    std::thread FThread;
};
