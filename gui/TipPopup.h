#pragma once
// The help pop-up: one help text printed in black on the "data/gui/Gameplay/ui_help" picture, composed once into
// a render target, zoomed and faded in at the top of the screen, held for a time that grows with the text's
// length, then zoomed and faded out. The owner deletes it when Update reports that the fade-out has ended.

#include "common/ValueTypes.h"
#include "scene/GameParts.h"
#include "platform/engine/Engine.h"

#include <memory>
#include <string>

class Font;
class ResourceManager;
class Sprite;

class TipPopup : public gui::ITipPopup {
public:
    static constexpr const char* BACKGROUND_NAME = "data/gui/Gameplay/ui_help";
    static constexpr float FADE_TIME = 0.25f;
    static constexpr float MIN_SHOW_TIME = 2.0f;
    static constexpr float SHOW_TIME_PER_CHAR = 0.05f;
    // The box inside the picture that the text is fitted into and centred in.
    static constexpr float TEXT_LEFT = 40.0f, TEXT_TOP = 36.0f, TEXT_WIDTH = 640.0f, TEXT_HEIGHT = 85.0f;

    // States.
    static constexpr int FADING_IN = 0, SHOWN = 1, FADING_OUT = 2;

    // `font` and `manager` must outlive the pop-up; the background sprite stays the manager's. Without the
    // background picture (or the font) the pop-up still runs its timing but draws nothing (or no text).
    TipPopup(const std::wstring& text, ResourceManager* manager, Font* font);
    ~TipPopup() override;
    TipPopup(const TipPopup&) = delete;
    TipPopup& operator=(const TipPopup&) = delete;

    // True once the fade-out has ended.
    bool Update(float dt) override;
    void Render() override;
    // Replaces the text, which gets its own show time: a shown pop-up restarts its time, one fading in goes on,
    // and one fading out fades in again from where it was.
    void SetText(const std::wstring& text) override;
    // The scripts give the whole time including the fades: the shown state lasts `seconds` - 1.
    void SetShowTime(float seconds) override;
    // Composes the target anew (after the graphics device was restored).
    void RedrawText() override;
    // While held, the shown state never ends by time.
    void SetHold(bool hold) { m_hold = hold; }
    // Starts the fade-out at once.
    void Close();

    // The time the shown state lasts for `text`: 0.05 s a character, at least 2 s.
    static float ShowTimeFor(const std::wstring& text);

    int GetState() const { return m_state; }
    float GetShowTime() const { return m_showTime; }
    float GetScale() const { return m_scale; }
    float GetAlpha() const { return m_color.a; }
    bool IsHeld() const { return m_hold; }
    const std::wstring& GetText() const { return m_text; }
    const Vector2& GetPosition() const { return m_position; }
    HTARGET GetTarget() const { return m_target; }
    // The font scale at which the text was last fitted into the box.
    float GetTextScale() const { return m_textScale; }
    float GetTextHeight() const { return m_textHeight; }

private:
    void Compose();

    EngineRef m_engine;
    HTARGET m_target = 0;
    std::wstring m_text;
    float m_elapsed = 0.0f;
    int m_state = FADING_IN;
    float m_showTime = 0.0f;
    Font* m_font = nullptr;
    float m_textHeight = 0.0f;
    float m_textScale = 1.0f;
    std::unique_ptr<Sprite> m_popup;
    Sprite* m_background = nullptr;
    Vector2 m_position{555.0f, 60.0f};
    float m_scale = 0.0f;
    ColorRGB m_color{1.0f, 1.0f, 1.0f, 0.0f};
    bool m_hold = false;
};

namespace gui {
// The maker for the `tipPopup` slot of GuiPartReaders.
std::unique_ptr<ITipPopup> MakeTipPopup(const std::wstring& text, ResourceManager* resources, Font* font);
} // namespace gui
