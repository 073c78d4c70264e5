/*
 * Holds one pair-pictures card: its state, its timer and its picture. It draws the card face down
 * with the owner's shirt, face up with its picture, or cut down while it turns or vanishes. The
 * game sets a state and resets the timer; each Update adds dt and, once progress reaches 1 after
 * 0.25 s, ends a turn up, a turn down or a vanishing. The sprite comes from the resource manager
 * and can be shared by several cards, so Render always puts back its full texture rectangle after
 * drawing a cut one.
 */
#include "minigames/pairpictures/PairPicturesCard.h"

#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "minigames/pairpictures/PairPictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace minigames {

namespace {
constexpr float TRANSITION_RATE = 4.0f; // 1 / 0.25 s
constexpr float HALF_PI = std::numbers::pi_v<float> / 2.0f;
} // namespace

PairCard::PairCard(const ModePair* owner, ResourceManager* resources, const Vector2& pos)
    : m_owner(owner), m_pos(pos), m_resources(resources) {}

void PairCard::Update(float dt) {
    m_elapsed += dt;
    m_progress = m_elapsed * TRANSITION_RATE;
    // Below 1 the state is left alone; face-up, face-down and removed cards keep counting, which
    // the game reads through GetElapsed to time an open pair.
    if (m_progress < 1.0f) return;
    switch (m_state) {
    case CARD_TURNING_UP: m_state = CARD_FACE_UP; break;
    case CARD_TURNING_DOWN: m_state = CARD_FACE_DOWN; break;
    case CARD_VANISHING: m_state = CARD_REMOVED; break;
    default: break;
    }
}

// The picture is cut from its left edge (towards its top-left corner while vanishing) with the hot spot left at
// the full picture's centre; the shared sprite gets its full rectangle back afterwards.
void PairCard::Render() {
    // Without a picture nothing is drawn at all, not even the back.
    if (!m_picture) return;
    // m_progress keeps growing past 1, so it is clamped; for example 0.3 s elapsed gives 1.2,
    // drawn as 1.
    const float progress = std::clamp(m_progress, 0.0f, 1.0f);
    switch (m_state) {
    case CARD_FACE_DOWN:
        if (Sprite* shirt = m_owner ? m_owner->GetShirt() : nullptr) shirt->RenderAt(m_pos);
        return;
    case CARD_FACE_UP:
        m_picture->RenderAt(m_pos);
        return;
    case CARD_TURNING_UP:
    case CARD_TURNING_DOWN:
    case CARD_VANISHING:
        break;
    default:
        return;
    }
    const float x = m_picture->tx, y = m_picture->ty, w = m_picture->width, h = m_picture->height;
    if (m_state == CARD_VANISHING) {
        // A vanishing card shrinks towards its top-left corner: at progress 0.25 it keeps 75% of
        // its width and height.
        m_picture->SetTextureRect(x, y, (1.0f - progress) * w, (1.0f - progress) * h, true);
    } else {
        // At progress 0.5 a card turning up shows sin(π/4), about 71% of its width; turning down
        // runs the same curve backwards, from full width to none.
        const float k = std::sin((m_state == CARD_TURNING_UP ? progress : 1.0f - progress) * HALF_PI);
        m_picture->SetTextureRect(x, y, k * w, h, true);
    }
    m_picture->RenderAt(m_pos);
    // Puts the full rectangle back so the next card that draws this sprite starts from the whole
    // picture.
    m_picture->SetTextureRect(x, y, w, h, true);
}

bool PairCard::HitTest(const Vector2& point) const {
    const Vector2 half(SIZE / 2.0f, SIZE / 2.0f);
    const Vector2 topLeft = m_pos - half, bottomRight = m_pos + half;
    return Rect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y).TestPoint(point);
}

void PairCard::ResetTimer() {
    m_elapsed = 0.0f;
    m_progress = 0.0f;
}

void PairCard::SetPicture(const std::string& name) {
    m_pictureName = name;
    if (!m_resources) return;
    m_picture = m_resources->GetSprite(name.c_str());
    // The hot spot at the centre makes RenderAt(m_pos) centre the picture on the card.
    if (m_picture) m_picture->SetHotSpot(m_picture->width / 2.0f, m_picture->height / 2.0f);
}

void PairCard::SwapPicture(PairCard& other) {
    // Only the name and the sprite move, and the hot spots are not set again, so the shuffle does
    // no lookups.
    std::swap(m_pictureName, other.m_pictureName);
    std::swap(m_picture, other.m_picture);
}

} // namespace minigames
