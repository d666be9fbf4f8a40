// The key guide of kana input: the keys show their kana, and the next key, its finger's home key
// and Shift light as they do for romaji input. An option of the course menu, kept in the settings
// file; a kana lesson of the course turns it on while it is the question.
#include "ui/Unit1.h"

#include "core/KanaLayout.h"
#include "platform/gui/Dialogs.h"
#include "ui/CourseMenu.h"
#include "ui/KeyCaption.h"
#include "ui/Panel.h"

#include <QAction>
#include <QCoreApplication>
#include <exception>

using namespace Utils;

bool TForm1::KanaGuideShown() const { return KanaGuide || questionGuide_; }

void TForm1::SetKanaGuide(bool on)
{
    KanaGuide = on;
    if (!on)
        questionGuide_ = false; // off means off, in a kana lesson too
    ShowKanaGuide();
    // Read-only media keep the choice for the session, as the mode indicators do.
    if (CdrMode)
        return;
    try {
        SaveKanaGuide();
    } catch (const std::exception& e) {
        // The choice holds for this session; the user learns that it was not kept.
        Dialogs::ReportError(e.what());
    }
}

void TForm1::GuideThisQuestion(bool on)
{
    questionGuide_ = on;
    ShowKanaGuide();
}

void TForm1::ShowKanaGuide()
{
    ShowKeyFaces();
    // Turned on or off during a run: the next key as the guide now shows it.
    if (drill_.Playing())
        ShowNextKey(drill_.FollowedKeys(), static_cast<int>(drill_.InputKeys().size()) + 1);
}

void TForm1::ShowKeyFaces()
{
    const bool kana = KanaGuideShown() && RowOf(InputModeOf(KanaMode)).kanaGuide;
    for (const auto& key : KeyTable()) {
        TPanel* panel = PanArray[static_cast<size_t>(key.number)];
        if (!panel)
            continue;
        QString face = ShownKeyCaption(key, keyLayout_);
        if (kana && key.number != KeyRowStarts.back()) {
            const KanaKeys::KanaChar own = KanaKeys::KanaOfKeyNumber(key.number, false, keyLayout_);
            face = QString::fromUtf8(own.isKanaKey ? KanaKeys::KanaFace(own.byte) : "");
        }
        panel->setText(face);
        // A Japanese keyboard's reverse solidus key shows the yen sign; read it as such.
        const bool yenKey = !kana && keyLayout_ == KeyLayout::Jis && face == QLatin1String("\\");
        panel->setAccessibleName(yenKey ? QStringLiteral("¥") : QString());
    }
    shiftedFace_ = NoKey;
    if (course_)
        course_->GuideItem()->setChecked(KanaGuideShown());
}

bool TForm1::KanaGuideLights() const
{
    return KanaGuideShown() && drill_.Playing() && RowOf(drill_.UnitInputMode()).kanaGuide;
}

void TForm1::ShowKanaNextKey(const std::string& next)
{
    if (next.size() != 1 || !KanaGuideLights())
        return;
    const auto byte = static_cast<unsigned char>(next[0]);
    const KanaKeys::KanaStroke stroke = KanaKeys::KeyOfKana(byte, keyLayout_);
    TPanel* panel = stroke.key == NoKey ? nullptr : PanArray[static_cast<size_t>(stroke.key)];
    if (!panel)
        return;
    const KeyNumber home = FaceOf(KeyTable()[static_cast<size_t>(stroke.key - 1)], keyLayout_).home;
    if (TPanel* homePanel = PanArray[static_cast<size_t>(home)])
        homePanel->SetColor(Colors::LightYellow);
    panel->SetColor(Colors::SkyBlue);
    // The key of a small kana or a sign typed with Shift shows that one while it is lit.
    if (stroke.shift && KanaMode) {
        panel->setText(QString::fromUtf8(KanaKeys::KanaFace(byte)));
        shiftedFace_ = stroke.key;
    }
    // Home keys A to F belong to the left hand: Shift then comes from the right.
    ShowShiftLamp(!stroke.shift ? ShiftSide::None
                  : home <= 29  ? ShiftSide::Right
                                : ShiftSide::Left);
}

void TForm1::RestoreShiftedFace()
{
    if (shiftedFace_ == NoKey)
        return;
    const KanaKeys::KanaChar own = KanaKeys::KanaOfKeyNumber(shiftedFace_, false, keyLayout_);
    if (TPanel* panel = PanArray[static_cast<size_t>(shiftedFace_)])
        panel->setText(QString::fromUtf8(own.isKanaKey ? KanaKeys::KanaFace(own.byte) : ""));
    shiftedFace_ = NoKey;
}

void TForm1::KanaMissColor(unsigned char typed)
{
    if (!KanaGuideLights())
        return;
    const KanaKeys::KanaStroke stroke = KanaKeys::KeyOfKana(typed, keyLayout_);
    if (stroke.key != NoKey && PanArray[static_cast<size_t>(stroke.key)])
        PanArray[static_cast<size_t>(stroke.key)]->SetColor(Colors::Fuchsia);
}
