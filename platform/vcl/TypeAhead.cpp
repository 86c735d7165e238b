#include "platform/vcl/TypeAhead.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <cstddef>
#include <deque>
#include <utility>
#include <xcb/xcb.h>

Q_LOGGING_CATEGORY(lcTypeAhead, "etiqueta.teclado")

namespace vcl {

namespace {

DialogOpeningHook& openingHook()
{
    static DialogOpeningHook hook;
    return hook;
}

// A handed-back key that does not come back within this is taken for lost (its window went away meanwhile).
constexpr int ReplayBoundMs = 2000;

bool within(const QWindow* window, const QWindow* outer)
{
    return window && outer && (window == outer || outer->isAncestorOf(window));
}

class TypeAhead : public QObject, public QAbstractNativeEventFilter {
public:
    explicit TypeAhead(QApplication& app) : QObject(&app)
    {
        app.installNativeEventFilter(this);
        app.installEventFilter(this);
        m_poll.setInterval(50);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { release(); });
        QObject::connect(&app, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
            if (within(focus, QGuiApplication::modalWindow()))
                m_reached = QGuiApplication::modalWindow();
            release();
        });
    }
    ~TypeAhead() override
    {
        if (auto* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        // A key sent (not typed) while ours are on their way is one of ours, back.
        const bool ours = (event->response_type & 0x80) && m_inFlight > 0;
        if (ours)
            --m_inFlight;
        // Qt reads every key waiting at the server before it delivers the first one, so a key read while an
        // earlier one is still undelivered is held: that one may open the dialog this one is meant for.
        if (!m_undelivered && (ours ? m_back == 0 : m_held.empty() && m_inFlight == 0 && !awaited())) {
            passed();
            return false;
        }
        // Behind the keys held or on their way: a key typed later never overtakes them, and one of ours held
        // again stays ahead of every key typed after it.
        if (m_held.empty())
            m_holding.start();
        if (ours)
            m_held.insert(m_held.begin() + std::ptrdiff_t(m_back++), *key);
        else
            m_held.push_back(*key);
        m_poll.start();
        release();
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow() || !(widget->isModal() || widget->testAttribute(Qt::WA_ShowModal)))
            return false;
        // A dialog kept for the run and shown again waits for the keyboard again.
        if (widget->windowHandle() && widget->windowHandle() == m_reached)
            m_reached = nullptr;
        if (openingHook())
            openingHook()(widget);
        return false;
    }

private:
    // A key goes on to Qt; the keys read after it wait until its delivery has begun (the next turn of the
    // event loop, or the loop of the dialog it opened), then go through the server again.
    void passed()
    {
        if (std::exchange(m_undelivered, true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_undelivered = false;
                release();
            },
            Qt::QueuedConnection);
    }

    // The modal window the keys must wait for: shown, able to take the keyboard, and without it since it opened.
    QWindow* awaited()
    {
        QWindow* modal = QGuiApplication::modalWindow();
        if (!modal || !modal->isVisible() || (modal->flags() & Qt::WindowDoesNotAcceptFocus))
            return nullptr;
        // A window shown without taking the keyboard (a notice of work under way) is not waited for.
        if (const QWidget* widget = QApplication::activeModalWidget();
            widget && widget->windowHandle() == modal && widget->testAttribute(Qt::WA_ShowWithoutActivating))
            return nullptr;
        if (m_reached == modal)
            return nullptr;
        if (within(QGuiApplication::focusWindow(), modal)) {
            m_reached = modal;
            return nullptr;
        }
        return modal;
    }

    // Hands the held keys over once they have somewhere to go: the modal window that now has the keyboard, or,
    // with no window waited for any more (closed unreached, or the bound passed), where the server sent them.
    void release()
    {
        // Past the bound they are given up, but only once the events the server sent meanwhile have been read:
        // after a stall of this thread the timer runs before they are (checked again on the next turn).
        if (m_inFlight > 0 && m_sent.elapsed() > ReplayBoundMs && !std::exchange(m_recheck, true))
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_recheck = false;
                    if (m_inFlight > 0 && m_sent.elapsed() > ReplayBoundMs) {
                        qCWarning(lcTypeAhead, "%d tecla(s) reenviada(s) não voltaram do servidor X", m_inFlight);
                        m_inFlight = 0;
                    }
                    release();
                },
                Qt::QueuedConnection);
        if (m_held.empty()) {
            if (m_inFlight == 0)
                m_poll.stop();
            return;
        }
        // Ours held again go out once the rest of ours are back, or they would arrive behind them.
        if (m_undelivered || (m_back > 0 && m_inFlight > 0))
            return;
        QWindow* waitedFor = awaited();
        const bool overdue = m_holding.elapsed() > heldKeysBoundMs;
        if (waitedFor && !overdue)
            return;
        if (overdue && waitedFor)
            qCWarning(lcTypeAhead, "a janela aberta não recebeu o teclado em %d ms: as teclas seguem para onde foram",
                      heldKeysBoundMs);
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection) {
            m_held.clear();
            m_back = 0;
            return;
        }
        QWindow* focus = QGuiApplication::focusWindow();
        for (xcb_key_press_event_t key : m_held) {
            const xcb_window_t to = focus && !overdue ? xcb_window_t(focus->winId()) : key.event;
            key.event = to;
            key.child = XCB_NONE;
            key.response_type &= 0x7f;
            // To the window only, with no event mask: the server hands it to the client that made the window, us.
            xcb_send_event(connection, false, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
            ++m_inFlight;
        }
        xcb_flush(connection);
        m_held.clear();
        m_back = 0;
        m_sent.start();
    }

    std::deque<xcb_key_press_event_t> m_held;
    int m_inFlight = 0;
    std::size_t m_back = 0;    // of the held keys, how many at the front are ours, back from the server
    bool m_undelivered = false; // a key went on to Qt and its delivery has not begun
    bool m_recheck = false;     // the keys on their way are overdue: given up on the next turn if still away
    QElapsedTimer m_holding;
    QElapsedTimer m_sent;
    QTimer m_poll;
    QPointer<QWindow> m_reached; // the modal window that has had the keyboard since it opened
};

} // namespace

void installTypeAhead(QCoreApplication& app)
{
    static QPointer<TypeAhead> installed;
    if (auto* widgets = qobject_cast<QApplication*>(&app); widgets && !installed)
        installed = new TypeAhead(*widgets);
}

DialogOpeningHook setDialogOpeningHook(DialogOpeningHook hook) { return std::exchange(openingHook(), std::move(hook)); }

} // namespace vcl
