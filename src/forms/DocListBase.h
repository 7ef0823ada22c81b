#pragma once
// What the two document-list bases add to their list base alike: the option panel
// (TDocListOption) at the left of the grid, the month of the server's clock at
// creation, the filter run by the openers instead of a plain read, the reprint's
// right check and its enabling.
#include "forms/DataForm.h"
#include "forms/DocListOption.h"
#include "forms/TransaksiForm.h"
#include "platform/DbError.h"
#include "platform/SqlLiterals.h"
#include "units/KsDBModuleForms.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include "units/TypeUnitForms.h"
#include <QAction>
#include <QBoxLayout>
#include <functional>

class QDateTimeEdit;

template <class Base> class TDocListBase : public Base {
public:
    TDocListBase(QWidget* parent, QObject* owner, int width, bool scroll, int reprintGlyph)
        : Base(parent, owner) {
        pnlOption = new TDocListOption(this, width, scroll, reprintGlyph);
        this->DataLayout()->insertWidget(0, pnlOption);
        pnlOptTanggal = pnlOption->pnlOptTanggal;
        dtp1 = pnlOptTanggal->dtp1;
        dtp2 = pnlOptTanggal->dtp2;
        _Filter = pnlOption->_Filter;
        _Reprint = pnlOption->_Reprint;
        _LayoutNota = pnlOption->_LayoutNota;
        this->OnAction(_Filter, [this] { _FilterExecute(); });
        this->OnAction(_Reprint, [this] { _ReprintExecute(); });
    }

    TDocListOption* pnlOption;
    TPeriodPanel* pnlOptTanggal;
    QDateTimeEdit* dtp1;
    QDateTimeEdit* dtp2;
    QAction* _Filter;
    QAction* _Reprint;
    QAction* _LayoutNota;

    void FormCreate() override {
        Base::FormCreate();
        pnlOptTanggal->SetMonth(KsDB ? KsDB->ServerTime() : QDateTime::currentDateTime());
        pnlOption->SetGlyphs();
    }
    void LoadList() override { _Filter->trigger(); }
    // Each list builds WhereSQL from its period and options and re-reads.
    virtual void _FilterExecute() {}
    // The base checks the print right; with a note kind (SetNota) it then previews
    // the current document's note.
    virtual void _ReprintExecute() {
        pnlOption->CheckReprintRight();
        if (m_notaKind && HasRow())
            CetakNota(m_notaKind, KunciDokumen(), srPreview);
    }
    // The document kind whose note the list reprints and lays out (_LayoutNota).
    void SetNota(int Kind) {
        m_notaKind = Kind;
        _Reprint->setVisible(true);
        this->OnAction(_LayoutNota, [this] {
            // The layout is shared by every station: only who may print may change it.
            pnlOption->CheckReprintRight();
            if (HasRow())
                CetakNota(m_notaKind, KunciDokumen(), srDesign);
        });
    }
    void dsDaftarDataChange(int field = -1) override {
        Base::dsDaftarDataChange(field);
        if (this->Showing())
            pnlOption->UpdateReprint();
        UpdatePostingToggle();
        BacaBaris();
    }

    // ---- the posting toggle ----
    // A list of documents that are posted and unposted binds its posting action
    // here. The action reads "&Unposting" on a posted row and "&Posting" otherwise;
    // the actions in OnlyUnposted (edit, delete) are enabled only on an unposted
    // row. Toggle(key, posted) writes in a transaction of its own and throws; its
    // message shows after the rollback, and the list re-reads keeping its row after
    // every attempt, so that it shows what the database now holds.
    using TPostingToggle = std::function<void(const QString& key, bool posted)>;
    void SetPostingToggle(QAction* posting, const QString& keyField, QList<QAction*> onlyUnposted,
                          TPostingToggle toggle) {
        m_posting = posting;
        m_postingKey = keyField;
        m_onlyUnposted = std::move(onlyUnposted);
        m_toggle = std::move(toggle);
        this->OnAction(posting, [this] { PostingExecute(); });
    }
    bool HasRow() const { return this->qryDaftar->isOpen() && !this->qryDaftar->isEmpty(); }
    bool RowPosted() const {
        return HasRow() && this->qryDaftar->value(QStringLiteral("posting")).toInt() == 1;
    }
    void UpdatePostingToggle() {
        if (!m_posting)
            return;
        const bool posted = RowPosted();
        m_posting->setText(posted ? QStringLiteral("&Unposting") : QStringLiteral("&Posting"));
        m_posting->setEnabled(HasRow());
        for (QAction* a : m_onlyUnposted)
            a->setEnabled(HasRow() && !posted);
    }
    // Toggles the current row; nothing without one.
    void PostingExecute() {
        if (!HasRow())
            return;
        RunToggle(KunciDokumen(), RowPosted());
        RefreshQuery(this->qryDaftar, 0);
        BacaBaris();
        UpdatePostingToggle();
    }
    // Posts (Posting true) or unposts every listed document that is not yet so, in
    // list order, each on its own; a refused one shows its message and the next
    // follows. Then the list re-reads.
    void PostingAll(bool Posting) {
        QStringList keys;
        for (int r = 0; r < this->qryDaftar->rowCount(); ++r)
            if ((this->qryDaftar->value(r, this->qryDaftar->fieldIndex(QStringLiteral("posting"))).toInt() ==
                 1) != Posting)
                keys << this->qryDaftar->value(r, this->qryDaftar->fieldIndex(m_postingKey)).toString();
        for (const QString& k : keys)
            RunToggle(k, !Posting);
        RefreshQuery(this->qryDaftar, 0);
        UpdatePostingToggle();
    }

    // ---- what the document lists share beside the toggle ----

    // ---- a document's lines, entry window and delete ----
    // The key field is the posting toggle's. The lines query is re-read for every
    // row the list moves to: Sql holds %1 where the document's key goes as a literal.
    void SetBaris(db::Query* lines, const QString& Sql) {
        m_lines = lines;
        m_linesSql = Sql;
    }
    // The lines in a read-only grid below the list (objects "qryDtl" and "dbgDtl"),
    // re-read as SetBaris says.
    void BuatBaris(db::Query*& lines, db::Grid*& grid, const QList<db::GridColumn>& columns,
                   const QString& Sql) {
        lines = new db::Query(KsDB->FDBCon, true, this);
        lines->setObjectName(QStringLiteral("qryDtl"));
        grid = new db::Grid(this->pnlGrid);
        grid->setObjectName(QStringLiteral("dbgDtl"));
        grid->setQuery(lines);
        grid->setReadOnly(true);
        grid->setColumns(columns);
        this->pnlGrid->layout()->addWidget(grid);
        SetBaris(lines, Sql);
    }
    QString KunciDokumen() const {
        return HasRow() ? this->qryDaftar->value(m_postingKey).toString() : QString();
    }
    void BacaBaris() {
        if (!m_lines)
            return;
        m_lines->setSql(m_linesSql.arg(QuotedSQL(KunciDokumen())));
        m_lines->open();
    }
    // The period filter's end: the list with its new WhereSQL, re-read keeping its row.
    void BacaDaftar() {
        this->qryDaftar->setSql(this->BaseSQL + this->WhereSQL);
        RefreshQuery(this->qryDaftar, 0);
        BacaBaris();
        UpdatePostingToggle();
    }
    // The entry window for a new document (the add right) or the current unposted
    // one (the edit right), with the list's filter as its refresh.
    using TBukaEntri = std::function<void(const QString& key, std::function<void()> refresh)>;
    void EntriBaru(const TBukaEntri& open) {
        this->TfrmData::_InsertExecute();
        if (open)
            open(QString(), [this] { _Filter->trigger(); });
    }
    void EntriUbah(const TBukaEntri& open) {
        if (!HasRow() || RowPosted())
            return;
        this->TfrmData::_EditExecute();
        if (open)
            open(KunciDokumen(), [this] { _Filter->trigger(); });
    }
    // Deletes the current unposted document after the question (the delete right).
    void HapusDokumen(const std::function<void(const QString& key)>& hapus) {
        if (!HasRow() || RowPosted())
            return;
        this->TfrmData::_DeleteExecute();
        const QString key = KunciDokumen();
        JalankanHapus([&] { hapus(key); });
    }
    // Runs a delete (its own transaction) and reports a failure as the lists do;
    // the list then re-reads from its first row.
    void JalankanHapus(const std::function<void()>& hapus) {
        try {
            hapus();
        } catch (const EKsRefusal& e) {
            ShowWarning(e.message());
        } catch (const db::DbError& e) {
            ShowWarning(e.code() == 1451
                            ? QStringLiteral("Data sudah digunakan, jadi tidak bisa dihapus")
                            : QStringLiteral("Terjadi kesalahan\r\n") + e.message() +
                                  QStringLiteral("\r\nError Code : ") + QString::number(e.code()));
        }
        RefreshQuery(this->qryDaftar, 2);
        BacaBaris();
        UpdatePostingToggle();
    }
    // A document's note (preview, print or design); a failure is a warning.
    void CetakNota(int Kind, const QVariant& Key, int Mode) {
        try {
            PrintNota(Kind, Key, Mode);
        } catch (const AbortAction&) {
        } catch (const std::exception& e) {
            ShowWarning(TfrmTransaksi::STidakBisaMencetak + ErrorText(e));
        }
    }

private:
    void RunToggle(const QString& key, bool posted) {
        try {
            m_toggle(key, posted);
        } catch (const std::exception& e) {
            ShowDBError(this, e);
        }
    }
    QAction* m_posting = nullptr;
    QString m_postingKey;
    QList<QAction*> m_onlyUnposted;
    TPostingToggle m_toggle;
    db::Query* m_lines = nullptr;
    int m_notaKind = 0;
    QString m_linesSql;
};
