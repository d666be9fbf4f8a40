/*
 * Measures how well two colours contrast and shifts a colour until it reads on its background.
 * ReadableOn picks white or black as the far end, mixes towards it in twentieths and returns the
 * first mix whose measured ratio suffices.
 */
#include "platform/gui/ReadableColor.h"

#include <algorithm>
#include <cmath>

namespace {

double Luminance(const QColor& c)
{
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor Mix(const QColor& from, const QColor& to, double t)
{
    const auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                  mix(from.blue(), to.blue()));
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& wanted, const QColor& background, double ratio)
{
    const QColor away = ContrastRatio(Qt::white, background) >= ContrastRatio(Qt::black, background)
                            ? QColor(Qt::white)
                            : QColor(Qt::black);
    // Step 0 is the wanted colour itself, so one that already reads comes back unchanged; step 20
    // is pure white or black.
    for (int step = 0; step <= 20; ++step) {
        const QColor c = Mix(wanted, away, step / 20.0);
        if (ContrastRatio(c, background) >= ratio)
            return c;
    }
    // The better of white and black always gives at least about 4.58 (the square root of 21), so
    // only a higher ratio can end here.
    return away;
}
