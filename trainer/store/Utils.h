// Program-wide state of Lorvan and the free routines that work on it: key maps and typing units,
// key numbering, settings, question list and files, record log. Texts are CP932 byte strings.
#pragma once
#include "core/DrillEvents.h"
#include "core/KeyMaps.h"
#include "core/Keys.h"
#include "core/Layout.h"
#include "core/Text.h"
#include "store/Problem.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Utils {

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
inline std::int32_t WindHeight = Layout::DefaultOuterHeight;
inline std::int32_t WindWidth = Layout::DefaultOuterWidth;
inline std::int32_t LabelOneTop = Layout::DefaultLineOneTop;
inline std::int32_t LabelTwoTop = Layout::DefaultLineTwoTop;
// The keyboard the hints follow: "Auto" (the window system's layout), "JIS" or "US".
inline std::string KeyboardLayout = "Auto";
// In kana input the keys show their kana and the next key lights (the course menu's key guide).
inline bool KanaGuide = false;
// The language of the interface: "Auto" (the locale's), "Japanese" or "English"; read at start-up.
inline std::string Language = "Auto";
// A miss sounds the beep; off, a miss shows only on the screen.
inline bool MissSound = true;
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

// The program folder followed by a relative name such as "Env/Lorvan.ini".
std::string ProgramFile(const std::string& relative);
// The data folder followed by a relative name such as "Env/QList.dat".
std::string DataFile(const std::string& relative);
// Where a file that cannot be read whole is kept before it is replaced: the first of
// "<path>.bad", "<path>.bad2" ... "<path>.bad99" that names nothing yet. Throws LorvanError when
// every one is taken.
std::string UnusedAsideName(const std::string& path);

// ---- Key maps and typing units ---------------------------------------------------------------
// The same table read straight from the file's bytes (lines as TextFile::SplitLines cuts them).
KeyMapTable ParseKeyMapBytes(std::string bytes);
[[nodiscard]] Problems LoadRomaKeyMap();
[[nodiscard]] Problems LoadKanaKeyMap();
// The key map a mode types with, and reading it from its file.
KeyMapTable& KeyMapOf(InputMode mode);
[[nodiscard]] Problems LoadKeyMapOf(InputMode mode);
// The key maps of every mode, for the drill.
PerInputMode<const KeyMapTable*> KeyMaps();

// ---- Settings file, command line, relocation -------------------------------------------------
void LoadIniFile();
void SaveIniFile();
void SaveWindSize();
// The options dialog's choices as it hands them over.
struct OptionValues {
    bool charDist = false;
    bool kanaMode = false;
    bool imeView = false;
    bool recordSave = false;
    bool cdrMode = false;
    std::string keyboardLayout = "Auto"; // "Auto", "JIS" or "US"
    std::string language = "Auto";       // "Auto", "Japanese" or "English"
    bool missSound = true;
    std::vector<std::string> questList;
};
// Takes the options: the question list file first (a failed write ends it there, before anything
// else has changed), then the settings in memory and in the settings file. Throws LorvanError
// when a write fails; returns what the user is still to be told.
[[nodiscard]] Problems ApplyOptions(const OptionValues& values);
// Records on, as the options dialog's switch, saved the same way; a failed save throws and leaves
// the setting as it was.
void TurnRecordSaveOn();
// Writes KeyboardLayout alone, in a section of its own.
void SaveKeyboardLayout();
// Writes KanaGuide alone, beside the keyboard layout.
void SaveKanaGuide();
// Writes Language alone.
void SaveLanguage();
// Writes MissSound alone.
void SaveMissSound();
// The stored language choice alone, read before the windows are made (they need their texts in
// the chosen language from the start): "Auto", "Japanese" or "English".
std::string ReadLanguageChoice();
void ReadUserParam();
// The program folder moved: the question list is rewritten for it and the folder recorded.
[[nodiscard]] Problems CheckAppMove();

// ---- Question list and files -----------------------------------------------------------------
std::string EntryTitle(const std::string& entry);
std::string EntryPath(const std::string& entry);
std::vector<std::string> FilterQuestLines(std::vector<std::string> lines);
[[nodiscard]] Problems LoadQuestList();
// Replaces the question list file. A list whose bytes hold a NUL was read only up to it: it is
// first kept whole beside itself ("QList.dat.bad"), with a warning, so the rewrite loses nothing.
[[nodiscard]] Problems WriteQuestList(const std::vector<std::string>& entries);
[[nodiscard]] Problems LoadQuestFile(const std::string& path);
// The same into `lines`, which is left as it was when the file cannot be read.
[[nodiscard]] Problems ReadQuestFile(const std::string& path, std::vector<std::string>& lines);
// True when the problems of LoadQuestFile or ReadQuestFile say the file is there but could not be
// read (too large, unreadable): the lines in hand are still those of the question before, and so
// is the question.
bool QuestFileUnread(const Problems& loaded);
// Where a stored question path is read from: on read-only media, under the folder the program runs
// from now.
std::string QuestFileReadPath(const std::string& storedPath);
// The lines to type of a question file, whatever its encoding; throws when it cannot be read.
std::vector<std::string> ReadQuestLines(const std::string& path);

// ---- Record log ------------------------------------------------------------------------------
// Appends the record of a completed run to the user's log.
[[nodiscard]] Problems SaveTypingRecord(const RunSummary& run);

} // namespace Utils
