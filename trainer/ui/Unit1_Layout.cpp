// Layout of the main window: the text lines and the on-screen keyboard follow the window size.
#include "ui/Unit1.h"

#include "platform/Cp932.h"
#include "platform/gui/Dialogs.h"
#include "ui/Panel.h"

#include <QFrame>
#include <QLabel>
#include <QMenuBar>

#include <algorithm>

namespace {

constexpr int MinOuterWidth = Layout::DefaultOuterWidth;
constexpr int MinOuterHeight = Layout::DefaultOuterHeight;
constexpr int MaxOuterExtent = 32767;
// The design's client area inside that outer size: menu bar excluded, status bar included.
constexpr int DesignClientWidth = 592;
constexpr int DesignClientHeight = 384;

Layout::Rect RectOf(const QWidget* w) { return {w->x(), w->y(), w->width(), w->height()}; }
Layout::Size SizeOf(const QWidget* w) { return {w->width(), w->height()}; }
void SetRect(QWidget* w, const Layout::Rect& r)
{
    w->setGeometry(r.left, r.top, r.width, r.height);
}

int LineHeightOf(int pointSize, bool bold)
{
    return QFontMetrics(LorvanFont(pointSize, bold)).height();
}

void SetFontSize(QWidget* w, int pointSize, bool bold)
{
    const QFont& font = w->font();
    if (font.pointSize() != pointSize || font.bold() != bold)
        w->setFont(LorvanFont(pointSize, bold));
}

std::array<QLabel*, Layout::AnchoredLabelCount> AnchoredLabels(const TForm1& form)
{
    return {form.LabelQuestText, form.LabelText, form.LabelChar,  form.LabelInputText,
            form.LabelBack,      form.LabelKey,  form.LabelInput, form.LabelNextChar};
}

// The one conversion between outer size and widget size. Qt sizes the widget, whose height holds
// the menu bar and the status bar; the window manager's frame around it is unknown until the
// window is mapped and differs between window managers, and a conversion that changed once the
// frame became known would make a saved size drift from one start to the next. So the frame is
// always taken as the one that makes the design come out: outer 600 x 430 around a client area
// of 592 x 384 below the menu bar.
QSize FrameExtent(const TForm1& form)
{
    const int menuBar = form.menuBar()->sizeHint().height();
    return {MinOuterWidth - DesignClientWidth,
            std::max(0, MinOuterHeight - DesignClientHeight - menuBar)};
}

void EnsureMinimumSize(TForm1& form)
{
    const QSize frame = FrameExtent(form);
    form.setMinimumSize(MinOuterWidth - frame.width(), MinOuterHeight - frame.height());
}

// What the toolkit does by itself when the client area changes size: Panel1 fills it, the
// indicators keep their distance from its bottom (and right) edge, the text labels follow.
void FollowClientArea(TForm1& form, Layout::WindowState& state)
{
    const auto labels = AnchoredLabels(form);
    const Layout::Size oldPanel = SizeOf(form.Panel1);
    const Layout::Size newPanel = SizeOf(form.centralWidget());

    for (size_t i = 0; i < labels.size(); ++i) {
        const Layout::Rect now = RectOf(labels[i]);
        if (!state.tracking || now != state.labels[i].seen)
            state.labels[i] = {Layout::TakeAnchor(now, oldPanel), now};
    }
    state.tracking = true;
    if (newPanel == oldPanel)
        return;

    form.Panel1->setGeometry(0, 0, newPanel.width, newPanel.height);
    const int dx = newPanel.width - oldPanel.width;
    const int dy = newPanel.height - oldPanel.height;
    for (QWidget* w :
         {static_cast<QWidget*>(form.PanKana), static_cast<QWidget*>(form.PanCharDist)})
        w->move(w->x(), w->y() + dy);
    for (QWidget* w : {static_cast<QWidget*>(form.PanNum), static_cast<QWidget*>(form.PanCaps)})
        w->move(w->x() + dx, w->y() + dy);

    for (size_t i = 0; i < labels.size(); ++i) {
        Layout::LabelTrack& track = state.labels[i];
        // The tops set at start-up are the user's saved tops: the first layout takes them as
        // they are, whatever size Panel1 had when they were set.
        if (!state.laidOut)
            track.anchor.panel.height = newPanel.height;
        track.seen = Layout::Anchored(track.anchor, RectOf(labels[i]), newPanel,
                                      Layout::TiedRight(static_cast<int>(i)));
        SetRect(labels[i], track.seen);
    }
}

// A label changed by the layout renews its anchor, as any change other than the anchoring does.
void RenewAnchors(const TForm1& form, Layout::WindowState& state,
                  const std::array<Layout::Rect, Layout::AnchoredLabelCount>& before,
                  bool line1Touched)
{
    if (!state.tracking)
        return;
    const auto labels = AnchoredLabels(form);
    const Layout::Size panel = SizeOf(form.Panel1);
    for (size_t i = 0; i < labels.size(); ++i) {
        const Layout::Rect now = RectOf(labels[i]);
        if (now != before[i] || (i == Layout::QuestText && line1Touched))
            state.labels[i] = {Layout::TakeAnchor(now, panel), now};
    }
}

} // namespace

void TForm1::SetOuterSize(int width, int height)
{
    EnsureMinimumSize(*this);
    // A stored size may hold anything: it is kept between the minimum and the largest window an
    // X server can map, so the arithmetic below cannot overflow.
    const QSize outer(std::clamp(width, MinOuterWidth, MaxOuterExtent),
                      std::clamp(height, MinOuterHeight, MaxOuterExtent));
    resize(outer - FrameExtent(*this));
}

QSize TForm1::OuterSize() const { return size() + FrameExtent(*this); }

void TForm1::FormResize()
{
    if (!Panel1 || !centralWidget())
        return;
    EnsureMinimumSize(*this);
    const QSize outer = OuterSize();
    if (outer.width() < MinOuterWidth || outer.height() < MinOuterHeight)
        SetOuterSize(std::max(outer.width(), MinOuterWidth),
                     std::max(outer.height(), MinOuterHeight));
    FollowClientArea(*this, layoutState_);
    FontSizeSet();
    KeyPanelSet();
    layoutState_.laidOut = true;
}

void TForm1::FontSizeSet()
{
    std::array<Layout::Rect, Layout::AnchoredLabelCount> before;
    const auto labels = AnchoredLabels(*this);
    for (size_t i = 0; i < labels.size(); ++i)
        before[i] = RectOf(labels[i]);

    Layout::TextLinesInput in;
    in.top1 = LabelQuestText->y();
    in.top2 = LabelText->y();
    in.height1 = LabelQuestText->height();
    const Layout::TextLines lines =
        Layout::SettleTextLines(in, [](int pointSize) { return LineHeightOf(pointSize, false); });
    const int h = lines.height;

    SetFontSize(LabelQuestText, lines.fontSize, false);
    LabelQuestText->setGeometry(LabelQuestText->x(), lines.top1, LabelQuestText->width(), h);
    RefitLabelText(LabelQuestText);
    for (QLabel* label : {LabelText, LabelChar, LabelInputText}) {
        SetFontSize(label, lines.fontSize, true);
        label->setGeometry(label->x(), lines.top2, label->width(), h);
        RefitLabelText(label);
    }
    LabelBack->setGeometry(LabelBack->x(), lines.top2, LabelBack->width(), h);

    // LabelInputText has its new font now, so its width is that of the typed part as shown.
    const int keyLeft = Layout::KeyLineLeft(!LabelInputText->isHidden(), LabelInputText->x(),
                                            LabelInputText->width());
    for (QLabel* label : {LabelKey, LabelInput}) {
        SetFontSize(label, lines.fontSize, true);
        label->setGeometry(keyLeft, lines.top3, label->width(), h);
        RefitLabelText(label);
    }
    SetFontSize(LabelNextChar, lines.fontSize, true);
    LabelNextChar->setGeometry(LabelNextChar->x(), lines.top4, LabelNextChar->width(), h);

    RenewAnchors(*this, layoutState_, before, lines.line1Touched);
}

void TForm1::KeyPanelSet()
{
    PanelKeyboard->hide();
    Layout::KeyboardInput in;
    in.panel = SizeOf(Panel1);
    in.nextCharTop = LabelNextChar->y();
    in.nextCharHeight = LabelNextChar->height();
    in.charDistHeight = PanCharDist->height();
    in.usKeyboard = keyLayout_ == Utils::KeyLayout::Us;
    const Layout::Keyboard kb =
        Layout::FitKeyboard(in, [](int pointSize) { return LineHeightOf(pointSize, false); });
    // No room for a key below line 4 (only with hand-edited line tops): no keyboard at all.
    if (!kb.Fits())
        return;

    SetRect(PanelKeyboard, kb.frame);
    SetFontSize(LabelDown, kb.fontSize, false);
    LabelDown->resize(LabelDown->sizeHint().width(), LineHeightOf(kb.fontSize, false));
    SetFontSize(PanelKeyboard, kb.fontSize, true); // the keys' captions
    for (int k = 1; k <= Layout::KeyCount; ++k) {
        if (TPanel* panel = PanArray[static_cast<size_t>(k)])
            SetRect(panel, kb.keys[static_cast<size_t>(k)]);
    }
    for (size_t i = 0; i < ShiftLamps.size(); ++i)
        if (ShiftLamps[i])
            SetRect(ShiftLamps[i], kb.shiftLamps[i]);
    PanelKeyboard->show();
}

void TForm1::mnuWindSizeClick()
{
    if (Utils::CdrMode) {
        Dialogs::ShowWarning("\r\n" + Cp932::Tr("TForm1", "CD-Rモードでは出来ません"));
        return;
    }
    const QSize outer = OuterSize();
    Utils::WindHeight = outer.height();
    Utils::WindWidth = outer.width();
    Utils::LabelOneTop = LabelQuestText->y();
    Utils::LabelTwoTop = LabelText->y();
    Utils::SaveWindSize();
    Dialogs::ShowInformation("\r\n" + Cp932::Tr("TForm1", "ウィンドウサイズを保存しました。"));
}
