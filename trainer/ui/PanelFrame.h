// A frame around other widgets that draws its border only when a repaint reaches the border.
#pragma once
#include <QFrame>

// The style draws all of a frame's border for every paint of the frame, clipped to the part being
// repainted. A keystroke repaints a few labels inside the practice panel and a few keys inside the
// keyboard, never their borders, and drawing the borders for nothing was a seventh of its paint.
class PanelFrame : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent* event) override;
};
