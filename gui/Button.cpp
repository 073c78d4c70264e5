/*
 * Drives a push button from per-frame Update calls. Update decides hover from the hit rectangle,
 * plays the enter and leave sounds and starts fades, then StepAnimation advances whichever fade is
 * running. OnMouseDown and OnMouseUp rely on the hover and pressed flags the last Update left, so
 * a click counts only when both the press and the release come while the pointer is over the
 * rectangle.
 */
#include "gui/Button.h"

#include "actions/Actions.h"
#include "media/Sprite.h"

namespace gui {

namespace {
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t INVISIBLE_WHITE = 0x00FFFFFF;
constexpr float PRESSED_PULSE_SCALE = 0.9f;
constexpr int BLINK_COUNT = 3;

void SetSpriteColor(Sprite* sprite, std::uint32_t color) {
    if (sprite) sprite->SetColor(color);
}

// White with the alpha, limited to 0..1.
std::uint32_t WhiteWithAlpha(float alpha) {
    ColorRGB color(1.0f, 1.0f, 1.0f, alpha);
    color.Clamp();
    return color.GetHWColor();
}
} // namespace

Button::Button(const std::string& inActiveName, const std::string& activeName, const Vector2& pos,
               const Vector2& size, bool pulsed)
    : m_activeName(activeName), m_inactiveName(inActiveName), m_hitRect(pos, size.x, size.y), m_pulsed(pulsed) {
    x = pos.x;
    y = pos.y;
}

Button::~Button() = default;

void Button::Load(ResourceManager* resources, Font* /*font*/, StringTable* /*strings*/) {
    m_ownSprites.Clear();
    // An empty name leaves its picture null without asking the resources.
    m_hoverSprite = m_activeName.empty() ? nullptr : m_ownSprites.Fetch(resources, m_activeName);
    m_normalSprite = m_inactiveName.empty() ? nullptr : m_ownSprites.Fetch(resources, m_inactiveName);
    ownsSprites = m_ownSprites.OwnsAny();
    if (m_mode == MODE_CROSS_FADE) {
        m_animation = ANIM_NONE;
        // In cross-fade mode the hover picture is drawn over the normal one at all times, so it
        // starts invisible.
        SetSpriteColor(m_hoverSprite, INVISIBLE_WHITE);
    }
}

void Button::PlaySound(const std::string& name) const {
    // A button without an enter or leave sound stays silent.
    if (!name.empty()) actions::PlayEffectSound(name, false);
}

bool Button::Update(const Vector2* mouse, float dt) {
    const bool wasHover = hover;
    const bool wasPressed = pressed;
    hover = false;
    pressed = false;
    if (mouse && m_hitRect.TestPoint(*mouse)) {
        hover = true;
        // A press lasts only while the pointer stays inside; leaving the rectangle cancels the
        // click.
        pressed = wasPressed;
    }

    if (hover && !wasHover) {
        if (m_mode == MODE_APPEARING && m_animation == ANIM_APPEAR) {
            // Not hoverable while it appears; the enter sound waits for the first frame it can be hovered.
            hover = false;
            pressed = false;
        } else {
            PlaySound(enterSound);
            if (m_mode == MODE_CROSS_FADE) {
                m_animation = ANIM_HOVER_IN;
                m_elapsed = 0.0f;
                SetSpriteColor(m_hoverSprite, INVISIBLE_WHITE);
            }
        }
    } else if (!hover && wasHover) {
        PlaySound(leaveSound);
        if (m_mode == MODE_CROSS_FADE) {
            m_animation = ANIM_HOVER_OUT;
            m_elapsed = 0.0f;
            SetSpriteColor(m_hoverSprite, WHITE);
        }
    }

    StepAnimation(dt);
    // Always false: a click is reported by OnMouseUp and TakePressed instead.
    return false;
}

void Button::StepAnimation(float dt) {
    if (m_animation == ANIM_NONE) return;
    // An appearing fade acts on the normal picture; the hover fades act on the hover picture.
    Sprite* sprite = m_animation == ANIM_APPEAR ? m_normalSprite : m_hoverSprite;
    // The end is tested before dividing, so a fade of 0 seconds or less finishes at once.
    if (m_fadeTime <= m_elapsed) {
        if (m_animation == ANIM_APPEAR && m_blinksLeft > 0) {
            // With blinks left, the picture drops back to invisible and the fade starts again.
            // StartBlink's 2 blinks left give three fade-ins in all.
            --m_blinksLeft;
            m_elapsed = 0.0f;
            SetSpriteColor(sprite, INVISIBLE_WHITE);
            return;
        }
        // A finished hover-out leaves the hover picture invisible; a finished hover-in or
        // appearing fade leaves its picture opaque.
        SetSpriteColor(sprite, m_animation == ANIM_HOVER_OUT ? INVISIBLE_WHITE : WHITE);
        m_animation = ANIM_NONE;
        return;
    }
    const float t = m_elapsed / m_fadeTime;
    // The alpha uses the time before this step, so the first frame starts at 0. With a 0.5 s fade
    // at 0.2 s, hover-in shows 0.4 and hover-out shows 0.6.
    SetSpriteColor(sprite, WhiteWithAlpha(m_animation == ANIM_HOVER_OUT ? 1.0f - t : t));
    m_elapsed += dt;
}

void Button::Render() {
    if (m_mode == MODE_CROSS_FADE) {
        // Both pictures always draw; the hover picture's alpha alone does the cross-fade.
        if (m_normalSprite) m_normalSprite->Render(x, y);
        if (m_hoverSprite) m_hoverSprite->Render(x, y);
        return;
    }
    if (hover && visible) {
        // A button without a hover picture keeps its normal one under the pointer.
        Sprite* sprite = m_hoverSprite ? m_hoverSprite : m_normalSprite;
        if (!sprite) return;
        // When the button pulses, a held press shrinks the picture to 0.9.
        const float scale = pressed && m_pulsed ? PRESSED_PULSE_SCALE : 1.0f;
        sprite->RenderEx(x, y, 0.0f, scale, scale);
        return;
    }
    if (m_normalSprite) m_normalSprite->Render(x, y);
}

void Button::OnMouseDown(const Vector2* /*mouse*/) {
    // The last Update decided whether the pointer is over the button.
    if (!hover) return;
    pressed = true;
    actions::PlayEffectSound("ButtonClick.ogg", false);
}

bool Button::OnMouseUp(const Vector2* /*mouse*/) {
    // A release with no press held, or after the pointer left, is not a click.
    if (!pressed) return false;
    pressed = false;
    return true;
}

void Button::Move(const Vector2* delta) {
    if (!delta) return;
    x += delta->x;
    y += delta->y;
    ShiftRect(m_hitRect, *delta);
}

void Button::GetRect(Rect* out) const {
    if (out) *out = m_hitRect;
}

void Button::FadeIn(float duration) {
    m_elapsed = 0.0f;
    m_fadeTime = duration;
    m_animation = ANIM_APPEAR;
    m_mode = MODE_APPEARING;
    m_blinksLeft = 0;
    SetSpriteColor(m_normalSprite, INVISIBLE_WHITE);
}

void Button::StartBlink(float seconds) {
    FadeIn(seconds);
    m_blinksLeft = BLINK_COUNT - 1;
}

bool Button::TakePressed() {
    const bool wasPressed = pressed;
    pressed = false;
    hover = false;
    return wasPressed;
}

void Button::SetPosition(const Vector2& centre) {
    const float w = m_hitRect.x2 - m_hitRect.x1;
    const float h = m_hitRect.y2 - m_hitRect.y1;
    x = centre.x;
    y = centre.y;
    // Width and height are kept: a 100 by 40 rectangle stays 100 by 40 around the new centre.
    m_hitRect.SetCentreSize(centre, w, h);
}

} // namespace gui
