#pragma once
// A horizontal slider from 0 to 100 (the options menu's volumes): a fill picture stretched from the track's
// left end to the knob, and the knob. A press in the drag area grabs it; while held over the drag area the
// value follows the pointer.

#include "gui/IGuiItem.h"
#include "gui/WidgetSprites.h"
#include "platform/engine/Engine.h"

#include <string>

class Sprite;

namespace gui {

class Slider : public IGuiItem {
public:
    // The track is `size` centred on `pos`.
    Slider(const std::string& fillName, const std::string& sliderName, const Vector2& pos, const Vector2& size);
    ~Slider() override;

    // A state other than 0 adds debug frames around the track and the drag area.
    void Render() override;
    bool Update(const Vector2* mouse, float dt) override;
    void OnMouseDown(const Vector2* mouse) override;
    // Ends a drag; always false: the owner reads the value itself.
    bool OnMouseUp(const Vector2* mouse) override;
    void Move(const Vector2* delta) override;
    void Load(ResourceManager* resources, Font* font, StringTable* strings) override;
    void SetState(int newState) override { state = newState; }
    // Always an empty rectangle.
    void GetRect(Rect* out) const override;

    void SetValue(int value) { m_value = static_cast<float>(value); }
    // The value truncated toward zero.
    int GetValue() const { return static_cast<int>(m_value); }
    float GetExactValue() const { return m_value; }
    const Rect& GetTrack() const { return m_track; }

private:
    Sprite* m_fillSprite = nullptr;
    Sprite* m_knobSprite = nullptr;
    Rect m_track;
    Rect m_dragArea; // clean until Load
    std::string m_knobName;
    std::string m_fillName;
    float m_minimum = 0.0f;
    float m_maximum = 100.0f;
    float m_value = 50.0f;
    WidgetSprites m_ownSprites;
    EngineRef m_engine;
};

} // namespace gui
