#pragma once
// What a writer is about to store, held against the columns it goes to before
// the first write, so that ordinary bad input is refused in words naming the field
// instead of reaching the user as the server's error: text longer than its
// column, text with a character the database's character set cannot hold, a
// number beyond the digits of its column, a document date no document carries.
// Refusals are EKsRefusal; nothing here shows a box.
#include "platform/DbConnection.h"
#include "units/KsSQL.h"
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <stdexcept>
#include <vector>

extern const QString STeksKarakter;      // "Teks tidak boleh berisi karakter %1"
extern const QString STanggalTidakValid; // "Tanggal tidak valid"

// ---- text ----

// The first character of Teks outside the database's character set (which holds
// characters of up to three bytes of UTF-8: no emoji and nothing else beyond the
// basic plane), empty when there is none.
QString KarakterDiLuar(const QString& Teks);
// The refusal of such a character: "Teks tidak boleh berisi karakter 😀", with the
// field before it ("Nama: ...") when Nama is given.
QString TeksKarakterDiLuar(const QString& Karakter, const QString& Nama);

// ---- document dates ----

// A document is dated 1900-01-01 ... 2099-12-31; anything else (or no date) is
// refused with "Tanggal tidak valid".
void CekTanggalDokumen(const QDate& Tanggal);

// ---- amounts ----

// A sum or product of amounts beyond what can be counted (Decimal's overflow) is
// beyond any amount column: refused as such, naming the field.
[[noreturn]] void TolakMelebihiBatas(const QString& Nama);
template <class F> auto HitungAngka(const QString& Nama, F&& Hitung) -> decltype(Hitung()) {
    try {
        return Hitung();
    } catch (const std::overflow_error&) {
        TolakMelebihiBatas(Nama);
    }
}

// ---- columns ----

// One value a writer stores: the column of the table it goes to, the value as it
// will be bound (text, Decimal, whole number; NULL and other kinds pass), and the
// field as the window names it.
struct TIsiKolom {
    QString Kolom;
    QVariant Nilai;
    QString Nama;
};

// The columns and values a writer lists, each named by Nama (column -> the field as
// the window names it; a column without a name is named by itself).
std::vector<TIsiKolom> IsiKolom(const TFieldValues& Kolom, const QHash<QString, QString>& Nama);

// Refuses, in the order given, the first value the column cannot hold:
//   text: a character outside the character set (TeksKarakterDiLuar), then more
//     characters than the column holds ("<Nama> terlalu panjang, paling banyak N
//     karakter");
//   numbers: more whole digits than a DECIMAL column has, or beyond an integer
//     column's range ("<Nama> melebihi batas angka, paling besar N").
// The table's columns are read from the server once per database and table; a
// column the table does not have is not checked.
void CekKolom(db::Connection& conn, const QString& Tabel, const std::vector<TIsiKolom>& Isi);
