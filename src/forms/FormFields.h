#pragma once
// Small field builders that entry windows lay out alike.
#include <QString>
#include <utility>

class QDateEdit;
class QWidget;

// A date field with its calendar, named Name, shown in Format.
QDateEdit* FieldTanggal(QWidget* Parent, const char* Name,
                        const QString& Format = QStringLiteral("dd/MM/yyyy"));
// A header split into a left and a right half of equal width, without margins.
std::pair<QWidget*, QWidget*> DuaKolom(QWidget* Parent);
