/*
 * Offers the choice between a free item and an amount off as two radio buttons, and reloads a
 * reward grid so that it shows only the rows of one kind.
 */
#include "sales/forms/JenisReward.h"
#include "platform/DbEditGrid.h"
#include "platform/DbQuery.h"
#include "platform/SqlLiterals.h"
#include <QHBoxLayout>
#include <QRadioButton>

const QString TJenisReward::SGratis = QStringLiteral("Gratis");
const QString TJenisReward::SDiskonNominal = QStringLiteral("Diskon Nominal");

TJenisReward::TJenisReward(const QString& Gratis, const QString& Diskon, QWidget* parent)
    : QGroupBox(QStringLiteral("Jenis Reward"), parent) {
    setObjectName(QStringLiteral("rgJenis"));
    rbGratis = new QRadioButton(Gratis, this);
    rbDiskon = new QRadioButton(Diskon, this);
    auto* l = new QHBoxLayout(this);
    l->addWidget(rbGratis);
    l->addWidget(rbDiskon);
}

QString TJenisReward::Jenis() const {
    return Gratis() ? SGratis : SDiskonNominal;
}

bool TJenisReward::Gratis() const {
    return rbGratis->isChecked();
}

void TJenisReward::SetJenis(const QString& Jenis) {
    // A text other than SGratis, an empty one included, selects the discount button.
    rbGratis->setChecked(Jenis == SGratis);
    rbDiskon->setChecked(Jenis != SGratis);
}

void TJenisReward::Saring(db::EditGrid* Grid, const QString& Tabel, const QString& Urut, const QString& Jenis,
                          const QList<db::GridColumn>& Kolom) {
    // The pending edit has to be posted before the query text changes, or the typed row could be
    // lost.
    Grid->postPending();
    Grid->setColumns(Kolom);
    db::Query* q = Grid->query();
    // Only Jenis is quoted; Tabel and Urut go in as they are, so they must be valid SQL names.
    q->setSql(QStringLiteral("SELECT * FROM %1 WHERE jenisreward = %2 ORDER BY %3")
                  .arg(Tabel, QuotedSQL(Jenis), Urut));
    q->open();
}

db::GridColumn KolomGrid(const char* Field, const QString& Title, bool Visible, bool ReadOnly) {
    db::GridColumn c;
    c.field = QLatin1String(Field);
    c.title = Title;
    c.visible = Visible;
    c.readOnly = ReadOnly;
    return c;
}
