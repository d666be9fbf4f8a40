// A panel with a one-line centred caption that reports clicks and double-clicks: the keys of the
// on-screen keyboard and the indicators at the bottom of the window.
#pragma once
#include <QColor>
#include <QLabel>

class TPanel : public QLabel {
    Q_OBJECT
public:
    explicit TPanel(const QString& name, const QString& caption, QWidget* parent);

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
};
