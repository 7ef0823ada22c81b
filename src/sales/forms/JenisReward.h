#pragma once
// What the reward windows share: the "Jenis Reward" radio group (a free item or an
// amount off the bill; no window offers the percent kind), the grid of a reward
// table filtered to the chosen kind, and the column description they build it from.
#include "platform/DbGrid.h"
#include <QGroupBox>

class QRadioButton;
namespace db {
class EditGrid;
class Query;
} // namespace db

class TJenisReward : public QGroupBox {
    Q_OBJECT
public:
    static const QString SGratis;        // "Gratis"
    static const QString SDiskonNominal; // "Diskon Nominal"

    // The two captions of the buttons (the dialogs add their keys to them).
    TJenisReward(const QString& Gratis, const QString& Diskon, QWidget* parent);
    QString Jenis() const;
    bool Gratis() const;
    void SetJenis(const QString& Jenis);

    QRadioButton *rbGratis, *rbDiskon;

    // Re-reads the grid's query as the rows of Tabel of kind Jenis, ordered by Urut
    // (code constants), after posting its pending edit; the columns as given.
    static void Saring(db::EditGrid* Grid, const QString& Tabel, const QString& Urut, const QString& Jenis,
                       const QList<db::GridColumn>& Kolom);
};

db::GridColumn KolomGrid(const char* Field, const QString& Title, bool Visible, bool ReadOnly = true);
