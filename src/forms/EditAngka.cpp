/*
 * Converts between numbers and the text of two edits through the shared display format helpers.
 * The amount edit keeps no number of its own: its text is the value, parsed at each read. The spin
 * edit overrides the three conversion hooks that Qt calls while the user types or steps.
 */
#include "forms/EditAngka.h"
#include "platform/DbControls.h"
#include "platform/DisplayFormat.h"

TEditAngka::TEditAngka(const QString& objectName, QWidget* parent, bool readOnly) : QLineEdit(parent) {
    setObjectName(objectName);
    setReadOnly(readOnly);
    setAlignment(Qt::AlignRight);
    // Tab skips a computed field, while a click still reaches it.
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
    // A differing text emits textChanged and so NilaiBerubah, also when set by code; a listener
    // must tell the two apart itself.
    if (t != text())
        setText(t);
}

TSpinAngka::TSpinAngka(const QString& objectName, QWidget* parent, double Maximum) : QDoubleSpinBox(parent) {
    setObjectName(objectName);
    setDecimals(4);
    setRange(0, Maximum);
}

QString TSpinAngka::textFromValue(double value) const {
    return fmt::quantity(value);
}

double TSpinAngka::valueFromText(const QString& text) const {
    double v = 0;
    // Unreadable text keeps the present value.
    return fmt::parseNumber(text, &v) ? v : value();
}

QValidator::State TSpinAngka::validate(QString& text, int&) const {
    const QString t = text.trimmed();
    for (QChar c : t)
        if (!c.isDigit() && c != fmt::thousandSeparator() && c != fmt::decimalSeparator())
            return QValidator::Invalid;
    double v = 0;
    // "1." on its way to "1.250" is not a number yet, nor is an empty edit.
    if (!fmt::parseNumber(t, &v))
        return QValidator::Intermediate;
    if (v > maximum())
        return QValidator::Invalid;
    return v < minimum() ? QValidator::Intermediate : QValidator::Acceptable;
}
