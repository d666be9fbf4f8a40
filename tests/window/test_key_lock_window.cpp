// The NumLock and CapsLock indicators follow the lock keys as the user presses them: the key
// events carry the lock state, and the indicator changes when the lock key comes up.
#include "FormFixture.h"

#include "platform/KeyLock.h"
#include "platform/x11/XKeys.h"
#include "ui/Panel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

constexpr quint32 CapsScanCode = 66;
constexpr quint32 NumScanCode = 77;

// A key as the X display delivers it: its symbol and the modifiers before it.
void SendKey(TForm1& form, QEvent::Type type, int key, quint32 scanCode, quint32 keysym,
             quint32 modifiers)
{
    QKeyEvent event(type, key, Qt::NoModifier, scanCode, keysym, modifiers);
    QApplication::sendEvent(form.Edit1, &event);
}

class KeyLockWindowTest : public ::testing::Test {
protected:
    KeyLockWindowTest() : f({{S("あ"), "a"}}, {{S("一"), {S("あ")}}}) {}
    QColor Caps() { return FormFixture::FontColor(f.Form().PanCaps); }
    QColor Num() { return FormFixture::FontColor(f.Form().PanNum); }
    FormFixture f;
};

} // namespace

TEST_F(KeyLockWindowTest, CapsLockLightsItsIndicatorWhenTheKeyComesUp)
{
    TForm1& form = f.Form();
    ASSERT_EQ(Caps(), Colors::WindowText());
    SendKey(form, QEvent::KeyPress, Qt::Key_CapsLock, CapsScanCode, KeyLock::XK_CapsLock, 0);
    EXPECT_EQ(Caps(), Colors::WindowText()) << "not before the key is up";
    SendKey(form, QEvent::KeyRelease, Qt::Key_CapsLock, CapsScanCode, KeyLock::XK_CapsLock,
            KeyLock::LockMask);
    EXPECT_EQ(Caps(), Colors::Red);
    EXPECT_EQ(Num(), Colors::WindowText());

    // Off again: X clears the lock only at this release, which still arrives with it set.
    SendKey(form, QEvent::KeyPress, Qt::Key_CapsLock, CapsScanCode, KeyLock::XK_CapsLock,
            KeyLock::LockMask);
    SendKey(form, QEvent::KeyRelease, Qt::Key_CapsLock, CapsScanCode, KeyLock::XK_CapsLock,
            KeyLock::LockMask);
    EXPECT_EQ(Caps(), Colors::WindowText());
}

TEST_F(KeyLockWindowTest, AnyKeyTellsBothLocks)
{
    TForm1& form = f.Form();
    const quint32 both = KeyLock::LockMask | KeyLock::Mod2Mask;
    SendKey(form, QEvent::KeyPress, Qt::Key_Shift, 50, 0xffe1, both);
    SendKey(form, QEvent::KeyRelease, Qt::Key_Shift, 50, 0xffe1, both);
    EXPECT_EQ(Caps(), Colors::Red);
    EXPECT_EQ(Num(), Colors::Red);

    SendKey(form, QEvent::KeyPress, Qt::Key_NumLock, NumScanCode, KeyLock::XK_NumLock, both);
    SendKey(form, QEvent::KeyRelease, Qt::Key_NumLock, NumScanCode, KeyLock::XK_NumLock, both);
    EXPECT_EQ(Num(), Colors::WindowText());
    EXPECT_EQ(Caps(), Colors::Red);
}
