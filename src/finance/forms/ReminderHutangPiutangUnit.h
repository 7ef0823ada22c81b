#pragma once
// The due-date reminder: credit purchases and sales due within "Lama JT" days and
// not settled, with their totals; items expiring within 30 days on stock still
// held; items below the low-stock setting. It only reads. After sign-in it is a
// plain window that closes itself when nothing is due; from the menu a child of
// the main window.
#include "forms/BaseForm.h"
#include "platform/DbGrid.h"
#include "platform/DbQuery.h"
#include "platform/Decimal.h"

class QLineEdit;
class QPushButton;

class TfrmReminderHutangPiutang : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmReminderHutangPiutang(QWidget* parent = nullptr, QObject* owner = nullptr);

    QLineEdit* edtLama; // "Lama JT", whole days
    QPushButton* btnCari;
    QLineEdit* edtHutang;
    QLineEdit* edtPiutang;
    db::Grid* dbgHutang;
    db::Grid* dbgPiutang;
    db::Grid* dbgKadaluarsa;
    db::Grid* dbgStokLimit;
    db::Query* qryHutang;
    db::Query* qryPiutang;
    db::Query* qryKadaluarsa;
    db::Query* qryStokLimit;
    QString Caller;
    Decimal TotalHutang, TotalPiutang;

    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;
    // The search; false when the window closed itself (after sign-in, nothing due).
    bool btnCariClick();
    void BacaKadaluarsa();
    void HitungTotalHutang();
    void HitungTotalPiutang();
};

// Menu 32's right or the refusal; one window, reused. Caller "MenuUtama" makes it a
// maximised child of the main window, any other a normal window.
void ShowReminderHutangPiutang(const QString& caller);
