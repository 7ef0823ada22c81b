#pragma once
// TfrmEntriRetur: what the return entries share. Goods of one document (a sale or
// a purchase) go back, one line per item in the window's temporary table, each
// line limited by what the document still has to give back in the line's unit.
// The side decides the table, the limit's column and the messages; the window
// keeps its own header, its document picker and its unit rule.
#include "inventory/forms/EntriStokForm.h"
#include "units/KsSQL.h"
#include <functional>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
namespace db {
class Connection;
} // namespace db

class TfrmEntriRetur : public TfrmEntriStok {
    Q_OBJECT
public:
    // What tells one side's return entry from the other's.
    struct TSisiRetur {
        QString TabelTemp;                   // the temporary line table
        QString KolomBatas;                  // the line's limit: what the document still has to give back
        TFieldValues BarisKosong;            // the blank line's columns
        QString PesanLebih;                  // a quantity over the limit
        QString PesanMinus;                  // a negative quantity; empty: it becomes zero without a word
        bool MemoTanpaBarisSegarkan = false; // a memo typed on the blank line re-reads the lines
    };

    TfrmEntriRetur(TSisiRetur sisi, QWidget* parent = nullptr);

    QLineEdit* edtGudangRetur = nullptr;
    QToolButton* btnCariGudangRetur = nullptr;
    QLineEdit* edtAlamat = nullptr;
    QPlainTextEdit* edtMemo = nullptr;
    QCheckBox* chkCetakNota = nullptr;

    void FormCreate() override;
    virtual void _OnClearFormExecute() = 0;
    virtual void Muat(const QString& no) = 0;

    QString BarisSekarang() const;
    void BarisBaru() override;
    virtual void CariKode(const QString& kodebarangLama, const QString& text) = 0;
    void UbahQty(const QString& kodebarang, const QVariant& qty);
    virtual void UbahSatuan(const QString& kodebarang, const QString& satuan) = 0;
    void UbahMemo(const QString& kodebarang, const QVariant& memo);
    void HapusBaris(const QString& kodebarang);

protected:
    enum KolomRetur { kKode, kNama, kQty, kBatas, kSatuan, kMemo };

    // The line grid over the temporary table: code, name, returned quantity, the
    // limit (titled JudulBatas), unit and memo, then Tambahan.
    void BuatGridRetur(QWidget* parent, const QString& JudulBatas, const QString& JudulMemo,
                       const QList<db::GridColumn>& Tambahan = {});
    QPlainTextEdit* BuatMemo(QWidget* parent);
    void BuatCetakNota();
    // The temporary table (made by SqlBuat) and the clear and load hooks.
    void PasangRetur(const QString& SqlBuat);
    // The part of a cleared form both sides share: memo, both dates on the server's
    // day, the signed-in user's employee and no lines.
    void KosongkanRetur(QDateEdit* tglRetur, QDateEdit* tglDokumen);
    // The header checks before a save, then the session check; false: no save.
    bool SiapSimpan(QWidget* edtDokumen, const QString& Dokumen, bool tanpaDokumen, const QString& Gudang,
                    bool tanpaGudang);
    // The save, its message and the note's print when asked for.
    void SimpanRetur(std::function<QVariant(db::Connection&)> Write, const QString& SavedMessage,
                     int PrintKind);

    void BacaTemp(const QString& kodebarang = QString());
    void GridEnter() override;
    void HapusBarisSekarang() override { HapusBaris(BarisSekarang()); }
    void SelDiketik(const QString& field, const QVariant& value, const QVariant& key) override;

    const TSisiRetur Sisi;
};
