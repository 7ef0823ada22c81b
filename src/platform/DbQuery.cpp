/*
 * Reads a MySQL result into an in-memory list of rows, moves a current row through it, and writes
 * edits back as INSERT, UPDATE and DELETE statements. Rows arrive whole from a stored result,
 * batch by batch from a stream, or from a caller's callback; they are kept as raw column text and
 * converted to QVariant when asked for. Sorting, filtering and re-reading reorder or replace the
 * row pointers, so the position is carried across by bookmark, not by index. An edit lives in a
 * separate buffer until post() has written it to the server. StoredProc builds on Query: it looks
 * up a procedure's parameters, calls it and puts its result set into a Query.
 */
#include "platform/DbQuery.h"
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <limits>
#include <mysql.h>
#include <string_view>
#include <utility>

namespace db {

// A row is read from raw and m_lengths until values is set; from then on values is the row's
// content and raw is out of date. Rows are held by pointer, so sorting and filtering move pointers
// while lenOffset keeps leading to the right lengths.
struct Query::Row {
    MYSQL_ROW raw = nullptr;              // points into the stored result
    std::size_t lenOffset = 0;            // first column length in m_lengths
    std::unique_ptr<QVariantList> values; // set once a row was appended or edited
    // Stays with the row through sorting and filtering; refresh() hands it on to the new copy of
    // the row. 0 stands for "no row" in bookmark() and rowOfBookmark().
    Bookmark id = 0;
    std::size_t seq = 0; // place in read order, for lifting a filter
    // Where the row's search text lies in the query's m_searchText (-1: not yet
    // built since the row was read or changed).
    mutable qsizetype searchAt = -1;
    mutable qsizetype searchLen = 0;
};

namespace {

// Chooses how convert() will read the column's text. Types not listed, JSON for example, are read
// as text.
FieldType mapType(const MYSQL_FIELD& f) {
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_YEAR:
    case MYSQL_TYPE_BIT:
        return FieldType::Integer;
    case MYSQL_TYPE_LONGLONG:
        return FieldType::LargeInt;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return FieldType::Float;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return FieldType::Decimal;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return FieldType::Date;
    case MYSQL_TYPE_TIME:
        return FieldType::Time;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return FieldType::DateTime;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR:
        // Text and binary columns share these type codes; character set 63, MySQL's binary one,
        // tells them apart.
        return f.charsetnr == 63 ? FieldType::Blob : FieldType::String;
    default:
        return FieldType::String;
    }
}

// The server writes dates and times in fixed forms: "yyyy-mm-dd", "hh:mm:ss" and
// "yyyy-mm-dd hh:mm:ss", the times with ".f" to ".ffffff" when the column keeps
// fractions. Read by hand: a format string costs many times the rest of a row.
// Anything else (the zero date, a TIME beyond a day) gives an invalid value.
int digitsAt(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        // Unsigned arithmetic makes one test do for both ends: a character below '0' wraps round
        // to a huge number, which is also above 9.
        const unsigned d = unsigned(p[i]) - '0';
        if (d > 9)
            return -1;
        v = v * 10 + int(d);
    }
    return v;
}

QDate parseDate(const char* p, unsigned long len) {
    // The length is tested first, so that p[4] and p[7] lie inside the data. Text after the tenth
    // character is ignored, which lets convert() pass a whole "yyyy-mm-dd hh:mm:ss".
    if (len < 10 || p[4] != '-' || p[7] != '-')
        return {};
    const int y = digitsAt(p, 4), m = digitsAt(p + 5, 2), d = digitsAt(p + 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return {};
    return QDate(y, m, d); // invalid for the zero date
}

QTime parseTime(const char* p, unsigned long len) {
    if (len < 8 || p[2] != ':' || p[5] != ':')
        return {};
    const int h = digitsAt(p, 2), m = digitsAt(p + 3, 2), s = digitsAt(p + 6, 2);
    if (h < 0 || m < 0 || s < 0)
        return {};
    int ms = 0;
    if (len > 9 && p[8] == '.') {
        // Milliseconds from the first three fraction digits, as Qt keeps them.
        int scale = 100;
        // Each digit weighs a tenth of the one before: ".25" gives 2 * 100 + 5 * 10 = 250 ms.
        // Digits after the third are dropped, not rounded, so ".9996" gives 999.
        for (unsigned long i = 9; i < len && i < 12; ++i, scale /= 10) {
            const unsigned d = unsigned(p[i]) - '0';
            if (d > 9)
                return {};
            ms += int(d) * scale;
        }
    }
    return QTime(h, m, s, ms); // invalid beyond 23:59:59
}

// Orders two values for sort(), filterRows() and locate(). Null comes before everything else and
// equals null. The type of a decides how both are read, so b should hold the same type. Callers
// may use the sign of the result alone: the byte array and text branches need not return exactly
// -1 or 1.
int compareValues(const QVariant& a, const QVariant& b) {
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    switch (a.typeId()) {
    case QMetaType::LongLong: {
        qlonglong x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case QMetaType::Double: {
        double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: {
        auto c = QVariant::compare(a, b);
        return c == QPartialOrdering::Less ? -1 : (c == QPartialOrdering::Greater ? 1 : 0);
    }
    case QMetaType::QByteArray:
        return a.toByteArray().compare(b.toByteArray());
    default:
        break;
    }
    // Decimal's type id is given out at run time, so it cannot be a case label above.
    if (a.metaType() == QMetaType::fromType<Decimal>()) {
        Decimal x = a.value<Decimal>(), y = b.value<Decimal>();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Text is ordered without regard to case, so "abc" and "ABC" are ties here; locate() compares
    // text itself for that reason.
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

} // namespace

Query::Query(Connection* connection, bool readOnly, QObject* parent)
    : QObject(parent), m_connection(connection), m_readOnly(readOnly) {
    Decimal::registerMetaType();
}

// Releases directly instead of through close(), so no signals go out from an object being
// destroyed.
Query::~Query() {
    releaseResult();
}

// Closes the query but keeps the parameters: setProcName() sets :n once and uses it for two
// statements.
void Query::setSql(const QString& sql) {
    close();
    m_sql = sql;
}

// Names are compared without case. Setting "ID" after "id" replaces the value and keeps the key's
// first spelling, so one parameter cannot be stored twice through here.
void Query::setParam(const QString& name, const QVariant& value) {
    for (auto it = m_params.begin(); it != m_params.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    m_params.insert(name, value);
}

QVariant Query::param(const QString& name) const {
    for (auto it = m_params.begin(); it != m_params.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

// Drops the rows and what their pointers lead to, and an unposted edit with them. The state and
// the current row are left alone and no signal is sent: the caller sets those.
void Query::releaseResult() {
    // A progressive read still under way has to be ended first, because until then the session is
    // taken up by its unread rows.
    if (m_stream) {
        endFetch({});
        try {
            m_connection->drainPendingResults(m_streamSql);
        } catch (const DbError&) { // the rows read are dropped: their end is of no interest
        }
    }
    m_blocks.clear();
    m_blockUsed = m_blockSize = 0;
    m_rows.clear();
    m_filteredOut.clear();
    m_keep.reset();
    m_searchText.truncate(0); // its room serves the next read
    m_lengths.clear();
    m_fields.clear();
    m_editBuffer.reset();
    m_editRow = -1;
    // Stored rows point into this result, so it is freed after m_rows has been emptied.
    if (m_result) {
        mysql_free_result(m_result);
        m_result = nullptr;
    }
}

// Closes before it runs the statement, so a failing statement leaves the query closed; refresh()
// goes the other way round. Parameters are bound anew on each call.
void Query::open() {
    if (!m_connection)
        throw DbError(0, QStringLiteral("The query has no connection"), m_sql);
    close();
    const QString text = m_connection->bindParams(m_sql, m_params, m_marker);
    MYSQL_RES* r = m_connection->queryResult(text);
    if (!r)
        throw DbError(0, QStringLiteral("The statement returned no rows to open"), text);
    takeResult(r);
}

void Query::readFields(MYSQL_RES* r) {
    const unsigned int n = mysql_num_fields(r);
    MYSQL_FIELD* fs = mysql_fetch_fields(r);
    m_fields.reserve(n);
    // A name repeating an earlier one of the result (case ignored) becomes name_1,
    // then name_2, so that every column stays reachable by name.
    QHash<QString, int> repeats;
    for (unsigned int i = 0; i < n; ++i) {
        const MYSQL_FIELD& f = fs[i];
        FieldDef d;
        d.name = QString::fromUtf8(f.name, int(f.name_length));
        // The count before this column is the suffix: id, ID, id become id, ID_1, id_2.
        if (const int seen = repeats[d.name.toLower()]++; seen > 0)
            d.name += QLatin1Char('_') + QString::number(seen);
        d.table = QString::fromUtf8(f.org_table, int(f.org_table_length));
        // The column's own name, without alias or suffix: post() and deleteRow() need it, as the
        // server does not know the names made up above.
        d.originalName = QString::fromUtf8(f.org_name, int(f.org_name_length));
        d.type = mapType(f);
        d.primaryKey = (f.flags & PRI_KEY_FLAG) != 0;
        d.autoIncrement = (f.flags & AUTO_INCREMENT_FLAG) != 0;
        d.notNull = (f.flags & NOT_NULL_FLAG) != 0;
        d.length = int(f.length);
        d.charLength = d.length;
        // The server gives the length in bytes at the character set's widest. A VARCHAR(50) in
        // utf8mb4 reports 200, and 200 / 4 gives back 50 characters.
        if (d.type == FieldType::String)
            if (const MARIADB_CHARSET_INFO* cs = mariadb_get_charset_by_nr(f.charsetnr))
                if (cs->char_maxlen > 1)
                    d.charLength = d.length / int(cs->char_maxlen);
        d.decimals = int(f.decimals);
        m_fields.push_back(d);
    }
}

// Takes ownership of r, which releaseResult() frees later. As the result is stored whole on the
// client, its row pointers stay valid that long and the text need not be copied. Works on a closed
// query too, which is how StoredProc uses it.
void Query::takeResult(MYSQL_RES* r) {
    releaseResult();
    m_result = r;
    readFields(r);
    const unsigned int n = mysql_num_fields(r);
    const auto count = std::size_t(mysql_num_rows(r));
    m_rows.reserve(count);
    m_lengths.reserve(count * n);
    // The lengths array belongs to the row just fetched, so addRow() copies it before the next
    // fetch.
    while (MYSQL_ROW raw = mysql_fetch_row(r))
        addRow(raw, mysql_fetch_lengths(r), n);
    startBrowse();
}

// Puts freshly read rows on show. Filtering comes before the signals, so listeners first see the
// list as filtered; the sort is forgotten, since the rows are in read order, and refresh() applies
// it again afterwards.
void Query::startBrowse() {
    setState(State::Browse);
    m_sortField.clear();
    m_sortOrder = Qt::AscendingOrder;
    m_current = -1;
    if ((m_filtered && m_filterRecord) || m_viewFilter)
        filterRows();
    emit opened();
    emit rowsChanged();
    first();
}

// Fills the query from a callback instead of a statement. next() writes one view per field and
// returns false at the end; a view with a null pointer is a NULL. With keep set, the bytes must
// live as long as keep does; without it they need to last only until they are copied, before the
// next call. rows merely sizes the reserves.
void Query::openRows(std::vector<FieldDef> fields, std::size_t rows,
                     const std::function<bool(QByteArrayView* cells)>& next,
                     std::shared_ptr<const void> keep) {
    close();
    // close() returns at once on an inactive query, so the release is done here as well. It must
    // come before the two assignments below, which it would otherwise undo.
    releaseResult();
    m_fields = std::move(fields);
    m_keep = std::move(keep);
    const auto n = unsigned(m_fields.size());
    m_rows.reserve(rows);
    m_lengths.reserve(rows * n);
    std::vector<QByteArrayView> cells(n);
    std::vector<const char*> raw(n);
    std::vector<unsigned long> lens(n);
    while (next(cells.data())) {
        for (unsigned c = 0; c < n; ++c) {
            raw[c] = cells[c].data();
            lens[c] = (unsigned long)(cells[c].size());
        }
        if (m_keep) {
            // Here the text stays where it is: the block holds just the array of field pointers,
            // laid out as a MYSQL_ROW.
            auto** fields = reinterpret_cast<char**>(blockSpace(n * sizeof(char*)));
            for (unsigned c = 0; c < n; ++c)
                fields[c] = const_cast<char*>(raw[c]);
            addRow(fields, lens.data(), n);
        } else {
            addRow(keepRow(raw.data(), lens.data(), n), lens.data(), n);
        }
    }
    startBrowse();
}

// Registers a row whose raw pointers must already be lasting ones. The lengths of all rows lie end
// to end in m_lengths: with 3 columns the third row starts at offset 6.
void Query::addRow(MYSQL_ROW raw, const unsigned long* lens, unsigned int n) {
    auto row = std::make_unique<Row>();
    row->raw = raw;
    row->lenOffset = m_lengths.size();
    // Ids run on from one read to the next instead of starting again, so a bookmark from earlier
    // rows does not hit an unrelated new one.
    row->id = m_nextId++;
    row->seq = m_nextSeq++;
    m_lengths.insert(m_lengths.end(), lens, lens + n);
    m_rows.push_back(std::move(row));
}

// Copies a row into one piece of block memory: first the pointer array, then the texts, each
// closed by a zero byte. With 8-byte pointers, "ab" and "c" take 16 + 3 + 2 = 21 bytes.
// rowContains() profits from the texts lying side by side. A NULL field takes no text space and
// keeps a null pointer, apart from the empty text.
char** Query::keepRow(const char* const* raw, const unsigned long* lens, unsigned int n) {
    std::size_t bytes = n * sizeof(char*);
    for (unsigned int c = 0; c < n; ++c)
        bytes += raw[c] ? lens[c] + 1 : 0;
    char* base = blockSpace(bytes);
    auto** fields = reinterpret_cast<char**>(base);
    char* data = base + n * sizeof(char*);
    for (unsigned int c = 0; c < n; ++c) {
        if (!raw[c]) {
            fields[c] = nullptr;
            continue;
        }
        std::memcpy(data, raw[c], lens[c]);
        data[lens[c]] = '\0';
        fields[c] = data;
        data += lens[c] + 1;
    }
    return fields;
}

// Hands out memory from large blocks, so that a row does not cost an allocation for its text.
// There is no giving back of single pieces; whole blocks go in releaseResult() or with the old
// rows in refresh().
char* Query::blockSpace(std::size_t bytes) {
    // Rounds up to a multiple of the pointer size, since the next piece starts with a pointer
    // array: 21 bytes become 24 where pointers have 8.
    bytes = (bytes + alignof(char*) - 1) & ~(alignof(char*) - 1);
    if (m_blocks.empty() || m_blockUsed + bytes > m_blockSize) {
        // A block has 1 MiB, or more when a single row needs it. The rest of the previous block is
        // left unused, and that block stays in place, so pointers into it remain valid.
        m_blockSize = std::max<std::size_t>(std::size_t(1) << 20, bytes);
        m_blocks.emplace_back(new char[m_blockSize]);
        m_blockUsed = 0;
    }
    char* base = m_blocks.back().get() + m_blockUsed;
    m_blockUsed += bytes;
    return base;
}

// Opens the query with its first batch of rows and leaves the rest on the server's side of the
// session, to be read by fetchMore() as the list is walked. rowCount() therefore grows until the
// end is reached.
void Query::openProgressive() {
    if (!m_connection)
        throw DbError(0, QStringLiteral("The query has no connection"), m_sql);
    // A filtered list needs every row to decide which show: it is read whole.
    if ((m_filtered && m_filterRecord) || m_viewFilter) {
        open();
        return;
    }
    close();
    const QString text = m_connection->bindParams(m_sql, m_params, m_marker);
    MYSQL_RES* r = m_connection->queryResult(text, true);
    if (!r)
        throw DbError(0, QStringLiteral("The statement returned no rows to open"), text);
    // Has to run before m_stream is set: with a stream in place it would end the very read that is
    // about to begin.
    releaseResult();
    m_stream = r;
    m_streamSql = text;
    readFields(r);
    // Until the rows are read the session is this query's: whatever else runs on it
    // first reads the rest.
    m_connection->setPendingRead([this] { finishFetch(); });
    setState(State::Browse);
    m_sortField.clear();
    m_sortOrder = Qt::AscendingOrder;
    m_current = -1;
    // With 0 ms this reads one batch, up to 256 rows, so that first() below has a row to stand on.
    fetchMore(0);
    emit opened();
    emit rowsChanged();
    first();
}

// Adds rows from the stream and returns whether more may follow. The clock is looked at after each
// batch of 256 rows, so one batch is read even with 0. A false return can still have added rows,
// so callers check rowCount() again. rowsChanged() is sent when the end is reached, not after
// batches before it.
bool Query::fetchMore(int milliseconds) {
    if (!m_stream)
        return false;
    QElapsedTimer t;
    t.start();
    const unsigned int n = mysql_num_fields(m_stream);
    bool more = true;
    do {
        for (int i = 0; i < 256; ++i) {
            MYSQL_ROW raw = mysql_fetch_row(m_stream);
            if (!raw) {
                more = false;
                break;
            }
            const unsigned long* lens = mysql_fetch_lengths(m_stream);
            // The row lives only until the next fetch.
            addRow(keepRow(raw, lens, n), lens, n);
        }
    } while (more && t.elapsed() < milliseconds);
    if (!more) {
        // The end of the rows, or a failure part-way (a lost session): the failure is
        // thrown as the connection throws any other.
        if (mysql_errno(m_connection->handle()) != 0) {
            const QString error = QString::fromUtf8(mysql_error(m_connection->handle()));
            try {
                // The stream is ended in the handler before the error goes on: later calls then
                // return false instead of reading a failed result again, and the message stays in
                // m_fetchError. The rows read so far are kept.
                m_connection->throwError(m_streamSql);
            } catch (...) {
                endFetch(error);
                throw;
            }
        }
        // The result must be freed before the session can give out whatever follows it, so the
        // order of these two calls matters.
        endFetch({});
        m_connection->drainPendingResults(m_streamSql);
        emit rowsChanged();
    }
    return more;
}

// Reads the rest of a progressive open, and returns at once when no stream is open. Called by
// whatever needs the complete list (sorting, locating, filtering, editing, going to the last row)
// and by the connection before it runs another statement.
void Query::finishFetch() {
    while (fetchMore(std::numeric_limits<int>::max())) {
    }
}

void Query::endFetch(const QString& error) {
    if (!m_stream)
        return;
    mysql_free_result(m_stream); // reads what is left of the rows
    // Cleared at once, as m_stream being set is what marks a read as still under way.
    m_stream = nullptr;
    m_fetchError = error;
    // The hook holds this query's address, so it must be gone before the query is, and before
    // another reader sets its own.
    m_connection->setPendingRead({});
}

// Drops an unposted edit without writing it. On a query that is already inactive it does nothing
// and sends no signals.
void Query::close() {
    if (m_state == State::Inactive)
        return;
    releaseResult();
    m_searchText = QByteArray(); // kept across re-reads only
    setState(State::Inactive);
    m_current = -1;
    // Both ends are set, so a loop that runs until eof() makes no pass over a closed query.
    m_eof = m_bof = true;
    emit closed();
    emit rowsChanged();
}

// Runs the statement again and swaps in the new rows, while bookmarks, sort and current row carry
// over. Old and new rows exist side by side until the bookmarks have been passed on.
void Query::refresh() {
    finishFetch();
    if (!isOpen()) {
        open();
        return;
    }
    if (!m_connection)
        throw DbError(0, QStringLiteral("The query has no connection"), m_sql);
    // Written before the statement runs, so that the new rows already contain the edit.
    if (m_editBuffer)
        post();
    // The statement runs before the old rows go: a failed re-read leaves the list as it was.
    const QString text = m_connection->bindParams(m_sql, m_params, m_marker);
    MYSQL_RES* r = m_connection->queryResult(text);
    if (!r)
        throw DbError(0, QStringLiteral("The statement returned no rows to open"), text);

    // A row keeps its bookmark when it comes back with the same primary key (rows
    // without one keep the bookmark of the row at their place in the list).
    const QString table = updateTable();
    std::vector<int> keyCols;
    for (int i = 0; i < fieldCount(); ++i)
        if (m_fields[std::size_t(i)].primaryKey && m_fields[std::size_t(i)].table == table)
            keyCols.push_back(i);
    // Taken now because takeResult() resets the current row and the sort.
    const Bookmark current = bookmark();
    const int row = m_current;
    const QString sortField = m_sortField;
    const Qt::SortOrder order = m_sortOrder;

    // The old rows stay readable until the new ones have their bookmarks: their keys
    // are compared where they lie, not copied.
    struct OldResult {
        // Frees the old result on each way out of refresh(), exceptions included, now that
        // m_result no longer owns it.
        MYSQL_RES* result;
        ~OldResult() {
            if (result)
                mysql_free_result(result);
        }
    } oldResult{std::exchange(m_result, nullptr)};
    // Whatever the old rows point into moves out along with them. takeResult() calls
    // releaseResult(), which would free it if it were still in the members.
    const std::vector<std::unique_ptr<char[]>> oldBlocks = std::move(m_blocks);
    const std::shared_ptr<const void> oldKeep = std::move(m_keep);
    const std::vector<std::unique_ptr<Row>> oldRows = std::move(m_rows);
    const std::vector<unsigned long> oldLengths = std::move(m_lengths);
    m_blocks.clear();
    m_rows.clear();
    m_lengths.clear();

    takeResult(r);
    // Sorted before the matching below: in the same order as before, the old and new rows mostly
    // pair up one to one.
    if (!sortField.isEmpty() && hasField(sortField))
        sort(sortField, order);
    std::vector<int> sameKeys;
    for (int c : keyCols)
        if (c < fieldCount() && m_fields[std::size_t(c)].primaryKey)
            sameKeys.push_back(c);
    // Keys are compared by column number, so the new result must have its key columns at the same
    // places; otherwise rows are paired by position.
    if (!keyCols.empty() && sameKeys == keyCols) {
        QByteArray ta, tb;
        // Gives a key column's text without copying when the row is as read. An edited row must go
        // through values, as its raw text is the one from before the edit. The view may point into
        // t, hence the two buffers ta and tb: a comparison needs both sides at once.
        auto part = [](const Row& x, const std::vector<unsigned long>& lens, int c, QByteArray& t) {
            if (x.values) {
                t = (*x.values)[c].toString().toUtf8();
                return QByteArrayView(t);
            }
            const char* p = x.raw[c];
            return p ? QByteArrayView(p, qsizetype(lens[x.lenOffset + std::size_t(c)])) : QByteArrayView();
        };
        auto same = [&](const Row& n, const Row& o) {
            for (int c : keyCols)
                if (part(n, m_lengths, c, ta) != part(o, oldLengths, c, tb))
                    return false;
            return true;
        };
        auto hashOf = [&](const Row& x, const std::vector<unsigned long>& lens) {
            std::size_t h = 0;
            for (int c : keyCols)
                h = qHash(part(x, lens, c, ta), h);
            return h;
        };
        // A list read again mostly comes back as it was: each row is first compared
        // with the old row after the last one matched; from the first row that
        // differs on, the old rows are found by their keys' hashes, the first not yet
        // taken (a list of tens of thousands of rows is read again after every pause
        // in typing).
        struct OldKey {
            std::size_t hash;
            std::size_t at;
            bool operator<(const OldKey& o) const { return hash < o.hash; }
        };
        std::vector<OldKey> byHash;
        // Marks old rows whose bookmark has been passed on, so that two new rows cannot end up
        // with the same one.
        std::vector<char> taken(oldRows.size(), 0);
        std::size_t next = 0;
        bool inOrder = true;
        // With old keys 1, 2, 3, 4 and new keys 1, 2, 4, 5, rows 1 and 2 match in step. Row 4
        // differs from old row 3, so the hash list is built and finds it at old index 3. Row 5
        // finds nothing and keeps its new bookmark.
        for (int i = 0; i < rowCount(); ++i) {
            Row& n = *m_rows[std::size_t(i)];
            if (inOrder && next < oldRows.size() && same(n, *oldRows[next])) {
                n.id = oldRows[next]->id;
                taken[next++] = 1;
                continue;
            }
            if (inOrder) {
                inOrder = false;
                byHash.reserve(oldRows.size());
                for (std::size_t k = 0; k < oldRows.size(); ++k)
                    byHash.push_back({hashOf(*oldRows[k], oldLengths), k});
                // Stable, so that among equal hashes the earlier old row is tried first.
                std::stable_sort(byHash.begin(), byHash.end());
            }
            const std::size_t h = hashOf(n, m_lengths);
            // Equal hashes do not prove equal keys, so same() decides for each candidate.
            for (auto it = std::lower_bound(byHash.begin(), byHash.end(), OldKey{h, 0});
                 it != byHash.end() && it->hash == h; ++it)
                if (!taken[it->at] && same(n, *oldRows[it->at])) {
                    n.id = oldRows[it->at]->id;
                    taken[it->at] = 1;
                    break;
                }
        }
    } else {
        for (int i = 0; i < rowCount() && std::size_t(i) < oldRows.size(); ++i)
            m_rows[std::size_t(i)]->id = oldRows[std::size_t(i)]->id;
    }
    // When the current row is gone, the position is kept instead, limited to the new end: row 9 of
    // a list that now has 5 rows becomes row 4.
    if (!gotoBookmark(current) && row >= 0 && !isEmpty())
        moveTo(std::min(row, rowCount() - 1));
    emit afterRefresh();
}

qint64 Query::execSql() {
    if (!m_connection)
        throw DbError(0, QStringLiteral("The query has no connection"), m_sql);
    return m_connection->execute(m_sql, m_params, m_marker);
}

QStringList Query::fieldNames() const {
    QStringList l;
    for (const auto& f : m_fields)
        l << f.name;
    return l;
}

int Query::fieldIndex(const QString& name) const {
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Signals even when the number stays the same: after a delete, the same index holds a different
// row.
void Query::setCurrent(int row) {
    m_current = row;
    emit currentChanged(row);
}

// An edit in progress is dropped here and in last(), whereas next(), prior() and moveTo() post it.
// In an empty list both ends are set and the current row is -1.
void Query::first() {
    if (m_editBuffer)
        cancel();
    m_bof = true;
    m_eof = m_rows.empty();
    setCurrent(m_rows.empty() ? -1 : 0);
}

void Query::last() {
    finishFetch();
    if (m_editBuffer)
        cancel();
    m_eof = true;
    m_bof = m_rows.empty();
    setCurrent(m_rows.empty() ? -1 : rowCount() - 1);
}

void Query::next() {
    if (m_editBuffer)
        post();
    // Reads on only when the step would leave the rows read so far.
    while (m_current + 1 >= rowCount() && fetchMore(0)) {
    }
    if (m_current + 1 < rowCount()) {
        m_bof = false;
        setCurrent(m_current + 1);
    } else {
        // Set by the attempt to go past the last row, not by arriving on it; this is what lets a
        // loop on !eof() visit the last row.
        m_eof = true;
    }
}

void Query::prior() {
    if (m_editBuffer)
        post();
    if (m_current > 0) {
        m_eof = false;
        setCurrent(m_current - 1);
    } else {
        m_bof = true;
    }
}

// Reads batches until the row exists or the stream ends. Outside the list it returns false and
// leaves the position and any edit untouched.
bool Query::moveTo(int row) {
    while (row >= rowCount() && fetchMore(0)) {
    }
    if (row < 0 || row >= rowCount())
        return false;
    if (m_editBuffer)
        post();
    m_bof = row == 0;
    m_eof = false;
    setCurrent(row);
    return true;
}

// Turns a column's text into the value handed out. A null pointer is SQL NULL and gives an invalid
// QVariant; an empty text is not the same and goes through the conversion of its type.
QVariant Query::convert(const FieldDef& f, const char* data, unsigned long len) const {
    if (!data)
        return {};
    // Wraps the text without copying it, which is fine for the parsing below; a Blob is copied
    // because the caller may keep it longer than the rows.
    const QByteArray bytes = QByteArray::fromRawData(data, qsizetype(len));
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::LargeInt: {
        bool ok = false;
        qlonglong v = bytes.toLongLong(&ok);
        if (!ok && !bytes.isEmpty()) { // BIT columns arrive as raw big-endian bytes
            v = 0;
            // The first byte ends up highest: the bytes 1 and 2 give 1 * 256 + 2 = 258.
            for (char ch : bytes)
                v = (v << 8) | quint8(ch);
        }
        return v;
    }
    case FieldType::Float:
        return bytes.toDouble();
    case FieldType::Decimal:
        return QVariant::fromValue(Decimal::fromUtf8(data, len));
    case FieldType::Date: {
        const QDate d = parseDate(data, len);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::Time: {
        const QTime t = parseTime(data, len);
        // A time that QTime cannot hold, such as 25:10:00, reads as midnight and not as null,
        // unlike an unreadable date.
        return t.isValid() ? QVariant(t) : QVariant(QTime(0, 0));
    }
    case FieldType::DateTime: {
        const QDate d = parseDate(data, len);
        // The time starts after "yyyy-mm-dd ", that is at offset 11. Without it t stays invalid
        // and the whole value becomes null.
        const QTime t = len > 11 && data[10] == ' ' ? parseTime(data + 11, len - 11) : QTime();
        return d.isValid() && t.isValid() ? QVariant(QDateTime(d, t)) : QVariant();
    }
    case FieldType::Blob:
        return QByteArray(data, qsizetype(len));
    case FieldType::String:
        return QString::fromUtf8(data, qsizetype(len));
    }
    return {};
}

QVariant Query::value(int row, int column) const {
    if (column < 0 || column >= fieldCount())
        return {};
    // Tested before the row range: during an append the edited row is number rowCount(), just past
    // the stored ones.
    if (m_editBuffer && row == m_editRow)
        return (*m_editBuffer->values)[column];
    if (row < 0 || row >= rowCount())
        return {};
    const Row& r = *m_rows[std::size_t(row)];
    if (r.values)
        return (*r.values)[column];
    return convert(m_fields[std::size_t(column)], r.raw[column],
                   m_lengths[r.lenOffset + std::size_t(column)]);
}

// Gives the stored text, leaving an unposted edit out of account; value() shows the edit.
QByteArray Query::rawValue(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= fieldCount())
        return {};
    const Row& r = *m_rows[std::size_t(row)];
    if (r.values)
        return (*r.values)[column].toString().toUtf8();
    return rawView(row, column).toByteArray();
}

// For rows that were not edited or appended, since those have no raw text to point to. The view
// borrows the row's memory and ends with it, at a close or re-read.
QByteArrayView Query::rawView(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= fieldCount())
        return {};
    const Row& r = *m_rows[std::size_t(row)];
    Q_ASSERT(!r.values);
    const char* p = r.values ? nullptr : r.raw[column];
    return p ? QByteArrayView(p, qsizetype(m_lengths[r.lenOffset + std::size_t(column)])) : QByteArrayView();
}

// Reads the edited row while there is an edit, which for an append is not the current row. An
// unknown name throws, where an unknown column number gives null.
QVariant Query::value(const QString& field) const {
    const int i = fieldIndex(field);
    if (i < 0)
        throw DbError(0, QStringLiteral("Field '%1' not found").arg(field), m_sql);
    return value(m_editBuffer ? m_editRow : m_current, i);
}

QString Query::asString(const QString& field) const {
    QVariant v = value(field);
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    // QDateTime's default text has a T between date and time; this form matches what the server
    // writes, less the fraction.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString();
}
qlonglong Query::asInteger(const QString& field) const {
    QVariant v = value(field);
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().truncated();
    // The cast drops the fraction: 2.7 gives 2 and -2.7 gives -2.
    if (v.typeId() == QMetaType::Double)
        return qlonglong(v.toDouble());
    return v.toLongLong();
}
double Query::asFloat(const QString& field) const {
    return value(field).toDouble();
}
Decimal Query::asDecimal(const QString& field) const {
    QVariant v = value(field);
    if (v.isNull())
        return {};
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    if (v.typeId() == QMetaType::Double)
        return Decimal::fromDouble(v.toDouble());
    return Decimal::fromString(v.toString());
}
QDateTime Query::asDateTime(const QString& field) const {
    QVariant v = value(field);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return v.toDateTime();
}
QDate Query::asDate(const QString& field) const {
    QVariant v = value(field);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}
bool Query::asBoolean(const QString& field) const {
    QVariant v = value(field);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        // Other text counts as false, "yes" included. Case and surrounding blanks do not matter.
        return s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("y");
    }
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return !v.value<Decimal>().isZero();
    return v.toLongLong() != 0;
}

Query::Bookmark Query::bookmark() const {
    return (m_current >= 0 && m_current < rowCount()) ? m_rows[std::size_t(m_current)]->id : 0;
}

// Searches the visible rows one by one; a row hidden by a filter gives -1.
int Query::rowOfBookmark(Bookmark b) const {
    if (b == 0)
        return -1;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->id == b)
            return int(i);
    return -1;
}

bool Query::gotoBookmark(Bookmark b) {
    return moveTo(rowOfBookmark(b));
}

bool Query::locate(const QString& field, const QVariant& v, LocateOptions options) {
    return locate(QStringList{field}, QVariantList{v}, options);
}

// Moves to the first row in which all the given fields match, and returns false with the position
// unchanged when there is none. Rows hidden by a filter are not searched.
bool Query::locate(const QStringList& fields, const QVariantList& values, LocateOptions options) {
    finishFetch(); // every row takes part
    std::vector<int> cols;
    for (const auto& f : fields) {
        int i = fieldIndex(f);
        if (i < 0)
            throw DbError(0, QStringLiteral("Field '%1' not found").arg(f), m_sql);
        cols.push_back(i);
    }
    const Qt::CaseSensitivity cs =
        options.testFlag(CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int r = 0; r < rowCount(); ++r) {
        bool match = true;
        for (std::size_t k = 0; k < cols.size() && match; ++k) {
            const QVariant have = value(r, cols[k]);
            // A value missing from the list reads as null, and null matches nothing but a null
            // field.
            const QVariant& want = values.value(int(k));
            if (want.isNull() || have.isNull()) {
                match = want.isNull() && have.isNull();
            } else if (options.testFlag(PartialKey) ||
                       m_fields[std::size_t(cols[k])].type == FieldType::String) {
                const QString h = have.metaType() == QMetaType::fromType<Decimal>()
                                      ? have.value<Decimal>().toString()
                                      : have.toString();
                const QString w = want.metaType() == QMetaType::fromType<Decimal>()
                                      ? want.value<Decimal>().toString()
                                      : want.toString();
                match = options.testFlag(PartialKey) ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
            } else {
                QVariant w = want;
                // compareValues() reads both sides as Decimal here, so a wanted integer or text is
                // turned into one first.
                if (have.metaType() == QMetaType::fromType<Decimal>() && w.metaType() != have.metaType())
                    w = QVariant::fromValue(Decimal::fromString(w.toString()));
                match = compareValues(have, w) == 0;
            }
        }
        if (match) {
            moveTo(r);
            return true;
        }
    }
    return false;
}

// Reorders the visible rows and remembers field and order for filterRows() and refresh(). An empty
// field name forgets the sort but leaves the rows as they stand.
void Query::sort(const QString& field, Qt::SortOrder order) {
    finishFetch(); // every row takes part
    if (m_editBuffer)
        post();
    if (field.isEmpty()) {
        m_sortField.clear();
        return;
    }
    const int col = fieldIndex(field);
    if (col < 0)
        throw DbError(0, QStringLiteral("Field '%1' not found").arg(field), m_sql);
    const Bookmark keep = bookmark();
    // Values are converted once per row up front, instead of twice in every comparison.
    std::vector<std::pair<QVariant, std::size_t>> keys;
    keys.reserve(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        keys.emplace_back(value(int(i), col), i);
    std::stable_sort(keys.begin(), keys.end(), [order](const auto& a, const auto& b) {
        int c = compareValues(a.first, b.first);
        // Descending turns the comparison round and not the finished list, so rows with equal
        // values keep their order either way.
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    std::vector<std::unique_ptr<Row>> sorted;
    sorted.reserve(m_rows.size());
    for (auto& k : keys)
        sorted.push_back(std::move(m_rows[k.second]));
    m_rows = std::move(sorted);
    m_sortField = m_fields[std::size_t(col)].name;
    m_sortOrder = order;
    emit rowsChanged();
    if (!gotoBookmark(keep))
        first();
}

// ---- editing ------------------------------------------------------------

void Query::requireOpen() const {
    if (!isOpen())
        throw DbError(0, QStringLiteral("The dataset is not open"), m_sql);
}

void Query::requireEditable() const {
    requireOpen();
    if (m_readOnly)
        throw DbError(0, QStringLiteral("The dataset is read only"), m_sql);
}

// Picks the one table that edits go to: the one set explicitly, else that of the first key column,
// else the first table named by a column. In a join, columns of the other tables are not written.
// Empty when no column comes from a table.
QString Query::updateTable() const {
    if (!m_updateTable.isEmpty())
        return m_updateTable;
    for (const auto& f : m_fields)
        if (f.primaryKey && !f.table.isEmpty())
            return f.table;
    for (const auto& f : m_fields)
        if (!f.table.isEmpty())
            return f.table;
    return {};
}

// The new row stays in the buffer, outside m_rows, until post() has inserted it; the current row
// does not move, so cancel() has nothing to restore.
void Query::append() {
    finishFetch(); // every row takes part
    requireEditable();
    if (m_editBuffer)
        post();
    m_editBuffer = std::make_unique<Row>();
    m_editBuffer->values = std::make_unique<QVariantList>();
    for (int i = 0; i < fieldCount(); ++i)
        m_editBuffer->values->append(QVariant());
    m_editBuffer->id = m_nextId++;
    m_editRow = rowCount(); // a new row after the last one
    m_modified.clear();
    setState(State::Insert);
}

// Copies the current row's values into the buffer, leaving the stored row as the record of the old
// ones. With an edit or append already under way it returns and keeps that one.
void Query::edit() {
    finishFetch(); // every row takes part
    requireEditable();
    if (m_editBuffer)
        return;
    if (m_current < 0)
        throw DbError(0, QStringLiteral("There is no row to edit"), m_sql);
    m_editBuffer = std::make_unique<Row>();
    m_editBuffer->values = std::make_unique<QVariantList>();
    for (int i = 0; i < fieldCount(); ++i)
        m_editBuffer->values->append(value(m_current, i));
    m_editBuffer->id = m_rows[std::size_t(m_current)]->id;
    m_editRow = m_current;
    m_modified.clear();
    setState(State::Edit);
}

// Starts an edit by itself when there is none, with the checks and exceptions of edit(). The name
// is looked up first, so an unknown one does not begin an edit.
void Query::setValue(const QString& field, const QVariant& v) {
    const int i = fieldIndex(field);
    if (i < 0)
        throw DbError(0, QStringLiteral("Field '%1' not found").arg(field), m_sql);
    if (!m_editBuffer)
        edit();
    (*m_editBuffer->values)[i] = v;
    // Marked as changed even when the value equals the old one; post() writes the marked columns
    // alone.
    m_modified.insert(i);
    emit rowChanged(m_editRow);
    emit fieldChanged(i);
}

void Query::cancel() {
    if (!m_editBuffer)
        return;
    m_editBuffer.reset();
    m_editRow = -1;
    m_modified.clear();
    setState(State::Browse);
    emit rowChanged(m_current);
}

// Writes the buffer to the server and only then into the list. If the statement throws, the
// buffer, the changed columns and the state are still there, so the edit can be corrected and
// posted again or cancelled.
void Query::post() {
    if (!m_editBuffer)
        return;
    // Runs before the columns are collected, so values set by the handler are written too.
    if (beforePost)
        beforePost();
    if (!m_editBuffer) // the handler cancelled
        return;
    const QString table = updateTable();
    if (table.isEmpty())
        throw DbError(0, QStringLiteral("The dataset has no table to write to"), m_sql);
    QList<int> keys;
    for (int i = 0; i < fieldCount(); ++i)
        if (m_fields[std::size_t(i)].primaryKey && m_fields[std::size_t(i)].table == table)
            keys << i;
    auto colName = [this](int i) {
        const auto& f = m_fields[std::size_t(i)];
        return Connection::quoteName(f.originalName.isEmpty() ? f.name : f.originalName);
    };
    QList<int> cols;
    for (int i : m_modified)
        if (m_fields[std::size_t(i)].table == table)
            cols << i;
    // Puts the columns in field order, so the same changes give the same statement text.
    std::sort(cols.begin(), cols.end());
    if (m_state == State::Insert) {
        QStringList names, vals;
        for (int i : cols) {
            names << colName(i);
            vals << Connection::literal((*m_editBuffer->values)[i]);
        }
        // With no column set this becomes INSERT INTO t () VALUES (), which MySQL accepts as a row
        // of defaults.
        m_connection->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(Connection::quoteName(table), names.join(QStringLiteral(", ")),
                                       vals.join(QStringLiteral(", "))));
        // The server chose this key, so it is fetched at once; without it a later UPDATE or DELETE
        // of the row would have no key to find it by.
        for (int k : keys)
            if (m_fields[std::size_t(k)].autoIncrement && !m_modified.contains(k))
                (*m_editBuffer->values)[k] = qlonglong(m_connection->lastInsertId());
        // Gives the row the last place in read order. Otherwise it would jump to the front of an
        // unsorted list when a filter is lifted.
        m_editBuffer->seq = m_nextSeq++;
        // The move leaves m_editBuffer empty, so moveTo() below does not post a second time.
        m_rows.push_back(std::move(m_editBuffer));
        m_editRow = -1;
        m_modified.clear();
        setState(State::Browse);
        emit rowsChanged();
        moveTo(rowCount() - 1);
        emit afterPost();
        return;
    }
    if (keys.isEmpty())
        throw DbError(
            0, QStringLiteral("The table %1 has no primary key to write the row back by").arg(table), m_sql);
    // Without changed columns no statement is sent, yet the edit ends in the normal way and
    // afterPost() is sent.
    if (!cols.isEmpty()) {
        QStringList sets, where;
        for (int i : cols)
            sets << colName(i) + QStringLiteral(" = ") + Connection::literal((*m_editBuffer->values)[i]);
        // The WHERE part takes the key from before the edit: changing id from 5 to 7 must give SET
        // id = 7 WHERE id = 5.
        for (int k : keys)
            where << colName(k) + QStringLiteral(" = ") + Connection::literal(rowValueBeforeEdit(k));
        const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                   .arg(Connection::quoteName(table), sets.join(QStringLiteral(", ")),
                                        where.join(QStringLiteral(" AND ")));
        m_connection->execute(update);
        // No row with the old key was found, so the edit is not taken into the list and the buffer
        // stays.
        if (m_connection->lastMatchedRows() == 0)
            throw RowVanishedError(update);
    }
    Row& row = *m_rows[std::size_t(m_current)];
    row.values = std::move(m_editBuffer->values);
    // The text built for rowContains() still shows the old values; -1 has it built again at the
    // next search.
    row.searchAt = -1;
    m_editBuffer.reset();
    m_editRow = -1;
    m_modified.clear();
    setState(State::Browse);
    emit rowChanged(m_current);
    emit afterPost();
}

// Reads the stored row past the edit buffer, which value() would return for this row.
QVariant Query::rowValueBeforeEdit(int column) const {
    const Row& r = *m_rows[std::size_t(m_current)];
    if (r.values)
        return (*r.values)[column];
    return convert(m_fields[std::size_t(column)], r.raw[column],
                   m_lengths[r.lenOffset + std::size_t(column)]);
}

// Deletes on the server first and takes the row out of the list when that has worked. An edit
// under way is dropped, so the key values below come from the stored row.
void Query::deleteRow() {
    finishFetch(); // every row takes part
    requireEditable();
    cancel();
    if (m_current < 0)
        throw DbError(0, QStringLiteral("There is no row to delete"), m_sql);
    const QString table = updateTable();
    QStringList where;
    for (int i = 0; i < fieldCount(); ++i) {
        const auto& f = m_fields[std::size_t(i)];
        if (f.primaryKey && f.table == table)
            where << Connection::quoteName(f.originalName) + QStringLiteral(" = ") +
                         Connection::literal(value(m_current, i));
    }
    if (where.isEmpty())
        throw DbError(0, QStringLiteral("The table %1 has no primary key to delete the row by").arg(table),
                      m_sql);
    const QString del = QStringLiteral("DELETE FROM %1 WHERE %2")
                            .arg(Connection::quoteName(table), where.join(QStringLiteral(" AND ")));
    if (m_connection->execute(del) == 0)
        throw RowVanishedError(del);
    m_rows.erase(m_rows.begin() + m_current);
    emit rowsChanged();
    // The row that moved up becomes current; after deleting the last one it is the new last row,
    // or -1 when the list is empty.
    if (m_current >= rowCount())
        m_current = rowCount() - 1;
    m_eof = m_rows.empty();
    setCurrent(m_current);
    emit afterDelete();
}

void Query::setState(State s) {
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

namespace {

// Copies n bytes, a to z made upper case eight at a time; returns the bytes or-ed
// together (a byte at or above 0x80 means other than ASCII, whose copy is not
// folded: the caller folds that text as a whole).
quint64 foldAscii(const uchar* in, std::size_t n, uchar* out) {
    constexpr quint64 ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    quint64 all = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 x;
        std::memcpy(&x, in + i, 8);
        all |= x;
        // The high bit of each byte from 'a' up, and of each byte above 'z': no
        // carry crosses bytes below 0x80.
        const quint64 fromA = x + ones * (0x80 - 'a'), aboveZ = x + ones * (0x80 - 'z' - 1);
        // Per byte, the sums add 0x1F and 0x05. 'a' (0x61) gives 0x80 and 0x66, so just the first
        // high bit is set; shifted right by 2 it is 0x20, and 0x61 ^ 0x20 = 0x41, 'A'. '{' (0x7B)
        // gives 0x9A and 0x80, both bits set, and stays as it is.
        x ^= ((fromA & ~aboveZ) & highs) >> 2;
        std::memcpy(out + i, &x, 8);
    }
    for (; i < n; ++i) {
        const uchar u = in[i];
        all |= u;
        // The last up to 7 bytes. The cast to uchar wraps characters below 'a' to large values, so
        // one comparison covers both ends.
        out[i] = uchar(u - (uchar(u - 'a') < 26 ? 'a' - 'A' : 0));
    }
    return all;
}

} // namespace

// Folds the keyword the way rowContains() folds the rows; a key made otherwise may miss matches.
// Do it once per search, not per row.
QByteArray Query::searchKey(const QString& keyword) {
    return keyword.toUpper().toUtf8();
}

// Tells whether a row's upper-case text contains the key, which must come from searchKey(). The
// text is built on the first call for a row and kept for later ones. The "|" after each field
// stops matches across fields: "ab" and "cd" become "AB|CD|", in which "BC" is not found. An empty
// key matches every row in range.
bool Query::rowContains(int row, const QByteArray& key) const {
    if (row < 0 || row >= rowCount())
        return false;
    const Row& r = *m_rows[std::size_t(row)];
    if (r.searchAt < 0) {
        // Built where it is kept, folded while copied: a list filters every row it
        // reads again after each pause in typing, and a text and an upper-case copy
        // per row cost more than the read. Other than ASCII goes through QString's
        // own upper case, as the keyword does.
        const qsizetype at = m_searchText.size();
        bool ascii = true;
        if (r.values) {
            for (int c = 0; c < fieldCount(); ++c) {
                const QVariant& v = (*r.values)[c];
                if (!v.isNull()) {
                    if (v.metaType() == QMetaType::fromType<Decimal>())
                        m_searchText += v.value<Decimal>().toString().toUtf8();
                    else if (v.typeId() == QMetaType::QDateTime)
                        m_searchText +=
                            v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
                    else
                        m_searchText += v.toString().toUtf8();
                }
                m_searchText += '|';
            }
            ascii = false; // folded below, as a whole
        } else {
            const int n = fieldCount();
            const unsigned long* lens = m_lengths.data() + r.lenOffset;
            // One byte per field for its "|", plus the texts.
            qsizetype len = n;
            // A row's fields usually lie one after another, each with one byte
            // after it (the server's rows and this query's copies): then the row
            // is folded in one stretch and the bytes between fields become "|".
            bool together = n > 0;
            for (int c = 0; c < n; ++c) {
                len += qsizetype(lens[c]);
                // A NULL field makes this false and it stays false, so the pointer sum is not done
                // on a null pointer.
                together = together && r.raw[c] && (c == 0 || r.raw[c] == r.raw[c - 1] + lens[c - 1] + 1);
            }
            if (m_searchText.capacity() < at + len) {
                // Room for about the texts of every row read, guessed from this row's.
                const qsizetype rows = qsizetype(m_rows.size() + m_filteredOut.size());
                // Grows once for the list instead of row by row: a first row of 40 bytes among
                // 1000 rows reserves 40000 + 10000 bytes.
                m_searchText.reserve(std::max(at + len, at + len * rows + len * rows / 4));
            }
            m_searchText.resize(at + len);
            uchar* out = reinterpret_cast<uchar*>(m_searchText.data() + at);
            quint64 high = 0;
            if (together) {
                // Copies all but the byte after the last field. For "ab" and "c" len is 5: four
                // bytes give "AB", the byte between and "C", then the loop writes the two "|" to
                // make "AB|C|".
                high = foldAscii(reinterpret_cast<const uchar*>(r.raw[0]), std::size_t(len - 1), out);
                for (int c = 0; c < n; ++c) {
                    out += lens[c];
                    *out++ = '|';
                }
            } else {
                for (int c = 0; c < n; ++c) {
                    if (const char* p = r.raw[c]) {
                        high |= foldAscii(reinterpret_cast<const uchar*>(p), lens[c], out);
                        out += lens[c];
                    }
                    *out++ = '|';
                }
            }
            ascii = (high & 0x8080808080808080ULL) == 0;
        }
        if (!ascii) {
            // Upper case can change the length ("ß" becomes "SS"), so the text is replaced as a
            // whole and searchLen is taken from the result. Folding the ASCII letters beforehand
            // does no harm, as they are upper case already.
            const QByteArray folded =
                QString::fromUtf8(m_searchText.constData() + at, m_searchText.size() - at).toUpper().toUtf8();
            m_searchText.truncate(at);
            m_searchText += folded;
        }
        // An offset and not a pointer, because m_searchText may move when it grows for later rows.
        r.searchAt = at;
        r.searchLen = m_searchText.size() - at;
    }
    // A row's text is short: the first byte found by memchr and the rest compared
    // beats memmem, which sets up its tables afresh on every call.
    return std::string_view(m_searchText.constData() + r.searchAt, std::size_t(r.searchLen))
               .find(std::string_view(key.constData(), std::size_t(key.size()))) != std::string_view::npos;
}

void Query::setFiltered(bool on) {
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (isOpen())
        refilter();
}

// Replaces the view filter, an empty function removing it. Rows are also filtered again when a
// filter goes away, since the rows it hid must return.
void Query::setViewFilter(std::function<bool(const Query&, int)> accept) {
    const bool had = bool(m_viewFilter);
    m_viewFilter = std::move(accept);
    if (isOpen() && (had || m_viewFilter))
        refilter();
}

// Applies the filters anew to an open query. A pending edit is posted first, as filtering changes
// the row numbers the edit relies on. If the current row is now hidden, the first visible one
// becomes current.
void Query::refilter() {
    finishFetch(); // every row takes part
    if (!isOpen())
        return;
    if (m_editBuffer)
        post();
    const Bookmark keep = bookmark();
    filterRows();
    emit rowsChanged();
    if (!gotoBookmark(keep))
        first();
}

// First brings back the hidden rows, then splits the full list again by the present filters. Sends
// no signals and may leave the current row on a different record: callers signal and reposition.
void Query::filterRows() {
    // Rows come back in the list's order: the sort order when sorted (ties and
    // unsorted lists in read order).
    if (!m_filteredOut.empty()) {
        for (auto& r : m_filteredOut)
            m_rows.push_back(std::move(r));
        m_filteredOut.clear();
        const int col = m_sortField.isEmpty() ? -1 : fieldIndex(m_sortField);
        std::vector<std::pair<QVariant, std::size_t>> keys;
        std::vector<std::size_t> order(m_rows.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::vector<QVariant> sortKeys;
        if (col >= 0) {
            sortKeys.reserve(m_rows.size());
            for (std::size_t i = 0; i < m_rows.size(); ++i)
                sortKeys.push_back(value(int(i), col));
        }
        // Sorts row numbers, so the keys read beforehand stay matched to their rows. With rows
        // read as 0, 1, 2 and row 1 hidden, the list stands at 0, 2, 1 here and goes back to 0, 1,
        // 2.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if (col >= 0) {
                const int c = compareValues(sortKeys[a], sortKeys[b]);
                if (c != 0)
                    return m_sortOrder == Qt::AscendingOrder ? c < 0 : c > 0;
            }
            return m_rows[a]->seq < m_rows[b]->seq;
        });
        std::vector<std::unique_ptr<Row>> merged;
        merged.reserve(m_rows.size());
        for (std::size_t i : order)
            merged.push_back(std::move(m_rows[i]));
        m_rows = std::move(merged);
    }
    const bool own = m_filtered && m_filterRecord;
    if (!own && !m_viewFilter)
        return;
    // The predicates see every row at its index while all rows are in place.
    std::vector<char> keep(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        keep[i] = (!own || m_filterRecord(*this, int(i))) && (!m_viewFilter || m_viewFilter(*this, int(i)));
    std::vector<std::unique_ptr<Row>> visible;
    visible.reserve(m_rows.size());
    // A separate pass, because moving a row out leaves a null pointer in m_rows, where a predicate
    // might still look.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        (keep[i] ? visible : m_filteredOut).push_back(std::move(m_rows[i]));
    m_rows = std::move(visible);
    // Keeps the index within the visible rows, so that it is valid until the caller has
    // repositioned.
    m_current = m_rows.empty() ? -1 : std::min(std::max(m_current, 0), rowCount() - 1);
}

// ---- stored procedures --------------------------------------------------

StoredProc::StoredProc(Connection* connection, QObject* parent)
    : QObject(parent), m_connection(connection), m_result(std::make_unique<Query>(connection, true)) {}

StoredProc::~StoredProc() = default;

// Loads the parameter names and modes from the server, with all values null. Any earlier
// parameters are dropped first, so after an exception none are left over from another procedure.
void StoredProc::setProcName(const QString& name) {
    m_name = name;
    m_names.clear();
    m_modes.clear();
    m_values.clear();
    if (name.isEmpty())
        return;
    if (!m_connection)
        throw DbError(0, QStringLiteral("The procedure has no connection"));
    Params p{{QStringLiteral("n"), name}};
    Query q(m_connection, true);
    q.setSql(QStringLiteral(
        "SELECT COUNT(*) AS c FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE() "
        "AND ROUTINE_NAME = :n AND ROUTINE_TYPE = 'PROCEDURE'"));
    q.setParam(QStringLiteral("n"), name);
    q.open();
    // Asked separately because a procedure without parameters and one that does not exist both
    // give an empty parameter list.
    if (q.asInteger(QStringLiteral("c")) == 0)
        throw DbError(1305, QStringLiteral("PROCEDURE %1 does not exist").arg(name));
    q.setSql(QStringLiteral(
        "SELECT PARAMETER_NAME, PARAMETER_MODE FROM information_schema.PARAMETERS "
        "WHERE SPECIFIC_SCHEMA = DATABASE() AND SPECIFIC_NAME = :n AND ROUTINE_TYPE = 'PROCEDURE' "
        "AND ORDINAL_POSITION > 0 ORDER BY ORDINAL_POSITION"));
    q.open();
    for (; !q.eof(); q.next()) {
        m_names << q.asString(QStringLiteral("PARAMETER_NAME"));
        const QString mode = q.asString(QStringLiteral("PARAMETER_MODE")).toUpper();
        // A mode other than OUT or INOUT is taken as IN.
        m_modes << (mode == QLatin1String("OUT")     ? Mode::Out
                    : mode == QLatin1String("INOUT") ? Mode::InOut
                                                     : Mode::In);
        m_values << QVariant();
    }
}

// Sets the values by position: missing ones become null, surplus ones are ignored.
void StoredProc::setParams(const QVariantList& values) {
    for (int i = 0; i < m_values.size(); ++i)
        m_values[i] = values.value(i);
}

// An index outside the parameters is ignored, so setProcName() has to come first.
void StoredProc::setParam(int index, const QVariant& value) {
    if (index >= 0 && index < m_values.size())
        m_values[index] = value;
}

QVariant StoredProc::paramValue(int index) const {
    return m_values.value(index);
}

QVariant StoredProc::paramValue(const QString& name) const {
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return m_values[i];
    return {};
}

// Calls the procedure with IN values written into the statement and the others passed as session
// variables, which are read back afterwards. Parameters (IN 5, OUT) give a call with the arguments
// 5 and @_kp1, followed by SELECT @_kp1.
void StoredProc::execute() {
    if (!m_connection)
        throw DbError(0, QStringLiteral("The procedure has no connection"));
    QStringList args, outVars;
    QList<int> outIndex;
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_modes[i] == Mode::In) {
            args << Connection::literal(m_values[i]);
            continue;
        }
        const QString var = QStringLiteral("@_kp%1").arg(i);
        // An INOUT variable needs its value before the call; an OUT variable is filled by the
        // procedure.
        if (m_modes[i] == Mode::InOut)
            m_connection->execute(QStringLiteral("SET %1 = %2").arg(var, Connection::literal(m_values[i])));
        args << var;
        outVars << var;
        outIndex << i;
    }
    const QString call =
        QStringLiteral("CALL %1(%2)").arg(Connection::quoteName(m_name), args.join(QStringLiteral(", ")));
    m_result->close();
    m_result->setConnection(m_connection);
    // A procedure that returns no rows leaves m_result closed. A result set is stored whole by
    // takeResult(), so the SELECT below does not disturb its rows.
    if (MYSQL_RES* r = m_connection->queryResult(call))
        m_result->takeResult(r);
    if (!outVars.isEmpty()) {
        Query q(m_connection, true);
        q.setSql(QStringLiteral("SELECT ") + outVars.join(QStringLiteral(", ")));
        q.open();
        // Column k of the SELECT belongs to parameter outIndex[k]: with OUT parameters at 1 and 3,
        // column 1 goes to m_values[3].
        for (int k = 0; k < outIndex.size(); ++k)
            m_values[outIndex[k]] = q.value(k);
    }
}

} // namespace db
