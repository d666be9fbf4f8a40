/*
 * Changes how menu items are measured and how unchecked ones are drawn, and leaves everything else
 * to the base style.
 */
#include "ui/MenuStyle.h"

#include <QStyleOptionMenuItem>

QSize CheckColumnRoomStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                             const QSize& size, const QWidget* widget) const
{
    QSize measured = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // An item measured 100 by 30 becomes 130 wide; separators and menus without checkable items
    // keep the base size.
    if (type == CT_MenuItem && item && item->menuHasCheckableItems &&
        item->menuItemType != QStyleOptionMenuItem::Separator)
        measured.rwidth() += measured.height();
    return measured;
}

void CheckMarkOnlyStyle::drawControl(ControlElement element, const QStyleOption* option,
                                     QPainter* painter, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuItem && item && item->checkType != QStyleOptionMenuItem::NotCheckable &&
        !item->checked) {
        // The caller's option is const, so a copy loses its check type; menuHasCheckableItems
        // stays set in it, so the style still knows the menu has a check column.
        QStyleOptionMenuItem unmarked(*item);
        unmarked.checkType = QStyleOptionMenuItem::NotCheckable;
        QProxyStyle::drawControl(element, &unmarked, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
