// The key guide of kana input on the real main window: the keys show their kana, the next key and
// its finger's home key light as in romaji input, Shift lights for a shifted kana, and the key of
// ゛ after the base key of a voiced kana. Off by default, when the keyboard stays as it was.
#include "FormFixture.h"

#include "platform/x11/KeyCodes.h"
#include "store/Utils.h"
#include "ui/Panel.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace Utils;

namespace {

// One keystroke of the line, in typing order: the key it needs (Shift or not) and what the key
// gives on a JIS layout.
struct Stroke {
    const char* what; // for the trace
    KeyNumber key;
    KeyNumber home; // 0: the key is its own home key
    int shiftLamp;  // 0 left, 1 right, -1 none
    const char* text;
    const char* face; // UTF-8: the kana the lit key shows
};

// か, が in two strokes (か then ゛), ぁ with Shift on the 3 key, を with Shift on the 0 key.
const Stroke Strokes[] = {
    {"ka", 18, 29, -1, "t", "か"},          {"ga: ka", 18, 29, -1, "t", "か"},
    {"ga: dakuten", 24, 35, -1, "[", "゛"}, {"small a", 3, 28, 1, "#", "ぁ"},
    {"wo", 10, 35, 0, ")", "を"},
};

std::vector<std::vector<std::string>> KanaMap()
{
    return {{S("か"), S("ｶ")}, {S("が"), S("ｶﾞ")}, {S("ぁ"), S("ｧ")}, {S("を"), S("ｦ")}};
}

QColor RestColor(KeyNumber k)
{
    return IsHomeRowKey(k) ? Colors::MoneyGreen : Colors::ButtonFace();
}

class KanaGuideTest : public ::testing::Test {
protected:
    KanaGuideTest() : f({{S("か"), "ka"}}, {{S("かな"), {S("かがぁを")}}}, KanaMap())
    {
        EXPECT_TRUE(f.Show());
    }
    TForm1& form() { return f.Form(); }
    QAction* GuideItem() { return form().findChild<QAction*>(QStringLiteral("mnuKanaGuide")); }
    std::string Face(KeyNumber k)
    {
        return form().PanArray[static_cast<size_t>(k)]->text().toStdString();
    }
    // The key pressed as the X server reports it: its key code, Shift, the layout's character.
    void Press(KeyNumber k, bool shift, const char* text)
    {
        const quint32 code =
            KeyCodes::KeyCodeOfKeyNumber(k, form().KeyLayoutShown() == KeyLayout::Us);
        const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
        const QString delivered = QString::fromLatin1(text);
        QKeyEvent press(QEvent::KeyPress, 0, modifiers, code, 0, shift ? 1 : 0, delivered);
        QApplication::sendEvent(&form(), &press);
        QKeyEvent release(QEvent::KeyRelease, 0, modifiers, code, 0, shift ? 1 : 0, delivered);
        QApplication::sendEvent(&form(), &release);
    }
    void UseLayout(const char* setting)
    {
        KeyboardLayout = setting;
        form().ApplyKeyLayout();
    }
    FormFixture f;
};

} // namespace

TEST_F(KanaGuideTest, LightsTheNextKeyItsHomeKeyAndShiftAndTheDakutenKeyAfterTheBaseKey)
{
    QAction* item = GuideItem();
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->isCheckable());
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    form().TempSetting(form().PanKana);
    ASSERT_TRUE(KanaMode);
    form().mnuStartClick();
    int typed = 0;
    for (const Stroke& s : Strokes) {
        SCOPED_TRACE(s.what);
        for (KeyNumber k = 1; k <= 49; ++k) {
            const QColor color = form().PanArray[static_cast<size_t>(k)]->Color();
            if (k == s.key)
                EXPECT_EQ(color, Colors::SkyBlue) << "key " << k;
            else if (k == s.home)
                EXPECT_EQ(color, Colors::LightYellow) << "key " << k;
            else
                EXPECT_EQ(color, RestColor(k)) << "key " << k;
        }
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(form().ShiftLamps[static_cast<size_t>(side)]->Color(),
                      side == s.shiftLamp ? Colors::SkyBlue : Colors::ButtonFace())
                << "Shift " << side;
        EXPECT_EQ(Face(s.key), s.face);
        Press(s.key, s.shiftLamp >= 0, s.text);
        EXPECT_EQ(f.Run().MissCount(), 0);
        EXPECT_EQ(f.Run().TypeCount(), ++typed);
    }
    EXPECT_FALSE(f.Run().Playing());
    for (KeyNumber k = 1; k <= 49; ++k)
        EXPECT_EQ(form().PanArray[static_cast<size_t>(k)]->Color(), RestColor(k)) << "key " << k;
}

TEST_F(KanaGuideTest, TheLitKeyTakesAClickAndAMissTurnsTheStruckKeyFuchsia)
{
    ASSERT_TRUE(GuideItem());
    GuideItem()->trigger();
    form().TempSetting(form().PanKana);
    form().mnuStartClick();
    f.boxes.Clear();
    Press(26, false, "a"); // ち, not か
    EXPECT_EQ(f.Run().MissCount(), 1);
    EXPECT_EQ(form().PanArray[26]->Color(), Colors::Fuchsia);
    EXPECT_EQ(form().PanArray[18]->Color(), Colors::SkyBlue);
    form().ClickPanel(form().PanArray[18]);
    EXPECT_EQ(f.Run().TypeCount(), 1);
    EXPECT_EQ(f.Run().UnitText(), S("が"));
}

TEST_F(KanaGuideTest, TheKeysShowTheirKanaOnAJisAndOnAUsKeyboard)
{
    ASSERT_TRUE(GuideItem());
    GuideItem()->trigger();
    // In romaji input the keys keep their legends.
    EXPECT_EQ(Face(18), "T");
    form().TempSetting(form().PanKana);
    ASSERT_TRUE(KanaMode);
    struct FaceCase {
        const char* layout;
        KeyNumber key;
        const char* face;
    };
    const FaceCase faces[] = {
        {"JIS", 1, "ぬ"},     {"JIS", 3, "あ"},  {"JIS", 10, "わ"}, {"JIS", 13, "ー"},
        {"JIS", 18, "か"},    {"JIS", 24, "゛"}, {"JIS", 25, "゜"}, {"JIS", 26, "ち"},
        {"JIS", 37, "む"},    {"JIS", 38, "つ"}, {"JIS", 47, "め"}, {"JIS", 48, "ろ"},
        {"JIS", 49, "Spase"}, {"US", 1, "ぬ"},   {"US", 12, "へ"},  {"US", 13, "ー"},
        {"US", 18, "か"},     {"US", 37, "む"},  {"US", 47, "め"},  {"US", 48, ""},
    };
    for (const FaceCase& c : faces) {
        UseLayout(c.layout);
        EXPECT_EQ(Face(c.key), c.face) << c.layout << " key " << c.key;
    }
    // Back to romaji input, and the option off: the legends again.
    UseLayout("JIS");
    form().TempSetting(form().PanKana);
    EXPECT_EQ(Face(18), "T");
    form().TempSetting(form().PanKana);
    EXPECT_EQ(Face(18), "か");
    GuideItem()->trigger();
    EXPECT_FALSE(GuideItem()->isChecked());
    EXPECT_EQ(Face(18), "T");
    EXPECT_EQ(Face(24), "@");
}

// Off, as it is by default: no kana on the keys and nothing lit in kana input, keystroke after
// keystroke; nothing is written to the settings file.
TEST_F(KanaGuideTest, OffByDefaultTheKeyboardShowsNoKanaAndLightsNothing)
{
    ASSERT_TRUE(GuideItem());
    EXPECT_FALSE(GuideItem()->isChecked());
    form().TempSetting(form().PanKana);
    form().mnuStartClick();
    for (const Stroke& s : Strokes) {
        SCOPED_TRACE(s.what);
        for (const auto& key : KeyTable()) {
            EXPECT_EQ(form().PanArray[static_cast<size_t>(key.number)]->Color(),
                      RestColor(key.number))
                << "key " << key.number;
            EXPECT_EQ(Face(key.number), key.caption) << "key " << key.number;
        }
        EXPECT_EQ(form().ShiftLamps[0]->Color(), Colors::ButtonFace());
        EXPECT_EQ(form().ShiftLamps[1]->Color(), Colors::ButtonFace());
        Press(s.key, s.shiftLamp >= 0, s.text);
    }
    EXPECT_EQ(f.Run().MissCount(), 0);
    EXPECT_EQ(f.folder.Read("Env/Lorvan.ini").find("KanaGuide"), std::string::npos);
}

TEST_F(KanaGuideTest, TheChoiceIsKeptInTheSettingsFileForTheNextStart)
{
    ASSERT_TRUE(GuideItem());
    GuideItem()->trigger();
    EXPECT_NE(f.folder.Read("Env/Lorvan.ini").find("[Keyboard]\r\nKanaGuide=1\r\n"),
              std::string::npos)
        << f.folder.Read("Env/Lorvan.ini");
    f.Restart();
    ASSERT_TRUE(GuideItem());
    EXPECT_TRUE(GuideItem()->isChecked());
    form().TempSetting(form().PanKana);
    EXPECT_EQ(Face(18), "か");
    form().mnuStartClick();
    EXPECT_EQ(form().PanArray[18]->Color(), Colors::SkyBlue);

    GuideItem()->trigger(); // off again, and so at the next start
    EXPECT_NE(f.folder.Read("Env/Lorvan.ini").find("KanaGuide=0"), std::string::npos);
    f.Restart();
    EXPECT_FALSE(GuideItem()->isChecked());
    form().TempSetting(form().PanKana);
    EXPECT_EQ(Face(18), "T");
}

// On a US keyboard the guide lights ー on the grave accent key, drawn left of 1, and む on the
// backslash key, drawn right of ] above Enter; on a JIS keyboard the same panels stand at the ends
// of the number row and of the home row.
TEST(KanaGuideUs, LightsTheGraveAndBackslashKeysWhereTheKeyboardHasThem)
{
    FormFixture f({{S("ー"), "-"}, {S("む"), "mu"}}, {{S("かな"), {S("ーむーむ")}}},
                  {{S("ー"), S("ｰ")}, {S("む"), S("ﾑ")}});
    ASSERT_TRUE(f.Show());
    TForm1& form = f.Form();
    auto* guide = form.findChild<QAction*>(QStringLiteral("mnuKanaGuide"));
    ASSERT_TRUE(guide);
    guide->trigger();
    form.TempSetting(form.PanKana);
    ASSERT_TRUE(KanaMode);
    const auto panel = [&form](KeyNumber k) { return form.PanArray[static_cast<size_t>(k)]; };
    struct Case {
        const char* layout;
        KeyNumber lit;
        KeyNumber beside; // the key the lit one stands next to, in its row
        bool left;        // the lit key stands left of it (else right)
        const char* text; // what the key gives on the layout
    };
    const Case cases[] = {
        {"US", 13, 1, true, "`"},
        {"US", 37, 25, false, "\\"},
        {"JIS", 13, 12, false, "\\"},
        {"JIS", 37, 36, false, "]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " key " + std::to_string(c.lit));
        KeyboardLayout = c.layout;
        form.ApplyKeyLayout();
        form.mnuStartClick();
        if (c.lit == 37) {
            const quint32 code = KeyCodes::KeyCodeOfKeyNumber(13, std::string(c.layout) == "US");
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, code, 0, 0,
                            QString::fromLatin1(c.layout == std::string("US") ? "`" : "\\"));
            QApplication::sendEvent(&form, &press);
            ASSERT_EQ(f.Run().UnitText(), S("む"));
        }
        EXPECT_EQ(panel(c.lit)->Color(), Colors::SkyBlue);
        const QRect lit = panel(c.lit)->geometry();
        const QRect beside = panel(c.beside)->geometry();
        EXPECT_EQ(lit.top(), beside.top());
        if (c.left)
            EXPECT_EQ(lit.right() + 4, beside.left());
        else
            EXPECT_EQ(beside.right() + 4, lit.left());
        EXPECT_TRUE(form.PanelKeyboard->rect().contains(lit));
        EXPECT_FALSE(lit.intersects(beside));
        // The lit key types the unit.
        const int before = f.Run().TypeCount();
        const quint32 code = KeyCodes::KeyCodeOfKeyNumber(c.lit, std::string(c.layout) == "US");
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, code, 0, 0,
                        QString::fromLatin1(c.text));
        QApplication::sendEvent(&form, &press);
        EXPECT_EQ(f.Run().TypeCount(), before + 1);
        EXPECT_EQ(f.Run().MissCount(), 0);
    }
}
