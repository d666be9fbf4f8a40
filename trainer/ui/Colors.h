// The colours of the drill, the on-screen keyboard and the records window.
#pragma once
#include <QColor>

// Colours of the drill.
namespace Colors {
inline const QColor SkyBlue{166, 202, 240};
inline const QColor LightYellow{255, 255, 187};
inline const QColor MoneyGreen{192, 220, 192};
inline const QColor Fuchsia{255, 0, 255};
inline const QColor Blue{0, 0, 255};
inline const QColor Red{255, 0, 0};
inline const QColor Silver{192, 192, 192};
// The window-text colour on the program's own backgrounds (the silver panel, the white strip):
// the classic dark text, since a dark theme's light text would not read there.
inline const QColor Black{0, 0, 0};
QColor WindowText();
QColor ButtonFace();
} // namespace Colors
