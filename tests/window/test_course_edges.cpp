// Rough edges of the course and the records met in real use: the weak-spot drill with records
// off, the counters after a generated question, the timed tests, resuming the course.
#include "FormFixture.h"

#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "store/Utils.h"
#include "ui/CourseMenu.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using namespace Utils;

namespace {

class WeakDrillRecordsOff : public ::testing::Test {
protected:
    WeakDrillRecordsOff()
        : f({{S("あ"), "a"}, {S("し"), "si", "shi"}, {S("か"), "ka"}},
            {{S("基礎"), {S("あし")}}, {S("単語"), {S("しか")}}})
    {
        f.boxes.Clear();
        RecordSave = false;
        f.Form().ChooseQuest(S("単語")); // the question in hand
        EXPECT_EQ(QuestTitle, S("単語"));
    }
    std::string StoredRecord() const
    {
        return IniFile(f.folder.File("Env/Lorvan.ini")).ReadString("Env", "Record", "");
    }

    FormFixture f;
};

TEST_F(WeakDrillRecordsOff, KeepsTheQuestionInHandAndOffersToSaveRecords)
{
    f.boxes.answer = false;
    f.Form().mnuWeakDrill->trigger();
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Question);
    EXPECT_EQ(f.boxes.boxes[0].text,
              "苦手練習には、記録を保存して練習したときのキーごとの統計が要ります。\r\n\r\n"
              "練習の記録を保存しない設定になっています。記録を保存する設定にしますか？");
    EXPECT_EQ(QuestTitle, S("単語"));
    EXPECT_EQ(QuestLines, (std::vector<std::string>{S("しか")}));
    EXPECT_FALSE(RecordSave);
    EXPECT_NE(StoredRecord(), "1");
}

TEST_F(WeakDrillRecordsOff, YesTurnsRecordsOnAsTheRecordsWindowDoes)
{
    f.boxes.answer = true;
    f.Form().mnuWeakDrill->trigger();
    ASSERT_EQ(f.boxes.boxes.size(), 2u);
    EXPECT_EQ(f.boxes.boxes[1].kind, Dialogs::BoxKind::Information);
    EXPECT_EQ(f.boxes.boxes[1].text,
              "記録を保存する設定にしました。次に最後まで打った練習から記録されます。");
    EXPECT_TRUE(RecordSave);
    EXPECT_EQ(StoredRecord(), "1");
    EXPECT_EQ(QuestTitle, S("単語"));
}

TEST_F(WeakDrillRecordsOff, InCdrModeItIsOnlyToldThatNothingIsSaved)
{
    CdrMode = true;
    f.Form().mnuWeakDrill->trigger();
    CdrMode = false;
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Information);
    EXPECT_EQ(f.boxes.boxes[0].text,
              "苦手練習には、記録を保存して練習したときのキーごとの統計が要ります。\r\n\r\n"
              "CD-Rモードでは、練習の記録は保存されません。");
    EXPECT_EQ(QuestTitle, S("単語"));
}

} // namespace
