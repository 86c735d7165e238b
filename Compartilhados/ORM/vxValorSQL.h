// Machine texts of values inside SQL statements: text literals quoted for each dialect, numbers with a '.'
// and dates in ISO form, whatever the regional settings; the display texts people read; and the identifier
// check for names that are spliced into statements.
#pragma once

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

#include <QString>

namespace vxsql {

// The text as an SQL literal: between apostrophes, every apostrophe doubled; on MySQL/MariaDB every
// backslash is escaped as well (PostgreSQL keeps them, its strings being standard-conforming). Any text
// survives unchanged and can never end the literal early.
QString TextoSQL(const QString& texto, bool IsPG);

// "yyyy-mm-dd", "yyyy-mm-dd hh:nn:ss", "hh:nn:ss" (seconds truncated, never rounded up).
QString DataISO(rtl::TDateTime serial);
QString DataHoraISO(rtl::TDateTime serial);
QString HoraISO(rtl::TDateTime serial);

// Numbers: p decimals in fixed notation when p > 0, else the shortest text of up to 16 significant digits
// (scientific from 1E16 up and for tiny magnitudes). The separator is '.' for SQL and ',' for people.
QString NumeroTexto(double valor, int precisao, QChar separador);
QString NumeroTexto(rtl::Currency valor, int precisao, QChar separador);
// The value brought to p decimals (1..15) the way its text would read back.
double ArredondaPrecisao(double valor, int precisao);

// A plain identifier: letters, digits and '_', not starting with a digit, optionally "alias.column".
bool IdentificadorValido(const QString& nome);
// Throws EvxErro when the name is no plain identifier (names spliced into statements must be).
const QString& ExigeIdentificador(const QString& nome);

} // namespace vxsql
