/*
 * Reads three menu descriptions from the script stack. Each reader checks that the top value is a
 * table, reads every field into a local through GetLuaField and the matching widget reader, and
 * only when all of them succeed hands the pieces to the menu's constructor. The && chain stops at
 * the first field that fails, so later fields are never read, and the widgets already read are
 * freed when their unique_ptr locals go out of scope.
 */
#include "menu/CreditsOptionsReaders.h"

#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/Picture.h"
#include "gui/Slider.h"
#include "gui/TextReaders.h"
#include "gui/WidgetReaders.h"
#include "luaVM/LuaReaders.h"
#include "menu/Credits.h"
#include "menu/GlobalOptions.h"
#include "menu/InGameOptions.h"

#include <vector>

namespace menu {

namespace {

// The credits lines in list order; an element that does not read makes no line.
bool ReadStringSettings(lua_State* state, std::vector<gui::StringSettingsDesc>& out) {
    // ForEachLuaElement walks the list and calls the lambda once per element; a line whose reader
    // fails is dropped, and the function's result comes from the helper alone, not from the lines.
    return ForEachLuaElement(state, -1, [&] {
        gui::StringSettingsDesc desc;
        if (gui::LuaToStringSetting(state, desc)) out.push_back(std::move(desc));
    });
}

} // namespace

std::unique_ptr<IMenu> LuaToMenuCredits(lua_State* state) {
    // A top value that is not a table returns null before any field is looked up.
    if (!IsLuaTable(state, -1)) return nullptr;
    std::vector<gui::StringSettingsDesc> lines;
    std::unique_ptr<gui::Picture> back, title;
    std::unique_ptr<gui::Button> okB;
    Vector2 pos;
    // Example: a description without "pos" has its lines and both pictures read, then fails on
    // pos, so buttonOk is never read and null is returned.
    if (!(GetLuaField(state, -1, "stringSettings", lines, ReadStringSettings) &&
          GetLuaField(state, -1, "backPicture", back, gui::LuaToPicture) &&
          GetLuaField(state, -1, "menuName", title, gui::LuaToPicture) && GetLuaField(state, -1, "pos", pos) &&
          GetLuaField(state, -1, "buttonOk", okB, gui::LuaToButton)))
        return nullptr;
    // The lines are passed by reference; Credits makes one widget from each description.
    return std::make_unique<Credits>(std::move(back), std::move(title), std::move(okB), lines, pos);
}

std::unique_ptr<IMenu> LuaToMenuGlobalOptions(lua_State* state) {
    if (!IsLuaTable(state, -1)) return nullptr;
    std::unique_ptr<gui::Picture> picture;
    std::unique_ptr<gui::Button> okB;
    std::unique_ptr<gui::CheckBox> fullscreen, cursor;
    std::unique_ptr<gui::Slider> music, effect;
    Vector2 pos;
    // All seven fields are required, so a single missing check box or slider leaves no options
    // menu.
    if (!(GetLuaField(state, -1, "picture", picture, gui::LuaToPicture) &&
          GetLuaField(state, -1, "buttonOk", okB, gui::LuaToButton) &&
          GetLuaField(state, -1, "fullscreen", fullscreen, gui::LuaToCheckBox) &&
          GetLuaField(state, -1, "cursor", cursor, gui::LuaToCheckBox) &&
          GetLuaField(state, -1, "music", music, gui::LuaToSlider) &&
          GetLuaField(state, -1, "effect", effect, gui::LuaToSlider) && GetLuaField(state, -1, "pos", pos)))
        return nullptr;
    return std::make_unique<GlobalOptions>(std::move(picture), std::move(okB), std::move(fullscreen),
                                           std::move(cursor), std::move(music), std::move(effect), pos);
}

std::unique_ptr<IMenu> LuaToMenuInGameOptions(lua_State* state) {
    if (!IsLuaTable(state, -1)) return nullptr;
    std::unique_ptr<gui::Picture> back;
    std::unique_ptr<gui::Button> continueB, optionsB, exitB;
    Vector2 pos;
    if (!(GetLuaField(state, -1, "back", back, gui::LuaToPicture) &&
          GetLuaField(state, -1, "continueB", continueB, gui::LuaToButton) &&
          GetLuaField(state, -1, "optionsB", optionsB, gui::LuaToButton) &&
          GetLuaField(state, -1, "exitB", exitB, gui::LuaToButton) && GetLuaField(state, -1, "pos", pos)))
        return nullptr;
    // The three buttons go to the constructor in the order continue, options, exit, the same order
    // in which their fields are read.
    return std::make_unique<InGameOptions>(std::move(back), std::move(continueB), std::move(optionsB),
                                           std::move(exitB), pos);
}

} // namespace menu
