#include "core/ProfileFile.h"

#include "common/TextConvert.h"
#include "platform/os/TextFile.h"
#include "luaVM/LuaVM.h"
#include "platform/os/FileSystem.h"

namespace {
std::string Quoted(const std::string& text) {
    return "'" + EscapeLuaString(text, '\'') + "'";
}

std::string NumberLine(const char* key, int value) {
    return std::string(key) + " = " + std::to_string(value) + "\n\n";
}
} // namespace

std::string FormatItemsBlock(const std::vector<SavedItem>& items) {
    std::string text = "Items =\n{\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SavedItem& item = items[i];
        if (item.state == 2) continue;
        text += "\t--key" + std::to_string(i + 1) + "\n";
        text += "\t{\n";
        text += "\t\tname = " + Quoted(item.name) + ",\n";
        text += "\t\tparts = \n";
        text += "\t\t{\n";
        for (std::size_t p = 0; p < item.parts.size(); ++p) {
            text += "\t\t\t" + Quoted(item.parts[p]);
            text += (p + 1 < item.parts.size()) ? ",\n" : "\n";
        }
        text += "\t\t}\n";
        // Only the last entry of the list closes without a comma; a skipped last entry leaves the comma on the
        // one before it, which Lua accepts.
        text += (i + 1 < items.size()) ? "\t},\n" : "\t}\n";
    }
    text += "}\n";
    return text;
}

std::string FormatProfile(const ProfileData& data) {
    std::string text;
    text += NumberLine("guiAge", data.guiAge);
    text += NumberLine("enableTutorial", data.enableTutorial);
    text += NumberLine("enableMap", data.enableMap);
    text += NumberLine("gameType", data.gameType);
    text += NumberLine("age", data.age);
    text += NumberLine("gameComplete", data.gameComplete);
    text += "currentScene = " + Quoted(data.currentScene) + "\n\n";
    text += FormatItemsBlock(data.items);
    text += "\n";
    text += "unlockPages = {";
    for (std::size_t i = 0; i < data.unlockPages.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(data.unlockPages[i]);
    }
    text += "}\n\n";
    text += "itemsMap = \n";
    text += "{\n";
    for (const auto& [key, value] : data.itemsMap) text += "\t[" + Quoted(key) + "] = " + Quoted(value) + ",\n";
    text += "\t['unknow'] = 'unknow'\n";
    text += "}\n\n";
    return text;
}

bool WriteProfile(const std::string& path, const ProfileData& data) {
    return WriteFileReplacing(path, FormatProfile(data));
}

namespace {
// The item tables of the list on top of the stack, in order, while their bag entries stay within
// MAX_SAVED_BAG_ENTRIES; the first item that would go past it ends the reading and sets `cut`. An entry whose
// table lacked a key holds nothing to restore: it is left out, and `leftOut` says so.
bool ReadSavedItems(lua_State* state, std::vector<SavedItem>& items, bool& cut, bool& leftOut) {
    std::size_t entries = 0;
    return ForEachLuaElement(state, -1, [&] {
        if (cut) return;
        SavedItem item;
        if (!LuaToSavedItem(state, item) || (item.name.empty() && item.parts.empty())) {
            leftOut = true;
            return;
        }
        const std::size_t count = item.parts.empty() ? 1 : item.parts.size();
        if (count > MAX_SAVED_BAG_ENTRIES - entries) {
            cut = true;
            return;
        }
        entries += count;
        items.push_back(std::move(item));
    });
}
} // namespace

void ReadProfileGlobals(lua_State* state, LoadedProfile& out) {
    LuaStackGuard guard(state, __FILE__, __LINE__);
    int value = 0;
    GetLuaField(state, 0, "guiAge", out.guiAge);
    if (GetLuaField(state, 0, "enableTutorial", value)) out.enableTutorial = value;
    GetLuaField(state, 0, "enableMap", out.enableMap);
    if (GetLuaField(state, 0, "gameType", value)) out.gameType = value;
    GetLuaField(state, 0, "Items", out.items, [&out](lua_State* L, std::vector<SavedItem>& items) {
        return ReadSavedItems(L, items, out.itemsCut, out.itemsLeftOut);
    });
    GetLuaField(state, 0, "itemsMap", out.itemsMap);
    std::string scene;
    if (GetLuaField(state, 0, "currentScene", scene)) out.currentScene = scene;
    GetLuaField(state, 0, "unlockPages", out.unlockPages);
    GetLuaField(state, 0, "gameComplete", out.gameComplete);
}

bool ReadProfile(const std::string& path, LoadedProfile& out, std::string* error) {
    if (!os::IsFile(path)) {
        if (error) *error = "no such file";
        return false;
    }
    auto vm = LuaVM::CreatePlayerFileReader();
    const bool ran = vm->RunFile(path, error);
    ReadProfileGlobals(vm->GetState(), out);
    return ran;
}

bool KeepFileNotReadWhole(const std::string& path, const char* what, std::string& logLine) {
    const KeptCopy kept = KeepCopy(path, NOT_READ_WHOLE_SUFFIX);
    if (kept.path.empty()) {
        logLine = std::string(what) + " " + path +
                  " was not read whole and no copy of it could be kept; it is not written over in this run";
        return false;
    }
    logLine = std::string(what) + " " + path + " was not read whole; the file as it was is " +
              (kept.made ? "kept in " : "already kept in ") + kept.path;
    return true;
}
