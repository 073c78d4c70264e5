#pragma once
// The description readers of the title screen's button row and of the two player menus. Each reads the
// description table on top of the script stack and makes its piece with the widgets built but not yet loaded,
// or returns null when the value is not a table or a key is missing or of the wrong kind. They fit the
// GuiPartReaders slots mainMenu, menus[3] and menus[4].

#include <memory>

struct lua_State;

namespace gui {
class IMainMenuPanel;
}

namespace menu {

class IMenu;

// "MenuMain": "buttons" (list of buttons; one that does not read keeps its place, and so its action number, as
// a button without pictures or area, with a log line), "name" (text).
std::unique_ptr<gui::IMainMenuPanel> LuaToMenuMain(lua_State* state);
// "MenuProfiles": "back", "backLB" (pictures), "createB", "deleteB", "renameB", "continueB" (buttons),
// "menuName", "col1Name", "col2Name" (pictures), "position", "lbPos" (points), "mark" (picture), "step",
// "textSize" (numbers), "color" (colour).
std::unique_ptr<IMenu> LuaToMenuProfiles(lua_State* state);
// "MenuEditName": "back", "name" (pictures), "okB", "exitB" (buttons), "text" (text), "pos" (point), "editLen"
// (number).
std::unique_ptr<IMenu> LuaToMenuEditName(lua_State* state);

} // namespace menu
