#pragma once
// What a report reads: named fields, a row count and typed values by row. The
// engine reads rows by index and never moves the caller's dataset, so grids bound
// to it stay where they are while a report is built.
#include <QHash>
#include <QStringList>
#include <QVariant>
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

private:
    db::Query* m_query;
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
