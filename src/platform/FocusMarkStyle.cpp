/*
 * Paints a control that has the focus as if the focus had come by keyboard, by changing a copy of
 * the style option on its way to the base style. The three draw methods share one pattern:
 * NeedsMark tells whether a change is needed, a cast finds the option's real type, and Marked
 * makes the copy handed to QProxyStyle. The caller's option is left as it was.
 */
#include "platform/FocusMarkStyle.h"
#include <QStyleOption>
#include <memory>

namespace {

// A copy of the option that says the focus came by keyboard when the control has it.
template <class Option> std::unique_ptr<Option> Marked(const Option* option) {
    // Copies as the static type Option, so callers cast first: copying a button's option through a
    // QStyleOption pointer would cut off its text and icon.
    auto copy = std::make_unique<Option>(*option);
    copy->state |= QStyle::State_KeyboardFocusChange;
    return copy;
}

bool NeedsMark(const QStyleOption* option) {
    return option && (option->state & QStyle::State_HasFocus) &&
           !(option->state & QStyle::State_KeyboardFocusChange);
}

} // namespace

void TFocusMarkStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
    if (!NeedsMark(option))
        return QProxyStyle::drawPrimitive(element, option, painter, widget);
    // The temporary from Marked lives until the end of the full statement, so the pointer from
    // get() stays valid during the base call.
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option))
        return QProxyStyle::drawPrimitive(element, Marked(button).get(), painter, widget);
    if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option))
        return QProxyStyle::drawPrimitive(element, Marked(frame).get(), painter, widget);
    if (const auto* rect = qstyleoption_cast<const QStyleOptionFocusRect*>(option))
        return QProxyStyle::drawPrimitive(element, Marked(rect).get(), painter, widget);
    // Other types are copied as a bare QStyleOption: state, rectangle and palette, but no fields
    // of a derived type.
    QProxyStyle::drawPrimitive(element, Marked(option).get(), painter, widget);
}

void TFocusMarkStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    if (!NeedsMark(option))
        return QProxyStyle::drawControl(element, option, painter, widget);
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option))
        return QProxyStyle::drawControl(element, Marked(button).get(), painter, widget);
    if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option))
        return QProxyStyle::drawControl(element, Marked(tool).get(), painter, widget);
    // Other types go on unmarked, since a base copy would lose the fields their drawing may read.
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TFocusMarkStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                         QPainter* painter, const QWidget* widget) const {
    if (!NeedsMark(option))
        return QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option))
        return QProxyStyle::drawComplexControl(control, Marked(tool).get(), painter, widget);
    if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option))
        return QProxyStyle::drawComplexControl(control, Marked(combo).get(), painter, widget);
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}
