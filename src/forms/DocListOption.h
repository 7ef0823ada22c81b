#pragma once
// The fold-away option panel the two document-list bases share: the period
// (TPeriodPanel), the buttons of the list's actions, and the actions _Filter,
// _Reprint and _LayoutNota of the window. The window keeps its own handlers; this
// builds the panel, runs _Filter after every period button, enables _Reprint and
// supplies the period's report variables.
#include "forms/PeriodPanel.h"
#include <QWidget>

class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class TfrmData;

class TDocListOption : public QWidget {
    Q_OBJECT
public:
    // Width: the panel's width when open; Scroll: the panels scroll when the window is low.
    TDocListOption(TfrmData* frm, int width, bool scroll, int reprintGlyph);

    QToolButton* btnRoll; // "Klik untuk menyembunyikan/menampilkan pilihan >>>"
    QScrollArea* scrbOption = nullptr;
    TPeriodPanel* pnlOptTanggal;
    QWidget* pnlOptButton;
    QPushButton* btnOptTambah;
    QPushButton* btnOptLihat;
    QPushButton* btnOptUbah;
    QPushButton* btnOptHapus;
    QPushButton* btnOptReprint;
    QPushButton* btnOptCetak;
    QAction* _Filter;
    QAction* _Reprint;
    QAction* _LayoutNota;

    bool IsOpen() const { return m_open; }
    void SetOpen(bool open);
    // The thirteen buttons take their actions' glyphs.
    void SetGlyphs();
    // Puts a list's own filter panel below the period, above the buttons.
    void AddPanel(QWidget* panel);
    // _Reprint: enabled exactly when visible, with the print right and rows.
    void UpdateReprint();
    // The list's variables: "Tgl1", "Tgl2", "Tanggal1", "Tanggal2" with the period
    // before "NamaUser" (the last one), and with Cabang "cabang" at the end.
    void AddPeriodVariables(QStringList& names, QVariantList& values, bool cabang) const;
    // The base reprint: without the print right the access error ends the action.
    void CheckReprintRight() const;

private:
    TfrmData* m_frm;
    QWidget* m_body;
    int m_width;
    bool m_open = true;
};
