#pragma once
// A passive decoration of the in-game panel with two looks, normal (state 0) and broken (state 1), picked by
// the panel's age. Its rectangle is empty, so it never takes a press.

#include "gui/IGuiItem.h"
#include "gui/WidgetSprites.h"

#include <memory>
#include <string>

class Sprite;
struct lua_State;

namespace gui {

class MenuDekor : public IGuiItem {
public:
    MenuDekor(const std::string& normal, const std::string& broken, const Vector2& pos);
    ~MenuDekor() override;

    void Render() override;
    bool Update(const Vector2*, float) override { return false; }
    void OnMouseDown(const Vector2*) override {}
    bool OnMouseUp(const Vector2*) override { return false; }
    void Move(const Vector2* delta) override;
    void Load(ResourceManager* resources, Font* font, StringTable* strings) override;
    void SetState(int newState) override { state = newState; }
    void Hide() override {}
    void Show() override {}
    // A clean (empty) rectangle.
    void GetRect(Rect* out) const override;

private:
    Sprite* m_normalSprite = nullptr;
    Sprite* m_brokenSprite = nullptr;
    std::string m_normalName;
    std::string m_brokenName;
    WidgetSprites m_ownSprites;
};

// Reads "normal", "broken" (texts) and "pos" (point); false and no widget at the first missing or mistyped key.
bool LuaToMenuDekor(lua_State* state, std::unique_ptr<MenuDekor>& out);

} // namespace gui
