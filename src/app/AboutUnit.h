#pragma once
// The about box "Tentang Program": the program's title, icon and a short
// description; it fades out when it closes.
#include "forms/DialogForm.h"

class QLabel;
class QPlainTextEdit;

class TfrmAbout : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr, QObject* owner = nullptr);

    QLabel* lblAppName;
    QLabel* imgAppIcon;
    QPlainTextEdit* mmoText;

    void FormCreate() override;
    void FormClose() override;
    void btnOKClick() override { close(); }

    // Steps of the last fade (51 when it ran to the end).
    int FadeSteps() const { return m_fadeSteps; }

private:
    int m_fadeSteps = 0;
};

// Opens the about box modally, owned by the application.
void ShowAbout();
