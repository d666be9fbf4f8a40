// What a miss sounds and what a screen reader hears during a run: the beep and its option, and
// the announcements of the run's start, misses, next lines and result.
#include "FormFixture.h"

#include "platform/IniFile.h"
#include "store/Utils.h"
#include "ui/Announcer.h"
#include "ui/Panel.h"
#include "ui/Setting.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Utils;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// か takes two keys and the others one each, so a test can stop halfway through a unit, after k, as
// well as between units.
Rows RomaMap() { return {{S("か"), "ka"}, {S("あ"), "a"}, {S("い"), "i"}}; }

// Each test starts with a shown window and two lines, か and あい. Typing "ka" finishes the first
// line and "ai" the second, which ends the run.
class MissFeedbackTest : public ::testing::Test {
protected:
    MissFeedbackTest() : f(RomaMap(), {{S("基礎"), {S("か"), S("あい")}}})
    {
        EXPECT_TRUE(f.Show()); // real key events reach the active window
        // Drops whatever was recorded while the window was shown, so a test counts only its own
        // beeps.
        f.boxes.Clear();
    }
    TForm1& form() { return f.Form(); }
    void Key(char c) { QTest::keyClick(&form(), c); }
    FormFixture f;
};

// Beeps and misses are expected separately because the option silences the sound only: a silenced
// miss must still be counted.
struct BeepCase {
    const char* name;
    bool missSound;
    const char* keys; // typed after F5 on the line "か"
    int beeps;
    int misses;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case by its name
    // instead of dumping its bytes.
    friend void PrintTo(const BeepCase& c, std::ostream* os) { *os << c.name; }
};

class MissBeep : public MissFeedbackTest, public ::testing::WithParamInterface<BeepCase> {};

TEST_P(MissBeep, AMissBeepsOnceARightKeyNeverAndTheOptionSilencesIt)
{
    const BeepCase& c = GetParam();
    MissSound = c.missSound;
    QTest::keyClick(&form(), Qt::Key_F5);
    // Cleared again after F5, so that only the keys of the case can add to the beep count.
    f.boxes.Clear();
    for (const char* k = c.keys; *k; ++k)
        Key(*k);
    EXPECT_EQ(f.Run().MissCount(), c.misses);
    EXPECT_EQ(f.boxes.beeps, c.beeps);
}

// A miss leaves the expected key as it was. In "qk" the q misses and k is still the right key,
// giving one miss and one beep; "xqka" misses twice and then finishes the line. The names become
// part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissBeep,
    ::testing::Values(BeepCase{"Miss", true, "q", 1, 1}, BeepCase{"RightKeys", true, "ka", 0, 0},
                      BeepCase{"TwoMisses", true, "qk", 1, 1},
                      BeepCase{"MissThenRight", true, "xka", 1, 1},
                      BeepCase{"MissSilenced", false, "q", 0, 1},
                      BeepCase{"MissesSilenced", false, "xqka", 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissFeedbackTest, AClickOnAnUnlitKeyIsSilencedByTheOptionToo)
{
    MissSound = false;
    QTest::keyClick(&form(), Qt::Key_F5);
    f.boxes.Clear();
    QTest::mouseClick(form().PanArray[1], Qt::LeftButton); // a digit: not the lit key
    EXPECT_EQ(f.boxes.beeps, 0);
}

// Reads the file anew at each call, so it sees what was saved last. An empty optional means the
// key is absent; a stored "0" is a value and would fail the EXPECT_FALSE below.
std::optional<std::string> IniValue(const FormFixture& f, const char* section, const char* key)
{
    return IniGetValue(f.folder.Read("Env/Lorvan.ini"), section, key);
}

TEST_F(MissFeedbackTest, TheOptionIsABoxOfTheOptionsPageStoredUnderAKeyOfItsOwn)
{
    // Taken before any dialog saves, to compare the unrelated keys with later.
    const std::string before = f.folder.Read("Env/Lorvan.ini");
    EXPECT_TRUE(MissSound) << "sound is on by default";
    {
        TfrmSetting d(&form(), form().InHand());
        EXPECT_TRUE(d.ckMissSound->isChecked());
        EXPECT_EQ(d.ckMissSound->text().toStdString(), "ミスの時に音を鳴らす");
        EXPECT_EQ(d.ckMissSound->parentWidget(), d.TabSheet2);
        d.btnSetting->click();
    }
    EXPECT_FALSE(IniValue(f, "Options", "MissSound")) << "an untouched option writes no key";

    {
        // A new dialog takes its state from the current setting. The box starts checked here, so
        // one click clears it, and btnSetting stores the change.
        TfrmSetting d(&form(), form().InHand());
        d.ckMissSound->click();
        d.btnSetting->click();
    }
    EXPECT_FALSE(MissSound);
    EXPECT_EQ(IniValue(f, "Options", "MissSound"), "0");
    // Saving the option must leave the other keys as they were; a key absent both before and after
    // also compares equal.
    for (const auto& [section, key] : {std::pair{"Wind", "Width"}, std::pair{"App", "Path"},
                                       std::pair{"Options", "Language"}})
        EXPECT_EQ(IniValue(f, section, key), IniGetValue(before, section, key)) << key;

    f.Restart();
    EXPECT_FALSE(MissSound) << "read back at start";
    ASSERT_TRUE(f.Show());
    QTest::keyClick(&f.Form(), Qt::Key_F5);
    f.boxes.Clear();
    QTest::keyClick(&f.Form(), 'q');
    EXPECT_EQ(f.Run().MissCount(), 1);
    EXPECT_EQ(f.boxes.beeps, 0);
}

// ---- Announcements -------------------------------------------------------------------------

// What the window's announcer gives assistive technology while this lives.
class AnnouncementRecorder {
public:
    // The connection has no context object and its lambda captures this, so the destructor has to
    // disconnect it before the list of texts goes away. A constructor cannot use ASSERT, hence the
    // check for null after the EXPECT.
    explicit AnnouncementRecorder(TForm1& form)
    {
        auto* announcer = form.findChild<Announcer*>(QStringLiteral("Announcer"));
        EXPECT_NE(announcer, nullptr);
        if (announcer)
            connection_ = QObject::connect(announcer, &Announcer::Announced, [this](const QString& t) {
                texts_.push_back(t.toStdString());
            });
    }
    ~AnnouncementRecorder() { QObject::disconnect(connection_); }
    const std::vector<std::string>& Announced() const { return texts_; }

private:
    std::vector<std::string> texts_;
    QMetaObject::Connection connection_;
};

TEST_F(MissFeedbackTest, ARunIsAnnouncedFromItsStartToItsResult)
{
    // Created before F5 so that the start of the run is heard too; the tests below create it after
    // F5 to leave that announcement out.
    AnnouncementRecorder reader(form());
    QTest::keyClick(&form(), Qt::Key_F5);
    ASSERT_EQ(reader.Announced(), std::vector<std::string>{"練習開始。か。最初のキーは K"});
    // q and x miss while K is expected, and i misses while A is expected: three misses. Right keys
    // inside a line announce nothing, so with the start, the next line and the result there are
    // six texts.
    Key('q');
    Key('x');
    Key('k');
    Key('a'); // the line ends
    Key('i'); // a miss: the line starts with あ
    Key('a');
    Key('i'); // the run ends
    const std::string result = f.Text(form().LabelNextChar);
    EXPECT_NE(result.find("ミス:3回"), std::string::npos) << result;
    EXPECT_EQ(reader.Announced(),
              (std::vector<std::string>{"練習開始。か。最初のキーは K", "ミス。キーは K",
                                        "ミス。キーは K", "次の行。あい。最初のキーは A",
                                        "ミス。キーは A", result}));
    // Screen readers speak a notification that shows, with its name, wherever the focus is.
    QAccessibleInterface* iface =
        QAccessible::queryAccessibleInterface(form().findChild<Announcer*>(QStringLiteral("Announcer")));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Notification);
    // The accessible name is the text announced last, here the result line.
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), result);
    EXPECT_FALSE(iface->state().focusable);
}

TEST_F(MissFeedbackTest, MovingToAnotherLineAnnouncesIt)
{
    QTest::keyClick(&form(), Qt::Key_F5);
    AnnouncementRecorder reader(form());
    QTest::keyClick(&form(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(&form(), Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(&form(), Qt::Key_B, Qt::ControlModifier); // no line before the first
    // Three key presses give two texts: the last Ctrl+B has nowhere to go and must stay silent.
    EXPECT_EQ(reader.Announced(),
              (std::vector<std::string>{"次の行。あい。最初のキーは A", "前の行。か。最初のキーは K"}));
}

TEST_F(MissFeedbackTest, StoppingARunAnnouncesItsResultLine)
{
    QTest::keyClick(&form(), Qt::Key_F5);
    AnnouncementRecorder reader(form());
    QTest::keyClick(&form(), Qt::Key_Escape);
    EXPECT_EQ(reader.Announced(), std::vector<std::string>{f.Text(form().LabelNextChar)});
}

TEST_F(MissFeedbackTest, TheClockAndTheKeystrokesDoNotRenameTheStatusText)
{
    QTest::keyClick(&form(), Qt::Key_F5);
    AnnouncementRecorder reader(form());
    const std::string before = f.Status();
    // Calls the timer's handler directly, so the test does not wait for real seconds to pass.
    for (int second = 0; second < 3; ++second)
        form().Timer1Timer(); // what the one-second timer runs
    Key('k');
    // Without this check the next one would prove nothing, as an unchanged text would match the
    // old name anyway.
    EXPECT_NE(f.Status(), before) << "the status text itself still counts";
    // A label with a name of its own tells assistive technology nothing of a new text.
    EXPECT_EQ(form().StatusBar1->accessibleName().toStdString(), before);
    EXPECT_TRUE(reader.Announced().empty());

    // This a completes か and with it the first line, the point at which the name catches up with
    // the text.
    Key('a'); // a new line: the status text is named anew
    EXPECT_EQ(form().StatusBar1->accessibleName(), form().StatusBar1->text());
    EXPECT_NE(form().StatusBar1->accessibleName().toStdString(), before);
}

} // namespace
