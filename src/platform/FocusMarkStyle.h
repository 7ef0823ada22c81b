#pragma once
// The application's style: the platform's own, except that the control holding the
// keyboard focus is always marked, however it got there. The usual styles mark it
// only after the user pressed Tab in that window; a button reached otherwise (by
// Enter moving on, or by a window placing the focus) looks like every other one,
// and Enter then presses a button nobody can see is chosen.
#include <QProxyStyle>

class TFocusMarkStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};
