// Rough edges of the course and the records met in real use: the weak-spot drill with records
// off, the counters after a generated question, the timed tests, resuming the course.
#include "FormFixture.h"

#include "core/Course.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "store/CourseMaterial.h"
#include "store/Utils.h"
#include "ui/CourseMenu.h"
#include "ui/MenuStyle.h"
#include "ui/RecordsWindow.h"
#include "ui/Setting.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeySequence>
#include <QMenu>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace Utils;

namespace {

// Drives the real main window through FormFixture and checks what the user would meet in corner
// cases of the course: message boxes, labels, the records table, and globals such as QuestTitle
// and RecordSave. The tests act by menu triggers, key clicks or calls on the course menu, then
// read the list of boxes the fixture collected; clearing that list first makes its size an exact
// count. Timed tests are ended by calling EndTest, so nothing waits out a real minute. The last
// tests render menus into a paint device that keeps only their text, to catch shortened items.
class WeakDrillRecordsOff : public ::testing::Test {
protected:
    WeakDrillRecordsOff()
        : f({{S("あ"), "a"}, {S("し"), "si", "shi"}, {S("か"), "ka"}},
            {{S("基礎"), {S("あし")}}, {S("単語"), {S("しか")}}})
    {
        // Drops whatever boxes the start-up raised, so that the counts in the tests begin at zero.
        f.boxes.Clear();
        RecordSave = false;
        // The second question is chosen rather than the first, so the title checks can tell a
        // question that was kept from a reload of the first one.
        f.Form().ChooseQuest(S("単語")); // the question in hand
        // EXPECT and not ASSERT: an ASSERT returns from its function, which a constructor does not
        // allow.
        EXPECT_EQ(QuestTitle, S("単語"));
    }
    std::string StoredRecord() const
    {
        // Opens the settings file anew on each call, so it shows what was stored and not what the
        // RecordSave global holds. A missing key reads as an empty string.
        return IniFile(f.folder.File("Env/Lorvan.ini")).ReadString("Env", "Record", "");
    }

    FormFixture f;
};

TEST_F(WeakDrillRecordsOff, KeepsTheQuestionInHandAndOffersToSaveRecords)
{
    // The answer must be set before the trigger, because the box is raised and answered while
    // trigger() runs.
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
    // Compared as "not 1", so a key that was never written passes as well as one that says off.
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
    // Yes changes only the setting: no drill is loaded, and the question in hand stays.
    EXPECT_EQ(QuestTitle, S("単語"));
}

TEST_F(WeakDrillRecordsOff, InCdrModeItIsOnlyToldThatNothingIsSaved)
{
    CdrMode = true;
    f.Form().mnuWeakDrill->trigger();
    // The global is put back before the first check. A failing ASSERT leaves the test at once and
    // would otherwise carry the mode into later tests.
    CdrMode = false;
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    // RecordSave is off here too, yet no question is asked: CD-R mode takes precedence over the
    // offer to save records.
    EXPECT_EQ(f.boxes.boxes[0].kind, Dialogs::BoxKind::Information);
    EXPECT_EQ(f.boxes.boxes[0].text,
              "苦手練習には、記録を保存して練習したときのキーごとの統計が要ります。\r\n\r\n"
              "CD-Rモードでは、練習の記録は保存されません。");
    EXPECT_EQ(QuestTitle, S("単語"));
}

// The IME toolbar option is kept for the settings file; its tooltip and the help say that it
// changes nothing visible here.
TEST(ImeToolbarOption, ItsTooltipAndTheHelpSayItChangesNothingVisible)
{
    FormFixture f({{S("あ"), "a"}}, {{S("一"), {S("あ")}}});
    TfrmSetting d(&f.Form(), f.Form().InHand());
    const std::string says = "Linux では見えるものは何も変わりません。";
    EXPECT_NE(d.ckImeView->toolTip().toStdString().find(says), std::string::npos)
        << d.ckImeView->toolTip().toStdString();
    QString help = QString::fromUtf8(
        TextFile::ReadBytes(std::string(LORVAN_SOURCE_DATA) + "/Help.html").c_str());
    // The help's source may break the sentence over several lines; with each run of white space
    // made one space, the search still finds it.
    help.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    const qsizetype row = help.indexOf(QStringLiteral("<td>IMEツールバー表示"));
    ASSERT_NE(row, -1);
    // Cuts out the text from the option's cell to the end of its table row, so the same sentence
    // elsewhere in the help does not count.
    const QString item = help.mid(row, help.indexOf(QStringLiteral("</tr>"), row) - row);
    EXPECT_TRUE(item.contains(QString::fromStdString(says))) << item.toStdString();
}

// A window with the shipped key maps and the course's word list.
class CourseEdges : public ::testing::Test {
protected:
    CourseEdges()
        : f(ShippedRows("Env/rKeyMap.dat"), {{S("基礎"), {S("あい"), S("いあ")}}},
            ShippedRows("Env/kKeyMap.dat"))
    {
        f.folder.Write("Course/Words.txt",
                       TextFile::ReadBytes(std::string(LORVAN_SOURCE_DATA) + "/Course/Words.txt"));
        f.boxes.Clear();
    }
    // Types the run to its end with the keys the window shows, `wrongFirst` misses before each.
    void TypeRun(int wrongFirst)
    {
        QTest::keyClick(&f.Form(), Qt::Key_F5);
        // An ASSERT in this helper ends only the helper; the test that called it goes on.
        ASSERT_TRUE(f.Run().Playing());
        // The guard bounds the loop: a run that never ends fails at the check below instead of
        // hanging.
        for (int guard = 0; guard < 20000 && f.Run().Playing(); ++guard) {
            // 'q' is a miss only where the text does not ask for it. The tests that want misses
            // type 基礎, whose lines need just the kana あ and い.
            for (int miss = 0; miss < wrongFirst; ++miss)
                QTest::keyClick(&f.Form(), 'q');
            // The next key is asked for again on every pass, since each hit moves the run on.
            QTest::keyClick(&f.Form(), static_cast<char>(f.Run().NextKey()[0]));
        }
        ASSERT_FALSE(f.Run().Playing());
    }

    FormFixture f;
};

TEST_F(CourseEdges, AGeneratedQuestionShowsNoCounterOfTheLastRun)
{
    ASSERT_TRUE(f.Show());
    const std::string fresh = FormFixture::Text(f.Form().LabelNextChar);
    EXPECT_EQ(fresh, "ミス:0回 (0打/分) 0分0秒");
    // One question of each generated kind, a lesson and a timed test. Both are loaded straight
    // after a finished run with misses, when the counter label has something to reset.
    const std::vector<std::function<void()>> generated = {
        [this] { f.Form().CourseLessons()->ChooseLesson(InputMode::Romaji, 0, 0); },
        [this] { f.Form().CourseLessons()->ChooseTest(1); },
    };
    for (const auto& load : generated) {
        f.Form().ChooseQuest(S("基礎"));
        TypeRun(1);
        // Without this the test could pass for nothing: if the run had left the label unchanged,
        // the comparison after the load would hold anyway.
        ASSERT_NE(FormFixture::Text(f.Form().LabelNextChar), fresh);
        load();
        // Built after the load, because it counts the new question's lines: with 12 lines the
        // status must end in "0/12  0秒  0タイプ".
        const std::string lines = "0/" + std::to_string(QuestLines.size()) + "  0秒  0タイプ";
        EXPECT_EQ(f.Status(), U8(QuestTitle) + " " + lines);
        EXPECT_EQ(FormFixture::Text(f.Form().LabelNextChar), fresh) << U8(QuestTitle);
        f.boxes.Clear();
    }
}

// The fastest typists reach about 1,000 to 1,500 keystrokes a minute.
constexpr std::size_t FastestKeysPerMinute = 1500;

TEST_F(CourseEdges, ATimedTestHoldsMoreThanTheFastestLearnerTypesInItsTime)
{
    const Course::Generator generator(InputMode::Romaji, RomaKeyMap,
                                      Course::LoadMaterial().material);
    for (const int minutes : Course::TestMinutes) {
        f.Form().CourseLessons()->ChooseTest(minutes);
        std::size_t strokes = 0;
        // Only the part before the tab is typed; the rest is the form shown. Without a tab, find
        // gives npos and substr takes the whole line.
        for (const std::string& line : QuestLines)
            strokes += generator.Cut(line.substr(0, line.find('\t'))).keys.size();
        // The bar grows with the length: one minute needs over 1,500 keystrokes, five would need
        // over 7,500. A shorter text could be typed through before the clock, and such a run
        // leaves no test result.
        EXPECT_GT(strokes, FastestKeysPerMinute * static_cast<std::size_t>(minutes))
            << U8(QuestTitle);
    }
}

TEST_F(CourseEdges, ATestEndedByTheClockReachesTheHistoryAndTheRecordsWindow)
{
    RecordSave = true;
    ASSERT_TRUE(f.Show());
    CourseMenu& course = *f.Form().CourseLessons();
    course.ChooseTest(1);
    const std::string title = QuestTitle;
    QTest::keyClick(&f.Form(), Qt::Key_F5);
    // The speed is taken over the test's nominal length, not over the moment these clicks take:
    // 120 hits in a one-minute test give 120.0 a minute, and the records show 1分0秒.
    for (int i = 0; i < 120; ++i)
        QTest::keyClick(&f.Form(), static_cast<char>(f.Run().NextKey()[0]));
    // One minute in milliseconds. It shows that the keystrokes set the clock before EndTest stands
    // in for its timeout.
    ASSERT_EQ(course.TestClockMs(), 60'000);
    course.EndTest(); // as the clock's timeout does
    EXPECT_FALSE(f.Run().Playing());
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_NE(f.boxes.boxes[0].text.find("120.0打/分、正確さ 100.0%。このテストの最初の記録です。"),
              std::string::npos)
        << f.boxes.boxes[0].text;
    // The records window is built only after this wait, so that its table is filled with the
    // finished run already stored.
    f.Form().WaitForRecords();
    TfrmRecords records(&f.Form());
    const QAbstractItemModel* runs = records.GridRecords->model();
    ASSERT_EQ(runs->rowCount(), 1);
    EXPECT_EQ(runs->index(0, TfrmRecords::ColTitle).data().toString().toStdString(), U8(title));
    EXPECT_EQ(runs->index(0, TfrmRecords::ColSpeed).data().toString().toStdString(), "120");
    EXPECT_EQ(runs->index(0, TfrmRecords::ColSeconds).data().toString().toStdString(), "1分0秒");
}

TEST_F(CourseEdges, ATestTypedThroughBeforeTheClockIsNoTestResult)
{
    ASSERT_TRUE(f.Show());
    CourseMenu& course = *f.Form().CourseLessons();
    course.ChooseTest(1);
    TypeRun(0);
    // Runs pending events before counting, so that a box left to the event loop is seen too.
    QApplication::processEvents();
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_EQ(f.boxes.boxes[0].text, "テストの文を時間より前に打ち終えました。テストの結果は、"
                                     "時間いっぱい打ったときだけ残します。");
    // No best was kept: the next test ended by the clock is the first result.
    f.boxes.Clear();
    course.ChooseTest(1);
    QTest::keyClick(&f.Form(), Qt::Key_F5);
    for (int i = 0; i < 60; ++i)
        QTest::keyClick(&f.Form(), static_cast<char>(f.Run().NextKey()[0]));
    course.EndTest();
    ASSERT_EQ(f.boxes.boxes.size(), 1u);
    EXPECT_NE(f.boxes.boxes[0].text.find("このテストの最初の記録です。"), std::string::npos)
        << f.boxes.boxes[0].text;
}

// The course menu's first item resumes the course in one step, by a shortcut of its own.
TEST_F(CourseEdges, TheFirstItemOfTheCourseMenuContinuesWithTheNextLesson)
{
    ASSERT_TRUE(f.Show());
    QMenu* course = f.Form().findChild<QMenu*>(QStringLiteral("mnuCourse"));
    ASSERT_NE(course, nullptr);
    // value(0) gives a null pointer for an empty menu instead of reading out of range, and the
    // next check then fails cleanly.
    QAction* resume = course->actions().value(0);
    ASSERT_EQ(resume, f.Form().CourseLessons()->ContinueItem());
    EXPECT_EQ(resume->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    // Qt triggers neither action when two active ones share a shortcut, so every other action of
    // the window is compared.
    for (QAction* other : f.Form().findChildren<QAction*>())
        if (other != resume && !other->shortcut().isEmpty())
            EXPECT_NE(other->shortcut(), resume->shortcut()) << other->text().toStdString();

    // The menu is never opened here; the signal is sent by hand so that the item's text is brought
    // up to date before it is read.
    emit course->aboutToShow();
    EXPECT_EQ(resume->text().toStdString(), "続ける: 1-1 母音と n（ローマ字入力）");
    QTest::keyClick(&f.Form(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(U8(QuestTitle).rfind("コース（ローマ字入力）1-1", 0), 0u) << U8(QuestTitle);
    TypeRun(0); // passed: 1-2 is next
    QApplication::processEvents();
    f.boxes.Clear();

    // Another question in hand, and a new start of the program: one step back to 1-2.
    f.Restart();
    ASSERT_TRUE(f.Show());
    // Looked up again because the restart replaced the window, and the earlier pointer belonged to
    // the old one.
    course = f.Form().findChild<QMenu*>(QStringLiteral("mnuCourse"));
    emit course->aboutToShow();
    EXPECT_EQ(f.Form().CourseLessons()->ContinueItem()->text().toStdString(),
              "続ける: 1-2 母音と n（ローマ字入力）");
    EXPECT_EQ(U8(QuestTitle), "基礎"); // the start-up question stays
    QTest::keyClick(&f.Form(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(U8(QuestTitle).rfind("コース（ローマ字入力）1-2", 0), 0u) << U8(QuestTitle);
    EXPECT_TRUE(f.boxes.boxes.empty());
}

// The texts a widget draws, as its style hands them to the painter.
class DrawnTexts : public QPaintDevice {
public:
    explicit DrawnTexts(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const QStringList& Texts() const { return engine_.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmDepth:
            return 32;
        // At 96 dots per inch a 12-point font is 12 / 72 * 96 = 16 pixels.
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        // Qt reads this ratio as a scaled integer, so a ratio of 1 is the scale itself.
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(AllFeatures) {}
        // Must be true, or the painter refuses to start and no text arrives.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&,
                       Qt::ImageConversionFlags) override
        {
        }
        // Called once per piece of text, in drawing order; one label may come in several pieces.
        // The other drawing calls are dropped.
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        Type type() const override { return User; }
        QStringList texts;
    };
    QSize size_;
    // Mutable because paintEngine() is const but has to return a pointer through which the painter
    // changes the engine.
    mutable Engine engine_;
};

// Fusion with a 12-point Latin menu font, as a desktop's Qt settings tool sets it up: the check
// items' text must still be drawn whole.
TEST(CourseMenuLook, TheKanaGuideItemIsDrawnWholeUnderALargerMenuFont)
{
    // The name is kept, not the pointer: setStyle deletes the application's previous style.
    const QString style = QApplication::style()->name();
    const QFont menuFont = QApplication::font("QMenu");
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 12), "QMenu");
    QStringList drawn; // the texts of each menu, joined: a text comes in runs of one script
    {
        // The window lives only in this block, so it is gone before the font and style are put
        // back.
        FormFixture f({{S("あ"), "a"}}, {{S("一"), {S("あ")}}});
        QMenu* course = f.Form().findChild<QMenu*>(QStringLiteral("mnuCourse"));
        ASSERT_NE(course, nullptr);
        std::vector<QMenu*> menus = {course};
        for (const InputMode track : {InputMode::Romaji, InputMode::Kana}) {
            QMenu* stages = f.Form().CourseLessons()->TrackMenu(track);
            menus.push_back(stages);
            for (QAction* stage : stages->actions())
                menus.push_back(stage->menu());
        }
        for (QMenu* menu : menus) {
            // The order matters: the signal may change the texts, adjustSize fits the menu to
            // them, and only then does the device take the menu's size.
            emit menu->aboutToShow();
            menu->adjustSize();
            DrawnTexts texts(menu->size());
            menu->render(&texts);
            drawn << texts.Texts().join(QString());
        }
    }
    QApplication::setFont(menuFont, "QMenu");
    QApplication::setStyle(style);
    ASSERT_FALSE(drawn.isEmpty());
    // The course menu was put in the list first, so front() is its text. The "&" of "(&G)" marks
    // the shortcut letter and is not drawn.
    EXPECT_TRUE(drawn.front().contains(QStringLiteral("カナ入力のキー案内(G)")))
        << drawn.front().toStdString();
    // U+2026 is the ellipsis Qt puts in when it shortens a text that does not fit.
    for (const QString& menu : drawn)
        EXPECT_FALSE(menu.contains(QChar(0x2026))) << menu.toStdString();
}

// The course menu's check item as it was its widest item, before the item that continues the
// course came first: drawn whole under the same style and font.
TEST(CourseMenuLook, ACheckItemThatIsTheWidestIsDrawnWhole)
{
    const QString style = QApplication::style()->name();
    const QFont menuFont = QApplication::font("QMenu");
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 12), "QMenu");
    QString drawn;
    {
        // Declared before the menu, so it outlives it; a widget does not own the style given to
        // it.
        CheckColumnRoomStyle room;
        QMenu menu;
        menu.setStyle(&room);
        menu.addAction(QStringLiteral("言葉の意味(&M)"));
        menu.addAction(QStringLiteral("カナ入力のキー案内(&G)"))->setCheckable(true);
        menu.addMenu(QStringLiteral("ローマ字入力(&R)"));
        menu.adjustSize();
        DrawnTexts texts(menu.size());
        menu.render(&texts);
        drawn = texts.Texts().join(QString());
        menu.setStyle(nullptr);
    }
    QApplication::setFont(menuFont, "QMenu");
    QApplication::setStyle(style);
    EXPECT_TRUE(drawn.contains(QStringLiteral("カナ入力のキー案内(G)"))) << drawn.toStdString();
    EXPECT_FALSE(drawn.contains(QChar(0x2026))) << drawn.toStdString();
}

} // namespace
