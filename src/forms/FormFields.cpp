/*
 * Builds widgets that entry windows share, each made as a child of Parent, which deletes it with
 * itself.
 */
#include "forms/FormFields.h"
#include <QDateEdit>
#include <QHBoxLayout>
#include <QWidget>

QDateEdit* FieldTanggal(QWidget* Parent, const char* Name, const QString& Format) {
    auto* d = new QDateEdit(Parent);
    d->setObjectName(QLatin1String(Name));
    d->setDisplayFormat(Format);
    d->setCalendarPopup(true);
    return d;
}

std::pair<QWidget*, QWidget*> DuaKolom(QWidget* Parent) {
    // The layout installs itself on Parent, so Parent must not have a layout yet.
    auto* h = new QHBoxLayout(Parent);
    h->setContentsMargins(0, 0, 0, 0);
    auto* kiri = new QWidget(Parent);
    auto* kanan = new QWidget(Parent);
    h->addWidget(kiri, 1);
    h->addWidget(kanan, 1);
    return {kiri, kanan};
}
