/*
 * Builds the customer list window and the picker made from it. The constructor makes the editors
 * and the two card buttons; FormCreate then sets title, rights, report and grid columns and binds
 * the editors to the current row of the list query. From there the query's events drive the form:
 * a save checks the required fields, and a move to another row renews the member number label.
 * Printing or designing the card saves a row that is being edited and then works by its id. The
 * picker runs the same form and returns the chosen row as a record.
 */
#include "masterdata/forms/DataPelangganUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "masterdata/forms/ImportDataUnit.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include "units/TypeUnitForms.h"
#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// Rights, the list window and the picker all use this number, so the three stay under the same
// access rules.
constexpr int MenuPelanggan = 6;
// Preview and design both pass this kind to PrintNota, so the layout that is edited is the one
// that prints.
constexpr int KindMemberCard = 14;
} // namespace

// Only widgets are made here. No editor has a data source until FormCreate binds it.
TfrmDataPelanggan::TfrmDataPelanggan(QWidget* parent, QObject* owner) : TfrmDataDtl(parent, owner) {
    setWindowTitle(QStringLiteral("Data Pelanggan"));
    setMinimumSize(893, 500);
    // Kept without WHERE or ORDER BY, because the picker's extra SQL is put straight behind this
    // text.
    qryDaftar->setSql(QStringLiteral("select * from pelanggan"));
    qryDaftar->setUpdateTable(QStringLiteral("pelanggan"));
    auto* form = new QFormLayout;
    DtlLayout()->addLayout(form);
    // Makes an editor and its form row in one step, so the order of the calls is the order of the
    // rows on screen.
    auto edit = [this, form](const char* name, const QString& caption) {
        auto* e = new db::DbEdit(pnlDtl);
        e->setObjectName(QLatin1String(name));
        form->addRow(caption, e);
        return e;
    };
    edtNoKtp = edit("edtNoKtp", QStringLiteral("Nomor KTP"));
    edtNama = edit("edtNama", QStringLiteral("Nama"));
    edtAlamat = new db::DbMemo(pnlDtl);
    edtAlamat->setObjectName(QStringLiteral("edtAlamat"));
    edtAlamat->setMaximumHeight(60);
    form->addRow(QStringLiteral("Alamat"), edtAlamat);
    edtTelp = edit("edtTelp", QStringLiteral("Telp"));
    cbJenisKelamin = new db::DbComboBox(pnlDtl);
    cbJenisKelamin->setObjectName(QStringLiteral("cbJenisKelamin"));
    cbJenisKelamin->setChoices({QStringLiteral("Laki-laki"), QStringLiteral("Perempuan")});
    form->addRow(QStringLiteral("Jenis Kelamin"), cbJenisKelamin);
    edtPekerjaan = edit("edtPekerjaan", QStringLiteral("Pekerjaan"));
    cbHarga = new db::DbComboBox(pnlDtl);
    cbHarga->setObjectName(QStringLiteral("cbHarga"));
    QStringList levels;
    QVariantList values;
    // The two lists run in parallel: the text "3" stands beside the integer 3. A new level has to
    // go into both at the same position.
    for (int i = 1; i <= 16; ++i) {
        levels << QString::number(i);
        values << i;
    }
    cbHarga->setChoices(levels, values);
    form->addRow(QStringLiteral("Harga Jual   #"), cbHarga);
    edtMaxPiutang = edit("edtMaxPiutang", QStringLiteral("Max Piutang"));
    auto* diskonRow = new QWidget(pnlDtl);
    auto* dh = new QHBoxLayout(diskonRow);
    dh->setContentsMargins(0, 0, 0, 0);
    edtDiskon = new db::DbEdit(diskonRow);
    edtDiskon->setObjectName(QStringLiteral("edtDiskon"));
    dh->addWidget(edtDiskon);
    dh->addWidget(new QLabel(QStringLiteral("%"), diskonRow));
    form->addRow(QStringLiteral("Diskon"), diskonRow);
    chkPoin = new db::DbCheckBox(QStringLiteral("Poin"), pnlDtl);
    chkPoin->setObjectName(QStringLiteral("chkPoin"));
    form->addRow(QString(), chkPoin);
    auto* memberRow = new QWidget(pnlDtl);
    auto* mh = new QHBoxLayout(memberRow);
    mh->setContentsMargins(0, 0, 0, 0);
    chkMember = new db::DbCheckBox(QStringLiteral("MEMBER"), memberRow);
    chkMember->setObjectName(QStringLiteral("chkMember"));
    lblNoMember = new QLabel(memberRow);
    lblNoMember->setObjectName(QStringLiteral("lblNoMember"));
    mh->addWidget(chkMember);
    mh->addWidget(lblNoMember, 1);
    form->addRow(QString(), memberRow);

    // The card buttons sit with save and cancel; they are not editors of the row.
    btnCetakIDCard = new QPushButton(QStringLiteral("ID Card"), pnlPostCancel);
    btnCetakIDCard->setObjectName(QStringLiteral("btnCetakIDCard"));
    btn1 = new QPushButton(QStringLiteral("ID Card DESIGN"), pnlPostCancel);
    btn1->setObjectName(QStringLiteral("btn1"));
    // Relies on the panel having a QHBoxLayout; with another layout type the cast gives null.
    // Positions 0 and 1 put the card buttons ahead of what the panel already holds.
    auto* pc = qobject_cast<QHBoxLayout*>(pnlPostCancel->layout());
    pc->insertWidget(0, btnCetakIDCard);
    pc->insertWidget(1, btn1);
    // Goes through RunHandler because the click can be cut short, by a row that is refused on
    // saving or by a missing right.
    connect(btnCetakIDCard, &QPushButton::clicked, this,
            [this] { RunHandler(qryDaftar, [this] { btnCetakIDCardClick(); }); });
    connect(btn1, &QPushButton::clicked, this, [this] { RunHandler(qryDaftar, [this] { btn1Click(); }); });
}

void TfrmDataPelanggan::FormCreate() {
    SetTitleFromMenuAction(this, "_Pelanggan");
    SetRights(MenuPelanggan);
    SetReport(ReportFile(QStringLiteral("DataPelanggan.fr3")), QStringLiteral("Pelanggan"));
    // The column check comes before the base FormCreate and before the binding below, so the
    // columns are looked after before this form uses them.
    EnsurePelangganColumns(*KsDB->FDBCon);
    TfrmDataDtl::FormCreate();
    QList<db::GridColumn> cols;
    auto col = [&cols](const char* field, const QString& title, bool visible = true) {
        db::GridColumn c;
        c.field = QLatin1String(field);
        c.title = title;
        c.visible = visible;
        cols << c;
    };
    col("idpelanggan", QStringLiteral("Id"));
    col("nama", QStringLiteral("Nama"));
    col("telp", QStringLiteral("Telp"));
    col("diskon_persen", QStringLiteral("Diskon"));
    col("totalpoin", QStringLiteral("Total Poin"));
    // The last four columns belong to the grid but start hidden; their values are still edited in
    // the detail panel.
    col("noktp", QStringLiteral("No KTP"), false);
    col("alamat", QStringLiteral("Alamat"), false);
    col("jeniskelamin", QStringLiteral("Jenis Kelamin"), false);
    col("pekerjaan", QStringLiteral("Pekerjaan"), false);
    dbgDaftar->setColumns(cols);
    edtNoKtp->setDataSource(qryDaftar, QStringLiteral("noktp"));
    edtNama->setDataSource(qryDaftar, QStringLiteral("nama"));
    edtAlamat->setDataSource(qryDaftar, QStringLiteral("alamat"));
    edtTelp->setDataSource(qryDaftar, QStringLiteral("telp"));
    cbJenisKelamin->setDataSource(qryDaftar, QStringLiteral("jeniskelamin"));
    edtPekerjaan->setDataSource(qryDaftar, QStringLiteral("pekerjaan"));
    cbHarga->setDataSource(qryDaftar, QStringLiteral("idharga"));
    edtMaxPiutang->setDataSource(qryDaftar, QStringLiteral("maxpiutang"));
    edtDiskon->setDataSource(qryDaftar, QStringLiteral("diskon_persen"));
    chkPoin->setDataSource(qryDaftar, QStringLiteral("hitungpoin"));
    chkMember->setDataSource(qryDaftar, QStringLiteral("member"));
    _import->setVisible(true);
    _import->setEnabled(true);
    // The second argument is the list's own refresh, handed over so that the import can bring the
    // open list up to date.
    OnImport = [this] { ShowImportPelanggan({}, [this] { _RefreshExecute(); }); };
}

void TfrmDataPelanggan::FocusFirstField() {
    edtNoKtp->setFocus();
}

// The base runs first so that the two calls below have the last word on the card buttons.
void TfrmDataPelanggan::dsDaftarStateChange() {
    TfrmDataDtl::dsDaftarStateChange();
    // The card buttons save first, so they stay usable while a row is edited.
    btnCetakIDCard->setEnabled(true);
    btn1->setEnabled(true);
}

// Both tests look at the trimmed row value, so a field holding only spaces counts as empty. The
// identity number is checked before the name, which decides the message shown first.
void TfrmDataPelanggan::qryDaftarBeforePost() {
    CheckRequired(edtNoKtp, QStringLiteral("Nomor KTP"),
                  qryDaftar->asString(QStringLiteral("noktp")).trimmed().isEmpty());
    CheckRequired(edtNama, QStringLiteral("Nama Pelanggan"),
                  qryDaftar->asString(QStringLiteral("nama")).trimmed().isEmpty());
    TfrmDataDtl::qryDaftarBeforePost();
}

void TfrmDataPelanggan::dsDaftarDataChange(int field) {
    TfrmDataDtl::dsDaftarDataChange(field);
    // isOpen is tested first, so a closed query is not asked for values. A missing record number
    // alone does not clear the label, since a row under edit may not have one yet.
    if (!qryDaftar->isOpen() || (qryDaftar->recNo() < 0 && !qryDaftar->isEditing()) ||
        qryDaftar->asInteger(QStringLiteral("member")) != 1) {
        lblNoMember->clear();
        return;
    }
    // The database pads the id to five digits: id 42 gives '00042' and the label reads "No :
    // 00042".
    const qlonglong id = qryDaftar->asInteger(QStringLiteral("idpelanggan"));
    const QString no =
        KsDB->GetValue(QStringLiteral("SELECT LPAD(%1, 5, '0')").arg(QuotedSQL(QString::number(id))),
                       NValueKind::vkText, qryDaftar->connection())
            .toString();
    lblNoMember->setText(QStringLiteral("No : ") + no);
}

// Saves a row under edit first, so that the card is printed from stored data. The mode passes
// through unchanged to PrintNota.
void TfrmDataPelanggan::PrintCard(int mode) {
    if (qryDaftar->isEditing())
        PostRow(); // a refused row stops here with its message
    // Read after the save, because a new row may get its id only then. A null id, as with no
    // current customer, ends the call without a message.
    const QVariant id = qryDaftar->value(QStringLiteral("idpelanggan"));
    if (id.isNull())
        return;
    PrintNota(KindMemberCard, id, mode);
}

void TfrmDataPelanggan::btnCetakIDCardClick() {
    PrintCard(srPreview);
}

void TfrmDataPelanggan::btn1Click() {
    // The card's layout is shared by every station: only who may print may change it.
    if (!RightCetak)
        AbortWithError(SAksesDitolak);
    PrintCard(srDesign);
}

void ShowDataPelanggan() {
    ShowList(QStringLiteral("TfrmDataPelanggan"), MenuPelanggan, [] { return new TfrmDataPelanggan; });
}

// The record is filled only by the read callback; if that does not run, the caller gets it as
// constructed. The lambdas refer to locals and parameters, so they are good only during the
// PickFromList call.
TDataPelanggan PilihDataPelanggan(const QString& keyword, const QString& extraSql, const QVariant& current) {
    TDataPelanggan rec;
    auto* frm = TfrmBase::Create<TfrmDataPelanggan>();
    PickFromList(
        frm, MenuPelanggan, keyword,
        [&extraSql](TfrmData& f) {
            // Starts from BaseSQL and not from the query's present text, so extra conditions
            // cannot pile up.
            if (!extraSql.isEmpty())
                f.qryDaftar->setSql(f.BaseSQL + extraSql);
        },
        [&rec](const db::Query& q) { rec.Read(q); },
        [&current](db::Query& q) {
            // Without a current customer the list keeps its own starting row.
            if (!current.isNull())
                q.locate(QStringLiteral("idpelanggan"), current);
        });
    return rec;
}
