// Colours that keep their hue on whatever background a desktop theme gives.
#pragma once
#include <QColor>

// The contrast ratio of two colours by their relative luminance (1 to 21).
double ContrastRatio(const QColor& a, const QColor& b);

// The wanted colour, or, where it is too close to the background to read (a blue on a dark theme's
// window), that colour mixed towards white on a dark background and towards black on a light one,
// just far enough to reach the ratio: 4.5 for text, 3 for lines.
QColor ReadableOn(const QColor& wanted, const QColor& background, double ratio);
