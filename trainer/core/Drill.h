// The practice run without a window: the lines in play, the typing unit cut from the key map, the
// matching of keystrokes, the counters and the clock's seconds. The main window drives it and draws
// what each step reports; listeners hear every judged keystroke and how the run ended.
#pragma once
#include "core/DrillEvents.h"
#include "core/KeyMaps.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Drill {
public:
    // What a keystroke did, for the window to draw.
    enum class Outcome {
        Ignored,  // no run in progress (or no lit key to click)
        Miss,     // counted as a miss; nothing else changed
        Partial,  // a key sequence was begun or continued
        UnitDone, // the unit is complete; the next unit of the line is current
        LineDone, // the line is complete; the next line is presented
        RunDone,  // the last line is complete; the run has ended
    };
    // Milliseconds from any fixed origin; only differences are used.
    using Clock = std::function<std::int64_t()>;

    // The tables are the program's own key maps; they must outlive the drill and stay unchanged
    // while a run is in progress (a change between runs applies from the next Start). Without a
    // clock the steady clock of the system is used.
    Drill(const PerInputMode<const Utils::KeyMapTable*>& keyMaps, Clock clock = {});
    Drill(const Utils::KeyMapTable& romaKeyMap, const Utils::KeyMapTable& kanaKeyMap,
          Clock clock = {});

    // ---- Listeners (not owned; a listener removes itself before it goes, and reports its own
    // failures: it is told in the middle of a step and must not throw) ----
    void AddListener(DrillListener* listener);
    void RemoveListener(DrillListener* listener);

    // ---- Settings the run reads ----
    // The input mode of the next unit cut: the unit on screen keeps the mode it was cut in.
    void SetInputMode(InputMode mode) { mode_ = mode; }
    // Case distinction for single-byte units, from the next keystroke on.
    void SetCharDist(bool on) { charDist_ = on; }
    // The clock the keystrokes are timed by, for the next run (none: the system's steady clock).
    void SetClock(Clock clock);

    // ---- Steps ----
    // A run from the first line with every counter at zero; a run in progress is abandoned.
    void Start(const std::string& questTitle, std::vector<std::string> lines);
    // Presents the line at LineIndex; false when the question is finished, which ends the run.
    bool GameSet();
    // A line of a question as it is shown: the text to type, then its display text, if any.
    struct LineTexts {
        std::string rest;
        std::string quest;
    };
    static LineTexts SplitLine(const std::string& line);
    // The line that GameSet presents next; none after the last line or when stopped.
    std::optional<LineTexts> UpcomingLine() const;
    // Ends a run in progress without completing it; nothing when stopped.
    void GameStop();
    // A run with a time limit that has run out: completed as it stands, as if typed to its end,
    // in the limit's seconds (its clock runs from the first keystroke, the drill's from F5).
    void CompleteNow(std::int32_t elapsedSec)
    {
        if (!playing_)
            return;
        elapsedSec_ = elapsedSec;
        FinishRun();
    }
    // The Stop command and Esc: the run no longer qualifies for a record, then GameStop.
    void StopByHand();
    // The line commands: true when a line was presented (the run then no longer qualifies).
    bool NextLine();
    bool FrontLine();
    // One clock tick; false when the clock has reached 3600 seconds and stops.
    bool Timer1Timer();
    // A question chosen from the menu: the seconds and the keystrokes start again from zero.
    void ClearClockAndTypeCount();
    // A new question list: the line count starts again too, so no count of the last run is shown
    // against the new question.
    void RewindLines() { lineIndex_ = 0; }
    // The misses of the last run are forgotten (a new question is in hand).
    void ClearMisses() { missCount_ = 0; }
    // Cuts the next typing unit off RestText with the key map of the input mode.
    void SearchKeyMap();
    // Makes this run's cuts in the input mode quick; until then a cut tries the rows one by one.
    // It costs a tenth of a millisecond or more, once per run and mode, which the window spends
    // after the first line is on the screen.
    void PrepareUnitCuts();

    // One character delivered by a key. In kana input `ownChar` is the key's own character: it
    // counts where the kana does not continue a sequence of the unit but it does.
    Outcome Keystroke(unsigned char key, unsigned char ownChar = 0);
    // Whether a keystroke of `key` would begin or continue a sequence of the unit, as Keystroke
    // judges it; nothing is counted.
    bool Takes(unsigned char key) const;
    // A click on the lit key: types the next key of the sequence being followed.
    Outcome ClickLitKey();
    // Matches the keystroke in hand (KeyChar, or ClickKey when set) against the unit.
    Outcome GamePlay();

    // ---- The run's state, for drawing ----
    bool Playing() const { return playing_; }
    bool RecordValid() const { return recordValid_; }
    std::int32_t LineIndex() const { return lineIndex_; }
    std::int32_t ElapsedSec() const { return elapsedSec_; }
    std::int32_t MissCount() const { return missCount_; }
    std::int32_t TypeCount() const { return typeCount_; }
    const std::string& QuestTitle() const { return questTitle_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    const std::string& QuestText() const { return questText_; } // the display text of the line
    const std::string& RestText() const { return restText_; }
    const std::string& UnitText() const { return unitText_; }
    const std::vector<std::string>& UnitKeys() const { return unitKeys_; }
    // No row covered the double-byte character of the unit: it is passed over with the space bar.
    bool UnitUnsupported() const { return unitUnsupported_; }
    InputMode UnitInputMode() const { return unitMode_; } // the mode the unit was cut in
    const std::string& InputKeys() const { return inputKeys_; }
    const std::string& DoneText() const { return doneText_; }
    unsigned char KeyChar() const { return keyChar_; }
    // The sequence now followed: the first one for a fresh unit, the one matched after that.
    const std::string& FollowedKeys() const;
    // The next byte of the followed sequence; empty when the sequence is done or empty.
    std::string NextKey() const;
    InputMode Mode() const { return mode_; }
    bool CharDist() const { return charDist_; }
    RunSummary Summary() const;

private:
    const Utils::KeyMapTable& KeyMapOf(InputMode mode) const;
    Outcome Judge(const std::string& newKey, const std::string& ownKey);
    void FinishRun();
    void NotifyKey(const std::string& expected, const std::string& pressed, bool hit);
    template <typename Call> void Notify(Call call);

    PerInputMode<const Utils::KeyMapTable*> keyMaps_;
    // The maps' rows by their first bytes, for this run: a cut that tried every row in turn was
    // a tenth of a keystroke's work before its paint.
    PerInputMode<std::optional<Utils::UnitIndex>> indexes_;
    Clock clock_;
    std::vector<DrillListener*> listeners_;

    InputMode mode_ = InputMode::Romaji;
    bool charDist_ = false;

    bool playing_ = false;
    bool recordValid_ = false;
    std::int32_t lineIndex_ = 0;
    std::int32_t elapsedSec_ = 0;
    std::int32_t missCount_ = 0;
    std::int32_t typeCount_ = 0;
    std::string questTitle_;
    std::vector<std::string> lines_;
    std::string questText_;
    std::string restText_;
    std::string unitText_;
    std::vector<std::string> unitKeys_;
    bool unitUnsupported_ = false;
    InputMode unitMode_ = InputMode::Romaji;
    InputMode runMode_ = InputMode::Romaji; // the mode the run started in
    std::size_t followed_ = 0;              // index into unitKeys_
    std::string inputKeys_;
    std::string doneText_;
    unsigned char keyChar_ = 0;
    unsigned char ownChar_ = 0;
    std::string clickKey_;
    std::int64_t lastKeyMs_ = -1; // no keystroke yet in this run
    std::int64_t typedMs_ = 0;    // the intervals between its keystrokes, added up
};
