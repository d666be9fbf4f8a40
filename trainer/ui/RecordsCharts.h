// The two pictures of the records window, painted directly: speed and accuracy over the runs,
// and the on-screen keyboard coloured by miss rate. Painting them ourselves costs a few hundred
// lines and no library; a chart library would add its start-up cost to the window for two lines.
#pragma once
#include <QColor>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

class TSpeedChart : public QWidget {
    Q_OBJECT
public:
    struct Run {
        double speed = 0;               // 打/分
        std::optional<double> accuracy; // percent
        QString label;                  // shown in the tool tip
    };
    explicit TSpeedChart(QWidget* parent = nullptr);
    // unit: what one point is, for the axis ("回の練習", "日", ...).
    void SetRuns(std::vector<Run> runs, const QString& unit = QStringLiteral("回の練習"));
    const std::vector<Run>& Runs() const { return runs_; }
    const QString& Unit() const { return unit_; }
    // The fastest run (the latest of equals); -1 without runs.
    int BestIndex() const { return best_; }
    // The speed of each point averaged with the points before it, up to AverageSpan of them: the
    // trend through the ups and downs of single runs.
    static constexpr int AverageSpan = 7;
    const std::vector<double>& MovingAverage() const { return average_; }
    QSize minimumSizeHint() const override { return {240, 140}; }
    QSize sizeHint() const override { return {520, 260}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override; // tool tips of the runs

private:
    QRect PlotArea() const;
    QPointF SpeedPoint(int index, const QRect& area) const;
    double maxSpeed_ = 0;
    std::vector<Run> runs_;
    std::vector<double> average_;
    QString unit_;
    int best_ = -1;
};

class TKeyHeatMap : public QWidget {
    Q_OBJECT
public:
    static constexpr int KeyCount = 49;
    struct Key {
        std::optional<double> missRate; // nothing when the key was never meant
        long long strokes = 0;
        QString kana;    // the kana it carries in kana input, else empty
        QString caption; // its legend on the keyboard in use; null: the JIS legend
    };
    explicit TKeyHeatMap(QWidget* parent = nullptr);
    void SetKeys(const std::array<Key, KeyCount + 1>& keys); // by key number 1..49
    const Key& KeyAt(int number) const { return keys_[static_cast<size_t>(number)]; }
    // The colour a key is painted in: from white (no misses) to red (30% and more).
    QColor KeyColor(int number) const;
    static QColor RateColor(double rate);
    QRect KeyRect(int number) const;
    // A US keyboard has its grave accent and backslash keys where the main window draws them.
    void SetUsKeyboard(bool usKeyboard);
    // The font of the keys' legends: the window's, in bold.
    QFont CaptionFont() const;
    QSize minimumSizeHint() const override { return {13 * 18 + 56, 5 * 18 + 60}; }
    QSize sizeHint() const override { return {13 * 34 + 56, 5 * 34 + 60}; }
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int KeySize() const;
    std::array<Key, KeyCount + 1> keys_{};
    bool usKeyboard_ = false;
};
