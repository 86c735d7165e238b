// A dataset over one SQL statement, holding its rows in memory with a cursor, as the original's queries did:
// named parameters, open/close/execSql, fields by name, navigation, locate, local sort and filter, refresh,
// and edit/insert/delete with cached updates written back in one transaction by applyUpdates().
//
// SQL text and parameters
//   ":name" marks a parameter (letters, digits, '_'); the same name may occur several times. "::type" casts,
//   text in quotes ('...', "...", E'...', $tag$...$tag$, `...` on MariaDB) and comments (-- , /* */, # on
//   MariaDB) are never scanned. Values always reach the server bound, never spliced into the text.
//
// Rows
//   open() runs the statement and loads every row; nothing changes when it fails (the old rows, state and
//   position stay). Rows are stored per column (text columns as a dictionary of distinct values), so a
//   product list of 200,000 rows stays small; sorting is a permutation, filtering an index list.
//
// Cursor (as the original): recNo() counts from 1 over the current sorted and filtered order; eof() is
//   true after next() on the last row or when empty, bof() after prior() on the first row or first().
//   Moving while editing posts the edit first.
//
// Cached updates
//   With cachedUpdates on, post() keeps changes in memory and applyUpdates() writes them all in one
//   transaction (a savepoint when the connection is already in one): UPDATE/DELETE by the key fields with
//   the row's original key values, INSERT of the assigned columns only (server defaults of the others are
//   read back). When anything fails the transaction rolls back, the rows stay as they were and the changes
//   stay pending. With cachedUpdates off, post() and deleteRecord() apply at once the same way.
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"

#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

namespace db {

enum class DatasetState { Inactive, Browse, Edit, Insert };

enum class LocateOption {
    CaseInsensitive = 0x1,   // letters compared by their upper-case form, accents kept ("ação" = "AÇÃO")
    PartialKey = 0x2,        // the field's text begins with the value (numbers by their decimal text)
    AccentInsensitive = 0x4, // "acucar" = "AÇÚCAR" (implies CaseInsensitive)
};
Q_DECLARE_FLAGS(LocateOptions, LocateOption)

enum class FilterOption {
    CaseInsensitive = 0x1,   // comparisons and LIKE on text ignore case
    AccentInsensitive = 0x2, // and accents (implies CaseInsensitive)
};
Q_DECLARE_FLAGS(FilterOptions, FilterOption)

enum class RowStatus { Unchanged, Modified, Inserted, Deleted };

// Reading a large result in parts at once (PostgreSQL): the statement runs as several statements, each over
// one range of an integer key column of its result, on as many connections at the same time (the dataset's own
// and short-lived ones of the same settings, opened in worker threads), all reading one snapshot of the
// database and the clock of the first (now(), current_date and the like are one value for all the parts). The
// rows come in key-range order, the rows of one key together as the server returned them, and the rows without
// a key last; the fields, values and errors are those of reading it in one go. It is not used inside a
// transaction of the dataset's connection (the other connections would not see what it has not committed), for
// a small result, for a statement whose own order the ranges would change (an ORDER BY that does not lead with
// the key ascending, nulls last; LIMIT, OFFSET, FETCH or DISTINCT ON of its own), or when an extra connection
// or thread cannot be had; the statement is then read in one go, as it is when a part fails or would wait for a
// lock (so its error is the one reading it in one go raises).
struct PartedRead {
    QString keyField;  // an integer column of the result ("codproduto"); empty = always read in one go
    // One row: the smallest and the largest key ("SELECT min(codproduto), max(codproduto) FROM produto"), where
    // the ranges are cut; keys outside them are still read (the first and the last range are open).
    QString boundsSql;
    int parts = 4;
    // Read in one go below this: a key range this narrow, or as few rows at the last opening.
    int minimumRows = 20000;
};

class QueryData;

class Query : public QObject {
    Q_OBJECT
public:
    explicit Query(Connection* connection = nullptr, QObject* parent = nullptr);
    ~Query() override;

    Connection* connection() const;
    void setConnection(Connection* connection); // the dataset must be closed

    // ---- Statement ----
    QString sql() const;
    // Closes the dataset when it is open; parameter values of names that stay are kept; field settings
    // (labels, visibility, positions) are kept by field name.
    void setSql(const QString& sql);
    Params& params();
    const Params& params() const;
    Param& paramByName(const QString& name); // throws Error (Usage) for an unknown name

    // See PartedRead. Takes effect at the next open or refresh.
    void setPartedRead(const PartedRead& how);
    const PartedRead& partedRead() const;

    // ---- Open / close / execute ----
    void open();  // throws Error; a statement that returns no rows is an error
    void close(); // pending cached changes are dropped
    bool isActive() const;
    DatasetState state() const;
    // Runs a statement that returns no rows (or ignores them). Returns rowsAffected().
    qint64 execSql();
    qint64 rowsAffected() const;
    // Runs the statement again and keeps the current row by its key fields (or by its number when there
    // are none). An edit in progress is posted first; pending cached changes are dropped, as reopening would.
    void refresh();
    // Reads the current row again from the server (by the key fields); throws Error (Conflict) when the row
    // is no longer there.
    void refreshRecord();

    // ---- Fields ----
    int fieldCount() const;
    // In field order (position 0 first), hidden fields included.
    Field field(int position) const;
    QList<Field> fields() const;
    QList<Field> visibleFields() const;
    Field fieldByName(const QString& name) const; // case-insensitive; throws Error "Campo 'x' não encontrado"
    Field findField(const QString& name) const;   // invalid Field when absent
    const FieldDef& fieldDef(int column) const;

    // ---- Cursor ----
    void first();
    void last();
    void next();
    void prior();
    bool eof() const;
    bool bof() const;
    bool isEmpty() const;
    int recNo() const;         // 1-based; 0 when there is no current row
    void setRecNo(int recNo);  // clipped to 1..recordCount()
    int recordCount() const;   // rows in the current (filtered) order
    // View row (0-based) of the current row, -1 when none; the same numbering as DatasetModel rows.
    int currentRow() const;

    // ---- Locate ----
    // `fields` is one name or several separated by ';'; one value per field. Searches the current sorted
    // and filtered order from the top and moves to the first match; returns false and stays put otherwise.
    bool locate(const QString& fields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {});

    // ---- Local sort ----
    // "codproduto", "descricao DESC", "razaossocialnome;descricao ASC" (names case-insensitive). Empty = the
    // order of the statement. The current row stays current. The text is kept as given (indexFieldNames()).
    QString indexFieldNames() const;
    void setIndexFieldNames(const QString& names);

    // ---- Local filter ----
    // The forms: "descricao like '*arroz*'" (also '%', '_'), "quantidade > 0", "quantidade = 0",
    // "CODPRODUTO=12", "codproduto between '10' and '20'", "codigobarra is null", "campo is not null",
    // "campo in ('a','b')", "descricao containing 'a%b'" (the text as it stands, anywhere in the value),
    // comparisons = <> != < <= > >=, and/or/not, parentheses. Compiled once when set;
    // unknown syntax throws Error (Usage) and keeps the previous filter. Null values match no comparison.
    QString filter() const;
    void setFilter(const QString& filter);
    bool filtered() const;
    void setFiltered(bool filtered); // an unknown field name in the filter throws here (or at open)
    FilterOptions filterOptions() const;
    void setFilterOptions(FilterOptions options);

    // ---- Editing ----
    bool cachedUpdates() const;
    void setCachedUpdates(bool cached);
    // Key fields for UPDATE/DELETE/refreshRecord/refresh ("codproduto" or "a;b"). Empty = the primary key
    // of the updating table.
    QString keyFields() const;
    void setKeyFields(const QString& names);
    // Table that receives the cached changes. Empty = the table the key field (or the first field) comes
    // from. Only fields of that table are written.
    QString updatingTable() const;
    void setUpdatingTable(const QString& table);
    // A new row starts with the database defaults of the updating table's columns (on by default). The
    // columns left untouched are not sent, so the server applies its own default and it is read back.
    bool defaultValues() const;
    void setDefaultValues(bool on);

    void edit();   // no-op while editing already; throws on an empty or closed dataset
    void insert(); // a new row before the current one
    void append(); // a new row at the end
    void post();   // ends edit/insert; with cachedUpdates off the change is applied at once
    void cancel(); // drops the edit in progress (a new row disappears)
    void deleteRecord();

    // Sets one field of every row in the current sorted and filtered order, as editing and posting each row
    // would, but as one change: the rows stay where they are and the views hear of it once. Rows that hold
    // the value already are left alone. An edit in progress is posted first. With cachedUpdates off the
    // changes are written in one transaction, and when that fails every row keeps its old value. Returns
    // the number of rows changed; throws Error (Usage) for a read-only field or a value it cannot hold.
    int setValueOfAllRows(const QString& field, const QVariant& value);

    bool updatesPending() const;
    int pendingCount() const;
    RowStatus rowStatus() const; // of the current row
    void applyUpdates();  // posts an edit in progress first; see the class comment
    void cancelUpdates(); // reverts every pending change in memory

    // Values of any view row (0-based), for the grid model; the current row's edit buffer while editing.
    QVariant valueAt(int row, int column) const;
    QString displayTextAt(int row, int column) const;
    bool isNullAt(int row, int column) const;

    // Internal access for Field.
    QueryData* data() const { return d.get(); }

Q_SIGNALS:
    // Everything changed (open, close, refresh, sort, filter, field order/visibility/labels).
    void aboutToReset();
    void reset();
    void aboutToInsertRows(int first, int last);
    void rowsInserted(int first, int last);
    void aboutToRemoveRows(int first, int last);
    void rowsRemoved(int first, int last);
    // Values of a view row changed (edit buffer, post, cancel, refreshRecord, applied updates read back).
    void rowChanged(int row);
    // Values of the view rows first..last changed (setValueOfAllRows).
    void rowsChanged(int first, int last);
    // The cursor moved to another view row (-1 = none).
    void currentRowChanged(int row);
    void stateChanged(db::DatasetState state);

protected:
    // Table uses these to build its statement.
    virtual QString statementText() const;

private:
    // Runs the statement and replaces the rows; on failure nothing changes.
    void load(bool refreshing);

    friend class Field;
    friend class QueryData;
    std::unique_ptr<QueryData> d;
};

} // namespace db

Q_DECLARE_OPERATORS_FOR_FLAGS(db::LocateOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(db::FilterOptions)
