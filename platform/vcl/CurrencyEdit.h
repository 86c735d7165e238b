// Money edit: holds an rtl::Currency; shows it with a display format ("R$ ,0.00", ",0.00", "0.00;-0.00")
// when it does not have the focus, and as a plain number ("1234,50") while it is edited. Typing accepts
// digits, one decimal comma (a point types a comma), a leading minus, and at most `decimals()` decimals.
// An empty edit has the value 0; a zero value shows an empty text unless zeroEmpty is off. The text is
// right-aligned and selected whole when the edit gets the focus.
#pragma once

#include "platform/rtl/Currency.h"

#include <QLineEdit>

namespace vcl {

class CurrencyEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(bool zeroEmpty READ zeroEmpty WRITE setZeroEmpty)
public:
    explicit CurrencyEdit(QWidget* parent = nullptr);

    rtl::Currency value() const { return m_value; }
    void setValue(rtl::Currency value);
    double valueAsDouble() const { return m_value.toDouble(); }
    // Empties the edit (value 0).
    void clearValue() { setValue(rtl::Currency()); }

    // The text as shown without the focus, whatever the focus is now (the text "as displayed").
    QString formattedText() const;

    // A mask of rtl::formatCurr; empty: ",0.00" with the edit's decimals.
    const QString& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format);
    int decimals() const { return m_decimals; }
    void setDecimals(int decimals); // 0..4
    bool zeroEmpty() const { return m_zeroEmpty; }
    void setZeroEmpty(bool on);

signals:
    // Every change of the value, typed or set by code.
    void valueChanged(rtl::Currency value);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString editText() const;
    void showValue();
    void takeTypedText(const QString& text);

    rtl::Currency m_value;
    QString m_displayFormat;
    int m_decimals = 2;
    bool m_zeroEmpty = true;
    bool m_updating = false;
};

} // namespace vcl
