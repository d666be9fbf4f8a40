// The second-copy check: a copy is warned exactly when another copy runs in the same user's
// session on the same display, whatever order copies start and close in.
#include "FormFixture.h"

#include "platform/linux/SingleInstance.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts several copies of the window inside one process and checks which of them show the
// warning, then drives SingleInstance directly for a killed copy, repeated checks and display
// names. DISPLAY is changed only while a window is being built, so a copy has to take its display
// from there during construction. The recorded boxes are cleared before each start, so a warning
// found afterwards belongs to the newest copy.
const char* const kWarning = "Lorvanを複数起動しました。\r\nもう一つのウィンドウを開きます。";

// The display this process claims to show its windows on, for as long as it lives.
class DisplayScope {
public:
    explicit DisplayScope(const char* display) : saved_(qgetenv("DISPLAY"))
    {
        // An unset variable and an empty one both read back as an empty QByteArray, so whether it
        // was set is kept apart. This has to be asked before qputenv, after which the answer is
        // yes in either case.
        had_ = qEnvironmentVariableIsSet("DISPLAY");
        qputenv("DISPLAY", display);
    }
    ~DisplayScope()
    {
        if (had_)
            qputenv("DISPLAY", saved_);
        else
            qunsetenv("DISPLAY");
    }

private:
    QByteArray saved_;
    bool had_ = false;
};

// One copy of the program: its window on a display of its own choosing.
std::unique_ptr<TForm1> StartCopy(const char* display = ":0")
{
    DisplayScope scope(display);
    return std::make_unique<TForm1>();
}

bool Warned(const BoxRecorder& boxes)
{
    // Kind and whole text must both match, so another warning does not count.
    for (const auto& box : boxes.boxes)
        if (box.kind == Dialogs::BoxKind::Warning && box.text == kWarning)
            return true;
    return false;
}

class SecondCopy : public ::testing::Test {
protected:
    TempProgramFolder folder;
    BoxRecorder boxes;

    // Starts a copy and tells whether it was warned.
    bool StartWarned(std::unique_ptr<TForm1>& copy, const char* display = ":0")
    {
        boxes.Clear();
        // Assignment builds the new window before it destroys one the pointer already held, so the
        // tests pass empty pointers.
        copy = StartCopy(display);
        return Warned(boxes);
    }
};

} // namespace

TEST_F(SecondCopy, ClosingAWarnedCopyNeverHidesTheFirst)
{
    std::unique_ptr<TForm1> a, b, c;
    EXPECT_FALSE(StartWarned(a));
    EXPECT_TRUE(StartWarned(b));
    // If the closing of a warned copy took away what A is found by, C would start without a
    // warning.
    b.reset();
    EXPECT_TRUE(StartWarned(c)) << "A still runs";
}

TEST_F(SecondCopy, AWarnedCopyIsFoundOnceTheFirstHasClosed)
{
    std::unique_ptr<TForm1> a, b, c;
    EXPECT_FALSE(StartWarned(a));
    EXPECT_TRUE(StartWarned(b));
    // B was warned at its own start, yet it has to be findable too, or C would miss it.
    a.reset();
    EXPECT_TRUE(StartWarned(c)) << "B still runs";
    b.reset();
    c.reset();
    std::unique_ptr<TForm1> d;
    EXPECT_FALSE(StartWarned(d)) << "no copy runs any more";
}

struct DisplayCase {
    const char* first;
    const char* second;
    bool sameDisplay;
};

class SecondCopyOnDisplays : public SecondCopy,
                             public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(SecondCopyOnDisplays, OnlyACopyOnTheSameDisplayIsFound)
{
    const DisplayCase& c = GetParam();
    std::unique_ptr<TForm1> first, second;
    EXPECT_FALSE(StartWarned(first, c.first));
    EXPECT_EQ(StartWarned(second, c.second), c.sameDisplay);
}

// :1 and :10 share a prefix but differ, and a host name sets localhost:10.0 apart from :10. A
// screen number (:0.1) or the unix prefix does not make another display.
INSTANTIATE_TEST_SUITE_P(
    Displays, SecondCopyOnDisplays,
    ::testing::Values(DisplayCase{":0", ":1", false}, DisplayCase{":1", ":10", false},
                      DisplayCase{"localhost:10.0", ":10", false}, DisplayCase{":0", ":0.1", true},
                      DisplayCase{":0", "unix:0.0", true}, DisplayCase{":0", ":0", true}));

TEST(SingleInstanceCheck, ACopyThatDiedWithoutClosingIsNotFoundAndLeavesNothing)
{
    // Set before the fork, so the child inherits a scope made with the parent's id and both look
    // in the same place.
    SingleInstance::SetScopeForTesting(QStringLiteral("-died%1").arg(getpid()));
    const QDir runtime(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    // QDir::System takes in sockets. The lists come sorted by name, so they can be compared whole.
    const QStringList before = runtime.entryList(QDir::System | QDir::Hidden | QDir::Files);

    // A copy killed while it ran: its socket stays behind, nobody listens on it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstance dying(QStringLiteral("Lorvan..."), QStringLiteral(":3"));
        dying.Listen();
        // _exit skips the destructors, so the socket is left as a killed copy would leave it, and
        // the child does not go on into the other tests.
        _exit(dying.IsListening() ? 0 : 1);
    }
    int status = 0;
    // The child must have ended before the check below, or its socket would still have a listener.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_GT(runtime.entryList(QDir::System | QDir::Hidden | QDir::Files).size(), before.size());

    SingleInstance next(QStringLiteral("Lorvan..."), QStringLiteral(":3"));
    // next never listens itself, so the list can match the earlier one only if the dead socket was
    // cleared away by now.
    EXPECT_FALSE(next.OtherIsRunning());
    EXPECT_EQ(runtime.entryList(QDir::System | QDir::Hidden | QDir::Files), before)
        << "the dead copy's socket is removed";
    SingleInstance::SetScopeForTesting(QStringLiteral("-test%1").arg(getpid()));
}

TEST(SingleInstanceCheck, ACopyKnockedOnManyTimesStaysFound)
{
    SingleInstance first(QStringLiteral("Lorvan..."), QStringLiteral(":4"));
    first.Listen();
    ASSERT_TRUE(first.IsListening());
    SingleInstance later(QStringLiteral("Lorvan..."), QStringLiteral(":4"));
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(later.OtherIsRunning()) << "knock " << i;
        // The test runs the event loop only after knocks 0, 10, 20, 30 and 40, so first must be
        // found even while its events wait.
        if (i % 10 == 0)
            QCoreApplication::processEvents();
    }
    EXPECT_FALSE(first.OtherIsRunning()) << "a copy never finds itself";
}

TEST(SingleInstanceCheck, DisplayNamesOfOneDisplayGiveOneKey)
{
    EXPECT_EQ(SingleInstance::DisplayKey(QStringLiteral(":0.0")), QStringLiteral(":0"));
    EXPECT_EQ(SingleInstance::DisplayKey(QStringLiteral("unix:0")), QStringLiteral(":0"));
    // Only the dot after the colon starts a screen number; the one inside the host name stays.
    EXPECT_EQ(SingleInstance::DisplayKey(QStringLiteral("host.example:12.1")),
              QStringLiteral("host.example:12"));
    EXPECT_EQ(SingleInstance::DisplayKey(QString()), QStringLiteral("none"));
    EXPECT_EQ(SingleInstance::DisplayKey(QStringLiteral("/run/user/1000/wayland-0")),
              QStringLiteral("_run_user_1000_wayland-0"));
}
