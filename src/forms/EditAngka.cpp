#include "forms/EditAngka.h"
#include "platform/DbControls.h"
#include "platform/DisplayFormat.h"

TEditAngka::TEditAngka(const QString& objectName, QWidget* parent, bool readOnly) : QLineEdit(parent) {
    setObjectName(objectName);
    setReadOnly(readOnly);
    setAlignment(Qt::AlignRight);
    if (readOnly)
        setFocusPolicy(Qt::ClickFocus);
    connect(this, &QLineEdit::textChanged, this, &TEditAngka::NilaiBerubah);
    db::SelectAllOnEntry(this);
    SetNilai(Decimal(0));
}

Decimal TEditAngka::Nilai() const {
    Decimal d;
    const QString t = text().trimmed();
    if (t.isEmpty() || !fmt::parseDecimal(t, &d))
        return Decimal(0);
    return d;
}

void TEditAngka::SetNilai(Decimal v) {
    const QString t = fmt::formatDecimal(Format, v);
    if (t != text())
        setText(t);
}
