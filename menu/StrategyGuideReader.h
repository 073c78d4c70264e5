#pragma once
// The description reader of the strategy guide: it reads the table "StrategyGuide" on top of the script stack
// and makes the guide with its widgets built but not yet loaded. It fits the GuiPartReaders::menus slot 0.

#include <memory>

struct lua_State;

namespace menu {

class GuidePage;
class IMenu;

// One page: "texts" (texts), "hyperTexts" (links), "pictures" (scaled pictures), all three required. Null when
// the value is not a table or a list is missing or not a table; a widget that does not read is left out.
std::unique_ptr<GuidePage> LuaToStrategyGuidePage(lua_State* state);
// "StrategyGuide": "pages", "back" (picture), "leftArrow", "rightArrow", "home", "cancel" (buttons), "text"
// (text), "pos" (point). Null when the value is not a table, a key is missing or of the wrong kind, or "pages"
// holds no page (logged). A page that does not read keeps its place as an empty page, so links stay right
// (logged); pages past the thousandth are left out.
std::unique_ptr<IMenu> LuaToStrategyGuide(lua_State* state);

} // namespace menu
