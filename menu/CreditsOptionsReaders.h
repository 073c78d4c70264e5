#pragma once
// The description readers of the credits, the global options and the pause menu. Each reads the description
// table on top of the script stack and makes the menu with its widgets built but not yet loaded, or returns null
// when the value is not a table or a key is missing or of the wrong kind. They fit the GuiPartReaders::menus
// slots 1, 2 and 7.

#include <memory>

struct lua_State;

namespace menu {

class IMenu;

// "MenuCredits": "stringSettings" (list of credits lines: "id", "size", "bPos", "ePos", "color", "delay",
// "allTime"), "backPicture", "menuName" (pictures), "pos" (point), "buttonOk" (button). A line that does not
// read is left out.
std::unique_ptr<IMenu> LuaToMenuCredits(lua_State* state);
// "MenuGlobalOptions": "picture" (picture), "buttonOk" (button), "fullscreen", "cursor" (check boxes), "music",
// "effect" (sliders), "pos" (point).
std::unique_ptr<IMenu> LuaToMenuGlobalOptions(lua_State* state);
// "MenuInGameOptions": "back" (picture), "continueB", "optionsB", "exitB" (buttons), "pos" (point).
std::unique_ptr<IMenu> LuaToMenuInGameOptions(lua_State* state);

} // namespace menu
