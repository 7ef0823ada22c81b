#pragma once
// The reads of the due-date reminder, widget-free so the benchmark runs the very
// statements the window runs at every sign-in.
#include "finance/PembayaranUnit.h"
#include <optional>

// The side's credit invoices due before Batas and not settled: the invoice key,
// the party's name (namasupplier / namapelanggan), tanggal, jatuhtempo, total, the
// remaining (sisaHutang for both sides) and bataswaktu ("+" and the days past due).
TSqlSaldo SqlJatuhTempo(const TSisiBayar& sisi, const QDate& batas);
// Purchase and stock-adjustment lines expiring within 30 days on layers not used up.
QString SqlKadaluarsa();
// Open items whose total stock is below the low-stock setting. The setting is read
// as a number and bound; empty or not a number: no list and no statement.
std::optional<TSqlSaldo> SqlStokLimit(const QString& setting);
