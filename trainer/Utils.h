// Program-wide state of Lorvan and the free routines that work on it: key maps and typing units,
// key numbering, settings, question list and files, record log. Texts are CP932 byte strings.
#pragma once
#include "DrillEvents.h"
#include "KeyMapTable.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Utils {

// ---- Shared types ---------------------------------------------------------------------------
using KeyNumber = std::int32_t;                            // 1..49, or 99 for "no key"
constexpr KeyNumber NoKey = 99;
inline const std::string UnsupportedMark = "\xD0"; // the key sequence of an uncovered character

// ---- Where the program lives ------------------------------------------------------------------
// The program folder with its trailing separator. main() sets it from the executable's folder;
// tests point it at a folder of their own.
inline std::string ProgramFolder;
// Where the program writes its settings file, question list and record logs, with its trailing
// separator: the program folder, or a per-user folder when that cannot be written (Folders.h).
inline std::string DataFolder;
// The command-line arguments after the program name, in CP932.
inline std::vector<std::string> CommandArgs;

// ---- Settings --------------------------------------------------------------------------------
inline std::string AppPath;
inline bool CharDist = false;
inline bool KanaMode = false;
inline bool ImeView = false;
inline bool RecordSave = false;
inline bool CdrMode = false;
inline std::int32_t WindHeight = 430;
inline std::int32_t WindWidth = 600;
inline std::int32_t LabelOneTop = 24;
inline std::int32_t LabelTwoTop = 56;
inline std::string UserName = "Lorvan";

// ---- Question state --------------------------------------------------------------------------
inline std::vector<std::string> QuestList;
inline std::string QuestTitle;
inline std::vector<std::string> QuestLines;

// The run itself (lines in play, unit, typed keys, counters, seconds) is the drill's own state:
// see Drill.h.

// ---- Key maps --------------------------------------------------------------------------------
inline KeyMapTable RomaKeyMap;
inline KeyMapTable KanaKeyMap;

// Puts every program-wide variable back to its initial value (for tests and a clean start).
void ResetProgramState();

// ---- Text helpers ----------------------------------------------------------------------------
std::string LowerAscii(std::string text); // A..Z -> a..z only
std::string UpperAscii(std::string text); // a..z -> A..Z only
// A count written in decimal digits only, 1 to maxDigits of them (at most 18, so it always fits).
std::optional<std::int64_t> ParseDigits(const std::string& text, std::size_t maxDigits);
// Every "&" becomes the full-width "＆" before a text of the run state reaches a label.
std::string DisplayForm(const std::string& text);
// The program folder followed by a relative name such as "Env/Lorvan.ini".
std::string ProgramFile(const std::string& relative);
// The data folder followed by a relative name such as "Env/QList.dat".
std::string DataFile(const std::string& relative);

// ---- Key maps and typing units ---------------------------------------------------------------
KeyMapTable ParseKeyMap(const std::vector<std::string>& lines);
// The same table read straight from the file's bytes (lines as TextFile::SplitLines cuts them).
KeyMapTable ParseKeyMapBytes(std::string bytes);
void LoadRomaKeyMap();
void LoadKanaKeyMap();
// A typing unit cut off the front of a text: its text and its accepted key sequences.
struct TypingUnit {
    std::string text;
    std::vector<std::string> keys;
    // No row covered the double-byte character: keys holds UnsupportedMark alone. Kept apart
    // from the keys because the byte of UnsupportedMark is also the kana keystroke of ﾐ.
    bool unsupported = false;
};
// The unit at the head of `rest` by the first row of `table` that fits, else one character.
TypingUnit SearchKeyMap(const KeyMapTable& table, const std::string& rest);

// ---- Key numbering ---------------------------------------------------------------------------
struct KeyInfo {
    KeyNumber number;
    const char* panelName;
    const char* caption; // UTF-8, as shown on the panel
    int row;             // 1..5
    const char* chars;   // the one-byte characters on this key
    KeyNumber home;      // the home-row key of the finger that strikes it
};
const std::vector<KeyInfo>& KeyTable();
KeyNumber GetKeyNumber(const std::string& text);
KeyNumber GetHomeKeyNumber(const std::string& text);
bool IsHomeRowKey(KeyNumber k); // rests in money green

// ---- Results and status ----------------------------------------------------------------------
std::int64_t SpeedTenths(std::int32_t typeCount, std::int32_t elapsedSec);
// "ミス:3回 (230.7打/分) 1分5秒"
std::string ResultLine(std::int32_t missCount, std::int32_t typeCount, std::int32_t elapsedSec);
// "基礎 3/12  45秒  120タイプ"
std::string StatusText(const std::string& questTitle, std::int32_t lineIndex, std::size_t lineCount,
                       std::int32_t elapsedSec, std::int32_t typeCount);

// ---- Settings file, command line, relocation -------------------------------------------------
void LoadIniFile();
void SaveIniFile();
void SaveWindSize();
void ReadUserParam();
void CheckAppMove();

// ---- Question list and files -----------------------------------------------------------------
std::string EntryTitle(const std::string& entry);
std::string EntryPath(const std::string& entry);
std::vector<std::string> FilterQuestLines(std::vector<std::string> lines);
void LoadQuestList();
// Replaces the question list file. A list whose bytes hold a NUL was read only up to it: it is
// first kept whole beside itself ("QList.dat.bad"), with a warning, so the rewrite loses nothing.
void WriteQuestList(const std::vector<std::string>& entries);
void LoadQuestFile(const std::string& path);
// Where a stored question path is read from: on read-only media, under the folder the program runs
// from now.
std::string QuestFileReadPath(const std::string& storedPath);
// The lines to type of a question file, whatever its encoding; throws when it cannot be read.
std::vector<std::string> ReadQuestLines(const std::string& path);

// ---- Record log ------------------------------------------------------------------------------
// Appends the record of a completed run to the user's log.
bool SaveTypingRecord(const RunSummary& run); // false when it failed, after its box

} // namespace Utils
