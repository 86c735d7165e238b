/*
 * Stores one result column by type, with a parallel null flag per row. Integers, booleans, dates,
 * times and timestamps are held as numbers, alongside doubles, byte arrays, and texts held as ids
 * into a dictionary. While a column loads, addText and addUtf8 reuse the id of a text already
 * seen; both give that up once the dictionary reaches 4096 texts over fewer than 8192 rows.
 * finishLoading ends interning for good and trims spare capacity. Text columns also keep lazily
 * folded copies of each dictionary text and a cached sort rank per text, which set marks stale.
 */
#include "platform/db/QueryData.h"
#include "platform/rtl/Text.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace db {

namespace {

constexpr qint64 MsPerDay = 86400000;

qint64 encodeDateTime(const QDateTime& dt)
{
    const QDateTime local = dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
    // Milliseconds since Julian day 0 in local time: day 2 at one second past midnight gives
    // 2*86400000 + 1000 = 172801000. Converting first puts UTC and local inputs on the same scale.
    return local.date().toJulianDay() * MsPerDay + local.time().msecsSinceStartOfDay();
}

QDateTime decodeDateTime(qint64 v)
{
    // Division truncates toward zero, so a negative value needs the fix below. For -1, day is 0
    // and ms is -1, corrected to day -1 and ms 86399999, the last millisecond of the day before.
    qint64 day = v / MsPerDay;
    qint64 ms = v % MsPerDay;
    if (ms < 0) {
        ms += MsPerDay;
        --day;
    }
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// Upper case without accents for the Latin-1 range by table; other texts go the long way.
struct LooseTable {
    char16_t map[256];
    LooseTable()
    {
        for (int i = 0; i < 256; ++i) {
            const QString s{QChar(char16_t(i))};
            const QString k = rtl::searchKey(s);
            // A code whose key is not exactly one character keeps itself, so the table never
            // changes the text's length.
            map[i] = k.size() == 1 ? k.at(0).unicode() : char16_t(i);
        }
    }
};

} // namespace

QString foldText(const QString& text, Fold fold)
{
    switch (fold) {
    case Fold::None: return text;
    case Fold::Upper: return text.toUpper();
    case Fold::Loose: {
        // Built once, on first use.
        static const LooseTable table;
        QString out(text.size(), Qt::Uninitialized);
        char16_t* dst = reinterpret_cast<char16_t*>(out.data());
        const char16_t* src = reinterpret_cast<const char16_t*>(text.constData());
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Any character beyond Latin-1 discards the partial result and folds the whole text
            // with rtl::searchKey.
            if (src[i] > 0xFF)
                return rtl::searchKey(text);
            dst[i] = table.map[src[i]];
        }
        return out;
    }
    }
    return text;
}

void ColumnData::reserve(size_t n)
{
    nulls.reserve(n);
    switch (store) {
    case Store::Int: ints.reserve(n); break;
    case Store::Double: reals.reserve(n); break;
    case Store::Text: ids.reserve(n); break;
    case Store::Bytes: bytes.reserve(n); break;
    }
}

quint32 ColumnData::addText(const QString& text)
{
    if (interning) {
        auto it = intern.constFind(text);
        if (it != intern.constEnd())
            return it.value();
        const quint32 id = quint32(dict.size());
        dict.push_back(text);
        intern.insert(text, id);
        // Mostly distinct values (descriptions, barcodes): stop paying for the hash.
        if (dict.size() == 4096 && ids.size() < 4096 * 2) {
            interning = false;
            intern.clear();
            intern.squeeze();
        }
        return id;
    }
    dict.push_back(text);
    return quint32(dict.size() - 1);
}

quint32 Utf8Interner::find(const char* text, qsizetype size, size_t hash) const
{
    if (m_slots.empty())
        return NotFound;
    // The slot count is a power of two, so the mask wraps the probe. insert keeps the table at
    // most half full, so the linear probe always reaches an empty slot and the loop ends.
    const size_t mask = m_slots.size() - 1;
    const quint64 tag = quint64(quint32(hash >> 32)) << 32;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const quint64 slot = m_slots[i];
        if (slot == 0)
            return NotFound;
        // A slot packs the hash's high 32 bits above id + 1, so 0 means empty. A matching tag only
        // picks a candidate; equals confirms the bytes.
        if ((slot & 0xFFFFFFFF00000000ull) == tag) {
            const quint32 id = quint32(slot) - 1;
            if (equals(id, text, size))
                return id;
        }
    }
}

void Utf8Interner::insert(const char* text, qsizetype size, size_t hash)
{
    // Grows before the table would pass half full; on an empty table the first insert allocates
    // 1024 slots.
    if ((count() + 1) * 2 > m_slots.size())
        grow();
    const quint32 id = count();
    m_bytes.append(text, size_t(size));
    // The text with a given id spans m_offset[id] to m_offset[id + 1] in m_bytes.
    m_offset.push_back(quint32(m_bytes.size()));
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    while (m_slots[i] != 0)
        i = (i + 1) & mask;
    m_slots[i] = (quint64(quint32(hash >> 32)) << 32) | (id + 1);
}

void Utf8Interner::grow()
{
    m_slots.assign(std::max<size_t>(1024, m_slots.size() * 2), 0);
    const size_t mask = m_slots.size() - 1;
    for (quint32 id = 0; id < count(); ++id) {
        // Hashes are recomputed from the stored bytes with the same qHashBits the callers use, so
        // each text lands where find will look for it.
        const size_t hash = qHashBits(m_bytes.data() + m_offset[id], m_offset[id + 1] - m_offset[id]);
        size_t i = hash & mask;
        while (m_slots[i] != 0)
            i = (i + 1) & mask;
        m_slots[i] = (quint64(quint32(hash >> 32)) << 32) | (id + 1);
    }
}

void Utf8Interner::clear()
{
    // Swapping with empty containers gives the memory back, which clearing alone would keep.
    std::vector<quint64>().swap(m_slots);
    std::string().swap(m_bytes);
    m_offset.assign(1, 0);
    m_offset.shrink_to_fit();
}

quint32 ColumnData::addUtf8(const char* text, qsizetype size)
{
    // Once the dictionary holds texts the interner never saw, interner ids would no longer match
    // dictionary ids.
    if (!interning || internUtf8.count() != dict.size()) { // the latter: texts also came another way
        dict.push_back(QString::fromUtf8(text, size));
        return quint32(dict.size() - 1);
    }
    // Consecutive rows with the same text skip hashing altogether.
    if (lastUtf8Id != Utf8Interner::NotFound && internUtf8.equals(lastUtf8Id, text, size))
        return lastUtf8Id;
    const size_t hash = qHashBits(text, size_t(size));
    const quint32 found = internUtf8.find(text, size, hash);
    if (found != Utf8Interner::NotFound) {
        lastUtf8Id = found;
        return found;
    }
    // Only a new distinct text is converted. The interner's ids are the dictionary's: the column interns
    // its texts from the first row on.
    const quint32 id = quint32(dict.size());
    dict.push_back(QString::fromUtf8(text, size));
    internUtf8.insert(text, size, hash);
    lastUtf8Id = id;
    // Mostly distinct values (descriptions, barcodes): stop paying for the table. The dictionary will have
    // about one text a row: room for them at once rather than doubling.
    if (dict.size() == 4096 && ids.size() < 4096 * 2) {
        interning = false;
        internUtf8.clear();
        lastUtf8Id = Utf8Interner::NotFound;
        dict.reserve(std::max(dict.size(), ids.capacity()));
    }
    return id;
}

void ColumnData::appendNull()
{
    // Each store gets a placeholder, so every vector keeps one entry per row and get and set can
    // index by row.
    nulls.push_back(true);
    switch (store) {
    case Store::Int: ints.push_back(0); break;
    case Store::Double: reals.push_back(0); break;
    case Store::Text: ids.push_back(0); break;
    case Store::Bytes: bytes.emplace_back(); break;
    }
}

void ColumnData::append(const QVariant& v)
{
    if (v.isNull()) {
        appendNull();
        return;
    }
    nulls.push_back(false);
    switch (store) {
    case Store::Int:
        switch (type) {
        case FieldType::Boolean: ints.push_back(v.toBool() ? 1 : 0); break;
        case FieldType::Date: ints.push_back(v.toDate().toJulianDay()); break;
        case FieldType::Time: ints.push_back(v.toTime().msecsSinceStartOfDay()); break;
        case FieldType::Timestamp: ints.push_back(encodeDateTime(v.toDateTime())); break;
        default: ints.push_back(v.toLongLong()); break;
        }
        break;
    case Store::Double: reals.push_back(v.toDouble()); break;
    case Store::Text: ids.push_back(addText(v.toString())); break;
    case Store::Bytes: bytes.push_back(v.toByteArray()); break;
    }
}

void ColumnData::finishLoading(bool keepCapacity)
{
    intern.clear();
    intern.squeeze();
    internUtf8.clear();
    lastUtf8Id = Utf8Interner::NotFound;
    interning = false;
    if (keepCapacity)
        return;
    // The row count may not have been known while reading: give back what the vectors grew well beyond it.
    auto fit = [](auto& v) {
        // Shrinks only past one eighth spare: size 1000 with capacity 2048 is trimmed, while
        // capacity 1120 is kept.
        if (v.capacity() > v.size() + v.size() / 8)
            v.shrink_to_fit();
    };
    fit(dict);
    fit(ints);
    fit(reals);
    fit(ids);
    fit(bytes);
    fit(nulls);
}

void ColumnData::set(int row, const QVariant& v)
{
    const size_t r = size_t(row);
    if (v.isNull()) {
        nulls[r] = true;
        return;
    }
    const bool wasNull = nulls[r];
    nulls[r] = false;
    switch (store) {
    case Store::Int:
        switch (type) {
        case FieldType::Boolean: ints[r] = v.toBool() ? 1 : 0; break;
        case FieldType::Date: ints[r] = v.toDate().toJulianDay(); break;
        case FieldType::Time: ints[r] = v.toTime().msecsSinceStartOfDay(); break;
        case FieldType::Timestamp: ints[r] = encodeDateTime(v.toDateTime()); break;
        default: ints[r] = v.toLongLong(); break;
        }
        break;
    case Store::Double: reals[r] = v.toDouble(); break;
    case Store::Text: {
        const QString s = v.toString();
        // An unchanged text keeps its id. A changed one gets a new id, and the old dictionary
        // entry stays.
        if (wasNull || ids[r] >= dict.size() || dict[ids[r]] != s)
            ids[r] = addText(s);
        break;
    }
    case Store::Bytes: bytes[r] = v.toByteArray(); break;
    }
    // Rank is keyed by dictionary id, so a new or changed entry makes the cached order stale.
    rankValid = false;
}

QVariant ColumnData::get(int row) const
{
    const size_t r = size_t(row);
    if (nulls[r])
        return QVariant();
    switch (store) {
    case Store::Int:
        switch (type) {
        case FieldType::Boolean: return bool(ints[r]);
        case FieldType::Date: return QDate::fromJulianDay(ints[r]);
        case FieldType::Time: return QTime::fromMSecsSinceStartOfDay(int(ints[r]));
        case FieldType::Timestamp: return decodeDateTime(ints[r]);
        case FieldType::Integer: return int(ints[r]);
        default: return QVariant::fromValue(qlonglong(ints[r]));
        }
    case Store::Double: return reals[r];
    case Store::Text: return dict[ids[r]];
    case Store::Bytes: return bytes[r];
    }
    return QVariant();
}

const QString& ColumnData::foldedText(quint32 id, Fold fold)
{
    if (fold == Fold::None)
        return dict[id];
    const int f = int(fold);
    auto& cache = folded[f];
    auto& ready = foldedReady[f];
    // The cache grows to the dictionary size on demand, so texts added after an earlier call get
    // slots. Growing moves the cached strings, so a reference returned earlier does not outlive a
    // call that grows the cache.
    if (ready.size() < dict.size()) {
        cache.resize(dict.size());
        ready.resize(dict.size(), 0);
    }
    if (!ready[id]) {
        cache[id] = foldText(dict[id], fold);
        ready[id] = 1;
    }
    return cache[id];
}

const std::vector<quint32>& ColumnData::sortRank()
{
    // Reused while no set has happened since and the dictionary has not grown.
    if (rankValid && rank.size() == dict.size())
        return rank;
    const size_t n = dict.size();
    // Order: letters first ignoring case and accents, then accents/case as a tie-break; the first four
    // folded characters packed in an integer settle most comparisons without touching the strings.
    std::vector<QString> keys(n);
    std::vector<quint64> prefix(n);
    for (size_t i = 0; i < n; ++i) {
        keys[i] = foldText(dict[i], Fold::Loose);
        quint64 p = 0;
        for (int k = 0; k < 4; ++k)
            p = (p << 16) | (k < keys[i].size() ? keys[i].at(k).unicode() : 0);
        prefix[i] = p;
    }
    std::vector<quint32> idx(n);
    std::iota(idx.begin(), idx.end(), 0u);
    std::sort(idx.begin(), idx.end(), [&](quint32 a, quint32 b) {
        if (prefix[a] != prefix[b])
            return prefix[a] < prefix[b];
        const int c = keys[a].compare(keys[b]);
        if (c != 0)
            return c < 0;
        const int d = dict[a].compare(dict[b]);
        if (d != 0)
            return d < 0;
        // The index as the last tie-break makes the comparator a strict total order.
        return a < b;
    });
    rank.assign(n, 0);
    quint32 r = 0;
    for (size_t k = 0; k < n; ++k) {
        // Equal texts share a rank, which matters when interning stopped and duplicates sit under
        // different ids. For a dictionary of b, a, b, the ids sort to 1, 0, 2, giving ranks a=0,
        // b=1, b=1.
        if (k > 0 && dict[idx[k]] != dict[idx[k - 1]])
            ++r;
        rank[idx[k]] = r;
    }
    rankValid = true;
    return rank;
}

} // namespace db
