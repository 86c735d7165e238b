#include "platform/vcl/WholeTitles.h"

#include "platform/vcl/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace vcl {

namespace {

// What the title bar shows: a window without a title of its own shows the program's name.
QString shownTitle(const QWidget& w)
{
    if (!w.windowTitle().isEmpty())
        return w.windowTitle();
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

// Room for the window's icon and its minimise, maximise and close buttons beside the title.
constexpr int TitleBarButtons = 150;

class WholeTitles : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::ShowToParent && type != QEvent::WindowTitleChange)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow() ||
            (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog && w->windowType() != Qt::Tool) ||
            w->windowFlags().testFlag(Qt::FramelessWindowHint))
            return false;
        // A window not shown yet is sized to its contents when it is shown; sizing it before would keep it
        // at the title's width, narrower than its contents.
        if (!w->isVisible())
            return false;
        // Show comes before the window's own handler, ShowToParent after it: a message box sizes itself in
        // its handler, over what was set here before.
        widen(*w);
        return false;
    }

private:
    static void widen(QWidget& w)
    {
        // A title longer than the screen cannot be whole: the window stays on the screen.
        const int needed = std::min(widthForTitle(shownTitle(w)), usableArea(w).width());
        if (w.width() >= needed)
            return;
        if (w.maximumWidth() < needed)
            w.setMaximumWidth(needed); // a form of fixed size gains room on its right
        // Never below what the contents need: a minimum set here takes the place of the layout's own.
        w.setMinimumWidth(std::max({w.minimumWidth(), w.minimumSizeHint().width(), needed}));
        w.resize(needed, w.height());
    }
};

} // namespace

int widthForTitle(const QString& title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.2);
    return QFontMetrics(font).horizontalAdvance(title) + TitleBarButtons;
}

void installWholeTitles(QCoreApplication& app)
{
    app.installEventFilter(new WholeTitles(&app));
}

} // namespace vcl
