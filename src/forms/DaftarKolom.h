#pragma once
// The pieces the document lists build their grids and option panels from: a
// column with its footer, a check-box column, showing or hiding columns by field
// (the rights that hide prices), and a button of the option panel for an action.
#include "platform/DbGrid.h"
#include "units/KsComponents.h"
#include <QAction>
#include <QLayout>
#include <QPushButton>

namespace daftar {

using Footer = db::GridColumn::Footer;

// A read-only column; sums show ",0.##".
inline db::GridColumn Kolom(const char* field, const char* title, Footer footer = Footer::None,
                            const char* footerText = "") {
    db::GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.footer = footer;
    c.footerText = QString::fromUtf8(footerText);
    c.footerFormat = QStringLiteral(",0.##");
    return c;
}

inline db::GridColumn Centang(const char* field, const char* title) {
    db::GridColumn c = Kolom(field, title);
    c.checkBox = true;
    return c;
}

inline void Tampilkan(db::Grid* g, const QStringList& fields, bool visible) {
    QList<db::GridColumn> kolom = g->model()->columns();
    for (db::GridColumn& c : kolom)
        if (fields.contains(c.field))
            c.visible = visible;
    g->setColumns(kolom);
}

// A button named after its action ("_Posting" gives "btnPosting") that follows it.
inline QPushButton* TombolAksi(QWidget* parent, QLayout* lay, QAction* a) {
    auto* b = new QPushButton(a->text(), parent);
    b->setObjectName(QStringLiteral("btn") + a->objectName().mid(1));
    BindAction(b, a);
    lay->addWidget(b);
    return b;
}

} // namespace daftar
