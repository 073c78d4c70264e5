#pragma once
// The one timed text line shown over everything: it fades in, stays, and fades out. It colours the shared
// "System" font on every update.

#include "common/ValueTypes.h"

#include <string>

class Font;

class ScreenMessage {
public:
    static constexpr float FADE_DURATION = 0.3f;

    // `font` is not owned and must outlive the message; null shows nothing. `position` is the centre of the
    // text's top line.
    ScreenMessage(Font* font, const Vector2& position, std::wstring text, float showSeconds);
    // True once the fade-out has ended.
    bool Update(float dt);
    void Render();
    int GetPhase() const { return m_phase; }

private:
    Font* m_font;
    float m_elapsed = 0.0f;
    float m_fadeDuration = FADE_DURATION;
    float m_showDuration;
    std::wstring m_text;
    Vector2 m_position;
    int m_phase = 0;
};
