#include "minigames/pipes/PipesSquare.h"

#include "common/MathUtil.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineRandom.h"

#include <cmath>

namespace minigames {

namespace {

constexpr float TURN_DURATION = 0.3f;
constexpr float QUARTER_TURN = 90.0f;
// How far from the centre the side markers of the layout editor sit, as a share of the side.
constexpr float MARKER_OFFSET = 0.4f;
constexpr float MARKER_SIZE = 3.0f;

struct TypeSides {
    std::array<int, PIPE_SIDES> closed;
    int openCount;
};

// Open sides (0) of each type before any turn.
constexpr TypeSides TYPE_SIDES[PIPE_TYPE_COUNT] = {
    {{1, 1, 1, 1}, 0}, // wall
    {{0, 0, 0, 0}, 4}, // cross
    {{0, 1, 1, 0}, 2}, // corner
    {{0, 1, 0, 1}, 2}, // straight
    {{0, 1, 0, 0}, 3}, // T
    {{1, 0, 1, 1}, 1}, // source
    {{1, 1, 1, 0}, 1}, // target
};

// The immediate anticlockwise quarter turns that a whole angle in degrees stands for when a type is applied.
int QuarterTurnsOf(int wholeAngle) {
    if (wholeAngle == 90 || wholeAngle == -270) return 3;
    if (wholeAngle == 180 || wholeAngle == -180) return 2;
    if (wholeAngle == -90 || wholeAngle == 270) return 1;
    return 0;
}

// The turns a stored entry angle gives when a piece is built from it (see the constructor).
int TurnsWhenRead(float storedAngle) {
    return QuarterTurnsOf(WholeBound(std::fmod(storedAngle, 180.0f)));
}

} // namespace

PipeSquare::PipeSquare(const PipeSquareInfo& info, float size, ResourceManager* resources,
                       const std::vector<std::string>& sprites, bool scramble)
    : m_pos(info.pos), m_size(size), m_type(info.type), m_froze(info.froze != 0), m_info(info),
      m_resources(resources) {
    // Stored angles are reduced by 180, not 360: the layouts were made against this reading, so 270 stands
    // for 90 and 180 for 0.
    m_angle = std::fmod(info.angle, 180.0f);
    ApplyType(info.type, sprites);
    if (scramble && !m_froze && m_type != PIPE_SOURCE && m_type != PIPE_TARGET) {
        const int turns = RandomInt(0, 8);
        for (int i = 0; i < turns; ++i) Turn(false, true);
    }
}

void PipeSquare::ApplyType(int type, const std::vector<std::string>& sprites) {
    m_type = type;
    m_info.type = type; // so that the layout editor's type changes are written back

    // Pictures: positions 2k (filled) and 2k + 1 (empty) of the list for type k; a list too short for the type
    // gives no names, so the pictures stay as they are.
    if (!sprites.empty() && m_resources && type >= 0 && type < PIPE_TYPE_COUNT) {
        std::string filledName, emptyName;
        const std::size_t index = static_cast<std::size_t>(type) * 2;
        if (type != PIPE_WALL && index + 1 < sprites.size()) {
            filledName = sprites[index];
            emptyName = sprites[index + 1];
        }
        if (!filledName.empty() && !emptyName.empty()) {
            m_filledSprite = m_resources->GetSprite(filledName.c_str());
            m_emptySprite = m_resources->GetSprite(emptyName.c_str());
            if (m_filledSprite && m_filledSprite->width > 0.0f) {
                const float scale = m_size / m_filledSprite->width;
                m_scale = {scale, scale};
            }
            for (Sprite* sprite : {m_filledSprite, m_emptySprite})
                if (sprite) sprite->SetHotSpot(sprite->width * 0.5f, sprite->height * 0.5f);
        }
    }

    // Open sides; a type outside the table has none.
    if (type >= 0 && type < PIPE_TYPE_COUNT) {
        m_closed = TYPE_SIDES[type].closed;
        m_openCount = TYPE_SIDES[type].openCount;
    } else {
        m_closed = {1, 1, 1, 1};
        m_openCount = 0;
    }

    // Snap the angle to whole quarter turns, turning the open sides with it.
    const int turns = QuarterTurnsOf(WholeBound(m_angle));
    m_angle = 0.0f;
    m_layoutTurns = 0;
    for (int i = 0; i < turns; ++i) Turn(false, true);
}

void PipeSquare::ClearPictures() {
    m_filledSprite = nullptr;
    m_emptySprite = nullptr;
}

void PipeSquare::Turn(bool clockwise, bool immediate) {
    m_turnFrom = m_angle;
    m_turnTo = clockwise ? m_angle + QUARTER_TURN : m_angle - QUARTER_TURN;
    m_turnElapsed = 0.0f;
    m_turnDuration = TURN_DURATION;
    m_turning = 1;

    // Anticlockwise on the screen takes down to right, right to up, up to left, left to down.
    const std::array<int, PIPE_SIDES> old = m_closed;
    for (int side = 0; side < PIPE_SIDES; ++side)
        m_closed[side] = clockwise ? old[(side + 1) % PIPE_SIDES] : old[(side + PIPE_SIDES - 1) % PIPE_SIDES];

    if (immediate) {
        m_turning = 0;
        m_angle = m_turnTo;
        m_info.angle = m_turnTo;
        m_layoutTurns = (m_layoutTurns + (clockwise ? 3 : 1)) % 4;
    }
}

bool PipeSquare::UpdateTurn(float dt) {
    if (m_turning != 1) return false;
    if (m_turnElapsed < m_turnDuration) {
        const float t = m_turnElapsed / m_turnDuration;
        m_angle = t * m_turnTo + (1.0f - t) * m_turnFrom;
        m_turnElapsed += dt;
        return false;
    }
    m_turning = 0;
    m_angle = m_turnTo;
    if (m_angle < 0.0f)
        m_angle += 360.0f;
    else if (m_angle > 270.0f)
        m_angle -= 360.0f;
    return true;
}

bool PipeSquare::Contains(const Vector2& point) const {
    Rect area;
    area.SetCentreSize(m_pos, m_size, m_size);
    return area.TestPoint(point);
}

bool PipeSquare::CanPlayerTurn() const {
    return m_type >= PIPE_CROSS && m_type <= PIPE_T && m_turning == 0 && !m_froze;
}

void PipeSquare::Render(Sprite* frozePicture) const {
    Sprite* picture = (m_filled && m_filledSprite) ? m_filledSprite : m_emptySprite;
    if (picture) picture->RenderExAt(m_pos, DegToRad(m_angle), m_scale.x, m_scale.y);
    if (m_froze && frozePicture) frozePicture->RenderAt(m_pos);
}

void PipeSquare::EditRender(Sprite* frozePicture) const {
    EngineRef engine;
    if (m_emptySprite) m_emptySprite->RenderExAt(m_pos, DegToRad(m_angle), m_scale.x, m_scale.y);
    if (m_hovered && engine.get())
        engine->Gfx_RenderRect(m_pos.x, m_pos.y, m_size, m_size, ColorRGB(1, 0, 1, 1).GetHWColor());
    if (m_froze && frozePicture) frozePicture->RenderAt(m_pos);
    if (!engine.get()) return;

    const float offset = MARKER_OFFSET * m_size;
    const Vector2 markers[PIPE_SIDES] = {{0.0f, offset}, {offset, 0.0f}, {0.0f, -offset}, {-offset, 0.0f}};
    const std::uint32_t closedColor = ColorRGB(0, 1, 0, 1).GetHWColor();
    const std::uint32_t openColor = ColorRGB(1, 0, 0, 1).GetHWColor();
    for (int side = 0; side < PIPE_SIDES; ++side) {
        const Vector2 at = m_pos + markers[side];
        engine->Gfx_RenderRect(at.x, at.y, MARKER_SIZE, MARKER_SIZE, m_closed[side] ? closedColor : openColor);
    }
}

void PipeSquare::Move(const Vector2& delta) {
    m_pos += delta;
    m_info.pos += delta;
}

void PipeSquare::ToggleFroze() {
    m_froze = !m_froze;
    m_info.froze = m_froze ? 1 : 0;
}

float PipeSquare::SettingsAngle() const {
    // The reader reduces angles by 180, so -270 (where three immediate turns from 90 end) would come back as
    // -90, the opposite way round. Such angles are written as the value the reader turns into the same
    // orientation. A half turn has no such value (180 and -180 read as 0); it is written as 180.
    if (TurnsWhenRead(m_info.angle) == m_layoutTurns) return m_info.angle;
    constexpr float CANONICAL[4] = {0.0f, -90.0f, 180.0f, 90.0f};
    return CANONICAL[m_layoutTurns];
}

} // namespace minigames
