#pragma once
// The counter sale's header the sales benchmarks save with: a walk-in or a member
// customer at warehouse 1, FIFO cost, selling below stock allowed (the benchmarks
// measure the save, not refusals).
#include "sales/PenjualanPOSSimpan.h"
#include <QDateTime>

namespace bench {

inline TKepalaPOS KepalaPOS(const QDateTime& waktu, int pelanggan) {
    TKepalaPOS k;
    k.Tanggal = waktu;
    k.IdKaryawan = 1;
    k.IdPelanggan = pelanggan;
    k.IdUser = 1;
    k.IdGudang = 1;
    k.MetodeHPP = QStringLiteral("FIFO");
    k.BatasPoin = QStringLiteral("50000");
    k.PengaliPoin = QStringLiteral("1");
    k.JualStokNol = QStringLiteral("1");
    return k;
}

} // namespace bench
