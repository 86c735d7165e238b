// Reading a large result in key ranges over several connections at once, all in the snapshot of the dataset's
// own transaction (see PartedRead in Query.h). Not part of the public interface.
#pragma once

#include "platform/db/QueryData.h"

#include <functional>
#include <optional>

namespace db::detail {

// Reads the statement in parts; false when it is to be read in one go instead (see PartedRead). Throws the
// dataset connection's lost link; the statement's own errors are left to the reading in one go, which raises
// them as it always has.
bool readInParts(Connection& connection, const QString& text, const ParsedStatement& parsed, const Params& params,
                 const PartedRead& how, int expectedRows, Loaded& out);

// True when the rows of the key ranges, each in its own order and put one after the other, come in the order
// the statement gives: no LIMIT, OFFSET, FETCH or DISTINCT ON of its own, and its own ORDER BY (if any) leads
// with the key, ascending, nulls last (the rows without a key are appended last).
bool keepsOrderInParts(const QString& sql, const QString& keyField);

// The statement with the clock of its transaction (now(), current_date, current_timestamp, localtimestamp,
// current_time, localtime, transaction_timestamp(), statement_timestamp()) read from the parameters named in
// ClockParameters, so that every part sees the time of the first; nullopt when a clock cannot be replaced
// (a precision in parentheses, a qualified name).
std::optional<QString> withSharedClock(const QString& sql);

// Points where a parted read starts a thread or joins a column of a part into the rows read so far. A test
// hands in a function that throws at a chosen one, as a system that cannot start another thread or has no
// memory left would; null (the default) in the program.
enum class PartedReadStep { StartThread, JoinColumn };
void setPartedReadFault(std::function<void(PartedReadStep)> fault);

} // namespace db::detail
