/*
 * Lists the credit invoices of one side, payables or receivables, and shows the lines of the
 * current invoice in a second grid below. The TSisiForm given to the constructor supplies keys,
 * captions, report and party, so one class serves both sides; it is held by reference and must
 * outlive the window. Each option ends in the _Filter action, and _FilterExecute builds the
 * balance statement from the controls and IdPihak, reloads the list and then the lines. Moving
 * through the list reaches the same lines through dsDaftarDataChange and BacaDetail.
 */
#include "finance/forms/DataHutangUnit.h"
#include "finance/FinanceSql.h"
#include "finance/forms/PembayaranDetailUnit.h"
#include "masterdata/forms/DataPelangganUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "units/KsDBModuleForms.h"
#include "units/KsMessages.h"
#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The side is told from the invoice table alone: Faktur equal to "beli" means payables, and
// anything else is handled as receivables.
TfrmDataHutangPiutang::TfrmDataHutangPiutang(const TSisiForm& sisi, QWidget* parent, QObject* owner)
    : TfrmDataDtlOpt(parent, owner), Sisi(sisi) {
    const bool hutang = sisi.Data.Faktur == QLatin1String("beli");
    const QString pihak = hutang ? QStringLiteral("Supplier") : QStringLiteral("Pelanggan");
    // One C++ class stands for two windows, so the window's class name is carried in a property.
    // The object name is the same text without its first letter: TfrmDataHutang gives
    // frmDataHutang.
    setProperty("formClassName", QLatin1String(sisi.KelasTerbuka));
    setObjectName(QLatin1String(sisi.KelasTerbuka).mid(1));
    setWindowTitle(sisi.JudulTerbuka);
    pnlDetail->hide();
    _Reprint->setVisible(false);

    using C = db::GridColumn;
    C batas = Kolom(QStringLiteral("bataswaktulengkap"), QStringLiteral("Batas Waktu"));
    batas.align = Qt::AlignRight | Qt::AlignVCenter;
    // The remaining amount has another field name on each side, sisaHutang or sisapiutang, so the
    // column must be bound by side. The reminder's statement differs here: it returns sisaHutang
    // for both.
    dbgDaftar->setColumns(
        {Kolom(sisi.Data.Kunci, sisi.JudulFakturTerbuka), Kolom(sisi.Data.TabelPihak, sisi.JudulPihakTerbuka),
         Kolom(QStringLiteral("tanggal"), QStringLiteral("Tanggal|") + sisi.JudulTanggalTerbuka),
         Kolom(QStringLiteral("jatuhtempo"), QStringLiteral("Tanggal|Jatuh Tempo")), batas,
         KolomJumlah(QStringLiteral("total"), sisi.JudulTotalTerbuka),
         KolomJumlah(QStringLiteral("terbayar"), QStringLiteral("Terbayar")),
         KolomJumlah(hutang ? QStringLiteral("sisaHutang") : QStringLiteral("sisapiutang"),
                     sisi.JudulSisaTerbuka)});
    dbgDaftar->setFooterSimple(false);

    // A missing data module gives the query a null connection instead of a null dereference in the
    // constructor.
    qryDetail = new db::Query(KsDB ? KsDB->FDBCon : nullptr, true, this);
    qryDetail->setObjectName(QStringLiteral("qryDetail"));
    // Either statement must take the parameter faktur, since BacaDetail sets it whatever the side
    // is.
    qryDetail->setSql(
        SqlFinance(hutang ? QStringLiteral("BarisFakturBeli") : QStringLiteral("BarisFakturJual")));
    dbgDetail = new db::Grid(this);
    dbgDetail->setObjectName(QStringLiteral("dbgDetail"));
    dbgDetail->setQuery(qryDetail);
    dbgDetail->setReadOnly(true);
    dbgDetail->setColumns({Kolom(QStringLiteral("kode"), QStringLiteral("Kode")),
                           Kolom(QStringLiteral("namabarang"), QStringLiteral("Barang")),
                           Kolom(QStringLiteral("qty"), QStringLiteral("Qty")),
                           Kolom(QStringLiteral("satuan"), QStringLiteral("Satuan")),
                           hutang ? Kolom(QStringLiteral("hargabeli"), QStringLiteral("Harga Beli"))
                                  : Kolom(QStringLiteral("roundhargajual"), QStringLiteral("Harga Jual")),
                           Kolom(QStringLiteral("diskpersen"), QStringLiteral("Diskon|%")),
                           Kolom(QStringLiteral("disknilai"), QStringLiteral("Diskon|Nilai")),
                           Kolom(QStringLiteral("diskabc"), QStringLiteral("Diskon|(a+b+c)")),
                           KolomJumlah(hutang ? QStringLiteral("subtotalDetail") : QStringLiteral("subtotal"),
                                       QStringLiteral("Subtotal")),
                           Kolom(QStringLiteral("memo"), QStringLiteral("Memo"))});
    dbgDetail->setFooterSimple(false);
    dbgDetail->setMaximumHeight(180);
    dbgDaftar->setBottomWidget(dbgDetail);

    // The options under the period.
    auto* body = qobject_cast<QVBoxLayout*>(pnlOption->pnlOptButton->parentWidget()->layout());
    auto* opsi = new QWidget(pnlOption->pnlOptButton->parentWidget());
    auto* v = new QVBoxLayout(opsi);
    // Sharing this group box as parent is what makes the two radio buttons exclude each other.
    rgAbaikanTanggal = new QGroupBox(opsi);
    rgAbaikanTanggal->setObjectName(QStringLiteral("rgAbaikanTanggal"));
    auto* rv = new QVBoxLayout(rgAbaikanTanggal);
    rbAbaikanTanggal = new QRadioButton(QStringLiteral("Abaikan Tanggal"), rgAbaikanTanggal);
    rbAbaikanTanggal->setObjectName(QStringLiteral("rbAbaikanTanggal"));
    rbGunakanTanggal = new QRadioButton(QStringLiteral("Gunakan Tanggal"), rgAbaikanTanggal);
    rbGunakanTanggal->setObjectName(QStringLiteral("rbGunakanTanggal"));
    rv->addWidget(rbAbaikanTanggal);
    rv->addWidget(rbGunakanTanggal);
    v->addWidget(rgAbaikanTanggal);
    chkNilaiNol = new QCheckBox(QStringLiteral("Tampilkan Hutang / Piutang Sudah Lunas"), opsi);
    chkNilaiNol->setObjectName(QStringLiteral("chkNilaiNol"));
    v->addWidget(chkNilaiNol);
    chkOptSemuaPihak = new QCheckBox(sisi.SemuaPihak, opsi);
    // The object names end in the party's name, so this box is chkOptSemuaSupplier on one side and
    // chkOptSemuaPelanggan on the other.
    chkOptSemuaPihak->setObjectName(QStringLiteral("chkOptSemua") + pihak);
    v->addWidget(chkOptSemuaPihak);
    auto* row = new QHBoxLayout;
    edtPihak = new QLineEdit(opsi);
    edtPihak->setObjectName(QStringLiteral("edt") + pihak);
    // The name is for display, and the filter works with IdPihak. Typing here would change the
    // name without changing the key, so the text is set only together with the key.
    edtPihak->setReadOnly(true);
    btnOptCariPihak = new QPushButton(QStringLiteral("..."), opsi);
    btnOptCariPihak->setObjectName(QStringLiteral("btnOptCari") + pihak);
    row->addWidget(edtPihak, 1);
    row->addWidget(btnOptCariPihak);
    v->addLayout(row);
    // indexOf is asked at the moment of insertion, so the options land directly above the buttons
    // whatever the panel already holds.
    body->insertWidget(body->indexOf(pnlOption->pnlOptButton), opsi);

    _Pembayaran =
        NewAction(QStringLiteral("_Pembayaran"),
                  hutang ? QStringLiteral("PEMBAYARAN") : QStringLiteral("PENERIMAAN"), QKeySequence(), 1);
    _TambahHutang = NewAction(QStringLiteral("_TambahHutang"), sisi.TombolTambahTerbuka, QKeySequence(), 1);
    OnAction(_Pembayaran, [this] { _PembayaranExecute(); });
    for (QPushButton* b : {pnlOption->btnOptTambah, pnlOption->btnOptLihat, pnlOption->btnOptUbah,
                           pnlOption->btnOptHapus, pnlOption->btnOptReprint})
        b->hide();
    auto* grid = static_cast<QGridLayout*>(pnlOption->pnlOptButton->layout());
    int col = 0;
    for (QAction* a : {_Pembayaran, _TambahHutang}) {
        auto* b = new QPushButton(pnlOption->pnlOptButton);
        // Dropping the underscore of the action's name turns _Pembayaran into btnPembayaran.
        b->setObjectName(QStringLiteral("btn") + a->objectName().mid(1));
        BindAction(b, a);
        grid->addWidget(b, 0, col++);
    }

    // The starting state, all parties within the period, is set before the handlers are attached,
    // so it cannot start a read while the window is still being built. The disabled name and
    // button match what chkOptSemuaPihakClick does for a ticked box.
    chkOptSemuaPihak->setChecked(true);
    edtPihak->setEnabled(false);
    btnOptCariPihak->setEnabled(false);
    rbGunakanTanggal->setChecked(true);
    OnClick(rbAbaikanTanggal, [this] { rgAbaikanTanggalClick(); });
    OnClick(rbGunakanTanggal, [this] { rgAbaikanTanggalClick(); });
    OnClick(chkNilaiNol, [this] { _Filter->trigger(); });
    OnClick(chkOptSemuaPihak, [this] { chkOptSemuaPihakClick(); });
    OnClick(btnOptCariPihak, [this] { btnOptCariPihakClick(); });
}

void TfrmDataHutangPiutang::FormCreate() {
    SetRights(Sisi.Menu);
    SetReport(ReportFile(Sisi.LaporanTerbuka), Sisi.AliasTerbuka);
    TfrmDataDtlOpt::FormCreate();
    SetTitleFromMenuAction(this, Sisi.AksiTerbuka);
}

void TfrmDataHutangPiutang::FormShow() {
    TfrmDataDtlOpt::FormShow();
    HubungkanAkuntansi();
}

// Both radio buttons come here, so the state is read from the control and not from the sender. The
// dates are only disabled and keep their values for when the period is used again.
void TfrmDataHutangPiutang::rgAbaikanTanggalClick() {
    pnlOptTanggal->setEnabled(!rbAbaikanTanggal->isChecked());
    _Filter->trigger();
}

// Ticking the box clears name and key together so they cannot disagree. Unticking it leaves no
// party chosen, and the list stays empty until one is picked.
void TfrmDataHutangPiutang::chkOptSemuaPihakClick() {
    const bool semua = chkOptSemuaPihak->isChecked();
    edtPihak->setEnabled(!semua);
    btnOptCariPihak->setEnabled(!semua);
    if (semua) {
        edtPihak->clear();
        IdPihak = QVariant();
    }
    _Filter->trigger();
}

// A picker that returns no key leaves the earlier party and its name in place; the filter runs in
// either case.
void TfrmDataHutangPiutang::btnOptCariPihakClick() {
    if (Sisi.Data.Faktur == QLatin1String("beli")) {
        const TDataSupplier d = PilihDataSupplier(edtPihak->text());
        if (!d.idsupplier.isNull() && !d.idsupplier.toString().isEmpty()) {
            IdPihak = d.idsupplier;
            edtPihak->setText(d.nama);
        }
    } else {
        const TDataPelanggan d = PilihDataPelanggan(edtPihak->text());
        if (!d.idpelanggan.isNull() && !d.idpelanggan.toString().isEmpty()) {
            IdPihak = d.idpelanggan;
            edtPihak->setText(d.nama);
        }
    }
    _Filter->trigger();
}

void TfrmDataHutangPiutang::_FilterExecute() {
    const bool tanggal = !rbAbaikanTanggal->isChecked();
    // Ignoring the dates hands over two null dates in place of the period.
    TSqlSaldo s = SqlSaldoFaktur(Sisi.Data, IdPihak, {}, chkNilaiNol->isChecked(),
                                 tanggal ? dtp1->date() : QDate(), tanggal ? dtp2->date() : QDate());
    // "Semua" unticked without a party lists nothing.
    s.Params[QStringLiteral("semua")] = chkOptSemuaPihak->isChecked() ? 1 : 0;
    // The semua flag is put into the parameters first, because the list statement is built from s
    // as it stands here.
    s = SqlDaftarSaldo(Sisi.Data, s);
    qryDaftar->setSql(s.Sql);
    qryDaftar->setParamMarker(QLatin1Char(':'));
    // Clearing first means the query holds exactly the names in s.Params, with no value left from
    // the former filter.
    qryDaftar->clearParams();
    for (auto it = s.Params.cbegin(); it != s.Params.cend(); ++it)
        qryDaftar->setParam(it.key(), it.value());
    RefreshQuery(qryDaftar, 0);
    BacaDetail();
}

void TfrmDataHutangPiutang::dsDaftarDataChange(int field) {
    TfrmDataDtlOpt::dsDaftarDataChange(field);
    BacaDetail();
}

// Without a current row the number is empty and the statement still runs with it, so the lines of
// the former invoice do not stay on screen.
void TfrmDataHutangPiutang::BacaDetail() {
    const QString no = HasRow() && qryDaftar->recNo() >= 0 ? qryDaftar->asString(Sisi.Data.Kunci) : QString();
    // One filter can call this twice, from the row change and from _FilterExecute, and the second
    // call stops here. The isOpen test lets the very first call through, when both numbers may be
    // empty but nothing has been read.
    if (no == qryDetail->param(QStringLiteral("faktur")).toString() && qryDetail->isOpen())
        return;
    qryDetail->close();
    qryDetail->setParam(QStringLiteral("faktur"), no);
    qryDetail->open();
}

void TfrmDataHutangPiutang::_InsertExecute() {
    _PembayaranExecute();
}

void TfrmDataHutangPiutang::_PembayaranExecute() {
    if (!RightTambah) {
        ShowError(SAksesDitolak);
        return;
    }
    // The null key asks for a new document. The callback filters again because a payment changes
    // the paid and remaining amounts listed here.
    ShowBayarDetail(Sisi, QVariant(), [this] { _Filter->trigger(); });
}

void ShowDataHutang() {
    const TSisiForm& s = SisiFormHutang();
    // The class name identifies the window and the lambda is the factory for it. The lambda and
    // the window both keep a reference to s, so SisiFormHutang must return an object that lives on
    // after this call.
    ShowList(QLatin1String(s.KelasTerbuka), s.Menu, [&s] { return new TfrmDataHutangPiutang(s); });
}

void ShowDataPiutang() {
    const TSisiForm& s = SisiFormPiutang();
    ShowList(QLatin1String(s.KelasTerbuka), s.Menu, [&s] { return new TfrmDataHutangPiutang(s); });
}
