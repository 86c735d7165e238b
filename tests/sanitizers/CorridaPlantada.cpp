// A race of our own code that ThreadSanitizer must report with the project's options and suppressions: one
// side in a timer's slot (Qt on the stack, as in most of the program), the other on a thread started after a
// child process (the runtime must survive QProcess's start). It exits with the runtime's report code.
#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

int compartilhado = 0;

void esperar(const std::atomic<bool>& sinal)
{
    // Relaxed: the wait orders the two writes in time, but gives ThreadSanitizer no order between them.
    while (!sinal.load(std::memory_order_relaxed))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::atomic<bool> vai = false, escrito = false;
    std::thread outra([&] {
        esperar(vai);
        compartilhado = 1;
        escrito.store(true, std::memory_order_relaxed);
    });

    QProcess filho;
    filho.start(QStringLiteral("true"), {});
    const bool terminou = filho.waitForFinished(30000);
    std::thread([] {}).join(); // a thread started after a child

    QTimer::singleShot(0, &app, [&] {
        vai.store(true, std::memory_order_relaxed);
        esperar(escrito);
        compartilhado = 2;
        app.quit();
    });
    app.exec();
    outra.join();
    std::printf("filho %s, valor %d\n", terminou ? "terminou" : "não terminou", compartilhado);
    return terminou ? 0 : 1;
}
