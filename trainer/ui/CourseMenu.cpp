// The course menu.
#include "ui/CourseMenu.h"

#include "core/KanaLayout.h"
#include "core/Text.h"
#include "platform/Cp932.h"
#include "platform/gui/Dialogs.h"
#include "store/CourseMaterial.h"
#include "store/Utils.h"
#include "ui/MenuStyle.h"
#include "ui/ProblemBoxes.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <algorithm>

namespace {

QString LessonCaption(const Course::Stage& stage, int lesson)
{
    const QString number = QCoreApplication::translate("CourseMenu", "レッスン%1").arg(lesson + 1);
    if (lesson == Course::LessonsPerStage - 1)
        return number + QCoreApplication::translate("CourseMenu", "（復習）");
    if (lesson == 0 && !stage.newKeys.empty()) {
        QStringList keys;
        // A kana key by the kana on its face, as the stage's title and the keyboard name it.
        for (const char k : stage.newKeys) {
            const char* face = KanaKeys::KanaFace(static_cast<unsigned char>(k));
            keys << (*face ? QString::fromUtf8(face) : Cp932::ToUnicode(std::string(1, k)));
        }
        return number + QCoreApplication::translate("CourseMenu", "（新しいキー: %1）")
                            .arg(keys.join(QLatin1Char(' ')));
    }
    return number;
}

QString StageCaption(std::size_t index, const Course::Stage& stage)
{
    return QCoreApplication::translate("CourseMenu", "%1. %2（目標 %3打/分）")
        .arg(index + 1)
        .arg(Cp932::ToUnicode(Course::StageTitle(stage)))
        .arg(stage.targetKpm);
}

} // namespace

CourseMenu::CourseMenu(TForm1* form, QMenu* menu)
    : QObject(form), form_(form), progress_(Course::UsersProgress()), rng_(std::random_device{}())
{
    menuStyle_ = new CheckColumnRoomStyle; // the style of the application, with room for checks
    menuStyle_->setParent(this);
    menu->setStyle(menuStyle_);
    // Ctrl+R: no menu item of the program uses it, and it is no keystroke of a run.
    continueItem_ = menu->addAction(QCoreApplication::translate("CourseMenu", "続ける"));
    continueItem_->setObjectName(QStringLiteral("mnuContinue"));
    continueItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(continueItem_, &QAction::triggered, this, &CourseMenu::ContinueCourse);
    connect(menu, &QMenu::aboutToShow, this, &CourseMenu::ShowContinueItem);
    menu->addSeparator();
    // An opened menu is read by its own name, which Qt leaves empty.
    menu->setAccessibleName(QCoreApplication::translate("CourseMenu", "コース"));
    for (const InputMode track : AllInputModes) {
        const InputModeRow& row = RowOf(track);
        QMenu* trackMenu =
            menu->addMenu(QCoreApplication::translate("CourseMenu", row.menuCaption));
        trackMenu->setObjectName(QString::fromLatin1(row.menuObjectName));
        trackMenu->setAccessibleName(QCoreApplication::translate("CourseMenu", row.menuName));
        trackMenu->setStyle(menuStyle_);
        trackMenus_[ModeIndex(track)] = trackMenu;
    }
    // The stages and lessons are made, and the marks read, when a track's menu opens: start-up
    // makes none of them and opens no history.
    for (const InputMode track : AllInputModes)
        connect(trackMenus_[ModeIndex(track)], &QMenu::aboutToShow, this, [this, track] {
            TrackMenu(track);
            ShowMarks(track);
        });
    QAction* meanings =
        menu->addAction(QCoreApplication::translate("CourseMenu", "言葉の意味(&M)"));
    meanings->setObjectName(QStringLiteral("mnuMeanings"));
    connect(meanings, &QAction::triggered, this, &CourseMenu::ShowMeanings);
    guideItem_ =
        menu->addAction(QCoreApplication::translate("CourseMenu", "カナ入力のキー案内(&G)"));
    guideItem_->setObjectName(QStringLiteral("mnuKanaGuide"));
    guideItem_->setCheckable(true);
    connect(guideItem_, &QAction::triggered, form_, &TForm1::SetKanaGuide);
    menu->addSeparator();
    for (const int minutes : Course::TestMinutes) {
        QAction* item = menu->addAction(
            QCoreApplication::translate("CourseMenu", "タイムテスト %1分(&%1)").arg(minutes));
        item->setObjectName(QStringLiteral("mnuTest%1").arg(minutes));
        connect(item, &QAction::triggered, this, [this, minutes] { ChooseTest(minutes); });
    }
    testClock_ = new QTimer(this);
    testClock_->setSingleShot(true);
    connect(testClock_, &QTimer::timeout, this, &CourseMenu::EndTest);
    form_->Engine().AddListener(this);
}

CourseMenu::~CourseMenu() = default;

QMenu* CourseMenu::TrackMenu(InputMode track)
{
    QMenu* menu = trackMenus_[ModeIndex(track)];
    if (menu->isEmpty())
        FillTrack(track);
    return menu;
}

void CourseMenu::FillTrack(InputMode track)
{
    const auto& plan = Course::Plan(track);
    for (std::size_t s = 0; s < plan.size(); ++s) {
        QMenu* stageMenu = trackMenus_[ModeIndex(track)]->addMenu(StageCaption(s, plan[s]));
        stageMenu->setStyle(menuStyle_);
        for (int l = 0; l < Course::LessonsPerStage; ++l) {
            QAction* item = stageMenu->addAction(LessonCaption(plan[s], l));
            item->setCheckable(true);
            item->setData(QString::fromStdString(Course::LessonId(s, l)));
            connect(item, &QAction::triggered, this,
                    [this, track, s, l] { ChooseLesson(track, s, l); });
        }
    }
}

std::optional<std::pair<std::size_t, int>> CourseMenu::LessonToTake(InputMode track)
{
    Utils::Problems problems;
    const std::set<std::string> passed = progress_->PassedLessons(track, problems);
    ShowProblems(problems);
    const auto& plan = Course::Plan(track);
    for (std::size_t s = 0; s < plan.size(); ++s)
        for (int l = 0; l < Course::LessonsPerStage; ++l)
            if (!passed.count(Course::LessonId(s, l)))
                return std::make_pair(s, l);
    return std::nullopt;
}

void CourseMenu::ShowContinueItem()
{
    const InputMode track = InputModeOf(Utils::KanaMode);
    const auto next = LessonToTake(track);
    continueItem_->setEnabled(next.has_value());
    if (!next) {
        continueItem_->setText(
            QCoreApplication::translate("CourseMenu", "続ける: このコースはすべて合格です"));
        return;
    }
    const Course::Stage& stage = Course::Plan(track)[next->first];
    continueItem_->setText(
        (IsKana(track)
             ? QCoreApplication::translate("CourseMenu", "続ける: %1-%2 %3（カナ入力）")
             : QCoreApplication::translate("CourseMenu", "続ける: %1-%2 %3（ローマ字入力）"))
            .arg(next->first + 1)
            .arg(next->second + 1)
            .arg(Cp932::ToUnicode(Course::StageTitle(stage))));
}

void CourseMenu::ContinueCourse()
{
    const InputMode track = InputModeOf(Utils::KanaMode);
    if (const auto next = LessonToTake(track))
        ChooseLesson(track, next->first, next->second);
    else
        Dialogs::ShowInformation(Cp932::Tr("CourseMenu", "このコースのレッスンはすべて合格です。"));
}

void CourseMenu::ShowMarks(InputMode track)
{
    Utils::Problems problems;
    const std::set<std::string> passed = progress_->PassedLessons(track, problems);
    ShowProblems(problems);
    const auto& plan = Course::Plan(track);
    bool suggested = false;
    const auto stages = trackMenus_[ModeIndex(track)]->actions();
    for (int s = 0; s < stages.size() && s < static_cast<int>(plan.size()); ++s) {
        QMenu* stageMenu = stages[s]->menu();
        if (!stageMenu)
            continue;
        bool all = true;
        bool next = false;
        const auto lessons = stageMenu->actions();
        for (int l = 0; l < lessons.size(); ++l) {
            const bool done = passed.count(lessons[l]->data().toString().toStdString()) > 0;
            lessons[l]->setChecked(done);
            // The first lesson not passed yet is the one to take next.
            const bool isNext = !done && !suggested;
            suggested = suggested || isNext;
            next = next || isNext;
            QString caption = LessonCaption(plan[static_cast<std::size_t>(s)], l);
            lessons[l]->setText(
                isNext ? caption + QCoreApplication::translate("CourseMenu", " ← 次") : caption);
            all = all && done;
        }
        const QString caption = StageCaption(static_cast<std::size_t>(s), plan[s]);
        stageMenu->setTitle(all    ? QStringLiteral("✔ ") + caption
                            : next ? QStringLiteral("→ ") + caption
                                   : caption);
        // The opened stage is read by its caption and, in words, what the mark shows.
        stageMenu->setAccessibleName(
            all    ? caption + QCoreApplication::translate("CourseMenu", "　合格")
            : next ? caption + QCoreApplication::translate("CourseMenu", "　次のレッスンあり")
                   : caption);
    }
}

const Course::Generator* CourseMenu::GeneratorOf(InputMode track)
{
    if (!material_) {
        Course::LoadedMaterial loaded = Course::LoadMaterial();
        ShowProblems(loaded.problems);
        material_ = std::move(loaded.material);
    }
    auto& generator = generators_[ModeIndex(track)];
    if (!generator) {
        generator = std::make_unique<Course::Generator>(track, Utils::KeyMapOf(track), *material_);
        generator->MeasureLinesBy(LineMeasure());
    }
    return generator.get();
}

Course::LineMeasure CourseMenu::LineMeasure() const
{
    // In the fonts the window shows the two lines in, against the strip at the default size, so
    // a lesson fits however the window is sized later.
    const auto widthIn = [](const QLabel* label) {
        return [label](const std::string& text) {
            return QFontMetrics(label->font()).horizontalAdvance(Cp932::ToUnicode(text));
        };
    };
    return {widthIn(form_->LabelText), widthIn(form_->LabelQuestText), TForm1::DefaultStripWidth};
}

void CourseMenu::ChooseLesson(InputMode track, std::size_t stage, int lesson)
{
    const Course::Generator* generator = GeneratorOf(track);
    Course::Lesson made = generator->Make(stage, lesson, rng_, &previous_[ModeIndex(track)]);
    if (made.lines.empty()) {
        Dialogs::ShowInformation(Cp932::Tr(
            "CourseMenu",
            "このレッスンを作る単語がありません。コースの単語リストを確かめてください。"));
        return;
    }
    previous_[ModeIndex(track)] = made;
    // A lesson is typed in its track's input mode: switched as a click on the mode's indicator
    // does, for this session.
    if (Utils::KanaMode != IsKana(track))
        form_->TempSetting(form_->PanKana);
    chosen_ = Chosen{track, stage, lesson, made.title};
    test_.reset();
    form_->LoadGeneratedQuest(made.title, made.lines);
    // A kana lesson shows the kana of the keys and lights the next one while it is the question.
    form_->GuideThisQuestion(RowOf(track).kanaGuide);
    if (RowOf(track).kanaGuide && stage == 0 && lesson == 0)
        OfferKanaGuide();
}

void CourseMenu::OfferKanaGuide()
{
    if (Utils::KanaGuide || guideOffered_)
        return;
    guideOffered_ = true;
    if (Dialogs::Ask(Cp932::Tr(
            "CourseMenu",
            "カナ入力のキー案内：キーボードのキーにかなを表示し、次に打つキーとその指の"
            "ホームキーを光らせます。コースのカナ入力のレッスンでは、いつも表示します。\r\n\r\n"
            "ほかの問題のカナ入力でも表示しますか？（コースメニューでいつでも切り替えられます）")))
        form_->SetKanaGuide(true);
}

std::optional<std::pair<std::size_t, int>> CourseMenu::NextLesson(InputMode track,
                                                                  std::size_t stage, int lesson)
{
    const auto next = Course::NextLesson(track, {stage, lesson});
    if (!next)
        return std::nullopt;
    return std::make_pair(next->stage, next->lesson);
}

void CourseMenu::KeyJudged(const JudgedKey& key)
{
    if (running_ || testRunning_)
        typedMs_ += key.msSincePrevious; // 0 for the run's first keystroke
    // A test's clock starts with its first keystroke (RunStarted stopped it).
    if (testRunning_ && !testClock_->isActive())
        testClock_->start(testRunning_->minutes * 60'000);
}

namespace {
// The words of a question line's half, split at the full-width blanks.
std::vector<std::string> WordsOfLine(const std::string& text)
{
    static const std::string blank = Cp932::Text("　");
    std::vector<std::string> words;
    std::size_t at = 0;
    for (std::size_t found; (found = text.find(blank, at)) != std::string::npos;
         at = found + blank.size())
        words.push_back(text.substr(at, found - at));
    words.push_back(text.substr(at));
    return words;
}
} // namespace

void CourseMenu::ShowMeanings()
{
    const Drill& drill = form_->Engine();
    std::string line;
    if (drill.Playing() && drill.LineIndex() >= 1 &&
        static_cast<std::size_t>(drill.LineIndex()) <= drill.Lines().size())
        line = drill.Lines()[static_cast<std::size_t>(drill.LineIndex() - 1)];
    else if (!Utils::QuestLines.empty())
        line = Utils::QuestLines.front();
    const std::size_t tab = line.find('\t');
    const std::vector<std::string> typed = WordsOfLine(line.substr(0, tab));
    const std::vector<std::string> shown =
        tab == std::string::npos ? typed : WordsOfLine(line.substr(tab + 1));
    if (!material_) {
        Course::LoadedMaterial loaded = Course::LoadMaterial();
        ShowProblems(loaded.problems);
        material_ = std::move(loaded.material);
    }
    std::string text;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const std::string written = i < shown.size() ? shown[i] : typed[i];
        // The word of this reading and written form; a homophone of another form is not it.
        const auto word = std::find_if(
            material_->words.begin(), material_->words.end(),
            [&](const Course::Word& w) { return w.reading == typed[i] && w.written == written; });
        if (word == material_->words.end())
            continue;
        text += (written == typed[i] ? written
                                     : written + Cp932::Text("（") + typed[i] + Cp932::Text("）")) +
                "  " + word->gloss + "\r\n";
    }
    Dialogs::ShowInformation(
        text.empty() ? Cp932::Tr("CourseMenu", "この行には、意味の分かる言葉がありません。")
                     : text);
}

int CourseMenu::TestClockMs() const { return testClock_->isActive() ? testClock_->interval() : -1; }

void CourseMenu::ChooseTest(int minutes)
{
    const InputMode mode = InputModeOf(Utils::KanaMode);
    Course::Lesson made = GeneratorOf(mode)->MakeTest(minutes, rng_);
    if (made.lines.empty()) {
        Dialogs::ShowInformation(Cp932::Tr(
            "CourseMenu", "テストを作る単語がありません。コースの単語リストを確かめてください。"));
        return;
    }
    chosen_.reset();
    test_ = Test{mode, minutes, made.title};
    form_->LoadGeneratedQuest(made.title, made.lines);
}

namespace {
// Characters of a CP932 text, the blanks between words left out.
std::int32_t CharactersOf(const std::string& text)
{
    static const std::string blank = Cp932::Text("　");
    std::int32_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, blank.size(), blank) == 0) {
            i += blank.size();
            continue;
        }
        i += Cp932::IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        ++n;
    }
    return n;
}
} // namespace

void CourseMenu::EndTest()
{
    if (!testRunning_ || !form_->Engine().Playing())
        return;
    const Test test = *testRunning_;
    testRunning_.reset();
    const Drill& drill = form_->Engine();
    // The lines typed to their end, and the typed part of the line in hand.
    std::int32_t kana = CharactersOf(drill.DoneText());
    for (std::int32_t i = 0; i + 1 < drill.LineIndex(); ++i) {
        const std::string& line = drill.Lines()[static_cast<std::size_t>(i)];
        kana += CharactersOf(line.substr(0, line.find('\t')));
    }
    const std::int32_t keys = drill.TypeCount();
    const std::int32_t misses = drill.MissCount();
    // A test result is a run of its own: it goes to the history and the records window.
    form_->FinishRunByClock(test.minutes * 60);
    ShowTestResult(test, kana, keys, misses, std::int64_t(test.minutes) * 60'000);
}

void CourseMenu::ShowTestResult(const Test& test, std::int32_t kana, std::int32_t keys,
                                std::int32_t misses, std::int64_t ms)
{
    const double minutes = double(ms) / 60'000.0;
    const double accuracy = Stats::AccuracyPercent(keys, misses).value_or(0.0);
    const std::int64_t tenths = ms > 0 ? Utils::SpeedTenthsOfMs(keys, ms) : 0;
    Utils::Problems problems;
    const std::optional<std::int64_t> best = progress_->BestTest(test.mode, test.minutes, problems);
    for (auto& p : progress_->RecordTest(test.mode, test.minutes, tenths, accuracy))
        problems.push_back(std::move(p));
    ShowProblems(problems);
    QString compared;
    if (!best)
        compared = QCoreApplication::translate("CourseMenu", "このテストの最初の記録です。");
    else if (tenths > *best)
        compared = QCoreApplication::translate("CourseMenu", "自己ベストです（これまで %1打/分）。")
                       .arg(double(*best) / 10.0, 0, 'f', 1);
    else
        compared = QCoreApplication::translate("CourseMenu", "自己ベストは %1打/分です。")
                       .arg(double(*best) / 10.0, 0, 'f', 1);
    Dialogs::ShowInformation(Cp932::FromUnicode(
        QCoreApplication::translate("CourseMenu", "%1：かな %2字/分、%3打/分、正確さ %4%。%5")
            .arg(Cp932::ToUnicode(test.title))
            .arg(double(kana) / minutes, 0, 'f', 1)
            .arg(double(tenths) / 10.0, 0, 'f', 1)
            .arg(accuracy, 0, 'f', 1)
            .arg(compared)));
}

void CourseMenu::RunAbandoned()
{
    running_.reset();
    testRunning_.reset();
    testClock_->stop();
}

void CourseMenu::RunStarted(const std::string& questTitle, InputMode mode)
{
    typedMs_ = 0;
    testRunning_.reset();
    testClock_->stop();
    if (test_ && test_->title == questTitle && Utils::QuestTitle == questTitle &&
        test_->mode == mode)
        testRunning_ = test_;
    // Only a run of the lesson in hand, in its track's mode, counts for the course.
    running_.reset();
    if (chosen_ && chosen_->title == questTitle && chosen_->track == mode &&
        Utils::QuestTitle == questTitle)
        running_ = chosen_;
}

void CourseMenu::RunCompleted(const RunSummary& summary)
{
    if (testRunning_) {
        // Typed to the end before the clock: a run like any other, but no test result, which
        // only the clock gives.
        testRunning_.reset();
        testClock_->stop();
        QTimer::singleShot(0, this, [] {
            Dialogs::ShowInformation(
                Cp932::Tr("CourseMenu", "テストの文を時間より前に打ち終えました。テストの結果は、"
                                        "時間いっぱい打ったときだけ残します。"));
        });
        return;
    }
    if (!running_ || running_->title != summary.questTitle)
        return;
    const Chosen lesson = *running_;
    running_.reset();
    // After the window has shown the run's end: a box must not come inside the keystroke.
    QTimer::singleShot(0, this,
                       [this, lesson, summary, ms = typedMs_] { Judge(lesson, summary, ms); });
}

void CourseMenu::Judge(const Chosen& lesson, const RunSummary& summary, std::int64_t typedMs)
{
    const Course::Stage& stage = Course::Plan(lesson.track)[lesson.stage];
    const Course::Verdict verdict =
        Course::JudgeLesson(lesson.track, {lesson.stage, lesson.lesson}, summary.typeCount,
                            summary.missCount, summary.elapsedSec, typedMs);
    const double accuracy = verdict.accuracyPercent;
    const std::int64_t tenths = verdict.speedTenths;
    const bool passed = verdict.passed;
    ShowProblems(progress_->RecordLesson(
        lesson.track, Course::LessonId(lesson.stage, lesson.lesson), passed, tenths, accuracy));
    const QString result = QCoreApplication::translate("CourseMenu", "正確さ %1%、速さ %2打/分")
                               .arg(accuracy, 0, 'f', 1)
                               .arg(double(tenths) / 10.0, 0, 'f', 1);
    if (!passed) {
        Dialogs::ShowInformation(Cp932::FromUnicode(
            QCoreApplication::translate(
                "CourseMenu", "今回は%1でした。合格には正確さ %2%以上と %3打/分以上が要ります。"
                              "もう一度 F5 で新しいレッスンを始めます。")
                .arg(result)
                .arg(Course::PassAccuracy, 0, 'f', 0)
                .arg(stage.targetKpm)));
        ChooseLesson(lesson.track, lesson.stage, lesson.lesson);
        return;
    }
    const auto& next = verdict.next;
    if (!next) {
        Dialogs::ShowInformation(Cp932::FromUnicode(
            QCoreApplication::translate("CourseMenu",
                                        "合格です（%1）。このコースの最後のレッスンでした。")
                .arg(result)));
        return;
    }
    const Course::Stage& nextStage = Course::Plan(lesson.track)[next->stage];
    Dialogs::ShowInformation(Cp932::FromUnicode(
        QCoreApplication::translate("CourseMenu",
                                    "合格です（%1）。次は %2. %3 の%4です。F5 で始めます。")
            .arg(result)
            .arg(next->stage + 1)
            .arg(Cp932::ToUnicode(Course::StageTitle(nextStage)))
            .arg(LessonCaption(nextStage, next->lesson))));
    ChooseLesson(lesson.track, next->stage, next->lesson);
}
