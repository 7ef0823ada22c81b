/*
 * Joins a tick box, a lookup edit and a picker button into one filter and reports their state as a
 * single value. The edit carries the shown name and, through SetEditValue and GetEditKey, the key
 * behind it, so no field here holds the key separately. A tick and a pick each end in an optional
 * callback, through which the owning window reacts. The free functions at the end build grid
 * columns together with their footers.
 */
#include "inventory/forms/OpsiPilihan.h"
#include "forms/BaseForm.h"
#include "units/KsComponents.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TOpsiPilihan::TOpsiPilihan(const QString& Judul, const QString& Semua, const QString& NamaChk,
                           const QString& NamaEdt, const QString& NamaBtn, QWidget* parent)
    : QWidget(parent) {
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    lblJudul = new QLabel(Judul, this);
    chk = new QCheckBox(Semua, this);
    chk->setObjectName(NamaChk);
    edt = new QLineEdit(this);
    edt->setObjectName(NamaEdt);
    edt->setReadOnly(true);
    btn = new QToolButton(this);
    btn->setObjectName(NamaBtn);
    btn->setText(QStringLiteral("..."));
    btn->setFocusPolicy(Qt::StrongFocus);
    g->addWidget(lblJudul, 0, 0, 1, 2);
    g->addWidget(chk, 1, 0, 1, 2);
    g->addWidget(edt, 2, 0);
    g->addWidget(btn, 2, 1);
    // QCheckBox emits clicked for the user's clicks but not for setChecked, which is why setSemua
    // calls chkClick itself.
    connect(chk, &QCheckBox::clicked, this,
            [this](bool on) { RunHandler(this, [this, on] { chkClick(on); }); });
    OnClick(btn, this, [this] { btnClick(); });
}

QString TOpsiPilihan::Judul() const {
    return lblJudul->text();
}

TPilihan TOpsiPilihan::Nilai() const {
    return {chk->isChecked(), GetEditKey(edt)};
}

bool TOpsiPilihan::Kosong() const {
    return !chk->isChecked() && edt->text().isEmpty();
}

void TOpsiPilihan::setSemua(bool on) {
    chk->setChecked(on);
    chkClick(on);
}

void TOpsiPilihan::chkClick(bool on) {
    edt->setEnabled(!on);
    btn->setEnabled(!on);
    if (on) {
        ClearEditValue(edt);
        if (Dicentang)
            Dicentang();
    }
}

void TOpsiPilihan::btnClick() {
    if (!Pilih)
        return;
    const THasil h = Pilih(edt->text());
    // A key that is an empty string counts as nothing chosen, just like an invalid or null one.
    const bool ada = h.Kunci.isValid() && !h.Kunci.isNull() && !h.Kunci.toString().isEmpty();
    if (ada)
        SetEditValue(edt, h.Kunci, h.Nama);
    else if (KosongkanBilaBatal)
        ClearEditValue(edt);
    else
        return;
    // Reached after a pick or after emptying. A cancelled picker without KosongkanBilaBatal has
    // returned above, so the earlier choice stands and nobody is notified.
    if (Dipilih)
        Dipilih();
}

db::GridColumn KolomStok(const QString& Field, const QString& Title, db::GridColumn::Footer Footer,
                         const QString& Teks) {
    db::GridColumn k{Field, Title};
    k.footer = Footer;
    if (Footer == db::GridColumn::Footer::Text)
        k.footerText = Teks;
    else
        k.footerFormat = Teks;
    return k;
}

QList<db::GridColumn> KolomBarangGudang() {
    using F = db::GridColumn::Footer;
    return {KolomStok(QStringLiteral("kode"), QStringLiteral("KodeBarang"), F::Count),
            KolomStok(QStringLiteral("nama"), QStringLiteral("Nama Barang"), F::Text, QStringLiteral("DATA")),
            KolomStok(QStringLiteral("asalgudang"), QStringLiteral("Gudang"))};
}
