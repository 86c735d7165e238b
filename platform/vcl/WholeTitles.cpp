#include "platform/vcl/WholeTitles.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QWidget>

namespace vcl {

namespace {

// Room for the window's icon and its minimise, maximise and close buttons beside the title.
constexpr int TitleBarButtons = 150;

class WholeTitles : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::WindowTitleChange)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow() || w->windowTitle().isEmpty() ||
            (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog) ||
            w->windowFlags().testFlag(Qt::FramelessWindowHint))
            return false;
        const int needed = widthForTitle(w->windowTitle());
        if (w->width() >= needed)
            return false;
        if (w->maximumWidth() < needed)
            w->setMaximumWidth(needed); // a form of fixed size gains room on its right
        w->setMinimumWidth(std::max(w->minimumWidth(), needed));
        w->resize(needed, w->height());
        return false;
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
