// The course menu: the tracks with their stages and lessons, the timed tests, and the boxes that
// tell a lesson's verdict and a test's result. The question and the course's rules are the
// practice's: the menu asks it for lessons and tests and shows what it reports.
#pragma once
#include "core/Course.h"
#include "store/Practice.h"

#include <QObject>
#include <array>
#include <optional>
#include <string>
#include <utility>

class QAction;
class QMenu;

class CourseMenu : public QObject {
    Q_OBJECT
public:
    // Fills `menu` (the menu bar's コース menu) and follows the course's events of `practice`.
    CourseMenu(Practice& practice, QMenu* menu, QObject* parent);
    ~CourseMenu() override;

    // Makes a lesson the current question, as its menu item does.
    void ChooseLesson(InputMode track, std::size_t stage, int lesson);
    // A track's menu of stages and lessons, made on first use.
    QMenu* TrackMenu(InputMode track);
    // The check item of the key guide of kana input.
    QAction* GuideItem() const { return guideItem_; }
    // The English meanings of the words of the line in hand (the line being typed, or the first
    // line before the run), for learners of Japanese.
    void ShowMeanings();
    // Makes a timed test of frequent words in the current input mode the question: F5 starts
    // it, the clock ends it `minutes` after the first keystroke.
    void ChooseTest(int minutes);
    // The clock of a test in progress has run out: the run is completed and the result shown.
    void EndTest() { practice_.EndTest(); }
    bool TestRunning() const { return practice_.TestRunning(); }
    // The length of the test's clock in milliseconds while it runs; -1 when it is not running.
    int TestClockMs() const { return practice_.TestClockMs(); }

    // The course menu's first item: the next lesson of the track of the input mode in one step.
    QAction* ContinueItem() const { return continueItem_; }
    // Makes the first lesson not passed yet of the input mode's track the question.
    void ContinueCourse();

signals:
    // The learner turned the key guide of kana input on or off (its item, or the offer at the
    // first kana lesson).
    void KanaGuideChosen(bool on);

private:
    void FillTrack(InputMode track);
    // The first lesson of the track not passed yet; nothing when all are passed.
    std::optional<std::pair<std::size_t, int>> LessonToTake(InputMode track);
    void ShowContinueItem();
    void ShowMarks(InputMode track);
    void OfferKanaGuide();
    void ShowVerdict(LessonRef lesson, const Course::Verdict& verdict,
                     const Utils::Problems& problems);
    void ShowTestResult(const TestResult& result, const Utils::Problems& problems);

    Practice& practice_;
    QAction* guideItem_ = nullptr;
    QAction* continueItem_ = nullptr;
    // Owned as a child.
    class CheckColumnRoomStyle* menuStyle_ = nullptr;
    bool guideOffered_ = false; // the first kana lesson asked once this session
    std::array<QMenu*, InputModeCount> trackMenus_{};
};
