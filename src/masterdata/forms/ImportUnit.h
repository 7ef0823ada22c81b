#pragma once
// TfrmImport: the one window of the spreadsheet imports. A member class only
// names its description (ImportData.h); picking the workbook, loading a sheet
// into the preview grid, the template copy and the save are all here.
#include "forms/TransaksiForm.h"
#include "masterdata/ImportData.h"
#include "platform/Workbook.h"

class QFileDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableView;
class TModelLembar;

class TfrmImport : public TfrmTransaksi {
    Q_OBJECT
public:
    TfrmImport(NImpor member, QWidget* parent = nullptr, QObject* owner = nullptr);
    ~TfrmImport() override;

    const TImporDef& Def;

    // Components.
    QFrame* pnlFile;
    QLineEdit* edtFileExcel;
    QPushButton* btnCariFileExcel;
    QLineEdit* edtSheet;
    QPushButton* btnLoad;
    QPushButton* btnAmbilContoh;
    QLabel* lblTruncate;
    QTableView* dbgData;
    QProgressBar* prg;

    // The loaded sheet (empty before the first load and after a complete save).
    const xls::TLembar& Lembar() const { return m_lembar; }
    bool Loaded() const { return m_loaded; }

    void FormCreate() override;
    void btnCariFileExcelClick();
    void btnLoadClick();
    void btnAmbilContohClick();
    void btnSimpanClick() override;

    static const QString SGagalLoad;   // "Terjadi kesalahan saat load data, ..."
    static const QString SGagalFormat; // "Format import tidak dapat disimpan\r\n"
    static const QString SBelumLoad;

protected:
    // The writes after a clean check; true when everything was stored.
    virtual bool Tulis(const TDataImpor& data);
    // Progress of the save (checking, then writing), painted while input is dropped.
    void Progres(int posisi);
    void PilihSel(int baris, const QString& header);
    TPenyimpanImpor Penyimpan() const;

private:
    void TampilkanLembar(xls::TLembar lembar);
    xls::TLembar m_lembar;
    bool m_loaded = false;
    TModelLembar* m_model;
    int m_dasarProgres = 0;
    qint64 m_catProgres = 0;
    bool m_dlgSaveDipakai = false;
};

// Opens an import: the right to add (no key) or edit (a key) on its menu, the
// after-save handler bound and never run, shown modally.
int ShowImport(NImpor member, const QVariant& key, std::function<void()> afterSaved);
