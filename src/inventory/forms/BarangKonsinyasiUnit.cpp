/*
 * Turns the stock adjustment entry into consignment intake through its overrides: the item lookup
 * and a line's held quantity both read the date in dtpTglPenyesuaian, so both follow a change of
 * the document's date.
 */
#include "inventory/forms/BarangKonsinyasiUnit.h"
#include "inventory/DokumenStokUnit.h"
#include "units/KsComponents.h"
#include <QDateEdit>

TfrmBarangKonsinyasi::TfrmBarangKonsinyasi(QWidget* parent) : TfrmPenyesuaianStok(parent) {
    setObjectName(QStringLiteral("frmBarangKonsinyasi"));
    setWindowTitle(QStringLiteral("Barang Konsinyasi"));
}

TFilterBarang TfrmBarangKonsinyasi::FilterBarang() const {
    TFilterBarang f;
    f.Sumber = NSumberBarang::sbKonsinyasiPadaTanggal;
    f.TanggalStok = dtpTglPenyesuaian->date();
    return f;
}

Decimal TfrmBarangKonsinyasi::QtyAda(const QString& kodebarang, int idgudang) {
    return StokPadaTanggal(Connection(), kodebarang, idgudang, dtpTglPenyesuaian->date());
}

int ShowBarangKonsinyasi(const QString& key, std::function<void()> refresh) {
    CloseFormsByClass(QStringLiteral("TfrmBarangKonsinyasi"), nullptr, true);
    // An empty key goes on as a null QVariant, which stands for a new document.
    return TfrmTransaksi::OpenDocument([] { return TfrmBase::Create<TfrmBarangKonsinyasi>(); },
                                       key.isEmpty() ? QVariant() : QVariant(key), std::move(refresh));
}
