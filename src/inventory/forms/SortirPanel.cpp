/*
 * Builds one row of widgets per requested filter and turns the rows that are ticked and have a key
 * into a string of SQL conditions. The rows live in m_baris, and the signal handlers keep pointers
 * into that vector. A tick goes to Centang, a picker button to BukaPicker and from there to Pilih,
 * and a combo choice straight into KunciCombo. Each path that changes a choice ends in Terapkan,
 * which calls OnFilter; the panel runs no list query itself, and Kondisi reads the keys as they
 * stand when it is called.
 */
#include "inventory/forms/SortirPanel.h"
#include "forms/BaseForm.h"
#include "masterdata/DataMasterUnit.h"
#include "masterdata/forms/DataPelangganUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbConnection.h"
#include "platform/DbQuery.h"
#include "platform/SqlLiterals.h"
#include "units/KsDBModule.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

struct TDef {
    const char* caption;
    // The start of a condition, ending in "= " so that Kondisi can append the quoted key, and
    // opening with " AND " so that the pieces join on to an existing WHERE.
    const char* kondisi;
};

// The aliases in the conditions (g, b, st, p, s, pp, ks) must exist in the query that receives
// them. The two supplier filters share a caption and differ in alias and column, so a list has to
// ask for the one that fits its query.
TDef Def(TSortirPanel::NSortir j) {
    switch (j) {
    case TSortirPanel::srGudang:
        return {"Per Tempat / Wadah", " AND g.idgudang = "};
    case TSortirPanel::srKategori:
        return {"Per Kategori", " AND b.idkategori = "};
    case TSortirPanel::srMerk:
        return {"Per Merk", " AND b.idmerk = "};
    case TSortirPanel::srTipe:
        return {"Per Tipe", " AND b.idtipe = "};
    case TSortirPanel::srBarang:
        return {"Per Item Barang", " AND b.kodebarang = "};
    case TSortirPanel::srTipePenyesuaian:
        return {"Per Tipe Penyesuaian", " AND st.idtipe = "};
    case TSortirPanel::srPelanggan:
        return {"Per Pelanggan", " AND p.idpelanggan = "};
    case TSortirPanel::srSupplier:
        return {"Per Supplier", " AND s.idsupplier = "};
    case TSortirPanel::srGudangStandard:
        return {"Per Gudang Standard", " AND pp.idgudangstandart = "};
    case TSortirPanel::srSupplierPenukaran:
        return {"Per Supplier", " AND pp.idSupplier = "};
    case TSortirPanel::srJenisTransaksi:
        return {"Per Jenis Transaksi", " AND ks.jenistransaksi = "};
    }
    return {"", ""};
}

// Where an edit keeps its chosen key.
const char* const KunciEdit = "idSortir";

} // namespace

TSortirPanel::TSortirPanel(QWidget* parent, const std::vector<NSortir>& filters) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlSortir"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    btnSortir = new QToolButton(this);
    btnSortir->setObjectName(QStringLiteral("btnSortir"));
    btnSortir->setText(QStringLiteral("Sortir >>"));
    btnSortir->setCheckable(true);
    v->addWidget(btnSortir);
    pnlIsi = new QWidget(this);
    pnlIsi->setObjectName(QStringLiteral("pnlIsiSortir"));
    auto* g = new QGridLayout(pnlIsi);
    g->setContentsMargins(0, 0, 0, 0);
    v->addWidget(pnlIsi);
    // Each row's index is the size of m_baris before it is added, so the first filter sits in grid
    // row 0.
    m_baris.reserve(filters.size());
    for (NSortir j : filters) {
        TBaris b;
        b.Jenis = j;
        const int r = int(m_baris.size());
        b.chk = new QCheckBox(QString::fromLatin1(Def(j).caption), pnlIsi);
        g->addWidget(b.chk, r, 0);
        if (j == srTipePenyesuaian || j == srJenisTransaksi) {
            b.cbx = new QComboBox(pnlIsi);
            b.cbx->setEnabled(false);
            if (j == srJenisTransaksi) {
                int kind = 0;
                // The counter is raised before it is stored, so "Penjualan" gets key 1 and
                // "Penukaran ke Pelanggan" key 10. The order of the names therefore decides what
                // is filtered.
                for (const char* n : {"Penjualan", "Pembelian", "Mutasi Barang", "Penyesuaian", "Retur Beli",
                                      "Retur Jual", "Pengembalian ke Supplier", "Penukaran dari Supplier",
                                      "Pengembalian dari Pelanggan", "Penukaran ke Pelanggan"})
                    b.cbx->addItem(QString::fromLatin1(n), ++kind);
            }
            g->addWidget(b.cbx, r, 1, 1, 2);
        } else {
            b.edt = new QLineEdit(pnlIsi);
            b.edt->setReadOnly(true);
            b.edt->setEnabled(false);
            b.btn = new QToolButton(pnlIsi);
            b.btn->setText(QStringLiteral("..."));
            b.btn->setFocusPolicy(Qt::StrongFocus);
            b.btn->setEnabled(false);
            g->addWidget(b.edt, r, 1);
            g->addWidget(b.btn, r, 2);
        }
        m_baris.push_back(b);
    }
    // Connecting waits until all rows are in place, because the handlers keep the address of a
    // TBaris and a growing vector could move it. For the same reason no row may be added or
    // removed later.
    for (size_t i = 0; i < m_baris.size(); ++i) {
        TBaris* b = &m_baris[i];
        connect(b->chk, &QCheckBox::toggled, this,
                [this, b](bool on) { RunHandler(this, [&] { Centang(*b, on); }); });
        if (b->btn)
            ::OnClick(b->btn, this, [this, b] { BukaPicker(*b); });
        // The activated signal comes from a choice by the user and not from setCurrentIndex, so
        // the index changes in Centang and Pilih do not come back through here.
        if (b->cbx)
            connect(b->cbx, QOverload<int>::of(&QComboBox::activated), this, [this, b](int i) {
                if (!b->cbx->isEnabled())
                    return;
                b->KunciCombo = b->cbx->itemData(i);
                RunHandler(this, [this] { Terapkan(); });
            });
    }
    connect(btnSortir, &QToolButton::toggled, this, [this](bool on) { SetCollapsed(!on); });
    SetCollapsed(true);
}

// The pointer leads into m_baris; it is null when the panel was built without this filter.
TSortirPanel::TBaris* TSortirPanel::Baris(NSortir jenis) {
    for (TBaris& b : m_baris)
        if (b.Jenis == jenis)
            return &b;
    return nullptr;
}

// A property that was never set reads as an invalid QVariant, so an edit without a choice answers
// null just like an untouched combo.
QVariant TSortirPanel::KunciBaris(const TBaris& b) {
    return b.edt ? b.edt->property(KunciEdit) : b.KunciCombo;
}

// An invalid key removes the edit's property again. For a combo the name is not used, and the
// caller sets the shown index itself.
void TSortirPanel::SetKunci(TBaris& b, const QVariant& key, const QString& name) {
    if (b.edt) {
        b.edt->setProperty(KunciEdit, key);
        b.edt->setText(name);
    } else {
        b.KunciCombo = key;
    }
}

// Does not look at the check box: unticking clears the key, so an unticked row answers null
// anyway.
QVariant TSortirPanel::Kunci(NSortir jenis) const {
    for (const TBaris& b : m_baris)
        if (b.Jenis == jenis)
            return KunciBaris(b);
    return {};
}

QPushButton* TSortirPanel::TambahTombolFilter(const QString& caption) {
    auto* b = new QPushButton(caption, pnlIsi);
    b->setAutoDefault(false);
    auto* g = static_cast<QGridLayout*>(pnlIsi->layout());
    // rowCount() is the first row below the filters, so a second button would land under the
    // first.
    g->addWidget(b, g->rowCount(), 0, 1, 3);
    ::OnClick(b, this, [this] { Terapkan(); });
    return b;
}

void TSortirPanel::SetCaption(NSortir jenis, const QString& caption) {
    if (TBaris* b = Baris(jenis))
        b->chk->setText(caption);
}

// Setting the button's state emits toggled, which calls this method again; that second call finds
// the state already set and emits nothing, so it ends there.
void TSortirPanel::SetCollapsed(bool collapsed) {
    pnlIsi->setVisible(!collapsed);
    btnSortir->setChecked(!collapsed);
    btnSortir->setText(collapsed ? QStringLiteral("Sortir >>") : QStringLiteral("Sortir <<"));
}

bool TSortirPanel::Collapsed() const {
    // isHidden() tells whether the content itself was hidden, so an open panel counts as open even
    // before its window is shown.
    return pnlIsi->isHidden();
}

void TSortirPanel::Centang(TBaris& b, bool on) {
    if (b.edt) {
        b.edt->setEnabled(on);
        b.btn->setEnabled(on);
    }
    if (b.cbx && b.Jenis == srJenisTransaksi) {
        // The kind box narrows at once, to the first kind.
        b.cbx->setEnabled(on);
        if (on)
            b.cbx->setCurrentIndex(0);
        // The key is stored by hand because setting the index does not emit activated. Ticking
        // gives key 1, and with it the condition on ks.jenistransaksi.
        b.KunciCombo = on ? b.cbx->currentData() : QVariant();
        Terapkan();
        return;
    }
    if (b.cbx) {
        b.cbx->setEnabled(on);
        if (on) {
            // The type list is read again each time the box is ticked.
            b.cbx->clear();
            // The columns are read by position, the first as key and the second as text, so the
            // column order of stoktaking_tipe matters.
            auto q = OpenReadOnlyQuery(QStringLiteral("SELECT * FROM stoktaking_tipe ORDER BY id"));
            for (int r = 0; r < q->rowCount(); ++r)
                b.cbx->addItem(q->value(r, 1).toString(), q->value(r, 0));
            // A filled combo selects its first item by itself; -1 undoes that, so the box shows no
            // type while the key is still null.
            b.cbx->setCurrentIndex(-1);
        }
    }
    if (!on) {
        SetKunci(b, QVariant(), QString());
        if (b.cbx)
            b.cbx->setCurrentIndex(-1);
        Terapkan();
    }
}

void TSortirPanel::BukaPicker(TBaris& b) {
    const QString kata = b.edt->text();
    QVariant kunci;
    QString nama;
    switch (b.Jenis) {
    case srGudang:
    case srGudangStandard: {
        const TDataGudang d = PilihDataGudang(kata);
        kunci = d.idgudang;
        nama = d.asalgudang;
        break;
    }
    case srKategori: {
        const TDataKategoriBarang d = PilihDataKategoriBarang(kata);
        kunci = d.idkategori;
        nama = d.kategori;
        break;
    }
    case srMerk: {
        const TDataMerk d = PilihDataMerk(kata);
        kunci = d.idmerk;
        nama = d.merk;
        break;
    }
    case srTipe: {
        const TDataTipe d = PilihDataTipe(kata);
        kunci = d.idtipe;
        nama = d.tipe;
        break;
    }
    case srBarang:
        // An unbound lookup and a cancelled one end alike, with a null key, whatever the callback
        // may have written to it.
        if (!PilihBarang || !PilihBarang(kata, kunci, nama))
            kunci = QVariant();
        break;
    case srPelanggan: {
        const TDataPelanggan d = PilihDataPelanggan(kata);
        kunci = d.idpelanggan;
        nama = d.nama;
        break;
    }
    case srSupplier:
    case srSupplierPenukaran: {
        const TDataSupplier d = PilihDataSupplier(kata);
        kunci = d.idsupplier;
        nama = d.nama;
        break;
    }
    case srTipePenyesuaian:
    case srJenisTransaksi:
        break;
    }
    if (kunci.isNull() || (kunci.typeId() == QMetaType::QString && kunci.toString().isEmpty())) {
        if (SaringSetelahPicker) {
            // Only the item row is emptied here; the other rows keep their earlier key and the
            // filter runs again with it.
            if (b.Jenis == srBarang)
                SetKunci(b, QVariant(), QString());
            Terapkan();
        }
        return;
    }
    Pilih(b.Jenis, kunci, nama);
}

void TSortirPanel::Pilih(NSortir jenis, const QVariant& key, const QString& name) {
    TBaris* b = Baris(jenis);
    if (!b)
        return;
    // Ticking comes first because Centang reloads the type combo without a selection and sets the
    // kind combo to key 1. A key stored before the tick would be overwritten or no longer shown.
    if (!b->chk->isChecked())
        b->chk->setChecked(true);
    SetKunci(*b, key, name);
    if (b->cbx)
        b->cbx->setCurrentIndex(b->cbx->findData(key));
    Terapkan();
}

QString TSortirPanel::Kondisi() const {
    std::vector<NSortir> semua;
    for (const TBaris& b : m_baris)
        semua.push_back(b.Jenis);
    return Kondisi(semua);
}

QString TSortirPanel::Kondisi(const std::vector<NSortir>& Jenis) const {
    QString s;
    for (const TBaris& b : m_baris) {
        const QVariant kunci = KunciBaris(b);
        // A ticked row without a key adds nothing: category 5 chosen and brand ticked but empty
        // gives " AND b.idkategori = '5'". The order follows the panel's rows, not the order of
        // Jenis.
        if (std::find(Jenis.begin(), Jenis.end(), b.Jenis) == Jenis.end() || !b.chk->isChecked() ||
            kunci.isNull() || kunci.toString().isEmpty())
            continue;
        s += QString::fromLatin1(Def(b.Jenis).kondisi) + QuotedSQL(kunci.toString());
    }
    return s;
}

void TSortirPanel::Terapkan() {
    if (OnFilter)
        OnFilter();
}
