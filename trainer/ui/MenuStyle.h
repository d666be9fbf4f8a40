// The look of menus whose items carry a check mark: only a checked item shows a mark. Qt's styles
// draw an empty box beside every unchecked checkable item, which reads as an option left off.
#pragma once
#include <QProxyStyle>

// Menus with check items get the room their check column takes when drawn: some styles (Fusion at
// larger fonts) draw that column as wide as the item is tall, wider than they measured it, and
// then cut the item's text short with "…".
class CheckColumnRoomStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
};

class CheckMarkOnlyStyle : public CheckColumnRoomStyle {
public:
    using CheckColumnRoomStyle::CheckColumnRoomStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};
