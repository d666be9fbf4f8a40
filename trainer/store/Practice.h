// The question in hand and its runs: the one owner and the only writer of its lines, its title,
// the input mode and where the question came from, with the drill that types it, the store of
// its runs and the course's rules (a lesson's verdict, a timed test's clock). The windows call its
// use cases and follow its signals; nothing here shows anything.
#pragma once
#include "core/Course.h"
#include "core/Drill.h"
#include "store/CourseProgress.h"
#include "store/Problem.h"
#include "store/RunStore.h"

#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

class QTimer;

// Where the question in hand came from.
enum class QuestSource {
    None,              // nothing chosen yet
    ListEntry,         // an entry of the question list
    CourseLesson,      // a lesson of the course
    TimedTest,         // a timed test of the course
    WeakDrill,         // the weak-spot drill
    ImportedText,      // a text the learner brought
    ConversionPassage, // a passage of conversion practice
};

// A lesson of the course: its track and its place in the track.
struct LessonRef {
    InputMode track = InputMode::Romaji;
    Course::LessonPlace place;
};

// A timed test of the course.
struct TestRef {
    InputMode mode = InputMode::Romaji;
    int minutes = 1;
};

// What a timed test ended by its clock came to.
struct TestResult {
    std::string title; // CP932
    TestRef test;
    std::int32_t characters = 0; // the characters typed, the blanks between words left out
    std::int32_t keys = 0;
    std::int32_t misses = 0;
    std::int64_t ms = 0; // the test's time
    double accuracyPercent = 0.0;
    std::int64_t speedTenths = 0;             // keystrokes per minute, in tenths
    std::optional<std::int64_t> previousBest; // the best speed before this one, in tenths
};

class Practice : public QObject, public DrillListener {
    Q_OBJECT
public:
    explicit Practice(QObject* parent = nullptr);
    ~Practice() override;
    Practice(const Practice&) = delete;
    Practice& operator=(const Practice&) = delete;

    Drill& Engine() { return drill_; }
    const Drill& Engine() const { return drill_; }
    Utils::RunStore& Store() { return *store_; }

    // ---- The question in hand ----
    const std::string& Title() const;
    const std::vector<std::string>& Lines() const;
    QuestSource Source() const { return source_; }
    // The lesson or the test in hand, when that is the question.
    std::optional<LessonRef> Lesson() const { return lesson_; }
    std::optional<TestRef> Test() const { return test_; }
    // The input mode of the next unit and of the next run (the settings' "Kana" flag).
    InputMode Mode() const;

    // ---- Use cases ----
    // The entry of the question list at `entry` becomes the question in hand under its title. A
    // file that is there but cannot be read (too large, unreadable) leaves everything in hand as
    // it was; a missing one leaves the lines in hand and takes the entry's title. The problems
    // say why.
    [[nodiscard]] Utils::Problems ChooseListEntry(std::size_t entry);
    // The question in hand keeps its lines and takes this title, without a QuestChanged: the
    // question menu, rebuilt from a new list, names its first entry; a cancelled options dialog
    // names the question in hand again.
    void NameQuestion(const std::string& title);
    // A lesson of the course, typed in its track's input mode.
    [[nodiscard]] Utils::Problems ChooseLesson(LessonRef lesson);
    // A timed test of frequent words in the input mode in hand: F5 starts it, its clock ends it
    // `minutes` after the first keystroke.
    [[nodiscard]] Utils::Problems ChooseTest(int minutes);
    // The weak-spot drill of the input mode in hand, from the history's key totals, when the
    // history has the statistics it needs; otherwise the question in hand stays.
    struct WeakDrillChoice {
        bool chosen = false;
        bool historyUnreadable = false; // no statistics because the history could not be read
        Utils::Problems problems;
    };
    WeakDrillChoice ChooseWeakDrill();
    // A question the program made elsewhere (an imported text, ...).
    void ChooseMade(QuestSource source, std::string title, std::vector<std::string> lines);
    // Sets the input mode; a unit on screen keeps the mode it was cut in.
    void SetInputMode(InputMode mode);
    // A run of the question in hand, from its first line (F5).
    void Start();

    // ---- The course ----
    // The lessons passed and the best results, as the course menu marks them.
    Course::Progress& Progress() { return *progress_; }
    // The course's words and sentences, read on first use.
    const Course::Material& Material(Utils::Problems& problems);
    // How the window measures a generated line's two halves, so that a lesson fits its strip.
    void MeasureLinesBy(Course::LineMeasure measure);
    // A run of the test in hand is being typed.
    bool TestRunning() const { return testRunning_; }
    // The length of a running test's clock in milliseconds; -1 when no test clock runs.
    int TestClockMs() const;
    // The test clock's end, as its timer gives it (also for tests that do not wait a minute).
    void EndTest();

signals:
    // The question in hand changed: another title, other lines or another source.
    void QuestChanged();
    void ModeChanged(InputMode mode);
    // A run of the lesson in hand was completed and judged; its attempt is recorded.
    void LessonJudged(LessonRef lesson, Course::Verdict verdict, Utils::Problems problems);
    // A test's clock ran out during its run: the run is to be completed as it stands, in this
    // many seconds (the window draws its end and stores it as any run's). A run nobody completed
    // is completed here after the signal.
    void RunEndedByClock(std::int32_t elapsedSec);
    // Then the test's result, recorded with the course.
    void TestEnded(TestResult result, Utils::Problems problems);
    // A test's text was typed to its end before its clock: no test result.
    void TestTypedThrough(TestRef test);

public:
    // It hears its drill's runs: a test's clock starts with the first keystroke.
    void KeyJudged(const JudgedKey& key) override;
    void RunStarted(const std::string& questTitle, InputMode mode) override;
    void RunCompleted(const RunSummary& summary) override;
    void RunAbandoned() override;

private:
    void TakeQuestion(QuestSource source, std::string title, std::vector<std::string> lines);
    const Course::Generator& GeneratorOf(InputMode track, Utils::Problems& problems);

    // Declared before the drill, so that it outlives the drill that reports to it.
    std::unique_ptr<Utils::RunStore> store_;
    Drill drill_;
    QuestSource source_ = QuestSource::None;
    std::optional<LessonRef> lesson_; // the lesson in hand
    std::optional<TestRef> test_;     // the test in hand

    std::unique_ptr<Course::Progress> progress_;
    std::optional<Course::Material> material_;
    PerInputMode<std::unique_ptr<Course::Generator>> generators_;
    PerInputMode<Course::Lesson> previous_; // the last lesson made, per track
    std::optional<Course::LineMeasure> measure_;
    std::mt19937 rng_;

    // The run being typed, when it is of the lesson or the test in hand.
    bool lessonRunning_ = false;
    bool testRunning_ = false;
    QTimer* testClock_ = nullptr;
};

Q_DECLARE_METATYPE(LessonRef)
Q_DECLARE_METATYPE(TestRef)
Q_DECLARE_METATYPE(TestResult)
Q_DECLARE_METATYPE(Course::Verdict)
Q_DECLARE_METATYPE(Utils::Problems)
