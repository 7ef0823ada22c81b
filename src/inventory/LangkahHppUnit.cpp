/*
 * Turns a document's lines into calls on the cost layers: issues go through PakaiHPP, receipts
 * through SesuaikanHPPMinus, and an adjustment through both. For a sale, the result of PakaiHPP
 * becomes one cost per line, is paired with the line numbers and is then written to `jualdetail`.
 * No transaction is opened here, so a caller that needs the steps to stand or fall together must
 * hold one.
 */
#include "inventory/LangkahHppUnit.h"
#include "platform/SqlLiterals.h"
#include "units/KsSQL.h"
#include <QStringList>
#include <algorithm>

namespace {

// The lines of an adjustment that issue stock, as positive quantities.
std::vector<TBarisStok> BarisKeluar(const std::vector<TBarisStok>& baris) {
    // Quantities 5, -3 and 0 give one line of 3. The loop works on copies, so the caller's lines
    // keep their signs.
    std::vector<TBarisStok> keluar;
    for (TBarisStok b : baris)
        if (b.Qty < Decimal(0)) {
            b.Qty = -b.Qty;
            keluar.push_back(b);
        }
    return keluar;
}

} // namespace

std::vector<Decimal> PakaiBiayaJual(db::Connection& conn, const QString& NoNota, const QDate& Tanggal,
                                    const std::vector<TBarisStok>& Baris, const QString& MetodeHPP) {
    const std::vector<THasilPakai> hasil = PakaiHPP(conn, TDokumenHPP{NoNota, Tanggal, jtPenjualan}, Baris);
    return HargaPokokBaris(MetodeHPP, Baris, hasil);
}

void BiayaJual(db::Connection& conn, const QString& NoNota, const QDate& Tanggal,
               const std::vector<TBarisStok>& Baris, const std::vector<int>& NoUrut,
               const QString& MetodeHPP) {
    TulisHargaPokokJual(conn, HitungBiayaJual(conn, NoNota, Tanggal, Baris, NoUrut, MetodeHPP));
}

std::vector<THargaPokokJual> HitungBiayaJual(db::Connection& conn, const QString& NoNota,
                                             const QDate& Tanggal, const std::vector<TBarisStok>& Baris,
                                             const std::vector<int>& NoUrut, const QString& MetodeHPP) {
    const std::vector<Decimal> harga = PakaiBiayaJual(conn, NoNota, Tanggal, Baris, MetodeHPP);
    std::vector<THargaPokokJual> out;
    out.reserve(Baris.size());
    // NoUrut is read by the index of Baris, so it must hold at least as many entries, in the same
    // order.
    for (size_t i = 0; i < Baris.size(); ++i)
        out.push_back({NoNota, NoUrut[i], Baris[i].KodeBarang, harga[i]});
    return out;
}

void TulisHargaPokokJual(db::Connection& conn, const std::vector<THargaPokokJual>& Harga) {
    // Without lines there is no front() to compare with, and the IN list would be empty, which is
    // not valid SQL.
    if (Harga.empty())
        return;
    // When every line belongs to one sale, a plain UPDATE keyed on that sale is enough; a single
    // line of another sale sends the whole list to the batches below.
    if (std::all_of(Harga.begin(), Harga.end(),
                    [&](const THargaPokokJual& h) { return h.NoNota == Harga.front().NoNota; })) {
        QStringList kasus, nomor;
        for (const THargaPokokJual& h : Harga) {
            const QString n = QString::number(h.NoUrut);
            kasus << QStringLiteral("WHEN %1 THEN %2").arg(n, h.Harga.toSqlString());
            nomor << n;
        }
        conn.execute(QStringLiteral("UPDATE jualdetail SET hargapokok = CASE nourut %1 END "
                                    "WHERE nonota = %2 AND nourut IN (%3)")
                         .arg(kasus.join(QLatin1Char(' ')), QuotedSQL(Harga.front().NoNota),
                              nomor.join(QLatin1Char(','))));
        return;
    }
    // Lines of many sales, each found by its key. The lines were read in the
    // caller's transaction under its locks, so every key exists: the upsert only
    // changes `hargapokok` (the item goes along because the column requires it).
    constexpr size_t Potong = 500;
    // 1200 lines go out as statements of 500, 500 and 200.
    for (size_t i = 0; i < Harga.size(); i += Potong) {
        TKsSQL sql;
        sql.TableName = QStringLiteral("jualdetail");
        sql.InsertMode = 2;
        sql.SetNoUpdateFields(
            {QStringLiteral("nonota"), QStringLiteral("nourut"), QStringLiteral("kodebarang")});
        for (size_t k = i; k < std::min(Harga.size(), i + Potong); ++k) {
            const THargaPokokJual& h = Harga[k];
            sql.AddRow({{"nonota", h.NoNota},
                        {"nourut", h.NoUrut},
                        {"kodebarang", h.KodeBarang},
                        {"hargapokok", h.Harga}});
        }
        conn.execute(sql.InsertSQL());
    }
}

void BiayaPenyesuaian(db::Connection& conn, const QString& NoTrans, const QDate& Tanggal,
                      const QDate& TanggalSesuai, const std::vector<TBarisStok>& Baris) {
    // Settling comes first: the other way round, the issuing lines could use up stock before
    // earlier shortfalls were settled. It receives all the lines, while PakaiHPP receives just the
    // negative ones, turned positive. Each step has its own date, TanggalSesuai for the settlement
    // and Tanggal for the issue.
    SesuaikanHPPMinus(conn, NoTrans, Baris, TanggalSesuai);
    PakaiHPP(conn, TDokumenHPP{NoTrans, Tanggal, jtPenyesuaian}, BarisKeluar(Baris));
}

void BiayaPenerimaan(db::Connection& conn, const QString& NoTrans, const QDate& TanggalSesuai,
                     const std::vector<TBarisStok>& Baris) {
    SesuaikanHPPMinus(conn, NoTrans, Baris, TanggalSesuai);
}

// Unlike an adjustment's, these lines all go in as issues with their signs unchanged.
void BiayaReturBeli(db::Connection& conn, const QString& NoTrans, const QDate& Tanggal,
                    const std::vector<TBarisStok>& Baris) {
    // Its slices carry their layer's warehouse and date like every other issue's,
    // so that unposting gives back exactly the layers taken.
    PakaiHPP(conn, TDokumenHPP{NoTrans, Tanggal, jtReturBeli}, Baris);
}
