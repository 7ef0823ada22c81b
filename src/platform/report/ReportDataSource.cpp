/*
 * Gives the report engine rows from a live query, from a query still being read, or from memory.
 * GrowingSource is shared between threads: the one that owns the query fetches through readMore or
 * readAll and publishes rows with take, while readers block in hasRow or rowCount until their row
 * arrives. The query is touched only on the fetching side; the mutex guards the copied rows and
 * the end, error, stop and waiting state.
 */
#include "platform/report/ReportDataSource.h"
#include "platform/DbQuery.h"
#include <iterator>
#include <limits>
#include <stdexcept>

namespace report {

int DataSource::fieldIndex(const QString& name) const {
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant DataSource::value(int row, const QString& field) const {
    const int f = fieldIndex(field);
    // An unknown field name gives a null value, not an error.
    return f < 0 ? QVariant() : value(row, f);
}

QStringList QueryDataSource::fieldNames() const {
    return m_query && m_query->isOpen() ? m_query->fieldNames() : QStringList();
}

int QueryDataSource::rowCount() const {
    return m_query && m_query->isOpen() ? m_query->rowCount() : 0;
}

QVariant QueryDataSource::value(int row, int field) const {
    if (!m_query || !m_query->isOpen() || row < 0 || row >= m_query->rowCount() || field < 0 ||
        field >= m_query->fieldCount())
        return {};
    return m_query->value(row, field);
}

int QueryDataSource::currentRow() const {
    return m_query && m_query->isOpen() ? m_query->recNo() : -1;
}

void QueryDataSource::first() {
    if (m_query && m_query->isOpen())
        m_query->first();
}

void QueryDataSource::open() {
    if (m_query && !m_query->isOpen())
        m_query->open();
}

bool QueryDataSource::isOpen() const {
    return m_query && m_query->isOpen();
}

void QueryDataSource::readAll() const {
    if (m_query)
        m_query->finishFetch();
}

GrowingSource::GrowingSource(db::Query* query, const std::vector<int>& columns)
    : m_query(query), m_columns(columns) {
    const QStringList all = query->fieldNames();
    for (int c : columns)
        m_fields << all[c];
    take();
}

void GrowingSource::take() const {
    if (m_ended)
        return;
    const int count = m_query ? m_query->rowCount() : m_taken;
    // Only rows not yet taken are copied, outside the lock so readers are not held up: with 200
    // taken and 350 read, row 200 lands in rows[0].
    std::vector<QVariantList> rows(static_cast<size_t>(count - m_taken));
    for (int r = m_taken; r < count; ++r) {
        QVariantList& row = rows[size_t(r - m_taken)];
        row.reserve(qsizetype(m_columns.size()));
        for (int c : m_columns)
            row.append(m_query->value(r, c));
    }
    m_taken = count;
    {
        const std::lock_guard lock(m_mutex);
        std::move(rows.begin(), rows.end(), std::back_inserter(m_rows));
        // The end is set under the same lock as the last rows, so a reader that sees it has all of
        // them.
        if (!m_query || !m_query->isFetching()) {
            m_ended = true;
            if (m_query)
                m_error = m_query->fetchError();
        }
    }
    m_arrived.notify_all();
}

bool GrowingSource::waitFor(int row) const {
    std::unique_lock lock(m_mutex);
    ++m_waiting;
    m_arrived.wait(lock, [&] { return row < int(m_rows.size()) || m_ended || m_stopped; });
    --m_waiting;
    // Tested before the error, so rows that arrived ahead of a failure are still served.
    if (row < int(m_rows.size()))
        return true;
    if (!m_error.isEmpty())
        throw std::runtime_error(m_error.toStdString());
    return false;
}

int GrowingSource::rowCount() const {
    // No row has this index, so the wait lasts until the read ends or stopWaiting is called; after
    // a stop the count covers the rows so far.
    waitFor(std::numeric_limits<int>::max());
    const std::lock_guard lock(m_mutex);
    return int(m_rows.size());
}

bool GrowingSource::hasRow(int row) const {
    return row >= 0 && waitFor(row);
}

QVariant GrowingSource::value(int row, int field) const {
    const std::lock_guard lock(m_mutex);
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].value(field) : QVariant();
}

bool GrowingSource::readMore(bool always) const {
    if (m_ended)
        return false;
    if (!always) {
        const std::lock_guard lock(m_mutex);
        // Unless always is set, nothing is fetched while no reader waits.
        if (m_waiting == 0)
            return false;
    }
    try {
        if (m_query)
            m_query->fetchMore(always ? 20 : 0);
    } catch (...) {
        take(); // the rows before the failure, and its message for the readers
        throw;
    }
    take();
    return true;
}

void GrowingSource::readAll() const {
    try {
        if (m_query)
            m_query->finishFetch();
    } catch (...) {
        take();
        throw;
    }
    take();
}

void GrowingSource::stopWaiting() const {
    {
        // Setting the flag under the lock keeps a reader from missing the wake-up between its test
        // and its sleep.
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_arrived.notify_all();
}

QVariant MemoryDataSource::value(int row, int field) const {
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    // A field index out of range gives a null value here too.
    return m_rows[size_t(row)].value(field);
}

} // namespace report
