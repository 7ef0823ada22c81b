/*
 * Shows the user levels as a list and, below it, the rights of the selected level, one row per
 * menu and one check box column per right. Moving to another level reads its rights again through
 * ReadRights. The rights grid is read only: clicks, double clicks, title clicks and Space write
 * straight to the database and then read the rows back. They do so only while m_settingHak is on,
 * which the settings action toggles and which editing or changing the level switches off.
 */
#include "setup/DataUserLevelUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbControls.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/KsUserAccess.h"
#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The same menu number sets the form's rights and opens it as a list or as a picker, so the three
// uses must agree.
constexpr int MenuLevelPengguna = 2;
const QString SSettingHak = QStringLiteral("Setting Hak Akses");
const QString SSelesaiSetting = QStringLiteral("Selesai Setting");

// The rights of every menu of one level, with the menu names as the grid shows them.
QString RightsSql() {
    // Builds a CASE that turns each menu number into its name, since the names come from MenuName
    // and not from a table.
    QString sql = QStringLiteral(" select (case idmenu ");
    for (int m = 1; m <= MenuCount; ++m)
        sql +=
            QStringLiteral(" when ") + QString::number(m) + QStringLiteral(" then ") + QuotedSQL(MenuName(m));
    sql += QStringLiteral(" end)menuname ");
    for (NHakAction a : HakActionOrder)
        sql += QStringLiteral(", ") + HakColumn(a);
    sql += QStringLiteral(", idlevel, idmenu ");
    sql += QStringLiteral(" from user_hakakses ");
    // Keeps to the numbers the CASE covers; a row outside 1 to MenuCount would show a null name.
    sql += QStringLiteral(" where idmenu between ") + QString::number(1) + QStringLiteral(" and ") +
           QString::number(MenuCount);
    sql += QStringLiteral(" and idlevel = :idlevel order by idmenu");
    return sql;
}

} // namespace

TfrmDataUserLevel::TfrmDataUserLevel(QWidget* parent, QObject* owner) : TfrmDataDtl(parent, owner) {
    setObjectName(QStringLiteral("frmDataUserLevel"));
    setWindowTitle(QStringLiteral("Data Level Akses"));
    setMinimumSize(766, 560);
    qryDaftar->setSql(QStringLiteral("select * from user_level"));
    qryDaftar->setUpdateTable(QStringLiteral("user_level"));

    auto* row = new QHBoxLayout;
    auto* lbl = new QLabel(QStringLiteral("Nama"), pnlDtl);
    edtNama = new db::DbEdit(pnlDtl);
    edtNama->setObjectName(QStringLiteral("edtNama"));
    lbl->setBuddy(edtNama);
    row->addWidget(lbl);
    row->addWidget(edtNama, 1);
    DtlLayout()->addLayout(row);

    _SettingHak = NewAction(QStringLiteral("_SettingHak"), SSettingHak, QKeySequence());
    OnAction(_SettingHak, [this] { _SettingHakExecute(); });
    btnSetting = new QPushButton(pnlDetail);
    btnSetting->setObjectName(QStringLiteral("btnSetting"));
    btnSetting->setAutoDefault(false);
    // The cast is unchecked: it relies on the base form giving pnlDetail a QVBoxLayout with at
    // least two items before this one.
    static_cast<QVBoxLayout*>(pnlDetail->layout())->insertWidget(2, btnSetting);

    grpHakAkses = new QGroupBox(
        QStringLiteral("Hak Klik pada header data untuk mencentang / menghilangkan semua centang  "), this);
    grpHakAkses->setObjectName(QStringLiteral("grpHakAkses"));
    auto* g = new QVBoxLayout(grpHakAkses);
    dbgDtl = new db::Grid(grpHakAkses);
    dbgDtl->setObjectName(QStringLiteral("dbgDtl"));
    g->addWidget(dbgDtl);
    ClientLayout()->addWidget(grpHakAkses, 1);

    qryDtl = new db::Query(KsDB->FDBCon, true, this);
    qryDtl->setObjectName(QStringLiteral("qryDtl"));
    // The statement has an :idlevel parameter, so the query is not opened here; ReadRights sets
    // the value first.
    qryDtl->setSql(RightsSql());

    connect(dbgDtl->view(), &QTableView::clicked, this, [this](const QModelIndex& i) {
        RunHandler(this, [this, i] { dbgDtlCellClick(i.row(), i.column()); });
    });
    connect(dbgDtl, &db::Grid::doubleClicked, this,
            [this] { RunHandler(this, [this] { dbgDtlDblClick(); }); });
    connect(dbgDtl, &db::Grid::titleClicked, this,
            [this](int column) { RunHandler(this, [this, column] { dbgDtlTitleClick(column); }); });
    dbgDtl->view()->installEventFilter(this);
    OnDeleteRow = [this] {
        DeleteUserLevel(*KsDB->FDBCon, RowLevelId());
        _RefreshExecute();
    };
}

void TfrmDataUserLevel::FormCreate() {
    SetTitleFromMenuAction(this, "_UserLevel");
    SetRights(MenuLevelPengguna);
    TfrmDataDtl::FormCreate();
    dbgDaftar->setColumns({{QStringLiteral("namalevel"), QStringLiteral("Nama")}});
    edtNama->setDataSource(qryDaftar, QStringLiteral("namalevel"));
    BindAction(btnSetting, _SettingHak);
    SetGlyph(btnSetting, 2);
    // Columns are the menu name, one check box per right in HakActionOrder, then two hidden keys.
    // ColumnRight later matches a right by its field name, so the field must remain HakColumn's.
    QList<db::GridColumn> columns{{QStringLiteral("menuname"), QStringLiteral("Nama Menu")}};
    for (NHakAction a : HakActionOrder) {
        db::GridColumn c{HakColumn(a), HakColumn(a)};
        c.checkBox = true;
        columns << c;
    }
    db::GridColumn level{QStringLiteral("idlevel")}, menu{QStringLiteral("idmenu")};
    level.visible = menu.visible = false;
    columns << level << menu;
    dbgDtl->setColumns(columns);
    dbgDtl->setQuery(qryDtl);
    dbgDtl->setReadOnly(true);
}

void TfrmDataUserLevel::FormShow() {
    TfrmDataDtl::FormShow();
    // Data changes before the form is showing skip the rights, so the first level's rights are
    // read here.
    ReadRights();
}

qint32 TfrmDataUserLevel::RowLevelId() const {
    // 0 stands for "no stored level": list closed, list empty, or a new row that has no id yet.
    // Callers test for it before they write rights.
    if (!qryDaftar->isOpen() || qryDaftar->isEmpty() || qryDaftar->state() == db::Query::State::Insert)
        return 0;
    return qint32(qryDaftar->value(QStringLiteral("idlevel")).toLongLong());
}

bool TfrmDataUserLevel::TitleSwitch(NHakAction a) const {
    // m_switch runs parallel to HakActionOrder: entry i belongs to the right at position i.
    for (size_t i = 0; i < HakActionOrder.size(); ++i)
        if (HakActionOrder[i] == a)
            return m_switch[i];
    return false;
}

NHakAction TfrmDataUserLevel::ColumnRight(int column) const {
    // Goes from grid column to query field to right. The result 0 means the column holds no right,
    // as for the menu name, and callers test it as false.
    const int f = dbgDtl->model()->fieldColumn(column);
    if (f < 0 || !qryDtl->isOpen())
        return NHakAction(0);
    const QString name = qryDtl->fieldDef(f).name;
    for (NHakAction a : HakActionOrder)
        if (name.compare(HakColumn(a), Qt::CaseInsensitive) == 0)
            return a;
    return NHakAction(0);
}

void TfrmDataUserLevel::ReadRights() {
    // Reopening the query loses its current row, so the menu is remembered and looked up again;
    // otherwise each click on a right would lose the user's place.
    const QVariant menu =
        qryDtl->isOpen() && !qryDtl->isEmpty() ? qryDtl->value(QStringLiteral("idmenu")) : QVariant();
    qryDtl->close();
    qryDtl->setParam(QStringLiteral("idlevel"), RowLevelId());
    qryDtl->open();
    if (menu.isValid())
        qryDtl->locate(QStringLiteral("idmenu"), menu);
}

void TfrmDataUserLevel::SetSettingHak(bool on) {
    m_settingHak = on;
    // The caption names what the next click does, not the current state.
    _SettingHak->setText(on ? SSelesaiSetting : SSettingHak);
}

void TfrmDataUserLevel::FocusFirstField() {
    edtNama->setFocus();
}

void TfrmDataUserLevel::dsDaftarStateChange() {
    TfrmDataDtl::dsDaftarStateChange();
    const bool editing = qryDaftar->isEditing();
    const qint32 id = RowLevelId();
    // A new row (id 0) can be filled in, but a user's own level cannot: for a user of level 3 the
    // panel is off on row 3 and on for row 4.
    pnlDtl->setEnabled(id == 0 || id != CurrentUser.IdLevel);
    if (editing) {
        SetSettingHak(false);
        edtNama->setFocus();
    }
    // Rights are stored under a level id, so a row in edit, which may still lack one, cannot have
    // them set.
    _SettingHak->setEnabled(!editing && id != 0);
}

void TfrmDataUserLevel::dsDaftarDataChange(int field) {
    TfrmDataDtl::dsDaftarDataChange(field);
    if (field >= 0)
        return; // a field of the row in edit, not another row
    const qint32 id = RowLevelId();
    // Nobody edits his own level.
    pnlDtl->setEnabled(id == 0 || id != CurrentUser.IdLevel);
    _SettingHak->setEnabled(!qryDaftar->isEditing() && id != 0);
    // Ends rights mode on every row change, so clicks meant for one level do not land on the next.
    // Reading the rights again leaves the level list alone, so the mode survives a click on a
    // right.
    SetSettingHak(false);
    if (Showing())
        ReadRights();
}

void TfrmDataUserLevel::_EditExecute() {
    // Checked before the base class starts the edit; an empty list is left to the base class.
    if (qryDaftar->isOpen() && !qryDaftar->isEmpty())
        CheckLevelEditable(RowLevelId());
    TfrmDataDtl::_EditExecute();
}

void TfrmDataUserLevel::_DeleteExecute() {
    // Below 2 covers level 1 and also 0, a new row not yet stored.
    if (qryDaftar->isOpen() && !qryDaftar->isEmpty() && RowLevelId() < 2)
        AbortWithWarning(SAdministratorTidakDapatDihapus);
    TfrmDataDtl::_DeleteExecute();
}

void TfrmDataUserLevel::qryDaftarBeforePost() {
    TfrmDataDtl::qryDaftarBeforePost();
    CheckRequired(edtNama, QStringLiteral("Nama Level"), edtNama->text().trimmed().isEmpty());
    CheckLevelEditable(RowLevelId());
    // Kept for qryDaftarAfterPost: during an insert this is 0, which marks the level as new.
    // Editing level 4 stores 4.
    m_postedLevel = RowLevelId();
}

void TfrmDataUserLevel::qryDaftarAfterPost() {
    // A new level's id is the one the database gave it (the row now holds it).
    const qint32 id = m_postedLevel ? m_postedLevel : RowLevelId();
    // Cleared before the calls below, so an error in them cannot leave an old id for the next
    // post.
    m_postedLevel = 0;
    if (id != 0)
        EnsureRights(*KsDB->FDBCon, id);
    TfrmDataDtl::qryDaftarAfterPost();
    // Shows the rights just stored for the level.
    ReadRights();
}

void TfrmDataUserLevel::_SettingHakExecute() {
    const qint32 id = RowLevelId();
    if (id == 0)
        return;
    if (!CanEditRights(id, CurrentUser)) {
        // Level 1 holds every right, whatever was stored; it is not edited here.
        EnsureRights(*KsDB->FDBCon, 1);
        ReadRights();
        return;
    }
    // Runs before the grid is read, so anything it adds is visible when rights mode starts.
    EnsureRights(*KsDB->FDBCon, id);
    ReadRights();
    SetSettingHak(!m_settingHak);
}

void TfrmDataUserLevel::dbgDtlCellClick(int row, int column) {
    const NHakAction a = ColumnRight(column);
    // moveTo comes last because it moves the query's cursor: a click outside rights mode or on
    // another column leaves it alone. After it, the values below belong to the clicked row.
    if (!m_settingHak || !a || !qryDtl->moveTo(row))
        return;
    // Anything but 1 counts as not granted, a null included, so the click grants it; a stored 1 is
    // revoked.
    const bool granted = qryDtl->value(HakColumn(a)).toLongLong() == 1;
    SetLevelRight(*KsDB->FDBCon, RowLevelId(), int(qryDtl->value(QStringLiteral("idmenu")).toLongLong()), a,
                  !granted, CurrentUser);
    ReadRights();
}

void TfrmDataUserLevel::dbgDtlDblClick() {
    if (!m_settingHak || !qryDtl->isOpen() || qryDtl->isEmpty())
        return;
    // No single right is passed: the call concerns the menu's row as a whole. The menu is that of
    // the query's current row.
    ToggleLevelRights(*KsDB->FDBCon, RowLevelId(), int(qryDtl->value(QStringLiteral("idmenu")).toLongLong()),
                      CurrentUser);
    ReadRights();
}

void TfrmDataUserLevel::dbgDtlTitleClick(int column) {
    const NHakAction a = ColumnRight(column);
    // Outside rights mode, or on a column without a right, a title click sorts as in other grids.
    if (!a || !m_settingHak) {
        SortByColumn(dbgDtl->view(), column);
        return;
    }
    for (size_t i = 0; i < HakActionOrder.size(); ++i)
        if (HakActionOrder[i] == a) {
            // The new state comes from the switch, not from the rows: if it was false, this click
            // sets the whole column to true and the next one to false.
            m_switch[i] = !m_switch[i];
            SetLevelRightColumn(*KsDB->FDBCon, RowLevelId(), a, m_switch[i], CurrentUser);
        }
    ReadRights();
}

bool TfrmDataUserLevel::eventFilter(QObject* o, QEvent* e) {
    // Space in a rights cell does what a click does.
    if (o == dbgDtl->view() && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space && m_settingHak) {
        const QModelIndex i = dbgDtl->view()->currentIndex();
        if (i.isValid() && ColumnRight(i.column())) {
            RunHandler(this, [this, i] { dbgDtlCellClick(i.row(), i.column()); });
            // Marks the key as handled, so the view does not also act on it. Space in a column
            // without a right goes on to the base class.
            return true;
        }
    }
    return TfrmDataDtl::eventFilter(o, e);
}

void ShowDataUserLevel() {
    ShowList(QStringLiteral("TfrmDataUserLevel"), MenuLevelPengguna, [] { return new TfrmDataUserLevel(); });
}

TDataUserLevel PilihDataUserLevel(const QString& keyword) {
    TDataUserLevel result;
    // The callback fills result by reference, so it must run before PickFromList returns. If it is
    // not called, the caller gets the default-constructed result.
    PickFromList(TfrmBase::Create<TfrmDataUserLevel>(), MenuLevelPengguna, keyword, {},
                 [&](const db::Query& q) {
                     result.IdLevel = q.value(QStringLiteral("idlevel"));
                     result.NamaLevel = q.value(QStringLiteral("namalevel")).toString();
                 });
    return result;
}
