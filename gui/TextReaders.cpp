/*
 * Readers that turn a script table on top of the stack into text widgets and credits lines. Each
 * copies its keys into locals first and builds the object only after every read succeeds, so `out`
 * keeps its old contents on any failure. The credits reader goes through StringSettingsDesc, which
 * LuaToStringSetting also hands out on its own.
 */
#include "gui/TextReaders.h"

#include "common/TextConvert.h"
#include "gui/CreditsString.h"
#include "gui/DiaryText.h"
#include "gui/HyperText.h"
#include "gui/Text.h"
#include "luaVM/LuaReaders.h"

namespace gui {

// Each reader reads its keys in the description's order and stops at the first that fails (&& short-circuits),
// so nothing is made from a partial description.

bool LuaToText(lua_State* state, std::unique_ptr<Text>& out) {
    // When the value is not a table, the reader returns false at once without reading any key.
    if (!IsLuaTable(state, -1)) return false;
    std::string id;
    ColorRGB color;
    Vector2 pos;
    float sizeText = 0.0f;
    int align = 0;
    if (!(GetLuaField(state, -1, "id", id) && GetLuaField(state, -1, "color", color) &&
          GetLuaField(state, -1, "pos", pos) && GetLuaField(state, -1, "sizeText", sizeText) &&
          GetLuaField(state, -1, "align", align)))
        return false;
    // Only now is `out` replaced; any widget it held before is destroyed.
    out = std::make_unique<Text>(id, color, pos, sizeText, align);
    return true;
}

bool LuaToDiaryText(lua_State* state, std::unique_ptr<DiaryText>& out) {
    if (!IsLuaTable(state, -1)) return false;
    std::string id;
    ColorRGB color;
    Vector2 pos, sizeRect;
    float sizeText = 0.0f;
    if (!(GetLuaField(state, -1, "id", id) && GetLuaField(state, -1, "color", color) &&
          GetLuaField(state, -1, "pos", pos) && GetLuaField(state, -1, "sizeRect", sizeRect) &&
          GetLuaField(state, -1, "sizeText", sizeText)))
        return false;
    out = std::make_unique<DiaryText>(id, color, pos, sizeRect, sizeText);
    return true;
}

bool LuaToHyperText(lua_State* state, std::unique_ptr<HyperText>& out) {
    if (!IsLuaTable(state, -1)) return false;
    std::string id;
    ColorRGB color, activeColor;
    Vector2 pos;
    float sizeText = 0.0f;
    int align = 0, jumpToPage = 0;
    if (!(GetLuaField(state, -1, "id", id) && GetLuaField(state, -1, "color", color) &&
          GetLuaField(state, -1, "activeColor", activeColor) && GetLuaField(state, -1, "pos", pos) &&
          GetLuaField(state, -1, "sizeText", sizeText) && GetLuaField(state, -1, "align", align) &&
          GetLuaField(state, -1, "jumpToPage", jumpToPage)))
        return false;
    // The constructor takes the active colour before the plain one, the reverse of the order in
    // which the keys are read.
    out = std::make_unique<HyperText>(id, activeColor, color, pos, sizeText, align, jumpToPage);
    return true;
}

bool LuaToStringSetting(lua_State* state, StringSettingsDesc& out) {
    if (!IsLuaTable(state, -1)) return false;
    StringSettingsDesc desc;
    if (!(GetLuaField(state, -1, "id", desc.id) && GetLuaField(state, -1, "size", desc.size) &&
          GetLuaField(state, -1, "bPos", desc.bPos) && GetLuaField(state, -1, "ePos", desc.ePos) &&
          GetLuaField(state, -1, "color", desc.color) && GetLuaField(state, -1, "delay", desc.delay) &&
          GetLuaField(state, -1, "allTime", desc.allTime)))
        return false;
    out = std::move(desc);
    return true;
}

std::unique_ptr<CreditsString> MakeCreditsString(const StringSettingsDesc& desc) {
    std::wstring key = ToWide(desc.id);
    // The cut counts wide characters after conversion: an id of 40 characters keeps its first 31.
    if (key.size() > MAX_CREDITS_KEY) key.resize(MAX_CREDITS_KEY);
    // The constructor takes allTime before delay, the reverse of the description's key order.
    return std::make_unique<CreditsString>(key, desc.size, desc.color, desc.bPos, desc.ePos, desc.allTime,
                                           desc.delay);
}

bool LuaToCreditsString(lua_State* state, std::unique_ptr<CreditsString>& out) {
    StringSettingsDesc desc;
    if (!LuaToStringSetting(state, desc)) return false;
    // `out` is replaced only when the whole description has been read.
    out = MakeCreditsString(desc);
    return true;
}

} // namespace gui
