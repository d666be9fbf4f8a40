#include "ui/PanelFrame.h"

#include <QPaintEvent>
#include <QStyle>

void PanelFrame::paintEvent(QPaintEvent* event)
{
    // Inside the contents the border has no pixel to draw. A style sheet may draw more than the
    // border (a background, an image), so it is given every paint.
    if (contentsRect().contains(event->rect()) && !style()->inherits("QStyleSheetStyle"))
        return;
    QFrame::paintEvent(event);
}
