// Writes that fail under the real window: the user sees the box, and the file on disk stays whole.
#include "FormFixture.h"

#include "platform/TextFile.h"
#include "store/Records.h"
#include "store/Utils.h"
#include "ui/Setting.h"

#include <QAction>
#include <QCoreApplication>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Utils;
using TextFile::WriteFault;
using Kind = TextFile::WriteFaultKind;

namespace {

class FaultScope {
public:
    explicit FaultScope(const WriteFault& fault) { TextFile::SetWriteFaultForTesting(fault); }
    ~FaultScope() { TextFile::SetWriteFaultForTesting({}); }
};

// A menu command as the user gives it: delivered through the application, whose guard reports
// what the handler lets through.
void Choose(QAction* item)
{
    QMetaObject::invokeMethod(item, &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::processEvents();
}

const WriteFault DiskFullMidway{Kind::NoSpace, 0, 6};

} // namespace

TEST(FaultsWindow, AWindowSizeThatCannotBeSavedIsReportedAndTheSettingsStay)
{
    FormFixture f({{S("あ"), "a"}}, {{S("一"), {S("あ")}}});
    const std::string ini = f.folder.Read("Env/Lorvan.ini");
    f.boxes.Clear();
    {
        FaultScope fault(DiskFullMidway);
        Choose(f.Form().mnuWindSize);
    }
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Error);
    EXPECT_EQ(f.boxes.boxes[0].caption, "Lorvan...");
    EXPECT_EQ(f.boxes.boxes[0].text, U8(f.folder.File("Env/Lorvan.ini")) + " に書き込めません.");
    EXPECT_EQ(f.folder.Read("Env/Lorvan.ini"), ini);

    // With room on the disk again the same command saves and says so.
    f.boxes.Clear();
    Choose(f.Form().mnuWindSize);
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Information);
    EXPECT_NE(f.folder.Read("Env/Lorvan.ini").find("[Wind]"), std::string::npos);
}

TEST(FaultsWindow, ARecordThatCannotBeWrittenIsReportedAndTheLogAndResultStay)
{
    FormFixture f({{S("あ"), "a"}}, {{S("一"), {S("ああ")}}});
    RecordSave = true;
    std::string log = RecordLogHeader() + "\r\n";
    for (int i = 1; i <= 100; ++i)
        log += "R" + std::to_string(i) + "\r\n";
    f.folder.Write("Lorvan.csv", log);
    f.boxes.Clear();
    f.Form().mnuStartClick();
    {
        FaultScope fault({Kind::AtCommit});
        f.Form().FormKeyPress('a');
        f.Form().FormKeyPress('a');
        f.Form().WaitForRecords(); // the writes follow the result on screen
    }
    EXPECT_FALSE(f.Run().Playing());
    EXPECT_EQ(f.folder.Read("Lorvan.csv"), log);
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Error);
    EXPECT_EQ(f.boxes.boxes[0].text.rfind("タイピング記録中のエラー。", 0), 0u);
    EXPECT_EQ(FormFixture::Text(f.Form().LabelNextChar), "ミス:0回 (120打/分) 0分0秒");
    // The history, written after the result is shown, leaves out the run the log lacks.
    f.Form().WaitForRecords();
    EXPECT_FALSE(f.folder.Exists("Lorvan.db"));
    EXPECT_EQ(f.boxes.boxes.size(), 1u);

    // The next run is recorded in both.
    f.Form().mnuStartClick();
    f.Form().FormKeyPress('a');
    f.Form().FormKeyPress('a');
    f.Form().WaitForRecords();
    EXPECT_TRUE(f.folder.Exists("Lorvan.db"));
    EXPECT_EQ(f.boxes.boxes.size(), 1u);
}

TEST(FaultsWindow, AListThatCannotBeRelocatedAtStartUpIsReportedAndStays)
{
    TempProgramFolder folder;
    BoxRecorder boxes;
    folder.Write("Env/rKeyMap.dat", "a\ta\r\n");
    folder.Write("Quest/q.txt", "a\r\n");
    const std::string list = "Q\t/old/Quest/q.txt\r\n";
    folder.Write("Env/QList.dat", list);
    folder.Write("Env/Lorvan.ini", "[App]\r\nPath=/old/\r\n");
    FaultScope fault(DiskFullMidway);
    TForm1 form;
    EXPECT_EQ(folder.Read("Env/QList.dat"), list);
    std::vector<Dialogs::BoxKind> kinds;
    for (const auto& box : boxes.boxes)
        kinds.push_back(box.kind);
    // The missing kana map warns, then the failed list write. The new folder is not recorded
    // (the next start relocates again), so no moved-program warning follows.
    ASSERT_EQ(kinds,
              (std::vector<Dialogs::BoxKind>{Dialogs::BoxKind::Warning, Dialogs::BoxKind::Error}));
    EXPECT_EQ(boxes.boxes[1].text.rfind("アプリ移動対応処理のエラー：\r", 0), 0u);
    EXPECT_EQ(folder.Read("Env/Lorvan.ini"), "[App]\r\nPath=/old/\r\n");
    // The question is read from the relocated path held in memory.
    EXPECT_EQ(QuestLines, std::vector<std::string>{"a"});
    EXPECT_EQ(form.LabelText->text().toStdString(), "「F5」でゲームを開始します。");
}

TEST(FaultsWindow, AListThatCannotBeSavedFromTheOptionsStaysAndTheDialogStaysOpen)
{
    FormFixture f({{S("あ"), "a"}}, {{S("一"), {S("あ")}}, {S("二"), {S("ああ")}}});
    const std::string list = f.folder.Read("Env/QList.dat");
    const std::string ini = f.folder.Read("Env/Lorvan.ini");
    f.boxes.Clear();
    TfrmSetting dialog(&f.Form(), f.Form().InHand());
    dialog.show();
    QListView* titles = dialog.ListQuest;
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      titles->visualRect(titles->model()->index(0, 0)).center());
    dialog.btnQuestDel->click();
    {
        FaultScope fault(DiskFullMidway);
        dialog.btnSetting->click();
    }
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Error);
    EXPECT_EQ(f.boxes.boxes[0].text,
              "ファイル " + U8(f.folder.File("Env/QList.dat")) + " を作成できません.");
    EXPECT_EQ(f.folder.Read("Env/QList.dat"), list);
    EXPECT_EQ(f.folder.Read("Env/Lorvan.ini"), ini);
    EXPECT_EQ(QuestList.size(), 2u);
    EXPECT_TRUE(dialog.isVisible());
}
