#pragma once
// The description readers of the message box, exit and delete-player menus. Each reads the description table on
// top of the script stack and makes the menu with its widgets built but not yet loaded, or returns null when the
// value is not a table or a key is missing or of the wrong kind. They fit the GuiPartReaders::menus slots 5, 8
// and 6.

#include <memory>

struct lua_State;

namespace menu {

class IMenu;

// "MenuMessageBox": "back" (picture), "okB" (button), "pos", "textPos" (points), "color", "width", "textSize".
std::unique_ptr<IMenu> LuaToMenuMessageBox(lua_State* state);
// "MenuExitGame": the confirmation keys "back", "okB", "cancelB", "pos", "textPos", "color", "width",
// "textSize".
std::unique_ptr<IMenu> LuaToMenuExitGame(lua_State* state);
// "MenuDeletePlayer": the confirmation keys, as for the exit menu.
std::unique_ptr<IMenu> LuaToMenuDeletePlayer(lua_State* state);

} // namespace menu
