#include "platform/vcl/ScreenFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace vcl {

namespace {

const char* const FitScrollProperty = "vclScreenFitScroll";

// A usual title bar and borders, for a window the window manager has not framed yet.
const QMargins FrameAllowance(4, 32, 4, 4);

QScrollArea* fitScrollOf(QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p && !p->isWindow(); p = p->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(p); scroll && scroll->property(FitScrollProperty).toBool())
            return scroll;
    return nullptr;
}

// Scrolls a field of a scrolled window into view.
void reveal(QWidget* field)
{
    QScrollArea* scroll = fitScrollOf(field);
    if (!scroll || !scroll->widget())
        return;
    // The whole field: the scroll area's own ensureWidgetVisible shows only an edit's cursor.
    const QRect place(field->mapTo(scroll->widget(), QPoint(0, 0)), field->size());
    const int margin = 12;
    scroll->ensureVisible(place.center().x(), place.center().y(), place.width() / 2 + margin,
                          place.height() / 2 + margin);
}

// The usual style draws a scroll bar's thumb lighter than its groove: on a wide window the long light thumb
// passed for groove and the short rest of the groove for a thumb at the other end. The thumb is drawn dark over
// the groove, so the bar shows where the view is.
class PlainThumbStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar || bar->minimum == bar->maximum)
            return;
        const QRect thumb = subControlRect(control, option, SC_ScrollBarSlider, widget);
        const QRect inset = bar->orientation == Qt::Horizontal ? thumb.adjusted(1, 2, -1, -2) : thumb.adjusted(2, 1, -2, -1);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(option->palette.color(bar->activeSubControls & SC_ScrollBarSlider ? QPalette::Shadow
                                                                                            : QPalette::Dark));
        painter->drawRoundedRect(QRectF(inset), 3, 3);
        painter->restore();
    }
};

QScrollArea* newFitScroll(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("vclScreenFitScroll"));
    scroll->setProperty(FitScrollProperty, true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Tab goes from field to field as before: the scroll area itself is no stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* style = new PlainThumbStyle;
    style->setParent(scroll);
    scroll->horizontalScrollBar()->setStyle(style);
    scroll->verticalScrollBar()->setStyle(style);
    return scroll;
}

// The widgets a layout item arranges, at any depth.
void collectWidgets(QLayoutItem* item, QList<QWidget*>& widgets)
{
    if (QWidget* widget = item->widget())
        widgets << widget;
    else if (QLayout* layout = item->layout())
        for (int i = 0; i < layout->count(); ++i)
            collectWidgets(layout->itemAt(i), widgets);
}

bool isPushButton(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QCheckBox*>(w) &&
           !qobject_cast<const QRadioButton*>(w);
}

// A row of the window's buttons (OK, Cancelar...): a layout or a panel holding push buttons and nothing else.
bool isButtonRow(QLayoutItem* item)
{
    if (qobject_cast<QDialogButtonBox*>(item->widget()))
        return true;
    QList<QWidget*> widgets;
    if (QWidget* panel = item->widget())
        widgets = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    else
        collectWidgets(item, widgets);
    return !widgets.isEmpty() && std::all_of(widgets.cbegin(), widgets.cend(), isPushButton);
}

// The rows of buttons that end the window's box layout, taken out of it (in their order).
QList<QLayoutItem*> takeTrailingButtonRows(QLayout* layout)
{
    QList<QLayoutItem*> rows;
    auto* box = qobject_cast<QBoxLayout*>(layout);
    while (box && box->count() > 1 && isButtonRow(box->itemAt(box->count() - 1)))
        rows.prepend(box->takeAt(box->count() - 1));
    return rows;
}

// Puts the contents of `w` into a scroll area filling it. The fields keep their window, so the tab order and
// the handlers bound to them stay as they were. The rows of buttons that end a laid-out window stay outside,
// under the scroll area, always in sight. A message box lays itself out and is left alone.
bool wrapInScrollArea(QWidget& w)
{
    if (w.findChild<QScrollArea*>(QStringLiteral("vclScreenFitScroll"), Qt::FindDirectChildrenOnly))
        return true;
    if (qobject_cast<QMessageBox*>(&w))
        return false;
    if (auto* main = qobject_cast<QMainWindow*>(&w)) {
        if (!main->centralWidget())
            return false;
        QScrollArea* scroll = newFitScroll(main);
        scroll->setWidget(main->takeCentralWidget());
        main->setCentralWidget(scroll);
        return true;
    }
    const QList<QWidget*> children = w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QList<QWidget*> shown;
    for (QWidget* c : children)
        if (!c->isWindow() && !c->isHidden())
            shown << c;
    auto* body = new QWidget(&w);
    body->setObjectName(QStringLiteral("vclScreenFitBody"));
    QList<QLayoutItem*> buttonRows;
    QList<QWidget*> buttons;
    QMargins margins;
    int spacing = 0;
    if (QLayout* layout = w.layout()) {
        buttonRows = takeTrailingButtonRows(layout);
        for (QLayoutItem* row : buttonRows)
            collectWidgets(row, buttons);
        margins = layout->contentsMargins();
        spacing = std::max(0, layout->spacing());
        body->setLayout(layout); // takes the layout and the widgets it arranges
    } else {
        // A form placed by coordinates keeps them, and its whole extent.
        const QRect extent = w.childrenRect();
        body->setMinimumSize(extent.right() + 1 + qMax(0, extent.left()), extent.bottom() + 1 + qMax(0, extent.top()));
    }
    for (QWidget* c : children) {
        if (c->isWindow() || c->parentWidget() != &w || buttons.contains(c))
            continue;
        const QRect place = c->geometry();
        c->setParent(body);
        c->setGeometry(place);
    }
    for (QWidget* c : shown)
        c->setVisible(true);
    QScrollArea* scroll = newFitScroll(&w);
    scroll->setWidget(body);
    auto* layout = new QVBoxLayout(&w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll);
    if (!buttonRows.isEmpty()) {
        auto* rows = new QVBoxLayout;
        rows->setContentsMargins(margins.left(), spacing, margins.right(), margins.bottom());
        rows->setSpacing(spacing);
        for (QLayoutItem* row : buttonRows) {
            if (QLayout* sub = row->layout())
                rows->addLayout(sub);
            else
                rows->addItem(row);
        }
        layout->addLayout(rows);
    }
    body->show();
    scroll->show();
    layout->activate();
    return true;
}

// The smallest size the contents of `w` allow.
QSize smallestSize(const QWidget& w)
{
    QSize s = w.minimumSize();
    if (w.layout())
        s = s.expandedTo(w.layout()->totalMinimumSize());
    return s;
}

// What a window wrapped in a scroll area needs to show all of it: its scrolled contents at their own size, with
// the rows of buttons kept under them. A main window keeps the size it was given.
QSize wholeSize(const QWidget& w)
{
    const auto* scroll = w.findChild<QScrollArea*>(QStringLiteral("vclScreenFitScroll"), Qt::FindDirectChildrenOnly);
    QLayout* layout = w.layout();
    if (!scroll || !scroll->widget() || !layout || qobject_cast<const QMainWindow*>(&w))
        return w.size();
    const QWidget* body = scroll->widget();
    const QSize hint = body->sizeHint();
    QSize whole = hint.isValid() ? hint.expandedTo(body->minimumSize()) : body->minimumSize();
    for (int i = 0; i < layout->count(); ++i) {
        if (layout->itemAt(i)->widget() == scroll)
            continue;
        const QSize row = layout->itemAt(i)->sizeHint();
        whole = QSize(std::max(whole.width(), row.width()), whole.height() + row.height());
    }
    return whole;
}

class ScreenFit : public QObject {
public:
    explicit ScreenFit(QObject* parent) : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, [](QWidget*, QWidget* now) { reveal(now); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::ShowToParent && type != QEvent::WindowActivate)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ||
            w->windowType() == Qt::Desktop || w->isFullScreen() || w->isMaximized())
            return false;
        // Show comes before the window's own handler (which may centre it at its final size), ShowToParent
        // after it, once the window's fields are in place.
        if (type == QEvent::Show)
            fitToScreen(*w);
        else if (type == QEvent::ShowToParent)
            keepOnScreen(*w);
        reveal(w->focusWidget());
        return false;
    }
};

} // namespace

bool isFramedWindow(const QWidget& w)
{
    if (!w.isWindow())
        return false;
    switch (w.windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

QMargins windowFrame(const QWidget& w)
{
    if (w.windowFlags().testFlag(Qt::FramelessWindowHint) || !isFramedWindow(w))
        return {};
    if (const QWindow* handle = w.windowHandle(); handle && !handle->frameMargins().isNull())
        return handle->frameMargins();
    return FrameAllowance;
}

QRect usableArea(const QWidget& w)
{
    const QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return screen->availableGeometry().marginsRemoved(windowFrame(w));
}

void fitToScreen(QWidget& w)
{
    const QRect area = usableArea(w);
    if (area.isEmpty() || (w.width() <= area.width() && w.height() <= area.height()))
        return;
    QSize wanted = w.size();
    const QSize smallest = smallestSize(w);
    if (smallest.width() > area.width() || smallest.height() > area.height()) {
        if (!wrapInScrollArea(w))
            return;
        wanted = wanted.expandedTo(wholeSize(w));
        // Room for the scroll bar across the side that scrolls, so that the other side need not scroll too.
        const int bar = w.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &w);
        if (wanted.width() > area.width())
            wanted.rheight() += bar;
        if (wanted.height() > area.height())
            wanted.rwidth() += bar;
    }
    w.setMinimumSize(smallestSize(w).boundedTo(area.size()));
    w.resize(wanted.boundedTo(area.size()));
}

void keepOnScreen(QWidget& w)
{
    const QRect area = usableArea(w);
    if (area.isEmpty())
        return;
    const QRect place = w.geometry();
    QPoint shift;
    if (place.right() > area.right())
        shift.setX(area.right() - place.right());
    if (place.left() + shift.x() < area.left())
        shift.setX(area.left() - place.left());
    if (place.bottom() > area.bottom())
        shift.setY(area.bottom() - place.bottom());
    if (place.top() + shift.y() < area.top())
        shift.setY(area.top() - place.top());
    if (!shift.isNull())
        w.move(w.pos() + shift);
}

void installScreenFit(QCoreApplication& app)
{
    app.installEventFilter(new ScreenFit(&app));
}

} // namespace vcl
