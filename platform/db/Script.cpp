/*
 * Splits a SQL script into statements and runs them on one connection. split() scans with the
 * shared quote-and-comment scanner, so a ';' inside quotes, dollar bodies or comments never ends a
 * statement. It also turns transaction-control statements into block numbers rather than list
 * entries. execute() runs the list in order: single statements one by one, and each block inside
 * one Transaction. Failures are recorded in the ScriptResult under the error policy and the
 * failure handler.
 */
#include "platform/db/Script.h"

#include "platform/db/Error.h"
#include "platform/db/SqlText.h"
#include "platform/db/Statement.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace db {

namespace {

enum class Control { None, Begin, Commit, Rollback };

// Matches the whole upper-cased statement, so "begin  work" is Begin but "BEGIN ISOLATION LEVEL
// SERIALIZABLE" stays None and runs as an ordinary statement.
Control controlOf(const QString& statement)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString s = statement.simplified().toUpper().replace(blanks, QStringLiteral(" "));
    if (s == u"BEGIN" || s == u"BEGIN TRANSACTION" || s == u"BEGIN WORK" || s == u"START TRANSACTION")
        return Control::Begin;
    if (s == u"COMMIT" || s == u"COMMIT TRANSACTION" || s == u"COMMIT WORK" || s == u"END" ||
        s == u"END TRANSACTION" || s == u"END WORK")
        return Control::Commit;
    if (s == u"ROLLBACK" || s == u"ROLLBACK TRANSACTION" || s == u"ROLLBACK WORK" || s == u"ABORT")
        return Control::Rollback;
    return Control::None;
}

// The statement's code with comments removed at its ends; empty when it holds nothing but comments.
QString codeOf(const QString& text, Driver driver, qsizetype* leadingSkipped)
{
    // A '-' or '/' that opens no comment leaves the scanner in place and ends the loop, so code
    // such as "-1" is kept.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text.at(i).isSpace()) {
            ++i;
            continue;
        }
        const bool comment = text.at(i) == u'-' || text.at(i) == u'/' || (driver == Driver::MariaDB && text.at(i) == u'#');
        const qsizetype next = comment ? detail::skipQuotedOrComment(text, i, driver) : i;
        if (next == i)
            break;
        i = next;
    }
    *leadingSkipped = i;
    return text.mid(i).trimmed();
}

} // namespace

Script::Script(Connection& connection) : m_connection(connection) {}

QList<ScriptStatement> Script::split(const QString& sql, Driver driver)
{
    QList<ScriptStatement> out;
    const qsizetype n = sql.size();
    qsizetype start = 0;
    qsizetype i = 0;
    int block = -1;
    int blocks = 0;
    int blockFirst = -1;
    auto finish = [&](qsizetype end) {
        const QString raw = sql.mid(start, end - start);
        qsizetype skipped = 0;
        const QString code = codeOf(raw, driver, &skipped);
        const int line = 1 + int(QStringView(sql).left(start + skipped).count(u'\n'));
        start = end + 1;
        if (code.isEmpty())
            return;
        switch (controlOf(code)) {
        case Control::Begin:
            // A block never closed keeps its number to the script's end, so execute() still runs
            // its statements as one transaction and commits them.
            block = blocks++;
            blockFirst = int(out.size());
            return;
        case Control::Commit:
        case Control::Rollback:
            if (controlOf(code) == Control::Rollback && block >= 0) {
                for (int k = blockFirst; k < out.size(); ++k)
                    out[k].blockRollsBack = true;
            }
            // A COMMIT or ROLLBACK with no open block only resets this and is itself dropped.
            block = -1;
            return;
        case Control::None: break;
        }
        out.append({code, line, block, false});
    };
    while (i < n) {
        const qsizetype skipped = detail::skipQuotedOrComment(sql, i, driver);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        if (sql.at(i) == u';')
            finish(i);
        ++i;
    }
    if (start < n)
        finish(n);
    return out;
}

ScriptResult Script::execute()
{
    ScriptResult result;
    const QList<ScriptStatement> statements = split(m_sql, m_connection.driver());
    m_connection.ensureOpen();
    // Inside the caller's transaction a failure would spoil it: each unit gets a savepoint.
    const bool nested = m_connection.inTransaction();

    auto runOne = [&](const ScriptStatement& s) {
        QSqlQuery q(m_connection.database());
        q.setForwardOnly(true);
        if (!q.exec(s.text))
            detail::raise(m_connection, q.lastError());
    };
    auto fail = [&](int index, const ScriptStatement& s, const Error& e) {
        // A lost connection is rethrown whatever the policy or handler, before any failure is
        // recorded.
        if (e.kind() == Error::Kind::ConnectionLost)
            throw e;
        const StatementFailure f{index, s.line, s.text, e.message()};
        result.failures.append(f);
        if (m_onFailure)
            m_onFailure(f);
        // With a handler set, Stop only marks the result stopped and the caller returns it.
        // Without a handler it throws, adding the script line to the message and keeping the kind
        // and server code.
        if (m_policy == ErrorPolicy::Stop) {
            result.stopped = true;
            if (!m_onFailure)
                throw Error(QStringLiteral("%1 (linha %2)").arg(e.message()).arg(s.line), e.kind(), e.serverCode());
        }
    };

    int i = 0;
    while (i < statements.size()) {
        const ScriptStatement& s = statements[i];
        if (s.block < 0) {
            try {
                if (nested) {
                    Transaction t(m_connection);
                    runOne(s);
                    t.commit();
                } else {
                    runOne(s);
                }
                ++result.executed;
            } catch (const Error& e) {
                fail(i, s, e);
                if (result.stopped)
                    return result;
            }
            ++i;
            continue;
        }
        // A BEGIN ... COMMIT block: all of it or none of it.
        int end = i;
        while (end < statements.size() && statements[end].block == s.block)
            ++end;
        int done = 0;
        try {
            Transaction t(m_connection);
            for (int k = i; k < end; ++k) {
                try {
                    runOne(statements[k]);
                    ++done;
                } catch (const Error& e) {
                    // If fail() throws here (Stop without a handler, or a lost connection), the
                    // outer catch sees that error and rethrows it under the same conditions.
                    t.rollback();
                    result.executed += done;
                    fail(k, statements[k], e);
                    // Tells the code after the loop that the block was already rolled back and
                    // reported, so it neither commits nor counts again.
                    done = -1;
                    break;
                }
            }
            if (done >= 0) {
                if (s.blockRollsBack)
                    t.rollback();
                else
                    t.commit();
                result.executed += done;
            }
        } catch (const Error& e) {
            // Under Continue, a failing start, commit or rollback of the block's transaction is
            // reported against the block's first statement. The throw comes before the count is
            // added, so none of the block counts as executed.
            if (e.kind() == Error::Kind::ConnectionLost || m_policy == ErrorPolicy::Stop)
                throw;
            fail(i, s, e); // the COMMIT itself failed
        }
        if (result.stopped)
            return result;
        i = end;
    }
    return result;
}

} // namespace db
