#pragma once
// The diary button of the in-game panel: an animated book that opens when the mouse comes over it and closes
// when the mouse leaves, with a sound each way; a click opens the diary. After a diary page is unlocked a light
// glows on the book until the diary is opened.

#include "gui/IGuiItem.h"

#include <memory>
#include <string>

class Animation;
struct lua_State;

namespace gui {

class DiaryLight;

class DiaryButton : public IGuiItem {
public:
    // `pos` is where the book is drawn; the hit rectangle is `size` centred on `areaPos`; the light pictures are
    // `texLight` + "1" ... `texLight` + `numTex`, drawn at `lightPos`.
    DiaryButton(const std::string& animation, const Vector2& pos, const Vector2& size, const Vector2& areaPos,
                const std::string& texLight, int numTex, const Vector2& lightPos);
    ~DiaryButton() override;

    void Render() override;
    bool Update(const Vector2* mouse, float dt) override;
    // Only while hovered and the book is not moving.
    void OnMouseDown(const Vector2* mouse) override;
    // A completed click plays "openDiary.ogg".
    bool OnMouseUp(const Vector2* mouse) override;
    // Shifts where the book is drawn; the hit rectangle stays.
    void Move(const Vector2* delta) override;
    void Load(ResourceManager* resources, Font* font, StringTable* strings) override;
    void SetState(int) override {}
    void GetRect(Rect* out) const override;

    bool IsPressed() const { return pressed; }
    // Lights the book unless the light runs already.
    void StartLight();
    void EndLight();
    bool HasLight() const { return m_light != nullptr; }
    DiaryLight* GetLight() const { return m_light.get(); }

private:
    bool AnimationIdle() const;

    Animation* m_animation = nullptr;
    std::string m_animationName;
    Rect m_rect;
    std::unique_ptr<DiaryLight> m_light;
    std::string m_lightName;
    int m_lightCount = 0;
    Vector2 m_lightPos;
    ResourceManager* m_resources = nullptr;
};

// Reads "animation" (text), "size", "areaPos", "pos" (points), "texLight" (text), "numTex" (int), "lightPos"
// (point); false and no widget at the first missing or mistyped key.
bool LuaToDiaryButton(lua_State* state, std::unique_ptr<DiaryButton>& out);

} // namespace gui
