#include "platform/db/PartedRead.h"

#include "platform/db/Error.h"
#include "platform/db/Statement.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <exception>
#include <future>
#include <iterator>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

namespace db::detail {

namespace {

std::function<void(PartedReadStep)>& fault()
{
    static std::function<void(PartedReadStep)> f;
    return f;
}

void reach(PartedReadStep step)
{
    if (const auto& f = fault())
        f(step);
}

// Throws std::system_error when the system has no thread to spare (EAGAIN under a limit of processes).
std::jthread startThread(std::function<void()> body)
{
    reach(PartedReadStep::StartThread);
    return std::jthread(std::move(body));
}

// ---- What the statement says about its parts -----------------------------------------------------------------

// The statement's code as words, quoted names, literals and single characters, each with the number of
// parentheses around it; comments are dropped.
struct SqlToken {
    enum Kind : quint8 { Word, Name, Literal, Symbol };
    Kind kind;
    qsizetype from;
    qsizetype to;
    int depth;
    QString text; // a word as written, a quoted name without its quotes, a symbol's character

    bool is(Kind k, QLatin1String t) const { return kind == k && text.compare(t, Qt::CaseInsensitive) == 0; }
};

std::vector<SqlToken> tokens(const QString& sql)
{
    std::vector<SqlToken> out;
    int depth = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        const qsizetype skipped = skipQuotedOrComment(sql, i, Driver::PostgreSQL);
        if (skipped != i) {
            if (c == u'"')
                out.push_back({SqlToken::Name, i, skipped, depth,
                               sql.mid(i + 1, std::max<qsizetype>(0, skipped - i - 2)).replace(QStringLiteral("\"\""), QStringLiteral("\""))});
            else if (c != u'-' && c != u'/')
                out.push_back({SqlToken::Literal, i, skipped, depth, {}});
            i = skipped;
        } else if (c.isSpace()) {
            ++i;
        } else if (c.isLetterOrNumber() || c == u'_') {
            qsizetype j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'_' || sql.at(j) == u'$'))
                ++j;
            out.push_back({SqlToken::Word, i, j, depth, sql.mid(i, j - i)});
            i = j;
        } else {
            if (c == u')')
                depth = std::max(0, depth - 1);
            out.push_back({SqlToken::Symbol, i, i + 1, depth, QString(c)});
            if (c == u'(')
                ++depth;
            ++i;
        }
    }
    return out;
}

// The clocks of a transaction, and the parameter each is read from in a parted read.
struct Clock {
    QLatin1String word;
    bool call; // written with "()"
    int value; // index into clockParameters
};

constexpr Clock clocks[] = {
    {QLatin1String("now"), true, 0},
    {QLatin1String("transaction_timestamp"), true, 0},
    {QLatin1String("statement_timestamp"), true, 0}, // one statement read in one go starts with its transaction
    {QLatin1String("current_timestamp"), false, 0},
    {QLatin1String("current_date"), false, 1},
    {QLatin1String("localtimestamp"), false, 2},
    {QLatin1String("current_time"), false, 3},
    {QLatin1String("localtime"), false, 4},
};

struct ClockParameter {
    QLatin1String name;
    QLatin1String type;
};

constexpr ClockParameter clockParameters[] = {
    {QLatin1String("parte_agora"), QLatin1String("timestamptz")},
    {QLatin1String("parte_hoje"), QLatin1String("date")},
    {QLatin1String("parte_agora_local"), QLatin1String("timestamp")},
    {QLatin1String("parte_hora"), QLatin1String("timetz")},
    {QLatin1String("parte_hora_local"), QLatin1String("time")},
};

// The values of clockParameters in the first part's transaction, as texts the server reads back exactly
// whatever the session's date style.
const char* const clockValuesSql =
    "to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS.US') || '+00', to_char(current_date, 'YYYY-MM-DD'), "
    "to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS.US'), current_time::text, localtime::text";

// ---- Reading the parts -----------------------------------------------------------------------------------------

// Appends a part's rows to the rows read so far; text ids move past the dictionary they join. The columns are
// joined side by side in a few threads, or in this one when no other can start. Throws what stopped a column
// (the rows read so far are then of no use).
void appendPart(Loaded& into, Loaded& part)
{
    const size_t total = size_t(into.rows) + size_t(part.rows);
    auto join = [&into, &part, total](size_t column) {
        reach(PartedReadStep::JoinColumn);
        ColumnData& c = into.cols[column];
        ColumnData& p = part.cols[column];
        c.nulls.reserve(total);
        c.nulls.insert(c.nulls.end(), p.nulls.begin(), p.nulls.end());
        switch (c.store) {
        case Store::Int:
            c.ints.reserve(total);
            c.ints.insert(c.ints.end(), p.ints.begin(), p.ints.end());
            break;
        case Store::Double:
            c.reals.reserve(total);
            c.reals.insert(c.reals.end(), p.reals.begin(), p.reals.end());
            break;
        case Store::Text: {
            // A null's id is 0 and means nothing; it only has to stay inside the dictionary.
            const quint32 offset = p.dict.empty() ? 0 : quint32(c.dict.size());
            const size_t from = c.ids.size();
            c.ids.reserve(total);
            c.ids.resize(total);
            std::transform(p.ids.begin(), p.ids.end(), c.ids.begin() + qsizetype(from),
                           [offset](quint32 id) { return id + offset; });
            c.dict.reserve(c.dict.size() + p.dict.size());
            std::move(p.dict.begin(), p.dict.end(), std::back_inserter(c.dict));
            break;
        }
        case Store::Bytes:
            c.bytes.reserve(total);
            std::move(p.bytes.begin(), p.bytes.end(), std::back_inserter(c.bytes));
            break;
        }
        p = ColumnData();
    };
    const size_t columns = into.cols.size();
    constexpr size_t threads = 3;
    // An exception may not leave a thread: each share keeps what stopped it, raised here once all are done.
    std::exception_ptr failed[threads];
    auto share = [&join, &failed, columns](size_t t) {
        try {
            for (size_t c = t; c < columns; c += threads)
                join(c);
        } catch (...) {
            failed[t] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> helpers; // joined when the block ends, however it ends
        helpers.reserve(threads - 1);
        size_t started = 1;
        try {
            for (; started < threads; ++started)
                helpers.push_back(startThread([&share, t = started] { share(t); }));
        } catch (const std::system_error&) {
            // No thread to spare: the shares of those that did not start are joined here.
        }
        share(0);
        for (size_t t = started; t < threads; ++t)
            share(t);
    }
    for (const std::exception_ptr& e : failed) {
        if (e)
            std::rethrow_exception(e);
    }
    into.rows = int(total);
}

// Not a db::Error of the statement itself: the parts are given up and the statement read in one go.
struct PartsUnavailable {};

// The statement over one key range [from, to) of the result (open at a missing end), or over the rows
// without a key.
struct PartStatement {
    ParsedStatement parsed;
    Params params;

    // The clock of the first part's transaction, for a statement that reads one.
    void setClock(const QStringList& values)
    {
        for (size_t i = 0; i < std::size(clockParameters); ++i) {
            if (Param* p = params.find(clockParameters[i].name))
                p->setText(values.value(int(i)));
        }
    }
};

PartStatement partStatement(const QString& text, const Params& params, const QString& key, Driver driver,
                            std::optional<qint64> from, std::optional<qint64> to, bool withoutKey = false)
{
    QStringList conditions;
    if (withoutKey)
        conditions << QStringLiteral("parte.%1 IS NULL").arg(key);
    if (from)
        conditions << QStringLiteral("parte.%1 >= :parte_de").arg(key);
    if (to)
        conditions << QStringLiteral("parte.%1 < :parte_ate").arg(key);
    // The statement's text stays whole: on lines of its own, so a closing comment cannot swallow the rest.
    const QString sql = QStringLiteral("SELECT * FROM (\n") + text + QStringLiteral("\n) AS parte WHERE ") +
                        conditions.join(QLatin1String(" AND "));
    PartStatement out;
    out.parsed = parseParameters(sql, driver);
    out.params = params;
    out.params.redefine(out.parsed.names);
    if (from)
        out.params.byName(QStringLiteral("parte_de")).setInteger(*from);
    if (to)
        out.params.byName(QStringLiteral("parte_ate")).setInteger(*to);
    return out;
}

// Runs a part in the connection's transaction and reads its rows, with room for `expectedRows` (the parts are
// appended to the first); for the first part also the fields' tables. A failed part rolls the transaction back
// before its statement is freed, which an aborted transaction would refuse.
Loaded readPart(Connection& connection, Transaction& transaction, const PartStatement& part, int expectedRows,
                bool first)
{
    QSqlQuery qq(connection.database());
    qq.setForwardOnly(true);
    bool ok = qq.prepare(part.parsed.text);
    if (ok) {
        for (int index : part.parsed.bindOrder)
            qq.addBindValue(bindValue(part.params.byName(part.parsed.names.at(index)), connection.driver()));
        ok = qq.exec();
    }
    Loaded loaded;
    if (ok && qq.isSelect())
        loaded = loadRows(qq, connection, expectedRows, first, true);
    if (!ok || qq.lastError().isValid()) {
        const QSqlError error = qq.lastError();
        try {
            transaction.rollback();
        } catch (const Error&) {
            // The link is gone with the transaction.
        }
        raise(connection, error);
    }
    if (!qq.isSelect())
        throwUsage(QStringLiteral("A instrução não retorna registros; use execSql"));
    return loaded;
}

// A snapshot id as pg_export_snapshot() writes it ("00000003-0000001B-1"); nothing else reaches the text.
bool plainSnapshotId(const QString& id)
{
    if (id.isEmpty() || id.size() > 64)
        return false;
    for (QChar c : id) {
        if (!(c.isDigit() || (c.toUpper() >= u'A' && c.toUpper() <= u'F') || c == u'-'))
            return false;
    }
    return true;
}

// What the first part's transaction hands the others: its snapshot and its clock.
struct Start {
    QString snapshot;
    QStringList clock; // in the order of clockParameters
};

Start startOf(Connection& connection)
{
    QSqlQuery q = run(connection, QStringLiteral("SELECT pg_export_snapshot(), ") + QLatin1String(clockValuesSql),
                      Params(), true);
    Start s;
    if (!q.next())
        throw PartsUnavailable{};
    s.snapshot = q.value(0).toString();
    for (int i = 1; i <= int(std::size(clockParameters)); ++i)
        s.clock << q.value(i).toString();
    return s;
}

// One extra part in a worker thread: its own connection of the same settings, opened, used and closed there.
class PartWorker {
public:
    PartWorker(ConnectionSettings settings, PartStatement part, int expectedRows, std::shared_future<Start> start)
        : m_thread(startThread([this, settings = std::move(settings), part = std::move(part), expectedRows,
                                start = std::move(start)] { run(settings, part, expectedRows, start); }))
    {
    }
    PartWorker(const PartWorker&) = delete;
    PartWorker& operator=(const PartWorker&) = delete;

    // Waits for the part; its rows, or what stopped it.
    Loaded take()
    {
        m_thread.join();
        if (m_error)
            std::rethrow_exception(m_error);
        return std::move(m_loaded);
    }

private:
    void run(const ConnectionSettings& settings, PartStatement part, int expectedRows,
             const std::shared_future<Start>& start)
    {
        try {
            // A server slow to take one more session makes the reading in one go the quicker way.
            ConnectionSettings quick = settings;
            quick.connectTimeoutSeconds = std::min(settings.connectTimeoutSeconds, 3);
            Connection connection(quick);
            try {
                connection.open();
            } catch (const Error&) {
                throw PartsUnavailable{};
            }
            const Start& from = start.get();
            if (!plainSnapshotId(from.snapshot))
                throw PartsUnavailable{};
            part.setClock(from.clock);
            Transaction transaction(connection);
            connection.execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
            connection.execute(QStringLiteral("SET TRANSACTION SNAPSHOT '%1'").arg(from.snapshot));
            // Never wait for a lock. The first part's transaction keeps its locks until this part is in; a
            // request for an exclusive lock made meanwhile (ALTER TABLE, TRUNCATE, LOCK TABLE) waits for that
            // transaction, and a part queued behind the request would wait for ever, the server unaware of the
            // cycle, and every session reading the table with it. The list is then read in one go.
            connection.execute(QStringLiteral("SET LOCAL lock_timeout = '100ms'"));
            m_loaded = readPart(connection, transaction, part, expectedRows, false);
        } catch (...) {
            m_error = std::current_exception();
        }
    }

    Loaded m_loaded;
    std::exception_ptr m_error;
    std::jthread m_thread; // last: it starts once the rest is in place, and is joined first
};

// The key range cut in `parts` about equal ranges, or none when the result is read in one go.
std::vector<qint64> partBounds(Connection& connection, const PartedRead& how, int lastRows)
{
    if (how.keyField.isEmpty() || how.boundsSql.trimmed().isEmpty() || how.parts < 2 ||
        connection.driver() != Driver::PostgreSQL || connection.inTransaction() ||
        (lastRows > 0 && lastRows < how.minimumRows))
        return {};
    QVariant low, high;
    try {
        QSqlQuery q = run(connection, how.boundsSql, Params(), true);
        if (q.next()) {
            low = q.value(0);
            high = q.value(1);
        }
    } catch (const Error& e) {
        // The statement itself would meet the same: a lost link, or a lock it gave up waiting for.
        if (e.kind() == Error::Kind::Connection || e.kind() == Error::Kind::ConnectionLost || lockWaitExpired(e))
            throw;
        return {};
    }
    bool okLow = false, okHigh = false;
    const qint64 from = low.toLongLong(&okLow);
    const qint64 to = high.toLongLong(&okHigh);
    if (!okLow || !okHigh || to < from || to - from + 1 < qint64(how.minimumRows))
        return {};
    const qint64 span = to - from + 1;
    std::vector<qint64> bounds;
    for (int i = 1; i < how.parts; ++i) {
        const qint64 b = from + qint64(double(span) * i / how.parts);
        if (b > from && (bounds.empty() || b > bounds.back()))
            bounds.push_back(b);
    }
    return bounds;
}

} // namespace

void setPartedReadFault(std::function<void(PartedReadStep)> f) { fault() = std::move(f); }

bool keepsOrderInParts(const QString& sql, const QString& keyField)
{
    const std::vector<SqlToken> t = tokens(sql);
    // A statement in parentheses has its clauses one level down: not looked into.
    if (!t.empty() && t.front().is(SqlToken::Symbol, QLatin1String("(")))
        return false;
    auto topWord = [&t](size_t i, const char* w) {
        return i < t.size() && t[i].depth == 0 && t[i].is(SqlToken::Word, QLatin1String(w));
    };
    std::optional<size_t> order;
    for (size_t i = 0; i < t.size(); ++i) {
        if (topWord(i, "limit") || topWord(i, "offset") || topWord(i, "fetch") ||
            (topWord(i, "distinct") && topWord(i + 1, "on")))
            return false;
        if (topWord(i, "order") && topWord(i + 1, "by"))
            order = i + 2;
    }
    if (!order)
        return true;
    // The first item of the order: [qualifier.]key [ASC] [NULLS LAST], then the next item or the end.
    size_t i = *order;
    auto name = [&t](size_t k) { return k < t.size() && (t[k].kind == SqlToken::Word || t[k].kind == SqlToken::Name); };
    if (!name(i))
        return false;
    while (i + 2 < t.size() && t[i + 1].is(SqlToken::Symbol, QLatin1String(".")) && name(i + 2))
        i += 2;
    if (t[i].text.compare(keyField, Qt::CaseInsensitive) != 0)
        return false;
    ++i;
    if (topWord(i, "asc"))
        ++i;
    if (topWord(i, "nulls")) {
        if (!topWord(i + 1, "last"))
            return false;
        i += 2;
    }
    return i == t.size() || t[i].is(SqlToken::Symbol, QLatin1String(",")) || topWord(i, "for");
}

std::optional<QString> withSharedClock(const QString& sql)
{
    const std::vector<SqlToken> t = tokens(sql);
    QString out;
    qsizetype copied = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != SqlToken::Word)
            continue;
        const auto clock = std::find_if(std::begin(clocks), std::end(clocks),
                                        [&](const Clock& c) { return t[i].is(SqlToken::Word, c.word); });
        if (clock == std::end(clocks))
            continue;
        auto symbolAt = [&t](size_t k, const char* s) {
            return k < t.size() && t[k].is(SqlToken::Symbol, QLatin1String(s));
        };
        if (i > 0 && symbolAt(i - 1, ":"))
            continue; // a parameter's name or a cast's type
        const bool opens = symbolAt(i + 1, "(");
        size_t last = i;
        if (clock->call) {
            if (!opens)
                continue; // a column of that name
            if (!symbolAt(i + 2, ")"))
                return std::nullopt;
            last = i + 2;
        } else if (opens) {
            return std::nullopt; // a precision
        }
        if (i > 0 && symbolAt(i - 1, "."))
            return std::nullopt; // a qualified name
        const ClockParameter& p = clockParameters[clock->value];
        out += QStringView(sql).mid(copied, t[i].from - copied);
        out += QStringLiteral("CAST(:%1 AS %2)").arg(p.name, p.type);
        copied = t[last].to;
    }
    out += QStringView(sql).mid(copied);
    return out;
}

bool readInParts(Connection& connection, const QString& text, const ParsedStatement& parsed, const Params& params,
                 const PartedRead& how, int expectedRows, Loaded& out)
{
    // The names the parts add to the statement.
    for (const QString& name : parsed.names) {
        if (name.startsWith(u"parte_", Qt::CaseInsensitive))
            return false;
    }
    if (!isPlainIdentifier(how.keyField) || how.keyField.contains(u'.') || !keepsOrderInParts(text, how.keyField))
        return false;
    const std::optional<QString> clocked = withSharedClock(text);
    if (!clocked)
        return false;
    const std::vector<qint64> bounds = partBounds(connection, how, expectedRows);
    if (bounds.empty())
        return false;
    const QString key = connection.quoteIdentifier(how.keyField);
    const Driver driver = connection.driver();
    const int parts = int(bounds.size()) + 1;
    const int hint = expectedRows > 0 ? expectedRows / parts + expectedRows / 16 : 0;

    // Declared first, joined last: the promise, gone first, wakes a worker still waiting for the start.
    std::vector<std::unique_ptr<PartWorker>> workers;
    std::promise<Start> start;
    const std::shared_future<Start> started = start.get_future().share();
    try {
        // The other connections open while this one takes its snapshot.
        for (int i = 1; i < parts; ++i) {
            std::optional<qint64> to;
            if (i < parts - 1)
                to = bounds[size_t(i)];
            workers.push_back(std::make_unique<PartWorker>(
                connection.settings(), partStatement(*clocked, params, key, driver, bounds[size_t(i) - 1], to), hint,
                started));
        }
        Transaction transaction(connection);
        connection.execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
        const Start mine = startOf(connection);
        start.set_value(mine);
        // The first part keeps room for all the rows, so the others are appended without moving it.
        PartStatement first = partStatement(*clocked, params, key, driver, std::nullopt, bounds[0]);
        first.setClock(mine.clock);
        Loaded rows = readPart(connection, transaction, first, expectedRows, true);
        // Rows without a key, if the statement has any, come last. Asked apart, as "IS NULL" in a range's
        // condition would keep the server from reading the range by an index.
        PartStatement withoutKey = partStatement(*clocked, params, key, driver, std::nullopt, std::nullopt, true);
        withoutKey.setClock(mine.clock);
        Loaded keyless = readPart(connection, transaction, withoutKey, 0, false);
        // Each part is appended as it comes, while the later ones are still read.
        for (auto& w : workers) {
            Loaded part = w->take();
            appendPart(rows, part);
        }
        if (keyless.rows > 0)
            appendPart(rows, keyless);
        transaction.commit();
        out = std::move(rows);
        return true;
    } catch (const Error&) {
        // Whatever stopped a part (the statement itself, a lost link, a refused connection, a lock) is met
        // again, or not, by reading in one go, which raises it as it always has.
        return false;
    } catch (const PartsUnavailable&) {
        return false;
    } catch (const std::system_error&) {
        return false; // no thread to spare
    } catch (const std::bad_alloc&) {
        return false; // the parts take more room than the one reading
    }
}

} // namespace db::detail
