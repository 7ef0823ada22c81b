#pragma once
// TfrmDataDokumen: the base of the lists of traded documents (sales, purchases).
// The current document's lines in a read-only grid below the list, re-read as the
// row moves; the list's add, edit and delete actions under their own names, the
// posting toggle with its button and the return action; the two rights (the
// ordinary one with prices, the special one without) choosing the menu and the
// list's report; the posting and delete steps with their messages.
#include "forms/DataDtlOptForm.h"
#include <functional>

class QPushButton;

class TfrmDataDokumen : public TfrmDataDtlOpt {
    Q_OBJECT
public:
    explicit TfrmDataDokumen(QWidget* parent = nullptr, QObject* owner = nullptr);

    db::Grid* DBGridEh2 = nullptr;
    QAction* _Ubah = nullptr;    // "&Ubah" (Ctrl+F2)
    QAction* _Hapus = nullptr;   // "&Hapus" (Ctrl+F3)
    QAction* _Posting = nullptr; // "&Posting" / "&Unposting" (Ctrl+F5)
    QAction* _Retur = nullptr;   // "&Retur"
    QPushButton* btnPosting = nullptr;
    bool HakUmum = false; // the ordinary right: prices, the ordinary templates and windows

    void dsDaftarDataChange(int field = -1) override;
    // Editions with accounting bring its connection up at the first show: unposting
    // takes journals back through it.
    void FormShow() override;
    virtual void _PostingExecute() {}

    // The menu whose rights the list takes: the ordinary one when the user may see
    // it, else the special one.
    static int MenuDaftar(int MenuUmum, int MenuKhusus);
    // Opens the list from the main menu for a user with either right.
    static void TampilkanDaftar(const QString& ClassName, int MenuUmum, int MenuKhusus,
                                const std::function<TfrmData*()>& Create);

protected:
    // The lines query (objectName, Sql with the parameter :KeyField) and its grid,
    // "DBGridEh2", below the list.
    db::Query* BuatDetail(const QString& ObjectName, const QString& Sql, const QString& KeyField);
    // The add action named Tambah (Ctrl+F1), edit, delete, the posting toggle and
    // the return action. FieldProses is the flag of the later document that
    // settles a row ("penerimaan", "pembayaran"): a posted row with it or with a
    // return is not unposted.
    void BuatAksi(const QString& Tambah, const QString& FieldProses);
    // btnPosting on the option panel's button strip; IkutiPosting makes it follow
    // the toggle's text and enabling once it stands in its layout.
    QPushButton* BuatTombolPosting();
    void IkutiPosting();
    // The ordinary right (MenuUmum) or the special one chooses the menu whose rights
    // the list takes and its report, which reads Laporan as Alias.
    void AturHak(int MenuUmum, int MenuKhusus, const QString& ReportUmum, const QString& ReportKhusus,
                 db::Query* Laporan, const QString& Alias);
    // Without the ordinary right the amounts are hidden: the list's discount and
    // credit, and the given line columns.
    void SembunyikanHarga(const QStringList& KolomDetail);
    // The actions that depend on the row: Ada (a row), Posting (it is posted).
    virtual void AturAksiBaris(bool Ada, bool Posting) = 0;
    // The lines of the current row; nothing when they are already shown.
    void BacaDetail();
    void BacaUlangDetail() {
        m_noDetail.clear();
        BacaDetail();
    }
    QString NoDokumen() const;
    bool AdaBaris() const;
    // Toggle posts (Posted false) or unposts the document and gives the journal the
    // unposting left behind; Jurnal deletes it from the accounting after the
    // store's commit, a failure there only a warning. The list then re-reads
    // keeping its row.
    using TToggle = std::function<QString(db::Connection&, const QString& No, bool Posted)>;
    using TJurnal = std::function<void(db::Connection&, const QString& No)>;
    void JalankanPosting(bool Boleh, const TToggle& Toggle, const TJurnal& Jurnal);
    // The delete right (Boleh), the question, then Hapus with its failure shown;
    // the list re-reads from its first row.
    void HapusDokumen(bool Boleh, const std::function<void(db::Connection&, const QString& No)>& Hapus);

private:
    db::Query* m_detail = nullptr;
    QString m_detailKey;
    QString m_fieldProses;
    QString m_noDetail;
    bool m_akuntansi = false;
};
