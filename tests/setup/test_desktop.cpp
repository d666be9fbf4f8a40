// Finding the user's desktop folder and writing desktop-entry values.
#include "TempHome.h"
#include "TestSupport.h"

#include "platform/DesktopFolder.h"
#include "setup/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks how the desktop folder is found from user-dirs.dirs and how values are written into
// desktop entries. The table for ParseUserDirs passes in text and a home path and needs no files,
// while the DesktopHome tests call Path() against real files in a temporary home. Path() depends
// on HOME and XDG_CONFIG_HOME, which TempHome changes and puts back. The remaining tests compare
// quoted arguments and a whole entry character for character.
const QString kHome = QStringLiteral("/home/hanako");

struct UserDirsCase {
    const char* name;
    std::string contents;
    // nullopt stands for "no usable definition". It differs from an empty path, so a parser that
    // returned an empty string would fail.
    std::optional<QString> folder;
};

} // namespace

class UserDirs : public ::testing::TestWithParam<UserDirsCase> {};

TEST_P(UserDirs, NamesTheDesktopFolder)
{
    EXPECT_EQ(DesktopFolder::ParseUserDirs(GetParam().contents, kHome), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UserDirs,
    ::testing::Values(
        UserDirsCase{"UnderHome",
                     "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
                     "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n",
                     kHome + "/Desktop"},
        UserDirsCase{"JapaneseName", "XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n",
                     kHome + QStringLiteral("/デスクトップ")},
        UserDirsCase{"Absolute", "XDG_DESKTOP_DIR=\"/srv/desk/\"", QStringLiteral("/srv/desk")},
        UserDirsCase{"HomeItself", "XDG_DESKTOP_DIR=\"$HOME\"\n", kHome},
        UserDirsCase{"IndentedWithCrLf", "  XDG_DESKTOP_DIR=\"$HOME/Desk\"\r\n", kHome + "/Desk"},
        UserDirsCase{"Escapes", R"(XDG_DESKTOP_DIR="$HOME/a \"b\" \\c")", kHome + R"(/a "b" \c)"},
        UserDirsCase{"LastDefinitionCounts",
                     "XDG_DESKTOP_DIR=\"$HOME/one\"\nXDG_DESKTOP_DIR=\"$HOME/two\"\n",
                     kHome + "/two"},
        UserDirsCase{"UnusableDefinitionKeepsTheEarlierOne",
                     "XDG_DESKTOP_DIR=\"$HOME/one\"\nXDG_DESKTOP_DIR=\"relative\"\n",
                     kHome + "/one"},
        UserDirsCase{"CommentedOut", "# XDG_DESKTOP_DIR=\"/srv/desk\"\n", std::nullopt},
        UserDirsCase{"Relative", "XDG_DESKTOP_DIR=\"Desktop\"\n", std::nullopt},
        UserDirsCase{"OtherVariable", "XDG_DESKTOP_DIR=\"$HOMEDIR/Desktop\"\n", std::nullopt},
        UserDirsCase{"Unquoted", "XDG_DESKTOP_DIR=$HOME/Desktop\n", std::nullopt},
        UserDirsCase{"OtherKeyOnly", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", std::nullopt},
        UserDirsCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

class DesktopHome : public ::testing::Test {
protected:
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with the
    // failure recorded.
    void WriteUserDirs(const QString& configFolder, const QByteArray& contents)
    {
        ASSERT_TRUE(TempHome::WriteUserDirs(configFolder, contents));
    }
    // Built anew for each test. Its destructor also undoes the changes a test makes to
    // XDG_CONFIG_HOME.
    TempHome home;
};

TEST_F(DesktopHome, DefaultsToDesktopInHome)
{
    // The folder is named although nothing has created it: Path() answers without requiring it to
    // exist.
    EXPECT_EQ(DesktopFolder::Path(), home.Path() + "/Desktop");
}

TEST_F(DesktopHome, ReadsTheConfigFolderOfTheUser)
{
    WriteUserDirs(home.Path() + "/.config", "XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n");
    EXPECT_EQ(DesktopFolder::Path(), home.Path() + QStringLiteral("/デスクトップ"));

    // XDG_CONFIG_HOME moves the file; a relative one is ignored.
    WriteUserDirs(home.Path() + "/elsewhere", "XDG_DESKTOP_DIR=\"$HOME/Other\"\n");
    // The next call must see the new value at once, so Path() cannot keep the answer of an earlier
    // call.
    qputenv("XDG_CONFIG_HOME", (home.Path() + "/elsewhere").toUtf8());
    EXPECT_EQ(DesktopFolder::Path(), home.Path() + "/Other");
    // The file in .config is still there, so its folder is expected again and not "Other".
    qputenv("XDG_CONFIG_HOME", "elsewhere");
    EXPECT_EQ(DesktopFolder::Path(), home.Path() + QStringLiteral("/デスクトップ"));
}

TEST_F(DesktopHome, UnusableFileFallsBackToDesktopInHome)
{
    WriteUserDirs(home.Path() + "/.config", "XDG_DESKTOP_DIR=\"Desktop\"\n");
    // ParseUserDirs gives nullopt for a relative folder, and Path() then answers as if there were
    // no file.
    EXPECT_EQ(DesktopFolder::Path(), home.Path() + "/Desktop");
}

// ---- Desktop-entry values ----------------------------------------------------------------------

struct QuoteCase {
    const char* argument;
    const char* quoted;
};

class ExecQuoting : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(ExecQuoting, QuotesEveryArgument)
{
    EXPECT_EQ(DesktopEntry::QuoteArgument(QString::fromUtf8(GetParam().argument)).toStdString(),
              GetParam().quoted);
}

// Inside the double quotes a backslash goes before ", `, $ and \. A percent sign is doubled
// instead, because % starts a field code in Exec: /100% becomes "/100%%".
INSTANTIATE_TEST_SUITE_P(
    Arguments, ExecQuoting,
    ::testing::Values(QuoteCase{"/opt/Lorvan/Lorvan", R"("/opt/Lorvan/Lorvan")"},
                      QuoteCase{"/a b/問題", R"("/a b/問題")"}, QuoteCase{R"(/a"b)", R"("/a\"b")"},
                      QuoteCase{"/a`b", R"("/a\`b")"}, QuoteCase{"/$HOME", R"("/\$HOME")"},
                      QuoteCase{R"(/a\b)", R"("/a\\b")"}, QuoteCase{"/100%", R"("/100%%")"}));

// Traced for Exec: /x$/Lorvan is quoted to "/x\$/Lorvan", then the string escape makes it \\$,
// which the C++ literal spells with four backslashes. Path and Icon are not quoted, so their $
// stays bare, and only the backslash in a\b.png is doubled.
TEST(DesktopEntryText, EscapesStringValuesAfterQuoting)
{
    EXPECT_EQ(DesktopEntry::EscapeString(QStringLiteral("a\\b\nc\td\re")).toStdString(),
              R"(a\\b\nc\td\re)");
    // The quoting escape comes first, the string escape doubles its backslash.
    EXPECT_EQ(DesktopEntry::ProgramEntry(QStringLiteral("Lorvan"), QStringLiteral("/x$/Lorvan"),
                                         QStringLiteral("/x$/"), QStringLiteral("/x$/a\\b.png")),
              "[Desktop Entry]\nType=Application\nName=Lorvan\nExec=\"/x\\\\$/Lorvan\"\n"
              "Path=/x$/\nIcon=/x$/a\\\\b.png\n");
}
