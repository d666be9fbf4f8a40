#include "ui/Panel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

TPanel::TPanel(const QString& name, const QString& caption, QWidget* parent)
    : QLabel(caption, parent)
{
    setObjectName(name);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    // The panel paints its own face: a change of colour is a repaint, not a new palette.
    setAttribute(Qt::WA_OpaquePaintEvent);
    color_ = palette().color(QPalette::Button);
    fontColor_ = palette().color(QPalette::WindowText);
}

void TPanel::SetColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    ShowCaptionColor();
    update();
}

void TPanel::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.fillRect(rect(), color_);
    }
    QLabel::paintEvent(event);
}

void TPanel::SetFontColor(const QColor& color)
{
    fontColor_ = color;
    ShowCaptionColor();
}

void TPanel::ShowCaptionColor()
{
    const QPalette& theme = QApplication::palette();
    const bool ownFace = color_ != theme.color(QPalette::Button);
    const QColor caption =
        ownFace && fontColor_ == theme.color(QPalette::WindowText) ? QColor(Qt::black) : fontColor_;
    // Most colour changes leave the caption as it is: no new palette for those.
    if (palette().color(QPalette::WindowText) == caption)
        return;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, caption);
    setPalette(p);
}

void TPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a release over the panel, so a press dragged off it counts for nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked(this);
    QLabel::mouseReleaseEvent(event);
}

void TPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit DoubleClicked(this);
    QLabel::mouseDoubleClickEvent(event);
}
