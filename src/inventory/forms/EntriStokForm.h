#pragma once
// TfrmEntriStok: what the stock document entries share. The employee field with
// its picker (the signed-in user's employee to start with), and line grids
// (db::EditGrid) over the window's temporary tables in which cells are typed into:
// a typed cell goes to the window's SelDiketik (after the grid has closed its
// editor) and the window writes it to the table and re-reads, so the table always
// holds what the grid shows; a search column (its cell button, Ctrl+Enter, or a
// keyword typed into it) runs the window's picker. Enter, Del, Ins and Down on the
// last line reach the window's own handlers while no cell is being edited.
#include "forms/TransaksiForm.h"
#include "platform/DbEditGrid.h"

class QLineEdit;
class QToolButton;
namespace db {
class Query;
} // namespace db

class TfrmEntriStok : public TfrmTransaksi {
    Q_OBJECT
public:
    explicit TfrmEntriStok(QWidget* parent = nullptr);

    QLineEdit* edtKaryawan = nullptr;
    QToolButton* btnCariKaryawan = nullptr;
    QVariant IdKaryawan;
    db::EditGrid* dbgTemp = nullptr;
    db::Query* qryTemp = nullptr;

    // A read-only name with its picker button, as one field of a form row.
    static QWidget* BarisPilihan(QWidget* parent, const QString& name, QLineEdit*& edt, QToolButton*& btn);
    // The employee field (edtKaryawan, btnCariKaryawan) for a form row.
    QWidget* BuatKaryawan(QWidget* parent);
    void IsiKaryawanPengguna();
    void btnCariKaryawanClick();

protected:
    // The line grid over Sql on the store connection; KeyField names a line.
    void BuatGrid(QWidget* parent, const QString& Sql, const QString& KeyField,
                  const QList<db::GridColumn>& columns);
    // A further line grid with the same typing and keys, for windows with two line
    // lists; its query is returned in lines. The handlers below tell the grids
    // apart by GridAktif().
    db::EditGrid* BuatGridLain(QWidget* parent, const QString& name, db::Query*& lines, const QString& Sql,
                               const QString& KeyField, const QList<db::GridColumn>& columns);
    // The grid whose cell was typed into or which took the key (dbgTemp by default).
    db::Grid* GridAktif() const { return m_aktif ? m_aktif : dbgTemp; }
    void SetGridAktif(db::Grid* grid) { m_aktif = grid; }
    static db::GridColumn Kolom(const char* field, const QString& title, bool readOnly, bool visible = true);
    // A typed cell of line Key (null: no line).
    virtual void SelDiketik(const QString& field, const QVariant& value, const QVariant& key) = 0;
    virtual void GridEnter() = 0;
    virtual void HapusBarisSekarang() = 0;
    virtual void BarisBaru() = 0;
    // Before a save: when the session changed, the lines go back into a new
    // session's table (with the warning) and the save writes nothing; true then.
    bool SesiBerganti();
    bool eventFilter(QObject* o, QEvent* e) override;
    // Enter in a line grid (no cell open) follows the window's Enter order instead
    // of the window-wide Enter-as-Tab.
    bool FormKeyPress(QKeyEvent* event) override;
    bool m_mengisi = false; // the window itself is setting values

private:
    void PasangGrid(db::Grid* grid, db::Query* lines, const QString& KeyField);
    db::Grid* m_aktif = nullptr;
    QList<db::Grid*> m_grids;
};
