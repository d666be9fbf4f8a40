// Renders the windows of Lorvan to PNG files for the README: run it under an X server (Xvfb).
// Usage: screenshot <program folder> <output folder> [en]; with "en", the English interface's
// windows, named *-en.png.
#include "core/Stats.h"
#include "setup/Unit1.h"
#include "store/Records.h"
#include "store/Utils.h"
#include "ui/About/About.h"
#include "ui/CourseMenu.h"
#include "ui/RecordsWindow.h"
#include "ui/Setting.h"
#include "ui/Unit1.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "platform/UiLanguage.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/GuardedApplication.h"

#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <random>

namespace {

// Opens the program's real windows one after another, plays short runs by handing keys straight to
// the form, and saves each view as a PNG. The helpers share one main window and the global
// settings in Utils, so the order of the shots matters: a run is stopped before the course menu is
// opened over the window. Message boxes go to a sink that shows nothing and keeps the last text,
// so none waits for a click and the test's result can be drawn from that text afterwards.
class SilentBoxes : public Dialogs::BoxSink {
public:
    void Show(Dialogs::BoxKind, const std::string& text, const std::string&) override
    {
        lastText = text;
    }
    void Beep() override {}
    std::string lastText; // CP932, the last box's text
};

// The wait runs the event loop, so pending layout and painting are done before the grab. grab
// draws the widget alone, without the window manager's frame or other windows lying over it.
void Save(QWidget& window, const QString& path)
{
    QTest::qWait(300);
    window.grab().save(path);
}

// The run is left going after the picture; main ends it with GameStop.
void MidRun(TForm1& form, int width, int height, const QString& path)
{
    form.SetOuterSize(width, height);
    QTest::qWait(200);
    form.mnuStartClick();
    // A few right keys of the first line, one wrong key, so every colour shows.
    for (int i = 0; i < 4 && form.Engine().Playing(); ++i)
        form.FormKeyPress(static_cast<unsigned char>(form.Engine().NextKey()[0]));
    // This is a miss only if the key awaited after the four right ones is not q, so the question
    // in the program folder must not ask for q there.
    form.FormKeyPress('q');
    Save(form, path);
}

// A kana lesson of the course with the key guide: the keys show their kana, the next key and its
// finger's home key are lit, after a few right keys. The input mode is put back afterwards.
void KanaGuideShot(TForm1& form, const QString& path)
{
    form.SetOuterSize(600, 430);
    QTest::qWait(200);
    // Read before the lesson is chosen, since the kana lesson can change it.
    const bool kana = Utils::KanaMode;
    form.CourseLessons()->ChooseLesson(InputMode::Kana, 10, 0);
    form.mnuStartClick();
    // A kana key can be a byte above 127, such as 0xBC for ｼ; the cast keeps it from turning
    // negative where char is signed. Each key is asked of the engine afresh, and the loop stops
    // early if the run ends.
    for (int i = 0; i < 3 && form.Engine().Playing(); ++i)
        form.FormKeyPress(static_cast<unsigned char>(form.Engine().NextKey()[0]));
    Save(form, path);
    // The run is ended before the mode is touched. TempSetting is called only if the mode differs
    // from the saved one, so a program that was in kana mode already stays there.
    form.GameStop();
    if (Utils::KanaMode != kana)
        form.TempSetting(form.PanKana);
}

// The course menu open on the kana track's stages, over the window: taken from the screen, since
// a menu is a window of its own.
void CourseMenuShot(TForm1& form, const QString& path)
{
    QMenu* course = form.findChild<QMenu*>(QStringLiteral("mnuCourse"));
    QMenu* kana = form.CourseLessons()->TrackMenu(InputMode::Kana);
    QAction* title = course->menuAction();
    const QRect bar = form.menuBar()->actionGeometry(title);
    // popup returns at once, where exec would block until the menu closed, so the submenu can be
    // opened and both photographed.
    course->popup(form.menuBar()->mapToGlobal(bar.bottomLeft()));
    QTest::qWait(200);
    const QRect track = course->actionGeometry(kana->menuAction());
    // The submenu's corner goes to the right edge of the course menu, level with the kana track's
    // entry.
    kana->popup(course->mapToGlobal(QPoint(course->width(), track.top())));
    QTest::qWait(300);
    // The smallest rectangle that holds the window with its frame and both menus, which may reach
    // beyond the window.
    const QRect area = form.frameGeometry().united(kana->geometry()).united(course->geometry());
    QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(path);
    kana->hide();
    course->hide();
}

// The result of a one-minute test, as its box shows it.
void TestResultShot(TForm1& form, SilentBoxes& boxes, const QString& path)
{
    form.CourseLessons()->ChooseTest(1);
    form.mnuStartClick();
    // At most 180 keys are typed, fewer if the run ends by itself.
    for (int i = 0; i < 180 && form.Engine().Playing(); ++i)
        form.FormKeyPress(static_cast<unsigned char>(form.Engine().NextKey()[0]));
    // Ends the test without waiting for its minute to pass. Its result reaches the sink as a box,
    // so boxes must be the installed sink, and its text must be read before another box replaces
    // it.
    form.CourseLessons()->EndTest();
    QMessageBox box(QMessageBox::Information, QStringLiteral("情報"),
                    Cp932::ToUnicode(boxes.lastText), QMessageBox::Ok, &form);
    box.setTextFormat(Qt::PlainText);
    // show, unlike exec, does not wait for an answer, so the box can be grabbed and then goes out
    // of scope.
    box.show();
    Save(box, path);
}

// A learner's month: 40 runs of three questions, faster and surer over time, K and the units
// with it missed most. Written to a folder of its own, never to the program folder.
void WriteSampleRecords()
{
    using Utils::RecordTimeText;
    // The fixed seed makes one build give the same figures, and so the same pictures, each time.
    std::mt19937 rng(4);
    const std::string titles[] = {Cp932::Text("ホームポジション（ローマ字）"),
                                  Cp932::Text("よく使うことば"), Cp932::Text("短い文")};
    std::vector<std::string> log{Utils::RecordLogHeader()};
    Stats::Table stats;
    const QDateTime start(QDate(2026, 11, 16), QTime(19, 30, 0));
    // Runs lie 64800 seconds (18 hours) apart, so the last starts 39 * 18 = 702 hours, a little
    // over 29 days, after the first.
    for (int r = 0; r < 40; ++r) {
        // Grows from 180 to 219 keys in the first run to 336 to 375 in the last. All last 60
        // seconds, so this is also the speed per minute.
        const int type = 180 + r * 4 + static_cast<int>(rng() % 40);
        // Falls from 24 to 29 misses in the first run to 5 to 10 in the last; the floor of 1 would
        // matter only with more runs.
        const int miss = std::max(1, 24 - r / 2 + static_cast<int>(rng() % 6));
        const int sec = 60;
        const std::string& title = titles[r % 3];
        log.push_back(
            RecordTimeText(start.addSecs(r * 64800), QLocale(QLocale::Japanese, QLocale::Japan)) +
            "\t" + title + "\t" + std::to_string(miss) + "\t" + std::to_string(sec) + "\t" +
            std::to_string(type));
        // The same figures go to the log and to the statistics, so the two agree run by run; a
        // change to one belongs in both.
        Stats::RunTotals run;
        run.when = start.addSecs(r * 64800).toString(Qt::ISODate).toStdString();
        run.questTitle = title;
        run.typeCount = type;
        run.missCount = miss;
        run.elapsedSec = sec;
        stats.AddRun(run);
    }
    const auto count = [](std::int64_t strokes, std::int64_t misses) {
        Stats::Count c;
        c.strokes = strokes;
        c.misses = misses;
        return c;
    };
    const char* keys = "asdfghjkl;qwertyuiopzxcvbnm,.-1234567890";
    // The background for the weak keys: 400 to 799 strokes with at most 11 misses, a miss rate
    // below 3 percent.
    for (const char* k = keys; *k; ++k)
        stats.SetKey(Stats::Romaji, static_cast<unsigned char>(*k),
                     count(400 + rng() % 400, rng() % 12));
    // The loop above covers these keys too, so their own figures have to come after it. K has the
    // most misses, 71 of 620 or about 11 percent; the others have fewer, but on fewer strokes.
    stats.SetKey(Stats::Romaji, 'k', count(620, 71));
    stats.SetKey(Stats::Romaji, 'y', count(240, 38));
    stats.SetKey(Stats::Romaji, 'p', count(90, 14));
    stats.SetKey(Stats::Romaji, '-', count(60, 11));
    stats.SetKey(Stats::Romaji, 'c', count(80, 9));
    for (const char* u : {"きょ", "きゃ", "く", "け", "ぴ"})
        stats.SetUnit(Stats::Romaji, Cp932::Text(u), count(60 + rng() % 60, 8 + rng() % 10));
    for (const char* u : {"あ", "い", "う", "し", "た", "な"})
        stats.SetUnit(Stats::Romaji, Cp932::Text(u), count(300, rng() % 5));
    stats.SetKey(Stats::Kana, 0xBC, count(120, 18)); // ｼ
    stats.SetKey(Stats::Kana, 0xC1, count(80, 3));   // ﾁ
    // The same counts as the key ｼ above, since し is typed with that one key.
    stats.SetUnit(Stats::Kana, Cp932::Text("し"), count(120, 18));
    TextFile::WriteLines(Utils::RecordLogPath(), log);
    TextFile::WriteLines(Stats::StatsPath(), stats.Serialize());
}

// The folder object is declared before the windows, so it outlives both and is deleted on return.
// QuestTitle is emptied for the shots and put back at the end.
void RecordsShots(QWidget* parent, const QString& out)
{
    QTemporaryDir dir;
    const std::string programFolder = Utils::ProgramFolder;
    Utils::ProgramFolder = Cp932::FromUnicode(dir.path() + '/');
    const std::string title = Utils::QuestTitle;
    Utils::QuestTitle.clear();
    Utils::RecordSave = true;
    WriteSampleRecords();
    {
        // Each records window has its own block, so the first is gone before RecordSave changes
        // and the second is built with recording off.
        TfrmRecords records(parent);
        records.resize(720, 560);
        records.show();
        // Taken on the page the window opens with; the other two are chosen by index.
        Save(records, out + "/records-table.png");
        records.PageControl->setCurrentIndex(1);
        Save(records, out + "/records-chart.png");
        records.PageControl->setCurrentIndex(2);
        Save(records, out + "/records-keys.png");
    }
    Utils::RecordSave = false;
    {
        TfrmRecords off(parent);
        off.resize(720, 560);
        off.show();
        Save(off, out + "/records-off.png");
    }
    Utils::ProgramFolder = programFolder;
    Utils::QuestTitle = title;
}

} // namespace

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    if (argc < 3)
        return 2;
    // Declared before the windows, so it is destroyed after them, and installed before the first
    // is built, so that a box raised at start is caught too.
    SilentBoxes boxes;
    Dialogs::InstallSink(&boxes);
    // The folder is made absolute and ends in a slash; names are joined straight onto it, as in
    // the tests.
    Utils::ProgramFolder =
        Cp932::FromUnicode(QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + '/');
    Utils::DataFolder = Utils::ProgramFolder;
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    if (argc > 3 && QByteArray(argv[3]) == "en") {
        // Installed before any window is built, so their texts are made with English in place.
        if (!UiLanguage::InstallEnglish(app))
            return 1;
        TForm1 form;
        form.show();
        QTest::qWaitForWindowExposed(&form);
        MidRun(form, 600, 430, out + "/lorvan-en-600x430.png");
        form.GameStop();
        CourseMenuShot(form, out + "/course-menu-en.png");
        TfrmSetting options(&form, form.InHand());
        options.show();
        Save(options, out + "/options-en.png");
        options.PageControl1->setCurrentWidget(options.TabSheet2);
        Save(options, out + "/options-other-en.png");
        TAboutBox about(&form, Utils::ProgramFile("Lorvan"));
        about.show();
        Save(about, out + "/about-en.png");
        // The setup program's main window has the same class name as the typing window; the
        // namespace tells them apart.
        SetLorvan::TForm1 setup(Utils::ProgramFolder);
        setup.show();
        Save(setup, out + "/setlorvan-en.png");
        return 0;
    }

    TForm1 form;
    form.show();
    QTest::qWaitForWindowExposed(&form);
    MidRun(form, 600, 430, out + "/lorvan-600x430.png");
    MidRun(form, 1024, 768, out + "/lorvan-1024x768.png");
    // Ends the run the two MidRun calls left going, before the course lesson starts its own.
    form.GameStop();
    KanaGuideShot(form, out + "/course-kana-guide.png");
    CourseMenuShot(form, out + "/course-menu.png");
    TestResultShot(form, boxes, out + "/course-test-result.png");

    TfrmSetting options(&form, form.InHand());
    options.show();
    Save(options, out + "/options.png");
    TAboutBox about(&form, Utils::ProgramFile("Lorvan"));
    about.show();
    Save(about, out + "/about.png");
    RecordsShots(&form, out);
    SetLorvan::TForm1 setup(Utils::ProgramFolder);
    setup.show();
    Save(setup, out + "/setlorvan.png");
    return 0;
}
