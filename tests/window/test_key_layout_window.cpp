// The on-screen keyboard on a JIS and on a US keyboard: the legends, the lit key, its home key and
// its Shift lamp for the signs of the shipped texts, and the keystroke the lit key gives.
#include "FormFixture.h"
#include "platform/x11/KeyCodes.h"
#include "store/Utils.h"
#include "ui/Panel.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace Utils;

namespace {

struct SignCase {
    const char* sign; // UTF-8, the full-width sign of the text
    char key;         // the key byte the key map gives it
    KeyLayout layout;
    KeyNumber lit;
    KeyNumber home; // 0: the lit key is its own home key
    int shiftLamp;  // 0 left, 1 right, -1 none
};

const SignCase Signs[] = {
    {"＠", '@', KeyLayout::Jis, 24, 35, -1}, {"＠", '@', KeyLayout::Us, 2, 27, 1},
    {"＋", '+', KeyLayout::Jis, 35, 0, 0},   {"＋", '+', KeyLayout::Us, 12, 35, 0},
    {"＊", '*', KeyLayout::Jis, 36, 35, 0},  {"＊", '*', KeyLayout::Us, 8, 33, 0},
    {"（", '(', KeyLayout::Jis, 8, 33, 0},   {"（", '(', KeyLayout::Us, 9, 34, 0},
    {"：", ':', KeyLayout::Jis, 36, 35, -1}, {"：", ':', KeyLayout::Us, 35, 0, 0},
    {"＝", '=', KeyLayout::Jis, 11, 35, 0},  {"＝", '=', KeyLayout::Us, 12, 35, -1},
    {"～", '~', KeyLayout::Jis, 12, 35, 0},  {"～", '~', KeyLayout::Us, 13, 26, 1},
    {"＆", '&', KeyLayout::Jis, 6, 32, 0},   {"＆", '&', KeyLayout::Us, 7, 32, 0},
    {"「", '[', KeyLayout::Jis, 25, 35, -1}, {"「", '[', KeyLayout::Us, 24, 35, -1},
    {"」", ']', KeyLayout::Jis, 37, 35, -1}, {"」", ']', KeyLayout::Us, 25, 35, -1},
    {"！", '!', KeyLayout::Jis, 1, 26, 1},   {"！", '!', KeyLayout::Us, 1, 26, 1},
};

std::vector<std::vector<std::string>> SignMap()
{
    std::vector<std::vector<std::string>> rows;
    for (const SignCase& c : Signs)
        if (c.layout == KeyLayout::Jis)
            rows.push_back({S(c.sign), std::string(1, c.key)});
    return rows;
}

std::string SignLine()
{
    std::string line;
    for (const SignCase& c : Signs)
        if (c.layout == KeyLayout::Jis)
            line += S(c.sign);
    return line;
}

class KeyLayoutWindowTest : public ::testing::Test {
protected:
    KeyLayoutWindowTest() : f(SignMap(), {{S("記号"), {SignLine()}}}) { EXPECT_TRUE(f.Show()); }
    TForm1& form() { return f.Form(); }
    void UseLayout(const char* setting)
    {
        KeyboardLayout = setting;
        form().ApplyKeyLayout();
    }
    // The key of the panel pressed as the X server reports it: its key code, Shift as needed and
    // the character the layout gives.
    void PressLitKey(KeyNumber k, bool shift, char character)
    {
        const quint32 code =
            KeyCodes::KeyCodeOfKeyNumber(k, form().KeyLayoutShown() == KeyLayout::Us);
        const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
        const QString text(QChar::fromLatin1(character));
        QKeyEvent press(QEvent::KeyPress, 0, modifiers, code, character, shift ? 1 : 0, text);
        QApplication::sendEvent(&form(), &press);
        QKeyEvent release(QEvent::KeyRelease, 0, modifiers, code, character, shift ? 1 : 0, text);
        QApplication::sendEvent(&form(), &release);
    }
    FormFixture f;
};

std::string LayoutName(KeyLayout layout) { return layout == KeyLayout::Us ? "US" : "JIS"; }

} // namespace

TEST_F(KeyLayoutWindowTest, EachSignLightsItsKeyHomeAndShiftAndTheLitKeyTypesIt)
{
    for (const KeyLayout layout : {KeyLayout::Jis, KeyLayout::Us}) {
        UseLayout(LayoutName(layout).c_str());
        ASSERT_EQ(form().KeyLayoutShown(), layout);
        form().mnuStartClick();
        int typed = 0;
        for (const SignCase& c : Signs) {
            if (c.layout != layout)
                continue;
            SCOPED_TRACE(LayoutName(layout) + " " + c.sign);
            ASSERT_EQ(f.Run().UnitText(), S(c.sign));
            for (KeyNumber k = 1; k <= 49; ++k) {
                const QColor color = form().PanArray[static_cast<size_t>(k)]->Color();
                if (k == c.lit)
                    EXPECT_EQ(color, Colors::SkyBlue) << "key " << k;
                else if (k == c.home)
                    EXPECT_EQ(color, Colors::LightYellow) << "key " << k;
                else
                    EXPECT_NE(color, Colors::SkyBlue) << "key " << k;
            }
            for (int side = 0; side < 2; ++side)
                EXPECT_EQ(form().ShiftLamps[static_cast<size_t>(side)]->Color(),
                          side == c.shiftLamp ? Colors::SkyBlue : Colors::ButtonFace())
                    << "Shift " << side;
            PressLitKey(c.lit, c.shiftLamp >= 0, c.key);
            EXPECT_EQ(f.Run().MissCount(), 0);
            EXPECT_EQ(f.Run().TypeCount(), ++typed);
        }
        EXPECT_FALSE(f.Run().Playing());
        EXPECT_EQ(form().ShiftLamps[0]->Color(), Colors::ButtonFace());
        EXPECT_EQ(form().ShiftLamps[1]->Color(), Colors::ButtonFace());
    }
}

TEST_F(KeyLayoutWindowTest, TheLegendsFollowTheLayoutAndAClickTypesTheLitKey)
{
    UseLayout("US");
    const auto caption = [&](KeyNumber k) {
        return form().PanArray[static_cast<size_t>(k)]->text().toStdString();
    };
    EXPECT_EQ(caption(2), "2");
    EXPECT_EQ(caption(12), "=");
    EXPECT_EQ(caption(13), "`");
    EXPECT_EQ(caption(24), "[");
    EXPECT_EQ(caption(36), "'");
    EXPECT_EQ(caption(37), "＼"); // the backslash key, drawn as the ro key is
    EXPECT_EQ(caption(48), "");   // the ro key: none on a US keyboard
    form().mnuStartClick();
    f.boxes.Clear();
    // ＠ lights Shift and 2: a click on 2 types it, a key that is not lit is refused.
    QTest::mouseClick(form().PanArray[24], Qt::LeftButton);
    EXPECT_EQ(f.boxes.beeps, 1);
    QTest::mouseClick(form().PanArray[2], Qt::LeftButton);
    EXPECT_EQ(f.Run().TypeCount(), 1);
    EXPECT_EQ(f.Run().MissCount(), 0);
    // A miss lights the key the struck character comes from on this keyboard.
    QTest::keyClick(&form(), '[');
    EXPECT_EQ(f.Run().MissCount(), 1);
    EXPECT_EQ(form().PanArray[24]->Color(), Colors::Fuchsia);

    UseLayout("JIS");
    EXPECT_EQ(caption(2), "2");
    EXPECT_EQ(caption(12), "^");
    EXPECT_EQ(caption(13), "\\");
    EXPECT_EQ(caption(24), "@");
    EXPECT_EQ(caption(48), "＼");
}

// The Japanese font draws the reverse solidus as the yen sign, as the JIS keyboard's yen key shows
// it; no key of a US keyboard may look like that yen key.
TEST_F(KeyLayoutWindowTest, NoUsKeyLooksLikeTheYenKey)
{
    const auto drawn = [](const TPanel* key) {
        QImage image(48, 48, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(key->font());
        p.setPen(Qt::black);
        p.drawText(image.rect(), Qt::AlignCenter, key->text());
        return image;
    };
    UseLayout("JIS");
    const QImage yenKey = drawn(form().PanArray[13]);
    UseLayout("US");
    for (KeyNumber k = 1; k <= 49; ++k) {
        const TPanel* key = form().PanArray[static_cast<size_t>(k)];
        if (!key->text().isEmpty()) {
            EXPECT_NE(drawn(key), yenKey) << "key " << k << " " << key->text().toStdString();
        }
    }
}

// A capital needs Shift only where the unit tells the cases apart.
TEST(KeyLayoutShift, ACapitalLightsShiftOnlyWhenCaseCounts)
{
    FormFixture f({{S("か"), "ka"}}, {{S("文字"), {"Ak", "Ak"}}});
    ASSERT_TRUE(f.Show());
    TForm1& form = f.Form();
    for (const bool caseCounts : {false, true}) {
        SCOPED_TRACE(caseCounts);
        CharDist = caseCounts;
        form.DoFormSet();
        form.mnuStartClick();
        ASSERT_EQ(f.Run().UnitText(), "A");
        EXPECT_EQ(form.PanArray[26]->Color(), Colors::SkyBlue);
        EXPECT_EQ(form.ShiftLamps[1]->Color(), caseCounts ? Colors::SkyBlue : Colors::ButtonFace());
        EXPECT_EQ(form.ShiftLamps[0]->Color(), Colors::ButtonFace());
    }
}

// Kana input on a US keyboard: ー and ろ, whose keys it lacks, come from its grave accent key, and
// the next-key line says so.
TEST(KeyLayoutKana, AUsKeyboardTypesTheMissingKanaOnItsGraveAccentKey)
{
    FormFixture f({{S("ろ"), "ro"}}, {{S("かな"), {S("ーろ")}}},
                  {{S("ー"), S("ｰ")}, {S("ろ"), S("ﾛ")}});
    ASSERT_TRUE(f.Show());
    TForm1& form = f.Form();
    form.TempSetting(form.PanKana);
    ASSERT_TRUE(KanaMode);
    KeyboardLayout = "US";
    form.ApplyKeyLayout();
    form.mnuStartClick();
    EXPECT_EQ(f.Text(form.LabelNextChar), "ｰ（`キー）");
    const auto press = [&](bool shift, const char* text) {
        const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
        QKeyEvent event(QEvent::KeyPress, shift ? Qt::Key_AsciiTilde : Qt::Key_QuoteLeft, modifiers,
                        49, 0, shift ? 1 : 0, QString::fromLatin1(text));
        QApplication::sendEvent(&form, &event);
    };
    press(false, "`");
    EXPECT_EQ(f.Run().TypeCount(), 1);
    EXPECT_EQ(f.Text(form.LabelNextChar), "ﾛ（Shift+`キー）");
    press(true, "~");
    EXPECT_EQ(f.Run().TypeCount(), 2);
    EXPECT_EQ(f.Run().MissCount(), 0);
    EXPECT_FALSE(f.Run().Playing());
}
