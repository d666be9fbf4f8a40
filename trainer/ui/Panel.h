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
    void SetFontColor(const QColor& color);

signals:
    void Clicked(TPanel* self);
    void DoubleClicked(TPanel* self);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QColor color_;
};
