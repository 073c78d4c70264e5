/*
 * Turns script descriptions into widgets. Each reader checks that the top of the stack is a table
 * and reads its fields through GetLuaField into locals. Only then does it build the widget. The
 * mini-view button reuses the button reader and wraps its result.
 */
#include "gui/WidgetReaders.h"

#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/MiniViewButton.h"
#include "gui/Picture.h"
#include "gui/ScaledPicture.h"
#include "gui/Slider.h"
#include "luaVM/LuaReaders.h"

#include <string>

namespace gui {

// Each reader reads its keys in the description's order and stops at the first that fails (&& short-circuits),
// so nothing is made from a partial description.

bool LuaToButton(lua_State* state, std::unique_ptr<Button>& out) {
    // Index -1 is the description itself; every field lookup below is relative to it.
    if (!IsLuaTable(state, -1)) return false;
    std::string inActiveName, activeName;
    Vector2 pos, size;
    // This default never reaches a button: a missing or non-boolean pulsed makes the reader fail.
    bool pulsed = false;
    if (!(GetLuaField(state, -1, "inActiveName", inActiveName) && GetLuaField(state, -1, "activeName", activeName) &&
          GetLuaField(state, -1, "pos", pos) && GetLuaField(state, -1, "size", size) &&
          GetLuaField(state, -1, "pulsed", pulsed)))
        return false;
    // out is assigned only here, so on any failure it keeps whatever it held before the call.
    out = std::make_unique<Button>(inActiveName, activeName, pos, size, pulsed);
    return true;
}

bool LuaToPicture(lua_State* state, std::unique_ptr<Picture>& out) {
    if (!IsLuaTable(state, -1)) return false;
    std::string pictureName;
    Vector2 pos;
    if (!(GetLuaField(state, -1, "pictureName", pictureName) && GetLuaField(state, -1, "pos", pos))) return false;
    out = std::make_unique<Picture>(pictureName, pos);
    return true;
}

bool LuaToScaledPicture(lua_State* state, std::unique_ptr<ScaledPicture>& out) {
    if (!IsLuaTable(state, -1)) return false;
    std::string pictureName;
    Vector2 bPos, ePos, bScale, eScale;
    float allTime = 0.0f;
    if (!(GetLuaField(state, -1, "pictureName", pictureName) && GetLuaField(state, -1, "bPos", bPos) &&
          GetLuaField(state, -1, "ePos", ePos) && GetLuaField(state, -1, "bScale", bScale) &&
          GetLuaField(state, -1, "eScale", eScale) && GetLuaField(state, -1, "allTime", allTime)))
        return false;
    out = std::make_unique<ScaledPicture>(pictureName, bPos, ePos, bScale, eScale, allTime);
    return true;
}

bool LuaToCheckBox(lua_State* state, std::unique_ptr<CheckBox>& out) {
    if (!IsLuaTable(state, -1)) return false;
    std::string emptyName, pressedName;
    Vector2 pos;
    if (!(GetLuaField(state, -1, "emptyName", emptyName) && GetLuaField(state, -1, "pressedName", pressedName) &&
          GetLuaField(state, -1, "pos", pos)))
        return false;
    out = std::make_unique<CheckBox>(emptyName, pressedName, pos);
    return true;
}

bool LuaToSlider(lua_State* state, std::unique_ptr<Slider>& out) {
    if (!IsLuaTable(state, -1)) return false;
    std::string fillName, sliderName;
    Vector2 pos, size;
    if (!(GetLuaField(state, -1, "fillName", fillName) && GetLuaField(state, -1, "sliderName", sliderName) &&
          GetLuaField(state, -1, "pos", pos) && GetLuaField(state, -1, "size", size)))
        return false;
    out = std::make_unique<Slider>(fillName, sliderName, pos, size);
    return true;
}

// Gives null, rather than a wrapper around no button, when the description does not read.
std::unique_ptr<IMiniViewButton> LuaToMiniViewButton(lua_State* state) {
    std::unique_ptr<Button> button;
    if (!LuaToButton(state, button)) return nullptr;
    // The MiniViewButton takes ownership of the button read above.
    return std::make_unique<MiniViewButton>(std::move(button));
}

} // namespace gui
