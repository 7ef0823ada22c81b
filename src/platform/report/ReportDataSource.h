#pragma once
// What a report reads: named fields, a row count and typed values by row. The
// engine reads rows by index and never moves the caller's dataset, so grids bound
// to it stay where they are while a report is built.
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace db {
class Query;
}

namespace report {

class DataSource {
public:
    virtual ~DataSource() = default;
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    // Strings, whole numbers, doubles, Decimal, dates and times, QByteArray for
    // blobs; an invalid QVariant for NULL.
    virtual QVariant value(int row, int field) const = 0;
    // The row the owner's controls stand on (-1 when none).
    virtual int currentRow() const = 0;
    virtual void first() = 0;
    // Opens the source when it is closed (a query runs its statement).
    virtual void open() {}
    virtual bool isOpen() const { return true; }

    // Whether the row exists. A source still being read waits for the row or the
    // end of the read; rowCount() waits for the end.
    virtual bool hasRow(int row) const { return row >= 0 && row < rowCount(); }
    // In the source's own thread, for a source still being read: reads on for a few
    // milliseconds (always), or a few rows while a reader waits for one (false: no
    // read, also once the read has ended); reads to the end; lets every waiting
    // reader go.
    virtual bool readMore(bool always) const {
        Q_UNUSED(always);
        return false;
    }
    virtual void readAll() const {}
    virtual void stopWaiting() const {}

    // Case-insensitive, -1 when missing.
    int fieldIndex(const QString& name) const;
    QVariant value(int row, const QString& field) const;
};

// A dataset of the database layer seen as a report source.
class QueryDataSource : public DataSource {
public:
    explicit QueryDataSource(db::Query* query = nullptr) : m_query(query) {}
    db::Query* query() const { return m_query; }
    void setQuery(db::Query* q) { m_query = q; }

    QStringList fieldNames() const override;
    int rowCount() const override;
    QVariant value(int row, int field) const override;
    int currentRow() const override;
    void first() override;
    void open() override;
    bool isOpen() const override;
    void readAll() const override;

private:
    db::Query* m_query;
};

// The chosen columns of a query whose rows are still being read, copied as they
// arrive, so that a build in the background lays out its first pages while the
// rest is read. Readers in other threads wait for rows; the query's own thread
// reads on (readMore, readAll), which also takes the rows read by anyone else.
class GrowingSource : public DataSource {
public:
    GrowingSource(db::Query* query, const std::vector<int>& columns);

    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override;
    bool hasRow(int row) const override;
    QVariant value(int row, int field) const override;
    int currentRow() const override { return 0; }
    void first() override {}
    bool readMore(bool always) const override;
    void readAll() const override;
    void stopWaiting() const override;

private:
    // Copies the rows the query read since, and ends when its read has.
    void take() const;
    // Waits while row is not read and the read goes on; false when it never comes.
    bool waitFor(int row) const;

    QPointer<db::Query> m_query;
    std::vector<int> m_columns;
    QStringList m_fields;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    mutable std::vector<QVariantList> m_rows;
    mutable int m_taken = 0; // the query's rows copied (its own thread only)
    mutable bool m_ended = false;
    mutable bool m_stopped = false;
    mutable int m_waiting = 0; // readers waiting for a row
    mutable QString m_error;   // the read failed part-way
};

// Rows held in memory: designer previews, hand-made sources and tests.
class MemoryDataSource : public DataSource {
public:
    MemoryDataSource() = default;
    explicit MemoryDataSource(QStringList fields) : m_fields(std::move(fields)) {}
    void setFields(const QStringList& f) { m_fields = f; }
    void addRow(const QVariantList& values) { m_rows.push_back(values); }
    void clear() { m_rows.clear(); }

    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override;
    int currentRow() const override { return m_rows.empty() ? -1 : m_current; }
    void first() override { m_current = 0; }
    void setCurrentRow(int r) { m_current = r; }

private:
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
    int m_current = 0;
};

} // namespace report
