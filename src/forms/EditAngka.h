#pragma once
// The amount edits of the entry windows and the cashier's dialogs: typed in the display notation
// ("200.000" or "200000"), shown as ",0.00" when set by the window, read as an
// exact amount (empty or unreadable text counts 0).
#include "platform/Decimal.h"
#include <QLineEdit>

class TEditAngka : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditAngka(const QString& objectName, QWidget* parent, bool readOnly = false);
    Decimal Nilai() const;
    // Shows the amount without announcing it as typed.
    void SetNilai(Decimal v);
    // The display format SetNilai uses (",0.00" unless a window wants more places).
    QString Format = QStringLiteral(",0.00");

signals:
    // The amount changed, by typing or by SetNilai.
    void NilaiBerubah();
};
