/*
 * Reads the config script into a ConfigDesc and builds the settings from it. LoadConfig runs the
 * file in a bare script state, pushes the global config table and hands it to readConfig, which
 * reads the fields in order and stops at the first read that reports failure, leaving the later
 * fields as they were. Its result is ignored, and the pack password is read on its own afterwards,
 * so it is taken even when readConfig stopped early.
 */
#include "core/ConfigDesc.h"

#include "menu/Settings.h"
#include "common/TextConvert.h"
#include "luaVM/LuaVM.h"

namespace {

// The numbers of the WindowSize table, in order. An element that is no number is left out rather than read as 0,
// so a table with fewer than two numbers gives the default screen size instead of a screen of width 0.
bool ReadWindowSize(lua_State* state, std::vector<int>& size) {
    if (!IsLuaTable(state, -1)) return false;
    const int table = LuaAbsIndex(state, -1);
    LuaStackGuard guard(state, __FILE__, __LINE__);
    const int count = LuaLength(state, table);
    for (int i = 1; i <= count; ++i) {
        // Stops at the first element that can't be pushed, keeping the numbers read so far.
        if (!PushLuaIndex(state, table, i)) break;
        int value = 0;
        if (GetLuaValue<int>(state, -1, value)) size.push_back(value);
        LuaPop(state, 1);
    }
    return true;
}

} // namespace

bool readConfig(lua_State* state, ConfigDesc& config) {
    if (!IsLuaTable(state, -1)) return false;
    int window = 0, cursor = 0;
    const auto readPlayers = [](lua_State* s, std::vector<PlayerRecord>& list) {
        return GetLuaRecordList(s, -1, list, readPlayerRecord);
    };
    if (!GetLuaField(state, -1, "Title", config.title) ||
        !GetLuaField(state, -1, "WindowSize", config.windowSize, ReadWindowSize) ||
        !GetLuaField(state, -1, "SoundVolume", config.soundVolume) ||
        !GetLuaField(state, -1, "FXVolume", config.fxVolume) || !GetLuaField(state, -1, "Window", window) ||
        !GetLuaField(state, -1, "Cursor", cursor) || !GetLuaField(state, -1, "Players", config.players, readPlayers) ||
        !GetLuaField(state, -1, "CurrentPlayer", config.currentPlayer))
        return false;
    // Window and Cursor are numbers where only 1 means on; 0 or any other value means off.
    config.windowed = window == 1;
    config.hideCursor = cursor == 1;
    return true;
}

bool LoadConfig(const std::string& path, ConfigDesc& config, std::string* error) {
    auto vm = LuaVM::CreateBare();
    lua_State* state = vm->GetState();
    if (!state) {
        if (error) *error = "no script state";
        return false;
    }
    if (!vm->RunFile(path, error)) return false;
    LuaStackGuard guard(state, __FILE__, __LINE__);
    // A script without a config global is not an error: config is left as passed and true is
    // returned.
    if (!PushLuaField(state, 0, "config")) return true;
    readConfig(state, config);
    if (IsLuaTable(state, -1)) GetLuaField(state, -1, "PackPassword", config.packPassword);
    LuaPop(state, 1);
    return true;
}

std::unique_ptr<Settings> BuildSettings(const ConfigDesc& config) {
    // The current player's name is widened byte by byte, so it is cut to 1023 characters.
    return std::make_unique<Settings>(config.windowed, config.hideCursor, config.soundVolume, config.fxVolume,
                                      config.players, ToWide(config.currentPlayer));
}
