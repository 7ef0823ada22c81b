#pragma once
#include <functional>
// TfrmDataDtl: a list window whose rows are added and edited in place, in a detail
// panel beside the grid (pnlDetail: the subclass's editors in pnlDtl, then the post
// and cancel buttons). Date and time columns are edited through pickers laid over
// their edits (SetDateEdits, SetTimeEdits).
//
// A post the database refuses keeps the row in edit with the user's values and
// shows the message; a post whose session was lost shows so, and the next post
// (Ctrl+S) connects again and saves.
#include "forms/DataForm.h"
#include "platform/DbControls.h"
#include <QVBoxLayout>

class QDateTimeEdit;

extern const QString SDataHilang; // "Data tidak ditemukan, mungkin sudah dihapus di komputer lain"

class TfrmDataDtl : public TfrmData {
    Q_OBJECT
public:
    explicit TfrmDataDtl(QWidget* parent = nullptr, QObject* owner = nullptr);
    ~TfrmDataDtl() override;

    QWidget* pnlDetail;
    QWidget* pnlDtl; // the subclass's editors
    class QVBoxLayout* DtlLayout() const {
        return m_dtlLayout;
    }
    QWidget* pnlPostCancel;
    QPushButton* btnPost;
    QPushButton* btnCancel;
    QAction* _Save;
    QAction* actPost;   // enabled only while a row is edited or inserted
    QAction* actCancel; // likewise

    void SetDateEdits(const QList<db::DbEdit*>& edits);
    void SetTimeEdits(const QList<db::DbEdit*>& edits);
    const QList<QDateTimeEdit*>& DatePickers() const { return m_datePickers; }
    const QList<QDateTimeEdit*>& TimePickers() const { return m_timePickers; }
    void SetEditMode(QWidget* container, bool editing) { db::SetEditMode(container, editing); }

    // Posts the row in edit; errors are shown, the row stays in edit. A list that
    // writes its rows through a function of its own overrides it.
    virtual void PostRow();
    // The edited row's values against their columns (CekKolom), each named by the
    // label of its editor: refused in words before anything is written.
    void CekKolomBaris();
    // Writes the current row in one transaction, then runs the list's after-write
    // handlers (after the commit, so none of their messages waits under it).
    void WriteRowThenTell(const std::function<void()>& write);

    void FormCreate() override;
    void FormShow() override;
    void dsDaftarStateChange() override;
    void dsDaftarDataChange(int field = -1) override;
    virtual void qryDaftarBeforePost();
    void qryDaftarAfterPost() override;
    void _InsertExecute() override;
    void _EditExecute() override;
    void _DeleteExecute() override;
    virtual void _SaveExecute();
    void FocusFirstField() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void DateEditChange(int index);
    void TimeEditChange(int index);
    QList<QDateTimeEdit*> makePickers(const QList<db::DbEdit*>& edits, bool time);
    void syncPickers(bool editing);
    QVBoxLayout* m_dtlLayout;
    bool m_detailAtStart = true;
    bool m_filling = false;
    QList<db::DbEdit*> m_dateEdits, m_timeEdits;
    QList<QDateTimeEdit*> m_datePickers, m_timePickers;
};
