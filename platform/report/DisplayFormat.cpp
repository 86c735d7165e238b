#include "platform/report/DisplayFormat.h"

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Errors.h"
#include "platform/rtl/Numbers.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace report {

namespace {

bool isCurrency(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<rtl::Currency>();
}

bool isNumberType(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return isCurrency(v);
    }
}

bool isIntegerType(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QString plainText(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return rtl::floatToStr(v.toDouble());
    case QMetaType::QDate:
        return rtl::dateToStr(rtl::fromQDate(v.toDate()));
    case QMetaType::QDateTime:
        return rtl::dateTimeToStr(rtl::fromQDateTime(v.toDateTime()));
    case QMetaType::QTime:
        return rtl::timeToStr(rtl::fromQTime(v.toTime()));
    default:
        break;
    }
    if (isCurrency(v))
        return v.value<rtl::Currency>().toString();
    if (isIntegerType(v))
        return v.toString();
    return v.toString();
}

// The conversion letter of a "%..." format ('m', 'n', 'd' ...), 0 when there is none.
QChar conversion(const QString& format)
{
    for (qsizetype i = format.size() - 1; i >= 0; --i)
        if (format[i].isLetter())
            return format[i].toLower();
    return QChar();
}

// A date or a time without a zone is taken as it is. Made into a QDateTime it was a moment of the local zone: the
// system worked out its offset (reading the zone's file) at every label of a batch, and a day whose midnight the
// zone skips (Brazil's summer time began at midnight) was no moment at all, printed as "30/12/1899".
std::optional<rtl::TDateTime> dateValue(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return rtl::fromQDate(v.toDate());
    case QMetaType::QDateTime:
        return rtl::fromQDateTime(v.toDateTime());
    case QMetaType::QTime:
        return rtl::fromQTime(v.toTime());
    case QMetaType::QString: {
        rtl::TDateTime dt = 0;
        if (rtl::tryStrToDateTime(v.toString(), dt) || rtl::tryStrToDate(v.toString(), dt))
            return dt;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<double> numericValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (isCurrency(value))
        return value.value<rtl::Currency>().toDouble();
    if (isNumberType(value))
        return value.toDouble();
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // "1.234,50" has thousands dots; "12.5" alone is a decimal point (texts from elsewhere); "12,5" is ours.
    const bool comma = text.contains(u',');
    const bool dot = text.contains(u'.');
    if (comma && dot) {
        rtl::Currency c;
        if (rtl::tryStrToCurr(text, c))
            return c.toDouble();
        return std::nullopt;
    }
    if (dot) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok)
            return d;
        return std::nullopt;
    }
    double d = 0;
    if (rtl::tryStrToFloat(text, d))
        return d;
    return std::nullopt;
}

QString displayText(const QVariant& value, const QString& format)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (format.isEmpty())
        return plainText(value);

    if (format.startsWith(u'%')) {
        const QChar kind = conversion(format);
        if (kind == u's')
            return rtl::format(format, {plainText(value)});
        const std::optional<double> number = numericValue(value);
        if (!number)
            return plainText(value);
        try {
            if (kind == u'm') {
                const rtl::Currency money =
                    isCurrency(value) ? value.value<rtl::Currency>() : rtl::Currency::fromDouble(*number);
                return rtl::format(format, {money});
            }
            if (kind == u'd' || kind == u'u' || kind == u'x')
                return rtl::format(format, {qint64(isIntegerType(value) ? value.toLongLong() : rtl::round(*number))});
            return rtl::format(format, {*number});
        } catch (const rtl::ConvertError&) {
            return plainText(value);
        }
    }

    // Anything else is a date mask.
    if (const auto dt = dateValue(value))
        return rtl::formatDateTime(format, *dt);
    return plainText(value);
}

} // namespace report
