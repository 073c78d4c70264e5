/*
 * Gives the rotated-squares pieces their behaviour. A TurnSquare glides between two points by
 * linear interpolation, which its Update advances each frame. A window cell can own a looping
 * duplicate of a named particle emitter, held by id and deleted when stopped or destroyed. A
 * TurnButton takes clicks through Press, which hit-tests and then calls Turn. Turn finds the four
 * resting squares on the corners around the button and hands each its neighbour's position through
 * MoveTo, while the button's Update plays a short shrink-and-grow press animation.
 */
#include "minigames/rotatedsquares/RotatedSquaresPieces.h"

#include "media/MP_Emitter.h"
#include "media/MP_Manager.h"
#include "media/Sprite.h"
#include "platform/particles/Magic.h"

#include <cmath>

namespace minigames {

namespace {
constexpr float MOVE_SECONDS = 0.5f;
constexpr float PRESS_SHRINK = 0.05f;
constexpr int EMITTER_RUNNING = 1;
constexpr int LOOP_EFFECT = 1;

float DistanceSq(const Vector2& a, const Vector2& b) {
    const Vector2 d = a - b;
    return d.Dot(d);
}

// The drawing scale that shows the sprite at `size` pixels; 1 without a sprite or for one of no width.
float ScaleFor(const Sprite* sprite, float size) {
    // The negated comparison also sends a NaN width to 1. Example: a 256-pixel-wide sprite drawn
    // at size 128 gets scale 0.5.
    if (!sprite || !(sprite->width > 0.0f)) return 1.0f;
    return size / sprite->width;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// TurnSquare
// ---------------------------------------------------------------------------------------------------------------

TurnSquare::TurnSquare(const SquareInfo& info, Sprite* sprite, const std::string& effectName)
    : m_sprite(sprite),
      m_pos(info.pos),
      m_moveFrom(info.pos),
      m_moveTo(info.pos),
      m_effectName(effectName),
      m_size(info.size),
      m_scale(ScaleFor(sprite, info.size)),
      m_info(info) {}

// The delegated constructor takes the raw pointer before the move, and moving the unique_ptr
// afterwards keeps it valid, so m_sprite and m_ownSprite name one sprite.
TurnSquare::TurnSquare(const SquareInfo& info, std::unique_ptr<Sprite> ownSprite, const std::string& effectName)
    : TurnSquare(info, ownSprite.get(), effectName) {
    m_ownSprite = std::move(ownSprite);
}

TurnSquare::~TurnSquare() { StopEffect(); }

// Without animation only the position jumps; m_moving and the move endpoints are left as they are.
void TurnSquare::MoveTo(const Vector2& point, bool animate) {
    if (!animate) {
        m_pos = point;
        return;
    }
    m_moveFrom = m_pos;
    m_moveTo = point;
    m_moveElapsed = 0.0f;
    m_moveDuration = MOVE_SECONDS;
    m_moving = 1;
}

void TurnSquare::Update(float dt) {
    if (!m_moving) return;
    if (m_moveElapsed >= m_moveDuration) {
        m_pos = m_moveTo;
        m_moving = 0;
        return;
    }
    // t is taken before dt is added, so the first frame draws the start point, and the end point
    // is set exactly on the frame after the elapsed time reaches the duration. Example with dt
    // 0.2: t is 0, 0.4, 0.8, then the square snaps to m_moveTo.
    const float t = m_moveElapsed / m_moveDuration;
    m_pos = m_moveFrom * (1.0f - t) + m_moveTo * t;
    m_moveElapsed += dt;
}

void TurnSquare::Render() {
    if (m_sprite) m_sprite->RenderExAt(m_pos, 0.0f, m_scale, m_scale);
}

// Both move endpoints shift too, so a glide in progress continues along the shifted path, and a
// running emitter copy follows the cell.
void TurnSquare::Shift(const Vector2& delta) {
    m_pos += delta;
    m_moveFrom += delta;
    m_moveTo += delta;
    m_info.pos = m_pos;
    if (MP_Emitter* emitter = MP_Manager::GetInstance().GetEmitter(m_emitter)) emitter->SetPosition(m_pos);
}

void TurnSquare::StartEffect() {
    if (m_effectName.empty()) return;
    // Stopping first deletes any earlier copy, so repeated starts keep at most one emitter per
    // cell.
    StopEffect();
    MP_Manager& manager = MP_Manager::GetInstance();
    const MP_Emitter* source = manager.GetEmitterByName(m_effectName.c_str());
    if (!source) return;
    // Each window gets its own duplicate at its own position; an id of 0 or less counts as failure
    // and leaves m_emitter at -1.
    const int id = manager.DuplicateEmitter(source->GetId());
    MP_Emitter* copy = id > 0 ? manager.GetEmitter(id) : nullptr;
    if (!copy) return;
    m_emitter = id;
    Magic_SetLoopMode(copy->GetEmitter(), LOOP_EFFECT);
    copy->SetPosition(m_pos);
    copy->SetState(EMITTER_RUNNING);
}

void TurnSquare::StopEffect() {
    if (m_emitter == -1) return;
    MP_Manager::GetInstance().DeleteEmitter(m_emitter);
    m_emitter = -1;
}

void TurnSquare::RenderEffect() {
    if (m_emitter == -1) return;
    if (MP_Emitter* emitter = MP_Manager::GetInstance().GetEmitter(m_emitter)) emitter->Render();
}

// ---------------------------------------------------------------------------------------------------------------
// TurnButton
// ---------------------------------------------------------------------------------------------------------------

TurnButton::TurnButton(const SquareInfo& info, const std::vector<TurnSquare*>& squares, float sqSize,
                       Sprite* sprite)
    : m_squares(squares),
      m_sprite(sprite),
      m_pos(info.pos),
      m_size(info.size),
      m_sqSize(sqSize),
      m_scale(ScaleFor(sprite, info.size)),
      m_baseScale(m_scale),
      m_info(info) {}

TurnButton::TurnButton(const SquareInfo& info, const std::vector<TurnSquare*>& squares, float sqSize,
                       std::unique_ptr<Sprite> ownSprite)
    : TurnButton(info, squares, sqSize, ownSprite.get()) {
    m_ownSprite = std::move(ownSprite);
}

TurnButton::~TurnButton() = default;

bool TurnButton::HitTest(const Vector2& point) const {
    Rect area;
    area.SetCentreSize(m_pos, m_size, m_size);
    return area.TestPoint(point);
}

// A non-working button consumes the click without moving anything; a failed Turn returns false so
// the click is not taken.
bool TurnButton::Press(const Vector2& point) {
    if (!HitTest(point)) return false;
    if (!IsWorking()) return true;
    if (!Turn(true)) return false;
    m_pressElapsed = 0.0f;
    m_pressState = 1;
    return true;
}

bool TurnButton::Turn(bool animate) {
    // The four places around the centre, in the order they are matched: top-left, bottom-left, top-right,
    // bottom-right.
    enum { TOP_LEFT, BOTTOM_LEFT, TOP_RIGHT, BOTTOM_RIGHT, PLACES };
    // ring is the squared distance from the centre to each corner place. With sqSize 128, h is 64,
    // places sit 64 away on each axis, and ring is 8192. A square counts only within 1 of that
    // ring and less than 1 pixel from a place.
    const float h = m_sqSize * 0.5f;
    const Vector2 places[PLACES] = {
        {m_pos.x - h, m_pos.y - h}, {m_pos.x - h, m_pos.y + h}, {m_pos.x + h, m_pos.y - h}, {m_pos.x + h, m_pos.y + h}};
    const float ring = m_sqSize * m_sqSize * 0.5f;

    TurnSquare* found[PLACES] = {};
    for (TurnSquare* square : m_squares) {
        // A square on its way is in no place yet: turning it again before it arrives would send two squares
        // to one place and leave another empty for good.
        if (square->IsMoving()) continue;
        if (std::fabs(ring - DistanceSq(square->GetPos(), m_pos)) >= 1.0f) continue;
        for (int place = 0; place < PLACES; ++place) {
            if (DistanceSq(square->GetPos(), places[place]) < 1.0f) {
                found[place] = square;
                break;
            }
        }
    }
    for (const TurnSquare* square : found)
        if (!square) return false;

    // All four positions are read before any MoveTo, because a move without animation changes the
    // position at once and later moves would read an already moved square.
    const Vector2 topLeft = found[TOP_LEFT]->GetPos();
    const Vector2 bottomLeft = found[BOTTOM_LEFT]->GetPos();
    const Vector2 topRight = found[TOP_RIGHT]->GetPos();
    const Vector2 bottomRight = found[BOTTOM_RIGHT]->GetPos();
    found[TOP_LEFT]->MoveTo(bottomLeft, animate);
    found[BOTTOM_LEFT]->MoveTo(bottomRight, animate);
    found[BOTTOM_RIGHT]->MoveTo(topRight, animate);
    found[TOP_RIGHT]->MoveTo(topLeft, animate);
    return true;
}

// State 1 shrinks the scale by 0.05 over m_pressDuration and state 2 grows it back, each ending on
// one frame that sets the exact scale. Example: base 0.5 falls to 0.45 in 0.25 s and returns in
// another 0.25 s.
void TurnButton::Update(float dt) {
    if (m_pressState == 1) {
        if (m_pressElapsed >= m_pressDuration) {
            m_scale = m_baseScale - PRESS_SHRINK;
            m_pressState = 2;
            m_pressElapsed = 0.0f;
        } else {
            m_scale = m_baseScale - (m_pressElapsed / m_pressDuration) * PRESS_SHRINK;
            m_pressElapsed += dt;
        }
    } else if (m_pressState == 2) {
        if (m_pressElapsed >= m_pressDuration) {
            m_scale = m_baseScale;
            m_pressState = 0;
            m_pressElapsed = 0.0f;
        } else {
            m_scale = (m_pressElapsed / m_pressDuration) * PRESS_SHRINK + (m_baseScale - PRESS_SHRINK);
            m_pressElapsed += dt;
        }
    }
}

void TurnButton::Render() {
    if (IsWorking() && m_sprite) m_sprite->RenderExAt(m_pos, 0.0f, m_scale, m_scale);
}

// Moves only the button; the squares it turns are not shifted with it.
void TurnButton::Shift(const Vector2& delta) {
    m_pos += delta;
    m_info.pos = m_pos;
}

} // namespace minigames
