// The lock state as the key events tell it: the modifiers delivered with a key are those before
// it, and a lock key toggles its lock as the lamp shows it once the key is up.
#include "platform/KeyLock.h"
#include "platform/x11/XKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KeyLock;

namespace {

constexpr unsigned A = 0x61; // an ordinary key
constexpr unsigned Caps = XK_CapsLock;
constexpr unsigned Num = XK_NumLock;

struct Key {
    bool press;
    unsigned modifiers; // as delivered: the state before the key
    unsigned keysym;
};

struct LockCase {
    const char* name;
    State before;
    std::vector<Key> keys;
    State after;
};

class TrackerTest : public ::testing::TestWithParam<LockCase> {};

} // namespace

TEST_P(TrackerTest, FollowsTheLocksFromTheKeyEvents)
{
    const LockCase& c = GetParam();
    Tracker tracker;
    tracker.Set(c.before);
    for (const Key& k : c.keys)
        tracker.OnKey(k.press, k.modifiers, k.keysym);
    EXPECT_EQ(tracker.Current().capsLock, c.after.capsLock);
    EXPECT_EQ(tracker.Current().numLock, c.after.numLock);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, TrackerTest,
    ::testing::Values(
        // X sets the lock at the press that turns it on, and clears it at the release that turns
        // it off: in both cases the release arrives with the lock still set.
        LockCase{"CapsOn", {}, {{true, 0, Caps}, {false, LockMask, Caps}}, {false, true}},
        LockCase{"CapsOff",
                 {false, true},
                 {{true, LockMask, Caps}, {false, LockMask, Caps}},
                 {false, false}},
        LockCase{"NumOn", {}, {{true, 0, Num}, {false, Mod2Mask, Num}}, {true, false}},
        LockCase{"NumOff",
                 {true, false},
                 {{true, Mod2Mask, Num}, {false, Mod2Mask, Num}},
                 {false, false}},
        // A key travels up the widgets and is seen more than once: the state stays.
        LockCase{
            "CapsOnSeenTwice",
            {},
            {{true, 0, Caps}, {true, 0, Caps}, {false, LockMask, Caps}, {false, LockMask, Caps}},
            {false, true}},
        LockCase{"CapsOffSeenTwice",
                 {false, true},
                 {{true, LockMask, Caps},
                  {true, LockMask, Caps},
                  {false, LockMask, Caps},
                  {false, LockMask, Caps}},
                 {false, false}},
        // Any other key tells both locks as they are.
        LockCase{"OrdinaryKeyTells",
                 {},
                 {{true, LockMask | Mod2Mask, A}, {false, LockMask | Mod2Mask, A}},
                 {true, true}},
        LockCase{"OrdinaryKeyTellsOff", {true, true}, {{true, 0, A}}, {false, false}},
        // Typing while CapsLock is held down does not undo the press that is still to come up.
        LockCase{
            "KeyWhileCapsHeld",
            {},
            {{true, 0, Caps}, {true, LockMask, A}, {false, LockMask, A}, {false, LockMask, Caps}},
            {false, true}},
        // A release whose press went to another program cannot tell; the state stays.
        LockCase{"LoneRelease", {false, true}, {{false, LockMask, Caps}}, {false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tracker, NumLockOnAnotherModifierIsFollowedThere)
{
    constexpr unsigned Mod4Mask = 0x40;
    Tracker tracker(Mod4Mask);
    tracker.OnKey(true, Mod2Mask, A);
    EXPECT_FALSE(tracker.Current().numLock);
    tracker.OnKey(true, Mod4Mask, A);
    EXPECT_TRUE(tracker.Current().numLock);
}
