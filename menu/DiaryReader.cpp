/*
 * Builds the diary from script tables. LuaToDiaryMenu reads each field of the table on top of the
 * stack, and reads each page through LuaToDiaryPage. Only when every field reads does it hand the
 * parts to a new Diary.
 */
#include "menu/DiaryReader.h"

#include "gui/Button.h"
#include "gui/DiaryText.h"
#include "gui/Picture.h"
#include "gui/TextReaders.h"
#include "gui/WidgetReaders.h"
#include "luaVM/LuaReaders.h"
#include "menu/Diary.h"

namespace menu {

bool LuaToDiaryPage(lua_State* state, DiaryPageDesc& out) {
    if (!IsLuaTable(state, -1)) return false;
    // The two lists are read in separate statements, so the pictures are read even when the texts
    // fail, and out holds what each list gave.
    const bool texts = GetLuaField(state, -1, "texts", out.texts, [](lua_State* s, auto& list) {
        return GetLuaObjectList(s, -1, list, gui::LuaToDiaryText);
    });
    const bool pictures = GetLuaField(state, -1, "pictures", out.pictures, [](lua_State* s, auto& list) {
        return GetLuaObjectList(s, -1, list, gui::LuaToPicture);
    });
    return texts && pictures;
}

std::unique_ptr<IMenu> LuaToDiaryMenu(lua_State* state) {
    if (!IsLuaTable(state, -1)) return nullptr;
    std::vector<DiaryPageDesc> pages;
    std::unique_ptr<gui::Picture> back;
    std::unique_ptr<gui::Button> leftArrow, rightArrow, okB;
    Vector2 pos;
    // The && chain stops at the first field that fails and returns null; anything already read is
    // freed with the locals.
    if (!(GetLuaField(state, -1, "pages", pages,
                      [](lua_State* s, auto& list) { return GetLuaRecordList(s, -1, list, LuaToDiaryPage); }) &&
          GetLuaField(state, -1, "back", back, gui::LuaToPicture) &&
          GetLuaField(state, -1, "leftArrow", leftArrow, gui::LuaToButton) &&
          GetLuaField(state, -1, "rightArrow", rightArrow, gui::LuaToButton) &&
          GetLuaField(state, -1, "okB", okB, gui::LuaToButton) && GetLuaField(state, -1, "pos", pos)))
        return nullptr;
    return std::make_unique<Diary>(std::move(pages), std::move(back), std::move(leftArrow), std::move(rightArrow),
                                   std::move(okB), pos);
}

} // namespace menu
