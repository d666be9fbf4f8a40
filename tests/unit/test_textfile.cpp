// Line rules, CP932 conversion and atomic writes of whole text files.
#include "Processes.h"
#include "TestSupport.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using Lines = std::vector<std::string>;

// `name` becomes the tail of the test's name, so it has to be unique and made of letters and
// digits only. `bytes` is a std::string because two of the rows hold a NUL.
struct SplitCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

// Holds no state; it only hands the table row to the test body.
class SplitLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, CutsAtEveryBreakKind)
{
    EXPECT_EQ(TextFile::SplitLines(GetParam().bytes), GetParam().lines);
}

// A break ends a line rather than parting two, so "a\r\nb\r\n" gives two lines and no empty third,
// while "\r\n" alone gives one empty line. CR LF counts as one break, but LF CR is two, with an
// empty line between them. The rows with a NUL pass their length (9 and 2), since a plain literal
// would be cut at the NUL and the bytes after it would never reach SplitLines.
INSTANTIATE_TEST_SUITE_P(
    Breaks, SplitLinesTest,
    ::testing::Values(SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                      SplitCase{"LfOnly", "a\nb\n", {"a", "b"}},
                      SplitCase{"CrOnly", "a\rb\r", {"a", "b"}},
                      SplitCase{"LastLineWithoutBreak", "a\r\nb", {"a", "b"}},
                      SplitCase{"LfCrGivesEmptyLine", "a\n\rb", {"a", "", "b"}},
                      SplitCase{"EmptyFile", "", {}}, SplitCase{"OnlyBreak", "\r\n", {""}},
                      SplitCase{"NulEndsText", std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
                      SplitCase{"NulAtStart", std::string("\0a", 2), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cp932, RoundTripsJapaneseAndReverseSolidus)
{
    const QString text = QStringLiteral("かな漢字ｶﾅ\\~＆＼");
    const std::string bytes = Cp932::FromUnicode(text);
    EXPECT_EQ(bytes.substr(bytes.size() - 6, 2), "\\~"); // 0x5C stays a reverse solidus
    EXPECT_EQ(Cp932::ToUnicode(bytes), text);
    // The second byte of this full-width kana is 0x7E, the same value as an ASCII tilde, so a
    // trail byte must not be taken for a character of its own. The half-width form below is a
    // single byte.
    EXPECT_EQ(Cp932::Text("ミ"), "\x83\x7E");
    EXPECT_EQ(Cp932::Text("ﾐ"), "\xD0");
}

TEST(Cp932, InvalidBytesNeverFailTheDisplay)
{
    // A lone lead byte at the end, bytes that start no character, and a bad trail byte.
    const std::string bytes = std::string("a\x81", 2) + "\xFD\xFF" + "\x82\x20" + "b";
    const QString shown = Cp932::ToUnicode(bytes);
    EXPECT_TRUE(shown.startsWith('a'));
    EXPECT_TRUE(shown.endsWith('b'));
    // Only the intact ends and at least one replacement character are required; how many of them
    // the bad bytes turn into is left open.
    EXPECT_TRUE(shown.contains(QChar(0xFFFD)));
    // The emoji is two UTF-16 units but gives a single question mark: the substitute stands for a
    // character, not for a unit.
    EXPECT_EQ(Cp932::FromUnicode(QStringLiteral("a\U0001F600b")), "a?b");
}

TEST(TextFileIo, WritesCrLfAfterEveryLineAndReadsBack)
{
    TempProgramFolder folder;
    const std::string path = folder.File("Env/x.dat");
    TextFile::WriteLines(path, {"one", "", S("二")});
    EXPECT_EQ(folder.Read("Env/x.dat"), "one\r\n\r\n" + S("二") + "\r\n");
    EXPECT_EQ(TextFile::ReadLines(path), (Lines{"one", "", S("二")}));
    // No lines make a file of zero bytes, not a lone break, which would read back as one empty
    // line.
    TextFile::WriteLines(path, {});
    EXPECT_EQ(folder.Read("Env/x.dat"), "");
}

TEST(TextFileIo, FoldersAreNotFilesAndMissingFilesCannotBeOpened)
{
    TempProgramFolder folder;
    EXPECT_FALSE(TextFile::FileExists(folder.File("Env")));
    EXPECT_FALSE(TextFile::FileExists(""));
    try {
        TextFile::ReadLines(folder.File("Env/none.dat"));
        FAIL() << "no error for a missing file";
    } catch (const LorvanError& e) {
        // The message is held in CP932, so it is turned into UTF-8 before it is compared with the
        // literal.
        EXPECT_EQ(U8(e.what()), "ファイル " + U8(folder.File("Env/none.dat")) + " は開けません");
    }
}

TEST(TextFileIo, AFailedWriteLeavesThePreviousFileWhole)
{
    TempProgramFolder folder;
    const std::string path = folder.File("Env/keep.dat");
    TextFile::WriteLines(path, {"old"});

    TextFile::SetWriteFailureForTesting(true);
    EXPECT_THROW(TextFile::WriteLines(path, {"new"}), LorvanError);
    // The switch stays on until it is cleared, and the write to dir.dat further down must fail for
    // its own reason. EXPECT_THROW above does not leave the test when it fails, so this line is
    // still reached; ASSERT_THROW would skip it.
    TextFile::SetWriteFailureForTesting(false);
    EXPECT_EQ(folder.Read("Env/keep.dat"), "old\r\n");

    // A target that has become a folder cannot be replaced; the folder stays as it was.
    QDir().mkpath(QString::fromStdString(folder.Path()) + "Env/dir.dat");
    try {
        TextFile::WriteLines(folder.File("Env/dir.dat"), {"x"});
        FAIL() << "a folder was overwritten";
    } catch (const LorvanError& e) {
        EXPECT_EQ(U8(e.what()), "ファイル " + U8(folder.File("Env/dir.dat")) + " を作成できません");
    }
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder.Path()) + "Env/dir.dat").isDir());
    // No temporary file is left behind.
    EXPECT_EQ(QDir(QString::fromStdString(folder.Path()) + "Env").entryList(QDir::Files),
              QStringList{"keep.dat"});
}

// ---- Links and files that are not regular
// --------------------------------------------------------

namespace {

// What stands at the name of a file the program writes.
enum class Blocker { LinkToFile, LinkToDevice, LinkToFifo, LinkToFolder, Folder, Fifo, Device };

struct BlockerCase {
    const char* name;
    Blocker blocker;
};

// Puts the blocker at `path`; what a link points to lies in `outside`. False when this user may
// not make it (a device node needs root).
bool PutBlocker(Blocker blocker, const QString& path, const QString& outside)
{
    // The C calls take a path in bytes while QFile::link takes a QString, hence both forms. `node`
    // is what a link leads to, `at` is the name the program will write to.
    const QByteArray node = QFile::encodeName(outside + "/node");
    const QByteArray at = QFile::encodeName(path);
    switch (blocker) {
    case Blocker::LinkToFile:
        // The first argument is what the link points to, the second the link itself. The victim
        // file must exist already; SetUp writes it first.
        return QFile::link(outside + "/victim", path);
    case Blocker::LinkToDevice:
        // The node is made before the link, and a refused mknod stops the chain, so no dangling
        // link is left at `path`.
        return mknod(node.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0 &&
               QFile::link(outside + "/node", path);
    case Blocker::LinkToFifo:
        return mkfifo(node.constData(), 0600) == 0 && QFile::link(outside + "/node", path);
    case Blocker::LinkToFolder:
        return QDir().mkpath(outside + "/node") && QFile::link(outside + "/node", path);
    case Blocker::Folder:
        return QDir().mkpath(path);
    case Blocker::Fifo:
        return mkfifo(at.constData(), 0600) == 0;
    case Blocker::Device:
        return mknod(at.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    }
    return false;
}

// Uses lstat, so a link is described itself and not what it points to. When nothing stands at the
// path, the struct keeps its zeros, and a mode of 0 is no regular file; ExpectUntouched relies on
// that.
struct stat LStat(const QString& path)
{
    struct stat st {};
    lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Hidden brings in temporaries whose names start with a dot, System brings in FIFOs, devices and
// dangling links. A path that is missing or is no folder gives an empty list.
QStringList AllEntries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// Puts one kind of blocker at Env/x.dat, lets a test try to write there, and then compares the
// state with what SetUp recorded.
class WriteBlocked : public ::testing::TestWithParam<BlockerCase> {
protected:
    void SetUp() override
    {
        // The victim is written for all blockers, also those that do not link to it, so that
        // ExpectUntouched can check it without looking at the case.
        QFile victim(outside.path() + "/victim");
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write(victimText);
        victim.close();
        // A skip inside SetUp also keeps the test body from running, so a case that could not be
        // set up is not reported as passed.
        if (!PutBlocker(GetParam().blocker, Q(path), outside.path()))
            GTEST_SKIP() << "no right to make this kind of file here";
        // Taken after the blocker is in place and before the test writes anything.
        before = LStat(Q(path));
    }
    // Nothing changed at the name, behind the link, or in the folder.
    void ExpectUntouched()
    {
        const struct stat after = LStat(Q(path));
        // The mode covers both the file type and the permissions. The inode number shows a file
        // swapped in by a rename even when its mode is the same, and st_rdev shows a device
        // exchanged for another.
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        QFile victim(outside.path() + "/victim");
        ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
        EXPECT_EQ(victim.readAll(), victimText);
        // This is mode 0644, which a new file gets under a umask of 022; Qt adds the User flags
        // for the current user. It would show a change of mode that went through the link.
        EXPECT_EQ(QFileInfo(outside.path() + "/victim").permissions(),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                      QFile::ReadGroup | QFile::ReadOther);
        const struct stat node = LStat(outside.path() + "/node");
        // In the cases without a node the mode is 0, so the check holds there as well.
        EXPECT_FALSE(S_ISREG(node.st_mode)) << "a special file was replaced";
        // This matters for LinkToFolder, where a file written through the link would land inside
        // the node. In the other cases the list is empty because the node is no folder or does not
        // exist.
        EXPECT_EQ(AllEntries(outside.path() + "/node"), QStringList{});
        // Also shows that a refused write leaves no temporary beside the name.
        EXPECT_EQ(AllEntries(Q(folder.File("Env"))), QStringList{"x.dat"});
    }
    // Returns the message in UTF-8. The text for a call that did not throw cannot equal an
    // expected message, so the comparison fails and prints it. Exceptions of other types pass
    // through and fail the test.
    std::string ErrorOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const LorvanError& e) {
            return U8(e.what());
        }
        return "(no error)";
    }

    TempProgramFolder folder;
    QTemporaryDir outside;
    // Built from `folder`, so it must be declared after it: members are initialised in the order
    // of their declaration.
    const std::string path = folder.File("Env/x.dat");
    const QByteArray victimText = "the user's own file\n";
    struct stat before {};
};

TEST_P(WriteBlocked, AWriteIsRefusedAndNothingChanges)
{
    EXPECT_EQ(ErrorOf([&] { TextFile::WriteLines(path, {"new"}); }),
              "ファイル " + U8(path) + " を作成できません");
    ExpectUntouched();
}

TEST_P(WriteBlocked, AnUpdateIsRefusedWithoutCallingItsChange)
{
    // A refusal that came only at the final write would give the same message. This flag tells the
    // two apart: the blocker must be noticed before the change is asked for.
    bool called = false;
    EXPECT_EQ(ErrorOf([&] {
                  TextFile::UpdateLines(path, [&](Lines lines) {
                      called = true;
                      lines.push_back("new");
                      return lines;
                  });
              }),
              "ファイル " + U8(path) + " を作成できません");
    EXPECT_FALSE(called);
    ExpectUntouched();
}

// Seven blockers run through both tests above, which makes fourteen cases.
INSTANTIATE_TEST_SUITE_P(Blockers, WriteBlocked,
                         ::testing::Values(BlockerCase{"LinkToFile", Blocker::LinkToFile},
                                           BlockerCase{"LinkToDevice", Blocker::LinkToDevice},
                                           BlockerCase{"LinkToFifo", Blocker::LinkToFifo},
                                           BlockerCase{"LinkToFolder", Blocker::LinkToFolder},
                                           BlockerCase{"Folder", Blocker::Folder},
                                           BlockerCase{"Fifo", Blocker::Fifo},
                                           BlockerCase{"Device", Blocker::Device}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextFileIo, LinksInTheFoldersAboveAreFollowed)
{
    TempProgramFolder folder;
    QTemporaryDir elsewhere;
    // The link is in the folder part of the path. Only a link at the file's own name is refused,
    // as WriteBlocked shows.
    ASSERT_TRUE(QFile::link(elsewhere.path(), Q(folder.File("Env/linked"))));
    TextFile::WriteLines(folder.File("Env/linked/x.dat"), {"through the folder link"});
    // Read by its real path, which proves that the file went into the folder behind the link.
    QFile written(elsewhere.path() + "/x.dat");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "through the folder link\r\n");
}

TEST(TextFileIo, ARewriteKeepsTheModeOfTheFile)
{
    TempProgramFolder folder;
    const std::string path = folder.File("Env/x.dat");
    TextFile::WriteLines(path, {"one"});
    // Narrower than the mode a new file usually gets, so a rewrite that put a fresh file in place
    // without copying the mode would show below.
    ASSERT_TRUE(QFile::setPermissions(Q(path), QFile::ReadOwner | QFile::WriteOwner));
    TextFile::WriteLines(path, {"two"});
    EXPECT_EQ(QFileInfo(Q(path)).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(TextFile::ReadLines(path), Lines{"two"});
}

// ---- Leftovers of a copy that died mid-write ----------------------------------------------------

TEST(TextFileTemporaries, OnlyTheProgramsOwnNamesAreRecognised)
{
    // A temporary is a dot, the target's name, ".tmp-" and exactly six letters or digits. The
    // rejected names include five characters (Ab12C), seven (Ab12Cde), a dot or a space among the
    // six, and a different target.
    const QString target = QStringLiteral("Lorvan.csv");
    EXPECT_TRUE(TextFile::IsTemporaryNameOf(".Lorvan.csv.tmp-Ab12Cd", target));
    for (const char* other : {"Lorvan.csv.Ab12Cd", "Lorvan.csv.backup", ".Lorvan.csv.tmp-Ab12C",
                              ".Lorvan.csv.tmp-Ab12Cde", ".Lorvan.csv.tmp-Ab12C.", ".Lorvan.csv",
                              ".Other.csv.tmp-Ab12Cd", ".Lorvan.csv.tmp-Ab 2Cd"})
        EXPECT_FALSE(TextFile::IsTemporaryNameOf(QString::fromLatin1(other), target)) << other;
}

TEST(TextFileTemporariesDeathTest, TheNextWriteRemovesWhatAKilledWriteLeft)
{
    GTEST_FLAG_SET(death_test_style, "fast"); // the child must write into this very folder
    TempProgramFolder folder;
    const std::string path = folder.File("Env/keep.dat");
    TextFile::WriteLines(path, {"old"});
    for (int round = 0; round < 3; ++round) {
        // The fault is set in the forked child only, so the parent's later writes are not
        // affected. If the kill did not happen, _Exit would end the child with status 0 and fail
        // the check, without running the destructor that belongs to the parent's folder.
        EXPECT_EXIT(
            {
                TextFile::SetWriteFaultForTesting(
                    {TextFile::WriteFaultKind::KilledAfterName, 0, 0});
                TextFile::WriteLines(path, {"new"});
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
    }
    // Each killed write began by removing the leftover of the one before: one is left.
    const QStringList left = AllEntries(Q(folder.File("Env")));
    // Three killed writes, yet two entries: keep.dat and one leftover. The check is fatal because
    // left[0] is read next; the leftover comes first as a dot sorts before a letter.
    ASSERT_EQ(left.size(), 2) << left.join(' ').toStdString();
    EXPECT_TRUE(TextFile::IsTemporaryNameOf(left[0], "keep.dat")) << left[0].toStdString();
    EXPECT_EQ(folder.Read("Env/keep.dat"), "old\r\n");
    // Files of the user's that only look alike stay.
    for (const char* mine : {"keep.dat.backup", "keep.dat.Ab12Cd", ".keep.dat.tmp-notmine"})
        folder.Write(std::string("Env/") + mine, "mine");

    // An update clears the leftover just as WriteLines does.
    TextFile::UpdateLines(path, [](Lines lines) {
        lines.push_back("after");
        return lines;
    });
    // The leftover with six characters is gone. ".tmp-notmine" stays because its ending has seven
    // characters, and the other two lack the leading dot.
    EXPECT_EQ(
        AllEntries(Q(folder.File("Env"))),
        (QStringList{".keep.dat.tmp-notmine", "keep.dat", "keep.dat.Ab12Cd", "keep.dat.backup"}));
    EXPECT_EQ(folder.Read("Env/keep.dat"), "old\r\nafter\r\n");
}

// ---- Sizes that cannot fit ----------------------------------------------------------------------

TEST(TextFileLimits, AFileAboveTheLimitIsRefusedNamingItsSize)
{
    TempProgramFolder folder;
    const std::string path = folder.File("Quest/huge.txt");
    // The first size is one byte over the limit. The second, 6442450944, does not fit in 32 bits:
    // cut down to a signed int it would be negative and slip under the limit. The cast comes
    // before the shift because 6 << 30 would overflow an int.
    for (const qint64 size : {qint64(TextFile::MaxReadBytes) + 1, qint64(6) << 30}) {
        QFile sparse(Q(path));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(sparse.resize(size)); // sparse: no disk space is used
        sparse.close();
        try {
            TextFile::ReadLines(path);
            ADD_FAILURE() << "a file of " << size << " bytes was read";
        } catch (const LorvanError& e) {
            // The limit is spelled out as a number here, so a change of MaxReadBytes needs a
            // change of this text too.
            EXPECT_EQ(U8(e.what()), "ファイル " + U8(path) + " は大きすぎて読めません (" +
                                        std::to_string(size) +
                                        " バイト、読める大きさは 67108864 バイトまで)");
        }
    }
}

// /dev/zero reports a size of zero but never ends, so the size limit alone could not stop a read
// of it.
TEST(TextFileLimits, FilesThatAreNotRegularAreNeverRead)
{
    TempProgramFolder folder;
    const std::string fifo = folder.File("Env/fifo.dat");
    ASSERT_EQ(mkfifo(QFile::encodeName(Q(fifo)).constData(), 0600), 0);
    // A FIFO without a writer would block a reader for ever; it is refused at once.
    for (const std::string& path : {fifo, folder.File("Env"), std::string("/dev/zero")})
        EXPECT_THROW(TextFile::ReadBytes(path), LorvanError) << path;
}

// ---- Two copies changing one file at once -------------------------------------------------------

TEST(TextFileUpdate, TwoProcessesUpdatingAtOnceLoseNothing)
{
    TempProgramFolder folder;
    // The file does not exist yet; the first update is given an empty list and creates it.
    const std::string path = folder.File("Env/shared.dat");
    constexpr int perProcess = 100;
    ASSERT_TRUE(RunInProcesses(2, [&](int copy) {
        for (int i = 0; i < perProcess; ++i)
            TextFile::UpdateLines(path, [&](Lines lines) {
                lines.push_back(std::to_string(copy) + ":" + std::to_string(i));
                return lines;
            });
    }));
    const Lines lines = TextFile::ReadLines(path);
    // If both copies read the same lines before either wrote, the later write would drop the
    // other's line and the total would fall below 200.
    EXPECT_EQ(lines.size(), 2u * perProcess);
    for (int copy = 0; copy < 2; ++copy) {
        // Each copy's lines are all there, in its own order.
        Lines own;
        // Two characters are enough for the tag, as in "1:57", because the copy number has a
        // single digit.
        for (const auto& line : lines)
            if (line.compare(0, 2, std::to_string(copy) + ":") == 0)
                own.push_back(line);
        // Fatal, because the loop below indexes `own` up to this size.
        ASSERT_EQ(own.size(), size_t(perProcess)) << "copy " << copy;
        for (int i = 0; i < perProcess; ++i)
            EXPECT_EQ(own[size_t(i)], std::to_string(copy) + ":" + std::to_string(i));
    }
    // Hidden entries are listed too, so neither temporaries nor lock files may remain in the
    // folder.
    EXPECT_EQ(AllEntries(Q(folder.File("Env"))), QStringList{"shared.dat"});
}

// The write worker and the window's thread write files at the same moment: the settings inside a
// FolderLock, the record log by itself.
TEST(TextFileUpdate, TwoThreadsUpdatingAtOnceLoseNothing)
{
    TempProgramFolder folder;
    const std::string path = folder.File("Env/shared.dat");
    constexpr int perThread = 100;
    const auto update = [&](int copy) {
        for (int i = 0; i < perThread; ++i) {
            const auto add = [&](Lines lines) {
                lines.push_back(std::to_string(copy) + ":" + std::to_string(i));
                return lines;
            };
            // The thread that holds a FolderLock must still be able to update a file in that
            // folder, while the other thread has to wait for it. The lock ends with this block, so
            // it is released in each round and the other thread gets its turn.
            if (copy == 0) {
                const TextFile::FolderLock lock(path);
                TextFile::UpdateLines(path, add);
            } else {
                TextFile::UpdateLines(path, add);
            }
        }
    };
    std::thread other(update, 1);
    // Runs on the test's own thread at the same time as `other`, as the window's thread does
    // beside the write worker.
    update(0);
    other.join();
    const Lines lines = TextFile::ReadLines(path);
    EXPECT_EQ(lines.size(), 2u * perThread);
    for (int copy = 0; copy < 2; ++copy) {
        Lines own;
        for (const auto& line : lines)
            if (line.compare(0, 2, std::to_string(copy) + ":") == 0)
                own.push_back(line);
        ASSERT_EQ(own.size(), size_t(perThread)) << "thread " << copy;
        for (int i = 0; i < perThread; ++i)
            EXPECT_EQ(own[size_t(i)], std::to_string(copy) + ":" + std::to_string(i));
    }
}

// A folder one thread holds is not written by another thread meanwhile: the other waits, as
// another copy of the program would, and a lock held while nothing changes is reported.
TEST(TextFileUpdate, AFolderHeldByOneThreadIsNotWrittenByAnother)
{
    TempProgramFolder folder;
    const std::string held = folder.File("Env/Lorvan.ini");
    const std::string other = folder.File("Env/other.dat");
    // The lock is made from a file's path but covers the whole folder: it names Lorvan.ini and yet
    // blocks other.dat.
    const TextFile::FolderLock lock(held);
    std::string failure;
    std::thread writer([&] {
        // An exception that left the thread's function would end the whole process, so the message
        // is carried out in `failure`.
        try {
            TextFile::WriteBytes(other, "x");
        } catch (const LorvanError& e) {
            failure = e.what();
        }
    });
    // The lock is still held here, so the writer has to give up by itself after a limited wait;
    // one that waited without end would hang the test. `failure` may be read only after this join.
    writer.join();
    EXPECT_EQ(failure, Cp932::Text("ファイル ") + other + Cp932::Text(" を作成できません"));
    EXPECT_FALSE(folder.Exists("Env/other.dat"));
}
