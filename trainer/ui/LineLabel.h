// A one-line plain-text label that shapes its text once: its size and its paints share one layout.
#pragma once

#include <QFont>
#include <QLabel>
#include <QTextLayout>

#include <memory>
#include <utility>

// Draws and measures exactly as QLabel does for a single line of plain text, from a text layout
// kept until the text or the font changes. A label repaints whenever a neighbour under or over
// it changes, and QLabel lays its text out again for every paint and three times for its size
// hints; on a keystroke that is most of the window's work. Anything beyond the plain case (a
// margin, wrapping, right-to-left text, several lines, a disabled label) is left to
// QLabel.
class LineLabel : public QLabel {
public:
    explicit LineLabel(QWidget* parent = nullptr);
    LineLabel(const QString& text, QWidget* parent);
    ~LineLabel() override;

    // Puts a new text on a label, repainting only the part of it that changes; with `fitWidth`
    // the label takes the width of the new text. A label that is not a LineLabel takes the text
    // the ordinary way.
    static void ShowText(QLabel* label, const QString& text, bool fitWidth);

    // The short texts laid out last for the labels that share them. The keys of a unit, the next
    // key and the first unit of a line come back again and again, and shaping a text costs more
    // than drawing it.
    class RecentLayouts;
    static std::shared_ptr<RecentLayouts> NewRecentLayouts();
    void ShareRecentLayouts(std::shared_ptr<RecentLayouts> recent) { recent_ = std::move(recent); }

    // Lays out a text that the label is given later, in its font and on its screen as they are
    // now, so that the keystroke that shows it does not shape it. The next line of a question is
    // laid out this way while the learner types the one before it. A label that is not a LineLabel
    // is left alone.
    static void PrepareText(QLabel* label, const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Laid {
        QString text;
        QFont font;
        Qt::TextFormat format = Qt::PlainText;
        int dpi = 0;
        QTextLayout layout;
        qreal width = 0;  // the natural width of the line
        qreal height = 0; // its ascent and descent
        // Plain text, and nothing in it that QLabel would turn into spaces or lines.
        bool oneLine = true;

        // Laid out for this text on that label as it is now.
        bool Fits(const LineLabel& label, const QString& shown, int dpi) const;
    };

    bool Plain() const;      // the label as this class draws it, whatever its text
    bool PlainSize() const;  // ... and as it measures it
    bool PlainPaint() const; // ... and as it paints it
    const Laid& Layout() const;
    // A layout of that text that this label, its recent layouts or a label beside it holds.
    std::shared_ptr<const Laid> HeldLayout(const QString& shown, int dpi) const;
    std::shared_ptr<Laid> LayOut(const QString& shown, int dpi) const;
    // Where the text is drawn, from its left to its right end, in the label's coordinates.
    std::pair<qreal, qreal> Extent() const;

    // Shared with the labels beside it that show the same text.
    mutable std::shared_ptr<const Laid> laid_;
    mutable std::shared_ptr<const Laid> previous_; // the text before, which often comes back
    mutable std::shared_ptr<const Laid> prepared_; // a text laid out before the label shows it
    std::shared_ptr<RecentLayouts> recent_;
};
