/*
 * Re-reads and sorts the datasets behind list grids, and brings the accounting connection up with
 * the user's help. RefreshQuery notes the place in the list, checks the session, re-reads, hands
 * errors to HandleDBError and then restores the place. A title click goes through SortByColumn,
 * which finds dataset and field in the grid's model, to SortDataSet.
 */
#include "units/KsDBModuleForms.h"
#include "units/KsMessages.h"
#include <QAbstractItemView>

void RefreshQuery(db::Query* ds, int mode, const std::function<void(db::Query&)>& read) {
    if (!ds)
        return;
    // The place is noted before the session check and the re-read, since both can change the
    // current row. A mark of 0 means there is none to return to.
    db::Query::Bookmark mark = 0;
    QVariant firstValue;
    bool hadFirst = false;
    if (ds->isOpen()) {
        if (mode == 0)
            mark = ds->bookmark();
        else if (mode == 1 && ds->fieldCount() > 0 && ds->recNo() >= 0) {
            firstValue = ds->value(0);
            hadFirst = true;
        }
    }
    try {
        db::Connection* c = ds->connection();
        // A lost session is re-established here, but never under an open transaction:
        // that work is gone with the session and must not continue unseen.
        if (c && !c->ping())
            c->reopenIfLost();
        if (read)
            read(*ds);
        else if (ds->isOpen())
            ds->refresh();
        else
            ds->open();
    } catch (const std::exception& e) {
        HandleDBError(ds, e);
    }
    // After an error already handled above the dataset may be closed, and then there is no row to
    // go to.
    if (!ds->isOpen())
        return;
    switch (mode) {
    case 0:
        // A row keeps its bookmark across a re-read while its primary key comes back.
        if (mark && ds->bookmarkValid(mark))
            ds->gotoBookmark(mark);
        break;
    case 1:
        if (hadFirst)
            ds->locate(ds->fieldDef(0).name, firstValue);
        break;
    case 2:
        ds->first();
        break;
    default:
        break;
    }
}

// The same field again flips the direction; another field keeps the current one. Sorted descending
// by one field, a click on a second sorts that descending too, and the next click on it ascending.
// An unsorted dataset starts ascending.
void SortDataSet(db::Query* ds, const QString& fieldName) {
    if (!ds || !ds->isOpen())
        return;
    // Field names are compared as the dataset compares them: without regard to case.
    if (ds->sortField().compare(fieldName, Qt::CaseInsensitive) != 0)
        ds->sort(fieldName, ds->isSorted() ? ds->sortOrder() : Qt::AscendingOrder);
    else
        ds->sort(fieldName, ds->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void SortByColumn(const QAbstractItemView* grid, int column) {
    QAbstractItemModel* model = grid ? grid->model() : nullptr;
    if (!model)
        return;
    auto* ds = qobject_cast<db::Query*>(model->property("dataSet").value<QObject*>());
    if (!ds || !ds->isOpen())
        return;
    QString field = model->headerData(column, Qt::Horizontal, FieldNameRole).toString();
    if (field.isEmpty() && column >= 0 && column < ds->fieldCount())
        field = ds->fieldDef(column).name;
    if (!field.isEmpty() && ds->hasField(field))
        SortDataSet(ds, field);
}

std::function<bool()> SettingDBAkuntansiHook;

void HubungkanAkuntansi() {
    if (!AkuntansiAktif() || !KsDB || KsDB->FAkCon->isConnected())
        return;
    // Settings are loaded again on each round, so what the dialog saved is used in the next
    // attempt. The loop ends on a connection, a declined question, or a hook that is unset or
    // returns false.
    for (;;) {
        try {
            KsDB->LoadSetting(QStringLiteral("databaseakuntansi"), KsDB->FAkCon);
            if (KsDB->Connect(KsDB->FAkCon))
                return;
        } catch (const std::exception&) {
            // asked below, as any failed connect
        }
        if (!Confirm(
                QStringLiteral("Ganti setting database kemudian mencoba terkoneksi dengan database lagi?")))
            return;
        if (!SettingDBAkuntansiHook || !SettingDBAkuntansiHook())
            return;
        // The dialog may have connected FAkCon itself; then there is nothing left to try.
        if (KsDB->FAkCon->isConnected())
            return;
    }
}
