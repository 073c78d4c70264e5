/*
 * Draws one of two sprites at a point, chosen by the state that SetState sets. It ignores input
 * and never reports a change. Load takes both sprites through the widget's own sprite store.
 */
#include "gui/MenuDekor.h"

#include "luaVM/LuaReaders.h"
#include "media/Sprite.h"

namespace gui {

MenuDekor::MenuDekor(const std::string& normal, const std::string& broken, const Vector2& pos)
    : m_normalName(normal), m_brokenName(broken) {
    x = pos.x;
    y = pos.y;
}

MenuDekor::~MenuDekor() = default;

void MenuDekor::Load(ResourceManager* resources, Font* /*font*/, StringTable* /*strings*/) {
    // Clearing first lets a repeated Load drop the sprites fetched before.
    m_ownSprites.Clear();
    m_normalSprite = m_ownSprites.Fetch(resources, m_normalName);
    m_brokenSprite = m_ownSprites.Fetch(resources, m_brokenName);
    // The base flag follows whether the store owns any of the fetched sprites.
    ownsSprites = m_ownSprites.OwnsAny();
}

void MenuDekor::Render() {
    // Any state other than 0 or 1 draws nothing.
    Sprite* sprite = state == 0 ? m_normalSprite : state == 1 ? m_brokenSprite : nullptr;
    if (sprite) sprite->Render(x, y);
}

void MenuDekor::Move(const Vector2* delta) {
    if (!delta) return;
    x += delta->x;
    y += delta->y;
}

void MenuDekor::GetRect(Rect* out) const {
    if (out) *out = Rect();
}

bool LuaToMenuDekor(lua_State* state, std::unique_ptr<MenuDekor>& out) {
    if (!IsLuaTable(state, -1)) return false;
    std::string normal, broken;
    Vector2 pos;
    // All three keys must read, and out is untouched on failure.
    if (!(GetLuaField(state, -1, "normal", normal) && GetLuaField(state, -1, "broken", broken) &&
          GetLuaField(state, -1, "pos", pos)))
        return false;
    out = std::make_unique<MenuDekor>(normal, broken, pos);
    return true;
}

} // namespace gui
