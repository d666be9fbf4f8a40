// Settings file, command line and relocation.
#include "store/Folders.h"
#include "store/Settings.h"
#include "store/Utils.h"

#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"

#include <array>
#include <exception>
#include <variant>

namespace Utils {

namespace {

// Which routine saves a setting: SaveIniFile the options, SaveWindSize the window layout,
// SaveKeyboardLayout the keyboard the hints follow, SaveKanaGuide the key guide of kana input,
// SaveLanguage the language of the interface, SaveMissSound the beep of a miss.
enum class Group { Options, Window, Keyboard, KanaGuide, Language, MissSound };

struct SettingRow {
    const char* section;
    const char* key;
    Group group;
    std::variant<std::string*, bool*, std::int32_t*> variable;
    std::int32_t numberDefault; // of flags and integers; a text defaults to empty
};

// In reading order; each routine writes its own group in this order too.
const std::array<SettingRow, 14>& SettingsTable()
{
    static const std::array<SettingRow, 14> table{{
        {"App", "Path", Group::Options, &AppPath, 0},
        {"Env", "CharDist", Group::Options, &CharDist, 0},
        {"Env", "Kana", Group::Options, &KanaMode, 0},
        {"Env", "Ime", Group::Options, &ImeView, 0},
        {"Env", "Record", Group::Options, &RecordSave, 0},
        {"Wind", "Hight", Group::Window, &WindHeight, Layout::DefaultOuterHeight},
        {"Wind", "Width", Group::Window, &WindWidth, Layout::DefaultOuterWidth},
        {"Label", "One", Group::Window, &LabelOneTop, Layout::DefaultLineOneTop},
        {"Label", "Two", Group::Window, &LabelTwoTop, Layout::DefaultLineTwoTop},
        {"Env", "CDR", Group::Options, &CdrMode, 0},
        {"Keyboard", "Layout", Group::Keyboard, &KeyboardLayout, 0},
        {"Keyboard", "KanaGuide", Group::KanaGuide, &KanaGuide, 0},
        {"Options", "Language", Group::Language, &Language, 0},
        {"Options", "MissSound", Group::MissSound, &MissSound, 1},
    }};
    return table;
}

void ReadSetting(const IniFile& ini, const SettingRow& row)
{
    if (auto* text = std::get_if<std::string*>(&row.variable))
        **text = ini.ReadString(row.section, row.key, std::string());
    else if (auto* flag = std::get_if<bool*>(&row.variable))
        **flag = ini.ReadBool(row.section, row.key, row.numberDefault != 0);
    else
        *std::get<std::int32_t*>(row.variable) =
            ini.ReadInteger(row.section, row.key, row.numberDefault);
}

void WriteSetting(const IniFile& ini, const SettingRow& row)
{
    if (auto* text = std::get_if<std::string*>(&row.variable))
        ini.WriteString(row.section, row.key, **text);
    else if (auto* flag = std::get_if<bool*>(&row.variable))
        ini.WriteBool(row.section, row.key, **flag);
    else
        ini.WriteInteger(row.section, row.key, *std::get<std::int32_t*>(row.variable));
}

// Stops at the first key that cannot be written; the error goes to the caller. The keys are
// written one by one, all under one lock, so that another copy's save never falls between them.
void SaveGroup(Group group)
{
    const TextFile::FolderLock lock(SettingsFilePath());
    const IniFile ini(SettingsFilePath());
    for (const auto& row : SettingsTable())
        if (row.group == group)
            WriteSetting(ini, row);
}

Problems RelocateQuestList(const std::string& newFolder)
{
    std::vector<std::string> lines;
    lines.reserve(QuestList.size());
    for (auto& entry : QuestList) {
        entry = RelocatedEntry(entry, AppPath, newFolder);
        lines.push_back(entry);
    }
    return WriteQuestList(lines);
}

std::string KnownLanguage(std::string choice)
{
    return choice == "Japanese" || choice == "English" ? choice : std::string("Auto");
}

} // namespace

std::string SettingsFilePath() { return DataFile("Env/Lorvan.ini"); }

std::string ReadLanguageChoice()
{
    return KnownLanguage(IniFile(SettingsFilePath()).ReadString("Options", "Language", "Auto"));
}

std::string UnstorableFolderText(const std::string& folder)
{
    return Cp932::Tr("Store",
                     "「Lorvan」のフォルダ名に、このプログラムが保存できない文字が含まれていま"
                     "す。\r\n\r\n") +
           folder +
           Cp932::Tr("Store", "\r\n\r\n（保存できない文字は「?」で示しています）\r\nこのフォルダの"
                              "場所は設定に記録できません。問題ファイルの場所は書き換えません。");
}

std::string RelocatedEntry(const std::string& entry, const std::string& oldFolder,
                           const std::string& newFolder)
{
    std::string path = EntryPath(entry);
    if (!oldFolder.empty() && path.compare(0, oldFolder.size(), oldFolder) == 0)
        path = newFolder + path.substr(oldFolder.size());
    return EntryTitle(entry) + "\t" + path;
}

void LoadIniFile()
{
    const IniFile ini(SettingsFilePath());
    for (const auto& row : SettingsTable())
        ReadSetting(ini, row);
    // No folder this user may write (the shipped settings of a read-only program folder, read
    // because no per-user folder could be made): run as from read-only media, saving nothing.
    if (Folders::SavesNothing(DataFolder))
        CdrMode = true;
    // Anything but the two fixed layouts, a missing key included, follows the window system.
    if (KeyboardLayout != "JIS" && KeyboardLayout != "US")
        KeyboardLayout = "Auto";
    Language = KnownLanguage(Language);
}

void SaveIniFile() { SaveGroup(Group::Options); }

void SaveWindSize() { SaveGroup(Group::Window); }

Problems ApplyOptions(const OptionValues& values)
{
    Problems problems = WriteQuestList(values.questList);
    CharDist = values.charDist;
    KanaMode = values.kanaMode;
    ImeView = values.imeView;
    RecordSave = values.recordSave;
    CdrMode = values.cdrMode;
    QuestList = values.questList;
    SaveIniFile();
    // Written only when chosen, so a settings file never touched here keeps its keys as they are.
    if (values.keyboardLayout != KeyboardLayout) {
        KeyboardLayout = values.keyboardLayout;
        SaveKeyboardLayout();
    }
    if (values.language != Language) {
        Language = values.language;
        SaveLanguage();
    }
    if (values.missSound != MissSound) {
        MissSound = values.missSound;
        SaveMissSound();
    }
    return problems;
}

void TurnRecordSaveOn()
{
    const bool before = RecordSave;
    RecordSave = true;
    try {
        SaveIniFile();
    } catch (...) {
        RecordSave = before;
        throw;
    }
}

void SaveKeyboardLayout() { SaveGroup(Group::Keyboard); }

void SaveKanaGuide() { SaveGroup(Group::KanaGuide); }

void SaveLanguage() { SaveGroup(Group::Language); }

void SaveMissSound() { SaveGroup(Group::MissSound); }

void ReadUserParam()
{
    UserName = "Lorvan";
    if (CommandArgs.empty())
        return;
    const std::string& first = CommandArgs.front();
    if (first.compare(0, 2, "/u") == 0 || first.compare(0, 2, "/U") == 0)
        UserName = first.substr(2);
}

Problems CheckAppMove()
{
    if (CdrMode)
        return {};
    // The file system distinguishes letter case, so the folders are compared as they are.
    const std::string newFolder = ProgramFolder;
    if (newFolder == AppPath)
        return {};
    if (TextFile::InUnstorableFolder(newFolder)) {
        // Paths under this folder would be stored with "?" and never found again: nothing is
        // relocated or recorded, and the user learns why instead of meeting "not found" later.
        return {WarningProblem(UnstorableFolderText(newFolder))};
    }
    Problems problems;
    try {
        problems = RelocateQuestList(newFolder);
    } catch (const std::exception& e) {
        // The new folder is recorded only together with a list that was rewritten for it, so
        // the next start tries again instead of reading the old paths for good.
        problems.push_back(
            ErrorProblem(Cp932::Tr("Store", "アプリ移動対応処理のエラー：\r") + e.what()));
        return problems;
    }
    AppPath = newFolder;
    SaveIniFile();
    problems.push_back(WarningProblem(
        Cp932::Tr("Store", "「Lorvan」を移動した可能性があります。\r\n\r\n設定を変更しました。"),
        true));
    return problems;
}

} // namespace Utils
