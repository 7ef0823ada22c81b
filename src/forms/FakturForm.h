#pragma once
// TfrmFaktur: what the sales and purchase invoices share, whatever their side. A
// header panel of labelled fields, the lines grid over the window's temporary
// table (db::EditGrid: typed cells, a search button in the code cell, Ctrl+Enter),
// the window's own Enter order over the grid's columns, Delete of the current line,
// a summary panel, the document total in the title strip, the required fields
// checked in the window's order, and the save through the one save frame.
#include "forms/TransaksiForm.h"
#include "platform/DbEditGrid.h"
#include <initializer_list>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;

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
    // Re-reads the lines, keeping the line of NoUrut current when given.
    void BacaBaris(const QVariant& NoUrut = {});
    virtual NEnter AksiEnter(const QString& Field) const = 0;
    virtual void HapusBaris() = 0;
    // Moves to Field of the current line (or the next one).
    void KeKolom(const QString& Field, bool BarisBerikut = false);
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool EnterBaris(QKeyEvent* k);
    QGridLayout* m_header;
    QGridLayout* m_summary;
    int m_headerPos = 0, m_summaryPos = 0;
    QString m_kolomKode;
};
