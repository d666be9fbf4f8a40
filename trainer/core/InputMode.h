// The input modes a unit is typed in, as one table: romaji input, and kana input from the JIS kana
// keys. A new mode is a row here, its key map, and the cases of the switches that the compiler
// then names (the build treats an unhandled enumerator as an error).
#pragma once
#include <QtGlobal>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

enum class InputMode { Romaji = 0, Kana = 1 };

// Where a mode's keystrokes come from: the characters the keyboard layout gives, or the kana
// printed on the keys of a JIS keyboard, read from the physical key whatever the layout.
enum class KeySource { LayoutCharacters, JisKanaKeys };

struct InputModeRow {
    InputMode mode;
    std::string_view name;       // the course track's and the program's own name of the mode
    std::int64_t storedValue;    // the history's mode column
    std::string_view keyMapFile; // the key map, in the program folder's Env folder
    KeySource keys;
    bool kanaGuide; // the on-screen keys can show the kana this mode types
    // The statistics file's name of the mode (UTF-8; the file keeps it in CP932).
    const char* statsName;
    // Texts for the user: source texts of the program's translations (UTF-8), in their context.
    const char* courseTitle;     // "Course": a lesson's title, before its stage and number
    const char* testTitle;       // "Course": a timed test's title, %1 the minutes
    const char* weakDrillTitle;  // "WeakDrill": the weak-spot drill's title
    const char* menuCaption;     // "CourseMenu": the course track's menu, with its shortcut
    const char* menuName;        // "CourseMenu": the same menu as a screen reader names it
    const char* menuObjectName;  // the track menu's object name
    const char* continueCaption; // "CourseMenu": the item that continues the track's course
};

inline constexpr std::array<InputModeRow, 2> InputModes = {{
    {InputMode::Romaji, "romaji", 0, "rKeyMap.dat", KeySource::LayoutCharacters, false, "ローマ字",
     QT_TRANSLATE_NOOP("Course", "コース（ローマ字入力）"),
     QT_TRANSLATE_NOOP("Course", "タイムテスト %1分（ローマ字入力）"),
     QT_TRANSLATE_NOOP("WeakDrill", "苦手練習（ローマ字入力）"),
     QT_TRANSLATE_NOOP("CourseMenu", "ローマ字入力(&R)"),
     QT_TRANSLATE_NOOP("CourseMenu", "ローマ字入力"), "mnuCourseRomaji",
     QT_TRANSLATE_NOOP("CourseMenu", "続ける: %1-%2 %3（ローマ字入力）")},
    {InputMode::Kana, "kana", 1, "kKeyMap.dat", KeySource::JisKanaKeys, true, "カナ",
     QT_TRANSLATE_NOOP("Course", "コース（カナ入力）"),
     QT_TRANSLATE_NOOP("Course", "タイムテスト %1分（カナ入力）"),
     QT_TRANSLATE_NOOP("WeakDrill", "苦手練習（カナ入力）"),
     QT_TRANSLATE_NOOP("CourseMenu", "カナ入力(&K)"), QT_TRANSLATE_NOOP("CourseMenu", "カナ入力"),
     "mnuCourseKana", QT_TRANSLATE_NOOP("CourseMenu", "続ける: %1-%2 %3（カナ入力）")},
}};
constexpr std::size_t InputModeCount = InputModes.size();

constexpr std::size_t ModeIndex(InputMode mode) { return static_cast<std::size_t>(mode); }
constexpr const InputModeRow& RowOf(InputMode mode) { return InputModes[ModeIndex(mode)]; }

// Every row sits at the index of its enumerator, and no two share a stored value or a name.
constexpr bool InputModeTableSound()
{
    for (std::size_t i = 0; i < InputModeCount; ++i) {
        if (ModeIndex(InputModes[i].mode) != i)
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (InputModes[j].storedValue == InputModes[i].storedValue ||
                InputModes[j].name == InputModes[i].name)
                return false;
    }
    return true;
}
static_assert(InputModeTableSound(), "one row per input mode, in the order of the enumerators");

constexpr std::array<InputMode, InputModeCount> AllInputModesOf()
{
    std::array<InputMode, InputModeCount> modes{};
    for (std::size_t i = 0; i < InputModeCount; ++i)
        modes[i] = InputModes[i].mode;
    return modes;
}
constexpr std::array<InputMode, InputModeCount> AllInputModes = AllInputModesOf();

// The settings file keeps the mode as its "Kana" flag.
constexpr InputMode InputModeOf(bool kana) { return kana ? InputMode::Kana : InputMode::Romaji; }
constexpr bool IsKana(InputMode mode) { return mode == InputMode::Kana; }

constexpr KeySource KeySourceOf(InputMode mode) { return RowOf(mode).keys; }
constexpr bool TypesJisKanaKeys(InputMode mode)
{
    return KeySourceOf(mode) == KeySource::JisKanaKeys;
}
constexpr std::int64_t StoredValueOf(InputMode mode) { return RowOf(mode).storedValue; }
constexpr std::string_view NameOf(InputMode mode) { return RowOf(mode).name; }

// The mode of a stored value or a name; nothing for one that no mode has (a newer program's
// mode, or a damaged value), which a reader must not take for any mode.
constexpr std::optional<InputMode> InputModeStored(std::int64_t value)
{
    for (const InputModeRow& row : InputModes)
        if (row.storedValue == value)
            return row.mode;
    return std::nullopt;
}
constexpr std::optional<InputMode> InputModeNamed(std::string_view name)
{
    for (const InputModeRow& row : InputModes)
        if (row.name == name)
            return row.mode;
    return std::nullopt;
}

// One value for each input mode.
template <typename T> class PerInputMode {
public:
    T& operator[](InputMode mode) { return items_[ModeIndex(mode)]; }
    const T& operator[](InputMode mode) const { return items_[ModeIndex(mode)]; }

private:
    std::array<T, InputModeCount> items_{};
};
