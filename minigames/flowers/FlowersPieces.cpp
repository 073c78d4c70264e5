/*
 * Implements the two pieces. A FlowerSpot cycles through growing, blooming, withering and standing
 * bare on timed waits, sways as it goes, and gives up its flower only in full bloom. A
 * FlowerBasket advances one frame per flower of its kind until its last frame, then fades out.
 * Both keep a hit rectangle that is rebuilt at every move.
 */
#include "minigames/flowers/FlowersPieces.h"

#include "media/Animation.h"
#include "media/ResourceManager.h"

#include <algorithm>
#include <cmath>

namespace minigames {

namespace {

constexpr float SWING_AMPLITUDE = 4.0f * 3.14159265f / 180.0f; // radians
constexpr float SWING_SPEED = 1.5707963f;                       // a full sway every 4 seconds
constexpr std::uint32_t OUTLINE_COLOR = 0xFFFFFFFF;

// A rectangle that no point is inside, at `at`.
Rect NoArea(const Vector2& at) { return Rect(at.x, at.y, at.x, at.y); }

void Outline(Engine* engine, const Rect& r) {
    if (!engine || r.x2 <= r.x1 || r.y2 <= r.y1) return;
    engine->Gfx_RenderRect((r.x1 + r.x2) * 0.5f, (r.y1 + r.y2) * 0.5f, r.x2 - r.x1, r.y2 - r.y1, OUTLINE_COLOR);
}

} // namespace

// ---- FlowerSpot ----

FlowerSpot::FlowerSpot(ResourceManager* resources, const Vector2& centre, int downTimeBorder, int upTimeBorder)
    : m_resources(resources), m_centre(centre), m_position(centre), m_downTimeBorder(downTimeBorder),
      m_upTimeBorder(upTimeBorder) {
    m_swingPhase = m_engine->Random_Float(100.0f, 10000.0f);
    Grow();
    // Stand the flower on its bottom centre, so that the first picture is centred on the given point.
    if (m_flower) m_position.y += m_flower->height * 0.5f;
    SetHitRect();
}

FlowerSpot::~FlowerSpot() = default;

float FlowerSpot::RandomStep() {
    // Borders are in hundredths of a second, so the defaults 50 and 150 give waits of 0.5 to 1.5
    // s.
    return static_cast<float>(m_engine->Random_Int(m_downTimeBorder, m_upTimeBorder)) * 0.01f;
}

void FlowerSpot::Grow() {
    m_flower.reset();
    m_empty = false;
    m_nextChange = RandomStep();
    m_timer = 0.0f;
    m_kind = m_engine->Random_Int(0, FLOWER_KIND_COUNT - 1);
    const Animation* source = m_resources ? m_resources->GetAnimation(FLOWER_ANIMATION_NAMES[m_kind]) : nullptr;
    if (source) {
        // Each spot copies the animation, so its frame is its own. The copy stays stopped because
        // Update steps the frames.
        m_flower = std::make_unique<Animation>(*source);
        m_flower->playing = false;
        m_flower->SetFrame(0);
        m_flower->SetHotSpot(m_flower->width * 0.5f, m_flower->height);
    }
    SetHitRect();
}

void FlowerSpot::SetHitRect() {
    if (!m_flower) {
        m_hitRect = NoArea(m_position);
        return;
    }
    // The middle half of the picture's width, its full height.
    const float w = m_flower->width, h = m_flower->height;
    // An 80 by 120 picture at (200, 300) gives x 180 to 220 and y 180 to 300, since the hot spot
    // is the bottom centre.
    m_hitRect = Rect(m_position.x - w * 0.25f, m_position.y - h, m_position.x + w * 0.25f, m_position.y);
}

bool FlowerSpot::InFullBloom() const {
    return !m_empty && m_flower && m_flower->GetFrame() == m_flower->GetFrames() - 1;
}

void FlowerSpot::Update(float dt) {
    if (m_timer < m_nextChange) {
        m_timer += dt;
    } else if (m_empty) {
        Grow();
        return;
    } else {
        const int next = m_flower ? m_flower->GetFrame() + 1 : 0;
        if (!m_flower || next >= m_flower->GetFrames()) {
            // The bare time is the wait still in force, so after a full bloom it lasts
            // UpTimeBorder hundredths.
            m_empty = true; // withered (or nothing to show): the spot stays bare for the time in force
        } else {
            m_flower->SetFrame(next);
            m_nextChange = next == m_flower->GetFrames() - 1 ? static_cast<float>(m_upTimeBorder) * 0.01f
                                                             : RandomStep();
        }
        m_timer = 0.0f;
    }
    // The angle uses the phase from before this frame's step. A regrow frame returns earlier and
    // keeps the last angle.
    m_swingAngle = std::sin(m_swingPhase * SWING_SPEED) * SWING_AMPLITUDE;
    m_swingPhase += dt;
}

void FlowerSpot::Render() {
    if (m_empty || !m_flower) return;
    m_flower->RenderEx(m_position.x, m_position.y, m_swingAngle, 1.0f, 1.0f);
}

void FlowerSpot::RenderHitRect(Engine* engine) const { Outline(engine, m_hitRect); }

int FlowerSpot::TryTake(const Vector2& cursor) {
    if (!InFullBloom() || !m_hitRect.TestPoint(cursor)) return -1;
    // The spot goes bare for a new random wait, after which Grow picks a new random kind.
    m_empty = true;
    m_timer = 0.0f;
    m_nextChange = RandomStep();
    return m_kind;
}

void FlowerSpot::MoveBy(const Vector2& delta) {
    m_centre += delta;
    m_position += delta;
    SetHitRect();
}

// ---- FlowerBasket ----

FlowerBasket::FlowerBasket(ResourceManager* resources, const Vector2& position, int kind)
    : m_position(position), m_kind(kind) {
    // An out-of-range kind or a missing animation leaves the basket with no picture. Such a basket
    // is full from the start, so it never holds up the solution.
    if (resources && kind >= 0 && kind < FLOWER_KIND_COUNT)
        m_basket = resources->GetAnimation(BASKET_ANIMATION_NAMES[kind]);
    m_full = m_basket == nullptr;
    SetHitRect();
}

void FlowerBasket::SetHitRect() {
    if (!m_basket) {
        m_hitRect = NoArea(m_position);
        return;
    }
    // The hit rectangle is the full width and three quarters of the height, centred on the
    // position.
    m_hitRect.SetCentreSize(m_position, m_basket->width, m_basket->height * 0.75f);
}

bool FlowerBasket::TryPut(const Vector2& cursor, int kind, bool& becameFull) {
    becameFull = false;
    if (m_full || !m_basket || kind != m_kind || !m_hitRect.TestPoint(cursor)) return false;
    const int next = m_basket->GetFrame() + 1;
    m_basket->SetFrame(next);
    // The basket is full on reaching its last frame: with 5 frames, the flower that sets frame 4
    // fills it.
    if (next >= m_basket->GetFrames() - 1) {
        m_full = true;
        m_fadeTimer = 0.0f;
        m_fadeTime = FADE_TIME;
        becameFull = true;
    }
    return true;
}

void FlowerBasket::Update(float dt) {
    if (!m_full || !m_basket || !(m_fadeTimer < m_fadeTime)) return;
    m_fadeTimer += dt;
    // Alpha falls linearly from 1 to 0, reaching 0.5 halfway. Once the timer passes the fade time,
    // alpha ends at 0 and the early return stops further updates.
    const float alpha = m_fadeTimer < m_fadeTime ? std::clamp(1.0f - m_fadeTimer / m_fadeTime, 0.0f, 1.0f) : 0.0f;
    m_basket->SetColor(ColorRGB(1.0f, 1.0f, 1.0f, alpha).GetHWColor());
}

void FlowerBasket::Render() {
    if (m_basket) m_basket->Render(m_position.x, m_position.y);
}

void FlowerBasket::RenderHitRect(Engine* engine) const { Outline(engine, m_hitRect); }

void FlowerBasket::MoveBy(const Vector2& delta) {
    m_position += delta;
    SetHitRect();
}

} // namespace minigames
