#pragma once
// The amount edits of the entry windows and the cashier's dialogs: typed in the display notation
// ("200.000" or "200000"), shown as ",0.00" when set by the window, read as an
// exact amount (empty or unreadable text counts 0).
#include "platform/Decimal.h"
#include "platform/DisplayFormat.h"
#include <QDoubleSpinBox>
#include <QLineEdit>

class TEditAngka : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditAngka(const QString& objectName, QWidget* parent, bool readOnly = false);
    Decimal Nilai() const;
    // Shows the amount without announcing it as typed.
    void SetNilai(Decimal v);
    // The display format SetNilai uses (",0.00" unless a window wants more places).
    QString Format = fmt::AmountFormat;

signals:
    // The amount changed, by typing or by SetNilai.
    void NilaiBerubah();
};

// The quantity spin edits: 0 to Maximum in steps of one, up to four places, shown
// with the places the quantity has ("1", "2,5", "1.250") and typed in the display
// notation, whatever the computer's locale.
class TSpinAngka : public QDoubleSpinBox {
    Q_OBJECT
public:
    TSpinAngka(const QString& objectName, QWidget* parent, double Maximum);

protected:
    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;
};
