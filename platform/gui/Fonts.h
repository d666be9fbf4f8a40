// The typeface of both programs.
#pragma once
#include <QFont>

// The installed font closest to "ＭＳ Ｐゴシック" (IPAPGothic is metric-compatible).
QFont LorvanFont(int pointSize, bool bold);
