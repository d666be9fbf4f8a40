// The main window of Lorvan: start-up, the practice run, keystroke matching, the on-screen
// keyboard and the layout. The rules live in Drill and Utils; this class wires them to Qt.
#pragma once
#include "core/Drill.h"
#include "core/Layout.h"
#include "platform/KeyLock.h"
#include "platform/gui/Fonts.h"
#include "store/Practice.h"
#include "store/RunStore.h"
#include "store/Utils.h"
#include "store/WriteQueue.h"
#include "ui/Colors.h"

#include <QColor>
#include <QMainWindow>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class CourseMenu;
class QuestMenuModel;
class SingleInstance;
class TPanel;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- Elements ----
    QLineEdit* Edit1 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* LabelQuestText = nullptr;
    QLabel* LabelBack = nullptr;
    // LabelBack's width, the white strip behind line 2, at the window's default size.
    static constexpr int DefaultStripWidth = 425;
    QLabel* LabelText = nullptr;
    QLabel* LabelChar = nullptr;
    QLabel* LabelInputText = nullptr;
    QLabel* LabelKey = nullptr;
    QLabel* LabelInput = nullptr;
    QLabel* LabelNextChar = nullptr;
    QLabel* LabelDown = nullptr;
    QFrame* PanelKeyboard = nullptr;
    QLabel* StatusBar1 = nullptr; // the single field of the status bar
    TPanel* PanKana = nullptr;
    TPanel* PanCharDist = nullptr;
    TPanel* PanNum = nullptr;
    TPanel* PanCaps = nullptr;
    QTimer* Timer1 = nullptr;
    QAction* mnuStart = nullptr;
    QAction* mnuStop = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuQuestList = nullptr;
    QAction* mnuFrontQuest = nullptr;
    QAction* mnuNextQuest = nullptr;
    QAction* mnuWindSize = nullptr;
    QAction* mnuSetting = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuVer = nullptr;
    QAction* mnuRecords = nullptr;      // ツール: the records window
    QAction* mnuWeakDrill = nullptr;    // 問題: the weak-spot drill
    QLabel* LabelRunNote = nullptr;     // beside the status text: the run against earlier runs
    QLabel* LabelImeNote = nullptr;     // beside the status text: an input method composes
    std::array<TPanel*, 50> PanArray{}; // 1..49
    // Beside the space bar, not keys of the keyboard: the left and the right Shift, lit in the
    // next key's colour when the next key is typed with Shift.
    std::array<TPanel*, 2> ShiftLamps{};

    // ---- Start-up and window (trainer/Unit1.cpp) ----
    void FormCreate();
    void DoFormSet();
    void TempSetting(TPanel* sender);
    void GetKeyLockState();  // asks the window system, as on activation
    void ShowKeyLockState(); // the indicators as the key events tell the locks
    void AppCheck();
    void mnuHelpClick();
    void mnuExitClick();

    // ---- Practice run (the rules are the drill's; these draw and wire) ----
    Drill& Engine() { return drill_; }
    const Drill& Engine() const { return drill_; }
    void mnuStartClick();
    void mnuStopClick();
    void mnuNextQuestClick();
    void mnuFrontQuestClick();
    void Timer1Timer();
    void GameSet();
    void GameStop();
    // A timed run whose clock has run out: completed as it stands and recorded as a run typed to
    // its end (record log, history, statistics).
    void FinishRunByClock(std::int32_t elapsedSec);
    void ShowLine();
    void SetStatusBar();
    void ShowUnitKeys();
    void ShowNextKey(const std::string& sequence, int position);

    // ---- Keystrokes ----
    void FormKeyDown(int virtualKey, bool shift);
    // `ownChar`: in kana input, the key's own character besides its kana (0 when none).
    void FormKeyPress(unsigned char key, unsigned char ownChar = 0);
    void ClickPanel(TPanel* panel);
    void GamePlay(Drill::Outcome outcome);

    // ---- Question menu ----
    void UpdateQuestMenu();
    void SetQuest(QAction* item);
    // Chooses the question of this caption, as a click on its menu item does; false when no
    // entry of the list carries it.
    bool ChooseQuest(const std::string& caption);
    // Makes the question of this title current in the status text and the menu's check mark.
    void MarkCurrentQuest(const std::string& title);
    // The longest list shown as one menu item per question; a longer one is shown as a scrolling
    // list in the submenu. A menu of this many items opens within about a frame; one of 2,000
    // takes half as long again and one of 10,000 a tenth of a second (bench_limits).
    static constexpr size_t QuestMenuItemsMax = 1000;

    // ---- On-screen keyboard ----
    void SetPanelArray();
    void NextKeyColorClear();
    void NextHomeKeyColor(const std::string& text);
    void NextKeyColorAtion(const std::string& text, const QColor& color);
    void KeyPanelCursolSet();
    void KeyPanelCursolReSet();
    // The keyboard layout the hints follow (the options' choice, or the window system's layout);
    // the keys' captions follow it.
    void ApplyKeyLayout();
    Utils::KeyLayout KeyLayoutShown() const { return keyLayout_; }

    // ---- Key guide of kana input (trainer/Unit1_KanaGuide.cpp) ----
    // The user's choice (the course menu's check item), kept in the settings file.
    void SetKanaGuide(bool on);
    // On for the current question only (a kana lesson of the course); a new question ends it.
    void GuideThisQuestion(bool on);
    // The keys show their kana in kana input, and its next key lights.
    bool KanaGuideShown() const;

    // ---- Layout (trainer/Unit1_Layout.cpp) ----
    void FormResize();
    void FontSizeSet();
    void KeyPanelSet();
    void mnuWindSizeClick();
    void SetOuterSize(int width, int height);
    QSize OuterSize() const;

    // ---- Dialogs (trainer/Unit1_Dialogs.cpp) ----
    void mnuSettingClick();
    void DoSetting();
    void mnuVerClick();

    // ---- Records and statistics (trainer/Unit1_Records.cpp) ----
    void mnuRecordsClick();
    void mnuWeakDrillClick();
    // Records are off, so no statistics: says so after `need` and offers to turn them on.
    void OfferRecordSave(const std::string& need);
    // After a completed run was recorded: accuracy, change and best, beside the status text.
    void ShowRunNote(const Stats::RunOutcome& outcome);

    // ---- The question in hand (trainer/Unit1_Course.cpp) ----
    // Its owner: the windows ask it for questions and follow what it reports.
    Practice& InHand() { return practice_; }
    CourseMenu* CourseLessons() const { return course_; }
    Stats::Recorder& StatsRecorder() { return runStore_->StatsRecorder(); }
    // The record log and the statistics of completed runs are written by a worker after the
    // result is on screen. This waits until every run handed over is written and shows what
    // the writes came to (boxes, the note); the window does so before it closes and before it
    // reads the records back.
    void WaitForRecords();
    // The same within a limit: the window's own waits (the records window, the weak-spot drill,
    // closing) never hang on a disk or a lock. False when writes were still under way; they stay
    // queued and go on.
    bool WaitForRecordsAtMost(std::chrono::milliseconds limit);
    Utils::WriteQueue& RecordWrites() { return writes_; }
    Utils::RunStore& Runs() { return *runStore_; }

    // Text of a label in the display form (of a text, or of two texts one after the other), the
    // label sized to its text. Only the part that can show within Panel1 goes on the label, so a
    // line of a megabyte costs what a short one does.
    void SetLabelText(QLabel* label, std::string_view text, std::string_view more = {});
    // Puts a label's text on it again for its new font or a new width of Panel1.
    void RefitLabelText(QLabel* label);
    static void SetFontColor(QWidget* widget, const QColor& color);

    // Key preview: every key of the window's own controls passes here first.
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The question in hand changed: the run stops, and its title, counters and marks are shown.
    void FollowQuestion();
    void CreateElements();
    void CreateMenus();
    void CreateKeyPanels();
    void CreateRecordsElements();
    void RetryKeptRuns();
    bool HandleKeyPress(class QKeyEvent* event); // true when the key was the drill's
    bool ClaimTypedCharacter(QKeyEvent* event) const;
    bool RefuseInputMethod(class QInputMethodQueryEvent* query) const;
    bool DropComposedText(const class QInputMethodEvent* event);
    bool MenuBarGivesKeyBack(const QKeyEvent* event) const;
    void TakeKeyboardFromMenuBar();
    void ActivateHandler();
    void SetTimerInterval(int ms);

    void FinishRun();
    void AnnounceNextKey();
    void AnnounceLine();
    void ShowStatusToReader();
    std::string_view TypedShown() const; // the typed part of the line that is on the labels
    void PlaceUnitKeys();
    int RoomOf(const QLabel* label) const; // the width a label has up to Panel1's right edge
    // A text as a label keeps it (CP932, in the form shown), and the part of it its room shows.
    std::string KeptText(std::string_view text, std::string_view more) const;
    QString FittedText(const QLabel* label, const std::string& whole) const;
    void PrepareNextLine();
    void ShowTypedNow();
    void ShowTypedThenNextKey(const std::string& sequence, int position);
    void KeepUnitInView();
    void ShowSaved(const Utils::RunStore::Saved& saved, unsigned run);
    void ShowShiftLamp(Utils::ShiftSide side);
    void ShowKanaGuide();
    void ShowKeyFaces();
    bool KanaGuideLights() const;
    void ShowKanaNextKey(const std::string& next);
    void RestoreShiftedFace();
    void KanaMissColor(unsigned char typed);

    // The question in hand, its drill and its run store; declared before the writes, which use
    // the store until they are done.
    Practice practice_;
    Utils::RunStore* const runStore_ = &practice_.Store();
    class Announcer* announcer_ = nullptr; // what a screen reader says during a run
    // After the store, so that it has written everything before the store goes.
    Utils::WriteQueue writes_;
    unsigned runsStarted_ = 0; // on the window's thread: a note is only for the latest run
    unsigned writingRun_ = 0;  // on the worker: the run whose writes are under way
    std::function<void()> flushAfterPaint_; // hands the writes waiting for a paint to the worker
    QTimer* retryKept_ = nullptr;           // runs while runs are kept from the history
    Drill& drill_ = practice_.Engine();
    std::unique_ptr<SingleInstance> instance_;
    KeyLock::Tracker lockState_;
    QuestMenuModel* questRows_ = nullptr; // the question menu's titles and check marks
    CourseMenu* course_ = nullptr;        // the course menu's tracks, stages and lessons
    bool positionByOs_ = false;
    bool shownOnce_ = false;
    bool menuClosed_ = false; // a menu closed since the last Alt: the bar keeps no letters
    Utils::KeyLayout keyLayout_ = Utils::KeyLayout::Jis;
    bool questionGuide_ = false;                  // the key guide on for this question
    Utils::KeyNumber shiftedFace_ = Utils::NoKey; // the key showing its Shift kana
    Layout::WindowState layoutState_;             // what the layout keeps between resizes
    size_t typedHidden_ = 0; // bytes of the typed part scrolled out of the panel to the left
    struct ShownText {
        std::string whole; // CP932
        QString shown;     // the part of it on the label
        int room = -1;     // the width it was cut to
    };
    std::map<const QLabel*, ShownText> labelTexts_;
};
