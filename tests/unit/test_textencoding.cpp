// Question files and the question list saved as UTF-8 or UTF-16 read as the CP932 they hold;
// CP932 files, and files that are not clean Unicode, read byte for byte as before.
#include "TestSupport.h"
#include "ui/ProblemBoxes.h"

#include "platform/Cp932.h"
#include "platform/TextEncoding.h"
#include "store/Utils.h"

#include <QString>
#include <gtest/gtest.h>
#include <thread>

using namespace Utils;
using TextEncoding::Encoding;

namespace {

// One small lesson: kana, kanji, a display text after a TAB, ASCII signs, a comment, the
// reverse solidus and the wave dash that CP932 and plain JIS map differently.
const char* const kLessonUtf8 = "// 練習\r\nあいう\t愛う\r\nｶﾀｶﾅ abc 123\r\nC:\\￥～\r\n";

std::string Utf16(const QString& text, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

struct Row {
    const char* name;
    std::string bytes;
    Encoding encoding;
    std::string cp932; // what the program reads
};

std::vector<Row> Rows()
{
    const std::string cp932 = S(kLessonUtf8);
    const QString text = QString::fromUtf8(kLessonUtf8);
    const std::string utf8 = text.toUtf8().toStdString();
    const std::string ascii = "abc def\r\n// x\r\n";
    // Half-width katakana "ﾂｱ" is C2 B1 in CP932, which is also UTF-8 for "±".
    const std::string katakana = "\xC2\xB1\r\n";
    // A file with one line in CP932 and one in UTF-8: neither encoding throughout.
    const std::string mixed = S("あ\r\n") + QString::fromUtf8("い\r\n").toUtf8().toStdString();
    // UTF-8 cut off in the middle of a character.
    const std::string broken = utf8.substr(0, utf8.size() - 3) + "\xE3\x81";
    return {
        {"CP932", cp932, Encoding::Cp932, cp932},
        {"UTF-8 without mark", utf8, Encoding::Utf8, cp932},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + utf8, Encoding::Utf8, cp932},
        {"UTF-16 LE with mark", Utf16(text, false), Encoding::Utf16LE, cp932},
        {"UTF-16 BE with mark", Utf16(text, true), Encoding::Utf16BE, cp932},
        {"CP932 that is only ASCII", ascii, Encoding::Cp932, ascii},
        {"CP932 half-width katakana valid as UTF-8", katakana, Encoding::Cp932, katakana},
        {"mixed CP932 and UTF-8", mixed, Encoding::Cp932, mixed},
        {"broken UTF-8", broken, Encoding::Cp932, broken},
        {"empty", "", Encoding::Cp932, ""},
    };
}

} // namespace

TEST(TextEncoding, TheSameLessonInEveryEncodingReadsAsTheSameCp932)
{
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TextEncoding::Detect(row.bytes), row.encoding);
        EXPECT_EQ(TextEncoding::ToCp932(row.bytes), row.cp932);
    }
}

TEST(TextEncoding, CharactersWithoutACp932CodeBecomeTheGetaMark)
{
    // "é", a CJK character outside CP932 (a surrogate pair in UTF-16), then kana.
    const QString text = QString::fromUtf8("é𠮷あ\r\n");
    const std::string expected = "\x81\xAC\x81\xAC" + S("あ\r\n");
    EXPECT_EQ(TextEncoding::ToCp932("\xEF\xBB\xBF" + text.toUtf8().toStdString()), expected);
    EXPECT_EQ(TextEncoding::ToCp932(Utf16(text, false)), expected);
    EXPECT_EQ(TextEncoding::ToCp932(Utf16(text, true)), expected);
}

// Unicode text saved decomposed (NFD, a kana and a combining voiced mark) reads as the composed
// characters, in UTF-8 and UTF-16 alike.
TEST(TextEncoding, DecomposedTextReadsAsItsComposedCharacters)
{
    const QString decomposed =
        QString::fromUtf8("がっこう パン\r\n").normalized(QString::NormalizationForm_D);
    ASSERT_NE(decomposed, QString::fromUtf8("がっこう パン\r\n"));
    const std::string expected = S("がっこう パン\r\n");
    EXPECT_EQ(TextEncoding::ToCp932(decomposed.toUtf8().toStdString()), expected);
    EXPECT_EQ(TextEncoding::ToCp932("\xEF\xBB\xBF" + decomposed.toUtf8().toStdString()), expected);
    EXPECT_EQ(TextEncoding::ToCp932(Utf16(decomposed, false)), expected);
    EXPECT_EQ(TextEncoding::ToCp932(Utf16(decomposed, true)), expected);
}

// UTF-8 whose only non-ASCII characters take two bytes is UTF-8 when they stand in Latin words;
// a half-width katakana pair on its own stays CP932.
TEST(TextEncoding, TwoByteUtf8InLatinWordsIsUtf8)
{
    for (const char* word : {"café\r\n", "100°C\r\n", "Grüße aus München\r\n", "±5\r\n"}) {
        const std::string utf8 = QString::fromUtf8(word).toUtf8().toStdString();
        EXPECT_EQ(TextEncoding::Detect(utf8), Encoding::Utf8) << word;
        EXPECT_EQ(TextEncoding::ToCp932(utf8),
                  Cp932::FromUnicode(QString::fromUtf8(word), "\x81\xAC"))
            << word;
    }
    EXPECT_EQ(TextEncoding::Detect("\xC2\xB1\r\n"), Encoding::Cp932);
    EXPECT_EQ(TextEncoding::Detect("\xC2\xB1 \xC3\xA9\r\n"), Encoding::Cp932);
}

TEST(TextEncoding, ANulEndsTheTextThatDecidesTheEncoding)
{
    // A CP932 file with binary rubbish after its NUL stays CP932; UTF-16 holds NUL bytes in
    // every ASCII character and still reads whole.
    const std::string cp932 = S("あ\r\n") + std::string("\0\xE3\x81\x82", 4);
    EXPECT_EQ(TextEncoding::ToCp932(cp932), cp932);
    const std::string utf8 = "abc\r\n" + std::string("\0\xFF", 2);
    EXPECT_EQ(TextEncoding::Detect(utf8), Encoding::Cp932);
    EXPECT_EQ(TextEncoding::ToCp932(Utf16(QStringLiteral("ab\r\ncd\r\n"), false)), "ab\r\ncd\r\n");
}

// The loaders read Unicode files through the decoding and leave the files untouched.
TEST(TextEncoding, QuestionFilesAndTheListLoadFromUnicodeWithoutBeingRewritten)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    const QString text = QString::fromUtf8(kLessonUtf8);
    const std::vector<std::string> expected = {S("あいう\t愛う"), S("ｶﾀｶﾅ abc 123"), S("C:\\￥～")};
    for (const Row& row : Rows()) {
        if (row.cp932 != S(kLessonUtf8))
            continue;
        SCOPED_TRACE(row.name);
        folder.Write("Quest/q.txt", row.bytes);
        QuestLines.clear();
        ShowProblems(LoadQuestFile(folder.File("Quest/q.txt")));
        EXPECT_EQ(QuestLines, expected);
        EXPECT_EQ(folder.Read("Quest/q.txt"), row.bytes);
    }
    // A list saved by a text editor in UTF-8 with a mark names a file with a kanji name.
    folder.Write(S("Quest/練習.txt"),
                 "\xEF\xBB\xBF" + QString::fromUtf8("かな\r\n").toUtf8().toStdString());
    const std::string list = "\xEF\xBB\xBF" + (QString::fromUtf8("基本\t") +
                                               Q(folder.File(S("Quest/練習.txt"))) + "\r\n")
                                                  .toUtf8()
                                                  .toStdString();
    folder.Write("Env/QList.dat", list);
    ShowProblems(LoadQuestList());
    ASSERT_EQ(QuestList.size(), 1u);
    EXPECT_EQ(EntryTitle(QuestList[0]), S("基本"));
    ShowProblems(LoadQuestFile(EntryPath(QuestList[0])));
    EXPECT_EQ(QuestLines, std::vector<std::string>{S("かな")});
    EXPECT_EQ(folder.Read("Env/QList.dat"), list);
    EXPECT_TRUE(boxes.boxes.empty());
}

// A run's writes convert texts on a worker thread while the window converts its own: two threads
// converting at once each get their own text back.
TEST(TextEncoding, TwoThreadsConvertAtOnceWithoutMixingTheirTexts)
{
    const auto convert = [](const QString& text, int rounds, bool* same) {
        const std::string bytes = Cp932::FromUnicode(text);
        for (int i = 0; i < rounds && *same; ++i)
            *same = Cp932::ToUnicode(bytes) == text && Cp932::FromUnicode(text) == bytes;
    };
    bool firstSame = true;
    bool secondSame = true;
    std::thread first(convert, QStringLiteral("/tmp/練習/Lorvan.stats.txt"), 20000, &firstSame);
    std::thread second(convert, QStringLiteral("ミス:0回 (120打/分) 0分0秒 かな漢字"), 20000,
                       &secondSame);
    first.join();
    second.join();
    EXPECT_TRUE(firstSame);
    EXPECT_TRUE(secondSame);
}
