// The keyboard layout the hints follow: the lit key, its home key and its Shift on a JIS and on a
// US keyboard, the layout told from the X keyboard map, and its setting.
#include "TestSupport.h"
#include "core/Stats.h"
#include "platform/KeyboardMap.h"
#include "platform/linux/WaylandKeymap.h"
#include "platform/x11/KeyCodes.h"
#include "store/Utils.h"
#include "ui/KanaInput.h"
#include "ui/KeyboardLayout.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Utils;

namespace {

struct SignCase {
    const char* name;
    char sign; // the key byte the key map gives for the shipped sign
    KeyNumber jisKey, jisHome;
    ShiftSide jisShift;
    KeyNumber usKey, usHome;
    ShiftSide usShift;
};

constexpr auto NoShift = ShiftSide::None;
constexpr auto LeftShift = ShiftSide::Left;
constexpr auto RightShift = ShiftSide::Right;

// The signs of the shipped texts, where a JIS and a US keyboard put them.
const SignCase Signs[] = {
    {"at", '@', 24, 35, NoShift, 2, 27, RightShift},
    {"plus", '+', 35, 35, LeftShift, 12, 35, LeftShift},
    {"asterisk", '*', 36, 35, LeftShift, 8, 33, LeftShift},
    {"open_paren", '(', 8, 33, LeftShift, 9, 34, LeftShift},
    {"close_paren", ')', 9, 34, LeftShift, 10, 35, LeftShift},
    {"colon", ':', 36, 35, NoShift, 35, 35, LeftShift},
    {"equals", '=', 11, 35, LeftShift, 12, 35, NoShift},
    {"tilde", '~', 12, 35, LeftShift, 13, 26, RightShift},
    {"ampersand", '&', 6, 32, LeftShift, 7, 32, LeftShift},
    {"open_bracket", '[', 25, 35, NoShift, 24, 35, NoShift},
    {"close_bracket", ']', 37, 35, NoShift, 25, 35, NoShift},
    {"exclamation", '!', 1, 26, RightShift, 1, 26, RightShift},
    {"question", '?', 47, 35, LeftShift, 47, 35, LeftShift},
    {"quote", '"', 2, 27, RightShift, 36, 35, LeftShift},
    {"apostrophe", '\'', 7, 32, LeftShift, 36, 35, NoShift},
    {"underscore", '_', 48, 35, LeftShift, 11, 35, LeftShift},
    {"backslash", '\\', 13, 35, NoShift, 37, 35, NoShift},
    {"caret", '^', 12, 35, NoShift, 6, 32, LeftShift},
    {"grave", '`', 24, 35, LeftShift, 13, 26, NoShift},
    {"comma", ',', 45, 33, NoShift, 45, 33, NoShift},
    {"slash", '/', 47, 35, NoShift, 47, 35, NoShift},
    {"digit", '5', 5, 29, NoShift, 5, 29, NoShift},
    {"capital", 'Q', 14, 26, RightShift, 14, 26, RightShift},
    {"small", 'p', 23, 35, NoShift, 23, 35, NoShift},
    {"space", ' ', 49, 49, NoShift, 49, 49, NoShift},
};

class SignTest : public ::testing::TestWithParam<SignCase> {};

} // namespace

TEST_P(SignTest, LightsTheKeyHomeAndShiftOfTheLayout)
{
    const SignCase& c = GetParam();
    const std::string sign(1, c.sign);
    EXPECT_EQ(GetKeyNumber(sign, KeyLayout::Jis), c.jisKey);
    EXPECT_EQ(GetHomeKeyNumber(sign, KeyLayout::Jis), c.jisHome);
    EXPECT_EQ(ShiftFor(sign, KeyLayout::Jis), c.jisShift);
    EXPECT_EQ(GetKeyNumber(sign, KeyLayout::Us), c.usKey);
    EXPECT_EQ(GetHomeKeyNumber(sign, KeyLayout::Us), c.usHome);
    EXPECT_EQ(ShiftFor(sign, KeyLayout::Us), c.usShift);
    // The JIS keyboard is the one the keys are numbered by.
    EXPECT_EQ(GetKeyNumber(sign), c.jisKey);
    // The records blame the key of the layout.
    EXPECT_EQ(Stats::KeyNumberOf(Stats::Romaji, static_cast<unsigned char>(c.sign), KeyLayout::Us),
              c.usKey);
}

INSTANTIATE_TEST_SUITE_P(Shipped, SignTest, ::testing::ValuesIn(Signs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyLayouts, EachCoversThePrintableCharactersOnceAndTheUsKeyboardLeavesTheRoKeyBlank)
{
    for (const KeyLayout layout : {KeyLayout::Jis, KeyLayout::Us}) {
        std::multiset<char> seen;
        for (const KeyInfo& key : KeyTable())
            for (const char* c = FaceOf(key, layout).chars; *c; ++c)
                seen.insert(*c);
        for (char c = 0x20; c <= 0x7E; ++c)
            EXPECT_EQ(seen.count(c), 1u) << "'" << c << "' on layout " << int(layout);
        EXPECT_EQ(seen.size(), 95u);
    }
    const KeyFace ro = FaceOf(KeyTable()[47], KeyLayout::Us);
    EXPECT_STREQ(ro.caption, "");
    EXPECT_EQ(KeyCodes::KeyCodeOfKeyNumber(48, true), 0u);
    EXPECT_STREQ(FaceOf(KeyTable()[12], KeyLayout::Us).caption, "`");
}

// Kana input keeps the JIS kana keys; a US keyboard types ー and ろ, whose keys it lacks, on its
// grave accent key, and the records put them on the panel that shows that key.
TEST(KeyLayouts, KanaOnAUsKeyboard)
{
    EXPECT_EQ(KanaKeys::Lookup(KanaKeys::XKeyCodeGrave, false, true).byte, 0xB0); // ｰ
    EXPECT_EQ(KanaKeys::Lookup(KanaKeys::XKeyCodeGrave, true, true).byte, 0xDB);  // ﾛ
    // On a JIS keyboard that key is 半角/全角 and types no kana.
    EXPECT_FALSE(KanaKeys::Lookup(KanaKeys::XKeyCodeGrave, false, false).isKanaKey);
    EXPECT_EQ(KanaKeys::Lookup(38, false, true).byte, 0xC1); // ﾁ stays on A
    EXPECT_EQ(Stats::KeyNumberOf(Stats::Kana, 0xB0, KeyLayout::Us), 13);
    EXPECT_EQ(Stats::KeyNumberOf(Stats::Kana, 0xDB, KeyLayout::Us), 13);
    EXPECT_EQ(Stats::KeyNumberOf(Stats::Kana, 0xB0, KeyLayout::Jis), 13);
    EXPECT_EQ(Stats::KeyNumberOf(Stats::Kana, 0xDB, KeyLayout::Jis), 48);
    EXPECT_EQ(Stats::KanaOfKey(13, KeyLayout::Us), 0xB0);
    EXPECT_EQ(Stats::KanaOfKey(48, KeyLayout::Us), 0);
    EXPECT_EQ(Stats::KanaOfKey(48, KeyLayout::Jis), 0xDB);
}

TEST(KeyLayouts, TheSettingChoosesTheLayoutAndAutoWithoutADisplayKeepsJis)
{
    KeyboardLayout = "US";
    EXPECT_EQ(ActiveKeyLayout(), KeyLayout::Us);
    KeyboardLayout = "JIS";
    EXPECT_EQ(ActiveKeyLayout(), KeyLayout::Jis);
    KeyboardLayout = "Auto";
    EXPECT_EQ(ActiveKeyLayout(), KeyLayout::Jis); // the unit tests have no X display
}

TEST(KeyLayouts, TheSettingIsReadFromItsOwnKeyAndAnythingElseIsAuto)
{
    const struct {
        const char* ini;
        const char* expected;
    } cases[] = {
        {"", "Auto"},
        {"[Keyboard]\r\nLayout=US\r\n", "US"},
        {"[Keyboard]\r\nLayout=JIS\r\n", "JIS"},
        {"[Keyboard]\r\nLayout=Auto\r\n", "Auto"},
        {"[Keyboard]\r\nLayout=Dvorak\r\n", "Auto"},
        {"[Env]\r\nLayout=US\r\n", "Auto"},
    };
    for (const auto& c : cases) {
        TempProgramFolder folder;
        folder.Write("Env/Lorvan.ini", c.ini);
        KeyboardLayout = "junk";
        LoadIniFile();
        EXPECT_EQ(KeyboardLayout, c.expected) << c.ini;
    }
    TempProgramFolder folder;
    folder.Write("Env/Lorvan.ini", "[Env]\r\nKana=1\r\n");
    LoadIniFile();
    // The options leave the key alone; it is written on its own.
    KeyboardLayout = "US";
    SaveIniFile();
    EXPECT_EQ(folder.Read("Env/Lorvan.ini").find("Keyboard"), std::string::npos);
    SaveKeyboardLayout();
    KeyboardLayout = "Auto";
    LoadIniFile();
    EXPECT_EQ(KeyboardLayout, "US");
    EXPECT_TRUE(KanaMode);
}

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h> // last: its macros would clash with the names above

// ---- Telling the layout from a real X server -------------------------------------------------

namespace {

// A private X server for one test; stopped when the test ends. Display() is empty when Xvfb is
// missing or did not start. It must not reset when its last client leaves: a reset brings back the
// keymap it started with, so a layout loaded by setxkbmap would be gone before it could be read.
class PrivateXServer {
public:
    PrivateXServer()
    {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
            return;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDERR_FILENO);
            dup2(devNull, STDOUT_FILENO);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                   "-nolisten", "tcp", "-ac", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes its display number when it accepts connections; EOF means it failed.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            display_ = ":" + number;
    }
    ~PrivateXServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The characters of a layout as the XKB data of the system compiles it: the rules turned into a
// keymap by setxkbmap (which asks the server only for its rules) and compiled by xkbcomp, without
// loading it into the server.
std::optional<KeyboardMap::Chars> CompiledLayout(const std::string& display,
                                                 const std::string& args)
{
    const std::string command = "setxkbmap -display " + display + " -print " + args +
                                " | xkbcomp -w 0 -xkb - - 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    if (pclose(pipe) != 0)
        return std::nullopt;
    std::map<std::string, int> codes;
    const std::regex code(R"(<(\w+)>\s*=\s*(\d+);)");
    for (std::sregex_iterator it(text.begin(), text.end(), code), end; it != end; ++it)
        codes[(*it)[1]] = std::stoi((*it)[2]);
    KeyboardMap::Chars chars{};
    const std::regex key(R"(key <(\w+)>\s*\{[^\[]*\[\s*([^\],\s]+)\s*(?:,\s*([^\],\s]+))?)");
    for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it) {
        const auto found = codes.find((*it)[1]);
        if (found == codes.end() || found->second >= 256)
            continue;
        for (size_t level = 0; level < 2; ++level) {
            const KeySym sym = XStringToKeysym((*it)[level + 2].str().c_str());
            if (sym >= 0x20 && sym <= 0x7E)
                chars[static_cast<size_t>(found->second)][level] = static_cast<char>(sym);
        }
    }
    return chars;
}

} // namespace

TEST(KeyLayoutDetection, TellsUsFromJisByWhereTheXkbLayoutsPutTheSigns)
{
    PrivateXServer server;
    if (server.Display().empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    if (std::system("command -v setxkbmap >/dev/null 2>&1 && command -v xkbcomp >/dev/null") != 0)
        GTEST_SKIP() << "setxkbmap is not installed (scripts/setup.sh installs it)";
    const struct {
        const char* args;
        KeyLayout expected;
    } cases[] = {
        {"-layout us", KeyLayout::Us},
        {"-layout jp", KeyLayout::Jis},
        {"-model jp106 -layout jp", KeyLayout::Jis},
        {"-model pc104 -layout us", KeyLayout::Us},
        {"-model jp106 -layout us", KeyLayout::Us}, // a JIS keyboard set to the US layout
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto chars = CompiledLayout(server.Display(), c.args);
        ASSERT_TRUE(chars.has_value());
        EXPECT_EQ(LayoutOfKeyboard(*chars), c.expected);
        // Where the at sign comes from.
        if (c.expected == KeyLayout::Us)
            EXPECT_EQ((*chars)[11][1], '@'); // Shift and 2
        else
            EXPECT_EQ((*chars)[34][0], '@'); // right of P
    }
}

// The program reads the layout the server has: the keymap Xvfb starts with is a US one, and a
// layout loaded with setxkbmap is read back where the server takes it.
TEST(KeyLayoutDetection, ReadsTheLayoutOfTheServer)
{
    PrivateXServer server;
    if (server.Display().empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    const auto start = KeyboardMap::ReadDisplay(server.Display().c_str());
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ((*start)[11][1], '@');
    EXPECT_EQ((*start)[34][0], '[');
    EXPECT_EQ((*start)[38][0], 'a');
    EXPECT_EQ((*start)[38][1], 'A');
    EXPECT_EQ(LayoutOfKeyboard(*start), KeyLayout::Us);

    if (std::system("command -v setxkbmap >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "setxkbmap is not installed (scripts/setup.sh installs it)";
    const std::string command = "setxkbmap -display " + server.Display() + " -layout jp";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto after = KeyboardMap::ReadDisplay(server.Display().c_str());
    ASSERT_TRUE(after.has_value());
    ASSERT_NE(*after, *start) << "the server did not keep the layout setxkbmap loaded";
    EXPECT_EQ((*after)[34][0], '@');
    EXPECT_EQ(LayoutOfKeyboard(*after), KeyLayout::Jis);
}

TEST(KeyLayoutDetection, NoDisplayGivesNothing)
{
    EXPECT_FALSE(KeyboardMap::ReadDisplay(":4999").has_value());
}

// ---- Telling the layout from a real Wayland compositor ------------------------------------------

namespace {

// Weston on the private X server: its X11 back end gives its seat's keyboard the keymap of the
// server (weston's headless back end has no seat). Socket() is the path of its Wayland socket,
// empty when weston is missing or did not start; it stops when the test ends.
class PrivateCompositor {
public:
    explicit PrivateCompositor(const std::string& xDisplay)
    {
        if (std::system("command -v weston >/dev/null 2>&1") != 0 || !runtime_.isValid())
            return;
        const std::string folder = runtime_.path().toStdString();
        const std::string config = folder + "/weston.ini";
        if (FILE* f = std::fopen(config.c_str(), "w")) {
            std::fputs("[core]\nidle-time=0\n", f);
            std::fclose(f);
        }
        pid_ = fork();
        if (pid_ == 0) {
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDERR_FILENO);
            dup2(devNull, STDOUT_FILENO);
            setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
            setenv("DISPLAY", xDisplay.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            const std::string configArg = "--config=" + config;
            execlp("weston", "weston", "--backend=x11-backend.so", "--socket=lorvan-test",
                   configArg.c_str(), "--shell=desktop-shell.so", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The socket appears when weston takes clients; a weston that ended gives none.
        const std::string socket = folder + "/lorvan-test";
        for (int i = 0; i < 300 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) {
            struct stat st {};
            if (stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
                socket_ = socket;
                break;
            }
            usleep(100 * 1000);
        }
    }
    ~PrivateCompositor()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Socket() const { return socket_; }

private:
    QTemporaryDir runtime_;
    pid_t pid_ = -1;
    std::string socket_;
};

} // namespace

// Under Wayland the layout is the keymap the compositor gives its clients, read on a Wayland
// connection alone.
TEST(KeyLayoutDetection, ReadsTheKeymapOfAWaylandCompositor)
{
    PrivateXServer server;
    if (server.Display().empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    const struct {
        const char* layout;
        KeyLayout expected;
        std::size_t atKey; // the X key code of the at sign, and its level
        std::size_t atLevel;
    } cases[] = {{"us", KeyLayout::Us, 11, 1}, {"jp", KeyLayout::Jis, 34, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const std::string command =
            "setxkbmap -display " + server.Display() + " -layout " + c.layout + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            GTEST_SKIP() << "setxkbmap is not installed (scripts/setup.sh installs it)";
        PrivateCompositor compositor(server.Display());
        if (compositor.Socket().empty())
            GTEST_SKIP()
                << "weston is not installed or did not start (scripts/setup.sh installs it)";
        const auto chars = WaylandKeymap::Read(compositor.Socket().c_str());
        ASSERT_TRUE(chars.has_value());
        EXPECT_EQ((*chars)[c.atKey][c.atLevel], '@');
        EXPECT_EQ((*chars)[38][0], 'a');
        EXPECT_EQ((*chars)[38][1], 'A');
        EXPECT_EQ(LayoutOfKeyboard(*chars), c.expected);
    }
}

// Run by the test below, in a process of its own whose application is a client of a compositor;
// LORVAN_EXPECTED_LAYOUT names the compositor's layout.
TEST(KeyLayoutUnderWayland, TheActiveLayoutIsTheCompositors)
{
    const QByteArray expected = qgetenv("LORVAN_EXPECTED_LAYOUT");
    if (expected.isEmpty())
        GTEST_SKIP() << "run on a compositor by ActiveLayoutFollowsTheCompositor";
    ASSERT_EQ(QGuiApplication::platformName().toStdString(), "wayland");
    KeyboardLayout = "Auto";
    EXPECT_EQ(ActiveKeyLayout(), expected == "us" ? KeyLayout::Us : KeyLayout::Jis);
}

// The program on Qt's Wayland platform follows the layout of the compositor, with no X display.
TEST(KeyLayoutDetection, ActiveLayoutFollowsTheCompositor)
{
    PrivateXServer server;
    if (server.Display().empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    for (const char* layout : {"us", "jp"}) {
        SCOPED_TRACE(layout);
        const std::string command =
            "setxkbmap -display " + server.Display() + " -layout " + layout + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            GTEST_SKIP() << "setxkbmap is not installed (scripts/setup.sh installs it)";
        PrivateCompositor compositor(server.Display());
        if (compositor.Socket().empty())
            GTEST_SKIP()
                << "weston is not installed or did not start (scripts/setup.sh installs it)";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromStdString(compositor.Socket()));
        env.insert(QStringLiteral("LORVAN_EXPECTED_LAYOUT"), QString::fromLatin1(layout));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=KeyLayoutUnderWayland.*")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const std::string output = child.readAll().toStdString();
        if (output.find("Could not find the Qt platform plugin \"wayland\"") != std::string::npos)
            GTEST_SKIP() << "qt6-wayland is not installed (scripts/setup.sh installs it)";
        EXPECT_EQ(child.exitCode(), 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
        EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
    }
}

TEST(KeyLayoutDetection, NoCompositorGivesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string socket = folder.path().toStdString() + "/none";
    EXPECT_FALSE(WaylandKeymap::Read(socket.c_str()).has_value());
    // Text that is no keymap.
    EXPECT_FALSE(WaylandKeymap::CharsOf({"xkb_keymap { nonsense", 0}).has_value());
}

#endif
