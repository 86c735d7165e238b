// "Exit" and "enter" of a control as the original meant them: focus moving between controls of the same
// window. Qt also sends focus events when a dialog or popup opens, another window is activated or the
// application is deactivated; those are not exits (an exit handler that prints would print twice).
#pragma once

#include <QObject>

class QFocusEvent;
class QWidget;

namespace vcl {

// Whether a focus-out of `widget` is a real exit: not caused by window activation, a popup or the menu bar,
// and the focus went to another widget of the same window.
bool isRealExit(const QWidget* widget, const QFocusEvent* event);
// Whether a focus-in is a real enter: not the window getting active again or a popup closing.
bool isRealEnter(const QWidget* widget, const QFocusEvent* event);

// Watches one widget and emits exited() / entered() for real exits and enters only.
// Connect the form's handler: connect(ExitFilter::install(Edit3), &ExitFilter::exited, this, &T::Edit3Exit).
class ExitFilter : public QObject {
    Q_OBJECT
public:
    explicit ExitFilter(QWidget* widget);
    // A filter owned by `widget`.
    static ExitFilter* install(QWidget* widget);

    QWidget* widget() const { return m_widget; }

signals:
    void exited();
    void entered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_widget;
};

} // namespace vcl
