#pragma once
// The description readers of the text widgets and of the credits lines: each reads the table on top of the
// script stack, key by key in a fixed order, and makes the widget (constructed only: its owner loads it later).
// A value that is not a table, or a key that is missing or of the wrong kind, gives false and nothing made;
// nothing is logged. The caller owns what it receives. They fit GetLuaField and GetLuaObjectList as the widget
// readers do:
//     std::vector<std::unique_ptr<gui::Text>> texts;
//     GetLuaField(state, -1, "texts", texts, [](lua_State* s, auto& out) {
//         return GetLuaObjectList(s, -1, out, gui::LuaToText); });

#include "common/ValueTypes.h"

#include <cstddef>
#include <memory>
#include <string>

struct lua_State;

namespace gui {

class CreditsString;
class DiaryText;
class HyperText;
class Text;

// One credits line as the credits description gives it.
struct StringSettingsDesc {
    std::string id; // the string-table key of the line's text
    float size = 0.0f;
    Vector2 bPos;
    Vector2 ePos;
    ColorRGB color;
    float delay = 0.0f;
    float allTime = 0.0f;
};

// A credits line's key keeps at most this many characters.
constexpr std::size_t MAX_CREDITS_KEY = 31;

// "id" (text), "color" (colour), "pos" (point), "sizeText" (number), "align" (whole number).
bool LuaToText(lua_State* state, std::unique_ptr<Text>& out);
// "id", "color", "pos", "sizeRect" (point: width, height), "sizeText".
bool LuaToDiaryText(lua_State* state, std::unique_ptr<DiaryText>& out);
// "id", "color", "activeColor" (colours), "pos", "sizeText", "align", "jumpToPage" (whole number).
bool LuaToHyperText(lua_State* state, std::unique_ptr<HyperText>& out);
// "id" (text), "size" (number), "bPos", "ePos" (points), "color" (colour), "delay", "allTime" (numbers). `out`
// is written only when every key reads.
bool LuaToStringSetting(lua_State* state, StringSettingsDesc& out);

// The credits line a description makes: its key is the id as a wide text cut to MAX_CREDITS_KEY characters.
std::unique_ptr<CreditsString> MakeCreditsString(const StringSettingsDesc& desc);
// LuaToStringSetting followed by MakeCreditsString.
bool LuaToCreditsString(lua_State* state, std::unique_ptr<CreditsString>& out);

} // namespace gui
