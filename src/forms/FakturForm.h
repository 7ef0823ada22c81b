#pragma once
// TfrmFaktur: what the sales and purchase invoices share, whatever their side. A
// header panel of labelled fields, the lines grid over the window's temporary
// table (db::EditGrid: typed cells, a search button in the code cell, Ctrl+Enter),
// the window's own Enter order over the grid's columns, Delete of the current line,
// a summary panel, the document total in the title strip, the required fields
// checked in the window's order, and the save through the one save frame.
#include "forms/TransaksiForm.h"
#include "platform/DbEditGrid.h"
#include "platform/Decimal.h"
#include "units/KsComponents.h"
#include <QDate>
#include <functional>
#include <initializer_list>
#include <optional>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class TEditAngka;

class TfrmFaktur : public TfrmTransaksi {
    Q_OBJECT
public:
    explicit TfrmFaktur(QWidget* parent = nullptr);
    // Enter in the lines grid follows the window's order (AksiEnter) before the key
    // preview makes it a Tab, which only moves one cell on.
    bool FormKeyPress(QKeyEvent* event) override;

    QWidget* pnlHeader;
    QWidget* pnlSummary;
    QLabel* lblTotal; // "Total :"
    QLabel* edtTotal;
    QCheckBox* chkCetakNota; // "Cetak Nota"
    db::EditGrid* dbgTemp = nullptr;
    db::Query* qryTemp = nullptr;
    // The document number box: ticked, the number is typed and stored; cleared, none.
    QCheckBox* chkKosong = nullptr;
    // The summary both sides share (BuatRingkasan): subtotal, percent and amount
    // discounts, A+B+C, tax and the memo.
    TEditAngka* edtSubTotal = nullptr;
    TEditAngka* edtDiskPersen = nullptr;
    TEditAngka* edtDiskNominal = nullptr;
    TEditAngka* edtDiskNilai = nullptr;
    QLineEdit* edtDiskonABC = nullptr;
    QToolButton* btnDiskonABC = nullptr;
    TEditAngka* edtDiskonABCNominal = nullptr;
    TEditAngka* edtPersenPajak = nullptr;
    TEditAngka* edtPajakNominal = nullptr;
    QLineEdit* Memo = nullptr;

    // What Enter does in a column of the lines grid while no cell is open.
    enum NEnter {
        enKolomBerikut, // one column on
        enCari,         // the column's search (an empty code)
        enBarisBerikut, // back to the code column of the next line
        enKodeBaris     // back to the code column of the same line
    };

    // A required field: its control, its caption, whether it is empty.
    struct TWajib {
        QWidget* Kontrol;
        QString Judul;
        bool Kosong;
    };
    // Checks the fields in order; the first empty one shows its caption + " harus
    // diisi", takes the focus and stops. True when all are filled.
    static bool CekWajib(std::initializer_list<TWajib> Wajib);

    // A column of the lines grid.
    static db::GridColumn KolomBaris(const char* Field, const char* Title, bool ReadOnly = true,
                                     bool Visible = true);

    // Opens an invoice of class T for a new document (empty Key) or a stored one,
    // after closing another of its class; AfterSaved is the list's refresh.
    template <class T>
    static int BukaFaktur(const QString& Kelas, const QString& Key, std::function<void()> AfterSaved) {
        CloseFormsByClass(Kelas, nullptr, true);
        return OpenDocument([] { return TfrmBase::Create<T>(); }, Key.isEmpty() ? QVariant() : QVariant(Key),
                            std::move(AfterSaved));
    }

protected:
    // A header field: its label and control at the next place of the header grid
    // (two pairs a row).
    void TambahHeader(const QString& Label, QWidget* Kontrol);
    // A summary field: label and control in the summary panel.
    void TambahSummary(const QString& Label, QWidget* Kontrol);
    // A read-only name with its picker button.
    QWidget* Pilihan(const QString& Name, QLineEdit*& Edit, QToolButton*& Tombol);
    // The lines grid over the window's temporary table Tabel (declared here with
    // CreateSql), listed by Urutan; KolomKode is the column Enter returns to.
    void BuatGrid(const QString& Tabel, const QString& CreateSql, const QString& Urutan,
                  const QList<db::GridColumn>& Kolom, const QString& KolomKode);
    // The lookup's item onto a line: the line in edit, else a new one unless the
    // current line has no item yet. The fields are written with the line
    // arithmetic held back; the line is then written, the lines re-read, the
    // newest current at its quantity. An empty item drops the line in edit.
    using TNilaiBaris = std::initializer_list<std::pair<const char*, QVariant>>;
    void IsiBarisBarang(const QString& KodeBarang, TNilaiBaris Nilai);
    // Re-reads the lines, keeping the line of NoUrut current when given.
    void BacaBaris(const QVariant& NoUrut = {});
    // The lines' totals: the window's arithmetic over its lines and summary.
    virtual void HitungTotal() = 0;
    // The document number box with its edit (objectName Name) for the header;
    // every change of the box empties the edit.
    QWidget* NomorKosong(const QString& Name, QLineEdit*& Edit);
    // The shared summary fields, in their order, into the summary panel; the
    // subtotal under its caption JudulSubTotal.
    void BuatRingkasan(const QString& JudulSubTotal);
    // The hint under the summary.
    void TambahPetunjuk();
    // Typing in these edits runs the totals (not while the window fills them).
    void HitungSaatBerubah(std::initializer_list<TEditAngka*> Edit);
    // A new document's summary: amounts 0, "0+0+0", no memo, total 0, the number
    // box ticked.
    void KosongkanRingkasan();
    // A stored document's summary inputs.
    void IsiRingkasan(Decimal DiskPersen, Decimal DiskNilai, const QString& DiskABC, Decimal DiskABCNominal,
                      Decimal PajakPersen, const QString& MemoTeks);
    // The computed amounts and the total.
    void TampilkanRingkasan(Decimal SubTotal, Decimal DiskNominal, Decimal PajakNominal, Decimal Total);
    // The caption under TeksField's column and the sum of JumlahField's column in
    // the grid's footer.
    void FooterSubtotal(const QString& TeksField, const QString& JumlahField);
    // For staff who may not see prices: the price columns hidden and out of reach,
    // the summary's amounts and Lain hidden with their captions and disabled.
    void SembunyikanHarga(const QStringList& Kolom, std::initializer_list<QWidget*> Lain = {});
    // The document total in the title strip.
    void TampilkanTotal(const Decimal& Total);
    // Before a save reads the lines: the line in edit written and the lines' session
    // checked (a new session gets its tables back from the screen, and no save).
    bool BarisSiapDisimpan();
    // The save after the window's checks: a credit refusal (not empty) is shown and
    // nothing is written; else Tulis writes the document with the server's date,
    // and after the commit come the saved message, the note of kind Kind when
    // Cetak (previewed), then CetakLain.
    void SimpanFaktur(const QString& TolakKredit,
                      std::function<QVariant(db::Connection&, const QDate&)> Tulis, bool Cetak, int Kind,
                      std::function<void(const QVariant&)> CetakLain = {});
    // One of the current line's item's units (its base unit, factor 1, and each
    // conversion unit with the factor the SQL expression Faktor gives over its
    // `barang_satuan` row bs): the one named Teks, else the only one, else the one
    // the user picks; none when cancelled or the line has no item.
    struct TSatuanBaris {
        int IdSatuan = 0;
        QString Satuan;
        Decimal Faktor;
    };
    std::optional<TSatuanBaris> PilihSatuanBaris(const QString& Faktor, const QString& Teks);
    virtual NEnter AksiEnter(const QString& Field) const = 0;
    // Delete: the current line goes, the totals follow.
    virtual void HapusBaris();
    // Moves to Field of the current line (or the next one).
    void KeKolom(const QString& Field, bool BarisBerikut = false);
    // Set while the window itself writes fields whose change would recompute.
    bool Mengisi = false;

private:
    QGridLayout* m_header;
    QGridLayout* m_summary;
    int m_headerPos = 0, m_summaryPos = 0;
    QString m_kolomKode;
    QString m_tabel;
};
