#include "ui/Panel.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A panel as assistive technology sees it: a label reads its caption; a key is a button that
// presses as a click does; a switch or a lamp is a check button with the state it shows in red.
class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(TPanel* panel) : QAccessibleWidget(panel) {}

    QAccessible::Role role() const override
    {
        switch (Panel()->AccessKind()) {
        case TPanel::Access::Key:
            return QAccessible::Button;
        case TPanel::Access::Switch:
        case TPanel::Access::Lamp:
            return QAccessible::CheckBox;
        case TPanel::Access::Label:
            break;
        }
        return QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && Panel()->accessibleName().isEmpty())
            return Panel()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const TPanel::Access kind = Panel()->AccessKind();
        if (kind == TPanel::Access::Switch || kind == TPanel::Access::Lamp) {
            s.checkable = true;
            s.checked = Panel()->IsChecked();
            s.readOnly = kind == TPanel::Access::Lamp;
        }
        return s;
    }

    QStringList actionNames() const override
    {
        switch (Panel()->AccessKind()) {
        case TPanel::Access::Key:
            return {pressAction()};
        case TPanel::Access::Switch:
            return {toggleAction()};
        default:
            return {};
        }
    }

    void doAction(const QString& name) override
    {
        TPanel* panel = Panel();
        if (panel->AccessKind() == TPanel::Access::Key && name == pressAction())
            emit panel->Clicked(panel);
        else if (panel->AccessKind() == TPanel::Access::Switch && name == toggleAction())
            emit panel->DoubleClicked(panel);
    }

private:
    TPanel* Panel() const { return static_cast<TPanel*>(widget()); }
};

// Qt keeps the interfaces a factory makes and deletes them with their widgets.
QAccessibleInterface* MakePanelAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("TPanel") && object && object->isWidgetType())
        return new PanelAccessible(static_cast<TPanel*>(object));
    return nullptr;
}

void InstallPanelAccessibleOnce()
{
    static const bool installed = [] {
        QAccessible::installFactory(MakePanelAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace

TPanel::TPanel(const QString& name, const QString& caption, QWidget* parent)
    : LineLabel(caption, parent)
{
    InstallPanelAccessibleOnce();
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

void TPanel::SetChecked(bool checked)
{
    if (checked == checked_)
        return;
    checked_ = checked;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void TPanel::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.fillRect(rect(), color_);
    }
    LineLabel::paintEvent(event);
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
