#pragma once
// A still picture drawn at its centre: menu backgrounds, titles and decorations. It takes no input.

#include "gui/IGuiItem.h"
#include "gui/WidgetSprites.h"

#include <string>

class Sprite;

namespace gui {

class Picture : public IGuiItem {
public:
    Picture(const std::string& pictureName, const Vector2& pos);
    ~Picture() override;

    void Render() override;
    bool Update(const Vector2* mouse, float dt) override;
    void OnMouseDown(const Vector2* /*mouse*/) override {}
    bool OnMouseUp(const Vector2* /*mouse*/) override { return false; }
    void Move(const Vector2* delta) override;
    void Load(ResourceManager* resources, Font* font, StringTable* strings) override;
    // The picture's rectangle centred on the widget's centre (empty size without a picture).
    void GetRect(Rect* out) const override;

    // The picture's width and height, (0, 0) without one.
    void GetSize(Vector2* out) const;
    // Null when missing or not loaded; the manager's or this picture's.
    Sprite* GetSprite() const { return m_sprite; }
    const std::string& GetPictureName() const { return m_pictureName; }

private:
    Sprite* m_sprite = nullptr;
    std::string m_pictureName;
    WidgetSprites m_ownSprites;
};

} // namespace gui
