#pragma once
// TfrmPenjualanPOS: the counter-sale screen, driven by function keys. The cart is
// the window's own list of lines, mirrored into the temporary table the grid and
// the held-cart dialog read; the sale is written from that list, so a lost
// session loses no line.
#include "forms/TransaksiForm.h"
#include "masterdata/BarangData.h"
#include "sales/BarangPOS.h"
#include "sales/PenjualanPOSSimpan.h"
#include "sales/forms/DiskonPOSUnit.h"
#include <QDateTime>
#include <functional>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTimer;
class QVBoxLayout;
class TEditAngka;
class TSaranKetik;
namespace db {
class EditGrid;
class Grid;
class Query;
} // namespace db

class TfrmPenjualanPOS : public TfrmTransaksi {
    Q_OBJECT
public:
    explicit TfrmPenjualanPOS(QWidget* parent = nullptr);
    ~TfrmPenjualanPOS() override;
    void FormCreate() override;
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;
    bool FormKeyPress(QKeyEvent* event) override;
    void btnCloseClick() override { SetModalResult(mrCancel); }

    // Screen state.
    int IdKaryawan = 0;
    int IdTermin = 1;
    int IdPelanggan = 0;
    int IdHarga = 1;
    int IdGudang = 0;
    QDate JatuhTempo = TanggalNol;

    // The cart and the rewards chosen for this sale.
    const std::vector<TBarisPOS>& Keranjang() const { return m_keranjang; }
    const std::vector<TRewardPOS>& Reward() const { return m_reward; }
    void SetReward(const std::vector<TRewardPOS>& Reward);
    Decimal SubTotal() const { return SubTotalPOS(m_keranjang); }

    // Handlers.
    void edtKodeKeyDown();                // Enter on the code
    void btnTambahClick();                // Enter on the quantity
    void btnBaruClick();                  // F6
    void btnHapusClick();                 // F7
    void btnPendingClick();               // F8
    void btnBayarClick();                 // F11
    void _DiskonExecute();                // Alt+D
    void _TukarPoinExecute();             // Alt+P
    void tmr1Timer();                     // the suggestions
    void dbgTempColumns4EditButtonDown(); // the discount of the item of the current cart line
    void dbgTempExit();                   // what a cart cell holds goes into its line
    void dbgTempEnter();                  // Enter in the cart: the next cell of the cashier's order
    void JvImage1DblClick();              // the program settings, then the picture again
    // A cart line's own edits (by its number): quantity, price, unit, barter item
    // ("-" or empty: none).
    void UbahBaris(int NoUrut, Decimal Qty, Decimal Harga);
    void UbahSatuanBaris(int NoUrut, int IdSatuan);
    void UbahBarterBaris(int NoUrut, const QString& KodeBarter);
    void btnReprintClick();                      // F9: a stored sale's receipt again
    void _NotaLayoutExecute();                   // Ctrl+Shift+F12: the receipt's layout
    void _DesainLapKasirExecute();               // Ctrl+Shift+F10: the shift report's layout
    void AmbilBarang(const QString& KodeBarang); // takes an item as the current item
    // Scan, when given, already holds the item's units and stock (a scanned code
    // reads them with the item in one statement).
    void AmbilBarang(const TBarangPOS& Barang, const QString& KodeBarang, const TScanPOS* Scan = nullptr);

    // Components.
    QWidget* pnlTop;
    QWidget* pnlBottom;
    QLineEdit* edtKode;
    QLineEdit* edtNama;
    QDoubleSpinBox* edtQty;
    QComboBox* cbbSatuan;
    TEditAngka* edtTersedia;
    TEditAngka* edtHarga;
    TEditAngka* edtDiskonItem;
    QDoubleSpinBox* edtBonus;
    QLineEdit* edtPelanggan;
    QLineEdit* edtTermin;
    QLabel* lblHarga;
    QLabel* lblDiskon;
    db::Grid* dbg1;
    db::EditGrid* dbgTemp;
    db::Query* qrySaran;
    db::Query* qryTemp;
    QLineEdit* edtTotal;
    QWidget* pnlTotal;
    QPushButton *btnKeluar, *btnBaru, *btnHapus, *btnPending, *btnReprint, *btnCetakLapKasir, *btnBayar,
        *btnTukarPoin;
    QLabel* JvImage1; // the cashier picture
    QStatusBar* statMain;
    QLabel* statPanel[5];
    QTimer* tmr1;
    QTimer* tmrMainTimer;
    QAction *_Refresh, *_Diskon, *_TukarPoin, *_LaporanKasir, *_NotaLayout, *_DesainLapKasir;

    static const QString STidakAdaKaryawan; // "Anda belum menginputkan data karyawan, ..."
    static const QString SBarangTidakAda;   // "Data barang tidak ada!"

    // The program settings dialog (set by the application, which holds it).
    static inline std::function<void()> PengaturanProgram;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The constructor's parts, in the order the window is made.
    void BuatEntri(QVBoxLayout* lay);
    void BuatKeranjang(QVBoxLayout* lay);
    void BuatBawah(QVBoxLayout* lay);
    void BuatStatus();
    void BuatAksi();
    void SambungKejadian();
    void Bersihkan();      // the clear of F6 and after each save
    void KosongkanEntri(); // the entry row
    // The cart into its table, the grid and the totals; TetapDiSel keeps the grid on
    // the current line and column (an edit of a line), else it stands on the newest.
    void Cerminkan(bool TetapDiSel = false);
    void MuatGambar(); // the cashier picture by the settings
    void HitungTotal();
    void TulisStatus(); // the status bar's clock and connection
    void AmbilSaran();  // the suggestion grid's current row
    void PilihSatuan(int Index);
    // The cart's lines of the item in base units (by Satuan, the item's units), but
    // line KecualiNoUrut.
    Decimal QtyDasarDiKeranjang(const QString& KodeBarang, const std::vector<TSatuanPOS>& Satuan,
                                int KecualiNoUrut = -1) const;
    int NoUrutBaris(int Row) const;              // the cart line shown on a grid row
    bool BukaPilihanSel(const QKeyEvent* event); // Space or Alt+Down on a list cell opens it
    TBarisPOS* Baris(int NoUrut);
    void TulisTempReward();
    void SusunBarisReward(); // the cart's reward lines from the chosen rewards
    void BuangReward();      // no rewards, no reward lines
    void SimpanSelesai();    // after a save: replays the keys typed meanwhile into the code
    void CetakNota(const QString& NoNota);

    std::vector<TBarisPOS> m_keranjang;
    std::vector<TRewardPOS> m_reward;
    // The current item.
    QString m_kode;
    QString m_grup;
    std::vector<TSatuanPOS> m_satuan;
    Decimal m_faktor = Decimal(1);
    THasilDiskonPOS m_diskon;
    // A sale whose commit went unanswered: its number and time, looked for at the next F11.
    bool m_cetakTertunda = false;
    bool m_membayar = false;
    bool m_postKeranjang = false; // the cart's own post of a cell, applied at once
    bool m_dipost = false;        // that post wrote a line
    class TKetikTertahan* m_ketik = nullptr;
    TSaranKetik* m_saran = nullptr;
};

// The item lookup behind F1 (text typed, the extra SQL the screen passes); empty
// kodebarang when nothing was chosen. Set by the lookup windows' module.
inline std::function<TDataBarang(const QString&, const TFilterBarang&)> CariBarangPOS;

// The screen made ready for the signed-in user (the cashier rights, an employee),
// not yet shown; nullptr after the message that refuses it.
TfrmPenjualanPOS* BuatPenjualanPOS();
// The opener: that screen, modal.
void ShowPenjualanPOS();
