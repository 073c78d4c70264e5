/*
 * Holds the menu description names, the EyeSpy removal reader, the default loading of saved bag
 * items and the process-wide store of GUI part readers.
 */
#include "scene/GameParts.h"

#include "luaVM/LuaReaders.h"

namespace gui {

const char* const MENU_TABLE_NAMES[MENU_COUNT] = {
    "StrategyGuide",   "MenuCredits", "MenuGlobalOptions", "MenuProfiles",      "MenuEditName",
    "MenuMessageBox",  "MenuDeletePlayer", "MenuInGameOptions", "MenuExitGame", "DiaryMenu",
    "ChangeGameType",  "MenuEnableTutorial", "MenuCompleteGame",
};

bool LuaToISpyRemove(lua_State* state, ISpyRemoveDesc& out) {
    if (!IsLuaTable(state, -1)) return false;
    // The && chain stops at the first failing field, so the earlier fields stay written.
    return GetLuaField(state, -1, "startEffect", out.startEffect) && GetLuaField(state, -1, "goEffect", out.goEffect) &&
           GetLuaField(state, -1, "removeEffect", out.removeEffect) &&
           GetLuaField(state, -1, "startTime", out.startTime) && GetLuaField(state, -1, "goTime", out.goTime) &&
           GetLuaField(state, -1, "removeTime", out.removeTime);
}

void IGamePlayPanel::AddSavedItems(const std::vector<SavedItem>& items) {
    for (const SavedItem& item : items) {
        // An item with parts adds only its parts, not its own name.
        if (item.parts.empty())
            AddObject(item.name, 0, 0);
        else
            for (const std::string& part : item.parts) AddObject(part, 0, 0);
    }
}

namespace {
GuiPartReaders& Readers() {
    // Made on first use, so the store does not depend on the start order of other files' statics;
    // before SetGuiPartReaders every entry is empty.
    static GuiPartReaders readers;
    return readers;
}
} // namespace

void SetGuiPartReaders(GuiPartReaders readers) {
    Readers() = std::move(readers);
}

const GuiPartReaders& GetGuiPartReaders() {
    return Readers();
}

} // namespace gui
