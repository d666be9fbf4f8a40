// The on-screen keyboard of the real main window: highlighting, clicks and the hand cursor.
#include "FormFixture.h"

#include "store/Utils.h"
#include "ui/Panel.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

using namespace Utils;

namespace {

// Keys 30 and 31 lie between the two groups but are not home keys: G, 30, is reached from F, 29.
// At rest they are therefore expected in button face, not money green.
const std::set<KeyNumber> HomeRow = {26, 27, 28, 29, 32, 33, 34, 35};

// Every key in its rest colour except the given ones.
void ExpectKeyColors(TForm1& form, const std::map<KeyNumber, QColor>& highlighted)
{
    // Key numbers run from 1 to 49 and index PanArray directly. Checking the whole range also
    // catches a colour left behind on a key that the caller did not name.
    for (KeyNumber k = 1; k <= 49; ++k) {
        const auto it = highlighted.find(k);
        // A highlight takes precedence over the rest colour, so a home key listed in the map is
        // not also expected to be money green.
        const QColor expected = it != highlighted.end() ? it->second
                                : HomeRow.count(k)      ? Colors::MoneyGreen
                                                        : Colors::ButtonFace();
        EXPECT_EQ(form.PanArray[static_cast<size_t>(k)]->Color(), expected)
            << "key " << k << " ("
            << form.PanArray[static_cast<size_t>(k)]->objectName().toStdString() << ")";
    }
}

void ExpectCursors(TForm1& form, Qt::CursorShape shape)
{
    for (KeyNumber k = 1; k <= 49; ++k)
        EXPECT_EQ(form.PanArray[static_cast<size_t>(k)]->cursor().shape(), shape) << "key " << k;
}

// The click goes to the panel itself, while typed keys go to the window, so the two input paths
// are tested separately.
void Click(TForm1& form, KeyNumber k)
{
    QTest::mouseClick(form.PanArray[static_cast<size_t>(k)], Qt::LeftButton);
}

} // namespace

// Each test gets its own form and a question of two lines. A run starts on the first line;
// mnuNextQuestClick moves on to "Aし", which is also the last, so completing it ends the run.
class KeyboardTest : public ::testing::Test {
protected:
    // One line: a, g, 6, a space and a half-width katakana, which has no key.
    KeyboardTest()
        : f({{S("し"), "si", "shi"}}, {{S("基礎"), {"ag6 " + S("ｱ") + "b", "A" + S("し")}}})
    {
        // EXPECT is used because the fatal ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(f.Show());
    }
    TForm1& form() { return f.Form(); }
    // Sends one press and release per character without a Shift modifier; a capital arrives only
    // as the delivered character.
    void Type(const std::string& keys)
    {
        for (const char c : keys)
            QTest::keyClick(&form(), c);
    }
    FormFixture f;
};

TEST_F(KeyboardTest, EveryNumberIsBoundToThePanelOfItsName)
{
    for (const KeyInfo& key : KeyTable()) {
        TPanel* panel = form().PanArray[static_cast<size_t>(key.number)];
        ASSERT_NE(panel, nullptr) << key.panelName;
        EXPECT_EQ(panel->objectName().toStdString(), key.panelName);
        EXPECT_EQ(panel->text().toStdString(), key.caption);
        EXPECT_EQ(panel->parentWidget(), form().PanelKeyboard);
    }
    // The loop compares the panels with KeyTable, so an error made in both would pass. These
    // literals pin two names independently; the suffix is the key number in hexadecimal, 11 being
    // 0B and 13 being 0D.
    EXPECT_EQ(form().PanArray[11]->objectName(), QStringLiteral("PAn0B"));
    EXPECT_EQ(form().PanArray[13]->objectName(), QStringLiteral("PAn0D"));
}

TEST_F(KeyboardTest, StoppedWindowShowsRestColoursAndTheDefaultCursor)
{
    ExpectKeyColors(form(), {});
    ExpectCursors(form(), Qt::ArrowCursor);
}

TEST_F(KeyboardTest, PresentingEachKindOfKey)
{
    // typedBefore holds the key that completes the previous step's unit, so the steps depend on
    // their order. The first is empty because starting the run already presents a.
    struct Step {
        const char* presenting;
        std::string typedBefore;
        std::map<KeyNumber, QColor> highlighted;
    };
    const std::vector<Step> steps = {
        {"A: a home key is its own home key", "", {{26, Colors::SkyBlue}}},
        {"G: F is its home key", "a", {{29, Colors::LightYellow}, {30, Colors::SkyBlue}}},
        {"6: J is its home key", "g", {{32, Colors::LightYellow}, {6, Colors::SkyBlue}}},
        {"a space: the space bar only", "6", {{49, Colors::SkyBlue}}},
        {"a character without a key: nothing", " ", {}},
    };
    form().mnuStartClick();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.presenting);
        Type(step.typedBefore);
        ExpectKeyColors(form(), step.highlighted);
    }
    EXPECT_EQ(f.Run().MissCount(), 0);
    // The keys a, g, 6 and the space make four; the katakana is presented but not typed.
    EXPECT_EQ(f.Run().TypeCount(), 4);
}

TEST_F(KeyboardTest, MissesTurnTheirKeysFuchsiaUntilTheNextKeyIsPresented)
{
    form().mnuStartClick();
    f.boxes.Clear();
    Type("xq");
    EXPECT_EQ(f.Run().MissCount(), 2);
    EXPECT_EQ(f.boxes.beeps, 2);
    // Key 39 is X and key 14 is Q. A second miss leaves the first one's colour in place, and the
    // awaited A stays sky blue.
    ExpectKeyColors(form(), {{26, Colors::SkyBlue}, {39, Colors::Fuchsia}, {14, Colors::Fuchsia}});
    // The handler is called directly with a single byte. The cast keeps that byte from turning
    // negative where char is signed.
    form().FormKeyPress(static_cast<unsigned char>(S("ｱ")[0])); // a miss without a key
    EXPECT_EQ(f.Run().MissCount(), 3);
    ExpectKeyColors(form(), {{26, Colors::SkyBlue}, {39, Colors::Fuchsia}, {14, Colors::Fuchsia}});
    Type("a");
    ExpectKeyColors(form(), {{29, Colors::LightYellow}, {30, Colors::SkyBlue}});
}

TEST_F(KeyboardTest, AClickOnTheSkyBlueKeyIsAKeystroke)
{
    form().mnuStartClick();
    f.boxes.Clear();
    Click(form(), 26);
    EXPECT_EQ(f.Run().TypeCount(), 1);
    EXPECT_EQ(f.Run().MissCount(), 0);
    EXPECT_EQ(f.boxes.beeps, 0);
    ExpectKeyColors(form(), {{29, Colors::LightYellow}, {30, Colors::SkyBlue}});
    Click(form(), 30);
    EXPECT_EQ(f.Run().TypeCount(), 2);
    EXPECT_EQ(form().PanArray[6]->Color(), Colors::SkyBlue);
}

TEST_F(KeyboardTest, AClickOnAnyOtherKeyBeepsAndCountsNothing)
{
    form().mnuStartClick();
    f.boxes.Clear();
    // With a awaited, only key 26 is sky blue. A refused click beeps but is not a miss, hence four
    // beeps and a miss count of 0.
    for (const KeyNumber k : {27, 30, 49, 1}) { // money green, button face, space bar, digit
        Click(form(), k);
    }
    EXPECT_EQ(f.boxes.beeps, 4);
    EXPECT_EQ(f.Run().TypeCount(), 0);
    EXPECT_EQ(f.Run().MissCount(), 0);
    ExpectKeyColors(form(), {{26, Colors::SkyBlue}});
}

TEST_F(KeyboardTest, AKeyTurnedFuchsiaByAMissRefusesClicksUntilPresentedAgain)
{
    // Case has to count here, otherwise the a typed below would be accepted for A.
    CharDist = true;
    form().mnuStartClick();
    form().mnuNextQuestClick(); // the line "Aし": A is a one-byte unit, told apart from a
    ASSERT_EQ(f.Run().UnitText(), "A");
    f.boxes.Clear();
    Type("a");
    EXPECT_EQ(f.Run().MissCount(), 1);
    // The wrong a and the awaited A share key 26, so the miss colour replaces the sky blue that a
    // click needs.
    EXPECT_EQ(form().PanArray[26]->Color(), Colors::Fuchsia);
    Click(form(), 26);
    // One beep comes from the miss and one from the refused click, which leaves the miss count at
    // 1.
    EXPECT_EQ(f.boxes.beeps, 2);
    EXPECT_EQ(f.Run().TypeCount(), 0);
    EXPECT_EQ(f.Run().MissCount(), 1);
    // The fuchsia colour blocks only clicks; the keyboard can still complete the unit.
    QTest::keyClick(&form(), 'A', Qt::ShiftModifier);
    EXPECT_EQ(f.Run().TypeCount(), 1);
    ExpectKeyColors(form(), {{27, Colors::SkyBlue}}); // S of "si", whose home key is itself
    Click(form(), 27);
    EXPECT_EQ(f.Run().TypeCount(), 2);
}

TEST_F(KeyboardTest, AClickWhileALaterSequenceIsFollowedTypesThatSequencesKey)
{
    form().mnuStartClick();
    form().mnuNextQuestClick();
    Type("A");
    Type("sh"); // "shi" is followed now; "si" is shorter than three keys
    EXPECT_EQ(f.Run().InputKeys(), "sh");
    EXPECT_EQ(form().PanArray[21]->Color(), Colors::SkyBlue);
    f.boxes.Clear();
    Click(form(), 21);
    // The I that "shi" lit is typed and completes the unit.
    EXPECT_EQ(f.Run().MissCount(), 0);
    EXPECT_EQ(f.boxes.beeps, 0);
    // A, s, h and the clicked i make four, and the last line is then complete.
    EXPECT_EQ(f.Run().TypeCount(), 4);
    EXPECT_FALSE(f.Run().Playing());
}

// A click on the lit key types exactly the key that lit it, the next key of the sequence being
// followed, whichever sequence of the unit that is (the rows as shipped).
TEST(KeyboardClick, TheLitKeyIsAcceptedAfterEveryPartialInput)
{
    FormFixture f({{S("っか"), "kka", "cca", "xtuka", "xtuca", "ltuka"},
                   {S("し"), "shi", "si", "ci"},
                   {S("ち"), "chi", "ti"},
                   {S("つ"), "tsu", "tu"},
                   {S("ん"), "nn", "xn", "n'"},
                   {S("あ"), "a"}},
                  {{S("基礎"), {S("あ")}}});
    ASSERT_TRUE(f.Show());
    // lit is the key expected after typed, taken from the first row entry that still fits. For ち
    // after "t", "chi" drops out and "ti" gives I, 21; for つ after "t", "tsu" still fits and gives
    // S, 27.
    struct Case {
        const char* unit;
        const char* typed;
        KeyNumber lit;
    } cases[] = {{"ち", "t", 21},   {"し", "c", 21},    {"つ", "t", 27}, {"ん", "n", 43},
                 {"っか", "k", 33}, {"っか", "xt", 20}, {"ち", "", 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " after \"" + c.typed + "\"");
        // The trailing あ leaves a unit waiting when the click completes the first one, as i does
        // after t for ち.
        QuestLines = {S(c.unit) + S("あ")};
        // The previous case's run is still going here; starting again resets the counts, so each
        // case counts from 0.
        f.Form().mnuStartClick();
        for (const char* k = c.typed; *k; ++k)
            QTest::keyClick(&f.Form(), *k);
        ASSERT_EQ(f.Form().PanArray[static_cast<size_t>(c.lit)]->Color(), Colors::SkyBlue);
        f.boxes.Clear();
        Click(f.Form(), c.lit);
        EXPECT_EQ(f.boxes.beeps, 0);
        EXPECT_EQ(f.Run().MissCount(), 0);
        // The clicked key adds one to the typed ones: "xt" and the click on U give 3.
        EXPECT_EQ(f.Run().TypeCount(), static_cast<std::int32_t>(std::strlen(c.typed)) + 1);
    }
}

// Unlike a refused click during a run, a click on an unlit key makes no beep here.
TEST_F(KeyboardTest, AClickWhileStoppedDoesNothing)
{
    f.boxes.Clear();
    Click(form(), 26);
    Click(form(), 27);
    EXPECT_FALSE(f.Run().Playing());
    EXPECT_EQ(f.boxes.beeps, 0);
    EXPECT_EQ(f.Run().TypeCount(), 0);
    EXPECT_EQ(f.Run().MissCount(), 0);
    ExpectKeyColors(form(), {});
}

TEST_F(KeyboardTest, KeysShowTheHandCursorDuringARunOnly)
{
    form().mnuStartClick();
    ExpectCursors(form(), Qt::PointingHandCursor);
    // The x is a miss and turns key 39 fuchsia, so the colour check after Escape also covers
    // clearing a miss.
    Type("x");
    QTest::keyClick(&form(), Qt::Key_Escape);
    EXPECT_FALSE(f.Run().Playing());
    ExpectCursors(form(), Qt::ArrowCursor);
    ExpectKeyColors(form(), {});
}

TEST_F(KeyboardTest, TheEndOfTheQuestionClearsTheKeys)
{
    form().mnuStartClick();
    form().mnuNextQuestClick();
    // This completes the last line, so the run ends by itself rather than by Escape, and must
    // restore the same colours and cursor.
    Type("Asi");
    EXPECT_FALSE(f.Run().Playing());
    ExpectKeyColors(form(), {});
    ExpectCursors(form(), Qt::ArrowCursor);
}
