// Settings file, user name and relocation of the stored question paths.
#include "Processes.h"
#include "TestSupport.h"
#include "ui/ProblemBoxes.h"

#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "store/Settings.h"
#include "store/Utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace Utils;

namespace {

// A snapshot of the settings variables, filled by position in the cases below: path, five
// switches, then four sizes. A new member has to be added to Current, Set, both operators and
// those lists as well.
struct Values {
    std::string appPath;
    bool charDist, kana, ime, record, cdr;
    std::int32_t hight, width, one, two;
};

// The order must match the members of Values. Two swapped switches or two swapped sizes would
// still compile and would mix up the results.
Values Current()
{
    return {AppPath, CharDist,   KanaMode,  ImeView,     RecordSave,
            CdrMode, WindHeight, WindWidth, LabelOneTop, LabelTwoTop};
}

// Changes the variables in memory and leaves the file alone, so a test can hold values that differ
// from those on disk.
void Set(const Values& v)
{
    AppPath = v.appPath;
    CharDist = v.charDist;
    KanaMode = v.kana;
    ImeView = v.ime;
    RecordSave = v.record;
    CdrMode = v.cdr;
    WindHeight = v.hight;
    WindWidth = v.width;
    LabelOneTop = v.one;
    LabelTwoTop = v.two;
}

bool operator==(const Values& a, const Values& b)
{
    return a.appPath == b.appPath && a.charDist == b.charDist && a.kana == b.kana &&
           a.ime == b.ime && a.record == b.record && a.cdr == b.cdr && a.hight == b.hight &&
           a.width == b.width && a.one == b.one && a.two == b.two;
}

// GoogleTest prints values with this operator when a comparison fails. The switches come out as
// five digits in a row, such as 10101.
std::ostream& operator<<(std::ostream& os, const Values& v)
{
    return os << "{" << v.appPath << " " << v.charDist << v.kana << v.ime << v.record << v.cdr
              << " " << v.hight << " " << v.width << " " << v.one << " " << v.two << "}";
}

// Several load cases repeat these sizes in their own lists, so a changed default must be changed
// there too.
const Values Defaults{"", false, false, false, false, false, 430, 600, 24, 56};

} // namespace

// ---- LoadIniFile
// ---------------------------------------------------------------------------------

struct LoadCase {
    const char* name;
    // The complete contents of the file, written as they stand, so line ends and stray bytes are
    // part of the case.
    std::string ini;
    Values expected;
};

class LoadIniFileTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadIniFileTest, ReadsEverySettingOrItsDefault)
{
    TempProgramFolder folder;
    // Every value here differs from its default, so a variable that the load leaves untouched
    // makes the comparison fail.
    Set({"junk", true, true, true, true, true, 1, 2, 3, 4}); // nothing survives from before
    folder.Write("Env/Lorvan.ini", GetParam().ini);
    LoadIniFile();
    EXPECT_EQ(Current(), GetParam().expected);
}

// Numbers may be decimal with a sign, or hexadecimal: 0x1F4 is 500, 0x40 is 64 and $1 is 1. A
// switch is on for any number but zero, so 2 and -1 count as on, while "yes" and "true" are not
// numbers and give the default. A width of -640 is loaded as it is. On disk the key is spelled
// "Hight"; "Height" is ignored, and so are keys outside their own section.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadIniFileTest,
    ::testing::Values(
        LoadCase{"Empty", "", Defaults},
        LoadCase{"HightNotANumberAndNoWidth", "[Wind]\r\nHight=abc\r\n", Defaults},
        LoadCase{"HexHight",
                 "[Wind]\r\nHight=0x1F4\r\n",
                 {"", false, false, false, false, false, 500, 600, 24, 56}},
        LoadCase{"CdrTwoIsTrue",
                 "[Env]\r\nCDR=2\r\n",
                 {"", false, false, false, false, true, 430, 600, 24, 56}},
        LoadCase{"CdrYesIsFalse", "[Env]\r\nCDR=yes\r\n", Defaults},
        LoadCase{"CdrTrueIsFalse", "[Env]\r\nCDR=true\r\n", Defaults},
        LoadCase{"EveryKey",
                 "[App]\r\nPath=/a/b/\r\n[Env]\r\nCharDist=1\r\nKana=-1\r\nIme=$1\r\n"
                 "Record=1\r\nCDR=0\r\n[Wind]\r\nHight=480\r\nWidth=-640\r\n"
                 "[Label]\r\nOne=+30\r\nTwo=0x40\r\n",
                 {"/a/b/", true, true, true, true, false, 480, -640, 30, 64}},
        LoadCase{"NamesInOtherCaseAndQuotedValues",
                 "[APP]\r\npath = \"/q/\" \r\n[env]\r\nkana='1'\r\n[WIND]\r\nWIDTH = 700\r\n",
                 {"/q/", false, true, false, false, false, 430, 700, 24, 56}},
        LoadCase{"HeightSpelledRightIsNotRead", "[Wind]\r\nHeight=900\r\n", Defaults},
        LoadCase{"KeysInTheWrongSection", "[Env]\r\nHight=900\r\nPath=/x/\r\n", Defaults},
        LoadCase{"NoSections", "Path=/x/\r\nHight=900\r\nCDR=1\r\n", Defaults},
        LoadCase{"DuplicateKeysTakeTheFirst",
                 "[Wind]\r\nHight=500\r\nHight=700\r\n",
                 {"", false, false, false, false, false, 500, 600, 24, 56}},
        LoadCase{"BinaryBytes", B("\x00\xFF\xFE\r[Env\x00]\n=\n[\x81]\r\nCDR=1\r\n"), Defaults},
        LoadCase{"TenMegabyteLine", std::string(10 * 1024 * 1024, 'x') + "\r\n", Defaults}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadIniFile, AMissingFileOrFolderGivesTheDefaults)
{
    TempProgramFolder folder;
    LoadIniFile();
    EXPECT_EQ(Current(), Defaults);
    ASSERT_TRUE(QDir(Q(folder.Path()) + "Env").removeRecursively());
    // The first load left the defaults in place. Without new junk values, a second load that did
    // nothing would pass.
    Set({"junk", true, true, true, true, true, 1, 2, 3, 4});
    LoadIniFile();
    EXPECT_EQ(Current(), Defaults);
}

// ---- SaveIniFile and SaveWindSize
// ----------------------------------------------------------------

class SaveSettingsTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    // A comment, an unknown key, an unknown section and an unusual order of sections: a save that
    // rebuilt the file from its own settings would lose or move at least one of them.
    const std::string before = "; my notes\r\n[App]\r\nPath=/old/\r\nOther=keep\r\n"
                               "[Wind]\r\nHight=500\r\nWidth=700\r\n[Mine]\r\nX=1\r\n"
                               "[Label]\r\nOne=30\r\nTwo=60\r\n[Env]\r\nCDR=0\r\n";

    // Reads the file anew at each call, so a test can compare it after each save.
    std::string Ini() const { return folder.Read("Env/Lorvan.ini"); }
};

TEST_F(SaveSettingsTest, SaveIniFileLeavesTheLayoutAndUnknownKeysAlone)
{
    folder.Write("Env/Lorvan.ini", before);
    // The sizes 1 to 4 must not turn up in the file, since this save writes the path and the
    // switches alone.
    Set({"/new/", true, false, true, false, true, 1, 2, 3, 4});
    SaveIniFile();
    // Keys already in the file change where they stand: Path and CDR keep their lines. The four
    // missing ones are added at the end of [Env], after CDR, in the order they are saved.
    EXPECT_EQ(Ini(), "; my notes\r\n[App]\r\nPath=/new/\r\nOther=keep\r\n"
                     "[Wind]\r\nHight=500\r\nWidth=700\r\n[Mine]\r\nX=1\r\n"
                     "[Label]\r\nOne=30\r\nTwo=60\r\n[Env]\r\nCDR=1\r\n"
                     "CharDist=1\r\nKana=0\r\nIme=1\r\nRecord=0\r\n");
}

TEST_F(SaveSettingsTest, SaveWindSizeLeavesTheOptionsAndUnknownKeysAlone)
{
    folder.Write("Env/Lorvan.ini", before);
    // The reverse of the test above: the new path and the switches set to true must not reach the
    // file, while -5 and 0 are written unchanged.
    Set({"/new/", true, true, true, true, true, 610, 440, -5, 0});
    SaveWindSize();
    EXPECT_EQ(Ini(), "; my notes\r\n[App]\r\nPath=/old/\r\nOther=keep\r\n"
                     "[Wind]\r\nHight=610\r\nWidth=440\r\n[Mine]\r\nX=1\r\n"
                     "[Label]\r\nOne=-5\r\nTwo=0\r\n[Env]\r\nCDR=0\r\n");
}

TEST_F(SaveSettingsTest, AFileWrittenFromNothingReadsBack)
{
    const Values saved{"/p q/", true, false, true, false, true, 480, 640, -3, 70};
    Set(saved);
    SaveIniFile();
    SaveWindSize();
    // In an empty file the sections appear in the order of the saves, so calling SaveWindSize
    // first would put [Wind] and [Label] at the top.
    EXPECT_EQ(Ini(), "[App]\r\nPath=/p q/\r\n[Env]\r\nCharDist=1\r\nKana=0\r\nIme=1\r\n"
                     "Record=0\r\nCDR=1\r\n[Wind]\r\nHight=480\r\nWidth=640\r\n"
                     "[Label]\r\nOne=-3\r\nTwo=70\r\n");
    // Clears the variables first; otherwise the values from Set would still be there and the load
    // would prove nothing.
    Set(Defaults);
    LoadIniFile();
    EXPECT_EQ(Current(), saved);
}

TEST_F(SaveSettingsTest, AFailedWritePassesTheErrorOnAndKeepsTheFile)
{
    folder.Write("Env/Lorvan.ini", before);
    Set({"/new/", true, true, true, true, true, 1, 2, 3, 4});
    FailingWrites failing;
    // Both saves run against the same failure, and the file is compared after each, so damage done
    // by the first cannot be blamed on the second.
    for (const auto save : {&SaveIniFile, &SaveWindSize}) {
        try {
            save();
            // Reached only when the save returns without throwing.
            ADD_FAILURE() << "no error";
        } catch (const LorvanError& e) {
            EXPECT_EQ(U8(e.what()), U8(SettingsFilePath()) + " に書き込めません");
        }
        EXPECT_EQ(Ini(), before);
    }
}

// A save does not create the folder for its file. Both saves throw, and the folder is still
// missing afterwards.
TEST_F(SaveSettingsTest, AMissingEnvFolderIsAnErrorAndStaysMissing)
{
    ASSERT_TRUE(QDir(Q(folder.Path()) + "Env").removeRecursively());
    EXPECT_THROW(SaveIniFile(), LorvanError);
    EXPECT_THROW(SaveWindSize(), LorvanError);
    EXPECT_FALSE(folder.Exists("Env"));
}

// ---- ReadUserParam
// -------------------------------------------------------------------------------

struct UserCase {
    const char* name;
    // The arguments without the program's own name, so the first entry is the one that may carry
    // the user name.
    std::vector<std::string> args;
    std::string userName;
};

class ReadUserParamTest : public ::testing::TestWithParam<UserCase> {};

TEST_P(ReadUserParamTest, TakesTheNameFromTheFirstArgumentOnly)
{
    TempProgramFolder folder;
    // The old name must go in every case, including those that end with the default name.
    UserName = "leftover";
    CommandArgs = GetParam().args;
    ReadUserParam();
    EXPECT_EQ(UserName, GetParam().userName);
}

// The name is whatever follows "/u" or "/U" in the first argument, blanks included. "/u" alone
// therefore gives an empty name, which is not the same as the default "Lorvan". A lone "/" has no
// second character to look at and counts as no name. When the first argument is something else, a
// later "/uHanako" is not considered.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ReadUserParamTest,
    ::testing::Values(UserCase{"None", {}, "Lorvan"}, UserCase{"LowerU", {"/uHanako"}, "Hanako"},
                      UserCase{"UpperU", {"/UHanako"}, "Hanako"}, UserCase{"Bare", {"/u"}, ""},
                      UserCase{"Dash", {"-uHanako"}, "Lorvan"},
                      UserCase{"OtherLetter", {"/xHanako"}, "Lorvan"},
                      UserCase{"SecondArgument", {"x", "/uHanako"}, "Lorvan"},
                      UserCase{"FurtherArgumentsIgnored", {"/uTaro", "/uHanako"}, "Taro"},
                      UserCase{"BlankInName", {"/uHana ko"}, "Hana ko"},
                      UserCase{"SingleCharacter", {"/"}, "Lorvan"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- CheckAppMove
// --------------------------------------------------------------------------------

TEST(RelocatedEntry, ReplacesTheOldFolderAtTheStartOnly)
{
    const std::string oldFolder = "/old/place/";
    const std::string newFolder = "/New/Place/";
    struct Case {
        std::string entry, relocated;
    };
    // An entry is a title, a tab and a path, and the path begins after the first tab; a later tab
    // belongs to the path. An entry without a tab is all path and comes back with an empty title,
    // so "" becomes a single tab. The old folder is matched with its letter case and only at the
    // start of the path: "/mnt/old/place/" and "/OLD/place/" stay as they are.
    for (const Case& c : std::vector<Case>{
             {"A\t/old/place/Quest/a.txt", "A\t/New/Place/Quest/a.txt"},
             {"B\t/Data/B.txt", "B\t/Data/B.txt"},
             {"C\t/OLD/place/Quest/c.txt", "C\t/OLD/place/Quest/c.txt"},
             {"D\t/mnt/old/place/Quest/d.txt", "D\t/mnt/old/place/Quest/d.txt"},
             {"/old/place/e.txt", "\t/New/Place/e.txt"},
             {"", "\t"},
             {"T\t/old/place/p\tq", "T\t/New/Place/p\tq"},
             {S("問題\t/old/place/") + S("ソ.txt"), S("問題\t/New/Place/") + S("ソ.txt")}}) {
        EXPECT_EQ(RelocatedEntry(c.entry, oldFolder, newFolder), c.relocated) << U8(c.entry);
    }
    // An empty old folder is the start of any path. Without a special case the result would be
    // "/New//x/a.txt".
    EXPECT_EQ(RelocatedEntry("A\t/x/a.txt", "", "/New/"), "A\t/x/a.txt");
}

class CheckAppMoveTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    BoxRecorder boxes;
    const std::string oldFolder = "/old/place/";
    const std::string warning =
        "「Lorvan」を移動した可能性があります。\r\n\r\n設定を変更しました。";

    // Both files must be on disk before Start(), which loads them.
    void StartWith(const std::string& ini, const std::string& list)
    {
        folder.Write("Env/Lorvan.ini", ini);
        folder.Write("Env/QList.dat", list);
        Start();
    }
    // The part of start-up that relocation depends on.
    void Start()
    {
        // Clears the variables but not the files, so a second call acts like the next start of the
        // program in the same folder.
        ResetProgramState();
        boxes.Clear();
        // Both loads must come before the check, which compares AppPath with the program folder
        // and rewrites the entries in QuestList.
        LoadIniFile();
        ShowProblems(LoadQuestList());
        ShowProblems(CheckAppMove());
    }
    // Takes the contents both files had before the start. They must be unchanged to the byte, with
    // no beep and no box.
    void ExpectNoRelocation(const std::string& ini, const std::string& list)
    {
        EXPECT_EQ(boxes.beeps, 0);
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_EQ(folder.Read("Env/Lorvan.ini"), ini);
        EXPECT_EQ(folder.Read("Env/QList.dat"), list);
    }
};

TEST_F(CheckAppMoveTest, AMovedFolderRewritesTheListOnceAndWarns)
{
    // One entry inside the old folder, one outside it and one without a title. The last gains a
    // leading tab when the list is rewritten.
    const std::string list = "A\t/old/place/Quest/a.txt\r\nB\t/Data/B.txt\r\n"
                             "/old/place/Quest/c.txt\r\n";
    StartWith("[App]\r\nPath=/old/place/\r\n[Wind]\r\nHight=500\r\n", list);

    const std::string here = folder.Path();
    const std::vector<std::string> relocated{"A\t" + here + "Quest/a.txt", "B\t/Data/B.txt",
                                             "\t" + here + "Quest/c.txt"};
    EXPECT_EQ(QuestList, relocated);
    EXPECT_EQ(TextFile::ReadLines(folder.File("Env/QList.dat")), relocated);
    EXPECT_EQ(AppPath, here);
    const std::string ini = folder.Read("Env/Lorvan.ini");
    // Recording the folder saves the switches too, which is where the new [Env] section comes
    // from. The window size is not part of that save, so Hight=500 stays and no Width is added.
    EXPECT_EQ(ini, "[App]\r\nPath=" + here +
                       "\r\n[Wind]\r\nHight=500\r\n[Env]\r\nCharDist=0\r\n"
                       "Kana=0\r\nIme=0\r\nRecord=0\r\nCDR=0\r\n");
    EXPECT_EQ(boxes.beeps, 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Warning);
    EXPECT_EQ(boxes.boxes[0].text, warning);

    const std::string listAfter = folder.Read("Env/QList.dat");
    // The folder on record now matches, so the next start must leave the files as the first one
    // wrote them and show no second warning.
    Start();
    ExpectNoRelocation(ini, listAfter);
    EXPECT_EQ(QuestList, relocated);
}

struct MoveCase {
    const char* name;
    std::string ini; // "@" stands for this program folder, "^" for it in capitals
    // False also means that neither file may change at all.
    bool relocates;
};

// CheckAppMoveTest already derives from testing::Test. WithParamInterface adds the parameter
// alone, where TestWithParam would bring in a second Test base.
class CheckAppMoveWhenTest : public CheckAppMoveTest,
                             public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CheckAppMoveWhenTest, RelocatesOnlyWhenTheFolderDiffers)
{
    std::string ini = GetParam().ini;
    // The folder is known only when the test runs, so the case holds a placeholder. One occurrence
    // is replaced, which is all a case uses.
    if (const size_t at = ini.find('@'); at != std::string::npos)
        ini.replace(at, 1, folder.Path());
    if (const size_t at = ini.find('^'); at != std::string::npos)
        ini.replace(at, 1, UpperAscii(folder.Path()));
    const std::string list = "A\t/old/place/a.txt\r\n";
    StartWith(ini, list);
    if (GetParam().relocates) {
        EXPECT_EQ(boxes.beeps, 1);
        EXPECT_EQ(AppPath, folder.Path());
        // Enough to show that the settings were saved; the exact text is checked in the test
        // above.
        EXPECT_NE(folder.Read("Env/Lorvan.ini"), ini);
    } else {
        ExpectNoRelocation(ini, list);
    }
}

// Quotes around the stored path are not part of it. Any CDR number but zero, here 1 and -1,
// switches relocation off, even with no path on record. "yes" is not a number, so CDR stays off
// and the relocation takes place.
INSTANTIATE_TEST_SUITE_P(
    Folders, CheckAppMoveWhenTest,
    ::testing::Values(
        MoveCase{"SameFolder", "[App]\r\nPath=@\r\n", false},
        MoveCase{"QuotedSameFolder", "[app]\r\npath=\"@\"\r\n", false},
        MoveCase{"CdrModeWhenMoved", "[App]\r\nPath=/old/place/\r\n[Env]\r\nCDR=1\r\n", false},
        MoveCase{"CdrModeWithoutPath", "[Env]\r\nCDR=-1\r\n", false},
        MoveCase{"Moved", "[App]\r\nPath=/old/place/\r\n", true},
        MoveCase{"NoPathRecorded", "", true},
        MoveCase{"CdrNotANumber", "[App]\r\nPath=/old/\r\n[Env]\r\nCDR=yes\r\n", true},
        // Folders that differ in letter case are different folders here.
        MoveCase{"OtherLetterCase", "[App]\r\nPath=^\r\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckAppMoveTest, FirstStartWithoutSettingsRecordsTheFolder)
{
    // Only the list exists. With no old folder on record there is nothing to replace, so the list
    // keeps its entry while the settings file is created.
    folder.Write("Env/QList.dat", "A\t/x/a.txt\r\n");
    Start();
    EXPECT_EQ(folder.Read("Env/Lorvan.ini"), "[App]\r\nPath=" + folder.Path() +
                                                 "\r\n[Env]\r\nCharDist=0\r\nKana=0\r\nIme=0\r\n"
                                                 "Record=0\r\nCDR=0\r\n");
    EXPECT_EQ(folder.Read("Env/QList.dat"), "A\t/x/a.txt\r\n");
    // A first start gives the same signal as a move.
    EXPECT_EQ(boxes.beeps, 1);
}

TEST_F(CheckAppMoveTest, AnEmptyListWritesAnEmptyFile)
{
    StartWith("[App]\r\nPath=/old/place/\r\n", "");
    // Read() compares contents; this line checks that the file is really there, though it has
    // nothing in it.
    EXPECT_TRUE(folder.Exists("Env/QList.dat"));
    EXPECT_EQ(folder.Read("Env/QList.dat"), "");
    EXPECT_EQ(boxes.beeps, 1);
}

// The new folder is recorded only together with a list rewritten for it, so that the next start
// tries the relocation again instead of reading the old paths for good.
TEST_F(CheckAppMoveTest, AListThatCannotBeWrittenIsReportedAndTheFolderNotRecorded)
{
    const std::string ini = "[App]\r\nPath=/old/place/\r\n";
    folder.Write("Env/Lorvan.ini", ini);
    ResetProgramState();
    LoadIniFile();
    // The entry is set by hand because the list's place on disk is taken by a folder in the next
    // line, which makes the write fail.
    QuestList = {"A\t/old/place/a.txt"};
    ASSERT_TRUE(QDir().mkpath(Q(folder.File("Env/QList.dat"))));
    ShowProblems(CheckAppMove());

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Error);
    // The heading ends in a single carriage return, unlike the CR LF pairs in the other messages.
    EXPECT_EQ(boxes.boxes[0].text, "アプリ移動対応処理のエラー：\rファイル " +
                                       U8(folder.File("Env/QList.dat")) + " を作成できません");
    // The beep belongs to the warning about a successful move, so a failed one stays silent.
    EXPECT_EQ(boxes.beeps, 0);
    // This run goes on with the relocated entries; the disk keeps the old folder.
    EXPECT_EQ(QuestList, std::vector<std::string>{"A\t" + folder.Path() + "a.txt"});
    EXPECT_EQ(AppPath, oldFolder);
    EXPECT_EQ(folder.Read("Env/Lorvan.ini"), ini);
    // Loading again shows what the next start will find: the old folder, and so another attempt.
    LoadIniFile();
    EXPECT_EQ(AppPath, oldFolder);
}

TEST_F(CheckAppMoveTest, SettingsThatCannotBeWrittenStopBeforeTheWarning)
{
    folder.Write("Env/QList.dat", "A\t/old/place/a.txt\r\n");
    ResetProgramState();
    ShowProblems(LoadQuestList());
    // No settings file is loaded here, so the old folder is put in place by hand.
    AppPath = oldFolder;
    // A folder with the name of the settings file makes that save fail while the list can still be
    // written.
    ASSERT_TRUE(QDir().mkpath(Q(SettingsFilePath())));
    // A list that cannot be written comes back as a problem to show, but a failed settings save is
    // thrown, so this test needs a catch.
    try {
        ShowProblems(CheckAppMove());
        ADD_FAILURE() << "no error";
    } catch (const LorvanError& e) {
        EXPECT_EQ(U8(e.what()), U8(SettingsFilePath()) + " に書き込めません");
    }
    EXPECT_EQ(boxes.beeps, 0);
    EXPECT_TRUE(boxes.boxes.empty());
    // The steps run in a fixed order: list, AppPath, settings file, warning. When the third fails,
    // the first two have already been done and the last is never reached.
    EXPECT_EQ(AppPath, folder.Path());
    EXPECT_EQ(folder.Read("Env/QList.dat"), "A\t" + folder.Path() + "a.txt\r\n");
}

TEST_F(CheckAppMoveTest, AFailedListWriteLeavesTheOldListWhole)
{
    const std::string list = "A\t/old/place/a.txt\r\n";
    folder.Write("Env/QList.dat", list);
    ResetProgramState();
    ShowProblems(LoadQuestList());
    AppPath = oldFolder;
    // Fails the writing itself, where the test with a folder in the list's place has no file that
    // could be damaged.
    FailingWrites failing;
    ShowProblems(CheckAppMove()); // the settings are not written after a failed list
    EXPECT_EQ(folder.Read("Env/QList.dat"), list);
    EXPECT_FALSE(folder.Exists("Env/Lorvan.ini"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Error);
}

// ---- A program folder whose name CP932 cannot hold
// ------------------------------------------------

TEST(UnstorableFolder, ItsFilesAreReadAndOneWarningNamesTheFolder)
{
    QTemporaryDir base;
    // CP932 has no "é", so this path cannot be held in the program's own strings without losing a
    // letter.
    const QString native = base.path() + QStringLiteral("/café/");
    ASSERT_TRUE(QDir().mkpath(native + "Env"));
    // Writes through QFile with the native path, independent of the code under test. ASSERT_TRUE
    // leaves the enclosing function without a value, so this lambda must not return one.
    const auto put = [&](const QString& relative, const std::string& bytes) {
        QFile file(native + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
    };
    const std::string ini = "[App]\r\nPath=/old/place/\r\n";
    const std::string list = "A\t/old/place/Quest/a.txt\r\n";
    put("Env/Lorvan.ini", ini);
    put("Env/QList.dat", list);
    put("Env/rKeyMap.dat", "a\ta\r\n");

    // The reset comes before the folder variables are set, so that the loads below start from
    // cleared settings.
    ResetProgramState();
    BoxRecorder boxes;
    ProgramFolder = TextFile::AdoptFolder(native);
    DataFolder = ProgramFolder;
    EXPECT_TRUE(TextFile::InUnstorableFolder(ProgramFolder));
    LoadIniFile();
    ShowProblems(LoadRomaKeyMap());
    ShowProblems(LoadQuestList());
    EXPECT_EQ(AppPath, "/old/place/");
    EXPECT_EQ(RomaKeyMap, (KeyMapTable{{"a", "a"}}));
    EXPECT_EQ(QuestList, std::vector<std::string>{"A\t/old/place/Quest/a.txt"});
    // The text after << is evaluated only when the check fails, and then there is a first box to
    // read.
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;

    ShowProblems(CheckAppMove());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, Dialogs::BoxKind::Warning);
    // The letter that cannot be stored appears as "?", so "café" is shown as "caf?".
    EXPECT_EQ(
        boxes.boxes[0].text,
        "「Lorvan」のフォルダ名に、このプログラムが保存できない文字が含まれています。\r\n\r\n" +
            base.path().toStdString() +
            "/caf?/\r\n\r\n（保存できない文字は「?」で示しています）\r\nこのフォルダの場所"
            "は設定に記録できません。問題ファイルの場所は書き換えません。");
    EXPECT_EQ(boxes.beeps, 0);
    // The old folder stays on record and the list is not rewritten. Paths containing "caf?" would
    // lead to no file.
    EXPECT_EQ(AppPath, "/old/place/");
    EXPECT_EQ(QuestList, std::vector<std::string>{"A\t/old/place/Quest/a.txt"});
    // A file that cannot be opened reads as empty text, which differs from both expected contents
    // and so fails the comparison.
    const auto read = [&](const QString& relative) {
        QFile file(native + relative);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    };
    EXPECT_EQ(read("Env/Lorvan.ini"), ini);
    EXPECT_EQ(read("Env/QList.dat"), list);

    // The program's other writes reach the real folder.
    SaveWindSize();
    // The settings had no [Wind] section, so the height saved here is the default that the load
    // put in place.
    EXPECT_NE(read("Env/Lorvan.ini").find("Hight=430"), std::string::npos);
    // This test sets the folder variables itself instead of using TempProgramFolder, so it also
    // has to clear up before the next test.
    ResetProgramState();
    ProgramFolder.clear();
}

// ---- Two copies saving at once
// ----------------------------------------------------------------------

TEST_F(SaveSettingsTest, TwoCopiesSavingAtOnceKeepEachOthersKeys)
{
    constexpr int rounds = 40;
    // One copy saves its options, the other its window size; neither may lose the other's keys.
    ASSERT_TRUE(RunInProcesses(2, [&](int copy) {
        // Reads single keys back from the file, independent of the variables the save was made
        // from.
        const IniFile ini(SettingsFilePath());
        for (int i = 1; i <= rounds; ++i) {
            if (copy == 0) {
                AppPath = "/round" + std::to_string(i) + "/";
                SaveIniFile();
                // This copy alone writes Path. Another value here means that the other copy saved
                // from contents it had read before this save.
                if (ini.ReadString("App", "Path", "") != AppPath)
                    throw std::runtime_error("options lost");
            } else {
                WindHeight = 1000 + i;
                SaveWindSize();
                // The heights start at 1001, so neither the fallback 0 nor the default 430 can
                // pass for a saved value.
                if (ini.ReadInteger("Wind", "Hight", 0) != WindHeight)
                    throw std::runtime_error("window size lost");
            }
        }
    }));
    // After the last round the file must hold the final value of both copies: "/round40/" and
    // 1040.
    LoadIniFile();
    EXPECT_EQ(AppPath, "/round" + std::to_string(rounds) + "/");
    EXPECT_EQ(WindHeight, 1000 + rounds);
}

TEST_F(SaveSettingsTest, TwoCopiesSavingTheirOptionsLeaveOneCopysValues)
{
    // Whether the two copies really overlap depends on timing, so the run is repeated.
    for (int attempt = 0; attempt < 10; ++attempt) {
        ASSERT_TRUE(RunInProcesses(2, [&](int copy) {
            // Copy 0 saves all switches off and copy 1 all on, so a single digit tells which copy
            // a value came from.
            CharDist = KanaMode = ImeView = RecordSave = CdrMode = copy == 1;
            AppPath = "/copy" + std::to_string(copy) + "/";
            for (int i = 0; i < 5; ++i)
                SaveIniFile();
        }));
        const std::string text = Ini();
        // The path and the five switches are joined into one text. A missing key becomes "?",
        // which matches neither expected result.
        const std::string all = IniGetValue(text, "App", "Path").value_or("?") +
                                IniGetValue(text, "Env", "CharDist").value_or("?") +
                                IniGetValue(text, "Env", "Kana").value_or("?") +
                                IniGetValue(text, "Env", "Ime").value_or("?") +
                                IniGetValue(text, "Env", "Record").value_or("?") +
                                IniGetValue(text, "Env", "CDR").value_or("?");
        // Either copy may be the last to save, but its values must be complete. A mixture such as
        // "/copy0/01111" means that two saves ran into each other.
        EXPECT_TRUE(all == "/copy0/00000" || all == "/copy1/11111") << all;
    }
}
