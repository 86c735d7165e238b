// Errors of the dataset layer. Every failure of the server, of a lost connection or of a wrong use of a
// dataset is thrown as db::Error; nothing is reported through return codes.
#pragma once

#include <QString>
#include <stdexcept>

namespace db {

class Error : public std::runtime_error {
public:
    enum class Kind {
        Connection,     // could not connect (server's message; never the password or connection string)
        ConnectionLost, // the connection broke while a statement ran
        Statement,      // the server refused a statement (syntax, constraint, missing column...)
        Usage,          // wrong use of a dataset: unknown field or parameter, bad filter, closed dataset...
        Conflict,       // a cached update found no row to change (changed or deleted by someone else)
    };

    explicit Error(const QString& message, Kind kind = Kind::Statement, const QString& serverCode = {});

    // The text shown to the user: the server's own message for server errors, Portuguese for ours.
    const QString& message() const noexcept { return m_message; }
    Kind kind() const noexcept { return m_kind; }
    // SQLSTATE (PostgreSQL) or error number (MariaDB) when the server gave one.
    const QString& serverCode() const noexcept { return m_serverCode; }

private:
    QString m_message;
    Kind m_kind;
    QString m_serverCode;
};

// A misuse of a dataset by the program (no connection, no such field, ...).
[[noreturn]] inline void throwUsage(const QString& message)
{
    throw Error(message, Error::Kind::Usage);
}

} // namespace db
