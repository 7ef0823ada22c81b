/*
 * Runs a spreadsheet import from the choice of a file to the stored rows, steered by the TImporDef
 * of the chosen member. btnLoadClick reads a sheet into m_lembar; the preview model holds just a
 * pointer to it, so the model is detached before the sheet changes. btnSimpanClick checks the
 * loaded rows with CekLembar and passes the result to the virtual Tulis, which a derived import
 * can replace. Checking and writing share one progress bar through Progres. ShowImport maps a
 * member to its window class and opens it under that member's menu.
 */
#include "masterdata/forms/ImportUnit.h"
#include "masterdata/forms/DataBarangUnit.h"
#include "masterdata/forms/ImportDataUnit.h"
#include "masterdata/forms/ImportStokAwalUnit.h"
#include "platform/DisplayFormat.h"
#include "platform/FileLookup.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

const QString TfrmImport::SGagalLoad =
    QStringLiteral("Terjadi kesalahan saat load data, silakan tutup jendela ini dan buka kembali");
// Ends in a line break because the reason is appended to it directly; SGagalLoad has none, so
// btnLoadClick adds one.
const QString TfrmImport::SGagalFormat = QStringLiteral("Format import tidak dapat disimpan\r\n");
const QString TfrmImport::SBelumLoad = QStringLiteral("Belum ada data yang di-load");

// The preview grid's rows: the member's columns bound by header to the sheet.
class TModelLembar : public QAbstractTableModel {
public:
    TModelLembar(const TImporDef& def, QObject* parent) : QAbstractTableModel(parent), m_def(def) {}

    // Binds the model to a sheet, or empties it on nullptr. m_posisi gets one entry per described
    // column: with Kode, Nama and Harga described and a sheet that has Nama at 0 and Kode at 1, it
    // holds 1, 0 and a negative value for the missing Harga.
    void Isi(const xls::TLembar* lembar) {
        beginResetModel();
        m_lembar = lembar;
        m_posisi.clear();
        for (const TKolomImpor& k : m_def.Kolom)
            m_posisi.push_back(lembar ? lembar->Kolom(k.Header) : -1);
        endResetModel();
    }
    // A valid parent would ask for children of a cell, which a table does not have, so the answer
    // is 0, as it is while no sheet is bound.
    int rowCount(const QModelIndex& p = {}) const override {
        return p.isValid() || !m_lembar ? 0 : int(m_lembar->Baris.size());
    }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : m_def.Kolom.size(); }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        if (role == Qt::DisplayRole)
            return o == Qt::Horizontal ? QVariant(m_def.Kolom[s].JudulGrid()) : QVariant(s + 1);
        return {};
    }
    QVariant data(const QModelIndex& i, int role) const override {
        // A described column whose header is not in the sheet shows blank cells. The row is then
        // indexed without a width check, so each row must reach as far as the header positions.
        if (!m_lembar || !i.isValid() || size_t(i.column()) >= m_posisi.size() ||
            m_posisi[size_t(i.column())] < 0)
            return {};
        const QVariant& sel = m_lembar->Baris[size_t(i.row())][size_t(m_posisi[size_t(i.column())])];
        const TKolomImpor& k = m_def.Kolom[i.column()];
        // A "check" column shows a box and no text: a cell reading 1, spaces around it ignored, is
        // ticked, and other content, blank included, is not.
        if (k.Format == QLatin1String("check")) {
            if (role == Qt::CheckStateRole)
                return xls::TeksSel(sel).trimmed() == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
            return {};
        }
        if (role != Qt::DisplayRole)
            return {};
        // The formats shape the preview alone. The save checks m_lembar itself, so a rounded
        // display does not round the stored number.
        if (sel.typeId() == QMetaType::Double && k.Bentuk == NBentuk::bkAngka)
            return fmt::formatFloat(k.Format, sel.toDouble());
        // A date cell can arrive as a serial number, which needs converting before a date format
        // can be applied.
        if (sel.typeId() == QMetaType::Double && k.Bentuk == NBentuk::bkTanggal)
            return fmt::formatDate(k.Format, xls::TanggalDariSerial(sel.toDouble()));
        if (sel.typeId() == QMetaType::QDate && !k.Format.isEmpty())
            return fmt::formatDate(k.Format, sel.toDate());
        return xls::TeksSel(sel);
    }

private:
    const TImporDef& m_def;
    // Borrowed from the form, which must call Isi(nullptr) before it changes or drops the sheet.
    const xls::TLembar* m_lembar = nullptr;
    std::vector<int> m_posisi;
};

// Def is bound in the initialiser list because the titles, the warning text and the preview
// columns below are read from it.
TfrmImport::TfrmImport(NImpor member, QWidget* parent, QObject* owner)
    : TfrmTransaksi(parent, owner), Def(ImporDef(member)) {
    setProperty("formClassName", QLatin1String(Def.ClassName));
    // Drops the leading letter, so a class name such as TfrmStokAwal gives the object name
    // frmStokAwal.
    setObjectName(QLatin1String(Def.ClassName).mid(1));
    setWindowTitle(Def.Caption);
    resize(900, 560);
    TanyaBatal = true; // rows loaded from a sheet are not dropped without a question

    auto* layout = new QVBoxLayout(pnlTrans);
    layout->setContentsMargins(6, 6, 6, 6);
    pnlFile = new QFrame(pnlTrans);
    pnlFile->setObjectName(QStringLiteral("pnlFile"));
    auto* g = new QGridLayout(pnlFile);
    auto label = [&](const QString& text, QWidget* buddy, int row) {
        auto* l = new QLabel(text, pnlFile);
        l->setBuddy(buddy);
        g->addWidget(l, row, 0);
    };
    edtFileExcel = new QLineEdit(pnlFile);
    edtFileExcel->setObjectName(QStringLiteral("edtFileExcel"));
    // Disabled against typing: the path comes from the file dialog.
    edtFileExcel->setEnabled(false);
    btnCariFileExcel = new QPushButton(QStringLiteral("File Excel"), pnlFile);
    btnCariFileExcel->setObjectName(QStringLiteral("btnCariFileExcel"));
    edtSheet = new QLineEdit(pnlFile);
    edtSheet->setObjectName(QStringLiteral("edtSheet"));
    btnLoad = new QPushButton(QStringLiteral("Load"), pnlFile);
    btnLoad->setObjectName(QStringLiteral("btnLoad"));
    btnAmbilContoh = new QPushButton(QStringLiteral("Download Format Import"), pnlFile);
    btnAmbilContoh->setObjectName(QStringLiteral("btnAmbilContoh"));
    // Without this, Enter in the sheet field could press one of these buttons, as push buttons in
    // a dialog are auto-default.
    for (QPushButton* b : {btnCariFileExcel, btnLoad, btnAmbilContoh})
        b->setAutoDefault(false);
    label(QStringLiteral("File Excel"), edtFileExcel, 0);
    g->addWidget(edtFileExcel, 0, 1);
    g->addWidget(btnCariFileExcel, 0, 2);
    label(QStringLiteral("Sheet"), edtSheet, 1);
    g->addWidget(edtSheet, 1, 1);
    g->addWidget(btnLoad, 1, 2);
    g->addWidget(btnAmbilContoh, 2, 2);
    lblTruncate =
        new QLabel(QStringLiteral("PERINGATAN !! \n") + Def.Peringatan +
                       QStringLiteral("\n- Hati hati menggunakan import jika sudah pernah melakukan "
                                      "transaksi"),
                   pnlFile);
    lblTruncate->setObjectName(QStringLiteral("lblTruncate"));
    lblTruncate->setStyleSheet(QStringLiteral("color: red;"));
    g->addWidget(lblTruncate, 0, 3, 3, 1);
    g->setColumnStretch(1, 1);
    layout->addWidget(pnlFile);

    dbgData = new QTableView(pnlTrans);
    dbgData->setObjectName(QStringLiteral("dbgData"));
    dbgData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgData->setSelectionBehavior(QAbstractItemView::SelectItems);
    dbgData->setProperty("wheelScrolls", true);
    m_model = new TModelLembar(Def, this);
    m_model->Isi(nullptr);
    dbgData->setModel(m_model);
    // Columns can be hidden only once the model is set, since the header has no sections before
    // that. They stay in the model, so column numbers keep matching Def.Kolom.
    for (int i = 0; i < Def.Kolom.size(); ++i)
        dbgData->setColumnHidden(i, !Def.Kolom[i].Tampil);
    layout->addWidget(dbgData, 1);

    prg = new QProgressBar(pnlButton);
    prg->setObjectName(QStringLiteral("prg"));
    // Relies on the base form giving pnlButton a horizontal box layout; with another layout type
    // this cast would be invalid.
    static_cast<QHBoxLayout*>(pnlButton->layout())->insertWidget(0, prg, 1);

    OnClick(btnCariFileExcel, [this] { btnCariFileExcelClick(); });
    OnClick(btnLoad, [this] { btnLoadClick(); });
    OnClick(btnAmbilContoh, [this] { btnAmbilContohClick(); });
}

TfrmImport::~TfrmImport() = default;

void TfrmImport::FormCreate() {
    TfrmTransaksi::FormCreate();
    QIcon ikon;
    // Borrows the icon of the menu action named in Def, looked for among the direct children of
    // the open top-level windows. With no match the icon stays empty; with several, the last one
    // found is used.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = w->findChild<QAction*>(QLatin1String(Def.MenuAction), Qt::FindDirectChildrenOnly))
            ikon = a->icon();
    SetTitle(pnlTitle, Def.Caption, ikon);
    SetGlyph(btnCariFileExcel, 16);
    SetGlyph(btnLoad, 4);
    // Clearing comes before the default sheet name, which it would otherwise wipe.
    ClearControls(pnlFile);
    edtSheet->setText(QStringLiteral("Sheet1"));
    prg->hide();
}

// Who saves and on which date. The date is the database server's, so the clock of this PC does not
// decide it.
TPenyimpanImpor TfrmImport::Penyimpan() const {
    return TPenyimpanImpor{CurrentUser.IdUser, CurrentUser.IdKaryawan, KsDB->ServerTime().date()};
}

void TfrmImport::btnCariFileExcelClick() {
    QFileDialog dlgOpenExcel(this, QStringLiteral("File Excel"));
    dlgOpenExcel.setObjectName(QStringLiteral("dlgOpenExcel"));
    dlgOpenExcel.setOption(QFileDialog::DontUseNativeDialog);
    dlgOpenExcel.setNameFilter(QStringLiteral("Excel Files (*.xls)"));
    dlgOpenExcel.setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog leaves the earlier path in place.
    if (dlgOpenExcel.exec() == QDialog::Accepted && !dlgOpenExcel.selectedFiles().isEmpty())
        edtFileExcel->setText(QDir::toNativeSeparators(dlgOpenExcel.selectedFiles().constFirst()));
}

void TfrmImport::TampilkanLembar(xls::TLembar lembar) {
    // The model points into m_lembar, so it lets go before the move; otherwise the view could read
    // rows that are being replaced.
    m_model->Isi(nullptr);
    m_lembar = std::move(lembar);
    m_loaded = true;
    m_model->Isi(&m_lembar);
}

void TfrmImport::btnLoadClick() {
    if (edtFileExcel->text().trimmed().isEmpty())
        return;
    try {
        // The sheet is read in full before TampilkanLembar runs, so a workbook that cannot be read
        // leaves the earlier preview and m_loaded as they were.
        TampilkanLembar(xls::BacaLembar(QDir::fromNativeSeparators(edtFileExcel->text()), edtSheet->text()));
    } catch (const xls::EBacaWorkbook& e) {
        ShowWarning(SGagalLoad + QStringLiteral("\r\n") + e.Alasan());
    }
}

void TfrmImport::btnAmbilContohClick() {
    QFileDialog dlgSave1(this, QStringLiteral("Download Format Import"));
    dlgSave1.setObjectName(QStringLiteral("dlgSave1"));
    dlgSave1.setOption(QFileDialog::DontUseNativeDialog);
    dlgSave1.setAcceptMode(QFileDialog::AcceptSave);
    dlgSave1.setNameFilter(QStringLiteral("Excel Files (*.xls)"));
    if (m_dlgSaveDipakai)
        dlgSave1.setDefaultSuffix(QStringLiteral("xls"));
    m_dlgSaveDipakai = true;
    if (dlgSave1.exec() != QDialog::Accepted || dlgSave1.selectedFiles().isEmpty())
        return;
    const QString tujuan = dlgSave1.selectedFiles().constFirst() + QStringLiteral(".xls");
    const QString sumber = FindFileNoCase(AppPath + QStringLiteral("doc/") + Def.Template);
    // Stays empty on success; any text in it is shown after SGagalFormat.
    QString alasan;
    if (sumber.isEmpty())
        alasan = QStringLiteral("File ") + AppPath + QStringLiteral("doc/") + Def.Template +
                 QStringLiteral(" tidak ditemukan");
    else {
        // QFile::copy does not overwrite, so an existing target has to go first. This runs only
        // once the template has been found.
        QFile::remove(tujuan);
        QFile f(sumber);
        if (!f.copy(tujuan))
            alasan = f.errorString();
    }
    if (!alasan.isEmpty())
        ShowWarning(SGagalFormat + alasan);
}

void TfrmImport::PilihSel(int baris, const QString& header) {
    // A negative row means the refusal belongs to no single row, and the selection stays where it
    // is.
    if (baris < 0)
        return;
    // A header that is not described falls back to the first column, so at least the row is shown.
    const int kolom = std::max(0, Def.IndeksKolom(header));
    const QModelIndex i = m_model->index(baris, kolom);
    dbgData->setCurrentIndex(i);
    dbgData->scrollTo(i);
}

void TfrmImport::Progres(int posisi) {
    prg->setValue(m_dasarProgres + posisi);
    // Repaint now and then; user input stays dropped meanwhile.
    const qint64 kini = QDateTime::currentMSecsSinceEpoch();
    // Painting on each row would slow the save, so events run at most once per 50 ms: after a
    // repaint, calls 20 and 49 ms later just set the value and one at 50 ms repaints.
    if (kini - m_catProgres >= 50) {
        m_catProgres = kini;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

// Checks the loaded rows, then writes them. A refused row is selected in the grid and nothing is
// written; the sheet stays loaded, so the user can try again or load a corrected file.
void TfrmImport::btnSimpanClick() {
    if (Saving())
        return;
    if (!m_loaded) {
        ShowWarning(SBelumLoad);
        return;
    }
    const int n = int(m_lembar.Baris.size());
    prg->show();
    // Each row counts twice, once checked and once written: 100 rows give a range of 200, with
    // writing starting at 100. The minimum of 1 matters for an empty sheet, because a range of 0
    // to 0 turns the bar into a busy indicator.
    prg->setRange(0, std::max(1, 2 * n));
    prg->setValue(0);
    m_dasarProgres = 0;
    m_catProgres = 0;
    dbgData->setUpdatesEnabled(false);
    // Restores the bar and the grid on each way out of the method, the early returns and
    // exceptions included.
    struct Akhir {
        TfrmImport* f;
        ~Akhir() {
            f->prg->hide();
            f->dbgData->setUpdatesEnabled(true);
        }
    } akhir{this};
    TDataImpor data;
    {
        try {
            // Input is dropped while the rows are checked; boxes come after.
            const TUserInputBlock blok;
            data = CekLembar(Connection(), Def, m_lembar, [this](int i) { Progres(i); });
        } catch (const EImpor& e) {
            // The grid must paint again before the refused cell is selected, or the user would not
            // see it behind the message. The input block has already ended here, since it lives
            // inside the try, so the box can be answered.
            dbgData->setUpdatesEnabled(true);
            PilihSel(e.Baris(), e.Header());
            ShowError(e.message());
            return;
        } catch (const std::exception& e) {
            ShowDBError(this, e);
            return;
        }
        // The check filled the first half of the bar; positions reported while writing now count
        // on from there.
        m_dasarProgres = n;
    }
    Tulis(data);
}

bool TfrmImport::Tulis(const TDataImpor& data) {
    try {
        const TUserInputBlock blok;
        SimpanImpor(Connection(), Def, data, Penyimpan(), [this](int i) { Progres(i); });
    } catch (const EImpor& e) {
        // As in the check, painting resumes before the cell is selected. Returning here keeps the
        // sheet loaded.
        dbgData->setUpdatesEnabled(true);
        PilihSel(e.Baris(), e.Header());
        ShowError(e.message());
        return false;
    } catch (const std::exception& e) {
        ShowDBError(this, e);
        return false;
    }
    ShowInfo(SDataBerhasilDisimpan);
    // The sheet is closed: another save needs another load.
    m_model->Isi(nullptr);
    m_lembar = {};
    m_loaded = false;
    return true;
}

namespace {

// The item list's two import actions open these; its hooks are defined (and so
// initialised) before this object in this file.
const struct TKaitImportBarang {
    TKaitImportBarang() {
        ShowImportBarangHook = [](std::function<void()> afterSaved) {
            ShowImportBarang({}, std::move(afterSaved));
        };
        ShowImportStokAwalHook = [](std::function<void()> afterSaved) {
            ShowStokAwal({}, std::move(afterSaved));
        };
    }
} KaitImportBarang;

} // namespace

int ShowImport(NImpor member, const QVariant& key, std::function<void()> afterSaved) {
    const TImporDef& def = ImporDef(member);
    return TfrmTransaksi::OpenWithAfterSaved(
        [member]() -> TfrmTransaksi* {
            // There is no default case, so a compiler can warn about a member left out. A new
            // member needs its window class here, as well as its description in ImporDef.
            switch (member) {
            case NImpor::imKaryawan:
                return new TfrmImportKaryawan;
            case NImpor::imPelanggan:
                return new TfrmImportPelanggan;
            case NImpor::imSuplier:
                return new TfrmImportSuplier;
            case NImpor::imKategori:
                return new TfrmImportKategori;
            case NImpor::imSatuan:
                return new TfrmImportSatuan;
            case NImpor::imMerk:
                return new TfrmImportMerk;
            case NImpor::imTipe:
                return new TfrmImportTipe;
            case NImpor::imBarang:
                return new TfrmImportBarang;
            case NImpor::imStokAwal:
                return new TfrmStokAwal;
            }
            return nullptr;
        },
        def.Menu, key, std::move(afterSaved));
}
