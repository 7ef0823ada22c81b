#pragma once
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db {

enum class FieldType { String, Integer, LargeInt, Float, Decimal, Date, Time, DateTime, Blob };

inline bool isNumber(FieldType t) {
    return t == FieldType::Integer || t == FieldType::LargeInt || t == FieldType::Float ||
           t == FieldType::Decimal;
}

inline bool isDate(FieldType t) {
    return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime;
}

struct FieldDef {
    QString name;         // the column's label in the result
    QString table;        // the table it was read from (empty for expressions)
    QString originalName; // the column's name in that table
    FieldType type = FieldType::String;
    bool primaryKey = false;
    bool autoIncrement = false;
    bool notNull = false;
    int length = 0;     // in bytes, as the client reports it
    int charLength = 0; // text columns: the length in characters
    int decimals = 0;
};

// A dataset: the rows of one statement held in memory with typed fields and a
// current row. Values are read from the server's text rows on demand, so opening
// a large list costs little more than fetching it. The editable flavour writes
// appended, edited and deleted rows back to the table of its primary key.
class Query : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum LocateOption { NoOptions = 0, CaseInsensitive = 1, PartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)
    using Bookmark = qint64;

    explicit Query(Connection* connection = nullptr, bool readOnly = false, QObject* parent = nullptr);
    ~Query() override;

    Connection* connection() const { return m_connection; }
    void setConnection(Connection* c) { m_connection = c; }
    bool isReadOnly() const { return m_readOnly; }

    QString sql() const { return m_sql; }
    void setSql(const QString& sql); // closes the query
    // The marker of parameter names in the statement (":" by default).
    QChar paramMarker() const { return m_marker; }
    void setParamMarker(QChar marker) { m_marker = marker; }
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    const Params& params() const { return m_params; }
    void clearParams() { m_params.clear(); }

    void open(); // throws DbError; the first row becomes current
    // Opens as open() does but reads only the first rows before it returns (a report
    // shows its first page while a long statement is still being read). The rest
    // comes by fetchMore, or at once where every row is needed (last, locate, sort,
    // filters, edits, a re-read; next and moveTo read up to the row they go to).
    // Rows come in order, at the end. Until the read ends the session serves nothing
    // else: any other use of the connection first reads the rest.
    void openProgressive();
    // Opens the dataset over rows made in this process instead of read: Fields as a
    // statement's result describes them; Next writes the cells of the next row as
    // the server sends them (one per field, a null view for SQL NULL; copied) and
    // returns false when there is none; about Rows rows come. The statement stays:
    // a re-read asks the server for the same rows. With Keep, the cells are not
    // copied but read where they lie, which must stay as it is while Keep lives:
    // the dataset holds Keep until its rows go.
    void openRows(std::vector<FieldDef> fields, std::size_t rows,
                  const std::function<bool(QByteArrayView* cells)>& next,
                  std::shared_ptr<const void> keep = {});
    bool isFetching() const { return m_stream != nullptr; }
    // Reads rows for about the given time (at least one batch); false once the read
    // has ended. A failure part-way throws and ends the read with the rows so far.
    bool fetchMore(int milliseconds);
    void finishFetch();
    // Why the last progressive read ended early (empty when it read every row).
    QString fetchError() const { return m_fetchError; }
    void close();
    // Re-reads the statement; the current row stays at the same index when it exists.
    void refresh();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    // Runs the statement without reading rows; returns the affected row count.
    qint64 execSql();

    // Fields of the open result.
    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef& fieldDef(int index) const { return m_fields[size_t(index)]; }
    QStringList fieldNames() const;
    int fieldIndex(const QString& name) const; // case-insensitive, -1 when missing
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // Rows and the current row.
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int recNo() const { return m_current; } // -1 when empty
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void last();
    void next();
    void prior();
    bool moveTo(int row);

    // Typed values: String as QString, Integer/LargeInt as qlonglong, Float as
    // double, Decimal as Decimal, Date/Time/DateTime as QDate/QTime/QDateTime,
    // Blob as QByteArray; SQL NULL as an invalid QVariant.
    QVariant value(int row, int column) const;
    QVariant value(int column) const { return value(m_current, column); }
    QVariant value(const QString& field) const; // throws DbError for an unknown field
    bool isNull(const QString& field) const { return value(field).isNull(); }
    QString asString(const QString& field) const;
    qlonglong asInteger(const QString& field) const;
    double asFloat(const QString& field) const;
    Decimal asDecimal(const QString& field) const;
    QDateTime asDateTime(const QString& field) const;
    QDate asDate(const QString& field) const;
    bool asBoolean(const QString& field) const;
    // The field's text exactly as the server sent it (empty for NULL).
    QByteArray rawValue(int row, int column) const;
    // The same without a copy, a null view for NULL, for a row as it was read (not
    // edited here); valid while the query keeps its rows.
    QByteArrayView rawView(int row, int column) const;

    // Bookmarks stay valid across sorting; they die when the query closes.
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark b) const { return rowOfBookmark(b) >= 0; }
    bool gotoBookmark(Bookmark b);

    // Moves to the first row whose fields equal the values; false leaves the row.
    bool locate(const QString& field, const QVariant& value, LocateOptions options = NoOptions);
    bool locate(const QStringList& fields, const QVariantList& values, LocateOptions options = NoOptions);

    // In-memory sort (stable). An empty field name removes the sort order but keeps
    // the rows where they are.
    void sort(const QString& field, Qt::SortOrder order = Qt::AscendingOrder);
    QString sortField() const { return m_sortField; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    bool isSorted() const { return !m_sortField.isEmpty(); }

    // Editing (the editable flavour). The row is written when post() runs: an
    // INSERT for an appended row, an UPDATE by primary key for an edited one.
    QString updateTable() const;
    void setUpdateTable(const QString& table) { m_updateTable = table; }
    void append();
    void edit();
    void setValue(const QString& field, const QVariant& value);
    // A failed post or delete throws and leaves the row as it was: an edited or
    // appended row stays in edit with the user's values. A row that another session
    // deleted meanwhile (the statement matched nothing) throws RowVanishedError.
    void post();
    void cancel();
    void deleteRow();
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    // Runs at the start of every post; throwing from it stops the post (the row
    // stays in edit).
    std::function<void()> beforePost;

    // Client-side record filter: while filtered, only the rows read that the
    // predicate accepts are rows of the dataset (the others wait, in their read
    // order, for the filter to change). The predicate gets a row index as the
    // dataset numbers rows while it runs. Every read applies it again.
    void setFilterRecord(std::function<bool(const Query&, int row)> accept) {
        m_filterRecord = std::move(accept);
    }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }
    void refilter(); // re-applies the predicate, e.g. after its inputs changed
    int totalRowCount() const { return rowCount() + int(m_filteredOut.size()); }
    // A second predicate, owned by whoever shows the dataset (a grid's search panel
    // and column filters): a row stays a row of the dataset only when it passes this
    // one too, whether or not the dataset is filtered. Setting it re-applies both;
    // an empty function removes it.
    void setViewFilter(std::function<bool(const Query&, int row)> accept);
    bool hasViewFilter() const { return bool(m_viewFilter); }
    // True when the row's text holds Key (made by searchKey, once per search): the
    // row's fields as the server sent them (NULL empty), each followed by "|", in
    // upper case; built once per read of the row.
    bool rowContains(int row, const QByteArray& key) const;
    static QByteArray searchKey(const QString& keyword);

signals:
    void opened();
    void closed();
    void currentChanged(int row);
    void rowChanged(int row);
    void rowsChanged();            // rows added, removed, re-read, sorted or filtered
    void stateChanged();           // state() changed
    void fieldChanged(int column); // a field of the row in edit was set
    void afterPost();
    void afterDelete();
    void afterRefresh();

private:
    struct Row;
    friend class StoredProc;
    void takeResult(MYSQL_RES* result); // adopts a stored result as this query's rows
    void readFields(MYSQL_RES* result);
    void addRow(char** raw, const unsigned long* lengths, unsigned int count);
    // Copies a row whose cells live only for now to where the query keeps it.
    char** keepRow(const char* const* raw, const unsigned long* lengths, unsigned int count);
    // Room for Bytes more in the blocks where the query keeps rows.
    char* blockSpace(std::size_t bytes);
    void startBrowse(); // the rows are in: the first becomes current
    void endFetch(const QString& error);
    void releaseResult();
    void setCurrent(int row);
    int rowOfBookmark(Bookmark b) const;
    QVariant convert(const FieldDef& f, const char* data, unsigned long len) const;
    void requireEditable() const;
    void requireOpen() const;
    QVariant rowValueBeforeEdit(int column) const;
    void setState(State s);
    void filterRows(); // moves rows between m_rows and m_filteredOut

    Connection* m_connection = nullptr;
    bool m_readOnly = false;
    QString m_sql;
    QChar m_marker = QLatin1Char(':');
    Params m_params;
    QString m_updateTable;

    State m_state = State::Inactive;
    MYSQL_RES* m_result = nullptr;
    std::vector<FieldDef> m_fields;
    std::vector<std::unique_ptr<Row>> m_rows;
    std::vector<std::unique_ptr<Row>> m_filteredOut; // read but filtered out
    std::function<bool(const Query&, int)> m_filterRecord;
    std::function<bool(const Query&, int)> m_viewFilter;
    bool m_filtered = false;
    std::size_t m_nextSeq = 0;
    std::vector<unsigned long> m_lengths; // column lengths of the fetched rows
    mutable QByteArray m_searchText;      // the rows' search texts, one after another
    // A progressive read: the server's rows not yet read, and where the rows read
    // are kept (a streamed row lives only until the next one is fetched).
    MYSQL_RES* m_stream = nullptr;
    QString m_streamSql;
    QString m_fetchError;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::shared_ptr<const void> m_keep; // where rows opened over cells of others lie
    std::size_t m_blockUsed = 0, m_blockSize = 0;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    Bookmark m_nextId = 1;
    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::unique_ptr<Row> m_editBuffer; // the row being edited or appended
    int m_editRow = -1;
    QSet<int> m_modified;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Query::LocateOptions)

// A stored procedure called by name with positional parameters. The parameter
// list (IN, OUT, INOUT) is read from the server when the name is set. Every result
// set is drained; the first becomes the rows of result().
class StoredProc : public QObject {
    Q_OBJECT
public:
    enum class Mode { In, Out, InOut };
    explicit StoredProc(Connection* connection = nullptr, QObject* parent = nullptr);
    ~StoredProc() override;
    Connection* connection() const { return m_connection; }
    void setConnection(Connection* c) { m_connection = c; }

    void setProcName(const QString& name); // throws DbError for an unknown procedure
    QString procName() const { return m_name; }
    int paramCount() const { return int(m_names.size()); }
    QString paramName(int i) const { return m_names.value(i); }
    Mode paramMode(int i) const { return m_modes.value(i); }
    void setParams(const QVariantList& values); // by position; missing ones are NULL
    void setParam(int index, const QVariant& value);
    QVariant paramValue(int index) const; // after execute, OUT and INOUT hold the results
    QVariant paramValue(const QString& name) const;

    void execute();
    Query& result() { return *m_result; }

private:
    Connection* m_connection;
    QString m_name;
    QStringList m_names;
    QList<Mode> m_modes;
    QVariantList m_values;
    std::unique_ptr<Query> m_result;
};

} // namespace db
