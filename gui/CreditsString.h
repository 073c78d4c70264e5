#pragma once
// One line of the credits: after its delay it fades in, glides from its start to its end point over its travel
// time, fades out over the last second and then rests at the end point. Opening the credits restarts it.

#include "gui/IGuiItem.h"

#include <string>

namespace gui {

class CreditsString : public IGuiItem {
public:
    // `key` names the text in the string table given to Load; `size` is in units of 32; times in seconds. The
    // line starts invisible at `start`.
    CreditsString(const std::wstring& key, float size, const ColorRGB& color, const Vector2& start,
                  const Vector2& end, float travelTime, float delay);
    ~CreditsString() override;

    // Every frame, also while it waits and after it arrived: the text centred on its current point.
    void Render() override;
    // Waits out the delay, then fades and glides; always false.
    bool Update(const Vector2* mouse, float dt) override;
    void OnMouseDown(const Vector2* mouse) override;
    bool OnMouseUp(const Vector2* mouse) override;
    // Shifts the start and end points; the line goes back to its (shifted) start.
    void Move(const Vector2* delta) override;
    // Keeps the font (which must outlive this widget) and looks the text up.
    void Load(ResourceManager* resources, Font* font, StringTable* strings) override;
    // Any value restarts the line, invisible, at its start, waiting its delay again.
    void SetState(int newState) override;
    int GetState() const override { return 0; }
    void SetId(int newId) override { m_ownId = newId; }
    int GetId() const override { return m_ownId; }
    // Restarts the line as SetState does but keeps its current alpha.
    void Hide() override;
    void GetRect(Rect* out) const override;

    const std::wstring& GetText() const { return m_text; }
    const std::wstring& GetKey() const { return m_key; }
    float GetAlpha() const { return m_color.a; }
    bool IsDone() const { return m_done != 0; }
    const Vector2& GetStart() const { return m_start; }
    const Vector2& GetEnd() const { return m_end; }

private:
    void Restart();

    Font* m_font = nullptr;
    std::wstring m_key;
    std::wstring m_text;
    float m_size = 0.0f;
    Vector2 m_start;
    Vector2 m_end;
    ColorRGB m_color; // its alpha is driven by the fades
    float m_elapsed = 0.0f;
    float m_travelTime = 0.0f;
    int m_ownId = -1;
    int m_done = 0;
    float m_delay = 0.0f;
    float m_delayElapsed = 0.0f;
};

} // namespace gui
