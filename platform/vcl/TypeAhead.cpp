#include "platform/vcl/TypeAhead.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QMessageBox>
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

// A message or a question: it is answered by its buttons and takes no text.
QMessageBox* questionOf(const QWidget* widget)
{
    return widget ? qobject_cast<QMessageBox*>(widget->window()) : nullptr;
}

QMessageBox* questionOf(const QWindow* window)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window)
            return qobject_cast<QMessageBox*>(top);
    return nullptr;
}

// Whether a question does something with `key`: Enter, Escape, Tab, the arrows and Space (on its buttons), a key
// with Ctrl, Alt or Meta, a button's letter. A digit or a letter of no button falls on the floor there.
bool questionTakes(const QMessageBox& question, const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return true;
    const QString text = key.text();
    if (text.isEmpty() || !text.front().isPrint() || text.front().isSpace())
        return true;
    const auto buttons = question.buttons();
    for (const QAbstractButton* button : buttons) {
        const QKeySequence letter = button->shortcut();
        if (button->isVisible() && button->isEnabled() && !letter.isEmpty() && letter[0].key() == Qt::Key(key.key()))
            return true;
    }
    return false;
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
            handOverParked();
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
        m_root = key->root;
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
        if (event->type() == QEvent::KeyPress && watched->isWidgetType())
            return parkAtQuestion(static_cast<QWidget*>(watched), static_cast<const QKeyEvent*>(event));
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

    // A key typed ahead that the question now asked cannot take (the count typed before the promotion's price was
    // chosen) is not lost there: it waits for the next window of the print that takes the keyboard and is no
    // question (the count's dialog), and reaches it ahead of the keys typed after it. A key made by the program
    // (no key of the X server) goes its way.
    bool parkAtQuestion(QWidget* receiver, const QKeyEvent* key)
    {
        // Once per key, at its first receiver.
        if (QWidget* focus = QApplication::focusWidget(); focus ? receiver != focus : !receiver->isWindow())
            return false;
        const QMessageBox* question = questionOf(receiver);
        if (!question || !question->isModal() || questionTakes(*question, *key) || key->nativeScanCode() == 0 ||
            !qApp->nativeInterface<QNativeInterface::QX11Application>())
            return false;
        m_parking.start();
        xcb_key_press_event_t press{};
        press.response_type = XCB_KEY_PRESS;
        press.detail = xcb_keycode_t(key->nativeScanCode());
        press.time = xcb_timestamp_t(key->timestamp());
        press.root = m_root;
        press.state = uint16_t(key->nativeModifiers());
        press.same_screen = 1;
        m_parked.push_back(press);
        // Its release goes with it, as the key was typed.
        press.response_type = XCB_KEY_RELEASE;
        m_parked.push_back(press);
        m_poll.start();
        return true;
    }

    // The parked keys go ahead of every held key once a window that is no question has the keyboard, modal as the
    // print's dialogs are. A print over without such a window (the question cancelled it, or was its last word)
    // leaves them to nobody: they were typed for it. While a question is open its reader takes the time they need;
    // after it, the keys wait `heldKeysBoundMs` at most.
    void handOverParked()
    {
        if (m_parked.empty())
            return;
        QWindow* modal = QGuiApplication::modalWindow();
        if (modal && questionOf(modal)) {
            m_parking.start();
            return;
        }
        if (m_parking.elapsed() > heldKeysBoundMs) {
            qCWarning(lcTypeAhead, "%d tecla(s) digitada(s) numa pergunta descartada(s): nenhum diálogo em %d ms",
                      int(m_parked.size() / 2), heldKeysBoundMs);
            m_parked.clear();
            return;
        }
        if (!modal) {
            // Judged on the next turn: the code that closed the question may be opening the next dialog.
            if (!std::exchange(m_parkedCheck, true))
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_parkedCheck = false;
                        if (!m_parked.empty() && !QGuiApplication::modalWindow()) {
                            qCInfo(lcTypeAhead, "%d tecla(s) digitada(s) numa pergunta descartada(s): fim da impressão",
                                   int(m_parked.size() / 2));
                            m_parked.clear();
                        }
                        release();
                    },
                    Qt::QueuedConnection);
            return;
        }
        if (!within(QGuiApplication::focusWindow(), modal))
            return;
        if (m_held.empty())
            m_holding.start();
        m_held.insert(m_held.begin(), m_parked.begin(), m_parked.end());
        m_back += m_parked.size();
        m_parked.clear();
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
        handOverParked();
        if (m_held.empty()) {
            if (m_inFlight == 0 && m_parked.empty())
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
        // A dialog just closed, and the window manager has not yet given the keyboard to the window beneath: the
        // keys wait for it. Sent to the closed dialog's window meanwhile they never came back from the server, and
        // the next scan, typed right after the count's Enter, was lost.
        QWindow* focus = QGuiApplication::focusWindow();
        if (focus && !focus->isVisible())
            focus = nullptr;
        if (!focus && !overdue)
            return;
        for (xcb_key_press_event_t key : m_held) {
            const xcb_window_t to = focus && !overdue ? xcb_window_t(focus->winId()) : key.event;
            if (to == XCB_NONE)
                continue; // a parked key with no dialog to take it: it was for that dialog only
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
    std::deque<xcb_key_press_event_t> m_parked; // typed at a question that could not take them (see parkAtQuestion)
    bool m_parkedCheck = false;                 // whether the print that parked them is over: asked on the next turn
    QElapsedTimer m_parking;                    // since no question holds the parked keys
    xcb_window_t m_root = XCB_NONE;
    int m_inFlight = 0;
    std::size_t m_back = 0;     // of the held keys, how many at the front are ours, back from the server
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

DialogOpeningHook setDialogOpeningHook(DialogOpeningHook hook)
{
    return std::exchange(openingHook(), std::move(hook));
}

} // namespace vcl
