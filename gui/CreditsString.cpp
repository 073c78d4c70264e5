/*
 * A credits line that waits out its delay, then moves in a straight line from its start to its end
 * point while its alpha rises over the first FADE_TIME seconds and falls over the last, and
 * finally rests at the end. Update alone drives the timing and the position. Render only draws the
 * text centred on the current point with the current alpha. Move, SetState and Hide all rewind
 * through Restart.
 */
#include "gui/CreditsString.h"

#include "scene/TextLayout.h"
#include "media/Font.h"

#include <algorithm>

namespace gui {

namespace {
constexpr float FADE_TIME = 1.0f; // seconds of the fade-in at the start and the fade-out at the end
} // namespace

CreditsString::CreditsString(const std::wstring& key, float size, const ColorRGB& color, const Vector2& start,
                             const Vector2& end, float travelTime, float delay)
    : m_key(key), m_size(size), m_start(start), m_end(end), m_color(color), m_travelTime(travelTime),
      m_delay(delay) {
    // Alpha 0 keeps the line unseen while it waits, because Render draws it from the very first
    // frame.
    m_color.a = 0.0f;
    SetCentre(start);
}

CreditsString::~CreditsString() = default;

void CreditsString::Load(ResourceManager* /*resources*/, Font* font, StringTable* strings) {
    m_font = font;
    LookUpText(strings, m_key, m_text);
}

bool CreditsString::Update(const Vector2* /*mouse*/, float dt) {
    if (m_done) return false;
    // The delay is counted in whole frames. With a delay of 0.5 and dt 0.2, the third frame brings
    // the count to 0.6 and the fourth frame starts the glide.
    if (m_delayElapsed < m_delay) {
        m_delayElapsed += dt;
        return false;
    }
    // The end is tested first, so a travel time of 0 or less arrives at once without a division.
    if (m_travelTime <= m_elapsed) {
        SetCentre(m_end);
        m_done = 1;
        return false;
    }
    if (m_elapsed < FADE_TIME) m_color.a = std::clamp(m_elapsed / FADE_TIME, 0.0f, 1.0f);
    // With a travel time of 5, the alpha at elapsed 4.6 is 0.4, so it reaches 0 as the line
    // arrives. Under 2 seconds of travel the two fades overlap, and this later assignment wins.
    if (m_elapsed > m_travelTime - FADE_TIME) m_color.a = std::clamp(m_travelTime - m_elapsed, 0.0f, 1.0f);
    // t is taken before m_elapsed advances, so the first gliding frame draws the line at its
    // start.
    const float t = m_elapsed / m_travelTime;
    SetCentre(m_start * (1.0f - t) + m_end * t);
    m_elapsed += dt;
    return false;
}

void CreditsString::Render() {
    if (!m_font) return;
    FontStyleScope scope(m_font, m_size * TEXT_SIZE_UNIT, m_color.GetHWColor());
    m_font->Render(x, y, Font::ALIGN_CENTER, m_text.c_str());
}

void CreditsString::OnMouseDown(const Vector2* /*mouse*/) {}

bool CreditsString::OnMouseUp(const Vector2* /*mouse*/) { return false; }

void CreditsString::Move(const Vector2* delta) {
    if (!delta) return;
    m_start += *delta;
    m_end += *delta;
    SetCentre(m_start);
}

void CreditsString::Restart() {
    m_elapsed = 0.0f;
    m_delayElapsed = 0.0f;
    m_done = 0;
    SetCentre(m_start);
}

void CreditsString::SetState(int /*newState*/) {
    Restart();
    m_color.a = 0.0f;
}

void CreditsString::Hide() { Restart(); }

void CreditsString::GetRect(Rect* out) const {
    if (out) out->clean = true;
}

} // namespace gui
