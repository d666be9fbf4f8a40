// A user name never leads a file of the program out of the data folder: the real window with the
// name given at start, a finished run, the records window and the course's progress.
#include "TestSupport.h"

#include "store/CourseProgress.h"
#include "store/Records.h"
#include "store/Utils.h"
#include "ui/RecordsWindow.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>

using namespace Utils;

namespace {

struct NameCase {
    const char* label;
    std::string name;
    bool refused; // by the user-name check, so that no file is made for it at all
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

// Every entry under the folder (files, folders, links), relative to it.
std::set<QString> Entries(const QString& folder)
{
    std::set<QString> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.insert(QDir(folder).relativeFilePath(it.next()));
    return entries;
}

class UserNamePaths : public ::testing::TestWithParam<NameCase> {
protected:
    // The data folder lies three folders down, so that a name with "../../../" stays inside the
    // temporary folder: whatever it escapes to is seen there.
    UserNamePaths() : data(root.Path() + "a/b/c/")
    {
        const std::string map = "a\ta\r\nb\tb\r\n";
        for (const char* name : {"Env/rKeyMap.dat", "Env/kKeyMap.dat"})
            root.Write("a/b/c/" + std::string(name), map);
        root.Write("a/b/c/Quest/q.txt", "// drill\r\nab\r\n");
        root.Write("a/b/c/Env/QList.dat", "Q1\t" + data + "Quest/q.txt\r\n");
        root.Write("a/b/c/Env/Lorvan.ini",
                   "[App]\r\nPath=" + data + "\r\n[Env]\r\nRecord=1\r\n[Wind]\r\nHight=500\r\n");
        ProgramFolder = DataFolder = data;
    }

    TempProgramFolder root;
    const std::string data;
    BoxRecorder boxes;
};

TEST_P(UserNamePaths, NoFileIsMadeOutsideTheDataFolder)
{
    const QString rootFolder = Q(root.Path());
    const std::set<QString> before = Entries(rootFolder);
    {
        ResetProgramState();
        ProgramFolder = DataFolder = data;
        CommandArgs = {"/u" + GetParam().name};
        auto form = std::make_unique<TForm1>();
        ASSERT_EQ(UserName, GetParam().name);
        ASSERT_TRUE(RecordSave);

        // A run typed to the end: the record log, the statistics and the history.
        form->mnuStart->trigger();
        QTest::keyClicks(form.get(), QStringLiteral("ab"));
        form->WaitForRecords();
        EXPECT_FALSE(form->Engine().Playing());

        // The records window opens the history to read and, on its first use, to carry the
        // files over.
        auto records = std::make_unique<TfrmRecords>(form.get());
        records.reset();

        // The course keeps its progress in the history, written by the runs' worker.
        const auto progress = Course::UsersProgress(form->Runs());
        Problems problems;
        progress->PassedLessons(InputMode::Romaji, problems);
        problems = progress->RecordLesson(InputMode::Romaji, "00-0", true, 1200, 98.0);
        progress->BestTest(InputMode::Romaji, 3, problems);
        (void)progress->RecordTest(InputMode::Romaji, 3, 1500, 97.0);
        form->WaitForRecords();
    }
    const std::set<QString> after = Entries(rootFolder);
    std::set<QString> made;
    for (const QString& entry : after)
        if (!before.count(entry))
            made.insert(entry);
    for (const QString& entry : made) {
        // The data folder may gain the user's own files, when the name is one a file can have.
        EXPECT_FALSE(GetParam().refused) << entry.toStdString();
        EXPECT_TRUE(entry.startsWith(QStringLiteral("a/b/c/")) &&
                    !entry.mid(6).contains(QLatin1Char('/')))
            << entry.toStdString();
    }
    if (GetParam().refused) {
        // The name is reported, as the record log always did, and nothing was written for it.
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Error);
        EXPECT_NE(boxes.boxes[0].text.find("タイピング記録中のエラー。"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, UserNamePaths,
    ::testing::Values(NameCase{"DotDot", "..", true}, NameCase{"Dot", ".", true},
                      NameCase{"ThreeFoldersUp", "../../../escaped", true},
                      NameCase{"OneFolderUp", "../escaped", true},
                      NameCase{"IntoAFolder", "Quest/escaped", true},
                      NameCase{"Absolute", "/tmp/escaped", true}, NameCase{"Separator", "/", true},
                      NameCase{"ReverseSolidus", "..\\..\\escaped", true},
                      NameCase{"Nul", std::string("esc\0aped", 8), true},
                      NameCase{"NulBeforeSeparator", std::string("a\0/../../../b", 13), true},
                      NameCase{"TooLongForAnyFile", std::string(300, 'x'), false},
                      NameCase{"TooLongForTheWal", std::string(250, 'y'), false},
                      NameCase{"TooLongAndUp", "../../../" + std::string(250, 'z'), true}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
