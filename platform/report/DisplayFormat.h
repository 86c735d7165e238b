// How a value from a dataset or a variable reads on a label, with the layout's display format: "%2.2m" money,
// "%2.2n" number, "%.0n", "%d", and date masks such as "dd/mm" or "dd/mm/yyyy". All through rtl, so labels
// show exactly what the rest of the program shows.
#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace report {

// The text of a value; `format` applies when it suits the value (a number format to numbers and to texts
// that read as numbers, a date mask to dates); otherwise the value's plain text.
QString displayText(const QVariant& value, const QString& format = {});

// A value as a number when it is one or reads as one ("12,5", "12.5", "1.234,50"); nullopt otherwise.
std::optional<double> numericValue(const QVariant& value);

} // namespace report
