// The course menu: the two tracks, their stages and lessons. Choosing a lesson makes a generated
// lesson the current question, started with F5 as any other; at the end of the run the lesson's
// result is kept, a passed lesson is marked and the next one offered.
#pragma once
#include "core/Course.h"
#include "core/DrillEvents.h"
#include "store/CourseProgress.h"

#include <QObject>
#include <array>
#include <memory>
#include <optional>
#include <random>
#include <string>

class QAction;
class QMenu;
class TForm1;

class CourseMenu : public QObject, public DrillListener {
    Q_OBJECT
public:
    // Fills `menu` (the menu bar's コース menu) and listens to the form's runs.
    CourseMenu(TForm1* form, QMenu* menu);
    ~CourseMenu() override;

    // Makes a lesson the current question, as its menu item does.
    void ChooseLesson(InputMode track, std::size_t stage, int lesson);
    // A track's menu of stages and lessons, made on first use.
    QMenu* TrackMenu(InputMode track);
    // The check item of the key guide of kana input (TForm1::SetKanaGuide).
    QAction* GuideItem() const { return guideItem_; }
    // The English meanings of the words of the line in hand (the line being typed, or the first
    // line before the run), for learners of Japanese.
    void ShowMeanings();
    // Makes a timed test of frequent words in the current input mode the question: F5 starts
    // it, the clock ends it `minutes` after the first keystroke.
    void ChooseTest(int minutes);
    // The clock of a test in progress has run out: the run is stopped and the result shown.
    void EndTest();
    bool TestRunning() const { return testRunning_.has_value(); }
    // The length of the test's clock in milliseconds while it runs; -1 when it is not running.
    int TestClockMs() const;

    // The course menu's first item: the next lesson of the track of the input mode in one step.
    QAction* ContinueItem() const { return continueItem_; }
    // Makes the first lesson not passed yet of the input mode's track the question.
    void ContinueCourse();
    // The lesson after this one, or nothing after the track's last.
    static std::optional<std::pair<std::size_t, int>> NextLesson(InputMode track, std::size_t stage,
                                                                 int lesson);

    // The lesson's time is measured from its first keystroke to its last, in milliseconds.
    void KeyJudged(const JudgedKey& key) override;
    void RunStarted(const std::string& questTitle, InputMode mode) override;
    void RunCompleted(const RunSummary& summary) override;
    void RunAbandoned() override;

private:
    struct Chosen {
        InputMode track = InputMode::Romaji;
        std::size_t stage = 0;
        int lesson = 0;
        std::string title;
    };
    void FillTrack(InputMode track);
    // The first lesson of the track not passed yet; nothing when all are passed.
    std::optional<std::pair<std::size_t, int>> LessonToTake(InputMode track);
    void ShowContinueItem();
    void ShowMarks(InputMode track);
    const Course::Generator* GeneratorOf(InputMode track);
    // How the window measures a generated line's halves.
    Course::LineMeasure LineMeasure() const;
    void OfferKanaGuide();
    void Judge(const Chosen& lesson, const RunSummary& summary, std::int64_t typedMs);

    TForm1* form_;
    QAction* guideItem_ = nullptr;
    QAction* continueItem_ = nullptr;
    // Owned as a child.
    class CheckColumnRoomStyle* menuStyle_ = nullptr;
    bool guideOffered_ = false; // the first kana lesson asked once this session
    std::array<QMenu*, InputModeCount> trackMenus_{};
    std::unique_ptr<Course::Progress> progress_;
    std::optional<Course::Material> material_;
    std::array<std::unique_ptr<Course::Generator>, InputModeCount> generators_;
    std::array<Course::Lesson, InputModeCount> previous_; // the last lesson made, per track
    std::optional<Chosen> chosen_;           // the lesson in hand
    std::optional<Chosen> running_;          // the lesson being typed
    std::int64_t typedMs_ = 0;               // its first keystroke to the last so far
    struct Test {
        InputMode mode = InputMode::Romaji;
        int minutes = 1;
        std::string title;
    };
    std::optional<Test> test_;        // the timed test in hand
    std::optional<Test> testRunning_; // the timed test being typed
    class QTimer* testClock_ = nullptr;
    void ShowTestResult(const Test& test, std::int32_t kana, std::int32_t keys, std::int32_t misses,
                        std::int64_t ms);
    std::mt19937 rng_;
};
