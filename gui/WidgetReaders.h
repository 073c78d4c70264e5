#pragma once
// The description readers of the widgets: each reads the table on top of the script stack, key by key in a
// fixed order, and makes the widget (constructed only: its owner loads it later). A value that is not a table,
// or a key that is missing or of the wrong kind, gives false and no widget; nothing is logged. The caller owns
// what it receives. Use them as the reader of GetLuaField to read a nested description under a key:
//     std::unique_ptr<gui::Button> okB;
//     GetLuaField(state, -1, "okB", okB, gui::LuaToButton);
// and with GetLuaObjectList for lists such as "buttons".

#include <memory>

struct lua_State;

namespace gui {

class Button;
class CheckBox;
class IMiniViewButton;
class Picture;
class ScaledPicture;
class Slider;

// "inActiveName", "activeName" (texts), "pos", "size" (points), "pulsed" (a true boolean).
bool LuaToButton(lua_State* state, std::unique_ptr<Button>& out);
// "pictureName" (text), "pos" (point).
bool LuaToPicture(lua_State* state, std::unique_ptr<Picture>& out);
// "pictureName" (text), "bPos", "ePos", "bScale", "eScale" (points), "allTime" (number).
bool LuaToScaledPicture(lua_State* state, std::unique_ptr<ScaledPicture>& out);
// "emptyName", "pressedName" (texts), "pos" (point).
bool LuaToCheckBox(lua_State* state, std::unique_ptr<CheckBox>& out);
// "fillName", "sliderName" (texts), "pos", "size" (points).
bool LuaToSlider(lua_State* state, std::unique_ptr<Slider>& out);

// The mini-view button from its button description on top of the stack, or null when it does not read; fits
// GuiPartReaders::miniViewButton.
std::unique_ptr<IMiniViewButton> LuaToMiniViewButton(lua_State* state);

} // namespace gui
