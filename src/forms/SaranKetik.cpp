/*
 * Ties an edit's text changes to a single-shot timer whose timeout runs the suggestion refresh
 * through RunHandler on the owner window.
 */
#include "forms/SaranKetik.h"
#include "forms/BaseForm.h"
#include "platform/DbGrid.h"
#include "platform/DbQuery.h"
#include <QLineEdit>
#include <QTimer>

TSaranKetik::TSaranKetik(QWidget* Owner, QLineEdit* Edit, db::Grid* Grid, db::Query* Query, Perintah Sql)
    : QObject(Owner), m_owner(Owner), m_edit(Edit), m_grid(Grid), m_query(Query), m_sql(std::move(Sql)) {
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmr1"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] { RunHandler(m_owner, [this] { Segarkan(); }); });
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        if (!m_timer->isActive())
            m_timer->start();
    });
}

void TSaranKetik::Segarkan() {
    const QString teks = m_edit->text().trimmed();
    // Lost focus alone leaves the grid as it stands; blank text, spaces included, hides it.
    // Neither case reopens the query.
    if (teks.isEmpty() || !m_edit->hasFocus()) {
        if (teks.isEmpty())
            m_grid->hide();
        return;
    }
    m_sql(*m_query, teks);
    m_grid->setVisible(!m_query->isEmpty());
}
