#pragma once
// The description reader of the diary: it reads the table "DiaryMenu" on top of the script stack and makes the
// menu with its widgets built but not yet loaded. It fits the GuiPartReaders::menus slot 9.

#include <memory>

struct lua_State;

namespace menu {

class IMenu;
struct DiaryPageDesc;

// One page description: "texts" (diary texts) and "pictures". False when the value is not a table or a list is
// missing; a text or picture that does not read is left out. `out` keeps what was read either way.
bool LuaToDiaryPage(lua_State* state, DiaryPageDesc& out);
// "DiaryMenu": "pages" (page descriptions, by page number from 1 in the script), "back" (picture), "leftArrow",
// "rightArrow", "okB" (buttons), "pos" (point). Null when the value is not a table or a key is missing or of the
// wrong kind. A page that does not read keeps its place as an empty page, so later page numbers stay right.
std::unique_ptr<IMenu> LuaToDiaryMenu(lua_State* state);

} // namespace menu
