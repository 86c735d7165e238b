// Text forms of dates and numbers in entity JSON: ISO-like dates without time zone, numbers with '.' as the
// decimal separator and no thousands separator whatever the user's settings.
#pragma once

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

#include <QString>

// 0 gives the empty text; "yyyy-mm-dd", followed by " hh:nn:ss" when the value has a time of day. With
// iso False the date part uses the Brazilian short date ("dd/mm/yyyy").
QString FormatJsonDate(rtl::TDateTime value, bool iso = true);

// Reads "yyyy-mm-dd[ hh:nn:ss]" or "dd/mm/yyyy[ hh:nn:ss]" by fixed positions (the separators are not
// checked; anything after the seconds, such as fractions or a time zone, is ignored). 0 when nothing fits.
rtl::TDateTime ParseJsonDate(const QString& text);

// General number text: shortest form of up to 15 significant digits, exponent with "E" for very large or small
// magnitudes ("2.5", "1000", "1E20").
QString NumeroParaJson(double value);
// Money exactly, up to its four decimals ("12.5", "-0.0001").
QString NumeroParaJson(rtl::Currency value);
