// The layout arithmetic: anchoring of the labels, the text lines and the on-screen keyboard.
#include "core/Layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace Layout;

namespace {

// Line heights of the gothic font at 96 dots per inch: 4/3 pixel per point, to the nearest pixel.
int LineHeight96(int pointSize) { return (8 * pointSize + 3) / 6; }

// The heights that the worked examples assume at 18 to 26 points.
const std::map<int, int> ExampleHeights = {{18, 24}, {19, 25}, {20, 27}, {21, 28}, {22, 29},
                                           {23, 31}, {24, 32}, {25, 33}, {26, 35}};

TextLinesInput Tops(int top1, int top2, int height1 = 27)
{
    TextLinesInput in;
    in.top1 = top1;
    in.top2 = top2;
    in.height1 = height1;
    in.inputTextLeft = 83;
    return in;
}

// The last value, 21, is the distance that is added to 15 for the room kept below the frame. With
// a line at top 123 and 28 high, the frame starts at 159, 8 pixels below the line's end at 151.
KeyboardInput Below(int panelWidth, int panelHeight, int nextCharTop, int nextCharHeight)
{
    return {{panelWidth, panelHeight}, nextCharTop, nextCharHeight, 21};
}

} // namespace

// Guards the model itself, since the expected pixels of the other tests rest on it. For 21 points
// it gives (168 + 3) div 6 = 28.
TEST(LineHeightModel, GivesTheHeightsOfTheWorkedExamples)
{
    for (const auto& [points, pixels] : ExampleHeights)
        EXPECT_EQ(LineHeight96(points), pixels) << points << " pt";
}

// ---- Rounding and anchoring -------------------------------------------------------------------

struct MulDivCase {
    int a, b, c, expected;
};

class MulDivRoundTest : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivRoundTest, RoundsToNearestWithHalvesAwayFromZero)
{
    const MulDivCase& t = GetParam();
    EXPECT_EQ(MulDivRound(t.a, t.b, t.c), t.expected) << t.a << "*" << t.b << "/" << t.c;
}

// 2.5 becomes 3 and -2.5 becomes -3, whichever of the three operands carries the sign, so the
// rounding has to follow the sign of the whole quotient and not that of one operand.
INSTANTIATE_TEST_SUITE_P(
    Cases, MulDivRoundTest,
    ::testing::Values(MulDivCase{38, 464, 364, 48}, // 48.4: the centre of line 1 in the example
                      MulDivCase{71, 464, 364, 91}, // 90.5: the centre of line 2
                      MulDivCase{5, 1, 2, 3}, MulDivCase{7, 1, 2, 4}, MulDivCase{-5, 1, 2, -3},
                      MulDivCase{5, -1, 2, -3}, MulDivCase{5, 1, -2, -3}, MulDivCase{1, 1, 3, 0},
                      MulDivCase{2, 1, 3, 1}, MulDivCase{-2, 1, 3, -1}, MulDivCase{10, 2, 5, 4},
                      // The product does not fit in 32 bits.
                      MulDivCase{100000, 100000, 200000, 50000}));

TEST(Anchoring, MovesTheCentreWithThePanelHeightAndKeepsTheHeight)
{
    // From Panel1 364 high to 464: line 1 (top 24, 28 high) and line 2 (top 57).
    EXPECT_EQ(AnchoredTop(38, 364, 464, 28), 34);
    EXPECT_EQ(AnchoredTop(71, 364, 464, 28), 77);
    // An odd height: the centre is top + height div 2.
    const Rect label{83, 24, 10, 27};
    const Anchor anchor = TakeAnchor(label, {592, 364});
    EXPECT_EQ(anchor.centre, 37);
    // 37 scales to 47.2, so the centre is 47 and the top 34. Half of 27 is cut to 13 both when the
    // centre is taken and when the top is derived, so an unchanged panel gives back top 24.
    EXPECT_EQ(Anchored(anchor, label, {592, 464}, false).top, MulDivRound(37, 464, 364) - 13);
}

TEST(Anchoring, KeepsLeftAndHeightAndTheWidthOfALabelTiedOnlyToTheLeft)
{
    const Rect label{83, 57, 120, 28};
    const Rect moved = Anchored(TakeAnchor(label, {592, 364}), label, {800, 464}, false);
    EXPECT_EQ(moved.left, 83);
    EXPECT_EQ(moved.width, 120);
    EXPECT_EQ(moved.height, 28);
    EXPECT_EQ(moved.top, 77);
}

TEST(Anchoring, KeepsTheRightEdgeDistanceOfALabelTiedToBothSides)
{
    const Rect back{83, 57, 425, 28};
    const Anchor anchor = TakeAnchor(back, {592, 364});
    // The distance is 592 - (83 + 425) = 84. With the left edge kept at 83, a panel 800 wide needs
    // a label of 633, and one of 600 needs 433.
    for (const Size panel : {Size{800, 364}, Size{600, 464}, Size{1600, 1200}}) {
        const Rect moved = Anchored(anchor, back, panel, true);
        EXPECT_EQ(panel.width - (moved.left + moved.width), 84) << panel.width;
    }
}

TEST(Anchoring, ReturnsToThePlaceItStartedFromWhileTheAnchorIsKept)
{
    const Rect label{83, 123, 425, 28};
    // The anchor is taken once, before the resizing. Each pass scales the first centre, 137 of
    // 364, so roundings do not add up and the final height of 364 returns top 123 exactly. A new
    // anchor from each r could drift.
    const Anchor anchor = TakeAnchor(label, {592, 364});
    Rect r = label;
    for (const int height : {464, 380, 1000, 364}) {
        r = Anchored(anchor, r, {592, height}, true);
    }
    EXPECT_EQ(r, label);
}

// ---- The text lines ---------------------------------------------------------------------------

class TextLinesTest : public ::testing::Test {
protected:
    // Runs one fit with the 96 dpi heights and logs each size it asks for, in the order of asking.
    // The log is not cleared between calls, so a test that reads it must allow for earlier fits.
    TextLines Fit(const TextLinesInput& in)
    {
        return FitTextLines(in, [this](int points) {
            measured.push_back(points);
            return LineHeight96(points);
        });
    }
    std::vector<int> measured;
};

TEST_F(TextLinesTest, DefaultTopsGrowTheFontTo21PointsAndMoveLine2Down)
{
    const TextLines lines = Fit(Tops(24, 56));
    EXPECT_EQ(lines.fontSize, 21);
    EXPECT_EQ(lines.height, 28);
    EXPECT_EQ(lines.top1, 24);
    EXPECT_EQ(lines.top2, 57);
    EXPECT_EQ(lines.top3, 90);
    EXPECT_EQ(lines.top4, 123);
    EXPECT_EQ(lines.pitch, 33);
}

TEST_F(TextLinesTest, ASecondLayoutAtTheSameSizeGivesTheSameLines)
{
    const TextLines first = Fit(Tops(24, 56));
    TextLinesInput again = Tops(first.top1, first.top2, first.height);
    const TextLines second = Fit(again);
    EXPECT_EQ(second.fontSize, first.fontSize);
    EXPECT_EQ(second.height, first.height);
    EXPECT_EQ(second.top1, first.top1);
    EXPECT_EQ(second.top2, first.top2);
    EXPECT_EQ(second.top4, first.top4);
}

TEST_F(TextLinesTest, TheAnchoredLinesOfATallerPanelGrowTheFontTo26Points)
{
    const TextLines lines = Fit(Tops(34, 77, 28));
    EXPECT_EQ(lines.fontSize, 26);
    EXPECT_EQ(lines.height, 35);
    EXPECT_EQ(lines.top1, 34);
    EXPECT_EQ(lines.top2, 77);
    EXPECT_EQ(lines.top3, 120);
    EXPECT_EQ(lines.top4, 163);
}

TEST_F(TextLinesTest, LinesCloserThanOneLineKeep18PointsAndLine2MovesBelowLine1)
{
    const TextLines lines = Fit(Tops(24, 30));
    EXPECT_EQ(lines.fontSize, 18);
    EXPECT_EQ(lines.top2, 53);
    EXPECT_EQ(measured, std::vector<int>{18});
}

TEST_F(TextLinesTest, ALine1AboveTop24MovesDownAfterTheFontWasFittedToItsOldTop)
{
    // The font is fitted to the gap from top 10, then line 1 goes to 24 and line 2 below it.
    const TextLines lines = Fit(Tops(10, 56));
    EXPECT_EQ(lines.fontSize, 27);
    EXPECT_EQ(lines.top1, 24);
    EXPECT_EQ(lines.top2, 24 + LineHeight96(27) + 5);
    EXPECT_TRUE(lines.line1Touched);
}

struct GapCase {
    int top2;
    int fontSize;
    int top2After;
};

class TextLinesGapTest : public TextLinesTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(TextLinesGapTest, GrowsOnlyAboveAGapOf5AndStopsAt36Points)
{
    const GapCase& t = GetParam();
    const TextLines lines = Fit(Tops(24, t.top2));
    EXPECT_EQ(lines.fontSize, t.fontSize) << "top of line 2: " << t.top2;
    EXPECT_EQ(lines.top2, t.top2After);
    EXPECT_GE(lines.top2 - lines.top1, lines.height + 5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextLinesGapTest,
    ::testing::Values(GapCase{53, 18, 53}, // gap 5: no growth
                      GapCase{54, 20, 56}, // the step that stops growth stays, line 2 repaired
                      GapCase{57, 21, 57}, GapCase{70, 27, 70}, GapCase{90, 35, 90},
                      GapCase{1000, 36, 1000})); // 36 points at most, however wide the gap

TEST_F(TextLinesTest, AWideGapReaches36PointsMeasuringAFewSizesOnly)
{
    // Each size measured loads a font engine: a tall window does not measure every size up to 36.
    const TextLines lines = Fit(Tops(24, 5000));
    EXPECT_EQ(lines.fontSize, 36);
    // The fit may skip sizes, but 18 comes first, as its gap decides whether there is any growth,
    // and 36, the size chosen, comes last. Measuring every size from 18 to 36 would take 19 calls.
    EXPECT_EQ(measured.front(), 18);
    EXPECT_EQ(measured.back(), 36);
    EXPECT_LE(measured.size(), 4u);
}

int SteppedLineHeight(int pointSize); // below

// The growth as a walk from 18 points, one size after the other, which the fit must match for
// every font whose line is never lower at a larger size.
TextLines WalkedTextLines(const TextLinesInput& in, const LineHeight& lineHeight)
{
    int size = 18;
    int h = lineHeight(size);
    // Changes are gathered against the previous height at each step. Comparing only the first and
    // the last height would miss a line that shrinks and then grows back to where it was.
    bool touched = h != in.height1;
    if (in.top2 - (in.top1 + h) > 5) {
        // Here s is the size before the step, so s - 15 is the new size less 16: at 21 points the
        // gap must be above 5 to go on. The test comes after the growth, so the size that fails it
        // is kept, and s == 35 caps the result at 36.
        for (int s = 18;; ++s) {
            size = s + 1;
            const int grown = lineHeight(size);
            touched = touched || grown != h;
            h = grown;
            if (s == 35 || !(s - 15 < in.top2 - (in.top1 + h)))
                break;
        }
    }
    TextLines out;
    out.fontSize = size;
    out.height = h;
    out.top1 = std::max(in.top1, 24);
    out.top2 = std::max(in.top2, out.top1 + h + 5);
    out.line1Touched = touched || in.top1 < 24;
    return out;
}

TEST(TextLinesSearch, MatchesTheWalkFromEighteenPointsForEveryGapAndFont)
{
    // None of these fonts gets lower as the points grow, which a search that skips sizes needs in
    // order to agree with the walk. Between them they have flat stretches, sudden jumps and steep
    // growth.
    const std::vector<std::pair<const char*, LineHeight>> fonts = {
        {"96dpi", LineHeight96},
        {"stepped", SteppedLineHeight},
        {"flat to 24", [](int p) { return p <= 24 ? 30 : p + 6; }},
        {"steep", [](int p) { return 2 * p; }},
        {"120dpi", [](int p) { return (p * 120 + 71) / 72 + 1; }},
        {"one height", [](int) { return 20; }},
    };
    for (const auto& [name, height] : fonts) {
        for (const int top1 : {10, 24, 40}) {
            for (int top2 = top1; top2 <= top1 + 140; ++top2) {
                for (const int height1 : {0, 24, 28, 30}) {
                    const TextLinesInput in = Tops(top1, top2, height1);
                    const TextLines walked = WalkedTextLines(in, height);
                    const TextLines found = FitTextLines(in, height);
                    const std::string where = std::string(name) + " tops " + std::to_string(top1) +
                                              "/" + std::to_string(top2) + " height " +
                                              std::to_string(height1);
                    ASSERT_EQ(found.fontSize, walked.fontSize) << where;
                    ASSERT_EQ(found.height, walked.height) << where;
                    ASSERT_EQ(found.top1, walked.top1) << where;
                    ASSERT_EQ(found.top2, walked.top2) << where;
                    ASSERT_EQ(found.line1Touched, walked.line1Touched) << where;
                }
            }
        }
    }
}

TEST_F(TextLinesTest, Line1IsTouchedWhenAnyStepChangesItsHeight)
{
    EXPECT_TRUE(Fit(Tops(24, 56, 28)).line1Touched);  // 28 -> 24 -> ... -> 28
    EXPECT_FALSE(Fit(Tops(24, 30, 24)).line1Touched); // 18 points already, nothing moves
    EXPECT_TRUE(Fit(Tops(24, 30, 27)).line1Touched);
}

// Heights of a font whose line grows by 2 pixels from 20 to 21 points, as a real gothic does at
// 96 dots per inch: one fit from tops 24 and 56 stops at 20 points and pushes line 2 to 57, where
// a second fit would grow the font to 21 points.
int SteppedLineHeight(int pointSize) { return pointSize <= 20 ? pointSize + 8 : pointSize + 9; }

struct SettleCase {
    const char* model;
    int top1;
    int top2;
};

class SettledLinesTest : public TextLinesTest, public ::testing::WithParamInterface<SettleCase> {
protected:
    static int Height(const char* model, int points)
    {
        // The name is made a std::string because == on two const char* compares addresses, not
        // text. Any name other than stepped gets the 96 dpi heights.
        return std::string(model) == "stepped" ? SteppedLineHeight(points) : LineHeight96(points);
    }
};

TEST_P(SettledLinesTest, ALayoutOnTheSettledLinesLeavesThemAsTheyAre)
{
    const SettleCase& c = GetParam();
    const LineHeight height = [&](int points) { return Height(c.model, points); };
    const TextLines settled = SettleTextLines(Tops(c.top1, c.top2), height);
    // Feeds the settled tops and height into one more fit. Getting the same lines back shows that
    // they are a fixed point of FitTextLines, not merely a repeatable result.
    const TextLines again = FitTextLines(Tops(settled.top1, settled.top2, settled.height), height);
    EXPECT_EQ(again.fontSize, settled.fontSize);
    EXPECT_EQ(again.height, settled.height);
    EXPECT_EQ(again.top1, settled.top1);
    EXPECT_EQ(again.top2, settled.top2);
    EXPECT_EQ(again.top4, settled.top4);
    EXPECT_GE(settled.top2 - settled.top1, settled.height + 5);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettledLinesTest,
                         ::testing::Values(SettleCase{"96dpi", 24, 56}, SettleCase{"96dpi", 24, 54},
                                           SettleCase{"96dpi", 24, 30}, SettleCase{"96dpi", 10, 56},
                                           SettleCase{"96dpi", 34, 77},
                                           SettleCase{"96dpi", 24, 1000},
                                           SettleCase{"stepped", 24, 56},
                                           SettleCase{"stepped", 24, 60},
                                           SettleCase{"stepped", 40, 90}));

TEST_F(TextLinesTest, SettlingKeepsTheWorkedExamplesThatAreSettledAlready)
{
    const auto settle = [this](TextLinesInput in) {
        return SettleTextLines(in, [this](int points) {
            measured.push_back(points);
            return LineHeight96(points);
        });
    };
    const TextLines design = settle(Tops(24, 56));
    EXPECT_EQ(design.fontSize, 21);
    EXPECT_EQ(design.top2, 57);
    EXPECT_EQ(design.top4, 123);
    const TextLines taller = settle(Tops(34, 77, 28));
    EXPECT_EQ(taller.fontSize, 26);
    EXPECT_EQ(taller.top4, 163);
    const TextLines close = settle(Tops(24, 30));
    EXPECT_EQ(close.fontSize, 18);
    EXPECT_EQ(close.top2, 53);
}

TEST_F(TextLinesTest, SettlingGrowsTheFontThatOneFitLeftShortAndMeasuresEachSizeOnce)
{
    const TextLines once =
        FitTextLines(Tops(24, 56), [](int points) { return SteppedLineHeight(points); });
    EXPECT_EQ(once.fontSize, 20) << "one fit stops short";
    EXPECT_EQ(once.top2, 57);
    const TextLines settled = SettleTextLines(Tops(24, 56), [this](int points) {
        measured.push_back(points);
        return SteppedLineHeight(points);
    });
    EXPECT_EQ(settled.fontSize, 21);
    EXPECT_EQ(settled.height, 30);
    EXPECT_EQ(settled.top2, 59);
    EXPECT_EQ(settled.top4, 129);
    // Sorting drops the order of asking but keeps duplicates, so a size measured again by a later
    // fit would make the list longer than four.
    std::sort(measured.begin(), measured.end());
    EXPECT_EQ(measured, (std::vector<int>{18, 19, 20, 21}));
}

TEST(KeyLine, StandsUnderTheCurrentUnitWhenTheTypedPartIsShown)
{
    EXPECT_EQ(KeyLineLeft(true, 83, 100), 183);
    EXPECT_EQ(KeyLineLeft(false, 83, 100), 83);
    TextLinesInput in = Tops(24, 56);
    in.inputTextVisible = true;
    in.inputTextWidth = 100;
    EXPECT_EQ(FitTextLines(in, LineHeight96).keyLeft, 183);
    // The width of 100 stays set, so 83 shows that the width of a hidden typed part is left out.
    in.inputTextVisible = false;
    EXPECT_EQ(FitTextLines(in, LineHeight96).keyLeft, 83);
}

// ---- The keyboard -----------------------------------------------------------------------------

TEST(Keyboard, DesignPanelGivesKeysOf25)
{
    // The height share is (364 - 235) div 5 = 25 and the width share (592 - 236) div 13 = 27, so
    // the height decides. Thirteen keys, twelve gaps of 3 and two margins of 10 make the frame 381
    // wide; five rows, four gaps of 5 and the margins make it 165 high. Centred, it starts at 211
    // div 2 = 105.
    const Keyboard kb = FitKeyboard(Below(592, 364, 123, 28), LineHeight96);
    ASSERT_TRUE(kb.Fits());
    EXPECT_EQ(kb.keySize, 25);
    EXPECT_EQ(kb.frame, (Rect{105, 159, 381, 165}));
    EXPECT_EQ(kb.keys[1], (Rect{10, 10, 25, 25}));
    EXPECT_EQ(kb.keys[14], (Rect{22, 40, 25, 25}));
    EXPECT_EQ(kb.keys[26], (Rect{34, 70, 25, 25}));
    EXPECT_EQ(kb.keys[38], (Rect{46, 100, 25, 25}));
    // Each row is indented by 12 more than the one above, half of 25 rounded down, so this one
    // starts at 10 + 36. The space bar, key 49, is three keys wide and starts under key 41, at 46
    // + 3 x 28 = 130.
    EXPECT_EQ(kb.keys[41].left, 130);
    EXPECT_EQ(kb.keys[49], (Rect{130, 130, 75, 25}));
}

TEST(Keyboard, TallerPanelTakesTheKeySizeFromTheWidth)
{
    const Keyboard kb = FitKeyboard(Below(592, 464, 163, 35), LineHeight96);
    EXPECT_EQ(kb.frame.top, 206);
    EXPECT_EQ(kb.keySize, 27);
    EXPECT_EQ(kb.frame, (Rect{92, 206, 407, 175}));
}

TEST(Keyboard, LargePanelIndentsRowsByTheRoundedDownHalfKey)
{
    const Keyboard kb = FitKeyboard(Below(800, 600, 123, 28), LineHeight96);
    EXPECT_EQ(kb.keySize, 43);
    EXPECT_EQ(kb.frame, (Rect{92, 159, 615, 255}));
    EXPECT_EQ(kb.keys[38], (Rect{73, 154, 43, 43})); // indent 3 x 21, not 64
    EXPECT_EQ(kb.keys[49], (Rect{211, 202, 129, 43}));
}

struct SizeCase {
    const char* name;
    Size panel;
    int keySize;
};

class KeySizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(KeySizeTest, TakesTheSmallerOfTheWidthAndTheHeightShare)
{
    const SizeCase& t = GetParam();
    // The line above the keyboard stays the same, so the panel alone decides. In the shares, 236
    // is 2 x 90 beside the frame, 20 for its margins and 36 for the gaps; 235 is the top 159, 20
    // for margins, 20 for gaps and 36 below.
    const Keyboard kb = FitKeyboard(Below(t.panel.width, t.panel.height, 123, 28), LineHeight96);
    EXPECT_EQ(kb.keySize, t.keySize) << t.name;
}

// Below line 4 (top 159) the height share is (height - 235) div 5, the width share
// (width - 236) div 13.
INSTANTIATE_TEST_SUITE_P(Cases, KeySizeTest,
                         ::testing::Values(SizeCase{"wide and low", {1600, 400}, 33},
                                           SizeCase{"narrow and tall", {600, 1200}, 28},
                                           SizeCase{"both equal", {626, 385}, 30},
                                           SizeCase{"height share truncates", {1600, 439}, 40}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // googletest does not accept a space in a test name, so the readable
                             // case names are adapted here.
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

TEST(Keyboard, EveryKeyStaysInsideTheFrameWithItsMargins)
{
    for (const Size panel : {Size{592, 364}, Size{800, 600}, Size{1024, 768}, Size{1600, 1200},
                             Size{2000, 500}, Size{600, 2000}}) {
        const Keyboard kb = FitKeyboard(Below(panel.width, panel.height, 123, 28), LineHeight96);
        ASSERT_TRUE(kb.Fits());
        const int v = kb.keySize;
        for (int k = 1; k <= KeyCount; ++k) {
            const Rect& key = kb.keys[static_cast<size_t>(k)];
            EXPECT_EQ(key.height, v);
            EXPECT_EQ(key.width, k == 49 ? 3 * v : v);
            EXPECT_GE(key.left, 10);
            EXPECT_GE(key.top, 10);
            EXPECT_LE(key.left + key.width, kb.frame.width - 10) << "key " << k;
            EXPECT_LE(key.top + key.height, kb.frame.height - 10) << "key " << k;
        }
        // At least 90 pixels beside the keyboard and 15 + PanCharDist below it.
        EXPECT_GE(kb.frame.left, 90);
        EXPECT_GE(panel.width - (kb.frame.left + kb.frame.width), 90);
        EXPECT_GE(panel.height - (kb.frame.top + kb.frame.height), 15 + 21);
    }
}

// A US keyboard on the same panels: the grave accent key (panel 13) left of 1 and the backslash
// key (panel 37) right of ] in the upper letter row, above Enter; the other rows stay.
TEST(Keyboard, AUsKeyboardDrawsItsGraveAndBackslashKeysInTheirOwnPlaces)
{
    for (const Size panel :
         {Size{300, 364}, Size{592, 364}, Size{800, 600}, Size{1600, 1200}, Size{2000, 500}}) {
        SCOPED_TRACE(std::to_string(panel.width) + " x " + std::to_string(panel.height));
        KeyboardInput in = Below(panel.width, panel.height, 123, 28);
        const Keyboard jis = FitKeyboard(in, LineHeight96);
        in.usKeyboard = true;
        const Keyboard us = FitKeyboard(in, LineHeight96);
        ASSERT_TRUE(us.Fits());
        const int v = us.keySize;
        const auto key = [&us](int k) { return us.keys[static_cast<size_t>(k)]; };
        EXPECT_EQ(us.frame, jis.frame);
        EXPECT_EQ(us.keySize, jis.keySize);

        // The number row: ` 1 2 ... 0 - =, from the row's left end.
        EXPECT_EQ(key(13).top, key(1).top);
        EXPECT_EQ(key(13).left, 10);
        EXPECT_EQ(key(13).left + v + 3, key(1).left) << "` stands left of 1";
        for (int k = 2; k <= 12; ++k)
            EXPECT_EQ(key(k).left, key(k - 1).left + v + 3) << "key " << k;
        // The US row has thirteen keys too: key 13 takes the first place and keys 1 to 12 each
        // move one place right, so key 12 ends where key 13 does on the other keyboard.
        EXPECT_EQ(key(12).left + v, jis.keys[13].left + v) << "= ends where the row ends";

        // The upper letter row: Q ... [ ] \, the row stepped from the number row as far as the
        // frame leaves room for a thirteenth key.
        EXPECT_EQ(key(37).top, key(25).top);
        EXPECT_EQ(key(25).left + v + 3, key(37).left) << "\\ stands right of ]";
        EXPECT_GT(key(14).left, key(13).left) << "Q stands right of `, as a row's step goes";
        // Keys of 25 would be stepped by 12, but then the thirteenth key would end at 383, outside
        // the frame of 381. A step of 7 ends it at 10 + 7 + 12 x 28 + 25 = 378, 3 inside the edge.
        // On the panel 300 wide the keys are 4, and the half key of 2 is the smaller step.
        EXPECT_EQ(key(14).left - 10, std::min(v / 2, 7));
        EXPECT_LE(key(37).left + v, us.frame.width - 3) << "inside the frame's edge";
        for (int k = 15; k <= 25; ++k)
            EXPECT_EQ(key(k).left, key(k - 1).left + v + 3) << "key " << k;
        EXPECT_LT(key(37).top, key(36).top) << "above the home row's end, where Enter is";

        // The home row without its 12th key, the lower row, the space bar and the lamps stay.
        for (int k = 26; k <= 49; ++k)
            if (k != 37)
                EXPECT_EQ(key(k), jis.keys[static_cast<size_t>(k)]) << "key " << k;
        EXPECT_EQ(us.shiftLamps, jis.shiftLamps);
        for (int k = 1; k <= KeyCount; ++k) {
            EXPECT_GE(key(k).left, 10) << "key " << k;
            EXPECT_LE(key(k).left + key(k).width, us.frame.width - 3) << "key " << k;
        }
    }
}

TEST(Keyboard, KeysOfARowFollowEachOther3PixelsApartAndRows5Apart)
{
    const Keyboard kb = FitKeyboard(Below(1024, 768, 123, 28), LineHeight96);
    const int v = kb.keySize;
    // Each pair holds the first and last key number of a row; the space bar's row has a single key
    // and is checked below.
    for (const auto& [first, last] : {std::pair{1, 13}, {14, 25}, {26, 37}, {38, 48}}) {
        for (int k = first + 1; k <= last; ++k) {
            EXPECT_EQ(kb.keys[static_cast<size_t>(k)].left,
                      kb.keys[static_cast<size_t>(k - 1)].left + v + 3);
            EXPECT_EQ(kb.keys[static_cast<size_t>(k)].top, kb.keys[static_cast<size_t>(first)].top);
        }
    }
    EXPECT_EQ(kb.keys[14].top - kb.keys[1].top, v + 5);
    EXPECT_EQ(kb.keys[49].top - kb.keys[38].top, v + 5);
}

TEST(Keyboard, NoRoomBelowLine4GivesNoKeys)
{
    // 336 + 21 + 15 + 40 leaves less than nothing for five rows.
    EXPECT_FALSE(FitKeyboard(Below(592, 364, 300, 28), LineHeight96).Fits());
    // Below line 4 (top 159) the height share is (height - 235) div 5.
    const Keyboard tiny = FitKeyboard(Below(592, 240, 123, 28), LineHeight96);
    // (240 - 235) div 5 = 1 is the smallest size that still fits. One pixel less gives 4 div 5 =
    // 0, and so no keys.
    EXPECT_EQ(tiny.keySize, 1);
    EXPECT_TRUE(tiny.Fits());
    EXPECT_FALSE(FitKeyboard(Below(592, 239, 123, 28), LineHeight96).Fits());
}

struct KeyFontCase {
    int keySize;
    int fontSize;
};

class KeyFontTest : public ::testing::TestWithParam<KeyFontCase> {};

TEST_P(KeyFontTest, GrowsFrom5PointsWhileALineStaysBelowTheKeyLess10)
{
    // For a key of 25 the limit is 15: 10 points are 13 high, so the size grows, and 11 points are
    // 15 high and stop it. At 57 the 47 pixels of 35 points stop the growth; at 58 they are below
    // 48, so it goes on to 36.
    EXPECT_EQ(FitKeyFont(GetParam().keySize, LineHeight96), GetParam().fontSize)
        << "V = " << GetParam().keySize;
}

// At 96 dots per inch a line is 7 pixels at 5 points, 15 at 11, 32 at 24, 33 at 25, 47 at 35.
INSTANTIATE_TEST_SUITE_P(Cases, KeyFontTest,
                         ::testing::Values(KeyFontCase{0, 5}, KeyFontCase{17, 5},
                                           KeyFontCase{18, 6}, KeyFontCase{25, 11},
                                           KeyFontCase{43, 25}, KeyFontCase{57, 35},
                                           KeyFontCase{58, 36}, KeyFontCase{500, 36}));

// The search as the design describes it: from 5 points up, one size at a time.
int LinearKeyFont(int keySize, const LineHeight& lineHeight)
{
    int size = 5;
    // The size that fails the height test is the one kept. The second condition lets the size
    // reach 36 but not pass it, and for a key of 10 or less the limit is not positive, so 5 comes
    // back at once.
    while (lineHeight(size) < keySize - 10 && size <= 35)
        ++size;
    return size;
}

TEST(KeyFont, EveryKeySizeGetsTheFontOfTheSearchFrom5PointsWithFewerSizesMeasured)
{
    const std::vector<std::pair<const char*, LineHeight>> fonts = {
        {"96dpi", LineHeight96},
        {"stepped", SteppedLineHeight},
        {"large", [](int points) { return 2 * points + 3; }},
        {"flat", [](int points) { return points < 12 ? 9 : 20; }}};
    for (const auto& [name, height] : fonts) {
        for (int v = -5; v <= 120; ++v) {
            int measured = 0;
            // The init-capture gives the structured binding an ordinary reference inside the
            // lambda, since before C++20 a binding cannot be captured by its own name.
            const int fitted = FitKeyFont(v, [&measured, &h = height](int points) {
                ++measured;
                return h(points);
            });
            EXPECT_EQ(fitted, LinearKeyFont(v, height)) << name << ", V = " << v;
            // Fonts whose line is about 4/3 of the size: never more sizes measured than before.
            if (std::string(name) == "96dpi") {
                // The walk measures each size from 5 up to its result, which makes result - 5 + 1
                // calls: 7 for a key of 25.
                EXPECT_LE(measured, LinearKeyFont(v, height) - 5 + 1) << name << ", V = " << v;
            }
        }
    }
    int measured = 0;
    FitKeyFont(25, [&](int points) {
        ++measured;
        return LineHeight96(points);
    });
    EXPECT_EQ(measured, 2) << "11 points for keys of 25: 10 and 11 measured";
}

TEST(Keyboard, TheKeyFontIsTheFittedOne)
{
    const Keyboard kb = FitKeyboard(Below(800, 600, 123, 28), LineHeight96);
    EXPECT_EQ(kb.fontSize, FitKeyFont(kb.keySize, LineHeight96));
    EXPECT_EQ(kb.fontSize, 25);
}

// The Shift lamps share the space bar's row and leave every key where it is: inside the frame,
// clear of each other, of the space bar and of the keys.
TEST(Keyboard, TheShiftLampsFitBesideTheSpaceBar)
{
    // The comparisons are strict, so rectangles that merely share an edge do not overlap.
    const auto overlap = [](const Rect& a, const Rect& b) {
        return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
               b.top < a.top + a.height;
    };
    for (const Size panel : {Size{592, 364}, Size{800, 600}, Size{1600, 1200}, Size{2000, 500}}) {
        const Keyboard kb = FitKeyboard(Below(panel.width, panel.height, 123, 28), LineHeight96);
        ASSERT_TRUE(kb.Fits());
        const auto& left = kb.shiftLamps[0];
        const auto& right = kb.shiftLamps[1];
        EXPECT_EQ(left.top, kb.keys[49].top);
        EXPECT_EQ(right.top, kb.keys[49].top);
        EXPECT_LT(left.left + left.width, kb.keys[49].left);
        EXPECT_GT(right.left, kb.keys[49].left + kb.keys[49].width);
        for (const Rect& lamp : {left, right}) {
            EXPECT_GE(lamp.left, 10);
            EXPECT_LE(lamp.left + lamp.width, kb.frame.width - 10);
            EXPECT_LE(lamp.top + lamp.height, kb.frame.height - 10);
            for (int k = 1; k <= KeyCount; ++k)
                EXPECT_FALSE(overlap(lamp, kb.keys[static_cast<size_t>(k)])) << "key " << k;
        }
    }
    // The design size: under Z X and under . /, two keys wide.
    const Keyboard kb = FitKeyboard(Below(592, 364, 123, 28), LineHeight96);
    // A lamp is two keys and one gap wide: 2 x 25 + 3 = 53. The left one starts with key 38 and
    // ends at 99, before the space bar at 130; the right one starts with key 46 at 270, past the
    // bar's end at 205.
    EXPECT_EQ(kb.shiftLamps[0], (Rect{46, 130, 53, 25}));
    EXPECT_EQ(kb.shiftLamps[1], (Rect{46 + 8 * 28, 130, 53, 25}));
}
