/*
 * Builds the title screen's button panel, the profiles menu and the name-entry menu from their
 * script description tables. Each reader chains its GetLuaField reads with &&, so the first
 * missing or mistyped key returns null. The main menu reader is the only one that tolerates bad
 * elements: a button that fails to read is replaced by an empty placeholder so that list
 * positions, which serve as action numbers, stay fixed. Those failures are counted and logged
 * once.
 */
#include "menu/PlayerMenuReaders.h"

#include "gui/Button.h"
#include "gui/Picture.h"
#include "gui/Text.h"
#include "gui/TextReaders.h"
#include "gui/WidgetReaders.h"
#include "luaVM/LuaReaders.h"
#include "menu/EditPlayerName.h"
#include "menu/MainMenu.h"
#include "menu/ManagerPlayers.h"
#include "platform/engine/Engine.h"

namespace menu {

namespace {
// The title screen has a handful of buttons; a longer list is cut here.
constexpr std::size_t MAX_MAIN_MENU_BUTTONS = 64;
} // namespace

std::unique_ptr<gui::IMainMenuPanel> LuaToMenuMain(lua_State* state) {
    if (!IsLuaTable(state, -1)) return nullptr;
    std::vector<std::unique_ptr<gui::Button>> buttons;
    std::unique_ptr<gui::Text> name;
    // Counted inside the list lambda through its reference capture and read after both keys have
    // been read.
    int unread = 0;
    // A button's place in the list is its action: one that does not read keeps its place as a button without
    // pictures or area, so that the buttons after it keep theirs.
    const auto readButtons = [&unread](lua_State* s, std::vector<std::unique_ptr<gui::Button>>& list) {
        // The callback runs once for each element of the list on top of the stack.
        return ForEachLuaElement(s, -1, [&] {
            // Returning here skips only this element, so the walk continues. For example, 70
            // elements keep the first 64 and drop 6 without counting them as unread.
            if (list.size() >= MAX_MAIN_MENU_BUTTONS) return;
            std::unique_ptr<gui::Button> button;
            // A failed read or a null result both give a placeholder with empty names, zero
            // position and size, and false. If the third of five buttons fails, index 2 holds the
            // placeholder and indexes 3 and 4 keep their own buttons.
            if (!gui::LuaToButton(s, button) || !button) {
                ++unread;
                button = std::make_unique<gui::Button>("", "", Vector2(), Vector2(), false);
            }
            list.push_back(std::move(button));
        });
    };
    // If "name" fails, the buttons already read are discarded along with everything else.
    if (!(GetLuaField(state, -1, "buttons", buttons, readButtons) &&
          GetLuaField(state, -1, "name", name, gui::LuaToText)))
        return nullptr;
    // The log line is written only when the panel is actually built.
    if (unread > 0) {
        EngineRef engine;
        engine->System_Log("MenuMain: %d button description(s) do not read; they keep their places and do nothing",
                           unread);
    }
    return std::make_unique<MainMenu>(std::move(buttons), std::move(name));
}

std::unique_ptr<IMenu> LuaToMenuProfiles(lua_State* state) {
    if (!IsLuaTable(state, -1)) return nullptr;
    std::unique_ptr<gui::Picture> back, listBack, title, column1, column2, mark;
    std::unique_ptr<gui::Button> createB, deleteB, renameB, continueB;
    Vector2 position, listPos;
    float step = 0.0f, textSize = 0.0f;
    ColorRGB color;
    // Key names differ from variable names: "backLB" fills listBack, "menuName" fills title and
    // "lbPos" fills listPos.
    if (!(GetLuaField(state, -1, "back", back, gui::LuaToPicture) &&
          GetLuaField(state, -1, "backLB", listBack, gui::LuaToPicture) &&
          GetLuaField(state, -1, "createB", createB, gui::LuaToButton) &&
          GetLuaField(state, -1, "deleteB", deleteB, gui::LuaToButton) &&
          GetLuaField(state, -1, "renameB", renameB, gui::LuaToButton) &&
          GetLuaField(state, -1, "continueB", continueB, gui::LuaToButton) &&
          GetLuaField(state, -1, "menuName", title, gui::LuaToPicture) &&
          GetLuaField(state, -1, "col1Name", column1, gui::LuaToPicture) &&
          GetLuaField(state, -1, "col2Name", column2, gui::LuaToPicture) &&
          GetLuaField(state, -1, "position", position) && GetLuaField(state, -1, "lbPos", listPos) &&
          GetLuaField(state, -1, "mark", mark, gui::LuaToPicture) && GetLuaField(state, -1, "step", step) &&
          GetLuaField(state, -1, "textSize", textSize) && GetLuaField(state, -1, "color", color)))
        return nullptr;
    // The constructor order differs from the read order: the title and column pictures come after
    // the four buttons.
    return std::make_unique<ManagerPlayers>(std::move(back), std::move(listBack), std::move(createB),
                                            std::move(deleteB), std::move(renameB), std::move(continueB),
                                            std::move(title), std::move(column1), std::move(column2), std::move(mark),
                                            position, listPos, step, textSize, color);
}

std::unique_ptr<IMenu> LuaToMenuEditName(lua_State* state) {
    if (!IsLuaTable(state, -1)) return nullptr;
    std::unique_ptr<gui::Picture> back, title;
    std::unique_ptr<gui::Button> okB, exitB;
    std::unique_ptr<gui::Text> field;
    Vector2 pos;
    float editLen = 0.0f;
    // Here "name" is the title picture and "text" is the editable text widget.
    if (!(GetLuaField(state, -1, "back", back, gui::LuaToPicture) &&
          GetLuaField(state, -1, "name", title, gui::LuaToPicture) &&
          GetLuaField(state, -1, "okB", okB, gui::LuaToButton) &&
          GetLuaField(state, -1, "exitB", exitB, gui::LuaToButton) &&
          GetLuaField(state, -1, "text", field, gui::LuaToText) && GetLuaField(state, -1, "pos", pos) &&
          GetLuaField(state, -1, "editLen", editLen)))
        return nullptr;
    return std::make_unique<EditPlayerName>(std::move(back), std::move(title), std::move(okB), std::move(exitB),
                                            std::move(field), pos, editLen);
}

} // namespace menu
