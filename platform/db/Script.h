// A script of several SQL statements, run one by one (the database update scripts). The splitter honours
// quotes, dollar-quoted bodies ($$...$$, $fn$...$fn$), comments, and BEGIN ... COMMIT blocks; a block runs as
// one transaction. Statements run as written (no parameters).
#pragma once

#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {

struct ScriptStatement {
    QString text;   // without the final ';'
    int line = 1;   // 1-based line of the script where it starts
    int block = -1; // index of the BEGIN ... COMMIT block it belongs to, -1 outside any
    bool blockRollsBack = false; // the block ends in ROLLBACK instead of COMMIT
};

struct StatementFailure {
    int index = 0;  // 0-based statement number
    int line = 1;
    QString statement;
    QString message; // the server's message
};

struct ScriptResult {
    int executed = 0; // statements that succeeded (those of a block rolled back after a failure included)
    QList<StatementFailure> failures;
    bool stopped = false; // the Stop policy ended the run at the first failure
    bool ok() const { return failures.isEmpty(); }
};

class Script {
public:
    enum class ErrorPolicy {
        Stop,     // the first failure ends the run; Error is thrown unless a failure handler is set
        Continue, // each failure is reported and the next statement runs (a failing BEGIN/COMMIT block is
                  // rolled back as a whole and the run goes on after its COMMIT)
    };

    explicit Script(Connection& connection);

    void setSql(const QString& sql) { m_sql = sql; }
    const QString& sql() const { return m_sql; }
    void setErrorPolicy(ErrorPolicy policy) { m_policy = policy; }
    ErrorPolicy errorPolicy() const { return m_policy; }
    // Called for each failing statement (both policies). With it set, Stop does not throw.
    void setFailureHandler(std::function<void(const StatementFailure&)> handler) { m_onFailure = std::move(handler); }

    // Statements run as written, without parameter scanning. Inside a transaction of the caller each
    // statement (or block) runs under a savepoint, so a failure undoes only its own part. A lost connection
    // ends the run with Error (ConnectionLost) under either policy.
    ScriptResult execute();

    // The statements of a script; BEGIN/START TRANSACTION/COMMIT/END/ROLLBACK lines mark blocks and are not
    // part of the list. Empty statements and comment-only parts are dropped.
    static QList<ScriptStatement> split(const QString& sql, Driver driver = Driver::PostgreSQL);

private:
    Connection& m_connection;
    QString m_sql;
    ErrorPolicy m_policy = ErrorPolicy::Stop;
    std::function<void(const StatementFailure&)> m_onFailure;
};

} // namespace db
