// The look of menus whose items carry a check mark: only a checked item shows a mark. Qt's styles
// draw an empty box beside every unchecked checkable item, which reads as an option left off.
#pragma once
#include <QProxyStyle>

class CheckMarkOnlyStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};
