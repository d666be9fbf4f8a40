// Every line the course generates fits the white strip of the window at its default size, in the
// fonts the window shows it in; a question file's own long lines are left as they are.
#include "FormFixture.h"

#include "core/Course.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "store/Utils.h"
#include "ui/CourseMenu.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <gtest/gtest.h>

using namespace Utils;

namespace {

// Measures the course's text in pixels against the strip that shows it. The fixture copies the
// shipped word list and sentence files into its folder and sets the window's size; the tests then
// pass question lines to Overruns, which returns an empty string for a line that fits and a
// description for one that does not. A line built to be too long shows that the measure can fail.
std::string Shipped(const std::string& relative)
{
    return TextFile::ReadBytes(std::string(LORVAN_SOURCE_DATA "/") + relative);
}

class CourseLines : public ::testing::Test {
protected:
    CourseLines()
        : f(ShippedRows("Env/rKeyMap.dat"), {{S("長い行"), {LongLine()}}},
            ShippedRows("Env/kKeyMap.dat"))
    {
    }
    void SetUp() override
    {
        f.folder.Write("Course/Words.txt", Shipped("Course/Words.txt"));
        for (const char* file :
             {"14_sentences.txt", "15_conversation.txt", "16_daily_life.txt", "17_prose_lamp.txt",
              "18_prose_bakery.txt", "19_prose_library.txt", "20_prose_bicycle.txt",
              "24_learners_sentences.txt", "32_kana_sentences.txt"})
            f.folder.Write(std::string("Quest/") + file, Shipped(std::string("Quest/") + file));
        // ASSERT is possible here because SetUp returns void.
        ASSERT_TRUE(f.Show());
        f.Form().SetOuterSize(600, 430);
    }
    static std::string LongLine()
    {
        std::string line;
        // Four full-width characters, 30 times: 120 in all, which would fit 600 pixels only at 5
        // pixels each.
        for (int i = 0; i < 30; ++i)
            line += S("あいう　");
        return line;
    }
    // The widths, in pixels, by which the halves of a question line overrun the strip.
    std::string Overruns(const std::string& line)
    {
        const std::size_t tab = line.find('\t');
        const QString typed = Cp932::ToUnicode(line.substr(0, tab));
        // Without a tab the same text is typed and shown, so it is measured in both fonts.
        const QString shown =
            tab == std::string::npos ? typed : Cp932::ToUnicode(line.substr(tab + 1));
        const int strip = f.Form().LabelBack->width();
        const int typedWidth = QFontMetrics(f.Form().LabelText->font()).horizontalAdvance(typed);
        const int shownWidth =
            QFontMetrics(f.Form().LabelQuestText->font()).horizontalAdvance(shown);
        // A line exactly as wide as the strip still fits.
        if (typedWidth <= strip && shownWidth <= strip)
            return {};
        return U8(line) + " (" + std::to_string(typedWidth) + ", " + std::to_string(shownWidth) +
               " of " + std::to_string(strip) + " px)\n";
    }

    FormFixture f;
};

TEST_F(CourseLines, EveryGeneratedLessonsLinesFitTheStripAtTheDefaultWindowSize)
{
    // If the window had not taken this size, the widths below would prove nothing about the
    // default.
    ASSERT_EQ(f.Form().OuterSize(), QSize(600, 430));
    for (const InputMode track : {InputMode::Romaji, InputMode::Kana}) {
        QMenu* stages = f.Form().CourseLessons()->TrackMenu(track);
        for (int stage = 0; stage < static_cast<int>(Course::Plan(track).size()); ++stage)
            for (int lesson = 0; lesson < Course::LessonsPerStage; ++lesson) {
                stages->actions()[stage]->menu()->actions()[lesson]->trigger();
                // An empty question would otherwise pass, having no line to overrun.
                ASSERT_FALSE(QuestLines.empty()) << U8(QuestTitle);
                // Collected over the whole lesson, so one failure names each line that is too
                // wide.
                std::string overruns;
                for (const std::string& line : QuestLines)
                    overruns += Overruns(line);
                EXPECT_EQ(overruns, "") << U8(QuestTitle);
            }
    }
    for (const int minutes : Course::TestMinutes) {
        f.Form().CourseLessons()->ChooseTest(minutes);
        std::string overruns;
        for (const std::string& line : QuestLines)
            overruns += Overruns(line);
        EXPECT_EQ(overruns, "") << U8(QuestTitle);
    }
}

TEST_F(CourseLines, AQuestionFilesOwnLongLineIsKeptWhole)
{
    EXPECT_EQ(QuestLines, std::vector<std::string>{LongLine()});
    // Proves that the kept line really is too wide; otherwise the check above would say nothing
    // about long lines.
    EXPECT_FALSE(Overruns(LongLine()).empty());
}

} // namespace
