// Running one statement with bound parameters, and turning Qt SQL errors into db::Error.
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Params.h"
#include "platform/db/SqlText.h"

#include <QSqlError>
#include <QSqlQuery>

namespace db::detail {

// The value as it is handed to Qt SQL for this server (dates and times as exact texts, money as a decimal
// text, doubles as their shortest text).
QVariant bindValue(const Param& param, Driver driver);

// Prepares (when there are parameters) and runs the statement; values are bound by position. Throws Error.
QSqlQuery run(Connection& connection, const ParsedStatement& statement, const Params& params,
              bool forwardOnly = true);
QSqlQuery run(Connection& connection, const QString& sql, const Params& params, bool forwardOnly = true);

// Throws the error as db::Error; a broken link becomes Kind::ConnectionLost and marks the connection.
[[noreturn]] void raise(Connection& connection, const QSqlError& error);

// True when `error` (a lost link) may be answered by reopening the connection and running the statement once
// more: outside a transaction, and the server ended the session itself or the statement only reads.
bool mayRepeat(const Connection& connection, const Error& error, bool readOnly);

// Makes sure the connection is open (reopening a lost link), runs `attempt`, and when the link turns out to be
// dead and mayRepeat() allows it, reopens the connection and runs `attempt` once more.
template <class F> auto withReconnect(Connection& connection, bool readOnly, F&& attempt) -> decltype(attempt())
{
    connection.ensureOpen();
    try {
        return attempt();
    } catch (const Error& e) {
        if (!mayRepeat(connection, e, readOnly))
            throw;
    }
    connection.ensureOpen();
    return attempt();
}

// The server's message without the driver's decoration; never carries the password.
QString serverMessage(const QSqlError& error, const QString& password = {});

} // namespace db::detail
