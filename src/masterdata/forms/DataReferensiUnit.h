#pragma once
// The reference lists (employees, positions, warehouses, suppliers, payment terms,
// item categories, units, brands, item types, payment kinds, banks, cash items):
// one list window with a detail editor, configured per member by a row of the
// member table (class name, caption, menu, query, columns, editors, required
// fields, focus, template, import, size, icon). Each window carries its member's
// class name (TfrmDataGudang ...) for the window registry. Two members have a hook
// of their own: the employee's position search and the cash items' kind filter.
#include "forms/DataDtlForm.h"
#include "masterdata/DataMasterUnit.h"
#include <QSize>

class QComboBox;
class QLineEdit;

enum class NReferensi {
    Karyawan,
    Jabatan,
    Gudang,
    Supplier,
    Termin,
    KategoriBarang,
    Satuan,
    Merk,
    Tipe,
    JenisBayar,
    Bank,
    ItemTransaksi,
    Akun // the accounting database's chart, on the accounting connection
};

struct TReferensiColumn {
    const char* field;
    QString title; // empty: the field name
    bool visible = true;
};

struct TReferensiEditor {
    enum Kind { Edit, Memo, Date, Choice, Search };
    const char* field;
    QString caption;
    Kind kind = Edit;
    QStringList choices; // Choice
    QString hint;
};

struct TReferensiRequired {
    const char* field;
    QString caption; // shown before " harus diisi"
};

struct TReferensiDef {
    enum Hook { NoHook, PositionSearch, KindFilter };
    const char* className;
    QString caption;
    const char* menuAction; // the main-menu action whose icon the title shows
    int menu;
    QString sql;
    const char* updateTable;
    QList<TReferensiColumn> columns;
    QList<TReferensiEditor> editors;
    QList<TReferensiRequired> required;
    const char* focus;
    bool focusOnEdit; // the focus field takes the focus at every edit or insert
    QString report;   // template name, empty: no print
    QString alias;
    bool import;
    QSize minSize;
    Hook hook = NoHook;
    QStringList nullIfEmpty; // optional unique texts written as NULL when left empty
    bool akuntansi = false;  // read from the accounting database: list only
};

const TReferensiDef& ReferensiDef(NReferensi member);

class TfrmDataReferensi : public TfrmDataDtl {
    Q_OBJECT
public:
    explicit TfrmDataReferensi(NReferensi member, QWidget* parent = nullptr, QObject* owner = nullptr);

    const TReferensiDef& Def;
    // The editor of a field (nullptr when the member has none).
    QWidget* Editor(const QString& field) const;
    QPushButton* btnCariJabatan = nullptr; // employees
    QComboBox* cbJenisTransaksi = nullptr; // cash items

    void FormCreate() override;
    void qryDaftarBeforePost() override;
    void dsDaftarStateChange() override;
    void FocusFirstField() override;

private:
    void CariJabatan();
    void PilihJenisTransaksi();
    QHash<QString, QWidget*> m_editors;
};

// Opens a member's list from the main menu (rights, one window per class).
TfrmData* ShowReferensi(NReferensi member);
// A modal pick; ExtraSql is appended to the member's query (built by the caller
// from code constants and the SQL literal functions). False: nothing chosen.
bool PilihReferensi(NReferensi member, const QString& keyword, const QString& extraSql,
                    const std::function<void(const db::Query&)>& read);

template <class R>
R PilihReferensiData(NReferensi member, const QString& keyword, const QString& extraSql = {}) {
    R rec;
    PilihReferensi(member, keyword, extraSql, [&rec](const db::Query& q) { rec.Read(q); });
    return rec;
}

void ShowDataKaryawan();
void ShowDataJabatan();
void ShowDataGudang();
void ShowDataSupplier();
void ShowDataTermin();
void ShowDataKategoriBarang();
void ShowDataSatuan();
void ShowDataMerk();
void ShowDataTipe();
void ShowDataBank();

TDataKaryawan PilihDataKaryawan(const QString& keyword);
TDataJabatan PilihDataJabatan(const QString& keyword);
TDataGudang PilihDataGudang(const QString& keyword);
TDataSupplier PilihDataSupplier(const QString& keyword);
TDataTermin PilihDataTermin(const QString& keyword);
TDataKategoriBarang PilihDataKategoriBarang(const QString& keyword, const QString& extraSql = {});
TDataSatuan PilihDataSatuan(const QString& keyword);
TDataMerk PilihDataMerk(const QString& keyword);
TDataTipe PilihDataTipe(const QString& keyword);
TDataJenisBayar PilihDataJenisBayar(const QString& keyword);
TDataBank PilihDataBank(const QString& keyword);
TDataItemTransaksi PilihDataItemTransaksi(const QString& keyword, const QString& extraSql = {});
// The employee (warehouse) picker on Edit's text, as a header field uses it: a
// choice puts its key into Id and its name into Edit; false when cancelled.
bool PilihKaryawanKe(QLineEdit* Edit, int& Id);
bool PilihGudangKe(QLineEdit* Edit, int& Id);
// The leaf accounts of the accounting database's chart; an empty kode: none chosen.
TDataAkun PilihDataAkun(const QString& keyword);

// The title icon of a window: the named main-menu action's, when the main window has it.
void SetTitleFromMenuAction(TfrmBase* frm, const char* actionName);
// The list report of a template in the report folder, when the member has one.
QString ReportFile(const QString& templateName);
