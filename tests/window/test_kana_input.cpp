// Kana input on the real main window: key events with the X key codes of a JIS keyboard.
#include "FormFixture.h"

#include "Utils.h"
#include "platform/KanaKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace Utils;

namespace {

struct Key {
    quint32 xKeyCode;
    Qt::Key key;
    const char* text; // what the active layout delivers (here a US layout)
};

const Key T{28, Qt::Key_T, "t"};
const Key At{34, Qt::Key_BracketLeft, "["};
const Key Zero{KanaKeys::XKeyCodeZero, Qt::Key_0, "0"};
const Key N{57, Qt::Key_N, "n"};
const Key Space{65, Qt::Key_Space, " "};
const Key Backspace{22, Qt::Key_Backspace, "\b"};
const Key Enter{36, Qt::Key_Return, "\r"};

// A press and a release as the X server reports them, sent to the window itself.
void Press(TForm1& form, const Key& key, bool shift = false, const QString& text = {})
{
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
    const QString delivered = text.isNull() ? QString::fromLatin1(key.text) : text;
    QKeyEvent press(QEvent::KeyPress, key.key, modifiers, key.xKeyCode, 0, shift ? 1 : 0,
                    delivered);
    QApplication::sendEvent(&form, &press);
    QKeyEvent release(QEvent::KeyRelease, key.key, modifiers, key.xKeyCode, 0, shift ? 1 : 0,
                      delivered);
    QApplication::sendEvent(&form, &release);
}

std::vector<std::vector<std::string>> KanaMap()
{
    return {{S("か"), S("ｶ")}, {S("が"), S("ｶﾞ")}, {S("を"), S("ｦ")}, {S("み"), S("ﾐ")}};
}

} // namespace

class KanaInputTest : public ::testing::Test {
protected:
    KanaInputTest()
        : f({{S("を"), "wo"}, {S("か"), "ka"}}, {{S("かな"), {S("かがをみ"), S("か か"), S("を")}}},
            KanaMap())
    {
        form().TempSetting(form().PanKana);
    }
    TForm1& form() { return f.Form(); }
    FormFixture f;
};

TEST_F(KanaInputTest, TypesALineByTheKanaOfTheKeys)
{
    ASSERT_TRUE(KanaMode);
    form().mnuStartClick();
    EXPECT_EQ(f.Text(form().LabelKey), "ｶ");
    Press(form(), T);
    EXPECT_EQ(UnitText, S("が"));
    EXPECT_EQ(f.Text(form().LabelKey), "ｶﾞ");
    Press(form(), T);
    EXPECT_EQ(InputKeys, S("ｶ"));
    Press(form(), At);
    EXPECT_EQ(UnitText, S("を"));
    EXPECT_EQ(f.Text(form().LabelKey), "ｦ");
    Press(form(), Zero, true, QStringLiteral(")")); // ｦ comes from the key-down of Shift+0
    EXPECT_EQ(UnitText, S("み"));
    EXPECT_EQ(f.Text(form().LabelKey), "ﾐ"); // the key of ﾐ, not an unsupported character
    Press(form(), N);
    EXPECT_EQ(TypeCount, 5);
    EXPECT_EQ(MissCount, 0);
    EXPECT_EQ(RestText, S("か か")); // the line is done, the next one presented
    EXPECT_TRUE(f.boxes.boxes.empty());
}

TEST_F(KanaInputTest, TheKeyDecidesNotTheTextOfTheActiveLayout)
{
    form().mnuStartClick();
    Press(form(), T, false, QStringLiteral("е")); // a Cyrillic layout on the same key
    EXPECT_EQ(TypeCount, 1);
    EXPECT_EQ(UnitText, S("が"));
}

TEST_F(KanaInputTest, ShiftZeroIsOneKeystrokeInKanaInputOnly)
{
    form().mnuStartClick();
    form().mnuNextQuestClick();
    form().mnuNextQuestClick();
    ASSERT_EQ(UnitText, S("を"));
    f.boxes.Clear();
    Press(form(), Zero, true, QStringLiteral(")"));
    EXPECT_EQ(TypeCount, 1);
    EXPECT_EQ(MissCount, 0);
    EXPECT_EQ(f.boxes.beeps, 0);

    form().TempSetting(form().PanKana);
    ASSERT_FALSE(KanaMode);
    form().mnuStartClick();
    form().mnuNextQuestClick();
    form().mnuNextQuestClick();
    ASSERT_EQ(UnitKeys.front(), "wo");
    Press(form(), Zero, true, QStringLiteral(")")); // only the delivered character
    EXPECT_EQ(MissCount, 1);
    EXPECT_EQ(TypeCount, 0);
}

TEST_F(KanaInputTest, KeysWithoutKanaDeliverWhatTheyDeliverInRomajiInput)
{
    form().mnuStartClick();
    form().mnuNextQuestClick();
    ASSERT_EQ(RestText, S("か か"));
    Press(form(), T);
    EXPECT_EQ(UnitText, " ");
    Press(form(), Backspace);
    Press(form(), Enter);
    EXPECT_EQ(MissCount, 2);
    Press(form(), Space);
    EXPECT_EQ(UnitText, S("か"));
    EXPECT_EQ(TypeCount, 2);
    EXPECT_EQ(MissCount, 2);
}

TEST_F(KanaInputTest, WithKanaInputOffTheSameKeysTypeLatinLetters)
{
    form().TempSetting(form().PanKana);
    ASSERT_FALSE(KanaMode);
    form().mnuStartClick();
    ASSERT_EQ(UnitKeys.front(), "ka");
    Press(form(), {39, Qt::Key_K, "k"});
    Press(form(), {38, Qt::Key_A, "a"});
    EXPECT_EQ(TypeCount, 2);
    EXPECT_EQ(MissCount, 0);
}

TEST_F(KanaInputTest, KanaKeysWhileStoppedChangeNothing)
{
    Press(form(), T);
    Press(form(), Zero, true, QStringLiteral(")"));
    EXPECT_EQ(TypeCount, 0);
    EXPECT_EQ(MissCount, 0);
    EXPECT_TRUE(f.boxes.boxes.empty());
    EXPECT_EQ(f.boxes.beeps, 0);
}
