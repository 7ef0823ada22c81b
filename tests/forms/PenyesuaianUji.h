/*
 * Takes a stock adjustment from entered lines to a stored document. AddLine fills a temporary
 * table, and btnSimpanClick copies the other values and passes Save a step that writes the header
 * and the lines under one new number. A temporary table is visible only to the connection that
 * created it, so the write step must be given that same connection. The clear hook empties the
 * memo and the lines for the next document.
 */
#pragma once
// A small entry window for the save frame's tests: a stock adjustment (document
// kind 3) whose lines wait in a temporary table, a memo and a print check box.
#include "forms/TransaksiForm.h"
#include "platform/DbQuery.h"
#include "units/KsDBModuleForms.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

struct TPenyesuaianUji {
    QDate Tanggal;
    QString Memo;
};

// The write step: no widget, plain values and a connection in, the number out.
inline QVariant SimpanPenyesuaianUji(db::Connection& conn, const TPenyesuaianUji& v) {
    // The number is fetched first because both the header and its lines are stored under it.
    const QString nomor = GetNomorOtomatis(conn, 3, "stoktaking", "nostoktaking", "tanggal", v.Tanggal);
    conn.execute("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, memo, posting) "
                 "VALUES (:no, :tgl, 1, :memo, 1)",
                 {{"no", nomor}, {"tgl", v.Tanggal}, {"memo", v.Memo}});
    conn.execute(
        "INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, namabarang, qty, "
        "idsatuan) SELECT :no, ROW_NUMBER() OVER (ORDER BY t.kodebarang), t.kodebarang, t.idgudang, "
        "t.namabarang, t.qty, t.idsatuan FROM stoktaking_detailtemp t",
        {{"no", nomor}});
    return nomor;
}

class TfrmPenyesuaianUji : public TfrmTransaksi {
    // No Q_OBJECT: the tests find it by its base class.
public:
    explicit TfrmPenyesuaianUji(QWidget* parent = nullptr) : TfrmTransaksi(parent) {
        setObjectName("frmPenyesuaianUji");
        auto* lay = new QVBoxLayout(pnlTrans);
        edtMemo = new QLineEdit(pnlTrans);
        edtMemo->setObjectName("edtMemo");
        lay->addWidget(edtMemo);
        chkCetak = new QCheckBox("Cetak", pnlButton);
        pnlButton->layout()->addWidget(chkCetak);
        qryTemp = new db::Query(KsDB->FDBCon, true, this);
        qryTemp->setSql("SELECT * FROM stoktaking_detailtemp ORDER BY kodebarang");
        // The primary key allows an item once per idgudang. AddLine always writes idgudang 1, so
        // adding the same code twice fails.
        DeclareTempTable("stoktaking_detailtemp",
                         "CREATE TEMPORARY TABLE stoktaking_detailtemp (kodebarang VARCHAR(20) NOT NULL, "
                         "idgudang INT NOT NULL, namabarang VARCHAR(100), qty DOUBLE, idsatuan INT, "
                         "PRIMARY KEY (kodebarang, idgudang))",
                         qryTemp);
        SetHook(_OnClearForm, [this] {
            edtMemo->clear();
            Connection().execute("DELETE FROM stoktaking_detailtemp");
            // Deleting the rows does not change what qryTemp has already read, so it is refreshed
            // to show the empty list.
            RefreshQuery(qryTemp, 2);
            // Reset last, so that changes made by the clearing itself do not count as input.
            InputStarted = false;
        });
    }
    void FormCreate() override {
        TfrmTransaksi::FormCreate();
        // The query reads the temporary table, which must exist by now, so it is opened only after
        // the base FormCreate.
        qryTemp->open();
    }
    void AddLine(const QString& kode, const QString& nama, double qty) {
        Connection().execute("INSERT INTO stoktaking_detailtemp VALUES (:k, 1, :n, :q, 91)",
                             {{"k", kode}, {"n", nama}, {"q", qty}});
        RefreshQuery(qryTemp, 2);
    }
    void btnSimpanClick() override {
        // Without lines nothing reaches Save, and SaveCalls does not change.
        if (qryTemp->rowCount() == 0) {
            ShowWarning("Data barang masih kosong");
            return;
        }
        const TPenyesuaianUji v{Tanggal, edtMemo->text()};
        TSaveStep step;
        // The values are captured by copy, so the step does not depend on the widgets or on this
        // function's locals when Save runs it.
        step.Write = [v](db::Connection& c) { return SimpanPenyesuaianUji(c, v); };
        step.SavedMessage = "Data berhasil disimpan";
        step.Print = chkCetak->isChecked();
        step.PrintKind = 3;
        ++SaveCalls;
        Save(step);
    }

    QLineEdit* edtMemo;
    QCheckBox* chkCetak;
    db::Query* qryTemp;
    QDate Tanggal = QDate(2024, 3, 15);
    // Counts the calls that got past the check for lines, whether or not the save then succeeds.
    int SaveCalls = 0;
};
