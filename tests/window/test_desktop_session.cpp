// The built programs against the desktop: started without any display, the window class that the
// menu entry names, and the records window on a small screen.
#include "FormFixture.h"

#include "store/Utils.h"
#include "ui/RecordsWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Starts the built programs as child processes in an environment edited for each test and judges
// them by exit code, standard error or the X property of their window. Built turns a program name
// into a path, StartupWMClass reads the expected class from the menu entry, and RunTool runs a
// helper command and hands back its output. RecordsWindowOnTheScreen runs inside this process, and
// SmallScreen runs it again in a child copy of this executable, because Qt reads the scale factor
// only when the application object starts. The programs must be built first, and the window class
// test needs Xvfb, xdotool and xprop.
QString Built(const char* program) { return QStringLiteral(LORVAN_PROGRAM_DIR "/") + program; }

// One start without a usable display. With a null display the variable stays removed; with a
// string it is put back after the removal, so the connection attempt itself has to fail.
struct NoDisplayCase {
    const char* program;
    const char* display; // nullptr: no DISPLAY at all
};

class NoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

// Qt aborts the process when no platform plugin can start, which QProcess reports as a crash. The
// exit status is therefore tested apart from the code: 1 has to come from an orderly exit.
TEST_P(NoDisplay, SaysSoPlainlyAndEndsWithStatusOne)
{
    ASSERT_TRUE(QFile::exists(Built(GetParam().program))) << "build the programs first";
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Any of these inherited from the developer's session could lead the child to a working
    // display or force another platform, and the start would then succeed.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    if (GetParam().display) // a display nobody serves
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(GetParam().display));
    // The child gets folders of its own, so it works apart from the user's data. The empty runtime
    // folder matters as well: a Wayland client without WAYLAND_DISPLAY still tries the socket
    // wayland-0 there.
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + "/data");
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(Built(GetParam().program), {});
    // A program that did open a window would keep running and fail here after a minute.
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString err = QString::fromUtf8(child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(child.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("no display could be opened"))) << err.toStdString();
    // Qt's own fatal message suggests reinstalling the application. Its absence shows that the
    // program's message came instead of it, not in addition to it.
    EXPECT_FALSE(err.contains(QStringLiteral("Reinstalling"))) << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programs, NoDisplay,
                         ::testing::Values(NoDisplayCase{"Lorvan", nullptr},
                                           NoDisplayCase{"SetLorvan", nullptr},
                                           NoDisplayCase{"Lorvan", ":97"}));

// A Wayland session (WAYLAND_DISPLAY) without Qt's Wayland plugin: the message names the missing
// plugin. The program runs from a folder of its own whose qt.conf gives it a plugin folder with
// the X11 plugin alone, or with the Wayland plugin as well.
TEST(NoDisplayUnderWayland, NamesTheMissingWaylandPlugin)
{
    ASSERT_TRUE(QFile::exists(Built("Lorvan"))) << "build the programs first";
    const QDir systemPlatforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                               QStringLiteral("/platforms"));
    const QStringList wayland =
        systemPlatforms.entryList({QStringLiteral("libqwayland-generic.so")}, QDir::Files);
    for (const bool withWayland : {false, true}) {
        SCOPED_TRACE(withWayland ? "with the Wayland plugin" : "without the Wayland plugin");
        // GTEST_SKIP leaves the whole test, not just this pass. The pass without the plugin comes
        // first in the list, so it has been checked by then.
        if (withWayland && wayland.isEmpty())
            GTEST_SKIP() << "qt6-wayland is not installed (scripts/setup.sh installs it)";
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("plugins/platforms")));
        QStringList plugins = {QStringLiteral("libqxcb.so")};
        if (withWayland)
            plugins << wayland;
        for (const QString& plugin : plugins)
            ASSERT_TRUE(
                QFile::link(systemPlatforms.filePath(plugin),
                            folder.filePath(QStringLiteral("plugins/platforms/") + plugin)));
        const QString program = folder.filePath(QStringLiteral("Lorvan"));
        // Copied, not linked like the plugins: Qt looks for qt.conf beside the executable, and on
        // Linux it finds that folder through the resolved path, which for a link would be the
        // build folder.
        ASSERT_TRUE(QFile::copy(Built("Lorvan"), program));
        QFile conf(folder.filePath(QStringLiteral("qt.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(
            ("[Paths]\nPlugins=" + folder.filePath(QStringLiteral("plugins")) + "\n").toUtf8());
        // Closing flushes the buffered text to disk before the child reads it.
        conf.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The plugin path variables would add folders beyond the one named in qt.conf, and the
        // other three could steer the choice of platform away from Wayland.
        for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM", "QT_PLUGIN_PATH",
                                 "QT_QPA_PLATFORM_PLUGIN_PATH", "XDG_SESSION_TYPE"})
            env.remove(QString::fromLatin1(name));
        // No socket of this name exists in the new runtime folder, so the connection fails even
        // with the plugin present and both passes end with status 1. Only the text of the message
        // differs.
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-lorvan-none"));
        env.insert(QStringLiteral("HOME"), folder.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(program, {});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString err = QString::fromUtf8(child.readAllStandardError());
        EXPECT_EQ(child.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("no display could be opened")))
            << err.toStdString();
        // Checked both ways: without the plugin the package must be named, and with it the message
        // must not blame a plugin that is there.
        EXPECT_EQ(err.contains(QStringLiteral("qt6-wayland")), !withWayland) << err.toStdString();
        EXPECT_EQ(err.contains(QStringLiteral("Wayland platform plugin is not installed")),
                  !withWayland)
            << err.toStdString();
    }
}

// The class the menu entry ties its windows to.
QString StartupWMClass()
{
    QFile entry(QStringLiteral(LORVAN_SOURCE_DIR "/dist/io.github.lorvan.Lorvan.desktop"));
    if (!entry.open(QIODevice::ReadOnly))
        return {};
    // The key with its equals sign is 15 characters long, so mid(15) leaves the value alone. A
    // missing file and a missing key both give an empty string, which the caller rejects before it
    // starts a server.
    for (const QString& line : QString::fromUtf8(entry.readAll()).split('\n'))
        if (line.startsWith(QStringLiteral("StartupWMClass=")))
            return line.mid(15).trimmed();
    return {};
}

// Returns standard output only, trimmed. A command that cannot be started or runs over a minute
// raises no error here, so callers have to check for an empty result.
QString RunTool(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while its
        // child still runs.
        p.waitForFinished();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST(WindowClass, TheInstalledCommandsWindowHasTheClassOfTheMenuEntry)
{
    const QString wanted = StartupWMClass();
    ASSERT_FALSE(wanted.isEmpty());
    // A private X server; the command is a link named "lorvan", as the package installs it.
    QProcess server;
    // With -displayfd 1 the server picks a free display number itself and writes it to standard
    // output once it accepts connections. That avoids clashes with other servers and any guess at
    // a delay.
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    ASSERT_TRUE(server.waitForStarted(10000)) << "Xvfb is needed";
    // The number may arrive in pieces, so reading goes on until the newline; 30 silent seconds end
    // the loop as well. Output of "5" and a newline becomes the display ":5".
    QByteArray number;
    while (!number.contains('\n') && server.waitForReadyRead(30000))
        number += server.readAllStandardOutput();
    ASSERT_FALSE(number.trimmed().isEmpty());
    const QString display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

    QTemporaryDir scratch;
    const QString link = scratch.filePath(QStringLiteral("lorvan"));
    ASSERT_TRUE(QFile::link(Built("Lorvan"), link));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without this and the forced xcb platform the window could open on the developer's own
    // desktop, where the search on the private server would miss it.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("HOME"), scratch.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.path());
    QProcess lorvan;
    lorvan.setProcessEnvironment(env);
    lorvan.start(link, {});
    ASSERT_TRUE(lorvan.waitForStarted(10000));
    // With --sync xdotool waits until a window of this process exists. It prints one id per line;
    // value(0) takes the first, or an empty string if there is none.
    const QString window = RunTool(QStringLiteral("xdotool"),
                                   {QStringLiteral("search"), QStringLiteral("--sync"),
                                    QStringLiteral("--pid"), QString::number(lorvan.processId())},
                                   env)
                               .split('\n')
                               .value(0);
    QString wmClass;
    if (!window.isEmpty())
        wmClass = RunTool(QStringLiteral("xprop"),
                          {QStringLiteral("-id"), window, QStringLiteral("WM_CLASS")}, env);
    // Both children end before the assertions, which may leave the test early, and the client goes
    // before the server it is connected to.
    lorvan.kill();
    lorvan.waitForFinished();
    server.kill();
    server.waitForFinished();
    ASSERT_FALSE(window.isEmpty()) << "no window of Lorvan";
    // WM_CLASS(STRING) = "instance", "class"
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("\"([^\"]*)\", \"([^\"]*)\"")).match(wmClass);
    ASSERT_TRUE(m.hasMatch()) << wmClass.toStdString();
    EXPECT_EQ(m.captured(2), wanted) << wmClass.toStdString();
}

// Opened by SmallScreen below in a copy of this suite whose screen is scaled down to 640 x 480.
TEST(RecordsWindowOnTheScreen, ShowsWholeWithItsCloseButton)
{
    FormFixture f({{S("あ"), "a"}}, {{S("一"), {S("あ")}}});
    TfrmRecords window(&f.Form());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Screen, frame and button are all compared in global logical pixels. The frame geometry
    // includes the title bar and borders, so a window whose content alone fits would still fail.
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window.frameGeometry()))
        << window.frameGeometry().width() << "x" << window.frameGeometry().height() << " on "
        << screen.width() << "x" << screen.height();
    const QRect close(window.btnClose->mapToGlobal(QPoint(0, 0)), window.btnClose->size());
    EXPECT_TRUE(screen.contains(close));
}

TEST(SmallScreen, TheRecordsWindowFitsTheScreen)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // 640 x 480 logical pixels at a factor of 1.25 are 800 x 600 physical ones.
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.25"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter selects the records window test alone, so the child does not reach this test and
    // start another copy of itself.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RecordsWindowOnTheScreen.*")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output;
    // A filter that matches nothing can also end with exit code 0, so the summary must show that
    // one test really ran.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

} // namespace
