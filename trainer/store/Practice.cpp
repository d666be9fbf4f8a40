// The question in hand and its runs; see Practice.h.
#include "store/Practice.h"

#include "core/Stats.h"
#include "core/Text.h"
#include "core/WeakDrill.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "store/CourseMaterial.h"
#include "store/HistoryStore.h"
#include "store/QuestWords.h"
#include "store/Utils.h"

#include <QTimer>

using namespace Utils;

Practice::Practice(QObject* parent)
    : QObject(parent), store_(std::make_unique<RunStore>()), drill_(KeyMaps()),
      progress_(Course::UsersProgress(*store_)), rng_(std::random_device{}())
{
    drill_.AddListener(this);
    // The runs' keystrokes are collected for the history.
    drill_.AddListener(&store_->StatsRecorder());
    testClock_ = new QTimer(this);
    testClock_->setSingleShot(true);
    connect(testClock_, &QTimer::timeout, this, &Practice::EndTest);
}

Practice::~Practice()
{
    drill_.RemoveListener(&store_->StatsRecorder());
    drill_.RemoveListener(this);
}

const std::string& Practice::Title() const { return QuestTitle; }
const std::vector<std::string>& Practice::Lines() const { return QuestLines; }
InputMode Practice::Mode() const { return InputModeOf(KanaMode); }

void Practice::TakeQuestion(QuestSource source, std::string title, std::vector<std::string> lines)
{
    QuestLines = std::move(lines);
    QuestTitle = std::move(title);
    source_ = source;
    if (source != QuestSource::CourseLesson)
        lesson_.reset();
    if (source != QuestSource::TimedTest)
        test_.reset();
    emit QuestChanged();
}

Problems Practice::ChooseListEntry(std::size_t entry)
{
    if (entry >= QuestList.size())
        return {};
    std::vector<std::string> lines;
    Problems problems = ReadQuestFile(EntryPath(QuestList[entry]), lines);
    if (QuestFileUnread(problems))
        return problems;
    // A missing file leaves the lines in hand (moved, not copied: they may be long).
    if (!problems.empty())
        lines = std::move(QuestLines);
    TakeQuestion(QuestSource::ListEntry, EntryTitle(QuestList[entry]), std::move(lines));
    return problems;
}

void Practice::NameQuestion(const std::string& title) { QuestTitle = title; }

void Practice::ChooseMade(QuestSource source, std::string title, std::vector<std::string> lines)
{
    TakeQuestion(source, std::move(title), std::move(lines));
}

void Practice::SetInputMode(InputMode mode)
{
    // The settings file keeps the two modes as its "Kana" flag.
    const bool kana = IsKana(mode);
    drill_.SetInputMode(mode);
    if (KanaMode == kana)
        return;
    KanaMode = kana;
    emit ModeChanged(mode);
}

void Practice::Start()
{
    drill_.SetInputMode(Mode());
    drill_.SetCharDist(CharDist);
    drill_.Start(QuestTitle, QuestLines);
}

Practice::WeakDrillChoice Practice::ChooseWeakDrill()
{
    WeakDrillChoice choice;
    const InputMode mode = Mode();
    // The whole history of the mode; a history that cannot be used at all counts as unreadable.
    const auto history = store_->ReadHistory(History::Use::Shown, choice.problems);
    Stats::Table table;
    choice.historyUnreadable = !history;
    try {
        if (history) {
            History::RunFilter filter;
            filter.mode = mode;
            table = history->KeyTotals(filter);
        }
    } catch (const std::exception&) {
        choice.historyUnreadable = true;
    }
    std::mt19937 rng(std::random_device{}());
    const KeyMapTable& map = KeyMapOf(mode);
    // The course's words, within the keys met; without the word list, those of the questions.
    std::vector<WeakDrill::DrillWord> words;
    for (const Course::Word& word : Course::LoadMaterial().material.words)
        words.push_back({word.reading, word.written});
    auto drill = words.empty()
                     ? WeakDrill::BuildDrill(table, mode, map, WeakDrill::WordsOfQuestList(), rng)
                     : WeakDrill::BuildWordDrill(table, mode, map, words, rng);
    if (!drill)
        return choice;
    // Typed and recorded like a question of the list: the title says what it is.
    TakeQuestion(QuestSource::WeakDrill, std::move(drill->title), std::move(drill->lines));
    choice.chosen = true;
    return choice;
}

// ---------------------------------------------------------------------------------------------
// The course

const Course::Material& Practice::Material(Problems& problems)
{
    if (!material_) {
        Course::LoadedMaterial loaded = Course::LoadMaterial();
        problems.insert(problems.end(), loaded.problems.begin(), loaded.problems.end());
        material_ = std::move(loaded.material);
    }
    return *material_;
}

const Course::Generator& Practice::GeneratorOf(InputMode track, Problems& problems)
{
    auto& generator = generators_[track];
    if (!generator) {
        generator = std::make_unique<Course::Generator>(track, KeyMapOf(track), Material(problems));
        if (measure_)
            generator->MeasureLinesBy(*measure_);
    }
    return *generator;
}

void Practice::MeasureLinesBy(Course::LineMeasure measure)
{
    measure_ = measure;
    for (const InputMode track : AllInputModes)
        if (generators_[track])
            generators_[track]->MeasureLinesBy(measure);
}

Problems Practice::ChooseLesson(LessonRef lesson)
{
    Problems problems;
    const Course::Generator& generator = GeneratorOf(lesson.track, problems);
    Course::Lesson made =
        generator.Make(lesson.place.stage, lesson.place.lesson, rng_, &previous_[lesson.track]);
    if (made.lines.empty()) {
        problems.push_back(InformationProblem(Cp932::Tr(
            "CourseMenu",
            "このレッスンを作る単語がありません。コースの単語リストを確かめてください。")));
        return problems;
    }
    previous_[lesson.track] = made;
    // A lesson is typed in its track's input mode, for this session.
    SetInputMode(lesson.track);
    lesson_ = lesson;
    TakeQuestion(QuestSource::CourseLesson, made.title, std::move(made.lines));
    return problems;
}

Problems Practice::ChooseTest(int minutes)
{
    Problems problems;
    const InputMode mode = Mode();
    Course::Lesson made = GeneratorOf(mode, problems).MakeTest(minutes, rng_);
    if (made.lines.empty()) {
        problems.push_back(InformationProblem(Cp932::Tr(
            "CourseMenu", "テストを作る単語がありません。コースの単語リストを確かめてください。")));
        return problems;
    }
    test_ = TestRef{mode, minutes};
    TakeQuestion(QuestSource::TimedTest, made.title, std::move(made.lines));
    return problems;
}

int Practice::TestClockMs() const { return testClock_->isActive() ? testClock_->interval() : -1; }

void Practice::KeyJudged(const JudgedKey&)
{
    // A test's clock starts with its first keystroke.
    if (testRunning_ && test_ && !testClock_->isActive())
        testClock_->start(test_->minutes * 60'000);
}

void Practice::RunStarted(const std::string& questTitle, InputMode mode)
{
    testClock_->stop();
    // Only a run of the lesson or test in hand, in its mode, counts for the course.
    const bool inHand = questTitle == QuestTitle;
    testRunning_ = inHand && source_ == QuestSource::TimedTest && test_ && test_->mode == mode;
    lessonRunning_ =
        inHand && source_ == QuestSource::CourseLesson && lesson_ && lesson_->track == mode;
}

void Practice::RunAbandoned()
{
    lessonRunning_ = testRunning_ = false;
    testClock_->stop();
}

void Practice::RunCompleted(const RunSummary& summary)
{
    if (testRunning_) {
        testRunning_ = false;
        testClock_->stop();
        const TestRef test = *test_;
        QTimer::singleShot(0, this, [this, test] { emit TestTypedThrough(test); });
        return;
    }
    if (!lessonRunning_ || !lesson_)
        return;
    lessonRunning_ = false;
    const LessonRef lesson = *lesson_;
    const Course::Verdict verdict =
        Course::JudgeLesson(lesson.track, lesson.place, summary.typeCount, summary.missCount,
                            summary.elapsedSec, summary.typedMs);
    Problems problems = progress_->RecordLesson(
        lesson.track, Course::LessonId(lesson.place.stage, lesson.place.lesson), verdict.passed,
        verdict.speedTenths, verdict.accuracyPercent);
    // After the window has shown the run's end: what follows must not come inside the keystroke.
    QTimer::singleShot(0, this, [this, lesson, verdict, problems] {
        emit LessonJudged(lesson, verdict, problems);
    });
}

void Practice::EndTest()
{
    if (!testRunning_ || !test_ || !drill_.Playing())
        return;
    testRunning_ = false;
    testClock_->stop();
    TestResult result;
    result.title = QuestTitle;
    result.test = *test_;
    // The lines typed to their end, and the typed part of the line in hand.
    result.characters = CharacterCount(drill_.DoneText());
    for (std::int32_t i = 0; i + 1 < drill_.LineIndex(); ++i)
        result.characters +=
            CharacterCount(SplitQuestLine(drill_.Lines()[static_cast<std::size_t>(i)]).typed);
    result.keys = drill_.TypeCount();
    result.misses = drill_.MissCount();
    result.ms = std::int64_t(result.test.minutes) * 60'000;
    result.accuracyPercent = Stats::AccuracyPercent(result.keys, result.misses).value_or(0.0);
    result.speedTenths = SpeedTenthsOfMs(result.keys, result.ms);
    // A test result is a run of its own: it goes to the record log, the history and the records
    // window as every completed run does.
    const auto seconds = static_cast<std::int32_t>(result.test.minutes * 60);
    emit RunEndedByClock(seconds);
    drill_.CompleteNow(seconds);
    Problems problems;
    result.previousBest = progress_->BestTest(result.test.mode, result.test.minutes, problems);
    for (auto& p : progress_->RecordTest(result.test.mode, result.test.minutes, result.speedTenths,
                                         result.accuracyPercent))
        problems.push_back(std::move(p));
    emit TestEnded(result, problems);
}
