/*
 * Keeps the amount in m_value and rebuilds the shown text from it through showValue whenever the
 * value, a display setting or the focus changes: a formatted text without the focus and a plain
 * number while focused. Typed text goes the other way, through takeTypedText, which parses it back
 * into m_value. m_updating marks the moments when showValue itself is writing the text.
 */
#include "platform/vcl/CurrencyEdit.h"

#include "platform/rtl/Numbers.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QValidator>

namespace vcl {

namespace {

// What may be typed: a leading minus, digits, one decimal comma and up to `decimals` decimals.
// A point typed as the decimal separator becomes a comma.
class MoneyValidator : public QValidator {
public:
    // The edit is the validator's parent, so the validator is destroyed with it; the const_cast is
    // only there because QValidator wants a non-const parent.
    MoneyValidator(const CurrencyEdit* edit) : QValidator(const_cast<CurrencyEdit*>(edit)), m_edit(edit) {}

    State validate(QString& input, int&) const override
    {
        input.replace(u'.', u',');
        // Read on every keystroke, so a later setDecimals changes what may be typed without a new
        // validator. With 2 decimals, "12.5" becomes "12,5" and is accepted, while "12,345" is
        // refused.
        const int decimals = m_edit->decimals();
        const QString pattern = decimals > 0 ? QStringLiteral("^-?\\d{0,14}(,\\d{0,%1})?$").arg(decimals)
                                             : QStringLiteral("^-?\\d{0,14}$");
        return QRegularExpression(pattern).match(input).hasMatch() ? Acceptable : Invalid;
    }

private:
    const CurrencyEdit* m_edit;
};

} // namespace

CurrencyEdit::CurrencyEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new MoneyValidator(this));
    connect(this, &QLineEdit::textEdited, this, &CurrencyEdit::takeTypedText);
    showValue();
}

void CurrencyEdit::setValue(rtl::Currency value)
{
    // Compared before assigning, so setting the same value again still redraws the text but emits
    // nothing.
    const bool changed = value != m_value;
    m_value = value;
    showValue();
    if (changed)
        emit valueChanged(m_value);
}

QString CurrencyEdit::formattedText() const
{
    if (m_value.isZero() && m_zeroEmpty)
        return {};
    // With no display format, 2 decimals give ",0.00" and 0 decimals give ",0".
    const QString mask = m_displayFormat.isEmpty()
                             ? (m_decimals > 0 ? QStringLiteral(",0.") + QString(m_decimals, u'0') : QStringLiteral(",0"))
                             : m_displayFormat;
    return rtl::formatCurr(mask, m_value);
}

QString CurrencyEdit::editText() const
{
    if (m_value.isZero() && m_zeroEmpty)
        return {};
    return rtl::formatFixed(m_value, m_decimals);
}

void CurrencyEdit::setDisplayFormat(const QString& format)
{
    m_displayFormat = format;
    showValue();
}

void CurrencyEdit::setDecimals(int decimals)
{
    // Out-of-range values are clamped: 7 becomes 4 and -1 becomes 0.
    m_decimals = qBound(0, decimals, 4);
    showValue();
}

void CurrencyEdit::setZeroEmpty(bool on)
{
    m_zeroEmpty = on;
    showValue();
}

void CurrencyEdit::showValue()
{
    m_updating = true;
    // The validator refuses formatted texts ("R$ 1.234,50"); it only guards what is typed.
    const QValidator* v = validator();
    setValidator(nullptr);
    // The focus decides which text is shown, so focus changes must call showValue again.
    setText(hasFocus() ? editText() : formattedText());
    setValidator(v);
    m_updating = false;
}

void CurrencyEdit::takeTypedText(const QString& text)
{
    if (m_updating)
        return;
    rtl::Currency typed;
    if (!rtl::tryStrToCurr(text, typed))
        typed = rtl::Currency(); // empty, "-" or "," alone
    if (typed != m_value) {
        m_value = typed;
        emit valueChanged(m_value);
    }
}

void CurrencyEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    showValue();
    // After the mouse press that gave the focus has placed the cursor.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
    // Selects at once for focus gained by keyboard; the queued call selects again once a mouse
    // press has placed the cursor.
    selectAll();
}

void CurrencyEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    showValue();
}

} // namespace vcl
