// Makes Enter on a form move the focus to the next control, as Tab does, so leaving a field with Enter runs
// its exit handler. Enter on a focused push button clicks it while `AllowDefault` is on.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

class TEnterTabC : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool EnterAsTab READ EnterAsTab WRITE setEnterAsTab)
    Q_PROPERTY(bool AllowDefault READ AllowDefault WRITE setAllowDefault)
public:
    // `owner` must be a form (a window); anything else throws vcl::Exception.
    explicit TEnterTabC(QObject* owner);
    ~TEnterTabC() override;

    bool EnterAsTab() const { return m_enterAsTab; }
    void setEnterAsTab(bool value);
    bool AllowDefault() const { return m_allowDefault; }
    void setAllowDefault(bool value) { m_allowDefault = value; }

    // The form's own key handler: while EnterAsTab is on it sees every typed character of the form first,
    // Enter included, and may change or swallow it (a null character).
    std::function<void(QObject* Sender, QChar& Key)> OnKeyPress;

    // Handles one typed character of `AForm`; Key becomes null when it must not reach the focused control.
    void DoEnterAsTab(QObject* AForm, QChar& Key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_form;
    bool m_enterAsTab = false;
    bool m_allowDefault = true;
    bool m_reenviando = false;
    bool m_teclaRepetida = false;
};

// Gives `form` Enter as Tab (a TEnterTabC named "ACBrEnterTab1", `EnterAsTab` on): the one rule of the forms
// where values are typed, Enter moving to the next field and, from the last one, to the confirming button.
TEnterTabC* UsarEnterComoTab(QWidget* form);
