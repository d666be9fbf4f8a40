// The speed chart and the keyboard heat map of the records window.
#include "ui/RecordsCharts.h"

#include "core/Layout.h"
#include "platform/gui/ReadableColor.h"
#include "store/Utils.h"
#include "ui/Colors.h"
#include "ui/KeyCaption.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {

// Paints two read-only pictures of typing records: speed and accuracy as lines over a row of runs,
// and a keyboard whose keys are tinted by miss rate. Each widget is handed its data through a
// setter, which stores it and asks for a repaint. Painting and tooltips then work out positions
// from the current size and font through shared helpers, so a tip matches what is drawn after a
// resize. The chart also derives its best run, axis top and moving average in the setter; the
// painter relies on these and returns early when there are no runs.
const QColor SpeedBlue = Colors::Blue; // the blue of the drill's next key
const QColor AccuracyGreen{0, 140, 60};
const QColor BestRed{255, 0, 0};

// A round number of 打/分 for the top of the speed axis.
double NiceCeiling(double value)
{
    // The logarithm below needs a positive value. This also keeps the axis top above zero for an
    // empty list or for runs all at speed 0, so dividing by maxSpeed_ stays defined.
    if (value <= 0)
        return 100;
    // The power of ten at or below the value; the first multiple that reaches the value wins. For
    // 320 the step is 100, and 100, 200 and 250 are too small, so the axis ends at 500.
    const double step = std::pow(10.0, std::floor(std::log10(value)));
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * step >= value)
            return m * step;
    return 10 * step;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Speed and accuracy over the runs

TSpeedChart::TSpeedChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChartSpeed"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Qt no longer clears the background before a paint, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

// Replaces all the runs, oldest first, and recomputes everything derived from them. best_,
// maxSpeed_ and average_ must stay in step with runs_, since the painter indexes them without
// checks.
void TSpeedChart::SetRuns(std::vector<Run> runs, const QString& unit)
{
    runs_ = std::move(runs);
    unit_ = unit;
    // Stays -1 when there are no runs; SpeedChartSummary tests for that before it reads the best
    // run.
    best_ = -1;
    maxSpeed_ = 0;
    for (int i = 0; i < static_cast<int>(runs_.size()); ++i) {
        // With >= a tie goes to the later run: speeds 200, 250, 250 give index 2.
        if (best_ < 0 ||
            runs_[static_cast<size_t>(i)].speed >= runs_[static_cast<size_t>(best_)].speed)
            best_ = i;
        maxSpeed_ = std::max(maxSpeed_, runs_[static_cast<size_t>(i)].speed);
    }
    maxSpeed_ = NiceCeiling(maxSpeed_);
    average_.assign(runs_.size(), 0.0);
    // A running sum: each run is added and the one that falls out of the span is taken off, so the
    // work does not grow with the span. The first runs are divided by as many as there are so far.
    // With a span of 3, speeds 100, 200, 300, 400 would average 100, 150, 200, 300.
    double window = 0;
    for (size_t i = 0; i < runs_.size(); ++i) {
        window += runs_[i].speed;
        if (i >= AverageSpan)
            window -= runs_[i - AverageSpan].speed;
        average_[i] = window / double(std::min<size_t>(i + 1, AverageSpan));
    }
    update();
}

// The margins follow the font: room for a four-digit speed on the left, "100%" on the right, and a
// line of text above and below. The painter and the tooltip both take the area from here.
QRect TSpeedChart::PlotArea() const
{
    const QFontMetrics fm(font());
    const int left = fm.horizontalAdvance(QStringLiteral("0000")) + 12;
    const int right = fm.horizontalAdvance(QStringLiteral("100%")) + 12;
    const int top = fm.height() + 10;
    const int bottom = fm.height() + 10;
    return rect().adjusted(left, top, -right, -bottom);
}

// The index must be that of an existing run. The points are spread evenly by index, not by date:
// four runs on a width of 300 stand at 0, 100, 200 and 300 from the left edge. A single run goes
// in the middle, which also avoids dividing by zero.
QPointF TSpeedChart::SpeedPoint(int index, const QRect& area) const
{
    const int n = static_cast<int>(runs_.size());
    const double x =
        n <= 1 ? area.center().x() : area.left() + area.width() * double(index) / double(n - 1);
    const double y =
        area.bottom() - area.height() * runs_[static_cast<size_t>(index)].speed / maxSpeed_;
    return {x, y};
}

void TSpeedChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Text));
    const QFontMetrics fm(font());
    const QRect area = PlotArea();
    // Must come before the drawing of the best run, as best_ is -1 here.
    if (runs_.empty()) {
        p.drawText(rect(), Qt::AlignCenter,
                   QCoreApplication::translate("RecordsCharts", "まだ記録がありません"));
        return;
    }

    // Axes: 打/分 on the left, accuracy on the right, a faint grid in quarters.
    p.drawText(QRect(0, 2, width(), fm.height()), Qt::AlignLeft,
               QCoreApplication::translate("RecordsCharts", " 速さ(打/分)"));
    p.drawText(QRect(0, 2, width() - 4, fm.height()), Qt::AlignRight,
               QCoreApplication::translate("RecordsCharts", "正確さ"));
    // Both scales share the same five lines. With an axis top of 500 they read 0, 125, 250, 375,
    // 500 on the left and 0% to 100% on the right.
    for (int q = 0; q <= 4; ++q) {
        const int y = area.bottom() - area.height() * q / 4;
        p.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
        p.drawLine(area.left(), y, area.right(), y);
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(0, y - fm.height() / 2, area.left() - 4, fm.height()), Qt::AlignRight,
                   QString::number(maxSpeed_ * q / 4, 'g', 4));
        p.drawText(QRect(area.right() + 4, y - fm.height() / 2, width(), fm.height()),
                   Qt::AlignLeft, QStringLiteral("%1%").arg(25 * q));
    }
    p.drawRect(area);
    p.drawText(QRect(area.left(), area.bottom() + 4, area.width(), fm.height()), Qt::AlignCenter,
               QCoreApplication::translate("RecordsCharts", "古い ← %1%2 → 新しい")
                   .arg(runs_.size())
                   .arg(unit_));

    // The chart lies on the theme's base colour: on a dark one the pure blue and red would not
    // read, so they are lightened as far as needed.
    const QColor base = palette().color(QPalette::Base);
    const QColor speedColor = ReadableOn(SpeedBlue, base, 3);
    const QColor accuracyColor = ReadableOn(AccuracyGreen, base, 3);
    const QColor bestColor = ReadableOn(BestRed, base, 4.5);

    p.setRenderHint(QPainter::Antialiasing);
    // Accuracy: a green line on the right-hand scale.
    QPainterPath accuracy;
    bool started = false;
    for (int i = 0; i < static_cast<int>(runs_.size()); ++i) {
        const auto& a = runs_[static_cast<size_t>(i)].accuracy;
        // A run without an accuracy adds no point, so the line goes straight from the run before
        // it to the one after.
        if (!a)
            continue;
        // The accuracy is in percent, 0 to 100, unlike the heat map's miss rate, which is a
        // fraction. The x comes from SpeedPoint, so both lines have a run at the same place.
        const QPointF pt(SpeedPoint(i, area).x(), area.bottom() - area.height() * *a / 100.0);
        if (started)
            accuracy.lineTo(pt);
        else
            accuracy.moveTo(pt);
        started = true;
    }
    p.setPen(QPen(accuracyColor, 2, Qt::DashLine));
    p.drawPath(accuracy);

    // Speed: a blue line with a dot per run.
    QPainterPath speed;
    for (int i = 0; i < static_cast<int>(runs_.size()); ++i) {
        const QPointF pt = SpeedPoint(i, area);
        if (i == 0)
            speed.moveTo(pt);
        else
            speed.lineTo(pt);
    }
    p.setPen(QPen(speedColor, 2));
    p.drawPath(speed);
    // The moving average: a wide, pale line under the dots.
    if (runs_.size() > 2) {
        QPainterPath trend;
        for (int i = 0; i < static_cast<int>(runs_.size()); ++i) {
            const QPointF pt(SpeedPoint(i, area).x(),
                             area.bottom() -
                                 area.height() * average_[static_cast<size_t>(i)] / maxSpeed_);
            if (i == 0)
                trend.moveTo(pt);
            else
                trend.lineTo(pt);
        }
        QColor pale = speedColor;
        pale.setAlpha(110);
        p.setPen(QPen(pale, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(trend);
    }
    // Set only after the paths are drawn: drawPath fills with the current brush, which would
    // colour the area under the lines.
    p.setBrush(speedColor);
    // Past 100 runs the dots are left out and the lines alone show the speeds.
    if (runs_.size() <= 100)
        for (int i = 0; i < static_cast<int>(runs_.size()); ++i)
            p.drawEllipse(SpeedPoint(i, area), 2.5, 2.5);

    // The best run: a red ring and its speed.
    const QPointF best = SpeedPoint(best_, area);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(bestColor, 2));
    p.drawEllipse(best, 6, 6);
    const QString text = QCoreApplication::translate("RecordsCharts", "最高 %1打/分")
                             .arg(runs_[static_cast<size_t>(best_)].speed, 0, 'f', 1);
    const int tw = fm.horizontalAdvance(text);
    int tx = static_cast<int>(best.x()) - tw / 2;
    // Keeps the caption inside the plot when the best run is near a side. With edges 50 and 350
    // and a text 100 wide, a run at 340 would start it at 290; it is moved to 248. The inner max
    // keeps the upper limit from falling below the lower one, which std::clamp requires, so a text
    // too wide for the plot starts at the left.
    tx = std::clamp(tx, area.left() + 2, std::max(area.left() + 2, area.right() - tw - 2));
    // The caption goes above the ring, or below it when it would rise over the plot's top, as for
    // a best speed equal to the axis top.
    const int ty = best.y() - 10 - fm.height() < area.top()
                       ? static_cast<int>(best.y()) + 10
                       : static_cast<int>(best.y()) - 10 - fm.height();
    p.drawText(QRect(tx, ty, tw + 2, fm.height()), Qt::AlignLeft, text);

    // Legend: in the line above the plot, between the two scales' names, so that it never lies
    // over a line of the chart (an accuracy of 100% runs along the plot's top edge).
    const QString speedName = QCoreApplication::translate("RecordsCharts", "速さ");
    const QString accuracyName = QCoreApplication::translate("RecordsCharts", "正確さ");
    const int legendWidth =
        24 + fm.horizontalAdvance(speedName) + 8 + 24 + fm.horizontalAdvance(accuracyName);
    const int ly = 2;
    int lx = area.center().x() - legendWidth / 2;
    p.setPen(QPen(speedColor, 2));
    p.drawLine(lx, ly + fm.height() / 2, lx + 20, ly + fm.height() / 2);
    p.setPen(palette().color(QPalette::Text));
    p.drawText(lx + 24, ly + fm.ascent(), speedName);
    // The same sample, name and gap widths as in legendWidth; change them together or the legend
    // is no longer centred.
    lx += 24 + fm.horizontalAdvance(speedName) + 8;
    p.setPen(QPen(accuracyColor, 2, Qt::DashLine));
    p.drawLine(lx, ly + fm.height() / 2, lx + 20, ly + fm.height() / 2);
    p.setPen(palette().color(QPalette::Text));
    p.drawText(lx + 24, ly + fm.ascent(), accuracyName);
}

bool TSpeedChart::event(QEvent* e)
{
    if (e->type() != QEvent::ToolTip || runs_.empty())
        return QWidget::event(e);
    auto* help = static_cast<QHelpEvent*>(e);
    const QRect area = PlotArea();
    // The nearest run is sought by horizontal distance alone, so the tip appears at any height of
    // the widget. Halfway between two runs the earlier one is kept. As runs_ is not empty here, an
    // index is found.
    int nearest = -1;
    double distance = 1e9;
    for (int i = 0; i < static_cast<int>(runs_.size()); ++i) {
        const double d = std::abs(SpeedPoint(i, area).x() - help->pos().x());
        if (d < distance) {
            distance = d;
            nearest = i;
        }
    }
    const Run& run = runs_[static_cast<size_t>(nearest)];
    QString text = QCoreApplication::translate("RecordsCharts", "%1\n%2打/分")
                       .arg(run.label)
                       .arg(run.speed, 0, 'f', 1);
    if (run.accuracy)
        text += QCoreApplication::translate("RecordsCharts", "  正確さ %1%")
                    .arg(*run.accuracy, 0, 'f', 1);
    QToolTip::showText(help->globalPos(), text, this);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The keyboard coloured by miss rate

TKeyHeatMap::TKeyHeatMap(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HeatMap"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Makes layouts ask heightForWidth for the height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TKeyHeatMap::SetKeys(const std::array<Key, KeyCount + 1>& keys)
{
    keys_ = keys;
    update();
}

// White at 0, deepening evenly to full red at 0.3 and staying there above it. A rate of 0.15 gives
// t = 0.5 and so green and blue of 0.6.
QColor TKeyHeatMap::RateColor(double rate)
{
    const double t = std::clamp(rate / 0.3, 0.0, 1.0);
    return QColor::fromRgbF(1.0, 1.0 - 0.8 * t, 1.0 - 0.8 * t);
}

QColor TKeyHeatMap::KeyColor(int number) const
{
    const Key& key = keys_[static_cast<size_t>(number)];
    // No rate is not the same as a rate of 0: the former takes the button colour, the latter
    // white.
    if (!key.missRate)
        return palette().color(QPalette::Button);
    return RateColor(*key.missRate);
}

// The largest key side that fits both ways, but at least 8, so in a very small widget the keyboard
// is cut off rather than shrunk further.
int TKeyHeatMap::KeySize() const
{
    // As on the main window: 13 keys and their gaps across, 5 rows and a legend down.
    const int legend = QFontMetrics(font()).height() + 12;
    const int byWidth = (width() - 56) / 13;
    const int byHeight = (height() - 40 - legend) / 5;
    return std::max(8, std::min(byWidth, byHeight));
}

// The counterpart of KeySize, and its constants must match. For a width of 706 and a font 16 high,
// v is 50 and the height 318; from that height KeySize gets (318 - 40 - 28) / 5 = 50 again.
int TKeyHeatMap::heightForWidth(int width) const
{
    const int v = std::max(8, (width - 56) / 13);
    return 5 * v + 40 + QFontMetrics(font()).height() + 12;
}

QRect TKeyHeatMap::KeyRect(int number) const
{
    // Keeps the index into the key places in range; the empty rectangle contains no point, so such
    // a number gets no tooltip.
    if (number < 1 || number > KeyCount)
        return {};
    // The keys stand where the main window's keyboard has them, in a frame centred here.
    const int v = KeySize();
    const int left = (width() - (13 * v + 56)) / 2;
    const Layout::Rect key = Layout::KeyPlaces(v, usKeyboard_)[static_cast<size_t>(number)];
    return {left + key.left, key.top, key.width, key.height};
}

void TKeyHeatMap::SetUsKeyboard(bool usKeyboard)
{
    if (usKeyboard_ == usKeyboard)
        return;
    usKeyboard_ = usKeyboard;
    update();
}

QFont TKeyHeatMap::CaptionFont() const
{
    QFont caption = font();
    caption.setBold(true);
    // Two fifths of the key's side, 20 pixels for a key of 50, and never below 6.
    caption.setPixelSize(std::max(6, KeySize() * 2 / 5));
    return caption;
}

void TKeyHeatMap::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int v = KeySize();
    const QFont caption = CaptionFont();
    QFont small = font();
    small.setPixelSize(std::max(6, v / 3));
    for (const auto& info : Utils::KeyTable()) {
        const int k = info.number;
        const QRect r = KeyRect(k);
        p.setPen(palette().color(QPalette::Dark));
        p.setBrush(KeyColor(k));
        // With a one-pixel pen drawRect reaches one pixel beyond the rectangle's width and height,
        // so it is narrowed to stay within the key.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        // A key painted with a miss rate has the program's own colour: dark text reads on it.
        p.setPen(keys_[static_cast<size_t>(k)].missRate ? QColor(Qt::black)
                                                        : palette().color(QPalette::ButtonText));
        const Key& key = keys_[static_cast<size_t>(k)];
        // Only a null caption falls back to the key table's legend; an empty one that is not null
        // leaves the key blank.
        const QString legend = key.caption.isNull() ? ShownKeyCaption(info.caption) : key.caption;
        if (key.kana.isEmpty()) {
            p.setFont(caption);
            p.drawText(r, Qt::AlignCenter, legend);
        } else {
            p.setFont(small);
            p.drawText(r.adjusted(3, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, legend);
            p.setFont(caption);
            p.drawText(r.adjusted(0, 0, -3, -1), Qt::AlignRight | Qt::AlignBottom, key.kana);
        }
    }
    // The scale under the keys.
    p.setFont(font());
    const QFontMetrics fm(font());
    const int top = 5 * (v + 5) + 16;
    const QString low = QCoreApplication::translate("RecordsCharts", "ミス率 0%");
    const QString high = QCoreApplication::translate("RecordsCharts", "30%以上");
    const QString none = QCoreApplication::translate("RecordsCharts", "記録なし");
    int x = KeyRect(14).left();
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(x, top + fm.ascent(), low);
    x += fm.horizontalAdvance(low) + 6;
    // The gradient covers exactly the 120 pixels of the bar below. Two stops are enough, since
    // RateColor changes evenly between 0 and 0.3.
    QLinearGradient gradient(x, 0, x + 120, 0);
    gradient.setColorAt(0, RateColor(0));
    gradient.setColorAt(1, RateColor(0.3));
    p.setPen(palette().color(QPalette::Dark));
    p.setBrush(gradient);
    p.drawRect(x, top + 2, 120, fm.height() - 4);
    x += 126;
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(x, top + fm.ascent(), high);
    x += fm.horizontalAdvance(high) + 16;
    p.setPen(palette().color(QPalette::Dark));
    p.setBrush(palette().color(QPalette::Button));
    p.drawRect(x, top + 2, fm.height() - 4, fm.height() - 4);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(x + fm.height(), top + fm.ascent(), none);
}

bool TKeyHeatMap::event(QEvent* e)
{
    if (e->type() != QEvent::ToolTip)
        return QWidget::event(e);
    auto* help = static_cast<QHelpEvent*>(e);
    for (const auto& info : Utils::KeyTable()) {
        if (!KeyRect(info.number).contains(help->pos()))
            continue;
        const Key& key = keys_[static_cast<size_t>(info.number)];
        QString text = key.caption.isNull() ? ShownKeyCaption(info.caption) : key.caption;
        if (!key.kana.isEmpty())
            text += QStringLiteral(" (%1)").arg(key.kana);
        // Three cases: a rate with its stroke count, strokes too few for a rate, and no strokes at
        // all. The rate is a fraction, so 0.125 is shown as 12.5%.
        if (key.missRate)
            text += QCoreApplication::translate("RecordsCharts", "  ミス率 %1%  %2打鍵")
                        .arg(*key.missRate * 100, 0, 'f', 1)
                        .arg(key.strokes);
        else if (key.strokes > 0)
            text += QCoreApplication::translate("RecordsCharts",
                                                "  %1打鍵（少ないのでミス率は出しません）")
                        .arg(key.strokes);
        else
            text += QCoreApplication::translate("RecordsCharts", "  記録なし");
        QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    // The mouse is over no key: a tip left from another key is taken down.
    QToolTip::hideText();
    e->ignore();
    return true;
}
