// Scanning SQL text the way the servers read it: quoted text, dollar-quoted bodies and comments are skipped
// whole, so parameters and statement ends are only found in the statement's own code.
#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

namespace db::detail {

// When `pos` starts quoted text or a comment, the index just after it (the end of the text when it is
// never closed); otherwise `pos` itself.
qsizetype skipQuotedOrComment(const QString& sql, qsizetype pos, Driver driver);

struct ParsedStatement {
    QString text;            // placeholders in the server's form: $1, $2... (PostgreSQL) or ? (MariaDB)
    QStringList names;       // distinct parameter names, in order of first occurrence
    QList<int> bindOrder;    // index into `names` for each placeholder to bind, in order
};

// ":name" parameters outside quotes and comments; "::" casts and ":=" are left alone.
ParsedStatement parseParameters(const QString& sql, Driver driver);

// True when the statement's first word (after blanks, comments and opening parentheses) is SELECT, SHOW or
// VALUES: running it twice changes nothing.
bool isReadOnlyStatement(const QString& sql, Driver driver);

// True for [schema.]name made of letters, digits and '_' (not starting with a digit).
bool isPlainIdentifier(const QString& name);

} // namespace db::detail
