#pragma once
// What windows do with the database module: re-read and sort the lists they show
// (a lost session is re-established or told in a box) and bring the accounting
// connection up, asking to change its settings while it fails.
#include "units/KsDBModule.h"
#include <functional>

class QAbstractItemView;

// The accounting database settings dialog (it lives with the other settings
// dialogs above this library; the program sets it). True when it ended with OK.
extern std::function<bool()> SettingDBAkuntansiHook;
// Brings the accounting connection up for a window that needs it: only in the
// editions that have it, only when it is down, asking to change the settings while
// it fails. The window opens either way; nothing here disconnects it.
void HubungkanAkuntansi();

// Mode 0 keeps the row by bookmark, 1 by the first field's value, 2 goes to the
// first row, 3 leaves the row where the refresh put it. Read, when given, reads
// the dataset in place of its re-read or opening (rows made in memory).
void RefreshQuery(db::Query* dataSet, int mode, const std::function<void(db::Query&)>& read = {});
void SortDataSet(db::Query* dataSet, const QString& fieldName);

// The title click of a list grid: SortDataSet on the grid's dataset by the column's
// field. The grid's model names its dataset in the property "dataSet" (a db::Query*)
// and each column's field as horizontal header data of FieldNameRole; a column
// without one is the dataset's field at that position.
inline constexpr int FieldNameRole = Qt::UserRole + 1;
void SortByColumn(const QAbstractItemView* grid, int column);
