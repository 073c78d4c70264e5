#pragma once
// A check box: a box picture with a tick picture over it while ticked. A release over the box toggles it,
// wherever the press was. The ticked state is the base pressed flag.

#include "gui/IGuiItem.h"
#include "gui/WidgetSprites.h"

#include <string>

class Sprite;

namespace gui {

class CheckBox : public IGuiItem {
public:
    CheckBox(const std::string& emptyName, const std::string& pressedName, const Vector2& pos);
    ~CheckBox() override;

    void Render() override;
    bool Update(const Vector2* mouse, float dt) override;
    void OnMouseDown(const Vector2* /*mouse*/) override {}
    // Toggles and answers true when the pointer was over the box at the last Update.
    bool OnMouseUp(const Vector2* mouse) override;
    void Move(const Vector2* delta) override;
    void Load(ResourceManager* resources, Font* font, StringTable* strings) override;
    void SetState(int newState) override { state = newState; }
    void GetRect(Rect* out) const override;

    void SetChecked(bool checked) { pressed = checked; }
    bool IsChecked() const { return pressed; }

private:
    Sprite* m_boxSprite = nullptr;
    Sprite* m_tickSprite = nullptr;
    std::string m_boxName;
    std::string m_tickName;
    Rect m_hitRect; // clean until Load
    WidgetSprites m_ownSprites;
};

} // namespace gui
