// What the benchmarks measure with: the percentile of their timings and the first paint of a
// widget they open.
#pragma once
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace BenchSupport {

// The value at fraction p (0..1) of the sorted timings, the nearest rank.
inline double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * double(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// Installed on a widget, tells that it has been painted.
class PaintSeen : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace BenchSupport
