// `lorvan --help` and `lorvan --version` answer on standard output and end, without a window and
// without a display; every other command line starts the window as before.
#include "store/CommandLine.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Answer {
    int exitCode = -1;
    std::string out, err;
};

// The built program with no display at all: one that tried to open a window would fail.
Answer RunLorvan(const QStringList& args, const char* lang)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LANG"), QString::fromLatin1(lang));
    env.insert(QStringLiteral("HOME"), home.path());
    QProcess lorvan;
    lorvan.setProcessEnvironment(env);
    lorvan.start(QStringLiteral(LORVAN_PROGRAM_DIR "/Lorvan"), args);
    Answer answer;
    if (!lorvan.waitForFinished(20000)) {
        lorvan.kill();
        lorvan.waitForFinished();
        return answer;
    }
    answer.exitCode = lorvan.exitStatus() == QProcess::NormalExit ? lorvan.exitCode() : -1;
    answer.out = lorvan.readAllStandardOutput().toStdString();
    answer.err = lorvan.readAllStandardError().toStdString();
    return answer;
}

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

TEST(CommandLine, HelpPrintsTheUsageAndEnds)
{
    const Answer a = RunLorvan({QStringLiteral("--help")}, "en_US.UTF-8");
    EXPECT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(a.out.rfind("Usage: lorvan [/uNAME]", 0), 0u) << a.out;
    for (const char* part : {"/uNAME", "--help", "--version", "Env/Lorvan.ini", "Env/QList.dat",
                             "Quest/", LORVAN_PROGRAM_DIR "/", "/.local/share/Lorvan/"})
        EXPECT_TRUE(Has(a.out, part)) << part << " in\n" << a.out;
    EXPECT_EQ(a.err, "");
}

TEST(CommandLine, HelpFollowsTheLocaleLanguage)
{
    const Answer a = RunLorvan({QStringLiteral("--help")}, "ja_JP.UTF-8");
    EXPECT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(a.out.rfind("使い方: lorvan [/uユーザー名]", 0), 0u) << a.out;
}

TEST(CommandLine, VersionPrintsTheProgramsVersionAndEnds)
{
    const Answer a = RunLorvan({QStringLiteral("--version")}, "en_US.UTF-8");
    EXPECT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(a.out, "Lorvan 1.3.0.0\n");
    // After a /u name too: the window is not opened.
    const Answer b = RunLorvan({QStringLiteral("/uHanako"), QStringLiteral("--version")}, "C");
    EXPECT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(b.out, "Lorvan 1.3.0.0\n");
}

TEST(CommandLine, EveryOtherCommandLineRunsTheProgram)
{
    using CommandLine::Request;
    using Args = std::vector<std::string>;
    EXPECT_EQ(CommandLine::RequestOf(Args{}), Request::Run);
    EXPECT_EQ(CommandLine::RequestOf(Args{"/uHanako"}), Request::Run);
    EXPECT_EQ(CommandLine::RequestOf(Args{"/u--help"}), Request::Run);
    EXPECT_EQ(CommandLine::RequestOf(Args{"-help"}), Request::Run);
    EXPECT_EQ(CommandLine::RequestOf(Args{"--version", "--help"}), Request::Help);
    // Without a display, a run ends with the message that no display could be opened.
    const Answer a = RunLorvan({QStringLiteral("/uHanako")}, "C");
    EXPECT_NE(a.exitCode, 0);
    EXPECT_EQ(a.out, "");
}

} // namespace
