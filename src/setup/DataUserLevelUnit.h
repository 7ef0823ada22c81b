#pragma once
// The user levels with the rights grid of each: list, editor, opener and picker.
#include "forms/DataDtlForm.h"
#include "units/TypeUnit.h"
#include <array>

class QGroupBox;

namespace db {
class DbEdit;
}

// A level chosen in the picker; IdLevel is null when nothing was chosen.
struct TDataUserLevel {
    QVariant IdLevel;
    QString NamaLevel;
};

class TfrmDataUserLevel : public TfrmDataDtl {
    Q_OBJECT
public:
    explicit TfrmDataUserLevel(QWidget* parent = nullptr, QObject* owner = nullptr);

    db::DbEdit* edtNama;
    QPushButton* btnSetting;
    QAction* _SettingHak;
    QGroupBox* grpHakAkses;
    db::Grid* dbgDtl;
    db::Query* qryDtl;

    // Whether the rights grid is being edited (after "Setting Hak Akses").
    bool SettingHak() const { return m_settingHak; }
    // The switch of a rights column's title: the value its next click grants.
    bool TitleSwitch(NHakAction a) const;

    void FormCreate() override;
    void FormShow() override;
    void dsDaftarStateChange() override;
    void dsDaftarDataChange(int field = -1) override;
    void qryDaftarBeforePost() override;
    void qryDaftarAfterPost() override;
    void _EditExecute() override;
    void _DeleteExecute() override;
    void FocusFirstField() override;
    void _SettingHakExecute();
    // The rights grid's clicks while rights are edited.
    void dbgDtlCellClick(int row, int column);
    void dbgDtlDblClick();
    void dbgDtlTitleClick(int column);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    qint32 RowLevelId() const;
    void ReadRights();
    void SetSettingHak(bool on);
    // The right of a grid column; 0 when it is no rights column.
    NHakAction ColumnRight(int column) const;

    bool m_settingHak = false;
    std::array<bool, 5> m_switch{};
    qint32 m_postedLevel = 0;
};

void ShowDataUserLevel();
TDataUserLevel PilihDataUserLevel(const QString& keyword);
