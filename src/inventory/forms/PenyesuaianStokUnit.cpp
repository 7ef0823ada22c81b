#include "inventory/forms/PenyesuaianStokUnit.h"
#include "forms/FormRows.h"
#include "inventory/DokumenStokUnit.h"
#include "masterdata/DataMasterUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbGrid.h"
#include "platform/DbQuery.h"
#include "platform/DisplayFormat.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int KindPenyesuaian = 3;

// The grid's columns in their entry order; the hidden adjustment counts for Enter.
enum Kolom { kKode, kNama, kGudang, kQty, kQtyAda, kQtyAdj, kSatuan, kHarga, kMemo, kKadaluarsa };

QString Lit(const QVariant& v) {
    return db::Connection::literal(v);
}

} // namespace

TfrmPenyesuaianStok::TfrmPenyesuaianStok(QWidget* parent) : TfrmTransaksi(parent) {
    setObjectName(QStringLiteral("frmPenyesuaianStok"));
    setWindowTitle(QStringLiteral("Penyesuaian Stok"));
    resize(900, 520);
    auto* v = new QVBoxLayout(pnlTrans);
    auto* kepala = new QWidget(pnlTrans);
    kepala->setObjectName(QStringLiteral("pnlHeader"));
    TFormRows rows(kepala, 4);
    dtpTglPenyesuaian = new QDateEdit(kepala);
    dtpTglPenyesuaian->setObjectName(QStringLiteral("dtpTglPenyesuaian"));
    dtpTglPenyesuaian->setDisplayFormat(QStringLiteral("dd MMMM yyyy"));
    dtpTglPenyesuaian->setCalendarPopup(true);
    rows.Add(QStringLiteral("&Tanggal"), dtpTglPenyesuaian);
    edtTipe = new QComboBox(kepala);
    edtTipe->setObjectName(QStringLiteral("edtTipe"));
    rows.Add(QStringLiteral("T&ipe"), edtTipe, QStringLiteral("lblTipe"));
    auto* karyawan = new QWidget(kepala);
    auto* kh = new QHBoxLayout(karyawan);
    kh->setContentsMargins(0, 0, 0, 0);
    edtKaryawan = new QLineEdit(karyawan);
    edtKaryawan->setObjectName(QStringLiteral("edtKaryawan"));
    edtKaryawan->setReadOnly(true);
    btnCariKaryawan = new QToolButton(karyawan);
    btnCariKaryawan->setObjectName(QStringLiteral("btnCariKaryawan"));
    btnCariKaryawan->setText(QStringLiteral("..."));
    kh->addWidget(edtKaryawan);
    kh->addWidget(btnCariKaryawan);
    rows.Add(QStringLiteral("&Karyawan"), karyawan);
    edtMemo = new QLineEdit(kepala);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    edtMemo->setMaxLength(100);
    rows.Add(QStringLiteral("&Memo"), edtMemo);
    v->addWidget(kepala);

    qryTemp = new db::Query(KsDB->FDBCon, false, this); // cells are typed into
    qryTemp->setObjectName(QStringLiteral("qryTemp"));
    qryTemp->setSql(QStringLiteral("SELECT * FROM stoktaking_detailtemp ORDER BY nourut"));
    dbgTemp = new db::Grid(pnlTrans);
    dbgTemp->setObjectName(QStringLiteral("dbgTemp"));
    dbgTemp->setQuery(qryTemp);
    auto kolom = [](const char* f, const char* t, bool ro, bool vis = true) {
        db::GridColumn c;
        c.field = QLatin1String(f);
        c.title = QString::fromUtf8(t);
        c.readOnly = ro;
        c.visible = vis;
        return c;
    };
    dbgTemp->setColumns({kolom("kode", "Kode", false), kolom("namabarang", "Nama Barang", true),
                         kolom("asalgudang", "Penyimpanan", true), kolom("qty", "Qty|Sekarang", false),
                         kolom("qtyada", "Qty|Sebelum", true), kolom("qtyadj", "Qty|Adjust", true, false),
                         kolom("satuan", "Satuan", true), kolom("harga", "Harga Pokok", false),
                         kolom("memo", "", false), kolom("kadaluarsa", "Tgl Kadaluarsa", false)});
    dbgTemp->setReadOnly(false);
    dbgTemp->view()->installEventFilter(this);
    v->addWidget(dbgTemp, 1);
    auto* bawah = new QWidget(pnlTrans);
    auto* bh = new QHBoxLayout(bawah);
    bh->setContentsMargins(0, 0, 0, 0);
    bh->addStretch(1);
    edtSubTotal = new QLineEdit(bawah);
    edtSubTotal->setObjectName(QStringLiteral("edtSubTotal"));
    edtSubTotal->setReadOnly(true);
    edtSubTotal->setAlignment(Qt::AlignRight);
    bh->addWidget(edtSubTotal);
    v->addWidget(bawah);
    chkCetakNota = new QCheckBox(QStringLiteral("Cetak Nota"), pnlButton);
    chkCetakNota->setObjectName(QStringLiteral("chkCetakNota"));
    pnlButton->layout()->addWidget(chkCetakNota);

    DeclareTempTable(QStringLiteral("stoktaking_detailtemp"), SqlBuatPenyesuaianTemp, qryTemp);
    SetHook(_OnClearForm, [this] { _OnClearFormExecute(); });
    SetHook(_OnLoad, [this] { Muat(Key.toString()); });
    OnClick(btnCariKaryawan, [this] { btnCariKaryawanClick(); });
    dtpTglPenyesuaian->installEventFilter(this);
    connect(dtpTglPenyesuaian, &QDateEdit::dateChanged, this,
            [this] { RunHandler(this, [this] { dtpTglPenyesuaianChange(); }); });
    // A typed cell goes to the line at once: the code is looked up, a quantity
    // sets the adjustment.
    connect(qryTemp, &db::Query::fieldChanged, this, [this](int i) {
        if (m_mengisi || !qryTemp->isEditing())
            return;
        const QString field = qryTemp->fieldDef(i).name;
        const QVariant nilai = qryTemp->value(i);
        const int nourut = qryTemp->isEmpty() ? 0 : qryTemp->value(QStringLiteral("nourut")).toInt();
        qryTemp->cancel();
        QMetaObject::invokeMethod(
            this,
            [this, field, nilai, nourut] {
                RunHandler(this, [&] {
                    if (field == QLatin1String("kode"))
                        CariKode(nourut, nilai.toString());
                    else
                        UbahNilai(nourut, field, nilai);
                });
            },
            Qt::QueuedConnection);
    });
}

void TfrmPenyesuaianStok::FormCreate() {
    TfrmTransaksi::FormCreate();
    if (Konsinyasi()) {
        edtTipe->hide();
        if (auto* l = findChild<QWidget*>(QStringLiteral("lblTipe")))
            l->hide();
    }
    qryTemp->open();
}

void TfrmPenyesuaianStok::_OnClearFormExecute() {
    NoStokTaking.clear();
    edtMemo->clear();
    edtSubTotal->clear();
    m_mengisi = true;
    dtpTglPenyesuaian->setDate(KsDB->ServerTime().date());
    m_mengisi = false;
    const TDataKaryawan k = GetDataKaryawan(CurrentUser.IdKaryawan);
    IdKaryawan = k.idkaryawan;
    edtKaryawan->setText(k.nama);
    Connection().execute(QStringLiteral("TRUNCATE TABLE stoktaking_detailtemp"));
    BacaTemp();
    edtTipe->clear();
    auto q =
        OpenReadOnlyQuery(QStringLiteral("SELECT id, tipe FROM stoktaking_tipe WHERE id <> 8 ORDER BY id"));
    for (int r = 0; r < q->rowCount(); ++r)
        edtTipe->addItem(q->value(r, 1).toString(), q->value(r, 0));
    edtTipe->setCurrentIndex(-1);
    InputStarted = false;
}

void TfrmPenyesuaianStok::Muat(const QString& no) {
    const TKepalaPenyesuaian h = MuatPenyesuaianStok(Connection(), no);
    NoStokTaking = h.NoStokTaking;
    m_mengisi = true;
    dtpTglPenyesuaian->setDate(h.Tanggal);
    m_mengisi = false;
    IdKaryawan = h.IdKaryawan ? QVariant(h.IdKaryawan) : QVariant();
    edtKaryawan->setText(h.NamaKaryawan);
    edtMemo->setText(h.Memo);
    edtTipe->setCurrentIndex(edtTipe->findData(h.IdTipe));
    BacaTemp();
}

void TfrmPenyesuaianStok::BacaTemp(int nourut) {
    RefreshQuery(qryTemp, 3);
    if (nourut > 0)
        qryTemp->locate(QStringLiteral("nourut"), nourut);
    HitungTotal();
}

void TfrmPenyesuaianStok::HitungTotal() {
    Decimal total;
    for (int r = 0; r < qryTemp->rowCount(); ++r)
        total += qryTemp->value(r, qryTemp->fieldIndex(QStringLiteral("qty"))).value<Decimal>() *
                 qryTemp->value(r, qryTemp->fieldIndex(QStringLiteral("harga"))).value<Decimal>();
    edtSubTotal->setText(fmt::formatDecimal(QStringLiteral(",0.00"), total));
}

int TfrmPenyesuaianStok::BarisSekarang() const {
    return qryTemp->isOpen() && !qryTemp->isEmpty() ? qryTemp->value(QStringLiteral("nourut")).toInt() : 0;
}

void TfrmPenyesuaianStok::BarisBaru() {
    Connection().execute(QStringLiteral("INSERT INTO stoktaking_detailtemp (kodebarang, kode, idgudang) "
                                        "VALUES ('', '', 0)"));
    BacaTemp(int(Connection().lastInsertId()));
    dbgTemp->view()->setCurrentIndex(dbgTemp->model()->index(qryTemp->recNo(), kKode));
}

Decimal TfrmPenyesuaianStok::QtyAda(const QString& kodebarang, int idgudang) {
    auto q =
        OpenReadOnlyQuery(QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang = %1 AND idgudang = %2")
                              .arg(Lit(kodebarang))
                              .arg(idgudang));
    return q->isEmpty() ? Decimal() : q->value(0, 0).value<Decimal>();
}

void TfrmPenyesuaianStok::IsiBarang(int Nourut, const TDataBarang& b) {
    if (b.kodebarang.isEmpty())
        return;
    if (Nourut == 0) {
        Connection().execute(QStringLiteral("INSERT INTO stoktaking_detailtemp (kodebarang, kode, idgudang) "
                                            "VALUES ('', '', 0)"));
        Nourut = int(Connection().lastInsertId());
    }
    auto lama = OpenReadOnlyQuery(
        QStringLiteral("SELECT qty FROM stoktaking_detailtemp WHERE nourut = %1").arg(Nourut));
    const bool kosong = lama->isEmpty() || lama->value(0, 0).isNull();
    const Decimal ada = QtyAda(b.kodebarang, b.idgudang);
    QString sql =
        QStringLiteral("UPDATE stoktaking_detailtemp SET kodebarang = :kb, kode = :kode, namabarang = :nama, "
                       "idgudang = :gd, asalgudang = :ag, idsatuan = :sat, satuan = :ns, harga = :hp");
    if (kosong)
        sql += QStringLiteral(", qty = 0, qtyada = :ada, qtyadj = -:ada");
    Connection().execute(sql + QStringLiteral(" WHERE nourut = :no"),
                         {{QStringLiteral("kb"), b.kodebarang},
                          {QStringLiteral("kode"), b.kode},
                          {QStringLiteral("nama"), b.nama.left(50)},
                          {QStringLiteral("gd"), b.idgudang},
                          {QStringLiteral("ag"), b.asalgudang},
                          {QStringLiteral("sat"), b.idsatuan},
                          {QStringLiteral("ns"), b.satuan},
                          {QStringLiteral("hp"), b.hargapokok.toSqlString()},
                          {QStringLiteral("ada"), ada.toSqlString()},
                          {QStringLiteral("no"), Nourut}});
    BacaTemp(Nourut);
}

void TfrmPenyesuaianStok::CariKode(int Nourut, const QString& text) {
    TDataBarang b;
    if (!text.trimmed().isEmpty()) {
        b = CariBarangKode(Connection(), text.trimmed());
        if (!b.kodebarang.isEmpty() && (b.grup.compare(QLatin1String("barang"), Qt::CaseInsensitive) != 0 ||
                                        (Konsinyasi() && b.konsinyasi != 1)))
            b = TDataBarang();
    }
    if (b.kodebarang.isEmpty() && PilihBarang)
        b = PilihBarang(text, Konsinyasi(), dtpTglPenyesuaian->date());
    if (b.kodebarang.isEmpty()) {
        BacaTemp(Nourut);
        return;
    }
    IsiBarang(Nourut, b);
}

void TfrmPenyesuaianStok::IsiGudang(int Nourut, const QVariant& idgudang, const QString& nama) {
    if (Nourut == 0 || idgudang.isNull())
        return;
    Connection().execute(
        QStringLiteral(
            "UPDATE stoktaking_detailtemp SET idgudang = :gd, asalgudang = :ag WHERE nourut = :no"),
        {{QStringLiteral("gd"), idgudang}, {QStringLiteral("ag"), nama}, {QStringLiteral("no"), Nourut}});
    BacaTemp(Nourut);
}

void TfrmPenyesuaianStok::PilihGudang(int Nourut) {
    if (Nourut == 0)
        return;
    const TDataGudang g = PilihDataGudang(qryTemp->value(QStringLiteral("asalgudang")).toString());
    IsiGudang(Nourut, g.idgudang, g.asalgudang);
}

void TfrmPenyesuaianStok::UbahNilai(int Nourut, const QString& field, const QVariant& value) {
    if (Nourut == 0)
        return;
    static const QStringList boleh{QStringLiteral("qty"), QStringLiteral("harga"), QStringLiteral("memo"),
                                   QStringLiteral("kadaluarsa")};
    if (!boleh.contains(field))
        return;
    QVariant v = value;
    if (field == QLatin1String("memo"))
        v = value.toString().left(50);
    else if (field != QLatin1String("kadaluarsa"))
        v = value.isNull() ? QVariant() : QVariant(value.toString());
    QString set = field + QStringLiteral(" = :v");
    if (field == QLatin1String("qty"))
        set += QStringLiteral(", qtyadj = :v - IFNULL(qtyada, 0)");
    Connection().execute(QStringLiteral("UPDATE stoktaking_detailtemp SET %1 WHERE nourut = :no").arg(set),
                         {{QStringLiteral("v"), v}, {QStringLiteral("no"), Nourut}});
    BacaTemp(Nourut);
}

void TfrmPenyesuaianStok::HapusBaris(int Nourut) {
    if (Nourut == 0)
        return;
    Connection().execute(QStringLiteral("DELETE FROM stoktaking_detailtemp WHERE nourut = %1").arg(Nourut));
    BacaTemp();
}

void TfrmPenyesuaianStok::GridEnter() {
    const QModelIndex i = dbgTemp->view()->currentIndex();
    const int kol = i.isValid() ? i.column() : kKode;
    const int nourut = BarisSekarang();
    if (nourut == 0) {
        BarisBaru();
        return;
    }
    auto pindah = [this](int row, int col) {
        dbgTemp->view()->setCurrentIndex(dbgTemp->model()->index(row, col));
    };
    const int row = qryTemp->recNo();
    if (kol <= kNama) {
        if (qryTemp->value(QStringLiteral("kodebarang")).toString().isEmpty())
            CariKode(nourut, QString());
        else
            pindah(row, kGudang);
    } else if (kol == kGudang) {
        if (qryTemp->value(QStringLiteral("asalgudang")).toString().isEmpty())
            PilihGudang(nourut);
        else
            pindah(row, kQty);
    } else if (kol < kQtyAdj) {
        pindah(row, kol + 1 == kQtyAdj ? kSatuan : kol + 1);
    } else if (kol < kKadaluarsa) {
        pindah(row, kol + 1);
    } else if (row + 1 < qryTemp->rowCount()) {
        pindah(row + 1, kKode);
    } else {
        BarisBaru();
    }
}

bool TfrmPenyesuaianStok::eventFilter(QObject* o, QEvent* e) {
    // Keys reach the view itself only while no cell editor is open.
    if (o == dbgTemp->view() && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier) {
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                RunHandler(this, [this] { GridEnter(); });
                return true;
            case Qt::Key_Delete:
                RunHandler(this, [this] { HapusBaris(BarisSekarang()); });
                return true;
            case Qt::Key_Insert:
                RunHandler(this, [this] { BarisBaru(); });
                return true;
            case Qt::Key_Down:
                if (qryTemp->recNo() + 1 >= qryTemp->rowCount()) {
                    RunHandler(this, [this] { BarisBaru(); });
                    return true;
                }
                break;
            default:
                break;
            }
        }
    }
    if (o == dtpTglPenyesuaian && e->type() == QEvent::FocusIn)
        TanggalMasuk = dtpTglPenyesuaian->date();
    return TfrmTransaksi::eventFilter(o, e);
}

void TfrmPenyesuaianStok::dtpTglPenyesuaianChange() {
    if (m_mengisi || !TanggalMasuk.isValid() || dtpTglPenyesuaian->date() == TanggalMasuk ||
        qryTemp->rowCount() == 0)
        return;
    if (Confirm(QStringLiteral("Data detail akan dikosongkan jika tanggal berubah. Lanjutkan?"))) {
        Connection().execute(QStringLiteral("TRUNCATE TABLE stoktaking_detailtemp"));
        BacaTemp();
        TanggalMasuk = dtpTglPenyesuaian->date();
    } else {
        m_mengisi = true;
        dtpTglPenyesuaian->setDate(TanggalMasuk);
        m_mengisi = false;
        dtpTglPenyesuaian->setFocus();
    }
}

void TfrmPenyesuaianStok::btnCariKaryawanClick() {
    const TDataKaryawan k = PilihDataKaryawan(edtKaryawan->text());
    if (k.idkaryawan.isNull())
        return;
    IdKaryawan = k.idkaryawan;
    edtKaryawan->setText(k.nama);
}

void TfrmPenyesuaianStok::btnSimpanClick() {
    if (!Konsinyasi() && !CheckRequired(edtTipe, QStringLiteral("Tipe"), edtTipe->currentIndex() < 0))
        return;
    if (!CheckRequired(edtKaryawan, QStringLiteral("Karyawan"),
                       IdKaryawan.isNull() || IdKaryawan.toInt() == 0))
        return;
    if (SessionChanged()) {
        // The lines on the screen go back into a new session's table first.
        TSaveStep kosong;
        kosong.Write = [](db::Connection&) { return QVariant(); };
        Save(kosong);
        return;
    }
    TPenyesuaianStok d;
    d.NoStokTaking = NoStokTaking;
    d.Baru = NoStokTaking.isEmpty();
    d.Tanggal = dtpTglPenyesuaian->date();
    d.IdTipe = Konsinyasi() ? tpKonsinyasi : edtTipe->currentData().toInt();
    d.Memo = edtMemo->text();
    d.IdKaryawan = IdKaryawan.toInt();
    d.IdUser = CurrentUser.IdUser;
    d.Baris = BarisPenyesuaianTemp(Connection());
    if (d.Baris.empty()) {
        dbgTemp->show();
        dbgTemp->view()->setFocus();
        ShowWarning(SDetailBarangKosong);
        return;
    }
    for (int r = 0; r < qryTemp->rowCount(); ++r)
        d.Total += qryTemp->value(r, qryTemp->fieldIndex(QStringLiteral("qty"))).value<Decimal>() *
                   qryTemp->value(r, qryTemp->fieldIndex(QStringLiteral("harga"))).value<Decimal>();
    const QDate hariServer = KsDB->ServerTime().date();
    TSaveStep step;
    step.Write = [this, d, hariServer](db::Connection& c) {
        const QString no = SimpanPenyesuaianStok(c, d, hariServer);
        return QVariant(no);
    };
    step.SavedMessage = QStringLiteral("Data telah disimpan.");
    step.Print = chkCetakNota->isChecked();
    step.PrintKind = KindPenyesuaian;
    step.PrintMode = srPreview;
    Save(step);
}

void TfrmPenyesuaianStok::btnBatalClick() {
    TfrmTransaksi::btnBatalClick();
    SetModalResult(mrCancel);
}

int ShowPenyesuaianStok(const QString& key, std::function<void()> refresh) {
    CloseFormsByClass(QStringLiteral("TfrmPenyesuaianStok"), nullptr, true);
    return TfrmTransaksi::OpenDocument([] { return TfrmBase::Create<TfrmPenyesuaianStok>(); },
                                       key.isEmpty() ? QVariant() : QVariant(key), std::move(refresh));
}
