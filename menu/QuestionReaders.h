#pragma once
// The description readers of the game-type question, the tutorial question and the game-complete menu. Each
// reads the description table on top of the script stack and makes the menu with its widgets built but not yet
// loaded, or returns null when the value is not a table or a key is missing or of the wrong kind. They fit the
// GuiPartReaders::menus slots 10, 11 and 12.

#include <memory>

struct lua_State;

namespace menu {

class IMenu;

// "ChangeGameType": "casual", "expert" (buttons), "posCasual", "posExpert" (points), "casualId", "expertId"
// (string-table keys), "color", "rectSize", "rectPos" (points), "timeShowLight", "textSize".
std::unique_ptr<IMenu> LuaToChangeGameType(lua_State* state);
// "MenuEnableTutorial": the confirmation keys "back", "okB", "cancelB", "pos", "textPos", "color", "width",
// "textSize".
std::unique_ptr<IMenu> LuaToMenuEnableTutorial(lua_State* state);
// "MenuCompleteGame": the confirmation keys, as for the tutorial question.
std::unique_ptr<IMenu> LuaToMenuCompleteGame(lua_State* state);

} // namespace menu
