// Kana input on the real main window: key events with the X key codes of a JIS keyboard.
#include "FormFixture.h"

#include "store/Utils.h"
#include "ui/KanaInput.h"
#include "ui/Panel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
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
const Key K{45, Qt::Key_K, "k"};
const Key A{38, Qt::Key_A, "a"};
const Key QKey{24, Qt::Key_Q, "q"};
const Key X{53, Qt::Key_X, "x"};
const Key Y{29, Qt::Key_Y, "y"};
const Key Two{11, Qt::Key_2, "2"};
// Shift+8 and Shift+9 as a JIS layout delivers them.
const Key Eight{17, Qt::Key_ParenLeft, "("};
const Key Nine{18, Qt::Key_ParenRight, ")"};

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
    EXPECT_EQ(f.Run().UnitText(), S("が"));
    EXPECT_EQ(f.Text(form().LabelKey), "ｶﾞ");
    Press(form(), T);
    EXPECT_EQ(f.Run().InputKeys(), S("ｶ"));
    Press(form(), At);
    EXPECT_EQ(f.Run().UnitText(), S("を"));
    EXPECT_EQ(f.Text(form().LabelKey), "ｦ");
    Press(form(), Zero, true, QStringLiteral(")")); // ｦ comes from the key-down of Shift+0
    EXPECT_EQ(f.Run().UnitText(), S("み"));
    EXPECT_EQ(f.Text(form().LabelKey), "ﾐ"); // the key of ﾐ, not an unsupported character
    Press(form(), N);
    EXPECT_EQ(f.Run().TypeCount(), 5);
    EXPECT_EQ(f.Run().MissCount(), 0);
    EXPECT_EQ(f.Run().RestText(), S("か か")); // the line is done, the next one presented
    EXPECT_TRUE(f.boxes.boxes.empty());
}

TEST_F(KanaInputTest, TheKeyDecidesNotTheTextOfTheActiveLayout)
{
    form().mnuStartClick();
    Press(form(), T, false, QStringLiteral("е")); // a Cyrillic layout on the same key
    EXPECT_EQ(f.Run().TypeCount(), 1);
    EXPECT_EQ(f.Run().UnitText(), S("が"));
}

TEST_F(KanaInputTest, ShiftZeroIsOneKeystrokeInKanaInputOnly)
{
    form().mnuStartClick();
    form().mnuNextQuestClick();
    form().mnuNextQuestClick();
    ASSERT_EQ(f.Run().UnitText(), S("を"));
    f.boxes.Clear();
    Press(form(), Zero, true, QStringLiteral(")"));
    EXPECT_EQ(f.Run().TypeCount(), 1);
    EXPECT_EQ(f.Run().MissCount(), 0);
    EXPECT_EQ(f.boxes.beeps, 0);

    form().TempSetting(form().PanKana);
    ASSERT_FALSE(KanaMode);
    form().mnuStartClick();
    form().mnuNextQuestClick();
    form().mnuNextQuestClick();
    ASSERT_EQ(f.Run().UnitKeys().front(), "wo");
    Press(form(), Zero, true, QStringLiteral(")")); // only the delivered character
    EXPECT_EQ(f.Run().MissCount(), 1);
    EXPECT_EQ(f.Run().TypeCount(), 0);
}

TEST_F(KanaInputTest, KeysWithoutKanaDeliverWhatTheyDeliverInRomajiInput)
{
    form().mnuStartClick();
    form().mnuNextQuestClick();
    ASSERT_EQ(f.Run().RestText(), S("か か"));
    Press(form(), T);
    EXPECT_EQ(f.Run().UnitText(), " ");
    Press(form(), Backspace);
    Press(form(), Enter);
    EXPECT_EQ(f.Run().MissCount(), 2);
    Press(form(), Space);
    EXPECT_EQ(f.Run().UnitText(), S("か"));
    EXPECT_EQ(f.Run().TypeCount(), 2);
    EXPECT_EQ(f.Run().MissCount(), 2);
}

TEST_F(KanaInputTest, WithKanaInputOffTheSameKeysTypeLatinLetters)
{
    form().TempSetting(form().PanKana);
    ASSERT_FALSE(KanaMode);
    form().mnuStartClick();
    ASSERT_EQ(f.Run().UnitKeys().front(), "ka");
    Press(form(), {39, Qt::Key_K, "k"});
    Press(form(), {38, Qt::Key_A, "a"});
    EXPECT_EQ(f.Run().TypeCount(), 2);
    EXPECT_EQ(f.Run().MissCount(), 0);
}

TEST_F(KanaInputTest, KanaKeysWhileStoppedChangeNothing)
{
    Press(form(), T);
    Press(form(), Zero, true, QStringLiteral(")"));
    EXPECT_EQ(f.Run().TypeCount(), 0);
    EXPECT_EQ(f.Run().MissCount(), 0);
    EXPECT_TRUE(f.boxes.boxes.empty());
    EXPECT_EQ(f.boxes.beeps, 0);
}

// A double-click on カナ入力 during a run: the unit on screen stays typeable in the mode it was
// cut in; the new mode applies from the next unit, to the map and to the keys together.
TEST_F(KanaInputTest, SwitchingToRomajiDuringARunAppliesFromTheNextUnit)
{
    form().mnuStartClick();
    form().mnuNextQuestClick(); // "か か"
    QTest::mouseDClick(form().PanKana, Qt::LeftButton);
    ASSERT_FALSE(KanaMode);
    EXPECT_EQ(f.Text(form().LabelKey), "ｶ");
    Press(form(), T); // still the kana key of か
    EXPECT_EQ(f.Run().UnitText(), " ");
    Press(form(), Space);
    EXPECT_EQ(f.Text(form().LabelKey), "ka"); // cut in romaji
    Press(form(), K);
    Press(form(), A);
    EXPECT_EQ(f.Run().TypeCount(), 4);
    EXPECT_EQ(f.Run().MissCount(), 0);
    EXPECT_EQ(f.Run().RestText(), S("を"));
}

TEST_F(KanaInputTest, SwitchingToKanaDuringARunAppliesFromTheNextUnit)
{
    QTest::mouseDClick(form().PanKana, Qt::LeftButton);
    ASSERT_FALSE(KanaMode);
    form().mnuStartClick(); // "かがをみ" in romaji: か is "ka"
    Press(form(), K);
    QTest::mouseDClick(form().PanKana, Qt::LeftButton);
    ASSERT_TRUE(KanaMode);
    EXPECT_EQ(f.Text(form().LabelKey), "ka");
    Press(form(), A); // the letter a, not the kana ﾁ of the same key
    EXPECT_EQ(f.Run().UnitText(), S("が"));
    EXPECT_EQ(f.Text(form().LabelKey), "ｶﾞ"); // cut in kana
    Press(form(), T);
    Press(form(), At);
    EXPECT_EQ(f.Run().TypeCount(), 4);
    EXPECT_EQ(f.Run().MissCount(), 0);
    EXPECT_EQ(f.Run().UnitText(), S("を"));
}

// In kana input a key counts as its kana where that continues a sequence of the unit, otherwise
// as its own character; a key that continues neither is a miss.
TEST(KanaInputLatin, AMixedLineWithTheShippedRows)
{
    FormFixture f({}, {{S("混在"), {S("Ａさん（２）")}}},
                  {{S("Ａ"), "a"},
                   {S("さ"), S("ｻ")},
                   {S("ん"), S("ﾝ")},
                   {S("（"), "("},
                   {S("２"), "2"},
                   {S("）"), ")"}});
    f.Form().TempSetting(f.Form().PanKana);
    f.Form().mnuStartClick();
    Press(f.Form(), A);
    EXPECT_EQ(f.Run().UnitText(), S("さ"));
    Press(f.Form(), QKey); // ﾀ or q: neither continues ｻ
    EXPECT_EQ(f.Run().MissCount(), 1);
    Press(f.Form(), X);
    Press(f.Form(), Y);
    Press(f.Form(), Eight, true);
    Press(f.Form(), Two);
    Press(f.Form(), Nine, true);
    EXPECT_EQ(f.Run().TypeCount(), 6);
    EXPECT_EQ(f.Run().MissCount(), 1);
    EXPECT_FALSE(f.Run().Playing());
}

TEST(KanaInputLatin, WithoutAKanaMapLettersAreTypedByTheirKeys)
{
    // No Env/kKeyMap.dat: every single-byte character is a unit of its own, あ unsupported.
    TempProgramFolder folder;
    BoxRecorder boxes;
    folder.Write("Env/Lorvan.ini", "[App]\r\nPath=" + folder.Path() + "\r\n");
    folder.Write("Env/rKeyMap.dat", S("あ") + "\ta\r\n");
    folder.Write("Env/QList.dat", S("無") + "\t" + folder.File("Quest/q.txt") + "\r\n");
    folder.Write("Quest/q.txt", "ab" + S("あ") + "\r\n");
    TForm1 form;
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "KeyMAPデータ(" + U8(folder.File("Env/kKeyMap.dat")) + ")がありません");
    form.TempSetting(form.PanKana);
    form.mnuStartClick();
    Press(form, A);
    Press(form, {56, Qt::Key_B, "b"});
    EXPECT_EQ(FormFixture::Text(form.LabelKey), "ｽﾍﾟｰｽ(未対応文字)");
    Press(form, Space);
    EXPECT_EQ(form.Engine().TypeCount(), 3);
    EXPECT_EQ(form.Engine().MissCount(), 0);
    EXPECT_FALSE(form.Engine().Playing());
}
