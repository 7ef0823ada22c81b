#pragma once
// TfrmPenukaranBarang: the exchange entry of both sides (customer and supplier),
// told apart by the side description and the few lookups each side overrides.
// Returned goods wait in `GudangBSTemp`, replacements in `GudangStandardTemp`
// (temporary tables shared by both sides' windows on the store connection, emptied
// when a window is created and at each new document); the save goes through
// SimpanPenukaran.
//
// Modes: a new exchange; "Ubah" (a stored unposted exchange, everything editable);
// the exchange phase of a stored exchange (returned lines, reference, employee,
// return date and BS warehouse locked, the exchange part forced on).
#include "inventory/forms/EntriStokForm.h"
#include "masterdata/BarangData.h"
#include "trade/PenukaranBarangUnit.h"
#include "units/KsComponents.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class TfrmPenukaranBarang : public TfrmEntriStok {
    Q_OBJECT
public:
    TfrmPenukaranBarang(NSisiPenukaran Sisi, QWidget* parent = nullptr);

    const TSisiPenukaran& Sisi;

    QCheckBox* chkNoFaktur;
    QLineEdit* edtNoFaktur;
    QToolButton* btnCariDokumen; // btnCariPenjualan / btnCaripembelian
    QLineEdit* edtGudangBS;
    QToolButton* btnCariGudangBS;
    QLineEdit* edtPihak; // edtPelanggan / edtSupplier
    QToolButton* btnCariPihak;
    QDateEdit* dtpTglPengembalian;
    QCheckBox* chkTglPenukaran;
    QDateEdit* dtpTglPenukaran;
    QLabel* lblGudangStandard;
    QLineEdit* edtGudangStandard;
    QToolButton* btnCariGudangStandard;
    QLabel* lblNoPenukaran;
    QWidget* pnlGudangStandard;
    db::Grid* dbgGudangStandard;
    db::Query* qryStandard;
    QPlainTextEdit* Memo;
    QLineEdit* edtTotalBS;
    QLineEdit* edtTotalStandard;
    QLineEdit* edtSelisih;

    // Window state.
    QString Nomor;
    QString Mode; // "Ubah", another text with a key: the exchange phase
    QString NoDokumen;
    QVariant IdPihak, IdGudangBS, IdGudangStandard;

    // The item lookups the line lookups open (replaceable for tests).
    static std::function<TDataBarang(const QString& keyword, const TFilterBarang& filter)> CariBarangLookup;
    static std::function<TDataBarangTransaksi(const QString& keyword, NSumberTransaksi sumber,
                                              const QString& nodokumen, const TFilterBarang& filter)>
        CariTransaksi;

    void FormCreate() override;
    void btnSimpanClick() override;
    void _OnClearFormExecute();
    void Muat(const QString& no);
    bool ModePenukaran() const;

    // The choices the pickers make (also for tests).
    struct TPilihanDokumen {
        QString NoDokumen; // the key stored in the exchange; empty: nothing chosen
        QString Tampil;    // what the reference field shows
        QVariant IdPihak;
        QString NamaPihak;
    };
    void SetDokumen(const TPilihanDokumen& d);
    void SetPihak(const QVariant& id, const QString& nama);
    void SetGudangBS(const QVariant& id, const QString& nama);
    void SetGudangStandard(const QVariant& id, const QString& nama);
    void chkNoFakturClick();
    void chkTglPenukaranClick();

    // The line lookups (the first column's button, Enter on an empty code, or a
    // code typed, which is then the keyword).
    void CariBarisKembali(const QString* diketik = nullptr);
    void CariBarisTukar(const QString* diketik = nullptr);
    void UbahSel(bool Standard, const QString& kodebarang, const QString& field, const QVariant& value);
    void HapusBaris(bool Standard, const QString& kodebarang);
    void HitungTotal();

protected:
    // What each side looks up.
    virtual TPilihanDokumen PilihDokumen(const QString& keyword) = 0;
    virtual bool PilihPihak(const QString& keyword, QVariant& id, QString& nama) = 0;
    // A returned item without a reference: the row chosen, its price per base unit.
    virtual TDataBarang CariKembaliTanpaDokumen(const QString& keyword) = 0;
    virtual QString InfoTanpaDokumen() const = 0;

    void SelDiketik(const QString& field, const QVariant& value, const QVariant& key) override;
    void GridEnter() override;
    void HapusBarisSekarang() override;
    void BarisBaru() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool Standard() const { return GridAktif() == dbgGudangStandard; }
    void TerapkanPenukaran();
    void TerapkanTombolPihak();
    void BacaGrid();
    void KosongkanTemp(bool bs, bool standard);
    void IsiBaris(bool Standard, const QString& kodebarangLama, const QString& kodebarang,
                  const QString& kode, const QString& nama, int idsatuan, const QString& satuan,
                  const Decimal& qty, const Decimal& qtymaks, const Decimal& harga);
    void PindahBarisBawah();
    void BatalBaris(bool Standard);
};

// The openers of both sides: one entry window at a time, the mode set before the
// document loads (an empty key: a new exchange), the list's refresh after each save.
template <class T>
int BukaPenukaran(const QString& className, const QString& Key, const QString& Mode,
                  std::function<void()> OnAfterSaved) {
    CloseFormsByClass(className, nullptr, false);
    return TfrmTransaksi::OpenDocument(
        [Mode] {
            auto* f = TfrmBase::Create<T>();
            f->Mode = Mode;
            return f;
        },
        Key.isEmpty() ? QVariant() : QVariant(Key), std::move(OnAfterSaved));
}
