#pragma once
// Held carts: the cashier parks the cart to serve another customer and takes it
// back later. Each call is one transaction; a cart comes back exactly as it was
// parked, line by line, and only once.
#include "sales/PenjualanPOSSimpan.h"
#include <QDateTime>
#include <vector>

extern const QString SDetailPendingTidakAda; // "Data detail penjualan tidak ada!"
extern const QString SPendingKosong;         // "Data Pending Kosong"

// A parked cart as the list shows it.
struct TPendingPOS {
    int PendingKe = 0;
    QDateTime Tanggal;
    int IdPelanggan = 0;
    QString NamaPelanggan;
};

// Parks the lines for the user and returns the cart's number. An empty cart is
// refused with SDetailPendingTidakAda.
int ParkirKeranjang(db::Connection& conn, int IdUser, int IdPelanggan, const QDateTime& Tanggal,
                    const std::vector<TBarisPOS>& Baris);
// The user's parked carts, oldest first.
std::vector<TPendingPOS> DaftarPending(db::Connection& conn, int IdUser);
// The lines of one of the user's parked carts (empty when it is gone or not his).
std::vector<TBarisPOS> BarisPending(db::Connection& conn, int PendingKe, int IdUser);
// Takes a parked cart of the user back: returns its lines and deletes it. A cart
// that is gone (another station took it) or has no lines is refused with
// SPendingKosong.
std::vector<TBarisPOS> AmbilKeranjang(db::Connection& conn, int PendingKe, int IdUser);
// Deletes every cart the user parked.
void HapusSemuaPending(db::Connection& conn, int IdUser);
