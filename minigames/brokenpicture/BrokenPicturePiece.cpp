/*
 * Runs one picture piece's per-frame behaviour: a hover enlargement, a pulse while selected, and a
 * timed straight glide to another place. The game calls Update each frame, StartMove for swaps,
 * SetPosition while shuffling and Move when the whole picture shifts. Whether the piece is in
 * place is recomputed only by SetPosition and at the end of a glide.
 */
#include "minigames/brokenpicture/BrokenPicturePiece.h"

#include "actions/Actions.h"
#include "media/Sprite.h"

#include <cmath>
#include <numbers>

namespace minigames {

namespace {
constexpr float HOVER_SCALE = 1.05f;
constexpr float PULSE_AMPLITUDE = 0.05f; // the selected piece pulses between 0.95 and 1.05, 2 s a period
const char* const ARRIVAL_SOUND = "MGbox/onPlace.ogg";
} // namespace

PicturePiece::PicturePiece(std::unique_ptr<Sprite> sprite, const Vector2& home, const Vector2& size)
    : m_sprite(std::move(sprite)), m_position(home), m_home(home), m_size(size) {}

PicturePiece::~PicturePiece() = default;

void PicturePiece::Update(float dt, const Vector2& cursor) {
    // The hover lasts one update; dropping back to idle lets the cursor test below decide afresh.
    if (m_mode == PIECE_HOVERED) m_mode = PIECE_IDLE;
    switch (m_mode) {
    case PIECE_IDLE:
        m_scaleX = m_scaleY = 1.0f;
        if (OnClick(cursor)) {
            m_mode = PIECE_HOVERED;
            m_scaleX = m_scaleY = HOVER_SCALE;
        }
        break;
    case PIECE_SELECTED:
        // SetMode zeroes the timer, so the pulse starts at 1.05, reaches 0.95 at one second and is
        // back at 1.05 at two.
        m_scaleX = m_scaleY = 1.0f + PULSE_AMPLITUDE * std::cos(m_timer * std::numbers::pi_v<float>);
        m_timer += dt;
        break;
    case PIECE_MOVING:
        // A zero-second move takes the else branch at once, so the division never runs with a zero
        // divisor.
        if (m_timer < m_moveTime) {
            const float f = m_timer / m_moveTime;
            m_position = m_moveFrom * (1.0f - f) + m_moveTo * f;
            m_timer += dt;
        } else {
            m_timer = 0.0f;
            m_position = m_moveTo;
            m_mode = PIECE_IDLE;
            UpdateInPlace();
            actions::PlayEffectSound(ARRIVAL_SOUND, false);
        }
        break;
    default:
        break;
    }
}

void PicturePiece::Render() {
    if (m_sprite) m_sprite->RenderExAt(m_position, 0.0f, m_scaleX, m_scaleY);
}

bool PicturePiece::OnClick(const Vector2& point) const {
    Rect rect;
    rect.SetCentreSize(m_position, m_size.x, m_size.y);
    return rect.TestPoint(point);
}

void PicturePiece::StartMove(const Vector2& target, float seconds) {
    m_timer = 0.0f;
    m_moveFrom = m_position;
    m_moveTo = target;
    m_moveTime = seconds;
    m_mode = PIECE_MOVING;
    m_scaleX = m_scaleY = 1.0f;
}

void PicturePiece::SetMode(int mode) {
    m_mode = mode;
    m_timer = 0.0f;
}

void PicturePiece::SetPosition(const Vector2& position) {
    m_position = position;
    UpdateInPlace();
}

// Position and home move together, so the in-place flag stays valid without recomputing.
void PicturePiece::Move(const Vector2& offset) {
    m_position += offset;
    m_home += offset;
    m_moveFrom += offset;
    m_moveTo += offset;
}

void PicturePiece::UpdateInPlace() { m_inPlace = (m_position - m_home).Length() < 1.0f; }

} // namespace minigames
