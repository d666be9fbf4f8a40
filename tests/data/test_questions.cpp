// The shipped question list and questions: every entry names a file, every line can be typed.
#include "ShippedData.h"
#include "TestSupport.h"
#include "platform/TextFile.h"
#include "store/Utils.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>

using namespace Utils;

namespace {

// Checks the shipped question list and its lesson files as data, entry by entry and line by line.
// Each test starts from reset program state, with the key maps loaded and the lines of the list in
// list_. An entry is split into title and path, the file at the path is read through
// FilterQuestLines, and the part of a line before the tab is what gets typed. KanaMode is shared
// program state, so the typing tests set it before they ask for the keys of a text.
class ShippedQuestions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramState();
        ShippedData::LoadKeyMaps();
        list_ = ShippedData::Lines("Env/QList.dat");
    }
    void TearDown() override { ResetProgramState(); }

    std::vector<std::string> list_;
};

TEST_F(ShippedQuestions, ListNamesExistingFilesUnderDistinctTitles)
{
    // Stops the test here on a short list: with no entries the loop below would pass without
    // checking anything.
    ASSERT_GE(list_.size(), 8u);
    std::set<std::string> titles;
    for (const auto& entry : list_) {
        const std::string title = EntryTitle(entry), path = EntryPath(entry);
        EXPECT_FALSE(title.empty()) << U8(entry);
        // insert() gives false when the title is already in the set, so the second entry of a pair
        // is the one reported.
        EXPECT_TRUE(titles.insert(title).second) << "twice: " << U8(title);
        // rfind with position 0 can match only at the start, so 0 means "has this prefix" and
        // anything else fails.
        EXPECT_EQ(path.rfind("Quest/", 0), 0u) << U8(entry);
        EXPECT_TRUE(TextFile::FileExists(std::string(LORVAN_SOURCE_DATA "/") + path)) << path;
    }
}

// The titles number the questions in the order of learning: 01, 02, ... and a blank.
TEST_F(ShippedQuestions, TitlesAreNumberedInListOrder)
{
    for (size_t i = 0; i < list_.size(); ++i) {
        char number[8];
        // Index 0 gives "01 " and index 9 gives "10 ". The closing blank keeps a title that starts
        // with "100" from passing as number 10.
        std::snprintf(number, sizeof number, "%02zu ", i + 1);
        EXPECT_EQ(EntryTitle(list_[i]).rfind(number, 0), 0u) << U8(list_[i]);
    }
}

// Every line of every listed question fits the window (typed text and display text) and can be
// typed in both input modes with the keys that the trainer shows, each a key of the keyboard.
TEST_F(ShippedQuestions, EveryLineFitsTheWindowAndIsTypedWithTheShownKeys)
{
    for (const auto& entry : list_) {
        const std::string path = EntryPath(entry);
        const auto lines = FilterQuestLines(ShippedData::Lines(path));
        EXPECT_FALSE(lines.empty()) << path;
        for (const auto& line : lines) {
            // Without a tab, find() gives npos: substr(0, npos) is then the whole line. The
            // display text needs its own check, because npos + 1 wraps to 0 and would copy the
            // whole line.
            const size_t tab = line.find('\t');
            const std::string text = line.substr(0, tab);
            const std::string display = tab == std::string::npos ? "" : line.substr(tab + 1);
            EXPECT_LE(text.size(), 40u) << path << ": " << U8(text); // 20 full-width characters
            EXPECT_LE(display.size(), 40u) << path << ": " << U8(display);
            for (const bool kana : {false, true}) {
                // Must stand before the calls below, since the keys for one text differ between
                // the two modes.
                KanaMode = kana;
                EXPECT_EQ(ShippedData::UnsupportedUnits(text), std::vector<std::string>{})
                    << path << ": " << U8(text) << " kana " << kana;
                const std::string keys = ShippedData::ShownKeys(text);
                // One byte is one key. Half-width kana lie above 0x7F, where a plain char may be
                // negative, hence the cast to unsigned char.
                for (const char key : keys)
                    EXPECT_TRUE(ShippedData::KeyboardGives(static_cast<unsigned char>(key)))
                        << path << ": " << U8(text) << " needs " << U8(std::string(1, key))
                        << " kana " << kana;
                // Feeds the shown keys back in as strokes; an empty result is the pass.
                EXPECT_EQ(ShippedData::TypeThrough(text, keys), "")
                    << path << ": " << U8(text) << " kana " << kana;
            }
        }
    }
}

// The first lessons of each input mode use only the rows of keys that they have introduced.
TEST_F(ShippedQuestions, RowLessonsUseOnlyTheirRows)
{
    // The sets grow from lesson to lesson, and the blank in the home row is carried into each
    // later set of its mode.
    const std::string romajiHome = "asdfghjkl; ", romajiUpper = romajiHome + "qwertyuiop";
    // S() turns each half-width kana into a single byte, so that a key can be looked up with
    // find() below.
    const std::string kanaHome = S("ﾁﾄｼﾊｷｸﾏﾉﾘﾚｹﾑ "), kanaUpper = kanaHome + S("ﾀﾃｲｽｶﾝﾅﾆﾗｾﾞﾟ");
    const std::string kanaLower = kanaUpper + S("ﾂｻｿﾋｺﾐﾓﾈﾙﾒﾛ");
    const struct {
        const char* path;
        bool kana;
        std::string keys;
    } lessons[] = {
        {"Quest/01_home_romaji.txt", false, romajiHome},
        {"Quest/02_upper_row.txt", false, romajiUpper},
        {"Quest/03_lower_row.txt", false, romajiUpper + "zxcvbnm,./"},
        {"Quest/25_kana_home.txt", true, kanaHome},
        {"Quest/26_kana_upper.txt", true, kanaUpper},
        {"Quest/27_kana_lower.txt", true, kanaLower},
        {"Quest/28_kana_number.txt", true, kanaLower + S("ﾇﾌｱｳｴｵﾔﾕﾖﾜﾎﾍｰｦ")},
    };
    for (const auto& lesson : lessons) {
        const auto entry = std::find_if(list_.begin(), list_.end(), [&](const std::string& e) {
            return EntryPath(e) == lesson.path;
        });
        // The entry is dereferenced next, so a lesson that is not in the list must end the test
        // here.
        ASSERT_NE(entry, list_.end()) << lesson.path;
        EXPECT_NE(EntryTitle(*entry).find(S(lesson.kana ? "（かな入力）" : "（ローマ字）")),
                  std::string::npos)
            << U8(*entry);
        // Unlike the test of all lines, a lesson is checked only in the mode it teaches.
        KanaMode = lesson.kana;
        const auto lines = FilterQuestLines(ShippedData::Lines(lesson.path));
        EXPECT_FALSE(lines.empty()) << lesson.path;
        for (const auto& line : lines) {
            const std::string text = line.substr(0, line.find('\t'));
            // A "q" in the first romaji lesson fails, since its set is the home row; in the second
            // lesson it passes.
            for (const char key : ShippedData::ShownKeys(text))
                EXPECT_NE(lesson.keys.find(key), std::string::npos)
                    << lesson.path << ": " << U8(text) << " needs " << U8(std::string(1, key));
        }
    }
}

} // namespace
