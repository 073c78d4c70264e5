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
// Notes what the reader had to replace or leave out.
void Note(LoadedProfile& out, std::string what) {
    if (out.notRead.size() < MAX_NOTED_FAULTS) out.notRead.push_back(std::move(what));
    ++out.notReadCount;
}

// "<where> holds a <type>, not <kind>; <outcome>", for the value on top of the stack.
void NoteWrongKind(lua_State* state, LoadedProfile& out, const std::string& where, const char* kind,
                   const char* outcome) {
    Note(out, where + " holds a " + LuaTypeName(state, -1) + ", not " + kind + "; " + outcome);
}

// Keys of the table on top beyond those read (`names` and the elements 1 to `length`) are noted.
void NoteOtherKeys(lua_State* state, LoadedProfile& out, const std::string& where,
                   std::initializer_list<const char*> names, int length) {
    if (const int others = LuaCountOtherKeys(state, -1, names, length); others > 0)
        Note(out, where + " holds " + std::to_string(others) + (others == 1 ? " key" : " keys") +
                      " the game does not read; left out");
}

// Reads the global `key` into `out` when it is there; a value of another kind is noted and leaves `out` as it was.
template <typename T>
bool ReadGlobal(lua_State* state, const char* key, T& out, const char* kind, LoadedProfile& profile) {
    if (!PushLuaField(state, 0, key)) return false;
    const bool present = !IsLuaNil(state, -1);
    const bool read = present && GetLuaValue<T>(state, -1, out);
    if (present && !read) NoteWrongKind(state, profile, key, kind, "not read");
    LuaPop(state, 1);
    return read;
}

// Elements 1..n of the list on top as `kind`, each noted when it is not; `fallback` takes its place.
template <typename T>
void ReadStrictList(lua_State* state, const std::string& where, std::vector<T>& list, const T& fallback,
                    const char* kind, const char* outcome, LoadedProfile& out) {
    int index = 0;
    ForEachLuaElement(state, -1, [&] {
        ++index;
        T value = fallback; // a getter that refuses the element leaves it so
        if (!GetLuaValue<T>(state, -1, value))
            NoteWrongKind(state, out, where + "[" + std::to_string(index) + "]", kind, outcome);
        list.push_back(std::move(value));
    });
    NoteOtherKeys(state, out, where, {}, LuaLength(state, -1));
}

// One item table on top: its name and its parts, as LuaToSavedItem reads them, with every part that is no text
// and every key beyond "name" and "parts" noted. False when the item holds no name or no parts list.
bool ReadSavedItem(lua_State* state, const std::string& where, SavedItem& item, LoadedProfile& out) {
    if (!GetLuaField(state, -1, "name", item.name)) return false;
    if (!PushLuaField(state, -1, "parts")) return false;
    const bool list = IsLuaTable(state, -1);
    if (list) ReadStrictList(state, where + ".parts", item.parts, std::string(), "a text", "read as ''", out);
    LuaPop(state, 1);
    if (list) NoteOtherKeys(state, out, where, {"name", "parts"}, 0);
    return list;
}

// The item tables of the list on top of the stack, in order, while their bag entries stay within
// MAX_SAVED_BAG_ENTRIES; the first item that would go past it ends the reading and sets `itemsCut`. An entry
// without a name and a parts list holds nothing to restore: it is left out, and `itemsLeftOut` says so.
void ReadSavedItems(lua_State* state, LoadedProfile& out) {
    std::size_t entries = 0;
    int index = 0;
    ForEachLuaElement(state, -1, [&] {
        ++index;
        if (out.itemsCut) return;
        SavedItem item;
        if (!IsLuaTable(state, -1) || !ReadSavedItem(state, "Items[" + std::to_string(index) + "]", item, out)) {
            out.itemsLeftOut = true;
            return;
        }
        const std::size_t count = item.parts.empty() ? 1 : item.parts.size();
        if (count > MAX_SAVED_BAG_ENTRIES - entries) {
            out.itemsCut = true;
            return;
        }
        entries += count;
        out.items.push_back(std::move(item));
    });
    if (!out.itemsCut) NoteOtherKeys(state, out, "Items", {}, LuaLength(state, -1));
}

// Reads the global `key` as a table with `read` (which reads the table on top); another kind is noted.
template <typename Read>
void ReadGlobalTable(lua_State* state, const char* key, LoadedProfile& out, Read&& read) {
    if (!PushLuaField(state, 0, key)) return;
    if (IsLuaTable(state, -1))
        read();
    else if (!IsLuaNil(state, -1))
        NoteWrongKind(state, out, key, "a table", "not read");
    LuaPop(state, 1);
}
} // namespace

void ReadProfileGlobals(lua_State* state, LoadedProfile& out) {
    LuaStackGuard guard(state, __FILE__, __LINE__);
    int value = 0;
    ReadGlobal(state, "guiAge", out.guiAge, "a number", out);
    if (ReadGlobal(state, "enableTutorial", value, "a number", out)) out.enableTutorial = value;
    ReadGlobal(state, "enableMap", out.enableMap, "a number", out);
    if (ReadGlobal(state, "gameType", value, "a number", out)) out.gameType = value;
    ReadGlobalTable(state, "Items", out, [&] { ReadSavedItems(state, out); });
    ReadGlobalTable(state, "itemsMap", out, [&] {
        int notText = 0;
        GetLuaStringMap(state, -1, out.itemsMap, notText);
        if (notText > 0)
            Note(out, "itemsMap holds " + std::to_string(notText) + (notText == 1 ? " entry" : " entries") +
                          " whose key or value is neither a text nor a number, or whose key came twice; " +
                          "not read as it stands");
    });
    std::string scene;
    if (ReadGlobal(state, "currentScene", scene, "a text", out)) out.currentScene = scene;
    ReadGlobalTable(state, "unlockPages", out,
                    [&] { ReadStrictList(state, "unlockPages", out.unlockPages, 0, "a number", "read as 0", out); });
    ReadGlobal(state, "gameComplete", out.gameComplete, "a number", out);
    // The globals a save file holds: those read, "age" (written for the record, read from "guiAge") and
    // "taskSetting" (written by the fresh file of a new game, read by nobody).
    const int others = LuaCountOtherKeys(state, 0,
                                         {"guiAge", "enableTutorial", "enableMap", "gameType", "age", "gameComplete",
                                          "currentScene", "Items", "unlockPages", "itemsMap", "taskSetting"});
    if (others > 0)
        Note(out, "the file sets " + std::to_string(others) + (others == 1 ? " global" : " globals") +
                      " that a save file does not hold; left out");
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

bool ReadProfileText(const std::string& text, const std::string& chunkName, LoadedProfile& out, std::string* error) {
    auto vm = LuaVM::CreatePlayerFileReader();
    const bool ran = vm->RunString(text, chunkName, error);
    ReadProfileGlobals(vm->GetState(), out);
    return ran;
}
