#pragma once
// Printing the documents of TypeUnit's kinds through the report wrapper.
#include "units/TypeUnit.h"
#include <QString>
#include <QVariant>

// Prints one document of a kind: Mode 0 preview, 1 print without a dialog, 2 the
// template designer; FileName (inside ReportPath) replaces the kind's template.
// Warns "Setting nota belum tersedia" for a kind without a query and "Data tidak
// ditemukan" for a key without rows; other failures are thrown to the caller.
void PrintNota(int Kind, const QVariant& Key, int Mode, const QString& FileName = {});
