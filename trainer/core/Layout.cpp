// Layout arithmetic of the main window: the text lines and the on-screen keyboard.
#include "core/Layout.h"

#include "core/Keys.h"

#include <algorithm>
#include <cstdint>

namespace Layout {

namespace {

constexpr int LineOneMinTop = 24;
constexpr int LineGap = 5;
constexpr int FirstTextSize = 18;
constexpr int LastTextStep = 35;
constexpr int FirstKeyFont = 5;
constexpr int LastKeyFontStep = 35;

// The first KeyNumber of each key row; row 5 is the space bar alone.
constexpr const auto& RowStart = Utils::KeyRowStarts;
constexpr int SpaceBar = 49;
constexpr int KeyAboveSpaceBar = 41;  // V
constexpr int LeftShiftColumn = 38;   // Z
constexpr int RightShiftColumn = 46;  // .
constexpr int GraveKeyPanel = 13;     // the yen key's panel: ` on a US keyboard
constexpr int BackslashKeyPanel = 37; // the ] key's panel of the home row: \ on a US keyboard
constexpr int KeyGap = 3;
constexpr int KeyboardMargin = 10;

// Moves the two US keys that a JIS keyboard has elsewhere to where a US keyboard has them. The
// number row makes room for the grave accent key at its left end, its other keys one place to the
// right. The upper letter row takes the backslash key at its right end: a thirteenth key that fits
// the frame only with the row's half-key step cut to what the frame's margin leaves.
void PlaceUsKeys(std::array<Rect, KeyCount + 1>& keys, int v)
{
    const int pitch = v + KeyGap;
    for (int k = RowStart[0]; k < GraveKeyPanel; ++k)
        keys[static_cast<size_t>(k)].left += pitch;
    keys[GraveKeyPanel].left = KeyboardMargin;

    const int upperRowKeys = RowStart[2] - RowStart[1] + 1;
    const int rowEnd = 13 * v + 56 - KeyGap;
    const int step = std::min(v / 2, rowEnd - KeyboardMargin - (upperRowKeys - 1) * pitch - v);
    for (int k = RowStart[1]; k < RowStart[2]; ++k)
        keys[static_cast<size_t>(k)].left = (k - RowStart[1]) * pitch + KeyboardMargin + step;
    keys[BackslashKeyPanel] = {(upperRowKeys - 1) * pitch + KeyboardMargin + step,
                               keys[RowStart[1]].top, v, v};
}

} // namespace

int MulDivRound(int a, int b, int c)
{
    if (c == 0)
        return a;
    const std::int64_t n = static_cast<std::int64_t>(a) * b;
    const std::int64_t d = c;
    const std::int64_t q = n / d;
    const std::int64_t r = n % d;
    // Round the remainder away from zero when it is at least half of the divisor.
    if (2 * (r < 0 ? -r : r) >= (d < 0 ? -d : d))
        return static_cast<int>(q + ((n < 0) != (d < 0) ? -1 : 1));
    return static_cast<int>(q);
}

Anchor TakeAnchor(const Rect& label, Size panel)
{
    return {label.top + label.height / 2, label.width, panel};
}

int AnchoredTop(int refCentre, int refPanelHeight, int newPanelHeight, int labelHeight)
{
    if (refPanelHeight <= 0)
        return refCentre - labelHeight / 2;
    return MulDivRound(refCentre, newPanelHeight, refPanelHeight) - labelHeight / 2;
}

Rect Anchored(const Anchor& anchor, const Rect& label, Size newPanel, bool tiedRight)
{
    Rect moved = label;
    moved.top = AnchoredTop(anchor.centre, anchor.panel.height, newPanel.height, label.height);
    if (tiedRight)
        moved.width = anchor.width + (newPanel.width - anchor.panel.width);
    return moved;
}

int KeyLineLeft(bool inputTextVisible, int inputTextLeft, int inputTextWidth)
{
    return inputTextVisible ? inputTextLeft + inputTextWidth : inputTextLeft;
}

int StoredLineTop(int stored, int fallback, int windowHeight)
{
    return stored >= 0 && stored < windowHeight ? stored : fallback;
}

namespace {

// Where growing the font from 18 points stops: step s goes on to s + 1 points while the line at
// s + 1 points leaves a gap wider than s - 15 to line 2, and never past 36 points. A line is
// never lower at a larger size, so the steps go on up to one step and no further, and that step
// is found from a guess instead of walking up from 18 points: each size measured costs a font
// engine, and a tall window would otherwise measure every size up to 36.
int GrownTextSize(int distance, int firstHeight, const LineHeight& lineHeight)
{
    const auto goesOn = [&](int s) {
        return s < LastTextStep && s - 15 < distance - lineHeight(s + 1);
    };
    // A line about as high for its size as the line at 18 points: the step where s - 15 meets
    // the gap left by a line of (s + 1) * firstHeight / 18 pixels.
    const int across = FirstTextSize + firstHeight;
    int s = std::clamp((FirstTextSize * (distance + 15) - firstHeight + across - 1) / across,
                       FirstTextSize, LastTextStep);
    if (goesOn(s)) {
        do
            ++s;
        while (goesOn(s));
    } else {
        while (s > FirstTextSize && !goesOn(s - 1))
            --s;
    }
    return s + 1;
}

} // namespace

TextLines FitTextLines(const TextLinesInput& in, const LineHeight& lineHeight)
{
    TextLines out;
    int top1 = in.top1;
    int top2 = in.top2;
    int size = FirstTextSize;
    const int firstHeight = lineHeight(size);
    int h = firstHeight;
    if (top2 - (top1 + h) > LineGap) {
        size = GrownTextSize(top2 - top1, firstHeight, lineHeight);
        h = lineHeight(size);
    }
    // Line 1 changed on the way when any size it went through had another height: as heights
    // never fall with the size, when the first or the last did.
    bool touched = firstHeight != in.height1 || h != firstHeight;
    if (top1 < LineOneMinTop) {
        top1 = LineOneMinTop;
        touched = true;
    }
    if (top1 + h + LineGap > top2)
        top2 = top1 + h + LineGap;

    out.fontSize = size;
    out.height = h;
    out.top1 = top1;
    out.top2 = top2;
    out.pitch = top2 - top1;
    out.top3 = top2 + out.pitch;
    out.top4 = out.top3 + out.pitch;
    out.keyLeft = KeyLineLeft(in.inputTextVisible, in.inputTextLeft, in.inputTextWidth);
    out.line1Touched = touched;
    return out;
}

TextLines SettleTextLines(const TextLinesInput& in, const LineHeight& lineHeight)
{
    std::array<int, LastTextStep + 2> known{}; // measured heights by size; 0 = not yet
    const LineHeight remembered = [&](int pointSize) {
        if (pointSize < 0 || pointSize >= static_cast<int>(known.size()))
            return lineHeight(pointSize);
        int& h = known[static_cast<size_t>(pointSize)];
        if (h == 0)
            h = lineHeight(pointSize);
        return h;
    };
    TextLines lines = FitTextLines(in, remembered);
    bool touched = lines.line1Touched;
    // Line 2 only ever moves down and the font only grows, so this ends within 19 rounds.
    for (TextLinesInput next = in;;) {
        if (lines.top1 == next.top1 && lines.top2 == next.top2 && lines.height == next.height1)
            break;
        next.top1 = lines.top1;
        next.top2 = lines.top2;
        next.height1 = lines.height;
        const TextLines again = FitTextLines(next, remembered);
        if (again.top2 == lines.top2 && again.fontSize == lines.fontSize &&
            again.top1 == lines.top1)
            break;
        lines = again;
    }
    lines.line1Touched = touched || lines.height != in.height1;
    return lines;
}

int FitKeyFont(int keySize, const LineHeight& lineHeight)
{
    // The size reached by growing from 5 points while a line stays lower than V - 10: the
    // smallest size whose line is that high, 36 at most. A line is never lower at a larger size,
    // so the walk may start near the answer (a line is about 4/3 of the size in pixels) instead of
    // at 5 points: each size measured costs a font engine.
    const int target = keySize - 10;
    const auto tooLow = [&](int size) {
        return size <= LastKeyFontStep && lineHeight(size) < target;
    };
    int size = std::clamp(target * 3 / 4, FirstKeyFont, LastKeyFontStep + 1);
    if (tooLow(size)) {
        do
            ++size;
        while (tooLow(size));
        return size;
    }
    while (size > FirstKeyFont && tooLow(size - 1) == false)
        --size;
    return size;
}

Keyboard FitKeyboard(const KeyboardInput& in, const LineHeight& keyLineHeight)
{
    Keyboard kb;
    const int wKey = (in.panel.width - 180 - 56) / 13;
    kb.frame.top = in.nextCharTop + in.nextCharHeight + 8;
    const int hKey = (in.panel.height - kb.frame.top - in.charDistHeight - 15 - 40) / 5;
    const int v = hKey < wKey ? hKey : wKey;
    kb.keySize = v;
    kb.frame.width = 13 * v + 56;
    kb.frame.height = 5 * v + 40;
    kb.frame.left = (in.panel.width - kb.frame.width) / 2;
    if (!kb.Fits())
        return kb;

    kb.fontSize = FitKeyFont(v, keyLineHeight);
    kb.keys = KeyPlaces(v, in.usKeyboard);
    // Two keys wide, as a Shift key is; the space bar starts one column after the left lamp ends
    // and ends one column before the right lamp begins.
    const int lampWidth = 2 * v + 3;
    kb.shiftLamps[0] = {kb.keys[LeftShiftColumn].left, kb.keys[SpaceBar].top, lampWidth, v};
    kb.shiftLamps[1] = {kb.keys[RightShiftColumn].left, kb.keys[SpaceBar].top, lampWidth, v};
    return kb;
}

std::array<Rect, KeyCount + 1> KeyPlaces(int v, bool usKeyboard)
{
    std::array<Rect, KeyCount + 1> keys{};
    const int half = v / 2;
    for (int n = 1; n <= 4; ++n) {
        for (int k = RowStart[static_cast<size_t>(n - 1)]; k < RowStart[static_cast<size_t>(n)];
             ++k) {
            const int j = k - RowStart[static_cast<size_t>(n - 1)] + 1;
            keys[static_cast<size_t>(k)] = {(j - 1) * (v + 3) + 10 + (n - 1) * half,
                                            (n - 1) * (v + 5) + 10, v, v};
        }
    }
    // The lamps and the space bar stay under the JIS keys of the lower row, which do not move.
    keys[SpaceBar] = {keys[KeyAboveSpaceBar].left, 4 * (v + 5) + 10, 3 * v, v};
    if (usKeyboard)
        PlaceUsKeys(keys, v);
    return keys;
}

} // namespace Layout
