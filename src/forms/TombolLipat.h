#pragma once
// The caption button of a roll-out panel ("Klik untuk menyembunyikan/menampilkan
// pilihan >>>"): its whole text stays readable, wrapped over as many lines as the
// panel's width needs, and written upwards along the edge while the panel is
// folded to a strip.
#include <QToolButton>

class TTombolLipat : public QToolButton {
    Q_OBJECT
public:
    TTombolLipat(const QString& objectName, const QString& caption, QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool Tegak(int width) const; // folded to a strip: the text runs upwards
};
