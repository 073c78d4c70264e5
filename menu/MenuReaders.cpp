/*
 * Builds the message box, exit and delete-player menus from their script description tables. Each
 * key is read with GetLuaField in a chain joined by &&, so the first missing or mistyped key stops
 * the read and the reader returns null. The two confirmation menus share ConfirmDesc, ReadConfirm
 * and MakeConfirm. The message box reads the same keys without "cancelB". The widgets that were
 * read are moved into the new menu.
 */
#include "menu/MenuReaders.h"

#include "gui/Button.h"
#include "gui/Picture.h"
#include "gui/WidgetReaders.h"
#include "luaVM/LuaReaders.h"
#include "menu/DeletePlayer.h"
#include "menu/ExitGame.h"
#include "menu/MessageBoxA.h"

namespace menu {

namespace {

// The keys of a confirmation description, read in order; the first that fails stops the read.
struct ConfirmDesc {
    std::unique_ptr<gui::Picture> back;
    std::unique_ptr<gui::Button> okB;
    std::unique_ptr<gui::Button> cancelB;
    Vector2 pos;
    Vector2 textPos;
    ColorRGB color;
    float width = 0.0f;
    float textSize = 0.0f;
};

// A failed read leaves desc partly filled, and MakeConfirm then discards it.
bool ReadConfirm(lua_State* state, ConfirmDesc& desc) {
    if (!IsLuaTable(state, -1)) return false;
    return GetLuaField(state, -1, "back", desc.back, gui::LuaToPicture) &&
           GetLuaField(state, -1, "okB", desc.okB, gui::LuaToButton) &&
           GetLuaField(state, -1, "cancelB", desc.cancelB, gui::LuaToButton) &&
           GetLuaField(state, -1, "pos", desc.pos) && GetLuaField(state, -1, "textPos", desc.textPos) &&
           GetLuaField(state, -1, "color", desc.color) && GetLuaField(state, -1, "width", desc.width) &&
           GetLuaField(state, -1, "textSize", desc.textSize);
}

// Menu needs a constructor that takes the back picture, the OK and cancel buttons, pos, textPos,
// color, textSize and width, in that order. Note that textSize comes before width there, while the
// description reads width first.
template <typename Menu>
std::unique_ptr<IMenu> MakeConfirm(lua_State* state) {
    ConfirmDesc desc;
    if (!ReadConfirm(state, desc)) return nullptr;
    return std::make_unique<Menu>(std::move(desc.back), std::move(desc.okB), std::move(desc.cancelB), desc.pos,
                                  desc.textPos, desc.color, desc.textSize, desc.width);
}

} // namespace

std::unique_ptr<IMenu> LuaToMenuMessageBox(lua_State* state) {
    if (!IsLuaTable(state, -1)) return nullptr;
    std::unique_ptr<gui::Picture> back;
    std::unique_ptr<gui::Button> okB;
    Vector2 pos, textPos;
    ColorRGB color;
    float width = 0.0f, textSize = 0.0f;
    if (!(GetLuaField(state, -1, "back", back, gui::LuaToPicture) &&
          GetLuaField(state, -1, "okB", okB, gui::LuaToButton) && GetLuaField(state, -1, "pos", pos) &&
          GetLuaField(state, -1, "textPos", textPos) && GetLuaField(state, -1, "color", color) &&
          GetLuaField(state, -1, "width", width) && GetLuaField(state, -1, "textSize", textSize)))
        return nullptr;
    // Passes textSize before width, matching the order in the confirmation menus.
    return std::make_unique<MessageBoxA>(std::move(back), std::move(okB), pos, textPos, color, textSize, width);
}

std::unique_ptr<IMenu> LuaToMenuExitGame(lua_State* state) {
    return MakeConfirm<ExitGame>(state);
}

std::unique_ptr<IMenu> LuaToMenuDeletePlayer(lua_State* state) {
    return MakeConfirm<DeletePlayer>(state);
}

} // namespace menu
