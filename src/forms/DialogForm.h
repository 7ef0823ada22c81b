#pragma once
// TfrmDialog: a modal dialog with an OK and Cancel strip under its fields. Each
// dialog puts its fields into pnlData and handles OK itself (btnOKClick); Cancel,
// Esc and the window's close button end it with mrCancel.
#include "forms/BaseForm.h"

class QPushButton;

class TfrmDialog : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmDialog(QWidget* parent = nullptr, QObject* owner = nullptr);

    TKsPanel* pnlButton;
    QPushButton* btnOK;
    QPushButton* btnBatal;
    QFrame* pnlData;

    void FormCreate() override;
    virtual void btnOKClick() {}
    virtual void btnBatalClick() { SetModalResult(mrCancel); }

protected:
    // The border is fixed; a dialog whose fields need more than its size grows to fit.
    void showEvent(QShowEvent* event) override;
};
