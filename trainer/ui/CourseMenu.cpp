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

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QTimer>
#include <algorithm>

namespace {

// Lessons count from 0 in the code and from 1 on screen: lesson 0 reads レッスン1. The review test
// comes first, so the last lesson is captioned as the review; new keys are named on the first
// lesson only, and only when the stage has some.
QString LessonCaption(const Course::Stage& stage, int lesson)
{
    const QString number = QCoreApplication::translate("CourseMenu", "レッスン%1").arg(lesson + 1);
    if (lesson == Course::LessonsPerStage - 1)
        return number + QCoreApplication::translate("CourseMenu", "（復習）");
    if (lesson == 0 && !stage.newKeys.empty()) {
        QStringList keys;
        // A kana key by the kana on its face, as the stage's title and the keyboard name it.
        for (const char k : stage.newKeys) {
            // The cast matters where char is signed: CP932 kana bytes lie above 0x7F and would
            // turn negative. A key with an empty face is shown as its own character instead.
            const char* face = KanaKeys::KanaFace(static_cast<unsigned char>(k));
            keys << (*face ? QString::fromUtf8(face) : Cp932::ToUnicode(std::string(1, k)));
        }
        return number + QCoreApplication::translate("CourseMenu", "（新しいキー: %1）")
                            .arg(keys.join(QLatin1Char(' ')));
    }
    return number;
}

// Gives the caption without any mark. FillTrack uses it as it is, and ShowMarks builds on it
// afresh each time, so marks never pile up in a title.
QString StageCaption(std::size_t index, const Course::Stage& stage)
{
    return QCoreApplication::translate("CourseMenu", "%1. %2（目標 %3打/分）")
        .arg(index + 1)
        .arg(Cp932::ToUnicode(Course::StageTitle(stage)))
        .arg(stage.targetKpm);
}

} // namespace

CourseMenu::CourseMenu(Practice& practice, QMenu* menu, QObject* parent)
    : QObject(parent), practice_(practice)
{
    menuStyle_ = new CheckColumnRoomStyle; // the style of the application, with room for checks
    // setStyle does not take ownership, so the style is parented here to be freed with this
    // object.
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
        // A style set on a menu does not reach its submenus, so each one is given it separately.
        trackMenu->setStyle(menuStyle_);
        trackMenus_[ModeIndex(track)] = trackMenu;
    }
    // The stages and lessons are made, and the marks read, when a track's menu opens: start-up
    // makes none of them and opens no history.
    for (const InputMode track : AllInputModes)
        connect(trackMenus_[ModeIndex(track)], &QMenu::aboutToShow, this, [this, track] {
            // The menu must be filled before it is marked, since ShowMarks only walks items that
            // exist. Marks are read at each opening, so lessons passed since the last one show up.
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
    // triggered reports the user's choice and carries the new check state. Unlike toggled, it is
    // not sent by setChecked, so setting the item from code does not come back as a choice.
    connect(guideItem_, &QAction::triggered, this, &CourseMenu::KanaGuideChosen);
    menu->addSeparator();
    for (const int minutes : Course::TestMinutes) {
        QAction* item = menu->addAction(
            QCoreApplication::translate("CourseMenu", "タイムテスト %1分(&%1)").arg(minutes));
        item->setObjectName(QStringLiteral("mnuTest%1").arg(minutes));
        // The length is captured by value, because the loop variable is gone by the time the item
        // is chosen.
        connect(item, &QAction::triggered, this, [this, minutes] { ChooseTest(minutes); });
    }
    connect(&practice_, &Practice::LessonJudged, this, &CourseMenu::ShowVerdict);
    connect(&practice_, &Practice::TestEnded, this, &CourseMenu::ShowTestResult);
    connect(&practice_, &Practice::TestTypedThrough, this, [] {
        Dialogs::ShowInformation(
            Cp932::Tr("CourseMenu", "テストの文を時間より前に打ち終えました。テストの結果は、"
                                    "時間いっぱい打ったときだけ残します。"));
    });
}

CourseMenu::~CourseMenu() = default;

// An empty menu means "not made yet", so later calls return the same items instead of adding them
// twice. Callers can also get a filled menu this way without opening it.
QMenu* CourseMenu::TrackMenu(InputMode track)
{
    QMenu* menu = trackMenus_[ModeIndex(track)];
    if (menu->isEmpty())
        FillTrack(track);
    return menu;
}

// Appends one submenu per stage in plan order and nothing else; ShowMarks relies on this to pair
// submenu s with plan[s]. It must run only on an empty track menu, which TrackMenu checks.
void CourseMenu::FillTrack(InputMode track)
{
    const auto& plan = Course::Plan(track);
    for (std::size_t s = 0; s < plan.size(); ++s) {
        QMenu* stageMenu = trackMenus_[ModeIndex(track)]->addMenu(StageCaption(s, plan[s]));
        stageMenu->setStyle(menuStyle_);
        for (int l = 0; l < Course::LessonsPerStage; ++l) {
            QAction* item = stageMenu->addAction(LessonCaption(plan[s], l));
            item->setCheckable(true);
            // The id links the item to the stored progress: ShowMarks looks it up among the passed
            // lessons.
            item->setData(QString::fromStdString(Course::LessonId(s, l)));
            connect(item, &QAction::triggered, this,
                    [this, track, s, l] { ChooseLesson(track, s, l); });
        }
    }
}

// Searches in plan order for the first gap, not for the lesson after the last one passed. With the
// first and third lessons of the first stage passed, it returns {0, 1}, the second lesson.
// Problems met while reading the progress are shown, and the search goes on with the set that was
// returned.
std::optional<std::pair<std::size_t, int>> CourseMenu::LessonToTake(InputMode track)
{
    Utils::Problems problems;
    const std::set<std::string> passed = practice_.Progress().PassedLessons(track, problems);
    ShowProblems(problems);
    const auto& plan = Course::Plan(track);
    for (std::size_t s = 0; s < plan.size(); ++s)
        for (int l = 0; l < Course::LessonsPerStage; ++l)
            if (!passed.count(Course::LessonId(s, l)))
                return std::make_pair(s, l);
    return std::nullopt;
}

// Runs each time the course menu opens, so the item names the next lesson for the input mode and
// progress of that moment.
void CourseMenu::ShowContinueItem()
{
    const InputMode track = practice_.Mode();
    const auto next = LessonToTake(track);
    continueItem_->setEnabled(next.has_value());
    if (!next) {
        continueItem_->setText(
            QCoreApplication::translate("CourseMenu", "続ける: このコースはすべて合格です"));
        return;
    }
    const Course::Stage& stage = Course::Plan(track)[next->first];
    // Both indexes count from 0, so {0, 1} is shown as stage 1, lesson 2.
    continueItem_->setText(QCoreApplication::translate("CourseMenu", RowOf(track).continueCaption)
                               .arg(next->first + 1)
                               .arg(next->second + 1)
                               .arg(Cp932::ToUnicode(Course::StageTitle(stage))));
}

void CourseMenu::ContinueCourse()
{
    // The lesson is worked out afresh instead of being taken from the item's caption, because the
    // shortcut can come here without the menu having been opened.
    const InputMode track = practice_.Mode();
    if (const auto next = LessonToTake(track))
        ChooseLesson(track, next->first, next->second);
    else
        Dialogs::ShowInformation(Cp932::Tr("CourseMenu", "このコースのレッスンはすべて合格です。"));
}

// Expects a track menu that is already filled. It reads the passed lessons once, then rewrites
// each lesson's check and caption and each stage's title, so marks from an earlier opening
// disappear.
void CourseMenu::ShowMarks(InputMode track)
{
    Utils::Problems problems;
    const std::set<std::string> passed = practice_.Progress().PassedLessons(track, problems);
    ShowProblems(problems);
    const auto& plan = Course::Plan(track);
    // Kept across all stages, not per stage, so at most one lesson in the whole track gets the
    // arrow.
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
        // A stage can't be both complete and next, since the next lesson is by definition not
        // passed. Later unfinished stages keep the plain caption, and a track with everything
        // passed has no arrow at all.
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

void CourseMenu::ChooseLesson(InputMode track, std::size_t stage, int lesson)
{
    const Utils::Problems problems = practice_.ChooseLesson({track, {stage, lesson}});
    ShowProblems(problems);
    // No offer is made while the practice's question comes from somewhere other than the course.
    if (practice_.Source() != QuestSource::CourseLesson)
        return;
    // Only the very first lesson of a track whose row asks for the guide leads to the offer.
    if (RowOf(track).kanaGuide && stage == 0 && lesson == 0)
        OfferKanaGuide();
}

void CourseMenu::OfferKanaGuide()
{
    if (Utils::KanaGuide || guideOffered_)
        return;
    // Set before the box opens, so a refusal counts as an answer too, and choosing the lesson
    // again while the box is up can't open a second one.
    guideOffered_ = true;
    if (Dialogs::Ask(Cp932::Tr(
            "CourseMenu",
            "カナ入力のキー案内：キーボードのキーにかなを表示し、次に打つキーとその指の"
            "ホームキーを光らせます。コースのカナ入力のレッスンでは、いつも表示します。\r\n\r\n"
            "ほかの問題のカナ入力でも表示しますか？（コースメニューでいつでも切り替えられます）")))
        emit KanaGuideChosen(true);
}

// Takes the line in hand, pairs its typed words with its written words and lists those found in
// the course material. Words without an entry are left out; if none remain, or there is no line at
// all, the box says that no meaning is known.
void CourseMenu::ShowMeanings()
{
    const Drill& drill = practice_.Engine();
    std::string line;
    if (drill.Playing() && drill.LineIndex() >= 1 &&
        static_cast<std::size_t>(drill.LineIndex()) <= drill.Lines().size())
        line = drill.Lines()[static_cast<std::size_t>(drill.LineIndex() - 1)];
    else if (!practice_.Lines().empty())
        line = practice_.Lines().front();
    const Utils::QuestLineParts parts = Utils::SplitQuestLine(line);
    const std::vector<std::string> typed = Utils::WordsOf(parts.typed);
    const std::vector<std::string> shown = Utils::WordsOf(parts.Shown());
    Utils::Problems problems;
    const Course::Material& material = practice_.Material(problems);
    ShowProblems(problems);
    std::string text;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        // Words are paired by position. When the written form has fewer words than the typed one,
        // the reading stands in for the missing ones.
        const std::string written = i < shown.size() ? shown[i] : typed[i];
        // The word of this reading and written form; a homophone of another form is not it.
        const auto word =
            std::find_if(material.words.begin(), material.words.end(), [&](const Course::Word& w) {
                return w.reading == typed[i] && w.written == written;
            });
        if (word == material.words.end())
            continue;
        // A word written as it is typed appears once; otherwise the reading follows in brackets.
        // Written 学校 and typed がっこう gives 学校（がっこう）, then two spaces and the gloss.
        text += (written == typed[i] ? written
                                     : written + Cp932::Text("（") + typed[i] + Cp932::Text("）")) +
                "  " + word->gloss + "\r\n";
    }
    Dialogs::ShowInformation(
        text.empty() ? Cp932::Tr("CourseMenu", "この行には、意味の分かる言葉がありません。")
                     : text);
}

void CourseMenu::ChooseTest(int minutes) { ShowProblems(practice_.ChooseTest(minutes)); }

// Speeds arrive as whole tenths, so 1234 is shown as 123.4. The kana rate is worked out here from
// the test's length: 1000 characters in 300000 ms is 5 minutes and gives 200.0 a minute.
void CourseMenu::ShowTestResult(const TestResult& result, const Utils::Problems& problems)
{
    ShowProblems(problems);
    const double minutes = double(result.ms) / 60'000.0;
    const std::int64_t tenths = result.speedTenths;
    const auto& best = result.previousBest;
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
            .arg(Cp932::ToUnicode(result.title))
            .arg(double(result.characters) / minutes, 0, 'f', 1)
            .arg(double(tenths) / 10.0, 0, 'f', 1)
            .arg(result.accuracyPercent, 0, 'f', 1)
            .arg(compared)));
}

// Tells the verdict, then sets up what F5 will start: the same lesson after a failure, the next
// one after a pass. The box comes first, so the question changes only once the learner has closed
// it.
void CourseMenu::ShowVerdict(LessonRef lesson, const Course::Verdict& verdict,
                             const Utils::Problems& problems)
{
    const Course::Stage& stage = Course::Plan(lesson.track)[lesson.place.stage];
    ShowProblems(problems);
    const QString result = QCoreApplication::translate("CourseMenu", "正確さ %1%、速さ %2打/分")
                               .arg(verdict.accuracyPercent, 0, 'f', 1)
                               .arg(double(verdict.speedTenths) / 10.0, 0, 'f', 1);
    if (!verdict.passed) {
        Dialogs::ShowInformation(Cp932::FromUnicode(
            QCoreApplication::translate(
                "CourseMenu", "今回は%1でした。合格には正確さ %2%以上と %3打/分以上が要ります。"
                              "もう一度 F5 で新しいレッスンを始めます。")
                .arg(result)
                .arg(Course::PassAccuracy, 0, 'f', 0)
                .arg(stage.targetKpm)));
        // Choosing the same place again goes through the practice like a menu choice, so any
        // problem in making the lesson is shown here too.
        ChooseLesson(lesson.track, lesson.place.stage, lesson.place.lesson);
        return;
    }
    const auto& next = verdict.next;
    // After the last lesson of the track there is nothing to move on to, and the current question
    // is left alone.
    if (!next) {
        Dialogs::ShowInformation(Cp932::FromUnicode(
            QCoreApplication::translate("CourseMenu",
                                        "合格です（%1）。このコースの最後のレッスンでした。")
                .arg(result)));
        return;
    }
    // The next lesson may open a new stage, so its title and new keys are taken from that stage,
    // not from the one just judged.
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
