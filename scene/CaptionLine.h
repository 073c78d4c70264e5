#pragma once
// One comics caption: a line of text composed once into a render target of the caption box and then shown as one
// sprite that fades in, stays, and fades out when the next caption comes or the comic is skipped.

#include "common/ValueTypes.h"
#include "platform/engine/Engine.h"

#include <memory>
#include <string>

class Font;
class Sprite;

class CaptionLine {
public:
    // States.
    static constexpr int FADING_IN = 0, SHOWN = 1, FADING_OUT = 2, FINISHED = 3;

    // `font` must outlive the caption; its scale and colour are put back after composing. The text shrinks from
    // `scale` in steps of 0.01 until its wrapped height fits the box.
    CaptionLine(Font* font, float showTime, float hideTime, float scale, const std::wstring& text,
                const Vector2& pos, const Vector2& size, const ColorRGB& color);
    ~CaptionLine();
    CaptionLine(const CaptionLine&) = delete;
    CaptionLine& operator=(const CaptionLine&) = delete;

    void Update(float dt);
    void Render();
    // Composes the text into a new target (after the graphics device was restored).
    void Redraw();
    // Starts the fade-out from the start.
    void FadeOut();
    void Finish() { m_state = FINISHED; }

    int GetState() const { return m_state; }
    float GetAlpha() const { return m_alpha; }
    int GetLength() const { return m_length; }
    // The font scale the text was composed at.
    float GetTextScale() const { return m_textScale; }
    const std::wstring& GetText() const { return m_text; }
    HTARGET GetTarget() const { return m_target; }

private:
    void Compose();
    void SetAlpha(float alpha);

    EngineRef m_engine;
    std::unique_ptr<Sprite> m_sprite;
    HTARGET m_target = 0;
    Font* m_font;
    Vector2 m_pos;
    ColorRGB m_color;
    Vector2 m_size;
    std::wstring m_text;
    float m_elapsed = 0.0f;
    float m_showTime;
    float m_hideTime;
    float m_scale;
    float m_textScale;
    float m_alpha = 0.0f;
    int m_length;
    int m_state = FADING_IN;
};
