#pragma once
// TfrmEntriStok: what the stock document entries share. The employee field with
// its picker (the signed-in user's employee to start with), and a line grid over
// the window's temporary table in which cells are typed into: a typed cell goes
// to the window's SelDiketik (after the grid has closed its editor) and the
// window writes it to the table and re-reads; Enter, Del, Ins and Down on the last
// line reach the window's own handlers while no cell is being edited.
#include "forms/TransaksiForm.h"
#include "platform/DbGrid.h"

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
    db::Grid* dbgTemp = nullptr;
    db::Query* qryTemp = nullptr;

    // A read-only name with its picker button, as one field of a form row.
    static QWidget* BarisPilihan(QWidget* parent, const QString& name, QLineEdit*& edt, QToolButton*& btn);
    // The employee field (edtKaryawan, btnCariKaryawan) for a form row.
    QWidget* BuatKaryawan(QWidget* parent);
    void IsiKaryawanPengguna();
    void btnCariKaryawanClick();
    void btnBatalClick() override;

protected:
    // The line grid over Sql on the store connection; KeyField names a line.
    void BuatGrid(QWidget* parent, const QString& Sql, const QString& KeyField,
                  const QList<db::GridColumn>& columns);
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
    bool m_mengisi = false; // the window itself is setting values

private:
    QString m_kunciBaris;
};
