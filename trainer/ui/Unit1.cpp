// The main window: elements, start-up, the practice run and the keystrokes.
#include "ui/Unit1.h"

#include "platform/Cp932.h"
#include "platform/KeyLock.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/linux/SingleInstance.h"
#include "ui/Announcer.h"
#include "ui/CourseMenu.h"
#include "ui/HelpPage.h"
#include "ui/KanaInput.h"
#include "ui/KeyboardLayout.h"
#include "ui/LineLabel.h"
#include "ui/MenuStyle.h"
#include "ui/Panel.h"
#include "ui/PanelFrame.h"
#include "ui/ProblemBoxes.h"
#include "ui/QuestListPopup.h"
#include "ui/QuestMenuModel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstring>

using namespace Utils;

namespace {

constexpr int VkEscape = 27;
constexpr int VkZero = 0x30;
const char* const kRunningTitle = "Lorvan...";
constexpr int DesignLineHeight = 27;

QString U(const std::string& cp932) { return Cp932::ToUnicode(cp932); }

// A question title as a menu caption, shown as written: a lone "&" would mark the next letter as
// the item's key instead of showing itself.
QString MenuText(const std::string& cp932)
{
    return U(cp932).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The status text's place in the status bar. The text changes with every key and second; the bar
// is laid out again only when the room the text needs changes, not for every new text.
class StatusField : public QWidget {
public:
    explicit StatusField(QWidget* parent) : QWidget(parent) {}

    void Hold(QLabel* label)
    {
        label_ = label;
        label->setParent(this);
        TakeHints();
    }
    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return minimumHint_; }

protected:
    bool event(QEvent* event) override
    {
        // The label asks here (its parent has no layout) whenever its text changes.
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
            if (label_ && TakeHints())
                updateGeometry();
            if (event->type() == QEvent::LayoutRequest)
                return true;
        }
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent*) override
    {
        if (label_)
            label_->setGeometry(rect());
    }

private:
    bool TakeHints()
    {
        const QSize hint = label_->sizeHint();
        const QSize minimum = label_->minimumSizeHint();
        if (hint == hint_ && minimum == minimumHint_)
            return false;
        hint_ = hint;
        minimumHint_ = minimum;
        return true;
    }

    QLabel* label_ = nullptr;
    QSize hint_;
    QSize minimumHint_;
};

QLabel* MakeLabel(const char* name, QWidget* parent, int x, int y, int pointSize, bool bold)
{
    auto* label = new LineLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText); // question texts are never markup
    label->setFont(LorvanFont(pointSize, bold));
    label->move(x, y);
    // The design's height of a line; the layout sets the measured one. Measuring here would load
    // a font engine for a size that the layout may never use.
    label->resize(0, DesignLineHeight);
    return label;
}

// The end of the first `count` characters of a CP932 text (a lead byte and its trail are one).
size_t CharsEnd(std::string_view text, size_t count)
{
    size_t end = 0;
    for (; count > 0 && end < text.size(); --count)
        end += Cp932::IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    return std::min(end, text.size());
}

// The longest beginning of a CP932 text within `bytes` bytes that ends between two characters.
size_t WholeCharsWithin(std::string_view text, size_t bytes)
{
    size_t end = 0;
    while (end < text.size()) {
        const size_t next =
            end + (Cp932::IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1);
        if (next > bytes)
            break;
        end = next;
    }
    return std::min(end, text.size());
}

// The beginning of a text that reaches past `width` pixels, or all of it: what a label that is
// `width` pixels from the edge can show. Measured in growing steps from a guess at the narrowest
// character, so the cost follows the room and not the length of the text.
std::string_view VisiblePart(std::string_view text, const QFontMetrics& metrics, int width)
{
    // The first step is never below sixteen characters: a shorter text is shown whole, unmeasured.
    constexpr size_t fewestChars = 16;
    if (CharsEnd(text, fewestChars) >= text.size())
        return text;
    size_t chars = static_cast<size_t>(std::max(
        static_cast<int>(fewestChars), std::max(width, 1) / std::max(1, metrics.height() / 4)));
    for (;;) {
        const size_t end = CharsEnd(text, chars);
        if (end >= text.size())
            return text;
        if (metrics.horizontalAdvance(Cp932::ToUnicode(text.substr(0, end))) > width)
            return text.substr(0, end);
        chars *= 2;
    }
}

// The virtual-key code of a key event: the keys the window reacts to on key-down.
int VirtualKeyOf(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return VkEscape;
    if (event->nativeScanCode() == KanaKeys::XKeyCodeZero ||
        (event->nativeScanCode() == 0 && event->key() == Qt::Key_0))
        return VkZero;
    return 0;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Lorvan"));
    setFont(LorvanFont(9, false));
    CreateElements();
    CreateMenus();
    CreateKeyPanels();
    CreateRecordsElements();
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive)
            ActivateHandler();
    });
    connect(&practice_, &Practice::ModeChanged, this, &TForm1::DoFormSet);
    connect(&practice_, &Practice::RunEndedByClock, this, &TForm1::FinishRunByClock);
    // An error while the window is being created is reported, and the window opens all the same.
    FormCreate();
    // From here on the window follows the question in hand; start-up has shown its first.
    connect(&practice_, &Practice::QuestChanged, this, &TForm1::FollowQuestion);
}

TForm1::~TForm1()
{
    qApp->removeEventFilter(this);
    // Nothing of a finished run is lost when the window goes without a close.
    if (flushAfterPaint_)
        flushAfterPaint_();
    // The history's connection closes where it was used, after the last run's write.
    writes_.Post([this] { runStore_->CloseHistory(); });
    writes_.Wait();
}

void TForm1::CreateElements()
{
    auto* client = new QWidget(this);
    setCentralWidget(client);
    client->setMinimumSize(0, 0);

    Edit1 = new QLineEdit(client);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    // No input method composes over the drill: a composing one takes every key (a prediction
    // popup over the question, nothing counted). The window answers the input method's questions
    // for the edit box (eventFilter): a read-only QLineEdit still says that it takes one.
    Edit1->setAttribute(Qt::WA_InputMethodEnabled, false);
    Edit1->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    Edit1->setFont(LorvanFont(10, false));
    Edit1->setGeometry(8, 8, 73, 21);
    Edit1->installEventFilter(this);
    Edit1->setFocus();

    Panel1 = new PanelFrame(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setAutoFillBackground(true);
    QPalette silver = Panel1->palette();
    silver.setColor(QPalette::Window, Colors::Silver);
    silver.setColor(QPalette::WindowText, Colors::Black); // the labels on it take this
    Panel1->setPalette(silver);
    Panel1->setGeometry(0, 0, 592, 364);

    // Created in painting order: each later label is drawn over the earlier ones.
    LabelBack = MakeLabel("LabelBack", Panel1, 83, Layout::DefaultLineTwoTop, 20, false);
    LabelBack->setAutoFillBackground(true);
    QPalette white = LabelBack->palette();
    white.setColor(QPalette::Window, Qt::white);
    LabelBack->setPalette(white);
    LabelBack->resize(DefaultStripWidth, 27);
    LabelKey = MakeLabel("LabelKey", Panel1, 83, 89, 20, true);
    LabelText = MakeLabel("LabelText", Panel1, 83, Layout::DefaultLineTwoTop, 20, true);
    LabelChar = MakeLabel("LabelChar", Panel1, 83, Layout::DefaultLineTwoTop, 20, true);
    SetFontColor(LabelChar, Colors::Blue);
    LabelInput = MakeLabel("LabelInput", Panel1, 83, 89, 20, true);
    SetFontColor(LabelInput, Colors::Red);
    LabelInputText = MakeLabel("LabelInputText", Panel1, 83, Layout::DefaultLineTwoTop, 20, true);
    SetFontColor(LabelInputText, Colors::Red);
    LabelNextChar = MakeLabel("LabelNextChar", Panel1, 83, 123, 20, true);
    LabelNextChar->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LabelNextChar->resize(425, 27);
    SetFontColor(LabelNextChar, Colors::Blue);
    LabelQuestText = MakeLabel("LabelQuestText", Panel1, 83, Layout::DefaultLineOneTop, 20, false);
    LabelDown = MakeLabel("LabelDown", Panel1, 9, 17, 9, false);
    LabelDown->setText(QStringLiteral("KeyDown"));
    LabelDown->hide();
    // The practice labels lay each short text out once for all of them.
    const auto recent = LineLabel::NewRecentLayouts();
    for (QLabel* label : {LabelKey, LabelText, LabelChar, LabelInput, LabelInputText, LabelNextChar,
                          LabelQuestText})
        static_cast<LineLabel*>(label)->ShareRecentLayouts(recent);

    PanelKeyboard = new PanelFrame(Panel1);
    PanelKeyboard->setObjectName(QStringLiteral("PanelKeyboard"));
    PanelKeyboard->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The keyboard fills its own background, Panel1's colour: to the repaints of the practice
    // labels above it, it is one opaque rectangle and not forty-nine keys to cut around.
    PanelKeyboard->setAutoFillBackground(true);
    PanelKeyboard->setGeometry(107, 159, 378, 165);

    // The indicators are children of the window itself, tied to its bottom edge.
    PanKana = new TPanel(QStringLiteral("PanKana"),
                         QCoreApplication::translate("TForm1", "カナ入力"), client);
    PanKana->setFont(LorvanFont(8, true));
    PanCharDist = new TPanel(QStringLiteral("PanCharDist"), QStringLiteral("A≠a"), client);
    PanCharDist->setFont(LorvanFont(9, true));
    PanNum = new TPanel(QStringLiteral("PanNum"), QStringLiteral("NumLock"), client);
    PanNum->setFont(LorvanFont(9, true));
    PanCaps = new TPanel(QStringLiteral("PanCaps"), QStringLiteral("CapsLock"), client);
    PanCaps->setFont(LorvanFont(9, true));
    for (TPanel* p : {PanKana, PanCharDist, PanNum, PanCaps}) {
        p->resize(73, 21);
        p->SetColor(Colors::ButtonFace());
    }
    PanKana->move(2, 340);
    PanCharDist->move(77, 340);
    PanNum->move(440, 340);
    PanCaps->move(516, 340);
    PanKana->setCursor(Qt::PointingHandCursor);
    PanCharDist->setCursor(Qt::PointingHandCursor);
    connect(PanKana, &TPanel::DoubleClicked, this, &TForm1::TempSetting);
    connect(PanCharDist, &TPanel::DoubleClicked, this, &TForm1::TempSetting);
    PanKana->SetAccess(TPanel::Access::Switch);
    PanCharDist->SetAccess(TPanel::Access::Switch);
    // Its caption tells the state (A≠a or A＝a); the description what it switches.
    PanCharDist->setAccessibleDescription(
        QCoreApplication::translate("TForm1", "大文字と小文字を区別"));
    PanNum->SetAccess(TPanel::Access::Lamp);
    PanCaps->SetAccess(TPanel::Access::Lamp);

    auto* statusField = new StatusField(this);
    StatusBar1 = new LineLabel(statusField);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setTextFormat(Qt::PlainText);
    statusField->Hold(StatusBar1);
    statusBar()->addWidget(statusField, 1);
    announcer_ = new Announcer(statusField);
    // Beside the status text, not over it: shown when composed text reaches the window anyway.
    LabelImeNote =
        new QLabel(QCoreApplication::translate("TForm1", "日本語入力をオフにしてください"), this);
    LabelImeNote->setObjectName(QStringLiteral("LabelImeNote"));
    LabelImeNote->setTextFormat(Qt::PlainText);
    LabelImeNote->hide();
    statusBar()->addPermanentWidget(LabelImeNote);
    statusBar()->setFixedHeight(20);
    statusBar()->setSizeGripEnabled(true);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
}

void TForm1::CreateMenus()
{
    const auto addItem = [this](QMenu* menu, const char* name, const QString& caption,
                                const QKeySequence& shortcut, void (TForm1::*handler)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        if (!shortcut.isEmpty())
            action->setShortcut(shortcut);
        // An error thrown by a handler must not pass through QAction::activate, which Qt does not
        // support (a trigger() from code runs outside the application's event guard): it is
        // reported here as the general error report, and the program goes on.
        connect(action, &QAction::triggered, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
        return action;
    };

    QMenu* file = menuBar()->addMenu(QCoreApplication::translate("TForm1", "ファイル(&F)"));
    mnuStart = addItem(file, "mnuStart", QCoreApplication::translate("TForm1", "スタート(&S)"),
                       Qt::Key_F5, &TForm1::mnuStartClick);
    mnuStop = addItem(file, "mnuStop", QCoreApplication::translate("TForm1", "ストップ(&P)"), {},
                      &TForm1::mnuStopClick);
    mnuStart->setCheckable(true);
    mnuStop->setCheckable(true);
    mnuStop->setChecked(true);
    mnuExit = addItem(file, "mnuExit", QCoreApplication::translate("TForm1", "終了(&X)"), {},
                      &TForm1::mnuExitClick);
    auto* checkStyle = new CheckMarkOnlyStyle;
    checkStyle->setParent(this);
    file->setStyle(checkStyle);

    QMenu* quest = menuBar()->addMenu(QCoreApplication::translate("TForm1", "問題(&Q)"));
    mnuQuestList = quest->addMenu(QCoreApplication::translate("TForm1", "タイピング問題(&L)"));
    mnuQuestList->setObjectName(QStringLiteral("mnuQuestList"));
    mnuQuestList->setStyle(checkStyle);
    mnuQuestList->addAction(QString());
    questRows_ = new QuestMenuModel(QuestList, this);
    quest->addSeparator();
    mnuFrontQuest =
        addItem(quest, "mnuFrontQuest", QCoreApplication::translate("TForm1", "前の問題(&B)"),
                QKeySequence(Qt::CTRL | Qt::Key_B), &TForm1::mnuFrontQuestClick);
    mnuNextQuest =
        addItem(quest, "mnuNextQuest", QCoreApplication::translate("TForm1", "次の問題(&N)"),
                QKeySequence(Qt::CTRL | Qt::Key_N), &TForm1::mnuNextQuestClick);
    quest->addSeparator();
    mnuWeakDrill =
        addItem(quest, "mnuWeakDrill", QCoreApplication::translate("TForm1", "苦手練習(&W)"), {},
                &TForm1::mnuWeakDrillClick);

    QMenu* tools = menuBar()->addMenu(QCoreApplication::translate("TForm1", "ツール(&T)"));
    mnuWindSize = addItem(tools, "mnuWindSize",
                          QCoreApplication::translate("TForm1", "ウィンドウサイズ保存(&W)"), {},
                          &TForm1::mnuWindSizeClick);
    mnuSetting =
        addItem(tools, "mnuSetting", QCoreApplication::translate("TForm1", "オプション(&O)"), {},
                &TForm1::mnuSettingClick);
    mnuRecords =
        addItem(tools, "mnuRecords", QCoreApplication::translate("TForm1", "記録を見る(&R)"), {},
                &TForm1::mnuRecordsClick);

    QMenu* help = menuBar()->addMenu(QCoreApplication::translate("TForm1", "ヘルプ(&H)"));
    mnuHelp = addItem(help, "mnuHelp", QCoreApplication::translate("TForm1", "ヘルプ目次(&D)"),
                      Qt::Key_F1, &TForm1::mnuHelpClick);
    mnuVer = addItem(help, "mnuVer", QCoreApplication::translate("TForm1", "バージョン情報(&A)"),
                     {}, &TForm1::mnuVerClick);

    QMenu* course = menuBar()->addMenu(QCoreApplication::translate("TForm1", "コース(&C)"));
    course->setObjectName(QStringLiteral("mnuCourse"));
    course_ = new CourseMenu(practice_, course, this);
    connect(course_, &CourseMenu::KanaGuideChosen, this, &TForm1::SetKanaGuide);
    // A generated line is measured in the fonts the window shows its halves in, against the strip
    // at the default size, so that a lesson fits however the window is sized later.
    const auto widthIn = [](const QLabel* label) {
        return [label](const std::string& text) {
            return QFontMetrics(label->font()).horizontalAdvance(Cp932::ToUnicode(text));
        };
    };
    practice_.MeasureLinesBy({widthIn(LabelText), widthIn(LabelQuestText), DefaultStripWidth});

    // A menu closed with Esc leaves the menu bar holding the keyboard, with nothing on screen to
    // show it: the letters typed next would open menus or quit (see MenuBarGivesKeyBack).
    for (QAction* title : menuBar()->actions())
        if (QMenu* menu = title->menu())
            connect(menu, &QMenu::aboutToHide, this, [this] { menuClosed_ = true; });
}

void TForm1::CreateKeyPanels()
{
    // The keys take the keyboard's font: one font for all 49, set once per layout.
    PanelKeyboard->setFont(LorvanFont(12, true));
    for (const auto& key : KeyTable()) {
        auto* panel = new TPanel(QString::fromLatin1(key.panelName), QString::fromUtf8(key.caption),
                                 PanelKeyboard);
        panel->SetFontColor(Colors::WindowText());
        panel->SetAccess(TPanel::Access::Key);
        connect(panel, &TPanel::Clicked, this, &TForm1::ClickPanel);
    }
    const char* lampNames[] = {"PanShiftLeft", "PanShiftRight"};
    for (size_t i = 0; i < ShiftLamps.size(); ++i) {
        ShiftLamps[i] =
            new TPanel(QString::fromLatin1(lampNames[i]), QStringLiteral("Shift"), PanelKeyboard);
        SetFontColor(ShiftLamps[i], Colors::WindowText());
        ShiftLamps[i]->SetColor(Colors::ButtonFace());
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up

void TForm1::FormCreate()
{
    // Each step reports its own error and start-up goes on with the next one, so that a settings
    // file that cannot be written (say) still leaves a complete, laid-out window.
    const auto step = [](auto&& work) { RunGuarded(work); };
    step(LoadIniFile);
    step([] { ShowProblems(LoadRomaKeyMap()); });
    step([] { ShowProblems(LoadKanaKeyMap()); });
    step([] { ShowProblems(LoadQuestList()); });
    step([this] { SetPanelArray(); });
    step([this] { ApplyKeyLayout(); });
    step([] { ShowProblems(CheckAppMove()); });
    step([this] {
        if (!QuestList.empty()) {
            const Problems loaded = practice_.ChooseListEntry(0);
            ShowProblems(loaded);
            // Nothing is in hand yet: the first entry names the question even when its file
            // could not be read.
            if (QuestFileUnread(loaded))
                practice_.NameQuestion(EntryTitle(QuestList.front()));
        }
    });
    step([this] {
        SetStatusBar();
        DoFormSet();
        SetOuterSize(WindWidth, WindHeight);
        const int height = OuterSize().height();
        LabelQuestText->move(LabelQuestText->x(),
                             Layout::StoredLineTop(LabelOneTop, Layout::DefaultLineOneTop, height));
        LabelText->move(LabelText->x(),
                        Layout::StoredLineTop(LabelTwoTop, Layout::DefaultLineTwoTop, height));
    });
    step([this] { UpdateQuestMenu(); });
    step([this] { GameStop(); });
    step([this] {
        ReadUserParam();
        if (UserName != "Lorvan")
            setWindowTitle(U(UserName));
    });
    step([this] { AppCheck(); });
}

void TForm1::DoFormSet()
{
    // Closed or disabled, no input method composes in the edit box (see CreateElements); the
    // platform's input context hears it again in case an input method switched itself on.
    if (Edit1->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
    // The practice takes the settings' mode (read at start, or confirmed in the options). During
    // a run the unit on screen keeps its mode; the drill cuts the next one in the new.
    practice_.SetInputMode(InputModeOf(KanaMode));
    drill_.SetCharDist(CharDist);
    PanKana->SetFontColor(KanaMode ? Colors::Red : Colors::WindowText());
    PanKana->SetChecked(KanaMode);
    PanCharDist->SetChecked(CharDist);
    if (CharDist) {
        PanCharDist->setText(QStringLiteral("A≠a"));
        PanCharDist->SetFontColor(Colors::Red);
    } else {
        PanCharDist->setText(QStringLiteral("A＝a"));
        PanCharDist->SetFontColor(Colors::WindowText());
    }
    ShowKeyFaces(); // kana on the keys follow the input mode
}

void TForm1::TempSetting(TPanel* sender)
{
    if (sender == PanKana) {
        // The practice reports the new mode, and the window shows it (DoFormSet).
        practice_.SetInputMode(InputModeOf(!KanaMode));
        return;
    }
    if (sender == PanCharDist)
        CharDist = !CharDist;
    DoFormSet();
}

void TForm1::GetKeyLockState()
{
    KeyLock::State state;
    unsigned numLockMask = KeyLock::DefaultNumLockMask();
    if (KeyLock::Query(state, numLockMask)) {
        lockState_.SetNumLockMask(numLockMask);
        lockState_.Set(state);
    }
    ShowKeyLockState();
}

void TForm1::ShowKeyLockState()
{
    const KeyLock::State state = lockState_.Current();
    PanNum->SetFontColor(state.numLock ? Colors::Red : Colors::WindowText());
    PanCaps->SetFontColor(state.capsLock ? Colors::Red : Colors::WindowText());
    PanNum->SetChecked(state.numLock);
    PanCaps->SetChecked(state.capsLock);
}

void TForm1::ActivateHandler()
{
    GetKeyLockState();
    // The user may have switched keyboard layouts in the meantime.
    ApplyKeyLayout();
}

void TForm1::AppCheck()
{
    instance_ = std::make_unique<SingleInstance>(QString::fromLatin1(kRunningTitle));
    if (instance_->OtherIsRunning()) {
        Dialogs::Beep();
        // The warning's own sentence, and one that tells the learner what comes of it.
        Dialogs::ShowWarning(Cp932::Tr("TForm1", "Lorvanを複数起動しました。") + "\r\n" +
                             Cp932::Tr("TForm1", "もう一つのウィンドウを開きます。"));
        positionByOs_ = true;
        LabelBack->resize(Panel1->width() - 166, LabelBack->height());
        LabelNextChar->resize(LabelBack->width(), LabelNextChar->height());
    }
    Dialogs::SetApplicationTitle(kRunningTitle);
    instance_->Listen();
}

void TForm1::mnuHelpClick() { OpenHelpPage(HelpPageUrl()); }

void TForm1::mnuExitClick() { close(); }

// ---------------------------------------------------------------------------------------------
// Practice run

void TForm1::SetTimerInterval(int ms)
{
    if (ms == 0)
        Timer1->stop();
    else
        Timer1->start(ms);
}

void TForm1::mnuStartClick()
{
    TakeKeyboardFromMenuBar(); // F5 after a menu was closed: the keys of the run are the drill's
    mnuStart->setChecked(true);
    mnuStop->setChecked(false);
    practice_.Start();
    KeyPanelCursolSet();
    SetTimerInterval(1000);
    GameSet();
    if (drill_.Playing())
        announcer_->RunStarted(Edit1->accessibleDescription(), LabelNextChar->text());
}

void TForm1::mnuStopClick()
{
    drill_.StopByHand();
    GameStop();
}

void TForm1::mnuNextQuestClick()
{
    if (drill_.NextLine()) {
        ShowLine();
        announcer_->NextLine(Edit1->accessibleDescription(), LabelNextChar->text());
    }
}

void TForm1::mnuFrontQuestClick()
{
    if (drill_.FrontLine()) {
        ShowLine();
        announcer_->PreviousLine(Edit1->accessibleDescription(), LabelNextChar->text());
    }
}

void TForm1::Timer1Timer()
{
    if (!drill_.Timer1Timer()) {
        SetTimerInterval(0);
        return;
    }
    SetStatusBar();
}

void TForm1::GameSet()
{
    if (drill_.GameSet())
        ShowLine();
    else
        FinishRun();
}

// The question is typed to its end: the result line, then the record when it qualifies.
void TForm1::FinishRunByClock(std::int32_t elapsedSec)
{
    if (!drill_.Playing())
        return;
    drill_.CompleteNow(elapsedSec);
    SetStatusBar();
    SetFontColor(LabelNextChar, Colors::Blue);
    FinishRun();
}

void TForm1::FinishRun()
{
    GameStop();
    runStore_->Append(drill_.Summary());
}

// The line the drill has just presented, from its beginning.
void TForm1::ShowLine()
{
    typedHidden_ = 0;
    SetLabelText(LabelQuestText, drill_.QuestText());
    SetLabelText(LabelText, drill_.RestText());
    SetLabelText(LabelChar, drill_.UnitText());
    SetLabelText(LabelInput, {});
    SetLabelText(LabelInputText, {});
    SetFontColor(LabelKey, Colors::Black);
    // The typed part and the unit's typed keys stay shown until the run ends, empty while nothing
    // is typed: showing a widget asks the X server where the pointer is, a wait on every other
    // keystroke.
    for (QLabel* label : {LabelInputText, LabelInput, LabelChar})
        label->show();
    ShowUnitKeys();
    const int left = LabelText->x();
    for (QLabel* label : {LabelInputText, LabelChar, LabelKey, LabelInput})
        label->move(left, label->y());
    ShowTypedNow();
    AnnounceLine();
    // The drill has moved LineIndex on; the status text names the previous line until the next
    // tick or keystroke refreshes it.
    StatusBar1->setText(U(StatusText(QuestTitle, drill_.LineIndex() - 1, QuestLines.size(),
                                     drill_.ElapsedSec(), drill_.TypeCount())));
    ShowStatusToReader();
    ShowNextKey(drill_.UnitKeys().front(), 1);
    SetFontColor(LabelNextChar, Colors::Blue);
    drill_.PrepareUnitCuts(); // once a run, when the first line is already on the screen
    // After this keystroke's paints, which the event loop makes first.
    QTimer::singleShot(1, this, [this] { PrepareNextLine(); });
}

// The texts of the next line are shaped while this one is typed, so that the key that ends it
// only draws them. They are cut as SetLabelText will cut them; a label whose font or room has
// changed by then shapes its text as before.
void TForm1::PrepareNextLine()
{
    const std::optional<Drill::LineTexts> next = drill_.UpcomingLine();
    if (!next)
        return;
    LineLabel::PrepareText(LabelText, FittedText(LabelText, KeptText(next->rest, {})));
    if (!next->quest.empty())
        LineLabel::PrepareText(LabelQuestText,
                               FittedText(LabelQuestText, KeptText(next->quest, {})));
}

std::string_view TForm1::TypedShown() const
{
    return std::string_view(drill_.DoneText())
        .substr(std::min(typedHidden_, drill_.DoneText().size()));
}

// The keys of the unit stand under the unit, right of the typed part.
void TForm1::PlaceUnitKeys()
{
    const int left = LabelText->x() + LabelInputText->width();
    LabelKey->move(left, LabelKey->y());
    LabelInput->move(left, LabelInput->y());
}

// A line wider than the panel scrolls when the unit and its keys would leave it: the typed part
// moves out to the left until it takes a quarter of the room.
void TForm1::KeepUnitInView()
{
    const int room = Panel1->width() - LabelText->x();
    const int typed = LabelInputText->width();
    const int unit = std::max(LabelChar->width() - typed, LabelKey->width());
    if (typed + unit <= room || typed <= room / 4)
        return;
    const std::string& done = drill_.DoneText();
    const QFontMetrics metrics(LabelInputText->font());
    int width = typed;
    size_t hidden = typedHidden_;
    while (hidden < done.size() && width > room / 4) {
        const size_t size = Cp932::IsLeadByte(static_cast<unsigned char>(done[hidden])) ? 2 : 1;
        width -= metrics.horizontalAdvance(U(DisplayForm(done.substr(hidden, size))));
        hidden += size;
    }
    typedHidden_ = std::min(hidden, done.size());
    const std::string_view shown = TypedShown();
    SetLabelText(LabelText, shown, drill_.RestText());
    SetLabelText(LabelChar, shown, drill_.UnitText());
    SetLabelText(LabelInputText, shown);
}

void TForm1::ShowUnitKeys()
{
    if (drill_.UnitUnsupported())
        SetLabelText(LabelKey, Cp932::Tr("TForm1", "ｽﾍﾟｰｽ(未対応文字)"));
    else if (drill_.UnitKeys().front() == " ")
        SetLabelText(LabelKey, Cp932::Tr("TForm1", "ｽﾍﾟｰｽ"));
    else
        SetLabelText(LabelKey, drill_.UnitKeys().front());
}

void TForm1::ShowNextKey(const std::string& sequence, int position)
{
    const auto index = static_cast<size_t>(position - 1);
    const std::string typed = index < sequence.size() ? sequence.substr(index, 1) : "";
    const std::string next = UpperAscii(typed);
    NextKeyColorClear();
    NextHomeKeyColor(next);
    NextKeyColorAtion(next, Colors::SkyBlue);
    // A letter needs Shift only where the unit tells the cases apart; other signs by their key.
    const bool letter = next.size() == 1 && next[0] >= 'A' && next[0] <= 'Z';
    const bool caseMatters = drill_.CharDist() && drill_.UnitText().size() == 1;
    ShowShiftLamp(letter && !caseMatters ? ShiftSide::None : ShiftFor(typed, keyLayout_));
    ShowKanaNextKey(typed);
    // The space bar keeps its old spelling in Japanese.
    QString shown =
        next == " " ? QCoreApplication::translate("TForm1", "Spase") : U(DisplayForm(next));
    if (keyLayout_ == KeyLayout::Us && typed.size() == 1) {
        // A US keyboard has no keys for ー and ろ: name the key that gives them.
        if (typed[0] == '\xB0')
            shown += QCoreApplication::translate("TForm1", "（`キー）");
        else if (typed[0] == '\xDB')
            shown += QCoreApplication::translate("TForm1", "（Shift+`キー）");
    }
    LineLabel::ShowText(LabelNextChar, shown, false);
    AnnounceNextKey();
}

void TForm1::GameStop()
{
    drill_.GameStop();
    SetTimerInterval(0);
    mnuStart->setChecked(false);
    mnuStop->setChecked(true);
    SetLabelText(LabelQuestText, {});
    SetLabelText(LabelText, Cp932::Tr("TForm1", "「F5」でゲームを開始します。"));
    LabelChar->hide();
    LabelInputText->hide();
    SetLabelText(LabelKey, {});
    LabelInput->hide();
    LabelNextChar->setText(
        U(ResultLine(drill_.MissCount(), drill_.TypeCount(), drill_.ElapsedSec())));
    AnnounceLine();
    AnnounceNextKey();
    ShowStatusToReader();
    announcer_->Announce(LabelNextChar->text()); // the result line
    NextKeyColorClear();
    KeyPanelCursolReSet();
}

// What the learner watches, the line with its typed part and the unit's keys, reaches the screen
// before the rest of what the keystroke changes (the next key, the keyboard's colours, the status
// text), which follows in the same turn of the event loop, a fraction of a millisecond later.
void TForm1::ShowTypedNow() { QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest); }

// A keystroke within the line: the labels of the line are set; they go to the screen, then the
// status text and the next key, blue again after a miss.
void TForm1::ShowTypedThenNextKey(const std::string& sequence, int position)
{
    ShowTypedNow();
    SetStatusBar();
    SetFontColor(LabelNextChar, Colors::Blue);
    ShowNextKey(sequence, position);
}

// The edit box holds the keyboard focus, so a screen reader reads what it is named: the next key
// (or, stopped, the result line) as its name and the line to type as its description. Each is
// set only when it changes, which is when assistive technology hears of it.
void TForm1::AnnounceNextKey()
{
    const QString next = LabelNextChar->text(); // shared, not copied
    if (Edit1->accessibleName() != next)
        Edit1->setAccessibleName(next);
}

void TForm1::AnnounceLine()
{
    // The labels' own texts, which are cut to what can show: a line of a megabyte costs what a
    // short one does.
    const auto whole = [this](const QLabel* label) {
        const auto text = labelTexts_.find(label);
        return text == labelTexts_.end() ? QString() : U(text->second.whole);
    };
    const QString quest = whole(LabelQuestText);
    const QString line = whole(LabelText);
    const QString description = quest.isEmpty() ? line : quest + QLatin1Char('\n') + line;
    if (Edit1->accessibleDescription() != description)
        Edit1->setAccessibleDescription(description);
}

void TForm1::SetStatusBar()
{
    LineLabel::ShowText(StatusBar1,
                        U(StatusText(QuestTitle, drill_.LineIndex(), QuestLines.size(),
                                     drill_.ElapsedSec(), drill_.TypeCount())),
                        false);
    if (!drill_.Playing())
        ShowStatusToReader();
}

// The status text reaches assistive technology as its own name, given here: a label without one
// reports each new text, which in a run is every keystroke and every second of the clock. In a
// run the name follows the lines; between runs, the text.
void TForm1::ShowStatusToReader()
{
    if (StatusBar1->accessibleName() != StatusBar1->text())
        StatusBar1->setAccessibleName(StatusBar1->text());
}

// ---------------------------------------------------------------------------------------------
// Keystrokes

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::InputMethodQuery:
        return watched == Edit1 && RefuseInputMethod(static_cast<QInputMethodQueryEvent*>(event));
    case QEvent::InputMethod:
        return watched == Edit1 && DropComposedText(static_cast<QInputMethodEvent*>(event));
    case QEvent::ShortcutOverride:
        return watched == Edit1 && ClaimTypedCharacter(static_cast<QKeyEvent*>(event));
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        break;
    default:
        return false;
    }
    // Key preview: the window sees every key of its own controls before they do.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Alt)
        menuClosed_ = false;
    // The menu bar keeps its own keys while the user walks its menus from the keyboard.
    const bool fromMenuBar = qobject_cast<QMenuBar*>(widget) != nullptr;
    if (fromMenuBar) {
        if (event->type() != QEvent::KeyPress || !MenuBarGivesKeyBack(key))
            return false;
        TakeKeyboardFromMenuBar();
    }
    // The lock state travels with every key event; no need to ask the window system for it.
    lockState_.OnKey(event->type() == QEvent::KeyPress, key->nativeModifiers(),
                     key->nativeVirtualKey());
    if (event->type() == QEvent::KeyRelease) {
        if (!key->isAutoRepeat())
            ShowKeyLockState();
        return false;
    }
    // A key given back is never the bar's as well: it would open the menu of its letter.
    return HandleKeyPress(key) || fromMenuBar;
}

// A character typed without Ctrl, Alt or Meta is no shortcut of the window's menus: the edit box
// claims it at once, which spares the application its search of every shortcut for the key (the
// read-only edit box would claim none).
bool TForm1::ClaimTypedCharacter(QKeyEvent* event) const
{
    const QString text = event->text();
    if (text.isEmpty() || !text.front().isPrint() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    event->accept();
    return true;
}

// Edit1 takes no input method, in either setting of ImeView. Only whether it is enabled and the
// hints are answered: an input method asks nothing more of a control that takes none.
bool TForm1::RefuseInputMethod(QInputMethodQueryEvent* query) const
{
    query->setValue(Qt::ImEnabled, false);
    if (query->queries() & Qt::ImHints)
        query->setValue(Qt::ImHints, static_cast<int>(Edit1->inputMethodHints()));
    query->accept();
    return true;
}

// Text that an input method composed all the same (one that ignores the refusal): the drill
// counts keys as they are struck, so the text is dropped, and the user is told once why the keys
// do not arrive. The note goes with the next key that arrives as a key.
bool TForm1::DropComposedText(const QInputMethodEvent* event)
{
    const bool composed = !event->commitString().isEmpty() || !event->preeditString().isEmpty();
    if (composed && LabelImeNote->isHidden())
        LabelImeNote->show();
    return true;
}

// Keys that the menu bar, holding the keyboard with no menu open, gives back to the drill: during
// a run every key that types; otherwise the letters typed after a menu was closed (Esc leaves the
// bar holding the keyboard unseen). After a lone Alt the letters still open the menus.
bool TForm1::MenuBarGivesKeyBack(const QKeyEvent* event) const
{
    if (QApplication::activePopupWidget() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QString text = event->text();
    const bool types = (!text.isEmpty() && text.front().isPrint()) || VirtualKeyOf(event) == VkZero;
    return types && (drill_.Playing() || menuClosed_);
}

// The focus goes back to the edit box; the menu bar leaves its keyboard mode as it loses it.
void TForm1::TakeKeyboardFromMenuBar()
{
    if (QApplication::focusWidget() == menuBar() && !QApplication::activePopupWidget())
        Edit1->setFocus(Qt::OtherFocusReason);
}

bool TForm1::HandleKeyPress(QKeyEvent* event)
{
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const int virtualKey = VirtualKeyOf(event);
    // A key struck with Ctrl, Alt or Super is a command, never a keystroke of the drill: the
    // desktops switch the input method with Ctrl+Space or Super+Space, and the menus take Alt.
    const bool chord =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    FormKeyDown(virtualKey, shift && !chord);

    // Each byte of the delivered text is one keystroke, as the characters of a key arrive.
    const std::string bytes = Cp932::FromUnicode(event->text());
    // Keys without a character (Alt, arrows, function keys) go on to the window's controls.
    const bool handled = !bytes.empty() || virtualKey != 0;
    if (chord)
        return handled;
    if (!bytes.empty() && !LabelImeNote->isHidden())
        LabelImeNote->hide(); // the keys arrive as keys again
    // Shift+Space switches the input method on some desktops: it types the space a unit takes
    // (a learner may still hold Shift from a capital), and elsewhere is no miss.
    if (shift && event->key() == Qt::Key_Space && !drill_.Takes(' '))
        return handled;
    // The keys follow the mode of the unit on screen, as the key map that cut it does.
    const bool kanaKeys =
        TypesJisKanaKeys(drill_.Playing() ? drill_.UnitInputMode() : InputModeOf(KanaMode));
    if (kanaKeys) {
        const KanaKeys::KanaChar kana =
            KanaKeys::Lookup(event->nativeScanCode(), shift, keyLayout_ == KeyLayout::Us);
        if (kana.isKanaKey) {
            // The key's own character counts where its kana continues no sequence of the unit.
            const unsigned char own = bytes.size() == 1 ? static_cast<unsigned char>(bytes[0]) : 0;
            if (kana.byte != 0)
                FormKeyPress(kana.byte, own);
            return true;
        }
    }
    for (const char c : bytes)
        FormKeyPress(static_cast<unsigned char>(c));
    return handled;
}

void TForm1::FormKeyDown(int virtualKey, bool shift)
{
    if (virtualKey == VkEscape && drill_.Playing()) {
        drill_.StopByHand();
        GameStop();
    }
    if (shift && drill_.Playing() && virtualKey == VkZero &&
        TypesJisKanaKeys(drill_.UnitInputMode()))
        GamePlay(drill_.Keystroke(0xA6));
}

void TForm1::FormKeyPress(unsigned char key, unsigned char ownChar)
{
    if (!drill_.Playing())
        return;
    GamePlay(drill_.Keystroke(key, ownChar));
}

void TForm1::ClickPanel(TPanel* panel)
{
    if (!drill_.Playing())
        return;
    if (panel->Color() == Colors::SkyBlue)
        GamePlay(drill_.ClickLitKey());
    else if (MissSound)
        Dialogs::Beep();
}

// Draws what the drill made of a keystroke.
void TForm1::GamePlay(Drill::Outcome outcome)
{
    switch (outcome) {
    case Drill::Outcome::Ignored:
        return;
    case Drill::Outcome::Miss:
        SetFontColor(LabelNextChar, Colors::Red);
        NextKeyColorAtion(std::string(1, static_cast<char>(drill_.KeyChar())), Colors::Fuchsia);
        KanaMissColor(drill_.KeyChar());
        if (MissSound)
            Dialogs::Beep();
        announcer_->Miss(LabelNextChar->text());
        return;
    case Drill::Outcome::RunDone:
        SetStatusBar();
        SetFontColor(LabelNextChar, Colors::Blue);
        FinishRun();
        return;
    case Drill::Outcome::LineDone:
        // ShowLine puts the status text of the new line up, and the next key in blue.
        ShowLine();
        announcer_->NextLine(Edit1->accessibleDescription(), LabelNextChar->text());
        return;
    case Drill::Outcome::UnitDone: {
        SetLabelText(LabelChar, TypedShown(), drill_.UnitText());
        ShowUnitKeys();
        SetFontColor(LabelKey, Colors::Black);
        SetLabelText(LabelInput, {});
        SetLabelText(LabelInputText, TypedShown());
        KeepUnitInView();
        PlaceUnitKeys();
        ShowTypedThenNextKey(drill_.UnitKeys().front(), 1);
        return;
    }
    case Drill::Outcome::Partial:
        SetLabelText(LabelInput, drill_.InputKeys());
        SetLabelText(LabelKey, drill_.FollowedKeys());
        ShowTypedThenNextKey(drill_.FollowedKeys(),
                             static_cast<int>(drill_.InputKeys().size()) + 1);
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Question menu

void TForm1::UpdateQuestMenu()
{
    mnuQuestList->clear();
    questRows_->Rebuild();
    if (!QuestList.empty()) {
        practice_.NameQuestion(questRows_->Title(0));
        SetStatusBar();
    }
    if (QuestList.size() > QuestMenuItemsMax) {
        // Rows drawn as they come into sight: a hundred thousand questions open as fast as ten.
        auto* list = new QuestListPopup(mnuQuestList, questRows_);
        connect(list, &QuestListPopup::Chosen, this, &TForm1::ChooseQuest);
        return;
    }
    for (int row = 0; row < questRows_->Rows(); ++row) {
        const std::string title = questRows_->Title(row);
        QAction* item = mnuQuestList->addAction(MenuText(title));
        item->setData(QByteArray::fromStdString(title));
        item->setCheckable(true);
        item->setChecked(questRows_->IsChecked(row));
        connect(item, &QAction::triggered, this,
                [this, item] { RunGuarded([this, item] { SetQuest(item); }); });
    }
}

void TForm1::SetQuest(QAction* item)
{
    if (!ChooseQuest(item->data().toByteArray().toStdString()))
        item->setChecked(!item->isChecked()); // undo the toggle of the click
}

bool TForm1::ChooseQuest(const std::string& caption)
{
    const auto entry = QuestMenuModel::FirstEntryTitled(QuestList, caption);
    if (!entry)
        return false;
    // The question in hand follows (FollowQuestion). A file that could not be read leaves the
    // lines of the question in hand: its title, its run and its mark stay with them, so that the
    // next run is recorded under the question typed. (A missing file moves the title and mark
    // on.)
    const Problems loaded = practice_.ChooseListEntry(*entry);
    ShowProblems(loaded);
    return !QuestFileUnread(loaded);
}

void TForm1::MarkCurrentQuest(const std::string& title)
{
    practice_.NameQuestion(title);
    SetStatusBar();
    questRows_->MarkTitle(title);
    for (QAction* item : mnuQuestList->actions())
        if (item->isCheckable())
            item->setChecked(item->data().toByteArray().toStdString() == title);
}

// ---------------------------------------------------------------------------------------------
// On-screen keyboard

void TForm1::SetPanelArray()
{
    for (const auto& key : KeyTable())
        PanArray[static_cast<size_t>(key.number)] =
            PanelKeyboard->findChild<TPanel*>(QString::fromLatin1(key.panelName));
}

void TForm1::NextKeyColorClear()
{
    for (KeyNumber k = 1; k <= 49; ++k)
        if (TPanel* panel = PanArray[static_cast<size_t>(k)])
            panel->SetColor(IsHomeRowKey(k) ? Colors::MoneyGreen : Colors::ButtonFace());
    ShowShiftLamp(ShiftSide::None);
    RestoreShiftedFace();
}

void TForm1::NextHomeKeyColor(const std::string& text)
{
    const KeyNumber h = GetHomeKeyNumber(text, keyLayout_);
    if (h != NoKey && PanArray[static_cast<size_t>(h)])
        PanArray[static_cast<size_t>(h)]->SetColor(Colors::LightYellow);
}

void TForm1::NextKeyColorAtion(const std::string& text, const QColor& color)
{
    const KeyNumber k = GetKeyNumber(text, keyLayout_);
    if (k != NoKey && PanArray[static_cast<size_t>(k)])
        PanArray[static_cast<size_t>(k)]->SetColor(color);
}

void TForm1::ShowShiftLamp(ShiftSide side)
{
    for (size_t i = 0; i < ShiftLamps.size(); ++i) {
        const bool lit =
            (i == 0 && side == ShiftSide::Left) || (i == 1 && side == ShiftSide::Right);
        if (ShiftLamps[i])
            ShiftLamps[i]->SetColor(lit ? Colors::SkyBlue : Colors::ButtonFace());
    }
}

void TForm1::ApplyKeyLayout()
{
    const KeyLayout before = keyLayout_;
    keyLayout_ = ActiveKeyLayout();
    // A US keyboard draws two of its keys in places of their own.
    if (keyLayout_ != before)
        KeyPanelSet();
    for (const auto& key : KeyTable()) {
        TPanel* panel = PanArray[static_cast<size_t>(key.number)];
        if (!panel)
            continue;
        panel->setToolTip(
            keyLayout_ == KeyLayout::Us &&
                    KeyCodes::KeyCodeOfKeyNumber(key.number, true) == KanaKeys::XKeyCodeGrave
                ? QCoreApplication::translate("TForm1",
                                              "カナ入力では ` キーで「ー」、Shift+` で「ろ」")
                : QString());
    }
    ShowKeyFaces();
}

void TForm1::KeyPanelCursolSet()
{
    for (KeyNumber k = 1; k <= 49; ++k)
        if (TPanel* panel = PanArray[static_cast<size_t>(k)])
            panel->setCursor(Qt::PointingHandCursor);
}

void TForm1::KeyPanelCursolReSet()
{
    for (KeyNumber k = 1; k <= 49; ++k)
        if (TPanel* panel = PanArray[static_cast<size_t>(k)])
            panel->unsetCursor();
}

// ---------------------------------------------------------------------------------------------
// Helpers and window events

std::string TForm1::KeptText(std::string_view text, std::string_view more) const
{
    // No room this label can get shows more than one character per pixel of the widest screen
    // (or of Panel1, if wider), two to spare; a character takes at most two bytes. A text within
    // that for Panel1 alone is kept whole without asking the screens.
    int widest = std::max(Panel1->width(), 1);
    if (text.size() + more.size() >= 4 * static_cast<size_t>(widest)) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            widest = std::max(widest, screen->virtualGeometry().width());
    }
    const size_t limit = 4 * static_cast<size_t>(widest);
    std::string kept(text.substr(0, limit));
    if (kept.size() < limit)
        kept.append(more.substr(0, limit - kept.size()));
    if (kept.size() == limit)
        kept.resize(WholeCharsWithin(kept, limit)); // never half a character
    return DisplayForm(kept);
}

QString TForm1::FittedText(const QLabel* label, const std::string& whole) const
{
    return Cp932::ToUnicode(VisiblePart(whole, QFontMetrics(label->font()), RoomOf(label)));
}

void TForm1::SetLabelText(QLabel* label, std::string_view text, std::string_view more)
{
    std::string whole = KeptText(text, more);
    ShownText& shown = labelTexts_[label];
    // Most keystrokes set some labels to what they already show (the line, an empty unit's keys):
    // the same text from the same place fits as it did.
    if (whole == shown.whole && shown.shown == label->text() && shown.room == RoomOf(label))
        return;
    shown.whole = std::move(whole);
    shown.shown = label->text(); // the label's own, so that the refit takes the new text
    RefitLabelText(label);
}

// The label starts inside Panel1; whatever lies past its right edge is never seen.
int TForm1::RoomOf(const QLabel* label) const { return Panel1->width() - label->x(); }

void TForm1::RefitLabelText(QLabel* label)
{
    const auto text = labelTexts_.find(label);
    if (text != labelTexts_.end() && text->second.shown == label->text()) {
        text->second.room = RoomOf(label);
        text->second.shown = FittedText(label, text->second.whole);
        LineLabel::ShowText(label, text->second.shown, true);
        return;
    }
    label->resize(label->sizeHint().width(), label->height());
}

void TForm1::SetFontColor(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    if (p.color(QPalette::WindowText) == color)
        return;
    p.setColor(QPalette::WindowText, color);
    widget->setPalette(p);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    if (!positionByOs_) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // Centred, but a window larger than the screen keeps its top-left corner (the menu
            // bar) on the screen.
            const QSize outer = OuterSize();
            move(area.x() + std::max(0, (area.width() - outer.width()) / 2),
                 area.y() + std::max(0, (area.height() - outer.height()) / 2));
        }
    }
    GetKeyLockState();
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        GetKeyLockState();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}
