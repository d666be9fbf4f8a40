#include "ui/LineLabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <list>

namespace {

// What QLabel turns into spaces or line breaks before it lays a plain text out, and what it
// lays out from right to left.
bool OneLine(const QString& text)
{
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar(0x9c) ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return !text.isRightToLeft();
}

} // namespace

class LineLabel::RecentLayouts {
public:
    // A line of practice text is longer and seldom comes back; the labels beside it share it.
    static constexpr int LongestText = 64;
    static constexpr std::size_t Capacity = 64;

    std::shared_ptr<const Laid> Find(const LineLabel& label, const QString& shown, int dpi)
    {
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if ((*it)->Fits(label, shown, dpi)) {
                kept_.splice(kept_.begin(), kept_, it); // the newest first
                return kept_.front();
            }
        }
        return nullptr;
    }

    void Keep(const std::shared_ptr<const Laid>& laid)
    {
        if (laid->text.size() > LongestText)
            return;
        kept_.push_front(laid);
        if (kept_.size() > Capacity)
            kept_.pop_back();
    }

private:
    std::list<std::shared_ptr<const Laid>> kept_;
};

std::shared_ptr<LineLabel::RecentLayouts> LineLabel::NewRecentLayouts()
{
    return std::make_shared<RecentLayouts>();
}

LineLabel::LineLabel(QWidget* parent) : QLabel(parent) {}

LineLabel::LineLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

LineLabel::~LineLabel() = default;

bool LineLabel::Plain() const
{
    const Qt::Alignment a = alignment();
    const Qt::Alignment h = a & Qt::AlignHorizontal_Mask;
    const Qt::Alignment v = a & Qt::AlignVertical_Mask;
    const Qt::TextInteractionFlags selectable =
        Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
    return textFormat() != Qt::RichText && textFormat() != Qt::MarkdownText && !wordWrap() &&
           margin() == 0 && indent() <= 0 && isEnabled() && !buddy() &&
           !(textInteractionFlags() & selectable) && pixmap().isNull() &&
           (h == Qt::AlignLeft || h == Qt::AlignLeading || h == Qt::AlignHCenter) &&
           (v == Qt::AlignTop || v == Qt::AlignVCenter) && !font().underline() &&
           !font().overline() && !font().strikeOut() && !style()->inherits("QStyleSheetStyle");
}

bool LineLabel::PlainSize() const
{
    return Plain() && frameShape() == QFrame::NoFrame && contentsMargins().isNull();
}

bool LineLabel::PlainPaint() const
{
    // A frame indents the text at an edge it is aligned to; a centred text stays where it is.
    const Qt::Alignment edges = Qt::AlignLeft | Qt::AlignLeading | Qt::AlignTop;
    return Plain() && (frameWidth() == 0 || indent() == 0 || !(alignment() & edges));
}

bool LineLabel::Laid::Fits(const LineLabel& label, const QString& shown, int dpi) const
{
    return text == shown && format == label.textFormat() && this->dpi == dpi &&
           font == label.font();
}

const LineLabel::Laid& LineLabel::Layout() const
{
    const QString shown = text();
    const int dpi = logicalDpiY();
    if (laid_ && laid_->Fits(*this, shown, dpi))
        return *laid_;
    std::shared_ptr<const Laid> found = HeldLayout(shown, dpi);
    if (found && found == prepared_)
        prepared_.reset(); // shown now; it stays as the label's layout
    previous_ = std::move(laid_);
    if (found) {
        laid_ = std::move(found);
        return *laid_;
    }
    auto laid = LayOut(shown, dpi);
    if (recent_)
        recent_->Keep(laid);
    laid_ = std::move(laid);
    return *laid_;
}

std::shared_ptr<const LineLabel::Laid> LineLabel::HeldLayout(const QString& shown, int dpi) const
{
    // A text often moves from one label to another of the same font (the typed part becomes
    // the red label's text after it was the blue one's) or comes back: it is shaped once.
    for (const auto& laid : {previous_, prepared_}) {
        if (laid && laid->Fits(*this, shown, dpi))
            return laid;
    }
    if (recent_) {
        if (auto found = recent_->Find(*this, shown, dpi))
            return found;
    }
    if (!parentWidget())
        return nullptr;
    for (const QObject* child : parentWidget()->children()) {
        const auto* sibling = dynamic_cast<const LineLabel*>(child);
        if (!sibling || sibling == this)
            continue;
        for (const auto& laid : {sibling->laid_, sibling->previous_}) {
            if (laid && laid->Fits(*this, shown, dpi))
                return laid;
        }
    }
    return nullptr;
}

std::shared_ptr<LineLabel::Laid> LineLabel::LayOut(const QString& shown, int dpi) const
{
    auto laid = std::make_shared<Laid>();
    laid->text = shown;
    laid->font = font();
    laid->dpi = dpi;
    laid->format = textFormat();
    // An automatic format shows a text that does not look like markup as plain text.
    laid->oneLine =
        OneLine(shown) && (laid->format == Qt::PlainText || !Qt::mightBeRichText(shown));
    // The painter's font on this widget, and the options QPainter::drawText gives a text.
    laid->layout.setFont(QFont(font(), this));
    laid->layout.setText(shown);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    laid->layout.setTextOption(option);
    laid->layout.setCacheEnabled(true);
    if (shown.isEmpty()) {
        laid->height = QFontMetricsF(font()).height();
    } else {
        laid->layout.beginLayout();
        QTextLine line = laid->layout.createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        laid->layout.endLayout();
        laid->width = line.naturalTextWidth();
        laid->height = line.ascent() + line.descent();
    }
    return laid;
}

void LineLabel::PrepareText(QLabel* label, const QString& text)
{
    auto* line = dynamic_cast<LineLabel*>(label);
    if (!line)
        return;
    const int dpi = line->logicalDpiY();
    // A text that comes back (a question typed again) is found where the label would find it.
    if ((line->laid_ && line->laid_->Fits(*line, text, dpi)) || line->HeldLayout(text, dpi))
        return;
    line->prepared_ = line->LayOut(text, dpi);
    if (line->recent_)
        line->recent_->Keep(line->prepared_); // as if the label had shown it
}

QSize LineLabel::sizeHint() const
{
    ensurePolished();
    // An empty label is sized by QLabel without laying anything out.
    if (!PlainSize() || !Layout().oneLine || Layout().text.isEmpty())
        return QLabel::sizeHint();
    const Laid& laid = Layout();
    return QSize(static_cast<int>(std::ceil(laid.width)), static_cast<int>(std::ceil(laid.height)))
        .expandedTo(minimumSize());
}

QSize LineLabel::minimumSizeHint() const
{
    ensurePolished();
    // One line that is never wrapped needs all of its width.
    if (!PlainSize() || !Layout().oneLine || Layout().text.isEmpty())
        return QLabel::minimumSizeHint();
    return sizeHint();
}

std::pair<qreal, qreal> LineLabel::Extent() const
{
    const Laid& laid = Layout();
    const QRectF r(contentsRect());
    if (laid.text.isEmpty())
        return {r.x(), r.x()};
    const qreal advance = laid.layout.lineAt(0).horizontalAdvance();
    const qreal left = r.x() + (alignment() & Qt::AlignHCenter ? (r.width() - advance) / 2 : 0);
    return {left, left + std::max(advance, laid.width)};
}

void LineLabel::ShowText(QLabel* label, const QString& text, bool fitWidth)
{
    auto* line = dynamic_cast<LineLabel*>(label);
    const bool partial = line && line->isVisible() && line->PlainPaint() &&
                         line->Layout().oneLine && !line->testAttribute(Qt::WA_UpdatesDisabled);
    if (!partial || label->text() == text) {
        label->setText(text);
        if (fitWidth)
            label->resize(label->sizeHint().width(), label->height());
        return;
    }
    const QString before = line->text();
    auto old = line->Extent();

    // QLabel repaints all of itself for a new text; here only what changes is repainted. A label
    // that shrinks leaves its parent to repaint the part it uncovers.
    line->setAttribute(Qt::WA_UpdatesDisabled, true);
    line->setText(text);
    if (fitWidth)
        line->resize(line->sizeHint().width(), line->height());
    line->setAttribute(Qt::WA_UpdatesDisabled, false);
    if (!line->Layout().oneLine) {
        line->update();
        return;
    }

    auto now = line->Extent();
    if (!(line->alignment() & Qt::AlignHCenter) && !line->Layout().text.isEmpty()) {
        // Left-aligned, the characters before the first changed one stay where they were; its
        // neighbour may be shaped anew with it (a kerning pair, a ligature).
        int same = 0;
        while (same < before.size() && same < text.size() && before[same] == text[same])
            ++same;
        const qreal from =
            now.first + line->Layout().layout.lineAt(0).cursorToX(std::max(0, same - 1));
        old.first = now.first = from;
    }
    // Glyphs may reach a little past their advances.
    const qreal slack = std::ceil(line->Layout().height / 2);
    const int left = static_cast<int>(std::floor(std::min(old.first, now.first) - slack));
    const int right = static_cast<int>(std::ceil(std::max(old.second, now.second) + slack));
    line->update(QRect(left, 0, right - left, line->height()));
}

void LineLabel::paintEvent(QPaintEvent* event)
{
    if (!PlainPaint() || !Layout().oneLine) {
        QLabel::paintEvent(event);
        return;
    }
    const Laid& laid = Layout();
    QPainter painter(this);
    // The style's frame costs a tenth of a keystroke's paint, for nothing when there is none.
    if (frameShape() != QFrame::NoFrame)
        drawFrame(&painter);
    if (laid.text.isEmpty())
        return;
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    const QRectF r(contentsRect());
    const Qt::Alignment a = alignment();
    const bool centred = a & Qt::AlignHCenter;
    const qreal top = a & Qt::AlignVCenter ? (r.height() - laid.height) / 2 : 0;
    const QRectF bounds(r.x() + (centred ? (r.width() - laid.width) / 2 : 0), r.y() + top,
                        laid.width, laid.height);
    if (!r.contains(bounds))
        painter.setClipRect(r, Qt::IntersectClip);
    const QTextLine line = laid.layout.lineAt(0);
    const qreal left = centred ? (r.width() - line.horizontalAdvance()) / 2 : 0;
    line.draw(&painter, QPointF(r.x() + left, r.y() + top));
}
