// Internal state of a Query: the rows stored per column, the sorted and filtered orders, the cursor, the
// edit buffer and the pending cached changes. Not part of the public interface.
#pragma once

#include "platform/db/Query.h"
#include "platform/db/SqlText.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cstring>
#include <string>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace db {

enum class Store : quint8 { Int, Double, Text, Bytes };

// How text is compared: as stored, by upper case (accents kept), or by upper case without accents.
enum class Fold : quint8 { None, Upper, Loose };

// While loading, the distinct texts of a column read as UTF-8: an open-addressing table of (hash, id) over a
// copy of their bytes, so a repeated text costs one hash and one comparison, and neither a conversion nor an
// allocation. Ids are dense from 0 in the order the texts were first seen.
class Utf8Interner {
public:
    static constexpr quint32 NotFound = 0xFFFFFFFFu;
    quint32 find(const char* text, qsizetype size, size_t hash) const;
    void insert(const char* text, qsizetype size, size_t hash); // takes the next id
    // The text of the id equals these bytes.
    bool equals(quint32 id, const char* text, qsizetype size) const
    {
        const quint32 from = m_offset[id];
        return qsizetype(m_offset[id + 1] - from) == size && std::memcmp(m_bytes.data() + from, text, size_t(size)) == 0;
    }
    quint32 count() const { return quint32(m_offset.size() - 1); }
    void clear();

private:
    void grow();
    std::vector<quint64> m_slots;      // (upper half of the hash << 32) | (id + 1); 0 = empty
    std::string m_bytes;               // the texts one after another
    std::vector<quint32> m_offset{0};  // where each id's text starts; one more entry for the end
};

// One column of every row. Text is a dictionary of distinct values plus one id per row, so repeated values
// (supplier names, the shop's own data on every row) take four bytes a row.
struct ColumnData {
    FieldType type = FieldType::Unknown;
    Store store = Store::Text;
    std::vector<qint64> ints;   // integers, Booleans, dates (Julian day), times (ms of day), timestamps
    std::vector<double> reals;  // float, numeric, money
    std::vector<quint32> ids;   // text: index into dict
    std::vector<QString> dict;
    std::vector<QByteArray> bytes;
    std::vector<bool> nulls;

    // Loading: repeated texts share one dictionary entry while that pays off. Texts read straight from the
    // driver's UTF-8 are looked up by their bytes, so a repeated one costs no conversion and no allocation.
    QHash<QString, quint32> intern;
    Utf8Interner internUtf8;
    quint32 lastUtf8Id = Utf8Interner::NotFound; // the text of the previous row: joined rows often repeat it
    bool interning = true;

    // Lazy caches over dict (folded texts per id; sort rank per id).
    std::vector<QString> folded[3];
    std::vector<quint8> foldedReady[3];
    std::vector<quint32> rank;
    bool rankValid = false;

    void reserve(size_t n);
    void appendNull();
    void append(const QVariant& value); // value already of the column's canonical type, or null
    // Loading from the driver's own text, already parsed (ints: as stored; see append()).
    void appendInt(qint64 value)
    {
        nulls.push_back(false);
        ints.push_back(value);
    }
    void appendReal(double value)
    {
        nulls.push_back(false);
        reals.push_back(value);
    }
    void appendUtf8(const char* text, qsizetype size)
    {
        nulls.push_back(false);
        ids.push_back(addUtf8(text, size));
    }
    void set(int row, const QVariant& value);
    QVariant get(int row) const;
    bool isNull(int row) const { return nulls[size_t(row)]; }
    quint32 addText(const QString& text);
    quint32 addUtf8(const char* text, qsizetype size);
    const QString& foldedText(quint32 id, Fold fold);
    const std::vector<quint32>& sortRank();
    void invalidateCaches() { rankValid = false; }
    void finishLoading(bool keepCapacity = false); // keepCapacity: more rows are to be appended
};

// Folding of a text for comparisons.
QString foldText(const QString& text, Fold fold);

namespace detail {
struct FilterExpr;
double parseMoneyText(const QString& text);
QStringList splitNames(const QString& text); // "a;b", "a,b"
QString quoteColumn(const QString& name, Driver driver); // a name as the server reported it

// The rows of a statement as a new QueryData-shaped set of columns.
struct Loaded {
    std::vector<FieldDef> defs;
    std::vector<ColumnData> cols;
    int rows = 0;
};

// `expectedRows` sizes the columns when the driver cannot tell the row count up front (0 = unknown). Without
// `readOrigins` the fields' tables are left as the driver told them (a part read beside the one that asks);
// with `keepCapacity` the columns keep their room for the rows of the parts to be appended.
Loaded loadRows(QSqlQuery& qq, Connection& connection, int expectedRows, bool readOrigins = true,
                bool keepCapacity = false);
} // namespace detail

enum : quint8 { RowUnchanged = 0, RowModified, RowInserted, RowDeleted, RowDropped };

// The rows with pending cached changes, in the order they were first changed (the order applyUpdates writes
// them). A flag per row answers "is it pending?" and removes it without a search, so posting N rows costs
// O(N); a removed row leaves a stale entry in the order, dropped the next time the order is read.
class PendingRows {
public:
    bool contains(int row) const { return size_t(row) < m_flag.size() && m_flag[size_t(row)]; }
    bool empty() const { return m_count == 0; }
    int size() const { return m_count; }
    void add(int row)
    {
        if (contains(row))
            return;
        if (size_t(row) >= m_flag.size())
            m_flag.resize(std::max(size_t(row) + 1, m_flag.size() * 2), 0);
        m_flag[size_t(row)] = 1;
        m_order.push_back(row);
        ++m_count;
    }
    void remove(int row)
    {
        if (!contains(row))
            return;
        m_flag[size_t(row)] = 0;
        --m_count;
        if (!m_order.empty() && m_order.back() == row)
            m_order.pop_back();
        else
            m_stale = true;
    }
    void clear()
    {
        m_order.clear();
        m_flag.clear();
        m_count = 0;
        m_stale = false;
    }
    // The pending rows in order.
    const std::vector<int>& rows()
    {
        if (m_stale) {
            // A row removed and added again appears twice: keep its last entry, where it now belongs.
            std::vector<int> kept;
            kept.reserve(size_t(m_count));
            for (size_t i = m_order.size(); i-- > 0;) {
                const int row = m_order[i];
                if (m_flag[size_t(row)] == 1) {
                    m_flag[size_t(row)] = 2;
                    kept.push_back(row);
                }
            }
            std::reverse(kept.begin(), kept.end());
            for (int row : kept)
                m_flag[size_t(row)] = 1;
            m_order = std::move(kept);
            m_stale = false;
        }
        return m_order;
    }

private:
    std::vector<int> m_order;
    std::vector<quint8> m_flag; // per stored row: 1 = pending
    int m_count = 0;
    bool m_stale = false;
};

class QueryData {
public:
    explicit QueryData(Query* owner) : q(owner) {}

    Query* q;
    Connection* connection = nullptr;

    QString sqlText;
    detail::ParsedStatement parsed;
    Params params;
    qint64 affected = -1;

    // Fields
    std::vector<FieldDef> defs;       // per result column
    std::vector<int> fieldOrder;      // position -> column
    QHash<QString, int> fieldIndex;   // lower-case name -> column (first of that name)
    bool hasOriginInfo = false;       // the driver told the real table of each column

    // Rows
    std::vector<ColumnData> cols;
    int rowCount = 0;
    int lastLoadedRows = 0;           // rows of the last open, to size the next one (refresh, reopening)
    std::vector<quint8> status;
    std::vector<int> sorted;          // live rows in index order
    std::vector<int> view;            // sorted rows that pass the filter
    int cur = -1;                     // index into view
    bool bofFlag = true;
    bool eofFlag = true;
    DatasetState state = DatasetState::Inactive;

    // Edit buffer
    int editRow = -1;
    std::vector<QVariant> buffer;
    std::vector<bool> bufferTouched;

    // Pending cached changes
    PendingRows pending;
    std::unordered_map<int, std::vector<QVariant>> originals;
    std::unordered_map<int, std::vector<bool>> assigned;

    // Options
    PartedRead parted;
    bool cached = false;
    QString keyFieldsText;
    QString updatingTableName;
    QString indexText;
    struct SortKey {
        int column;
        bool descending;
    };
    std::vector<SortKey> sortKeys;
    QString filterText;
    std::shared_ptr<detail::FilterExpr> filterExpr;
    bool filterOn = false;
    FilterOptions filterOpts;

    // Field settings batched (FieldSettingsBatch): depth, and whether the views were told a change began.
    int fieldBatch = 0;
    bool fieldBatchChanged = false;

    // Server defaults of the updating table, per column (null = none), read on the first insert after open.
    bool defaultValues = true;
    bool defaultsLoaded = false;
    std::vector<QVariant> serverDefaults;

    // ---- helpers ----
    bool active() const { return state != DatasetState::Inactive; }
    void requireActive() const;
    void requireRow() const;
    int column(const QString& name) const; // -1 when absent
    int columnOrThrow(const QString& name) const;
    int physical(int viewRow) const { return view[size_t(viewRow)]; }
    int currentPhysical() const { return cur >= 0 && cur < int(view.size()) ? view[size_t(cur)] : -1; }
    QVariant value(int row, int col) const; // the edit buffer for the row being edited
    bool isNull(int row, int col) const;
    QVariant currentValue(int col) const;
    void setBufferValue(int col, const QVariant& canonical);

    QVariant convert(int col, const QVariant& value) const; // to the canonical type; throws Error
    QString asString(int col, const QVariant& v) const;
    QString displayText(int col, const QVariant& v) const;

    void rebuildSorted();
    void rebuildView();
    std::function<bool(int)> compileFilter() const; // empty function = no filter
    void setCursor(int viewRow, bool notify = true);
    // Stores a value as the driver returned it (read-backs, refreshRecord).
    void storeRaw(int row, int col, const QVariant& raw);

    // Cached updates: the table that receives them, its key and the dataset columns it has.
    QString resolveUpdatingTable() const;
    QStringList resolveKeyFields(const QString& table) const;
    std::vector<bool> writableColumns(const QString& table) const;
    // The column of the updating table a field writes to (its origin column when the server told it).
    QString targetColumn(int col) const
    {
        const FieldDef& f = defs[size_t(col)];
        return f.originTable.isEmpty() || f.originColumn.isEmpty() ? f.name : f.originColumn;
    }
    QList<int> keyColumns() const; // empty when no key can be found (no error)
    void loadServerDefaults();
    void emitCurrent();
};

} // namespace db
