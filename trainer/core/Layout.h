// Layout arithmetic of the main window: the text lines and the on-screen keyboard.
#pragma once
#include <array>
#include <functional>

namespace Layout {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect& a, const Rect& b)
    {
        return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
    }
    friend bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size& a, const Size& b)
    {
        return a.width == b.width && a.height == b.height;
    }
    friend bool operator!=(const Size& a, const Size& b) { return !(a == b); }
};

// The height in pixels of one line of text at a font size in points.
using LineHeight = std::function<int(int pointSize)>;

// a * b / c to the nearest integer, halves away from zero.
int MulDivRound(int a, int b, int c);

// ---- Anchoring of the text labels -------------------------------------------------------------

// What a label keeps to follow Panel1: its vertical centre and width, and the size of Panel1,
// all taken when the label last changed by any means other than the anchoring itself.
struct Anchor {
    int centre = 0;
    int width = 0;
    Size panel;
};

Anchor TakeAnchor(const Rect& label, Size panel);

// The new top of a label tied to neither edge of Panel1: its centre scales with Panel1's height.
int AnchoredTop(int refCentre, int refPanelHeight, int newPanelHeight, int labelHeight);

// Where a label goes when Panel1 takes a new size. The left and height stay; the top follows the
// centre; with tiedRight the width changes by as much as Panel1's width did since the anchor.
Rect Anchored(const Anchor& anchor, const Rect& label, Size newPanel, bool tiedRight);

// ---- The four text lines ----------------------------------------------------------------------

// The window's outer size when the settings file holds none; it is also the smallest it takes.
constexpr int DefaultOuterWidth = 600;
constexpr int DefaultOuterHeight = 430;
// Tops of LabelQuestText and LabelText when the settings file holds none.
constexpr int DefaultLineOneTop = 24;
constexpr int DefaultLineTwoTop = 56;

// A stored top of a text line as the window takes it: a top that no window of this height can
// have saved (above the window or below its bottom) is the default instead.
int StoredLineTop(int stored, int fallback, int windowHeight);

struct TextLinesInput {
    int top1 = 0;    // LabelQuestText
    int top2 = 0;    // LabelText
    int height1 = 0; // LabelQuestText's height before the layout
    bool inputTextVisible = false;
    int inputTextLeft = 0;
    int inputTextWidth = 0;
};

struct TextLines {
    int fontSize = 0;
    int height = 0; // every line
    int top1 = 0;
    int top2 = 0;
    int top3 = 0;
    int top4 = 0;
    int pitch = 0;
    int keyLeft = 0; // LabelKey and LabelInput: under the current unit
    // LabelQuestText changed on the way (its font is set to 18 points first, then grown), even
    // when it ends where it began.
    bool line1Touched = false;
};

// Left of LabelKey and LabelInput: under the current unit, right of the typed part when shown.
int KeyLineLeft(bool inputTextVisible, int inputTextLeft, int inputTextWidth);

// Fits the font of the lines to the distance between lines 1 and 2 (18 to 36 points) and spaces
// the four lines evenly; lineHeight measures the regular font of line 1.
TextLines FitTextLines(const TextLinesInput& in, const LineHeight& lineHeight);

// FitTextLines repeated on its own result until line 2 stays where it is. One fit can push line 2
// down so far that a fit on the new tops grows the font once more; the settled lines are those a
// further fit leaves unchanged, so that every layout at one window size, the first included, gives
// the same lines. Each font size is measured once.
TextLines SettleTextLines(const TextLinesInput& in, const LineHeight& lineHeight);

// ---- The on-screen keyboard -------------------------------------------------------------------

constexpr int KeyCount = 49;

struct KeyboardInput {
    Size panel;          // Panel1
    int nextCharTop = 0; // LabelNextChar
    int nextCharHeight = 0;
    int charDistHeight = 0; // PanCharDist: kept free below the keyboard
    // A US keyboard on the same panels: its grave accent key left of 1 and its backslash key at
    // the end of the upper letter row, above Enter.
    bool usKeyboard = false;
};

struct Keyboard {
    int keySize = 0; // V; 0 or less when the space below line 4 is too small for any key
    Rect frame;      // PanelKeyboard within Panel1
    int fontSize = 0;
    std::array<Rect, KeyCount + 1> keys{}; // by KeyNumber 1..49, within the frame
    // The two Shift lamps beside the space bar, left and right, within the frame: in the row of
    // the space bar under Z X and under . /, which no key uses.
    std::array<Rect, 2> shiftLamps{};
    bool Fits() const { return keySize > 0; }
};

// The places of the 49 keys of side v in a keyboard frame of 13 v + 56 by 5 v + 40, by KeyNumber:
// the rows of a JIS keyboard, or a US keyboard's grave accent and backslash keys in their own
// places.
std::array<Rect, KeyCount + 1> KeyPlaces(int v, bool usKeyboard);

// The caption font: from 5 points up while a line stays lower than V - 10, at most 36 points.
int FitKeyFont(int keySize, const LineHeight& lineHeight);

// The largest square keys that fit below line 4, the keyboard centred in Panel1.
Keyboard FitKeyboard(const KeyboardInput& in, const LineHeight& keyLineHeight);

// ---- What the window keeps between two resizes ------------------------------------------------

// The eight labels that follow Panel1, in this order.
enum AnchoredLabel {
    QuestText,
    Text,
    Char,
    InputText,
    Back,
    Key,
    Input,
    NextChar,
    AnchoredLabelCount
};

constexpr bool TiedRight(int label) { return label == Back || label == NextChar; }

struct LabelTrack {
    Anchor anchor;
    Rect seen; // its place when the layout last looked: a difference means someone else moved it
};

struct WindowState {
    std::array<LabelTrack, AnchoredLabelCount> labels{};
    bool tracking = false; // labels[] hold anchors
    bool laidOut = false;  // the first layout has run
};

} // namespace Layout
