/*
 * An animated book button with a fixed hit rectangle. Update plays the book's animation forward
 * with an opening sound when the mouse enters, and in reverse with a closing sound when the mouse
 * leaves a fully opened book. OnMouseDown and OnMouseUp turn a press and a release over the idle
 * book into a click that plays a sound and returns true. StartLight creates an optional DiaryLight
 * and EndLight drops it; the light updates with the book and is drawn only while the book's
 * animation is idle. LuaToDiaryButton builds the button from a description table.
 */
#include "gui/DiaryButton.h"

#include "actions/Actions.h"
#include "gui/DiaryLight.h"
#include "luaVM/LuaReaders.h"
#include "media/Animation.h"
#include "media/ResourceManager.h"

namespace gui {

DiaryButton::DiaryButton(const std::string& animation, const Vector2& pos, const Vector2& size,
                         const Vector2& areaPos, const std::string& texLight, int numTex, const Vector2& lightPos)
    : m_animationName(animation), m_rect(areaPos, size.x, size.y), m_lightName(texLight), m_lightCount(numTex),
      m_lightPos(lightPos) {
    x = pos.x;
    y = pos.y;
}

DiaryButton::~DiaryButton() = default;

void DiaryButton::Load(ResourceManager* resources, Font* /*font*/, StringTable* /*strings*/) {
    m_resources = resources;
    m_animation = resources ? resources->GetAnimation(m_animationName.c_str()) : nullptr;
    // With the hot spot at the centre, Render draws the book centred on (x, y).
    if (m_animation) m_animation->SetHotSpot(m_animation->GetWidth() * 0.5f, m_animation->GetHeight() * 0.5f);
}

bool DiaryButton::AnimationIdle() const {
    return !m_animation || !m_animation->IsPlaying();
}

bool DiaryButton::Update(const Vector2* mouse, float dt) {
    // hover and pressed are cleared every frame and rebuilt from the mouse, so a press lasts only
    // while the mouse stays inside the rectangle.
    const bool wasHover = hover;
    const bool wasPressed = pressed;
    hover = false;
    pressed = false;
    if (mouse && m_rect.TestPoint(*mouse)) {
        // Opening starts only on the frame the mouse enters, and only if the book is not playing.
        // If the mouse enters while the book is still closing, the book does not open until the
        // mouse leaves and enters again.
        if (!wasHover && AnimationIdle()) {
            if (m_animation) {
                m_animation->SetFrame(0);
                m_animation->SetMode(Animation::MODE_FORWARD);
                m_animation->Play();
            }
            actions::PlayEffectSound("diaryOpen.ogg", false);
        }
        hover = true;
        pressed = wasPressed;
    } else if (m_animation && AnimationIdle() && m_animation->GetFrame() == m_animation->GetFrames() - 1 &&
               m_animation->GetFrames() > 1) {
        m_animation->SetFrame(m_animation->GetFrames() - 1);
        m_animation->SetMode(Animation::MODE_REVERSE);
        m_animation->Play();
        actions::PlayEffectSound("diaryClose.ogg", false);
    }
    // The animation and the light advance every frame, whatever the mouse does.
    if (m_animation) m_animation->Update(dt);
    if (m_light) m_light->Update(dt);
    return false;
}

void DiaryButton::Render() {
    if (m_animation) m_animation->Render(x, y);
    // The light is hidden while the book is opening or closing.
    if (m_light && AnimationIdle()) m_light->Render();
}

void DiaryButton::OnMouseDown(const Vector2* /*mouse*/) {
    // A press counts only over an idle book; Update then keeps it for as long as the mouse stays
    // inside.
    if (hover && AnimationIdle()) pressed = true;
}

bool DiaryButton::OnMouseUp(const Vector2* /*mouse*/) {
    if (!pressed) return false;
    pressed = false;
    actions::PlayEffectSound("openDiary.ogg", false);
    return true;
}

void DiaryButton::Move(const Vector2* delta) {
    if (!delta) return;
    x += delta->x;
    y += delta->y;
}

void DiaryButton::GetRect(Rect* out) const {
    if (out) *out = m_rect;
}

void DiaryButton::StartLight() {
    // The light takes the resources kept by Load. Called before Load, it builds a light whose
    // pictures are all null, which draws nothing.
    if (!m_light) m_light = std::make_unique<DiaryLight>(m_resources, m_lightName, m_lightCount, m_lightPos);
}

void DiaryButton::EndLight() {
    m_light.reset();
}

bool LuaToDiaryButton(lua_State* state, std::unique_ptr<DiaryButton>& out) {
    if (!IsLuaTable(state, -1)) return false;
    std::string animation, texLight;
    Vector2 size, areaPos, pos, lightPos;
    int numTex = 0;
    // The chain stops at the first key that fails, so out is left untouched whenever false is
    // returned.
    if (!(GetLuaField(state, -1, "animation", animation) && GetLuaField(state, -1, "size", size) &&
          GetLuaField(state, -1, "areaPos", areaPos) && GetLuaField(state, -1, "pos", pos) &&
          GetLuaField(state, -1, "texLight", texLight) && GetLuaField(state, -1, "numTex", numTex) &&
          GetLuaField(state, -1, "lightPos", lightPos)))
        return false;
    out = std::make_unique<DiaryButton>(animation, pos, size, areaPos, texLight, numTex, lightPos);
    return true;
}

} // namespace gui
