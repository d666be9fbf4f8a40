// A panel with a one-line centred caption that reports clicks and double-clicks: the keys of the
// on-screen keyboard and the indicators at the bottom of the window.
#pragma once
#include "ui/LineLabel.h"
#include <QColor>

class TPanel : public LineLabel {
    Q_OBJECT
public:
    // What the panel is to assistive technology: a plain label, a key that a click types, a
    // setting that a double-click switches, or a lamp that only shows a state. The last two are
    // check buttons whose state SetChecked keeps.
    enum class Access { Label, Key, Switch, Lamp };

    explicit TPanel(const QString& name, const QString& caption, QWidget* parent);

    void SetAccess(Access access) { access_ = access; }
    Access AccessKind() const { return access_; }
    // The state a switch or a lamp reports; a change is told to assistive technology.
    void SetChecked(bool checked);
    bool IsChecked() const { return checked_; }

    void SetColor(const QColor& color);
    QColor Color() const { return color_; }
    // The caption's colour. The palette's text colour is drawn as asked on the palette's face; on
    // one of the program's own faces (a lit key) it is the classic dark text, which reads there
    // whatever the desktop's theme.
    void SetFontColor(const QColor& color);

signals:
    void Clicked(TPanel* self);
    void DoubleClicked(TPanel* self);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ShowCaptionColor();

    QColor color_;
    QColor fontColor_;
    Access access_ = Access::Label;
    bool checked_ = false;
};
