// Editing a Query: the edit buffer, cached changes, applyUpdates, refresh and refreshRecord.
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/QueryData.h"
#include "platform/db/Statement.h"

#include <QSqlRecord>
#include <algorithm>

namespace db {

namespace {

Connection& connectionOf(const QueryData& d)
{
    // Every caller that must reach the server goes through here, so a query with no connection
    // fails with a usage error instead of dereferencing null.
    if (!d.connection)
        throwUsage(QStringLiteral("O conjunto de dados não tem conexão"));
    return *d.connection;
}

void erase(std::vector<int>& v, int x)
{
    // Removes only the first match and does nothing when the value is absent.
    const auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end())
        v.erase(it);
}

std::vector<QVariant> rowValues(const QueryData& d, int row)
{
    // Takes a stored (physical) row index, not a view position, and returns one value per column
    // in column order.
    std::vector<QVariant> out(d.cols.size());
    for (size_t c = 0; c < d.cols.size(); ++c)
        out[c] = d.cols[c].get(row);
    return out;
}

void writeRow(QueryData& d, int row, const std::vector<QVariant>& values)
{
    // Expects at least one value per column and overwrites every column of the stored row.
    for (size_t c = 0; c < d.cols.size(); ++c)
        d.cols[c].set(row, values[c]);
}

// Removes a view row (the row stays stored) and tells the model.
void removeFromView(QueryData& d, int pos)
{
    // Takes a view position. The stored row index it maps to is needed to drop the same row from
    // the full order.
    const int row = d.view[size_t(pos)];
    emit d.q->aboutToRemoveRows(pos, pos);
    d.view.erase(d.view.begin() + pos);
    // Keeps the full order in step with the view, so later inserts that look rows up in it stay
    // consistent.
    erase(d.sorted, row);
    const int n = int(d.view.size());
    // The cursor stays at the same position, which now holds the following row. For example, a
    // view of 3 rows with pos 2 removed leaves n = 2 and cur = min(2, 1) = 1, the new last row.
    // Removing the only row gives -1.
    d.cur = n == 0 ? -1 : std::min(pos, n - 1);
    // Begin-of-data holds on the first row and when the view is empty.
    d.bofFlag = d.cur <= 0;
    d.eofFlag = n == 0;
    emit d.q->rowsRemoved(pos, pos);
    d.emitCurrent();
}

void insertIntoView(QueryData& d, int pos, int row)
{
    // A position past the end becomes an append, so callers can pass view.size() or a stale
    // position.
    pos = std::clamp(pos, 0, int(d.view.size()));
    // In the full order just before the row that now holds this view position.
    if (pos < int(d.view.size())) {
        // The new row goes in front of the stored row now at this view position, so the full order
        // and the view keep the same relative order.
        const auto it = std::find(d.sorted.begin(), d.sorted.end(), d.view[size_t(pos)]);
        d.sorted.insert(it, row);
    } else {
        d.sorted.push_back(row);
    }
    // The signals bracket the vector change so an attached model sees the row count change at the
    // right moment.
    emit d.q->aboutToInsertRows(pos, pos);
    d.view.insert(d.view.begin() + pos, row);
    // The inserted row always becomes the current row and both end flags are cleared.
    d.cur = pos;
    d.bofFlag = d.eofFlag = false;
    emit d.q->rowsInserted(pos, pos);
    d.emitCurrent();
}

// The view position of every stored row (-1 when not shown).
std::vector<int> viewPositions(const QueryData& d)
{
    // Sized by rowCount so rows not shown stay at -1. For example, rowCount 4 and view {2, 0} give
    // {1, -1, 0, -1}.
    std::vector<int> pos(size_t(d.rowCount), -1);
    for (size_t i = 0; i < d.view.size(); ++i)
        pos[size_t(d.view[i])] = int(i);
    return pos;
}

QString stripStatementEnd(QString sql)
{
    // Trimming comes first so a semicolon followed by whitespace is still found. The result is
    // wrapped as a subquery, where a statement terminator would not parse.
    sql = sql.trimmed();
    while (sql.endsWith(u';'))
        sql.chop(1);
    return sql;
}

} // namespace

// ---- Resolving the updating table ------------------------------------------------------------------------

QString QueryData::resolveUpdatingTable() const
{
    // An explicitly set table always wins over what the result columns report.
    if (!updatingTableName.isEmpty())
        return updatingTableName;
    // The server tells PostgreSQL's column origins; take the table of the key field, else of the first field.
    for (const QString& key : detail::splitNames(keyFieldsText)) {
        // Key field names that are not columns of the result, or whose origin is unknown, are
        // skipped rather than rejected.
        const int c = column(key);
        if (c >= 0 && !defs[size_t(c)].originTable.isEmpty())
            return defs[size_t(c)].originTable;
    }
    // Falls back to the first field, in fieldOrder, that reports an origin table.
    for (int c : fieldOrder) {
        if (!defs[size_t(c)].originTable.isEmpty())
            return defs[size_t(c)].originTable;
    }
    // Reached only when neither the key fields nor any other field names a table.
    throwUsage(QStringLiteral("Não foi possível saber qual tabela atualizar; informe a tabela de atualização"));
}

QStringList QueryData::resolveKeyFields(const QString& table) const
{
    // Key fields set on the query take priority over the table's primary key from the catalogue.
    QStringList keys = detail::splitNames(keyFieldsText);
    if (keys.isEmpty())
        keys = connectionOf(*this).primaryKey(table);
    if (keys.isEmpty())
        throwUsage(QStringLiteral("A tabela '%1' não tem chave primária; informe os campos chave").arg(table));
    return keys;
}

QList<int> QueryData::keyColumns() const
{
    QStringList names = detail::splitNames(keyFieldsText);
    // Unlike resolveKeyFields, this throws for neither a missing or closed connection nor an
    // unresolvable table. Such cases leave the name list empty.
    if (names.isEmpty() && connection && connection->isOpen()) {
        try {
            names = connection->primaryKey(resolveUpdatingTable());
        } catch (const Error&) {
            names.clear();
        }
    }
    QList<int> out;
    for (const QString& n : names) {
        const int c = column(n);
        // One unknown name makes the whole result empty, so callers treat it as having no key.
        // refresh then falls back to the record number and refreshRecord throws.
        if (c < 0)
            return {};
        out << c;
    }
    return out;
}

std::vector<bool> QueryData::writableColumns(const QString& table) const
{
    Connection& conn = connectionOf(*this);
    // Called only for its check of the name. The quoted text itself is not used.
    const QString quoted = conn.quoteIdentifier(table); // checks the name
    Q_UNUSED(quoted);
    // PostgreSQL stores unquoted names in lower case, so the catalogue is asked with a lowered
    // name there.
    const QString lookup = conn.driver() == Driver::PostgreSQL ? table.toLower() : table;
    const QSqlRecord rec = conn.database().record(lookup);
    QSet<QString> names;
    // Names are kept lowered so matching against field target names ignores case.
    for (int i = 0; i < rec.count(); ++i)
        names.insert(rec.fieldName(i).toLower());
    // An empty record is taken as the table not existing.
    if (names.isEmpty())
        throwUsage(QStringLiteral("Tabela '%1' não encontrada").arg(table));
    // Drops any schema prefix so it can be compared with originTable. For example, "sales.orders"
    // becomes "orders".
    const QString bare = table.section(u'.', -1).toLower();
    std::vector<bool> out(defs.size(), false);
    for (size_t c = 0; c < defs.size(); ++c) {
        const FieldDef& def = defs[c];
        // Read-only fields and fields whose target name is not a column of the table are never
        // written.
        if (def.readOnly || !names.contains(targetColumn(int(c)).toLower()))
            continue;
        // A column of a joined table with the same name is not this table's.
        if (!def.originTable.isEmpty() && def.originTable.compare(bare, Qt::CaseInsensitive) != 0)
            continue;
        out[c] = true;
    }
    return out;
}

void QueryData::storeRaw(int row, int col, const QVariant& raw)
{
    ColumnData& c = cols[size_t(col)];
    // Currency values that arrive as text are parsed with parseMoneyText before storing.
    // Everything else is stored as given.
    if (c.type == FieldType::Currency && !raw.isNull() && raw.metaType().id() == QMetaType::QString)
        c.set(row, detail::parseMoneyText(raw.toString()));
    else
        c.set(row, raw);
}

void QueryData::loadServerDefaults()
{
    // Runs at most once until setUpdatingTable or setDefaultValues clears the flag.
    if (defaultsLoaded)
        return;
    defaultsLoaded = true;
    // One empty slot per field is filled before any early return, so startInsert can copy defaults
    // by index even when none were loaded.
    serverDefaults.assign(defs.size(), QVariant());
    // The loaded flag stays set here, so a closed connection is not retried on each insert.
    if (!defaultValues || !connection || !connection->isOpen())
        return;
    try {
        const QString table = resolveUpdatingTable();
        connection->quoteIdentifier(table); // checks the name
        const bool pg = connection->driver() == Driver::PostgreSQL;
        // The schema is the part before the first dot, or empty when the name is unqualified. The
        // queries then fall back to the search path schemas (PostgreSQL) or DATABASE() (MariaDB).
        QString schema = table.contains(u'.') ? table.section(u'.', 0, 0) : QString();
        const QString name = pg ? table.section(u'.', -1).toLower() : table.section(u'.', -1);
        if (pg)
            schema = schema.toLower();
        // The table and schema go in as bound parameters, not as text in the statement.
        Params params;
        params.redefine({QStringLiteral("t"), QStringLiteral("s")});
        params.byName(QStringLiteral("t")).setText(name);
        params.byName(QStringLiteral("s")).setText(schema);
        // Sequence and auto-increment defaults are excluded, so such key values are left to the
        // server on insert and read back afterwards.
        const QString sql =
            pg ? QStringLiteral("SELECT column_name, column_default FROM information_schema.columns "
                                "WHERE table_name = :t AND (table_schema = :s OR (:s = '' AND "
                                "table_schema = ANY (current_schemas(false)))) AND column_default IS NOT NULL "
                                "AND column_default NOT LIKE 'nextval(%' ORDER BY ordinal_position")
               : QStringLiteral("SELECT COLUMN_NAME, COLUMN_DEFAULT FROM information_schema.COLUMNS "
                                "WHERE TABLE_NAME = :t AND TABLE_SCHEMA = IF(:s = '', DATABASE(), :s) "
                                "AND COLUMN_DEFAULT IS NOT NULL AND COLUMN_DEFAULT <> 'NULL' "
                                "AND EXTRA NOT LIKE '%auto_increment%' ORDER BY ORDINAL_POSITION");
        // Only fields that can be written to this table receive a default.
        const std::vector<bool> writable = writableColumns(table);
        QSqlQuery info = detail::run(*connection, sql, params);
        QList<int> targets;
        QStringList expressions;
        while (info.next()) {
            const QString name = info.value(0).toString();
            for (size_t c = 0; c < defs.size(); ++c) {
                // Matching ignores case, and the first writable field with that target name takes
                // the default.
                if (writable[c] && targetColumn(int(c)).compare(name, Qt::CaseInsensitive) == 0) {
                    targets << int(c);
                    expressions << info.value(1).toString();
                    break;
                }
            }
        }
        if (expressions.isEmpty())
            return;
        // The expressions are the server's own column defaults from its catalogue, evaluated as the server
        // would on an insert; no outside text takes part.
        QSqlQuery values = detail::run(*connection, QStringLiteral("SELECT ") + expressions.join(u", "), {});
        if (!values.next())
            return;
        for (int i = 0; i < targets.size(); ++i) {
            try {
                QVariant raw = values.value(i);
                if (defs[size_t(targets[i])].type == FieldType::Currency && raw.metaType().id() == QMetaType::QString)
                    raw = detail::parseMoneyText(raw.toString());
                // Each default is converted to its field's type. A failure affects only that
                // field.
                serverDefaults[size_t(targets[i])] = convert(targets[i], raw);
            } catch (const Error&) {
                // A default this field cannot hold stays for the server to apply.
            }
        }
    } catch (const Error&) {
        // No defaults known: the new row starts empty and the server still applies its own on insert.
    }
}

// ---- Options ---------------------------------------------------------------------------------------------

bool Query::cachedUpdates() const { return d->cached; }

void Query::setCachedUpdates(bool cached)
{
    // Setting the current value again is a no-op, even with changes pending.
    if (cached == d->cached)
        return;
    // Switching to immediate mode is refused while cached changes are pending.
    if (!cached && !d->pending.empty())
        throwUsage(QStringLiteral("Há alterações pendentes: aplique ou cancele antes de desligar a atualização em cache"));
    d->cached = cached;
}

QString Query::keyFields() const { return d->keyFieldsText; }
void Query::setKeyFields(const QString& names) { d->keyFieldsText = names; }
QString Query::updatingTable() const { return d->updatingTableName; }

void Query::setUpdatingTable(const QString& table)
{
    // An empty name clears the table. Any other name must be a plain identifier.
    if (!table.isEmpty() && !detail::isPlainIdentifier(table))
        throwUsage(QStringLiteral("Nome de tabela inválido: '%1'").arg(table));
    d->updatingTableName = table;
    // The defaults depend on the table, so they are reloaded on the next insert.
    d->defaultsLoaded = false;
}

bool Query::defaultValues() const { return d->defaultValues; }

void Query::setDefaultValues(bool on)
{
    d->defaultValues = on;
    // The flag is cleared so the next insert reloads defaults, or skips them if now off.
    d->defaultsLoaded = false;
}

// ---- Edit, insert, post, cancel, delete ------------------------------------------------------------------

void Query::edit()
{
    // Calling edit while already editing or inserting keeps the current buffer untouched.
    if (d->state == DatasetState::Edit || d->state == DatasetState::Insert)
        return;
    d->requireRow();
    d->editRow = d->currentPhysical();
    // The buffer starts as a copy of the whole row. bufferTouched starts all false and tells post
    // which columns were assigned.
    d->buffer = rowValues(*d, d->editRow);
    d->bufferTouched.assign(d->cols.size(), false);
    d->state = DatasetState::Edit;
    emit stateChanged(d->state);
}

namespace {

void startInsert(Query& q, QueryData& d, bool atEnd)
{
    // The dataset must be active. An open edit or insert is posted first, and in immediate mode a
    // failing write throws before the new row exists.
    d.requireActive();
    if (d.state == DatasetState::Edit || d.state == DatasetState::Insert)
        q.post();
    d.loadServerDefaults();
    // The new row is always appended to storage, whatever view position it gets.
    const int row = d.rowCount;
    for (ColumnData& c : d.cols)
        c.appendNull();
    // Marked inserted from the start, so cancel and deleteRecord know it was never written.
    d.status.push_back(RowInserted);
    ++d.rowCount;
    d.editRow = row;
    d.buffer.assign(d.cols.size(), QVariant());
    // Server defaults are shown in the buffer but not marked touched. applyUpdates therefore
    // leaves them out of the INSERT unless the user assigns them, and the server applies its own.
    for (size_t c = 0; c < d.cols.size() && c < d.serverDefaults.size(); ++c)
        d.buffer[c] = d.serverDefaults[c];
    d.bufferTouched.assign(d.cols.size(), false);
    d.state = DatasetState::Insert;
    // insert places the row before the current one. append, or an empty view, places it last.
    insertIntoView(d, atEnd || d.cur < 0 ? int(d.view.size()) : d.cur, row);
    emit q.stateChanged(d.state);
}

} // namespace

void Query::insert() { startInsert(*this, *d, false); }
void Query::append() { startInsert(*this, *d, true); }

void Query::post()
{
    if (d->state != DatasetState::Edit && d->state != DatasetState::Insert)
        return;
    const int row = d->editRow;
    const bool inserting = d->state == DatasetState::Insert;
    // True when any column was assigned during this edit or insert.
    const bool touched = std::find(d->bufferTouched.begin(), d->bufferTouched.end(), true) != d->bufferTouched.end();
    // An edit with nothing assigned just returns to browse. Nothing becomes pending and the server
    // is not contacted.
    if (!inserting && !touched) {
        d->state = DatasetState::Browse;
        d->editRow = -1;
        emit stateChanged(d->state);
        return;
    }

    // What to put back when an immediate write fails (a cached post cannot fail after this point, and
    // copies nothing more than the row's original values).
    const bool immediate = !d->cached;
    const quint8 statusBefore = d->status[size_t(row)];
    // Originals are saved only the first time a stored, unchanged row is modified. Later edits
    // keep the values the server holds, which the WHERE clause needs.
    const bool keepOriginals = !inserting && statusBefore == RowUnchanged;
    std::vector<QVariant> before;
    // Immediate mode needs the prior values to roll back if the write fails.
    if (immediate || keepOriginals)
        before = rowValues(*d, row);
    // The prior pending, originals and assigned state are recorded so a failed immediate write can
    // restore exactly what was there.
    const bool wasPending = d->pending.contains(row);
    const bool hadOriginals = d->originals.count(row) > 0;
    std::vector<bool> assignedBefore;
    std::vector<QVariant> buffer;
    std::vector<bool> touchedCols;
    if (immediate) {
        const auto assignedIt = d->assigned.find(row);
        if (assignedIt != d->assigned.end())
            assignedBefore = assignedIt->second;
        buffer = d->buffer;
        touchedCols = d->bufferTouched;
    }

    // In immediate mode the copy is kept for rollback. In cached mode it is moved.
    if (keepOriginals)
        d->originals[row] = immediate ? before : std::move(before);
    if (inserting) {
        // An insert writes the whole buffer, defaults included. An edit writes only touched
        // columns.
        writeRow(*d, row, d->buffer);
    } else {
        // The other columns of the buffer are the row's own values, read when the edit began.
        for (size_t c = 0; c < d->cols.size(); ++c) {
            if (d->bufferTouched[c])
                d->cols[c].set(row, d->buffer[c]);
        }
    }
    // Assigned flags accumulate over successive posts of the same row. A first post touching
    // column 1 and a second touching column 3 send both.
    std::vector<bool>& assigned = d->assigned[row];
    assigned.resize(d->cols.size(), false);
    for (size_t c = 0; c < assigned.size(); ++c)
        assigned[c] = assigned[c] || d->bufferTouched[c];
    // An inserted row stays inserted and a modified row stays modified, so later edits do not
    // change what kind of statement is sent.
    if (inserting)
        d->status[size_t(row)] = RowInserted;
    else if (statusBefore == RowUnchanged)
        d->status[size_t(row)] = RowModified;
    if (!wasPending)
        d->pending.add(row);
    // The state returns to browse before applyUpdates, which would otherwise post again.
    d->state = DatasetState::Browse;
    d->editRow = -1;
    if (d->cur >= 0)
        emit rowChanged(d->cur);
    emit stateChanged(d->state);

    // In cached mode the change waits for an explicit applyUpdates.
    if (d->cached)
        return;
    try {
        applyUpdates();
    } catch (...) {
        // On failure the row, its status and its bookkeeping are restored, and the edit or insert
        // is reopened with the same buffer so it can be corrected and posted again. The error is
        // rethrown.
        writeRow(*d, row, before);
        d->status[size_t(row)] = statusBefore;
        if (!wasPending)
            d->pending.remove(row);
        if (!hadOriginals)
            d->originals.erase(row);
        if (assignedBefore.empty())
            d->assigned.erase(row);
        else
            d->assigned[row] = assignedBefore;
        d->editRow = row;
        d->buffer = buffer;
        d->bufferTouched = touchedCols;
        d->state = inserting ? DatasetState::Insert : DatasetState::Edit;
        if (d->cur >= 0)
            emit rowChanged(d->cur);
        emit stateChanged(d->state);
        throw;
    }
}

void Query::cancel()
{
    // Edited values live only in the buffer, so leaving the edit needs no restore.
    if (d->state == DatasetState::Edit) {
        d->state = DatasetState::Browse;
        d->editRow = -1;
        if (d->cur >= 0)
            emit rowChanged(d->cur);
        emit stateChanged(d->state);
        return;
    }
    if (d->state != DatasetState::Insert)
        return;
    const int row = d->editRow;
    d->state = DatasetState::Browse;
    d->editRow = -1;
    // The storage slot stays, marked dropped, so stored row indexes of other rows do not shift.
    d->status[size_t(row)] = RowDropped;
    // If the row is not shown, it is only taken out of the full order.
    const auto it = std::find(d->view.begin(), d->view.end(), row);
    if (it != d->view.end())
        removeFromView(*d, int(it - d->view.begin()));
    else
        erase(d->sorted, row);
    emit stateChanged(d->state);
}

void Query::deleteRecord()
{
    d->requireActive();
    // Deleting during an insert just discards the new row.
    if (d->state == DatasetState::Insert) {
        cancel();
        return;
    }
    // An open edit is discarded, not posted, before the row is deleted.
    if (d->state == DatasetState::Edit)
        cancel();
    d->requireRow();
    const int pos = d->cur;
    const int row = d->currentPhysical();
    const quint8 statusBefore = d->status[size_t(row)];
    const bool wasPending = d->pending.contains(row);
    // Rows never written are dropped locally and need no statement.
    if (statusBefore == RowInserted) {
        // Never written: it simply goes away.
        d->status[size_t(row)] = RowDropped;
        d->pending.remove(row);
        d->assigned.erase(row);
        d->originals.erase(row);
    } else {
        // A first change to a stored row keeps its values for the DELETE's key condition.
        if (statusBefore == RowUnchanged)
            d->originals[row] = rowValues(*d, row);
        d->status[size_t(row)] = RowDeleted;
        if (!wasPending)
            d->pending.add(row);
    }
    removeFromView(*d, pos);
    // Only an immediate delete of a stored row goes to the server.
    if (d->cached || statusBefore == RowInserted)
        return;
    try {
        applyUpdates();
    } catch (...) {
        // On failure the status and bookkeeping come back and the row returns to its former view
        // position, which also makes it current again.
        d->status[size_t(row)] = statusBefore;
        if (!wasPending)
            d->pending.remove(row);
        if (statusBefore == RowUnchanged)
            d->originals.erase(row);
        insertIntoView(*d, pos, row);
        throw;
    }
}

int Query::setValueOfAllRows(const QString& name, const QVariant& value)
{
    d->requireActive();
    // An open edit is posted first, so its values are not lost by the bulk change.
    if (d->state == DatasetState::Edit || d->state == DatasetState::Insert)
        post();
    const int col = d->columnOrThrow(name);
    if (d->defs[size_t(col)].readOnly)
        throwUsage(QStringLiteral("O campo '%1' não pode ser modificado").arg(d->defs[size_t(col)].name));
    // Converted once. A value the field cannot hold throws before any row changes.
    const QVariant canonical = d->convert(col, value);
    // In immediate mode nothing may be pending, so the rollback through cancelUpdates touches only
    // the rows changed here.
    if (!d->cached && !d->pending.empty())
        throwUsage(QStringLiteral("Há alterações pendentes: aplique ou cancele antes de alterar todos os registros"));
    ColumnData& column = d->cols[size_t(col)];
    const size_t columns = d->cols.size();
    int changed = 0;
    // Only rows shown in the view are changed.
    for (const int row : d->view) {
        const QVariant old = column.get(row);
        // A row is skipped when its value already equals the new one, and equality counts only
        // when nullness also matches.
        if (old.isNull() == canonical.isNull() && old == canonical)
            continue;
        const quint8 status = d->status[size_t(row)];
        // Originals are saved on a row's first change only.
        if (status == RowUnchanged) {
            d->originals[row] = rowValues(*d, row);
            d->status[size_t(row)] = RowModified;
        }
        std::vector<bool>& assigned = d->assigned[row];
        assigned.resize(columns, false);
        assigned[size_t(col)] = true;
        column.set(row, canonical);
        d->pending.add(row);
        ++changed;
    }
    if (changed == 0)
        return 0;
    // One signal covers the whole view range rather than one per changed row.
    emit rowsChanged(0, int(d->view.size()) - 1);
    // For those that follow the current row only (edits bound to a field).
    if (d->cur >= 0)
        emit rowChanged(d->cur);
    if (d->cached)
        return changed;
    try {
        applyUpdates();
    } catch (...) {
        // Nothing was pending before: reverting everything pending puts back exactly these rows.
        cancelUpdates();
        throw;
    }
    return changed;
}

// An open edit or insert counts as pending even before it is posted.
bool Query::updatesPending() const { return !d->pending.empty() || d->state == DatasetState::Insert ||
                                            d->state == DatasetState::Edit; }
int Query::pendingCount() const { return int(d->pending.size()); }

RowStatus Query::rowStatus() const
{
    // -1 means no current row, which reports unchanged.
    const int row = d->currentPhysical();
    if (row < 0)
        return RowStatus::Unchanged;
    switch (d->status[size_t(row)]) {
    case RowModified: return RowStatus::Modified;
    case RowInserted: return RowStatus::Inserted;
    case RowDeleted: return RowStatus::Deleted;
    default: return RowStatus::Unchanged;
    }
}

void Query::cancelUpdates()
{
    // An open edit or insert is discarded first.
    if (d->state == DatasetState::Edit || d->state == DatasetState::Insert)
        cancel();
    if (d->pending.empty())
        return;
    // The stored row index is remembered because rebuilding the view may move its position.
    const int current = d->currentPhysical();
    emit aboutToReset();
    // Inserted rows are dropped. Modified and deleted rows get their original values back and
    // become unchanged.
    for (int row : d->pending.rows()) {
        switch (d->status[size_t(row)]) {
        case RowInserted: d->status[size_t(row)] = RowDropped; break;
        case RowModified:
        case RowDeleted: {
            const auto it = d->originals.find(row);
            if (it != d->originals.end())
                writeRow(*d, row, it->second);
            d->status[size_t(row)] = RowUnchanged;
            break;
        }
        default: break;
        }
    }
    d->pending.clear();
    d->originals.clear();
    d->assigned.clear();
    // Both orders are rebuilt, since deleted rows come back and dropped rows leave.
    d->rebuildSorted();
    d->rebuildView();
    const auto it = std::find(d->view.begin(), d->view.end(), current);
    // The cursor returns to the same row if it is still shown, otherwise to the first row.
    d->cur = d->view.empty() ? -1 : (it == d->view.end() ? 0 : int(it - d->view.begin()));
    d->bofFlag = d->cur <= 0;
    d->eofFlag = d->view.empty();
    emit reset();
    d->emitCurrent();
}

// ---- applyUpdates ----------------------------------------------------------------------------------------

namespace {

// Holds a WHERE text together with the named values it binds.
struct KeyCondition {
    QString sql;
    QList<QPair<QString, QVariant>> values;
};

// `tableColumns`: names of the updating table's columns; otherwise the statement's own column names.
KeyCondition keyCondition(const QueryData& d, const QList<int>& keys, const std::vector<QVariant>& values,
                          Driver driver, bool tableColumns = true)
{
    KeyCondition out;
    QStringList parts;
    for (int i = 0; i < keys.size(); ++i) {
        const int c = keys[i];
        const QVariant& v = values[size_t(c)];
        const QString col = detail::quoteColumn(tableColumns ? d.targetColumn(c) : d.defs[size_t(c)].name, driver);
        // A null key value uses IS NULL, since comparing with = to a NULL matches no row in SQL.
        if (v.isNull()) {
            parts << col + QStringLiteral(" IS NULL");
            continue;
        }
        // Names are numbered by key position. Keys (id, ver) with ver null give "id = :etq_k0 AND
        // ver IS NULL" and bind one value.
        const QString name = QStringLiteral("etq_k%1").arg(i);
        parts << col + QStringLiteral(" = :") + name;
        out.values << qMakePair(name, v);
    }
    out.sql = parts.join(QStringLiteral(" AND "));
    return out;
}

void bindValues(Params& params, const QList<QPair<QString, QVariant>>& values, const QueryData& d,
          const QList<int>& columns = {})
{
    // The new names are added to those already in params, so the statement's own parameters in
    // refreshRecord survive the redefine.
    QStringList names = params.names();
    for (const auto& nv : values)
        names << nv.first;
    params.redefine(names);
    for (int i = 0; i < values.size(); ++i) {
        Param& p = params.byName(values[i].first);
        // columns parallels the first entries of values. A null there is bound with its field's
        // type. Other nulls are bound as plain values.
        if (values[i].second.isNull() && i < columns.size())
            p.setNull(d.defs[size_t(columns[i])].type);
        else
            p.setValue(values[i].second);
    }
}

struct ReadBack {
    int row;
    QSqlRecord record;
    std::vector<QVariant> values;
};

ReadBack readRecord(int row, QSqlQuery& q)
{
    // Keeps the record's field names and its values by position, so they can be matched to fields
    // once the transaction is done.
    ReadBack rb{row, q.record(), {}};
    for (int i = 0; i < rb.record.count(); ++i)
        rb.values.push_back(q.value(i));
    return rb;
}

[[noreturn]] void conflict()
{
    // Raised as a conflict error, so callers can tell it apart from statement failures.
    throw Error(QStringLiteral("O registro foi alterado ou excluído por outro usuário; atualize a lista e tente "
                               "novamente"),
                Error::Kind::Conflict);
}

} // namespace

void Query::applyUpdates()
{
    // post is called with cached forced on, so it does not call back into here. The flag is
    // restored on success and on failure.
    if (d->state == DatasetState::Edit || d->state == DatasetState::Insert) {
        // post() in immediate mode would come back here; keep the write in this one call.
        const bool cached = d->cached;
        d->cached = true;
        try {
            post();
        } catch (...) {
            d->cached = cached;
            throw;
        }
        d->cached = cached;
    }
    // Nothing pending means no connection or catalogue is touched.
    if (d->pending.empty())
        return;
    Connection& conn = connectionOf(*d);
    const Driver driver = conn.driver();
    const bool pg = driver == Driver::PostgreSQL;
    const QString table = d->resolveUpdatingTable();
    const QString quotedTable = conn.quoteIdentifier(table);
    std::vector<ReadBack> readBacks;
    std::vector<bool> writable;
    {
        // Started first: a dead link shows here as a lost connection, before the catalogue is asked.
        Transaction transaction(conn);
        QList<int> keys;
        // Each key field must be a column of the result, otherwise columnOrThrow throws.
        for (const QString& k : d->resolveKeyFields(table))
            keys << d->columnOrThrow(k);
        writable = d->writableColumns(table);
        for (int row : d->pending.rows()) {
            const quint8 status = d->status[size_t(row)];
            const auto assignedIt = d->assigned.find(row);
            // A row with no assigned entry sends no columns.
            std::vector<bool> assigned = assignedIt == d->assigned.end() ? std::vector<bool>(d->cols.size(), false)
                                                                         : assignedIt->second;
            assigned.resize(d->cols.size(), false);
            const std::vector<QVariant> current = rowValues(*d, row);
            if (status == RowDeleted) {
                // The key condition uses the values last read from the server. deleteRecord and
                // the first modification store those in originals.
                const KeyCondition where = keyCondition(*d, keys, d->originals.at(row), driver);
                Params params;
                bindValues(params, where.values, *d);
                QSqlQuery q = detail::run(
                    conn, QStringLiteral("DELETE FROM %1 WHERE %2").arg(quotedTable, where.sql), params);
                // No affected row means the key no longer matches: another user changed or deleted
                // it.
                if (q.numRowsAffected() == 0)
                    conflict();
                continue;
            }
            QList<QPair<QString, QVariant>> values;
            QList<int> columns;
            QStringList names;
            for (size_t c = 0; c < d->cols.size(); ++c) {
                // Only writable columns that were assigned are considered.
                if (!writable[c] || !assigned[c])
                    continue;
                if (status == RowModified) {
                    // Unchanged values are not sent, so a concurrent change of another column survives.
                    const auto orig = d->originals.find(row);
                    // A column set back to its original value is skipped.
                    if (orig != d->originals.end() && orig->second[c] == current[c] &&
                        orig->second[c].isNull() == current[c].isNull())
                        continue;
                }
                // Names follow position in values: etq_v0, etq_v1 and so on.
                const QString param = QStringLiteral("etq_v%1").arg(values.size());
                values << qMakePair(param, current[c]);
                columns << int(c);
                names << detail::quoteColumn(d->targetColumn(int(c)), driver);
            }
            Params params;
            if (status == RowInserted) {
                bindValues(params, values, *d, columns);
                QString sql;
                // With no columns to send, each driver's form of a default-values insert is used.
                if (names.isEmpty()) {
                    sql = pg ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable)
                             : QStringLiteral("INSERT INTO %1 () VALUES ()").arg(quotedTable);
                } else {
                    QStringList placeholders;
                    for (const auto& v : values)
                        placeholders << u':' + v.first;
                    sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(quotedTable, names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
                }
                if (pg) {
                    // PostgreSQL returns the new row itself, including values set by defaults and
                    // triggers.
                    QSqlQuery q = detail::run(conn, sql + QStringLiteral(" RETURNING *"), params);
                    if (!q.next())
                        throw Error(QStringLiteral("O servidor não devolveu o registro incluído"), Error::Kind::Statement);
                    readBacks.push_back(readRecord(row, q));
                    continue;
                }
                // MariaDB: the new row is read back by its key, an AUTO_INCREMENT one taken from the insert.
                QSqlQuery q = detail::run(conn, sql, params);
                // Key columns left null and unassigned take the insert's generated id, so the
                // read-back finds the new row.
                std::vector<QVariant> keyValues = current;
                for (int k : keys) {
                    if (!assigned[size_t(k)] && keyValues[size_t(k)].isNull())
                        keyValues[size_t(k)] = q.lastInsertId();
                }
                const KeyCondition now = keyCondition(*d, keys, keyValues, driver);
                Params p2;
                bindValues(p2, now.values, *d);
                QSqlQuery back =
                    detail::run(conn, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(quotedTable, now.sql), p2);
                // If the read-back finds nothing, the row keeps its local values.
                if (back.next())
                    readBacks.push_back(readRecord(row, back));
                continue;
            }
            // Only modified rows remain; other statuses send nothing.
            if (status != RowModified)
                continue;
            // A modified row whose assigned columns all match their originals sends nothing.
            if (names.isEmpty())
                continue;
            // The WHERE clause uses the original key values, so an update that changes a key
            // column still finds the row.
            const KeyCondition where = keyCondition(*d, keys, d->originals.at(row), driver);
            QStringList sets;
            for (int i = 0; i < names.size(); ++i)
                sets << names[i] + QStringLiteral(" = :") + values[i].first;
            // SET values come first and key values after them, keeping columns aligned with the
            // first entries for typed nulls.
            QList<QPair<QString, QVariant>> all = values;
            all << where.values;
            bindValues(params, all, *d, columns);
            QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quotedTable, sets.join(QStringLiteral(", ")), where.sql);
            if (pg) {
                QSqlQuery q = detail::run(conn, sql + QStringLiteral(" RETURNING *"), params);
                // No row returned means the original key matched nothing.
                if (!q.next())
                    conflict();
                readBacks.push_back(readRecord(row, q));
            } else {
                QSqlQuery q = detail::run(conn, sql, params);
                Q_UNUSED(q);
                // MariaDB counts changed rows only; whether the row is still there shows in reading it back.
                const KeyCondition now = keyCondition(*d, keys, current, driver);
                Params p2;
                bindValues(p2, now.values, *d);
                QSqlQuery back =
                    detail::run(conn, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(quotedTable, now.sql), p2);
                if (!back.next())
                    conflict();
                readBacks.push_back(readRecord(row, back));
            }
        }
        // Commits only after every pending row has been written and read back.
        transaction.commit();
    }

    // Written: the rows take what the server holds now (defaults, sequence values, triggers).
    const std::vector<int> positions = viewPositions(*d);
    std::vector<int> changedRows;
    for (const ReadBack& rb : readBacks) {
        for (int i = 0; i < rb.record.count(); ++i) {
            const QString name = rb.record.fieldName(i);
            for (size_t c = 0; c < d->cols.size(); ++c) {
                // Only writable fields take the server's values, matched by name ignoring case.
                if (writable[c] && d->targetColumn(int(c)).compare(name, Qt::CaseInsensitive) == 0)
                    d->storeRaw(rb.row, int(c), rb.values[size_t(i)]);
            }
        }
    }
    for (int row : d->pending.rows()) {
        // Deleted rows become dropped. All others become unchanged and are reported as changed.
        if (d->status[size_t(row)] == RowDeleted) {
            d->status[size_t(row)] = RowDropped;
        } else {
            d->status[size_t(row)] = RowUnchanged;
            changedRows.push_back(row);
        }
    }
    d->pending.clear();
    d->originals.clear();
    d->assigned.clear();
    // A signal is sent only for rows that are shown.
    for (int row : changedRows) {
        const int pos = positions[size_t(row)];
        if (pos >= 0)
            emit rowChanged(pos);
    }
}

// ---- refresh / refreshRecord -----------------------------------------------------------------------------

void Query::refresh()
{
    d->requireActive();
    if (d->state == DatasetState::Edit || d->state == DatasetState::Insert)
        post();
    // Keys are taken before reloading so the same record can be found again. The list is empty
    // when unknown.
    const QList<int> keys = d->keyColumns();
    QStringList keyNames;
    QVariantList keyValues;
    const int row = d->currentPhysical();
    if (row >= 0) {
        for (int c : keys) {
            keyNames << d->defs[size_t(c)].name;
            keyValues << d->cols[size_t(c)].get(row);
        }
    }
    const int oldRecNo = recNo();
    load(true);
    if (isEmpty())
        return;
    // The key names are joined with ';' as the field list for locate. If the record is found, the
    // cursor is on it.
    if (!keyNames.isEmpty() && locate(keyNames.join(u';'), keyValues))
        return;
    // Otherwise the cursor goes to the old record number, and to 1 when there was none.
    setRecNo(std::max(1, oldRecNo));
}

void Query::refreshRecord()
{
    d->requireRow();
    // An open edit or insert is discarded, not posted, since the row is about to be replaced.
    if (d->state == DatasetState::Edit || d->state == DatasetState::Insert)
        cancel();
    const int row = d->currentPhysical();
    if (row < 0)
        return;
    const QList<int> keys = d->keyColumns();
    if (keys.isEmpty())
        throwUsage(QStringLiteral("Informe os campos chave para reler o registro"));
    Connection& conn = connectionOf(*d);
    const Driver driver = conn.driver();
    // The statement's own column names are used because the condition applies to the subquery's
    // output.
    const KeyCondition where = keyCondition(*d, keys, rowValues(*d, row), driver, false);
    // Starts from the statement's parameters so the inner query gets its values, and the key
    // values are added to them.
    Params params = d->params;
    bindValues(params, where.values, *d);
    // For example, "SELECT a, b FROM t;" becomes "SELECT * FROM (SELECT a, b FROM t) etq_rr WHERE
    // a = :etq_k0".
    const QString sql = QStringLiteral("SELECT * FROM (%1) etq_rr WHERE %2")
                            .arg(stripStatementEnd(statementText()), where.sql);
    QSqlQuery q = detail::run(conn, sql, params);
    if (!q.next())
        throw Error(QStringLiteral("O registro não existe mais no banco de dados"), Error::Kind::Conflict);
    // Values are stored by position, up to the smaller of the two column counts.
    const int n = std::min(q.record().count(), int(d->cols.size()));
    for (int c = 0; c < n; ++c)
        d->storeRaw(row, c, q.value(c));
    // A pending change to this row is dropped without restoring originals, since the row now holds
    // the server's values.
    if (d->pending.contains(row)) {
        d->pending.remove(row);
        d->originals.erase(row);
        d->assigned.erase(row);
        d->status[size_t(row)] = RowUnchanged;
    }
    emit rowChanged(d->cur);
}

} // namespace db
