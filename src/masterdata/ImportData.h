#pragma once
// Spreadsheet imports of master data and opening stock, without a widget: each
// member is a description (caption, menu, template, key, message, columns), and
// one checker and one writer serve them all. The window reads the sheet, hands it
// to CekLembar and then to the writer; tests and benchmarks call the same.
//
// Every row is checked before the first write: bad input writes nothing. The
// master-data members then commit row by row (an item with its level-1 price in
// one transaction), the opening stock writes one document in one transaction.
#include "platform/DbConnection.h"
#include "platform/Workbook.h"
#include "units/KsErrors.h"
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

enum class NImpor {
    imKaryawan,
    imPelanggan,
    imSuplier,
    imKategori,
    imSatuan,
    imMerk,
    imTipe,
    imBarang,
    imStokAwal
};

// How a cell becomes a value.
enum class NBentuk {
    bkTeks,    // text as typed; empty stays "" (or NULL where the column says so)
    bkAngka,   // a decimal number with "." as separator; empty is 0
    bkBulat,   // a whole number; empty is 0
    bkTanggal, // a date cell, a day number counted from 1899-12-30 or a typed date
    bkLookup   // the key of the row another table holds for the text; empty is NULL
};

// A table the lookup finds the cell's text in: Id where Kunci equals the text.
struct TLookupImpor {
    QString Tabel, Id, Kunci;
};

struct TKolomImpor {
    QString Header; // the sheet's header the column binds to
    QString Judul;  // the grid's title (empty: the header)
    QString Kolom;  // the table column written; empty: shown only
    NBentuk Bentuk = NBentuk::bkTeks;
    bool Wajib = false;      // an empty cell is refused
    int Panjang = 0;         // most characters the column holds; 0: no limit
    QStringList Pilihan;     // the only values allowed (case ignored), written as listed
    bool Flag = false;       // 0 or 1
    bool TakNegatif = false; // a price or a cost
    bool NullJikaKosong = false;
    TLookupImpor Lookup;
    bool Tampil = true;
    QString Format; // display format in the grid ("dd MM yyyy", ",0.##"); "check" for a check box
    QString JudulGrid() const { return Judul.isEmpty() ? Header : Judul; }
};

struct TImporDef {
    NImpor Member;
    const char* ClassName;
    QString Caption;
    int Menu;
    QString Template;       // the template workbook in doc/
    QString Peringatan;     // the member's warning line
    const char* MenuAction; // the main-menu action whose icon the title shows
    QString Tabel, KunciId; // the table and its surrogate key
    QString KunciHeader;    // the header holding the key the rows are found by
    QString Pesan;          // the error message, followed by the named value
    QString PesanHeader;    // the header whose value the message names
    QList<TKolomImpor> Kolom;

    int IndeksKolom(const QString& header) const;
    const TKolomImpor& KolomKunci() const;
};

const TImporDef& ImporDef(NImpor member);
const QList<NImpor>& SemuaImpor();

extern const QString SDataBerhasilDisimpan; // "Data berhasil disimpan"
extern const QString SDataTelahDisimpan;    // "Data telah disimpan."

// A row the check refused, or a row whose write failed: the message and where.
class EImpor : public EKsRefusal {
public:
    EImpor(const QString& message, int baris, const QString& header)
        : EKsRefusal(message), m_baris(baris), m_header(header) {}
    int Baris() const { return m_baris; } // the index in the loaded rows; -1: none
    QString Header() const { return m_header; }

private:
    int m_baris;
    QString m_header;
};

// A checked row: the values of the member's columns in their order, converted
// (QString, Decimal, int, QDate, a lookup's key; null for NULL).
struct TBarisImpor {
    int Indeks = 0;     // in the loaded rows
    int NomorBaris = 0; // as the sheet numbers it (header 1)
    std::vector<QVariant> Nilai;
};

struct TDataImpor {
    NImpor Member = NImpor::imKaryawan;
    std::vector<TBarisImpor> Baris;
    // Opening stock: the name and base unit of each item found (by kodebarang).
    QHash<QString, std::pair<QString, int>> InfoBarang;
};

struct TPenyimpanImpor {
    int IdUser = 0;
    int IdKaryawan = 0;
    QDate Tanggal; // the server's date
};

// Progress: called with the number of rows done so far in the current step.
using TProgresImpor = std::function<void(int)>;

// Checks every row and converts it; the first fault throws EImpor with the
// member's message, the row's named value, "\r\nBaris n, kolom \"header\": "
// and the reason. Writes nothing.
TDataImpor CekLembar(db::Connection& conn, const TImporDef& def, const xls::TLembar& lembar,
                     const TProgresImpor& progres = {});

// The master-data members: each row found by its key and updated, or inserted,
// in a transaction of its own. A failing row throws EImpor with the member's
// message naming it; the rows before it stay written.
void SimpanImpor(db::Connection& conn, const TImporDef& def, const TDataImpor& data,
                 const TPenyimpanImpor& oleh, const TProgresImpor& progres = {});
// One row (in the caller's transaction or its own).
void SimpanBarisImpor(db::Connection& conn, const TImporDef& def, const TBarisImpor& baris,
                      const TPenyimpanImpor& oleh);

// The opening stock: one posted stock adjustment of type 1, lines numbered in
// sheet order, in the caller's transaction or its own. Returns its number.
QString SimpanImporStokAwal(db::Connection& conn, const TDataImpor& data, const TPenyimpanImpor& oleh);

// A member's template workbook: sheet "Sheet1" with the header row.
QByteArray TemplateImpor(const TImporDef& def);
