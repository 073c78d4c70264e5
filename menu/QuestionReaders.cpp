/*
 * Builds the game-type question, the tutorial question and the game-complete menu from their
 * script description tables. Each reader stops at the first missing or mistyped key and returns
 * null. The two confirmation-style menus go through this file's own MakeConfirm template. The
 * game-type reader reads its eleven keys inline and moves the buttons and string-table keys into
 * the menu.
 */
#include "menu/QuestionReaders.h"

#include "gui/Button.h"
#include "gui/Picture.h"
#include "gui/WidgetReaders.h"
#include "luaVM/LuaReaders.h"
#include "menu/ChangeType.h"
#include "menu/Complete.h"
#include "menu/EnableTutorial.h"

#include <string>

namespace menu {

namespace {

// The confirmation keys, read in order; the first that fails stops the read.
template <typename Menu>
std::unique_ptr<IMenu> MakeConfirm(lua_State* state) {
    if (!IsLuaTable(state, -1)) return nullptr;
    std::unique_ptr<gui::Picture> back;
    std::unique_ptr<gui::Button> okB, cancelB;
    Vector2 pos, textPos;
    ColorRGB color;
    float width = 0.0f, textSize = 0.0f;
    // The same eight keys as the message-box file's confirmation read, in the same order.
    if (!(GetLuaField(state, -1, "back", back, gui::LuaToPicture) &&
          GetLuaField(state, -1, "okB", okB, gui::LuaToButton) &&
          GetLuaField(state, -1, "cancelB", cancelB, gui::LuaToButton) && GetLuaField(state, -1, "pos", pos) &&
          GetLuaField(state, -1, "textPos", textPos) && GetLuaField(state, -1, "color", color) &&
          GetLuaField(state, -1, "width", width) && GetLuaField(state, -1, "textSize", textSize)))
        return nullptr;
    // Menu's constructor takes textSize before width.
    return std::make_unique<Menu>(std::move(back), std::move(okB), std::move(cancelB), pos, textPos, color,
                                  textSize, width);
}

} // namespace

std::unique_ptr<IMenu> LuaToChangeGameType(lua_State* state) {
    if (!IsLuaTable(state, -1)) return nullptr;
    std::unique_ptr<gui::Button> casual, expert;
    Vector2 posCasual, posExpert, rectSize, rectPos;
    std::string casualId, expertId;
    ColorRGB color;
    float timeShowLight = 0.0f, textSize = 0.0f;
    // Reading stops at the first failing key, so the buttons already read are dropped when a later
    // key is missing.
    if (!(GetLuaField(state, -1, "casual", casual, gui::LuaToButton) &&
          GetLuaField(state, -1, "expert", expert, gui::LuaToButton) &&
          GetLuaField(state, -1, "posCasual", posCasual) && GetLuaField(state, -1, "posExpert", posExpert) &&
          GetLuaField(state, -1, "casualId", casualId) && GetLuaField(state, -1, "expertId", expertId) &&
          GetLuaField(state, -1, "color", color) && GetLuaField(state, -1, "rectSize", rectSize) &&
          GetLuaField(state, -1, "rectPos", rectPos) && GetLuaField(state, -1, "timeShowLight", timeShowLight) &&
          GetLuaField(state, -1, "textSize", textSize)))
        return nullptr;
    // The constructor order differs from the read order: rectSize, rectPos, color, textSize, the
    // two ids and then timeShowLight.
    return std::make_unique<ChangeType>(std::move(casual), std::move(expert), posCasual, posExpert, rectSize,
                                        rectPos, color, textSize, std::move(casualId), std::move(expertId),
                                        timeShowLight);
}

std::unique_ptr<IMenu> LuaToMenuEnableTutorial(lua_State* state) {
    return MakeConfirm<EnableTutorial>(state);
}

std::unique_ptr<IMenu> LuaToMenuCompleteGame(lua_State* state) {
    return MakeConfirm<Complete>(state);
}

} // namespace menu
