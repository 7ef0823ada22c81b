/*
 * Sizes and paints a tool button whose caption wraps, or runs up the edge once the width is below
 * LebarStrip. Tegak decides for both heightForWidth and paintEvent, so the height asked for fits
 * the way the text is drawn.
 */
#include "forms/TombolLipat.h"
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {
constexpr int Tepi = 4; // the space between the text and the button's edge
constexpr int LebarStrip = 40;
} // namespace

TTombolLipat::TTombolLipat(const QString& objectName, const QString& caption, QWidget* parent)
    : QToolButton(parent) {
    setObjectName(objectName);
    setText(caption);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Fixed);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

bool TTombolLipat::Tegak(int width) const {
    return width < LebarStrip;
}

int TTombolLipat::heightForWidth(int width) const {
    const QFontMetrics fm(font());
    if (Tegak(width))
        return fm.horizontalAdvance(text()) + 2 * Tepi;
    // Only the width limits the wrapping, 10000 being ample height: a button 100 wide wraps its
    // text at 92.
    const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, width - 2 * Tepi), 10000),
                                    Qt::AlignCenter | Qt::TextWordWrap, text());
    return r.height() + 2 * Tepi;
}

QSize TTombolLipat::sizeHint() const {
    const int w = std::max(width(), LebarStrip);
    return {w, heightForWidth(width() > 0 ? width() : w)};
}

QSize TTombolLipat::minimumSizeHint() const {
    return {16, QFontMetrics(font()).height() + 2 * Tepi};
}

void TTombolLipat::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // The style draws the frame alone; a caption left in would appear under the one drawn below.
    opt.text.clear();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    if (Tegak(width())) {
        // From the bottom left corner, turned by -90 degrees, x runs upwards, so the rectangle's
        // width is the button's height.
        p.translate(0, height());
        p.rotate(-90);
        p.drawText(QRect(Tepi, 0, height() - 2 * Tepi, width()), Qt::AlignLeft | Qt::AlignVCenter, text());
        return;
    }
    p.drawText(rect().adjusted(Tepi, Tepi, -Tepi, -Tepi), Qt::AlignCenter | Qt::TextWordWrap, text());
}
