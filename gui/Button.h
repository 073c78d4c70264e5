#pragma once
// The push button of menus and panels: a normal picture, a hover picture, a hit rectangle and a click made of
// a press and a release while the pointer stays over it. Three looks: plain (the hover picture replaces the
// normal one), cross-fade (the hover picture fades in over the normal one) and appearing (the button fades in
// once, or blinks in a few times, and cannot be hovered meanwhile).

#include "gui/IGuiItem.h"
#include "gui/WidgetSprites.h"

#include <string>

class Sprite;

namespace gui {

class Button : public IGuiItem {
public:
    enum Mode { MODE_PLAIN = 0, MODE_CROSS_FADE = 1, MODE_APPEARING = 2 };
    enum Anim { ANIM_NONE = 0, ANIM_HOVER_IN = 1, ANIM_HOVER_OUT = 2, ANIM_APPEAR = 3 };

    // `size` is the clickable area, centred on `pos`. Empty picture names are never fetched.
    Button(const std::string& inActiveName, const std::string& activeName, const Vector2& pos, const Vector2& size,
           bool pulsed);
    ~Button() override;

    void Render() override;
    bool Update(const Vector2* mouse, float dt) override;
    void OnMouseDown(const Vector2* mouse) override;
    bool OnMouseUp(const Vector2* mouse) override;
    void Move(const Vector2* delta) override;
    void Load(ResourceManager* resources, Font* font, StringTable* strings) override;
    void GetRect(Rect* out) const override;

    // Call before Load: Load prepares the cross-fade mode.
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    // Seconds of the cross-fade.
    void SetFadeTime(float seconds) { m_fadeTime = seconds; }
    // The button fades in from invisible over `duration` seconds (appearing mode).
    void FadeIn(float duration);
    // The button fades in from invisible three times, each over `seconds` (appearing mode).
    void StartBlink(float seconds);
    // Whether a press was held; clears the pressed and hover flags.
    bool TakePressed();
    // Moves the centre and re-centres the hit rectangle on it (same size).
    void SetPosition(const Vector2& centre);
    int GetAnimation() const { return m_animation; }
    // The pictures (null when missing or not loaded); the manager's or this button's.
    Sprite* GetNormalSprite() const { return m_normalSprite; }
    Sprite* GetHoverSprite() const { return m_hoverSprite; }

private:
    void PlaySound(const std::string& name) const;
    void StepAnimation(float dt);

    Sprite* m_hoverSprite = nullptr;
    Sprite* m_normalSprite = nullptr;
    std::string m_activeName;
    std::string m_inactiveName;
    Rect m_hitRect;
    bool m_pulsed = false;
    int m_mode = MODE_PLAIN;
    float m_elapsed = 0.0f;
    float m_fadeTime = 0.0f;
    int m_animation = ANIM_NONE;
    int m_blinksLeft = 0; // further fade-ins after the running one
    WidgetSprites m_ownSprites;
};

} // namespace gui
