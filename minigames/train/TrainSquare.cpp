#include "minigames/train/TrainSquare.h"

#include "actions/Actions.h"
#include "common/MathUtil.h"
#include "media/Sprite.h"
#include "minigames/train/TrainGame.h"

#include <cmath>

namespace minigames {

namespace {

constexpr float PULSE_RATE = 6.2831855f; // one pulse a second, radians per second
constexpr float PULSE_DEPTH = 0.025f;
constexpr float MARKER_OFFSET = 0.4f;    // editor side markers, in tile sides from the centre
constexpr float MARKER_SIZE = 4.0f;
constexpr std::uint32_t FRAME_COLOR = 0xFFFFFFFF;
constexpr std::uint32_t OPEN_COLOR = 0xFF00FF00;
constexpr std::uint32_t CLOSED_COLOR = 0xFFFF0000;

// Angles are whole quarter turns; anything past a full turn comes back into 0..359.
float WrapAngle(float degrees) {
    while (degrees > 359.0f) degrees -= 360.0f;
    return degrees;
}

} // namespace

std::array<int, 4> TrainTileExits(int type, int rotateType) {
    // Openings up, right, down, left for each orientation of each track type.
    static constexpr int EXITS[4][4][4] = {
        {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, // start: left, up, right, down
        {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, // finish
        {{0, 1, 0, 1}, {1, 0, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 0}}, // straight: left + right, up + down
        {{0, 0, 1, 1}, {1, 0, 0, 1}, {1, 1, 0, 0}, {0, 1, 1, 0}}, // curve: left + down, left + up, up + right, ...
    };
    if (!IsTrainTrackType(type)) return {0, 0, 0, 0};
    const int turn = ((rotateType % 4) + 4) % 4;
    const int* row = EXITS[type][turn];
    return {row[0], row[1], row[2], row[3]};
}

Vector2 TrainDirectionStep(int direction) {
    switch (direction) {
    case TRAIN_UP: return {0.0f, -1.0f};
    case TRAIN_RIGHT: return {1.0f, 0.0f};
    case TRAIN_DOWN: return {0.0f, 1.0f};
    case TRAIN_LEFT: return {-1.0f, 0.0f};
    default: return {};
    }
}

TrainSquare::TrainSquare(ModeTrain& owner, int index, const Vector2& pos, float size) : m_owner(owner) {
    // The grid place is known from the start, so a tile that gets no settings entry still finds its neighbours.
    m_info.index = index;
    m_info.pos = pos;
    m_info.size = size;
    m_rect.SetCentreSize(pos, size, size);
    TakeSprite();
}

TrainSquare::~TrainSquare() = default;

void TrainSquare::SetInfo(const TrainSquareInfo& info, int index) {
    const Vector2 pos = m_info.pos;
    const Vector2 scale = m_info.scale;
    const Vector2 baseScale = m_info.baseScale;
    const float size = m_info.size;
    m_info = info;
    m_info.pos = pos;
    m_info.scale = scale;
    m_info.baseScale = baseScale;
    m_info.size = size;
    // An orientation outside 0..3 would pick no row of the openings table: it counts in whole quarter turns.
    m_info.rotateType = ((m_info.rotateType % 4) + 4) % 4;
    m_info.angle = 90.0f * static_cast<float>(m_info.rotateType);
    m_info.exits = TrainTileExits(m_info.type, m_info.rotateType);
    m_info.index = index;
    TakeSprite();
}

void TrainSquare::SetType(int type) {
    m_info.type = type;
    m_info.exits = TrainTileExits(m_info.type, m_info.rotateType);
    TakeSprite();
}

void TrainSquare::TakeSprite() {
    m_sprite.reset();
    m_info.baseScale = {1.0f, 1.0f};
    if (const Sprite* source = m_owner.FindTileSprite(m_info.type)) {
        m_sprite = std::make_unique<Sprite>(*source);
        m_sprite->SetHotSpot(m_sprite->width * 0.5f, m_sprite->height * 0.5f);
        if (m_sprite->width > 0.0f) m_info.baseScale.x = m_info.size / m_sprite->width;
        if (m_sprite->height > 0.0f) m_info.baseScale.y = m_info.size / m_sprite->height;
    }
    m_info.scale = m_info.baseScale;
}

void TrainSquare::Update(float dt, const Vector2& cursor) {
    m_info.scale = m_info.baseScale;
    if (!m_info.rotating) {
        if (m_rect.TestPoint(cursor) && IsTurnable() && m_info.occupied == 0) {
            Engine* engine = m_owner.GetEngine();
            const float pulse = engine ? std::sin(engine->Timer_GetTime() * PULSE_RATE) * PULSE_DEPTH : 0.0f;
            m_info.scale = m_info.baseScale + Vector2(pulse, pulse);
        }
    } else if (m_info.turnElapsed < m_info.turnDuration) {
        const float k = m_info.turnElapsed / m_info.turnDuration;
        m_info.angle = m_info.turnFrom + (m_info.turnTo - m_info.turnFrom) * k;
        m_info.turnElapsed += dt;
    } else {
        FinishTurn();
    }
    m_cursor = cursor;
}

void TrainSquare::FinishTurn() {
    m_info.angle = WrapAngle(m_info.turnTo);
    m_info.rotating = false;
    m_info.rotateType = (m_info.rotateType + 1) % 4;
    m_info.exits = TrainTileExits(m_info.type, m_info.rotateType);
}

bool TrainSquare::TryTurn() {
    if (!IsTurnable() || m_info.occupied != 0 || m_info.rotating || !m_rect.TestPoint(m_cursor)) return false;
    m_info.rotating = true;
    m_info.turnElapsed = 0.0f;
    m_info.turnFrom = m_info.angle;
    m_info.turnTo = m_info.angle + 90.0f;
    actions::PlayEffectSound(m_owner.GetSoundRotate(), false);
    return true;
}

void TrainSquare::TurnInstantly() {
    m_info.angle = WrapAngle(m_info.angle + 90.0f);
    m_info.rotateType = (m_info.rotateType + 1) % 4;
    m_info.exits = TrainTileExits(m_info.type, m_info.rotateType);
    if (m_info.rotating) {
        // A turn under way ends a quarter further on, so its end angle still matches the orientation.
        m_info.turnFrom += 90.0f;
        m_info.turnTo += 90.0f;
    }
}

void TrainSquare::Move(const Vector2& delta) {
    m_info.pos += delta;
    m_rect.SetCentreSize(m_info.pos, m_info.size, m_info.size);
}

void TrainSquare::Render() {
    if (!m_sprite) return;
    m_sprite->RenderEx(m_info.pos.x, m_info.pos.y, DegToRad(m_info.angle), m_info.scale.x, m_info.scale.y);
}

void TrainSquare::EditRender() {
    Render();
    Engine* engine = m_owner.GetEngine();
    if (!engine) return;
    const Vector2& c = m_info.pos;
    engine->Gfx_RenderRect(c.x, c.y, m_info.size, m_info.size, FRAME_COLOR);
    for (int side = TRAIN_UP; side <= TRAIN_LEFT; ++side) {
        const Vector2 marker = c + TrainDirectionStep(side) * (m_info.size * MARKER_OFFSET);
        engine->Gfx_RenderRect(marker.x, marker.y, MARKER_SIZE, MARKER_SIZE, IsOpen(side) ? OPEN_COLOR : CLOSED_COLOR);
    }
}

} // namespace minigames
