#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

template <class P>
bool Aguarda(P predicado, int ms)
{
    QDeadlineTimer prazo(ms);
    while (!predicado()) {
        if (prazo.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}
