#pragma once
// The "Sortir >>" panel of the stock lists and views: per filter a check box, a
// read-only edit and a picker button (warehouse, category, brand, item type, item,
// supplier)
// or a combo (adjustment type, stock-card kind). Ticking a box enables its edit and
// button; unticking empties and disables them and applies the filter; a choice
// fills the edit, keeps the key (in the edit itself) and applies the filter.
// Ticking the stock-card kind chooses its first kind and applies the filter at
// once. Kondisi() gives the conditions of the ticked filters with a chosen value,
// each key as an SQL literal.
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TSortirPanel : public QWidget {
    Q_OBJECT
public:
    enum NSortir {
        srGudang,
        srKategori,
        srMerk,
        srTipe,
        srBarang,
        srTipePenyesuaian,
        srPelanggan,
        srSupplier,
        // The exchange lists' filters, on their header `pp`.
        srGudangStandard,
        srSupplierPenukaran,
        // The stock card's kinds ("Penjualan" .. "Penukaran ke Pelanggan"), keys 1-10.
        srJenisTransaksi
    };

    TSortirPanel(QWidget* parent, const std::vector<NSortir>& filters);

    QToolButton* btnSortir; // "Sortir >>" folds the panel
    QWidget* pnlIsi;
    // Runs the list's sort filter ("Filter Berdasarkan Kategori").
    std::function<void()> OnFilter;
    // The item picker: keyword in, (key, name) out; false when nothing was chosen.
    std::function<bool(const QString& keyword, QVariant& key, QString& name)> PilihBarang;
    // Every picker button ends with the filter, chosen or not, and a cancelled item
    // lookup empties the item choice (off: a cancelled picker changes nothing).
    bool SaringSetelahPicker = false;

    struct TBaris {
        NSortir Jenis;
        QCheckBox* chk = nullptr;
        QLineEdit* edt = nullptr;
        QToolButton* btn = nullptr;
        QComboBox* cbx = nullptr;
        QVariant KunciCombo; // a combo's choice (an edit keeps its own: Kunci())
    };
    TBaris* Baris(NSortir jenis);
    // A filter's chosen key (null when none).
    QVariant Kunci(NSortir jenis) const;
    // A button at the foot of the panel that applies the filter.
    QPushButton* TambahTombolFilter(const QString& caption);

    // A list that names a filter its own way.
    void SetCaption(NSortir jenis, const QString& caption);
    void SetCollapsed(bool collapsed);
    bool Collapsed() const;
    // Open, as a checkable group box answers.
    bool isChecked() const { return !Collapsed(); }
    // Sets a filter's choice as a picker would (ticks its box) and applies the filter.
    void Pilih(NSortir jenis, const QVariant& key, const QString& name);
    // " AND g.idgudang = '1' AND b.idmerk = '2' ..." in the filters' order.
    QString Kondisi() const;
    // The same, of the given filters only.
    QString Kondisi(const std::vector<NSortir>& Jenis) const;

private:
    static QVariant KunciBaris(const TBaris& b);
    static void SetKunci(TBaris& b, const QVariant& key, const QString& name);
    void Centang(TBaris& b, bool on);
    void BukaPicker(TBaris& b);
    void Terapkan();
    std::vector<TBaris> m_baris;
};
