// Keys struck with Ctrl, Alt or Super, Shift+Space and the input-method keys during a run, sent
// to the real main window with the X key codes and modifier states of a JIS keyboard.
#include "FormFixture.h"

#include "store/Utils.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace Utils;

namespace {

// The modifier bits of an X key event's state.
constexpr quint32 XShift = 0x01;
constexpr quint32 XControl = 0x04;
constexpr quint32 XAlt = 0x08;   // Mod1
constexpr quint32 XSuper = 0x40; // Mod4

struct Stroke {
    const char* name;
    quint32 xKeyCode;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text; // what an X server delivers for the key with these modifiers
    bool kana;    // struck in kana input rather than romaji input
};

void PrintTo(const Stroke& s, std::ostream* os) { *os << s.name; }

quint32 XStateOf(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? XShift : 0) |
           (modifiers & Qt::ControlModifier ? XControl : 0) |
           (modifiers & Qt::AltModifier ? XAlt : 0) | (modifiers & Qt::MetaModifier ? XSuper : 0);
}

// A press and a release as the X server reports them, to the focus widget of the window.
void Strike(TForm1& form, const Stroke& s)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
    const quint32 state = XStateOf(s.modifiers);
    QKeyEvent press(QEvent::KeyPress, s.key, s.modifiers, s.xKeyCode, 0, state, s.text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, s.key, s.modifiers, s.xKeyCode, 0, state, s.text);
    QApplication::sendEvent(target, &release);
}

const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers Alt = Qt::AltModifier;
const Qt::KeyboardModifiers Super = Qt::MetaModifier;
const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
const Qt::KeyboardModifiers None = Qt::NoModifier;

// X applies Control to a character: Ctrl+Space delivers NUL, Ctrl+A delivers ^A.
const Stroke Ignored[] = {
    {"CtrlSpace", 65, Qt::Key_Space, Ctrl, QString(QChar(0)), false},
    {"CtrlSpaceAsASpace", 65, Qt::Key_Space, Ctrl, QStringLiteral(" "), false},
    {"CtrlA", 38, Qt::Key_A, Ctrl, QStringLiteral("\x01"), false},
    {"CtrlShiftK", 45, Qt::Key_K, Ctrl | Shift, QStringLiteral("\x0b"), false},
    {"SuperSpace", 65, Qt::Key_Space, Super, QStringLiteral(" "), false},
    {"SuperK", 45, Qt::Key_K, Super, QStringLiteral("k"), false},
    {"AltK", 45, Qt::Key_K, Alt, QStringLiteral("k"), false},
    {"ShiftSpaceWhereNoSpaceIsTyped", 65, Qt::Key_Space, Shift, QStringLiteral(" "), false},
    {"ZenkakuHankaku", 49, Qt::Key_Zenkaku_Hankaku, None, QString(), false},
    {"Henkan", 100, Qt::Key_Henkan, None, QString(), false},
    {"Muhenkan", 102, Qt::Key_Muhenkan, None, QString(), false},
    {"Eisu", 66, Qt::Key_Eisu_toggle, None, QString(), false},
    {"HiraganaKatakana", 101, Qt::Key_Hiragana_Katakana, None, QString(), false},
    // Kana input reads the key itself: the key of か is T, Shift+0 is を.
    {"KanaCtrlSpace", 65, Qt::Key_Space, Ctrl, QString(QChar(0)), true},
    {"KanaSuperT", 28, Qt::Key_T, Super, QStringLiteral("t"), true},
    {"KanaAltT", 28, Qt::Key_T, Alt, QStringLiteral("t"), true},
    {"KanaCtrlT", 28, Qt::Key_T, Ctrl, QStringLiteral("\x14"), true},
    {"KanaCtrlShiftZero", 19, Qt::Key_ParenRight, Ctrl | Shift, QString(), true},
    {"KanaShiftSpace", 65, Qt::Key_Space, Shift, QStringLiteral(" "), true},
    {"KanaHenkan", 100, Qt::Key_Henkan, None, QString(), true},
};

} // namespace

class CommandKeys : public ::testing::Test {
protected:
    CommandKeys()
        : f({{S("か"), "ka"}, {S("を"), "wo"}, {S("あ"), "a"}, {S("　"), " "}},
            {{S("記号"), {S("か　あ"), S("漢あ")}}},
            {{S("か"), S("ｶ")}, {S("を"), S("ｦ")}, {S("あ"), S("ｱ")}, {S("　"), " "}})
    {
    }
    // Starts a run in romaji or kana input with the window active and the keys going to it.
    void Start(bool kana)
    {
        if (kana != KanaMode)
            form().TempSetting(form().PanKana);
        ASSERT_EQ(KanaMode, kana);
        ASSERT_TRUE(f.Show());
        form().mnuStartClick();
        ASSERT_TRUE(f.Run().Playing());
    }
    TForm1& form() { return f.Form(); }
    FormFixture f;
};

class CommandKeysIgnored : public CommandKeys, public ::testing::WithParamInterface<Stroke> {};

TEST_P(CommandKeysIgnored, CountNeitherAKeystrokeNorAMiss)
{
    const Stroke& s = GetParam();
    Start(s.kana);
    ASSERT_EQ(f.Run().UnitText(), S("か"));
    f.boxes.Clear();
    for (int i = 0; i < 3; ++i)
        Strike(form(), s);
    EXPECT_EQ(f.Run().MissCount(), 0);
    EXPECT_EQ(f.Run().TypeCount(), 0);
    EXPECT_EQ(f.Run().InputKeys(), "");
    EXPECT_EQ(f.boxes.beeps, 0);
    EXPECT_TRUE(f.Run().Playing());
    // The key in hand is still typed as ever.
    if (s.kana) {
        Strike(form(), {"T", 28, Qt::Key_T, None, QStringLiteral("t"), true});
    } else {
        Strike(form(), {"K", 45, Qt::Key_K, None, QStringLiteral("k"), false});
        Strike(form(), {"A", 38, Qt::Key_A, None, QStringLiteral("a"), false});
    }
    EXPECT_EQ(f.Run().UnitText(), S("　"));
    EXPECT_EQ(f.Run().MissCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, CommandKeysIgnored, ::testing::ValuesIn(Ignored),
                         [](const auto& info) { return std::string(info.param.name); });

// Shift stays a part of typing: a capital types its letter, Shift+0 types を in kana input, and
// Shift+Space types the space that a unit takes (the full-width space, an uncovered character).
TEST_F(CommandKeys, ShiftedKeysStillType)
{
    Start(false);
    Strike(form(), {"ShiftK", 45, Qt::Key_K, Shift, QStringLiteral("K"), false});
    Strike(form(), {"ShiftA", 38, Qt::Key_A, Shift, QStringLiteral("A"), false});
    ASSERT_EQ(f.Run().UnitText(), S("　"));
    const Stroke shiftSpace{"ShiftSpace", 65, Qt::Key_Space, Shift, QStringLiteral(" "), false};
    Strike(form(), shiftSpace);
    EXPECT_EQ(f.Run().UnitText(), S("あ"));
    Strike(form(), {"A", 38, Qt::Key_A, None, QStringLiteral("a"), false});
    ASSERT_TRUE(f.Run().UnitUnsupported());
    Strike(form(), shiftSpace);
    EXPECT_EQ(f.Run().UnitText(), S("あ"));
    EXPECT_EQ(f.Run().TypeCount(), 5);
    EXPECT_EQ(f.Run().MissCount(), 0);
    // A plain space where none is typed is a miss as before.
    Strike(form(), {"Space", 65, Qt::Key_Space, None, QStringLiteral(" "), false});
    EXPECT_EQ(f.Run().MissCount(), 1);
}

TEST_F(CommandKeys, ShiftZeroTypesWoInKanaInput)
{
    QuestLines = {S("をか")};
    Start(true);
    ASSERT_EQ(f.Run().UnitText(), S("を"));
    Strike(form(), {"ShiftZero", 19, Qt::Key_ParenRight, Shift, QString(), true});
    EXPECT_EQ(f.Run().UnitText(), S("か"));
    EXPECT_EQ(f.Run().TypeCount(), 1);
    EXPECT_EQ(f.Run().MissCount(), 0);
}
