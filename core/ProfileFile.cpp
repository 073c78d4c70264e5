#include "core/ProfileFile.h"

#include "common/TextConvert.h"
#include "platform/os/TextFile.h"
#include "luaVM/LuaVM.h"
#include "platform/os/FileSystem.h"

namespace {
constexpr const char* UNKNOW_KEY = "unknow";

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
    // The closing entry, ['unknow'] = 'unknow', is the map's own entry of that key: written once, it keeps the value
    // a script may have given the key (the file reads back as it was written), and a map read back from a save,
    // which holds that entry, does not gain a second line of it.
    const auto unknow = data.itemsMap.find(UNKNOW_KEY);
    for (auto it = data.itemsMap.begin(); it != data.itemsMap.end(); ++it)
        if (it != unknow) text += "\t[" + Quoted(it->first) + "] = " + Quoted(it->second) + ",\n";
    text += "\t['unknow'] = " + Quoted(unknow == data.itemsMap.end() ? UNKNOW_KEY : unknow->second) + "\n";
    text += "}\n\n";
    return text;
}

bool WriteProfile(const std::string& path, const ProfileData& data) {
    return WriteFileReplacing(path, FormatProfile(data));
}

namespace {
// One item table on top: its name and its parts, as LuaToSavedItem reads them (a part that is no text reads as '').
// False when the item holds no name or no parts list.
bool ReadSavedItem(lua_State* state, SavedItem& item) {
    if (!IsLuaTable(state, -1) || !GetLuaField(state, -1, "name", item.name)) return false;
    return GetLuaField(state, -1, "parts", item.parts);
}

// The item tables of the list on top of the stack, in order, while their bag entries stay within
// MAX_SAVED_BAG_ENTRIES; the first item that would go past it ends the reading and sets `itemsCut`. An entry
// without a name and a parts list holds nothing to restore: it is left out.
void ReadSavedItems(lua_State* state, LoadedProfile& out) {
    std::size_t entries = 0;
    ForEachLuaElement(state, -1, [&] {
        if (out.itemsCut) return;
        SavedItem item;
        if (!ReadSavedItem(state, item)) return;
        const std::size_t count = item.parts.empty() ? 1 : item.parts.size();
        if (count > MAX_SAVED_BAG_ENTRIES - entries) {
            out.itemsCut = true;
            return;
        }
        entries += count;
        out.items.push_back(std::move(item));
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
    if (PushLuaField(state, 0, "Items")) {
        if (IsLuaTable(state, -1)) ReadSavedItems(state, out);
        LuaPop(state, 1);
    }
    GetLuaField(state, 0, "itemsMap", out.itemsMap);
    std::string scene;
    if (GetLuaField(state, 0, "currentScene", scene)) out.currentScene = scene;
    GetLuaField(state, 0, "unlockPages", out.unlockPages);
    GetLuaField(state, 0, "gameComplete", out.gameComplete);
}

LuaValuesLost ProfileValuesLost(lua_State* file, const ProfileData& data) {
    return FindLuaValuesLost(file, FormatProfile(data));
}

bool ReadProfile(const std::string& path, LoadedProfile& out, std::string* error, std::unique_ptr<LuaVM>* ran) {
    if (!os::IsFile(path)) {
        if (error) *error = "no such file";
        return false;
    }
    auto vm = LuaVM::CreatePlayerFileReader();
    const bool done = vm->RunFile(path, error);
    ReadProfileGlobals(vm->GetState(), out);
    if (done && ran) *ran = std::move(vm);
    return done;
}

bool ReadProfileText(const std::string& text, const std::string& chunkName, LoadedProfile& out, std::string* error) {
    auto vm = LuaVM::CreatePlayerFileReader();
    const bool ran = vm->RunString(text, chunkName, error);
    ReadProfileGlobals(vm->GetState(), out);
    return ran;
}
