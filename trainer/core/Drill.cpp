// The practice run: lines, typing units, matching, counters and clock, without a window.
#include "core/Drill.h"

#include "core/Text.h"
#include "platform/Errors.h"

#include <algorithm>
#include <chrono>

using Utils::LowerAscii;

namespace {

// One hour in seconds: Timer1Timer counts from 3599 to 3600 and then refuses further ticks, so
// elapsedSec_ stays at this value at most.
constexpr std::int32_t ClockLimitSec = 3600;

// A steady clock does not follow changes of the system time. Its origin is arbitrary, so only
// differences between two readings mean anything.
std::int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// The tables are kept as pointers and must outlive the drill. An empty clock is replaced by the
// steady one, so NotifyKey can call clock_ unchecked.
Drill::Drill(const PerInputMode<const Utils::KeyMapTable*>& keyMaps, Clock clock)
    : keyMaps_(keyMaps), clock_(clock ? std::move(clock) : Clock(SteadyMilliseconds))
{
    // KeyMapOf dereferences these pointers without a check, so a missing map has to be refused
    // here.
    for (const InputMode mode : AllInputModes)
        if (!keyMaps_[mode])
            throw LorvanError("no key map for an input mode");
}

namespace {
PerInputMode<const Utils::KeyMapTable*> MapsOf(const Utils::KeyMapTable& roma,
                                               const Utils::KeyMapTable& kana)
{
    PerInputMode<const Utils::KeyMapTable*> maps;
    maps[InputMode::Romaji] = &roma;
    maps[InputMode::Kana] = &kana;
    return maps;
}
} // namespace

Drill::Drill(const Utils::KeyMapTable& romaKeyMap, const Utils::KeyMapTable& kanaKeyMap,
             Clock clock)
    : Drill(MapsOf(romaKeyMap, kanaKeyMap), std::move(clock))
{
}

void Drill::SetClock(Clock clock) { clock_ = clock ? std::move(clock) : Clock(SteadyMilliseconds); }

// Null and repeated listeners are ignored, so nobody is told of an event twice. Only the pointer
// is kept: a listener must be removed before it is destroyed.
void Drill::AddListener(DrillListener* listener)
{
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void Drill::RemoveListener(DrillListener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// The copy fixes who is told of this event. A listener added meanwhile hears from the next event
// on, and one removed meanwhile may still be called in this round, so it must stay alive until the
// round ends.
template <typename Call> void Drill::Notify(Call call)
{
    // A copy, so that a listener may remove itself (or add another) while it is told.
    const std::vector<DrillListener*> listeners = listeners_;
    for (DrillListener* listener : listeners)
        call(*listener);
}

// ---------------------------------------------------------------------------------------------
// The run

void Drill::Start(const std::string& questTitle, std::vector<std::string> lines)
{
    // Must come before the resets, so that listeners hear RunAbandoned while the old run's title
    // and counters are still in place.
    GameStop(); // a run in progress starts over and is not completed
    questTitle_ = questTitle;
    lines_ = std::move(lines);
    // No line is loaded here: GameSet has to be called next to cut the first one.
    lineIndex_ = 0;
    playing_ = true;
    elapsedSec_ = 0;
    typeCount_ = 0;
    missCount_ = 0;
    recordValid_ = true;
    // Summary reports this mode even if mode_ is switched later in the run.
    runMode_ = mode_;
    // Negative means no key yet, so the wait before the first keystroke is not counted as typing
    // time.
    lastKeyMs_ = -1;
    typedMs_ = 0;
    // Indexes last for one run. PrepareUnitCuts therefore has to be called after Start; until then
    // units are cut from the key map itself.
    for (const InputMode mode : AllInputModes)
        indexes_[mode].reset();
    Notify([&](DrillListener& l) { l.RunStarted(questTitle_, runMode_); });
}

bool Drill::GameSet()
{
    // lineIndex_ is the line to load next, one past the line on screen. It equals the line count
    // while the last line is being typed, and the call after that ends the run.
    if (lineIndex_ >= static_cast<std::int32_t>(lines_.size())) {
        FinishRun();
        return false;
    }
    LineTexts texts = SplitLine(lines_[static_cast<std::size_t>(lineIndex_)]);
    restText_ = std::move(texts.rest);
    questText_ = std::move(texts.quest);
    SearchKeyMap();
    inputKeys_.clear();
    doneText_.clear();
    ++lineIndex_;
    return true;
}

Drill::LineTexts Drill::SplitLine(const std::string& line)
{
    const Utils::QuestLineParts parts = Utils::SplitQuestLine(line);
    return {std::string(parts.typed), std::string(parts.shown.value_or(std::string_view()))};
}

std::optional<Drill::LineTexts> Drill::UpcomingLine() const
{
    if (!playing_ || lineIndex_ < 0 || lineIndex_ >= static_cast<std::int32_t>(lines_.size()))
        return std::nullopt;
    return SplitLine(lines_[static_cast<std::size_t>(lineIndex_)]);
}

// playing_ is cleared and the summary taken before anyone is told, so a listener may call Start
// from RunCompleted: no RunAbandoned is sent, and the remaining listeners still get the finished
// run's figures.
void Drill::FinishRun()
{
    if (!playing_)
        return;
    playing_ = false;
    const RunSummary summary = Summary();
    Notify([&](DrillListener& l) { l.RunCompleted(summary); });
}

void Drill::GameStop()
{
    if (!playing_)
        return;
    playing_ = false;
    Notify([](DrillListener& l) { l.RunAbandoned(); });
}

void Drill::StopByHand()
{
    recordValid_ = false;
    GameStop();
}

// Refused on the last line, so skipping can't complete a run. A skipped line makes the record
// invalid.
bool Drill::NextLine()
{
    if (!playing_ || lineIndex_ >= static_cast<std::int32_t>(lines_.size()))
        return false;
    GameSet();
    recordValid_ = false;
    return true;
}

bool Drill::FrontLine()
{
    if (!playing_ || lineIndex_ < 2)
        return false;
    // Steps back over the line on screen and the one before it. With the third line shown
    // lineIndex_ is 3; it becomes 1, GameSet loads the second line and leaves 2.
    lineIndex_ -= 2;
    GameSet();
    recordValid_ = false;
    return true;
}

bool Drill::Timer1Timer()
{
    if (elapsedSec_ >= ClockLimitSec)
        return false;
    ++elapsedSec_;
    return true;
}

void Drill::ClearClockAndTypeCount()
{
    elapsedSec_ = 0;
    typeCount_ = 0;
}

RunSummary Drill::Summary() const
{
    RunSummary summary;
    summary.questTitle = questTitle_;
    summary.mode = runMode_;
    summary.typeCount = typeCount_;
    summary.missCount = missCount_;
    summary.elapsedSec = elapsedSec_;
    summary.typedMs = typedMs_;
    summary.recordValid = recordValid_;
    return summary;
}

// ---------------------------------------------------------------------------------------------
// Typing units

void Drill::SearchKeyMap()
{
    // The mode is taken at every cut, so a switch during a run applies from the next unit on,
    // to the key map and to the keys (UnitInputMode) together.
    unitMode_ = mode_;
    // Without an index for this mode the unit is cut from the key map table instead.
    const std::optional<Utils::UnitIndex>& index = indexes_[unitMode_];
    Utils::TypingUnit unit = index ? Utils::SearchKeyMap(*index, restText_)
                                   : Utils::SearchKeyMap(KeyMapOf(unitMode_), restText_);
    unitText_ = std::move(unit.text);
    unitKeys_ = std::move(unit.keys);
    unitUnsupported_ = unit.unsupported;
    // An uncovered character is passed over with the space bar.
    if (unitUnsupported_)
        unitKeys_.front() = " ";
    // A new unit starts on its first sequence. inputKeys_ is not touched here; both GameSet and
    // Judge clear it themselves.
    followed_ = 0;
}

// Builds the index for the current mode only, and once per run. After a switch of mode it has to
// be called again for the other mode.
void Drill::PrepareUnitCuts()
{
    std::optional<Utils::UnitIndex>& index = indexes_[mode_];
    if (!index)
        index.emplace(KeyMapOf(mode_));
}

const Utils::KeyMapTable& Drill::KeyMapOf(InputMode mode) const { return *keyMaps_[mode]; }

// Returns a reference, hence the static empty string for a unit without keys. It is valid only
// until the unit's keys change.
const std::string& Drill::FollowedKeys() const
{
    static const std::string none;
    if (unitKeys_.empty())
        return none;
    return unitKeys_[followed_ < unitKeys_.size() ? followed_ : 0];
}

std::string Drill::NextKey() const
{
    const std::string& sequence = FollowedKeys();
    return inputKeys_.size() < sequence.size() ? sequence.substr(inputKeys_.size(), 1)
                                               : std::string();
}

// ---------------------------------------------------------------------------------------------
// Keystrokes

Drill::Outcome Drill::Keystroke(unsigned char key, unsigned char ownChar)
{
    if (!playing_)
        return Outcome::Ignored;
    keyChar_ = key;
    ownChar_ = ownChar;
    return GamePlay();
}

// Answers whether the key would continue a sequence of the unit, without counting it or telling
// listeners.
bool Drill::Takes(unsigned char key) const
{
    if (!playing_)
        return false;
    // Folded as Judge folds: the first sequence in lower case, every other one as it stands.
    const bool fold = unitText_.size() != 1 || !charDist_;
    const std::string typed = inputKeys_ + static_cast<char>(key);
    const std::string candidate = fold ? LowerAscii(typed) : typed;
    for (std::size_t i = 0; i < unitKeys_.size(); ++i) {
        const std::string& sequence = i == 0 && fold ? LowerAscii(unitKeys_[i]) : unitKeys_[i];
        // A candidate longer than the sequence compares unequal, so keys beyond a sequence's end
        // never match.
        if (!sequence.empty() && sequence.compare(0, candidate.size(), candidate) == 0)
            return true;
    }
    return false;
}

Drill::Outcome Drill::ClickLitKey()
{
    if (!playing_)
        return Outcome::Ignored;
    // The lit key is the next key of the sequence being followed, whichever sequence that is.
    clickKey_ = NextKey();
    if (clickKey_.empty())
        return Outcome::Ignored;
    return GamePlay();
}

Drill::Outcome Drill::GamePlay()
{
    if (!playing_)
        return Outcome::Ignored;
    const bool clicked = !clickKey_.empty();
    const std::string newKey = clicked ? clickKey_ : std::string(1, static_cast<char>(keyChar_));
    const std::string ownKey = !clicked && ownChar_ != 0 && ownChar_ != keyChar_
                                   ? std::string(1, static_cast<char>(ownChar_))
                                   : std::string();
    // Both are used up by one keystroke; a click left here would replace the next key pressed.
    clickKey_.clear();
    ownChar_ = 0;
    return Judge(newKey, ownKey);
}

Drill::Outcome Drill::Judge(const std::string& newKey, const std::string& ownKey)
{
    // A unit of one byte keeps its case when case is distinguished; every other unit is matched
    // in lower case, its first sequence lowered for the rest of the unit.
    const bool fold = unitText_.size() != 1 || !charDist_;
    if (fold && !unitKeys_.empty())
        unitKeys_.front() = LowerAscii(unitKeys_.front());
    // Taken before matching, because a hit may change the sequence being followed or the whole
    // unit.
    const std::string expected = NextKey();

    // The first sequence that begins with the typed keys and the new key (an empty one never).
    const auto firstBeginning = [&](const std::string& key, std::string& candidate) {
        candidate = fold ? LowerAscii(inputKeys_ + key) : inputKeys_ + key;
        for (std::size_t i = 0; i < unitKeys_.size(); ++i) {
            const std::string& sequence = unitKeys_[i];
            if (!sequence.empty() && sequence.compare(0, candidate.size(), candidate) == 0)
                return i;
        }
        return unitKeys_.size();
    };
    std::string candidate;
    std::string pressed = newKey;
    std::size_t found = firstBeginning(newKey, candidate);
    // The second character is tried only when the first fits no sequence, so one keystroke counts
    // as one hit or one miss. The call also overwrites candidate with the keys that matched.
    if (found == unitKeys_.size() && !ownKey.empty()) {
        found = firstBeginning(ownKey, candidate);
        pressed = ownKey;
    }

    // A miss leaves inputKeys_ and followed_ alone, so the learner goes on from the same point of
    // the unit.
    if (found == unitKeys_.size()) {
        ++missCount_;
        NotifyKey(expected, newKey, false);
        return Outcome::Miss;
    }

    ++typeCount_;
    // Listeners are told before the unit advances, since NotifyKey reports unitText_ and unitMode_
    // of the key just judged.
    NotifyKey(expected, pressed, true);

    if (candidate.size() == unitKeys_[found].size()) {
        restText_.erase(0, unitText_.size());
        inputKeys_.clear();
        if (restText_.empty())
            return GameSet() ? Outcome::LineDone : Outcome::RunDone;
        doneText_ += unitText_;
        SearchKeyMap();
        return Outcome::UnitDone;
    }
    inputKeys_ = candidate;
    // The typed keys may lead to another sequence. With "si" and "shi" in that order, "s" follows
    // the first; "h" then makes "sh", the second is followed and NextKey gives "i".
    followed_ = found;
    return Outcome::Partial;
}

void Drill::NotifyKey(const std::string& expected, const std::string& pressed, bool hit)
{
    const std::int64_t now = clock_();
    JudgedKey key;
    key.expected = expected;
    key.pressed = pressed;
    key.hit = hit;
    key.unit = unitText_;
    key.mode = unitMode_;
    // A clock that runs backwards counts as no time. Misses move lastKeyMs_ too: keys at 1000,
    // 1200 and 1500 ms give 0, 200 and 300, so typedMs_ is 500 whether they hit or not.
    key.msSincePrevious = lastKeyMs_ < 0 ? 0 : std::max<std::int64_t>(0, now - lastKeyMs_);
    lastKeyMs_ = now;
    typedMs_ += key.msSincePrevious;
    Notify([&](DrillListener& l) { l.KeyJudged(key); });
}
