#include "ui/RecordsAccess.h"

#include "core/Keys.h"
#include "ui/RecordsCharts.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A speed as the table shows it: one decimal, none when it is whole.
QString SpeedText(double speed) { return QString::number(std::round(speed * 10) / 10); }

QString PercentText(double fraction) { return QString::number(fraction * 100, 'f', 1) + '%'; }

// A key as the window's own list of weak keys names it: its legend, or its kana and legend.
QString KeyName(const TKeyHeatMap& map, int number)
{
    const TKeyHeatMap::Key& key = map.KeyAt(number);
    QString legend = key.caption;
    if (legend.isNull())
        for (const auto& info : Utils::KeyTable())
            if (info.number == number)
                legend = QString::fromUtf8(info.caption);
    // The JIS keyboard's reverse solidus key shows, and is read as, the yen sign.
    if (number == 13 && legend == QLatin1String("\\"))
        legend = QStringLiteral("¥");
    if (!key.kana.isEmpty())
        return QCoreApplication::translate("RecordsAccess", "%1 (%2キー)").arg(key.kana, legend);
    return legend;
}

// Both pictures are charts; their summaries are worked out when a screen reader asks, so
// filling the window costs nothing more.
class RecordsChartAccessible : public QAccessibleWidget {
public:
    explicit RecordsChartAccessible(QWidget* chart) : QAccessibleWidget(chart, QAccessible::Chart)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const QWidget* w = widget();
        if (t == QAccessible::Name && w->accessibleName().isEmpty())
            return qobject_cast<const TSpeedChart*>(w)
                       ? QCoreApplication::translate("RecordsAccess", "速さと正確さのグラフ")
                       : QCoreApplication::translate("RecordsAccess", "キーごとのミス率");
        if (t == QAccessible::Description && w->accessibleDescription().isEmpty()) {
            if (const auto* chart = qobject_cast<const TSpeedChart*>(w))
                return SpeedChartSummary(*chart);
            if (const auto* map = qobject_cast<const TKeyHeatMap*>(w))
                return HeatMapSummary(*map);
        }
        return QAccessibleWidget::text(t);
    }
};

// Qt keeps the interfaces a factory makes and deletes them with their widgets.
QAccessibleInterface* MakeChartAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String("TSpeedChart") && className != QLatin1String("TKeyHeatMap"))
        return nullptr;
    auto* widget = qobject_cast<QWidget*>(object);
    return widget ? new RecordsChartAccessible(widget) : nullptr;
}

} // namespace

QString SpeedChartSummary(const TSpeedChart& chart)
{
    const auto& runs = chart.Runs();
    if (runs.empty())
        return QCoreApplication::translate("RecordsAccess", "記録はまだありません");
    const TSpeedChart::Run& latest = runs.back();
    // A point is a run, or a day, week or month of runs: the chart says which.
    QString text = QCoreApplication::translate("RecordsAccess", "%1%2　最新 %3打/分")
                       .arg(runs.size())
                       .arg(chart.Unit(), SpeedText(latest.speed));
    if (latest.accuracy)
        text += QCoreApplication::translate("RecordsAccess", "（正確さ %1%）")
                    .arg(QString::number(*latest.accuracy, 'f', 1));
    if (chart.BestIndex() >= 0)
        text += QCoreApplication::translate("RecordsAccess", "　最高 %1打/分")
                    .arg(SpeedText(runs[static_cast<size_t>(chart.BestIndex())].speed));
    return text;
}

QString HeatMapSummary(const TKeyHeatMap& map)
{
    std::vector<int> missed;
    for (int k = 1; k <= TKeyHeatMap::KeyCount; ++k)
        if (map.KeyAt(k).missRate.value_or(0) > 0)
            missed.push_back(k);
    if (missed.empty())
        return QCoreApplication::translate("RecordsAccess", "ミス率の出たキーはありません");
    // The weakest first; keys of one rate in the keyboard's order.
    std::stable_sort(missed.begin(), missed.end(),
                     [&](int a, int b) { return *map.KeyAt(a).missRate > *map.KeyAt(b).missRate; });
    constexpr size_t Shown = 5;
    QStringList keys;
    for (size_t i = 0; i < missed.size() && i < Shown; ++i)
        keys << QStringLiteral("%1 %2").arg(KeyName(map, missed[i]),
                                            PercentText(*map.KeyAt(missed[i]).missRate));
    return QCoreApplication::translate("RecordsAccess", "苦手なキー: ") +
           keys.join(QCoreApplication::translate("RecordsAccess", "、"));
}

void InstallRecordsAccess()
{
    static const bool installed = [] {
        QAccessible::installFactory(MakeChartAccessible);
        return true;
    }();
    (void)installed;
}
