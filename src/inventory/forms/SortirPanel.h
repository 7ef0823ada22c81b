#pragma once
// The "Sortir >>" panel of the stock lists and views: per filter a check box, a
// read-only edit and a picker button (warehouse, category, brand, item type, item,
// supplier)
// or a combo (adjustment type). Ticking a box enables its edit and button;
// unticking empties and disables them and applies the filter; a choice fills the
// edit, keeps the key and applies the filter. Kondisi() gives the conditions of the
// ticked filters with a chosen value, each key as an SQL literal.
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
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
        srSupplierPenukaran
    };

    TSortirPanel(QWidget* parent, const std::vector<NSortir>& filters);

    QToolButton* btnSortir; // "Sortir >>" folds the panel
    QWidget* pnlIsi;
    // Runs the list's sort filter ("Filter Berdasarkan Kategori").
    std::function<void()> OnFilter;
    // The item picker: keyword in, (key, name) out; false when nothing was chosen.
    std::function<bool(const QString& keyword, QVariant& key, QString& name)> PilihBarang;

    struct TBaris {
        NSortir Jenis;
        QCheckBox* chk = nullptr;
        QLineEdit* edt = nullptr;
        QToolButton* btn = nullptr;
        QComboBox* cbx = nullptr;
        QVariant Kunci;
    };
    TBaris* Baris(NSortir jenis);

    // A list that names a filter its own way.
    void SetCaption(NSortir jenis, const QString& caption);
    void SetCollapsed(bool collapsed);
    bool Collapsed() const;
    // Sets a filter's choice as a picker would (ticks its box) and applies the filter.
    void Pilih(NSortir jenis, const QVariant& key, const QString& name);
    // " AND g.idgudang = '1' AND b.idmerk = '2' ..." in the filters' order.
    QString Kondisi() const;
    // The same, of the given filters only.
    QString Kondisi(const std::vector<NSortir>& Jenis) const;

private:
    void Centang(TBaris& b, bool on);
    void BukaPicker(TBaris& b);
    void Terapkan();
    std::vector<TBaris> m_baris;
};
