// Settings and player slots: the operations on the records, the settings.dat writer and reader, and the fresh
// save file of a new game.
#include "menu/Settings.h"

#include "common/TextConvert.h"
#include "platform/os/TextFile.h"
#include "luaVM/LuaVM.h"
#include "luaVM/LuaValuesKept.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace {
constexpr const char* SETTINGS_FILE_NAME = "settings.dat";
// The upper length bound in IsPlainFileName.
constexpr std::size_t MAX_FILE_NAME = 255;

// Passes the single quote to EscapeLuaString as the delimiter and wraps the result in single
// quotes, so the value is written as one Lua string.
std::string Quoted(const std::string& text) { return "'" + EscapeLuaString(text, '\'') + "'"; }
} // namespace

// The save folder and the profile loader are not set here and start at their defaults.
Settings::Settings(bool windowed, bool hideCursor, int soundVolume, int fxVolume, std::vector<PlayerRecord> players,
                   std::wstring currentPlayer)
    : m_players(std::move(players)), m_windowed(windowed), m_hideCursor(hideCursor), m_soundVolume(soundVolume),
      m_fxVolume(fxVolume), m_currentPlayer(std::move(currentPlayer)) {}

// ---------------------------------------------------------------------------------------------------------------
// Players
// ---------------------------------------------------------------------------------------------------------------

PlayerRecord* Settings::Find(const std::wstring& name) {
    // Returns the first record with that name. Free slots have empty names, so an empty name
    // matches the first free slot.
    for (auto& record : m_players)
        if (record.name == name) return &record;
    return nullptr;
}

const PlayerRecord* Settings::FindPlayer(const std::wstring& name) const {
    for (const auto& record : m_players)
        if (record.name == name) return &record;
    return nullptr;
}

// Counts only records with step 0 or more; free slots are not counted.
int Settings::CountPlayers() const {
    int count = 0;
    for (const auto& record : m_players)
        if (record.IsPlayer()) ++count;
    return count;
}

void Settings::SetGameType(const std::wstring& name, int value) {
    // An unknown name changes nothing, and the same holds for the setters below.
    if (auto* record = Find(name)) record->gameType = value;
}

void Settings::SetAge(const std::wstring& name, int value) {
    if (auto* record = Find(name)) record->age = value;
}

void Settings::SetEnableTutorial(const std::wstring& name, int value) {
    if (auto* record = Find(name)) record->enableTutorial = value;
}

void Settings::SetEnableMap(const std::wstring& name, int value) {
    if (auto* record = Find(name)) record->enableMap = value;
}

void Settings::SetGameComplete(const std::wstring& name, int value) {
    if (auto* record = Find(name)) record->gameComplete = value;
}

int Settings::GetGameComplete(const std::wstring& name) const {
    const auto* record = FindPlayer(name);
    // Returns -1 when no record has that name.
    return record ? record->gameComplete : -1;
}

std::string Settings::GetCurrentPlayerFileName() const {
    // No current player has no file, even though free slots (empty names) carry file names.
    if (m_currentPlayer.empty()) return std::string();
    const auto* record = FindPlayer(m_currentPlayer);
    if (!record || record->fileName.empty()) return std::string();
    // A stored name that contains a path separator or similar is refused and logged instead of
    // being returned.
    if (!IsPlainFileName(record->fileName)) {
        EngineRef engine;
        engine->System_Log("Refused player file name '%s': not a plain file name in the save folder",
                           EscapeLuaString(record->fileName).c_str());
        return std::string();
    }
    return record->fileName;
}

void Settings::RenameCurrentPlayer(const std::wstring& newName) {
    // Looks the record up by the current name and updates both the record and m_currentPlayer, so
    // later lookups by current player still find it. Unlike SetCurrentPlayer, it does not rerun
    // the profile loader.
    auto* record = Find(m_currentPlayer);
    if (!record) return;
    record->name = newName;
    m_currentPlayer = newName;
}

void Settings::SetCurrentPlayer(const std::wstring& name) {
    m_currentPlayer = name;
    // The loader runs after the name is set, so it sees the new current player. It runs again even
    // if the same name is set twice.
    if (m_profileLoader) m_profileLoader();
}

std::vector<int> Settings::GetUnlockedPages(const std::wstring& name) const {
    const auto* record = FindPlayer(name);
    return record ? record->unlockedPages : std::vector<int>();
}

void Settings::UnlockPage(const std::wstring& name, int page) {
    // Appends without checking, so a page can be listed twice.
    if (auto* record = Find(name)) record->unlockedPages.push_back(page);
}

void Settings::ClearUnlockedPages(const std::wstring& name) {
    if (auto* record = Find(name)) record->unlockedPages.clear();
}

// ---------------------------------------------------------------------------------------------------------------
// Save files
// ---------------------------------------------------------------------------------------------------------------

bool Settings::IsPlainFileName(const std::string& fileName) {
    if (fileName.empty() || fileName.size() > MAX_FILE_NAME || fileName == "." || fileName == "..") return false;
    // The three-character string is needed to include the NUL; a plain literal would stop at it.
    // For example, "a/b.sav" is refused, while "..sav" passes.
    return fileName.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string Settings::SaveFilePath(const std::string& fileName) const {
    if (!IsPlainFileName(fileName)) {
        EngineRef engine;
        engine->System_Log("Refused player file name '%s': not a plain file name in the save folder",
                           EscapeLuaString(fileName).c_str());
        return std::string();
    }
    // The folder is joined without a separator, so it must already end in one, or be empty for the
    // working folder.
    return m_saveFolder + fileName;
}

namespace {
bool SameFileName(const std::string& a, const std::string& b) {
    // Compares case-insensitively, one byte at a time. The unsigned char cast keeps tolower
    // defined for bytes above 127. For example, "Player1.SAV" matches "player1.sav".
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Passing except equal to players.size() checks every record.
bool NamedByAnother(const std::vector<PlayerRecord>& players, const std::string& fileName, std::size_t except) {
    for (std::size_t i = 0; i < players.size(); ++i)
        if (i != except && SameFileName(players[i].fileName, fileName)) return true;
    return false;
}
} // namespace

bool Settings::OwnsSaveFileName(const std::vector<PlayerRecord>& players, std::size_t index) {
    // Free slots carry file names too, so they take part in the comparison.
    if (index >= players.size() || !IsPlainFileName(players[index].fileName)) return false;
    return !NamedByAnother(players, players[index].fileName, index);
}

std::string Settings::UnusedSaveFileName(const std::vector<PlayerRecord>& players) const {
    // For example, if records name player1.sav and player2.sav and player3.sav already exists on
    // disk, the result is player4.sav. When every number is taken, an empty string is returned.
    for (int number = 1; number <= MAX_SAVE_FILE_NUMBER; ++number) {
        const std::string name = "player" + std::to_string(number) + ".sav";
        if (NamedByAnother(players, name, players.size())) continue;
        // A file that no record names is left from elsewhere: a new player must not take over its progress.
        std::error_code ec;
        // The existence check is skipped when no folder is set. An error from exists leaves ec set
        // and counts the name as free.
        if (!m_saveFolder.empty() && std::filesystem::exists(m_saveFolder + name, ec)) continue;
        return name;
    }
    return std::string();
}

std::string Settings::FreshProfileText() {
    return "guiAge = 0\n\n"
           "enableTutorial = 0\n\n"
           "gameComplete = 0\n\n"
           "enableMap = 0\n\n"
           "gameType = 0\n\n"
           "currentScene = \"\"\n\n"
           "unlockPages = {}\n\n"
           "taskSetting =\n"
           "{\n"
           "\tactive = 0,\n"
           "\ttasks = \n"
           "\t{\n"
           "\t}\n"
           "}\n"
           "Items =\n"
           "{\n"
           "}\n"
           "itemsMap = \n"
           "{\n"
           "\t['unknow'] = 'unknow'\n"
           "}\n"
           "\n";
}

std::vector<std::string> Settings::SaveFileNamesInText(const std::string& text) {
    static const std::string KEY = "fileName";
    std::vector<std::string> names;
    std::set<std::string> seen;
    const auto skipBlanks = [&text](std::size_t at) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        return at;
    };
    // The search restarts one character after each hit, so every occurrence is examined.
    for (std::size_t at = text.find(KEY); at != std::string::npos; at = text.find(KEY, at + 1)) {
        const auto before = at == 0 ? ' ' : static_cast<unsigned char>(text[at - 1]);
        // Skips hits that are the tail of a longer identifier, such as "myfileName". A hit at the
        // start of the text counts as preceded by a blank.
        if (std::isalnum(before) || before == '_') continue;
        std::size_t next = skipBlanks(at + KEY.size());
        if (next >= text.size() || text[next] != '=') continue;
        next = skipBlanks(next + 1);
        if (next >= text.size() || (text[next] != '\'' && text[next] != '"')) continue;
        // The value ends at its matching quote. If a backslash, newline or carriage return comes
        // first, the value is skipped, so escaped or multi-line names are never returned.
        const std::size_t end = text.find_first_of(std::string(1, text[next]) + "\\\n\r", next + 1);
        if (end == std::string::npos || text[end] != text[next]) continue;
        const std::string name = text.substr(next + 1, end - next - 1);
        // Only plain file names are kept. Each name is kept once, in order of first appearance.
        if (IsPlainFileName(name) && seen.insert(name).second) names.push_back(name);
    }
    return names;
}

bool Settings::WriteFreshProfile(const std::string& fileName) const {
    if (fileName.empty()) return false;
    const std::string path = SaveFilePath(fileName);
    // A refused name has already been logged by SaveFilePath.
    if (path.empty()) return false;
    // WriteFileReplacing replaces the whole file with the fresh text.
    if (WriteFileReplacing(path, FreshProfileText())) return true;
    EngineRef engine;
    engine->System_Log("Can't write save file %s", path.c_str());
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// settings.dat
// ---------------------------------------------------------------------------------------------------------------

std::string Settings::FormatSettingsFile(int soundVolume, int fxVolume, bool windowed, bool hideCursor) const {
    std::string text;
    text += "settings =\n";
    text += "{\n";
    text += "\tSoundVolume = " + std::to_string(soundVolume) + ",\n";
    text += "\tFXVolume = " + std::to_string(fxVolume) + ",\n";
    text += std::string("\tWindow = ") + (windowed ? "1" : "0") + ",\n";
    text += std::string("\tCursor = ") + (hideCursor ? "1" : "0") + ",\n";
    // The key order of the player records below matches readPlayerRecord. gameComplete and
    // unlockedPages are not written.
    text += "\tCurrentPlayer = " + Quoted(ToNarrow(m_currentPlayer)) + ",\n";
    text += "\tPlayers = \n";
    text += "\t{\n";
    for (std::size_t i = 0; i < m_players.size(); ++i) {
        const PlayerRecord& record = m_players[i];
        // A Lua comment line that numbers the records from 0.
        text += "\t\t--Player" + std::to_string(i) + "\n";
        text += "\t\t{\n";
        text += "\t\t\tname = " + Quoted(ToNarrow(record.name)) + ",\n";
        text += "\t\t\tfileName = " + Quoted(record.fileName) + ",\n";
        text += "\t\t\tstep = " + std::to_string(record.step) + ",\n";
        text += "\t\t\tenableTutorial = " + std::to_string(record.enableTutorial) + ",\n";
        text += "\t\t\tenableMap = " + std::to_string(record.enableMap) + ",\n";
        text += "\t\t\tage = " + std::to_string(record.age) + ",\n";
        text += "\t\t\tgameType = " + std::to_string(record.gameType) + "\n";
        // A comma follows every record except the last.
        text += i + 1 < m_players.size() ? "\t\t},\n" : "\t\t}\n";
    }
    text += "\t}\n";
    text += "}\n";
    return text;
}

bool Settings::Save() {
    EngineRef engine;
    // The volumes and flags come from the engine state, not from the values stored at load time.
    const std::string text = FormatSettingsFile(engine->System_GetStateInt(HGE_MUSVOLUME),
                                                engine->System_GetStateInt(HGE_FXVOLUME),
                                                engine->System_GetStateBool(HGE_WINDOWED),
                                                engine->System_GetStateBool(HGE_HIDEMOUSE));
    const std::string path = m_saveFolder + SETTINGS_FILE_NAME;
    std::vector<std::string> lines;
    // MayWrite decides whether the file may be replaced and fills lines. Those lines are logged
    // whether or not writing is allowed.
    const bool may = m_notReadWhole.MayWrite(path, lines);
    for (const std::string& line : lines) engine->System_Log("%s", line.c_str());
    if (!may) return false;
    if (WriteFileReplacing(path, text)) return true;
    engine->System_Log("Can't write settings file %s", path.c_str());
    return false;
}

std::unique_ptr<Settings> Settings::Load(const std::string& path, std::string* error, std::string* notReadWhole) {
    // Cleared first, so a failed load leaves it empty.
    if (notReadWhole) notReadWhole->clear();
    std::error_code ec;
    // A missing or non-regular file returns null without setting error.
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    auto vm = LuaVM::CreatePlayerFileReader();
    lua_State* state = vm->GetState();
    if (!state || !vm->RunFile(path, error)) return nullptr;
    std::unique_ptr<Settings> settings;
    // A script without a "settings" value returns null.
    if (!PushLuaField(state, 0, "settings")) return nullptr;
    readSettings(state, settings);
    LuaPop(state, 1);
    // Without an out string, no comparison is made.
    if (!settings || !notReadWhole) return settings;
    // What the game writes at its end when nothing changes: the engine keeps its volume states within 0..100 and
    // settings.dat is written from them.
    const std::string written =
        settings->FormatSettingsFile(std::clamp(settings->m_soundVolume, 0, 100),
                                     std::clamp(settings->m_fxVolume, 0, 100), settings->m_windowed,
                                     settings->m_hideCursor);
    *notReadWhole = FindLuaValuesLost(state, written).Joined();
    return settings;
}

bool readSettings(lua_State* state, std::unique_ptr<Settings>& out) {
    // out is left untouched on every failure.
    if (!IsLuaTable(state, -1)) return false;
    int soundVolume = 0, fxVolume = 0, window = 0, cursor = 0;
    std::string currentPlayer;
    std::vector<PlayerRecord> players;
    const auto readPlayers = [](lua_State* s, std::vector<PlayerRecord>& list) {
        // Each element of "Players" is read with readPlayerRecord.
        return GetLuaRecordList(s, -1, list, readPlayerRecord);
    };
    // Keys are read in this order, and the first missing or mistyped key stops the read.
    if (!GetLuaField(state, -1, "SoundVolume", soundVolume) || !GetLuaField(state, -1, "FXVolume", fxVolume) ||
        !GetLuaField(state, -1, "CurrentPlayer", currentPlayer) || !GetLuaField(state, -1, "Window", window) ||
        !GetLuaField(state, -1, "Cursor", cursor) || !GetLuaField(state, -1, "Players", players, readPlayers))
        return false;
    // Only exactly 1 turns Window or Cursor on; 2 counts as off.
    out = std::make_unique<Settings>(window == 1, cursor == 1, soundVolume, fxVolume, std::move(players),
                                     ToWide(currentPlayer));
    return true;
}
