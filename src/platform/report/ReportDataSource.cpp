#include "platform/report/ReportDataSource.h"
#include "platform/DbQuery.h"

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

QVariant MemoryDataSource::value(int row, int field) const {
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    return m_rows[size_t(row)].value(field);
}

} // namespace report
