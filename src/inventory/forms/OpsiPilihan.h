#pragma once
// One filter of the stock windows' option panels: a caption, an "all" box, a
// read-only lookup edit (name shown, key kept hidden) and a picker button.
// Ticking the box disables the edit and the button and empties the edit;
// unticking enables them. The button opens its picker with the edit's text as
// keyword and puts a chosen record into the edit.
#include "inventory/LaporanStokData.h"
#include "platform/DbGrid.h"
#include <QVariant>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

class TOpsiPilihan : public QWidget {
    Q_OBJECT
public:
    // Names: the object names of the box, the edit and the button.
    TOpsiPilihan(const QString& Judul, const QString& Semua, const QString& NamaChk, const QString& NamaEdt,
                 const QString& NamaBtn, QWidget* parent = nullptr);

    QLabel* lblJudul;
    QCheckBox* chk;
    QLineEdit* edt;
    QToolButton* btn;

    struct THasil {
        QVariant Kunci; // invalid or null: nothing chosen
        QString Nama;
    };
    // The picker, given the keyword.
    std::function<THasil(const QString& keyword)> Pilih;
    // With true, a picker returning nothing empties the edit (the item lookup).
    bool KosongkanBilaBatal = false;
    // Run after the box was ticked, and after the picker returned a record (or
    // nothing, with KosongkanBilaBatal).
    std::function<void()> Dicentang;
    std::function<void()> Dipilih;

    QString Judul() const;
    TPilihan Nilai() const;
    bool Kosong() const;    // unticked with nothing chosen
    void setSemua(bool on); // ticks or unticks, running the box's handling

private:
    void chkClick(bool on);
    void btnClick();
};

// A grid column of the stock lists with its footer: a fixed text (Teks), a count or
// a sum in Format.
db::GridColumn KolomStok(const QString& Field, const QString& Title,
                         db::GridColumn::Footer Footer = db::GridColumn::Footer::None,
                         const QString& Teks = {});
// The columns the stock lists start with: the item's code (counted), its name
// ("DATA") and the warehouse.
QList<db::GridColumn> KolomBarangGudang();
