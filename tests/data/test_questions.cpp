// The shipped question list and questions: every entry names a file, every line can be typed.
#include "ShippedData.h"
#include "TestSupport.h"
#include "Utils.h"
#include "platform/TextFile.h"

#include <gtest/gtest.h>
#include <set>

using namespace Utils;

namespace {

class ShippedQuestions : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        ShippedData::LoadKeyMaps();
        list_ = ShippedData::Lines("Env/QList.dat");
    }
    void TearDown() override { ResetProgramState(); }

    std::vector<std::string> list_;
};

TEST_F(ShippedQuestions, ListNamesExistingFilesUnderDistinctTitles) {
    ASSERT_GE(list_.size(), 8u);
    std::set<std::string> titles;
    for (const auto &entry : list_) {
        const std::string title = EntryTitle(entry), path = EntryPath(entry);
        EXPECT_FALSE(title.empty()) << U8(entry);
        EXPECT_TRUE(titles.insert(title).second) << "twice: " << U8(title);
        EXPECT_EQ(path.rfind("Quest/", 0), 0u) << U8(entry);
        EXPECT_TRUE(TextFile::FileExists(std::string(LORVAN_SOURCE_DATA "/") + path)) << path;
    }
}

TEST_F(ShippedQuestions, EveryLineFitsTheWindowAndBothKeyMapsCoverIt) {
    for (const auto &entry : list_) {
        const std::string path = EntryPath(entry);
        const auto lines = FilterQuestLines(ShippedData::Lines(path));
        EXPECT_FALSE(lines.empty()) << path;
        for (const auto &line : lines) {
            const std::string text = line.substr(0, line.find('\t'));
            EXPECT_LE(text.size(), 40u) << path << ": " << U8(text); // 20 full-width characters
            for (const bool kana : {false, true}) {
                KanaMode = kana;
                EXPECT_EQ(ShippedData::UnsupportedUnits(text), std::vector<std::string>{})
                    << path << ": " << U8(text) << " kana " << kana;
            }
        }
    }
}

} // namespace
