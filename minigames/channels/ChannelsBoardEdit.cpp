// The board's layout-editing operations (selection, dragging, the editing keys, the debug view) and its
// settings writer. Nothing in the runtime calls the Edit* operations; a layout editor does.
#include "minigames/channels/ChannelsBoard.h"

#include "common/MathUtil.h"
#include "media/Font.h"
#include "media/Sprite.h"
#include "minigames/SettingsText.h"

#include <algorithm>

namespace minigames {

namespace {
// Indentation of the written settings.
constexpr char TAB = '\t';

// Editing-key values.
constexpr float NEW_BALL_RESTITUTION = 0.2f;
constexpr float NEW_BALL_FRICTION = 0.75f;
constexpr float NEW_BALL_DENSITY = 1025.0f;
constexpr float NEW_BALL_RADIUS = 10.0f;
constexpr float NEW_PIECE_RESTITUTION = 0.2f;
constexpr float NEW_PIECE_FRICTION = 0.3f;
constexpr float NEW_PIECE_DENSITY = 25.0f;
// Bounds of a piece's half length under the resize keys, so a piece is 20 to 200 long.
constexpr float MIN_HALF_LENGTH = 10.0f;
constexpr float MAX_HALF_LENGTH = 100.0f;
// Bounds of a held piece's restitution under the 9 and 0 keys.
constexpr float MIN_RESTITUTION = 0.1f;
constexpr float MAX_RESTITUTION = 1.5f;
// Letter keys are compared as upper-case character codes.
constexpr int KEY_C = 'C', KEY_P = 'P', KEY_I = 'I', KEY_R = 'R', KEY_E = 'E';
constexpr int KEY_0 = '0', KEY_2 = '2', KEY_3 = '3', KEY_4 = '4', KEY_9 = '9';

// The two field lines of a record, each with `indent` in front.
std::string RecordLines(const ChannelsBoard::DekoratorDesc& d, const std::string& indent) {
    // The keys and their order match ReadDekoratorDesc, so a written record reads back whole;
    // "static" is written as 1 or 0 to match its check for 1.
    std::string text = indent + "restitut = " + FormatFloat(d.restitution) + ", friction = " +
                       FormatFloat(d.friction) + ", density = " + FormatFloat(d.density) +
                       ", radius = " + FormatFloat(d.radius) + ", angle = " + FormatFloat(d.angle) + ",\n";
    text += indent + "spriteName = " + QuoteString(d.spriteName, '\'') + ", pos = " + FormatPoint(d.pos) +
            ", size = " + FormatPoint(d.size) + ", bodyType = " + std::to_string(d.bodyType) +
            ", static = " + (d.isStatic ? "1" : "0") + "\n";
    return text;
}

// A list of records in element form, closed by "}" and an empty line.
std::string RecordList(const std::vector<ChannelsBoard::DekoratorDesc>& records) {
    std::string text = "{\n";
    for (std::size_t i = 0; i < records.size(); ++i) {
        text += std::string(1, TAB) + "{\n" + RecordLines(records[i], std::string(2, TAB)) + TAB + "}";
        // Every element but the last gets a trailing comma.
        text += i + 1 < records.size() ? ",\n" : "\n";
    }
    return text + "}\n\n";
}

// `value` moved by `delta` within [low, high]; a value already past the bound it moves towards stays.
float StepWithin(float value, float delta, float low, float high) {
    // Moving towards a bound stops at it: 10.5 - 1 with low 10 gives 10, while 9 - 1 stays 9; 9 +
    // 1 with high 100 still moves to 10.
    if (delta < 0.0f) return value > low ? std::max(value + delta, low) : value;
    return value < high ? std::min(value + delta, high) : value;
}

// An angle in degrees turned by `delta`; a full turn either way becomes 0.
float TurnAngle(float angle, float delta) {
    const float turned = angle + delta;
    // Anything at or past a full turn becomes 0 instead of wrapping: 350 + 20 gives 0, not 10.
    return turned >= 360.0f || turned <= -360.0f ? 0.0f : turned;
}
} // namespace

// ---- the settings writer ----

std::string ChannelsBoard::SaveSettings() {
    std::string text = SettingsHeader("Channels", '"', m_resourcePath, '"', true);

    DekoratorDesc ball = m_ball->desc;
    // The start point is written, not where the body now is, so a ball that ran in the world saves
    // where it began.
    ball.pos = m_ball->startPos;
    text += "--Ball settings\nBall =\n{\n" + RecordLines(ball, std::string(1, TAB)) + "}\n\n";

    std::vector<DekoratorDesc> channels;
    for (const auto& channel : m_channels) {
        DekoratorDesc desc = channel->desc;
        if (channel->body) {
            const b2Vec2 p = channel->body->GetPosition();
            // The body's world point, so a dragged piece is saved where it was left.
            desc.pos = Vector2(p.x, p.y);
        }
        // The shown angle is written, so a piece resting on a mount is saved turned to the mount's
        // angle.
        desc.angle = channel->angle;
        desc.isStatic = channel->kind == KIND_FIXED;
        channels.push_back(desc);
    }
    text += "--Channels settings\nChannels = \n" + RecordList(channels);

    std::vector<DekoratorDesc> mounts;
    for (const auto& mount : m_mounts) {
        // A mount is written as a whole record with default physics fields, because the reader
        // stops at the first missing field.
        DekoratorDesc desc;
        desc.pos = mount->pos;
        desc.size = mount->size;
        desc.angle = mount->angle;
        desc.spriteName = mount->spriteName;
        mounts.push_back(desc);
    }
    text += "--Mount settings\nMounts = \n" + RecordList(mounts);
    return text + GoalSettings();
}

// ---- editing view ----

void ChannelsBoard::EditRender() {
    // The debug drawing comes first so the sprites are drawn over it.
    if (m_debugView) m_world->DrawDebug();
    Render();
    if (!m_debugView || !m_font) return;
    if (m_held) m_font->PrintfBox(5, 5, 1024, 200, Font::ALIGN_LEFT, L"res: %.2f", m_held->desc.restitution);
    if (m_editedBall)
        m_font->PrintfBox(5, 5, 1024, 200, Font::ALIGN_LEFT, L"res: %.2f", m_editedBall->desc.restitution);
}

void ChannelsBoard::EditUpdate(float /*dt*/, const Vector2& cursor) {
    // The world steps only after the P key unpauses it.
    if (!m_paused) m_world->Step();
    const Vector2 delta = cursor - m_lastCursor;
    // One selection is served, in this order: held piece, edited ball, mount.
    if (m_held) {
        m_held->Move(delta);
    } else if (m_editedBall) {
        if (m_editedBall->body) {
            // The ball is placed at angle 0 and its start point follows it, so saving and the C
            // key use the new spot.
            const b2Vec2 p = m_editedBall->body->GetPosition() + b2Vec2(delta.x, -delta.y);
            m_world->PlaceBody(m_editedBall->body, p, 0.0f);
            m_editedBall->startPos = Vector2(p.x, p.y);
        }
    } else if (m_editedMount) {
        // A mount's position is a screen point, so the cursor's delta is added directly.
        m_editedMount->pos += delta;
    }
    m_lastCursor = cursor;
    // The ball is seen to fall and roll while the world runs.
    if (m_ball->sprite && m_ball->body) m_ball->screenPos = WorldToScreen(m_ball->body->GetPosition());
}

void ChannelsBoard::EditLButtonDown(const Vector2& cursor) {
    // Unlike play, any piece, fixed or movable, can be held; a mount is chosen only when no body
    // is under the cursor.
    Dekorator* picked = DekoratorAt(cursor);
    if (picked) {
        if (picked->kind == KIND_BALL)
            m_editedBall = static_cast<Ball*>(picked);
        else
            m_held = static_cast<Channel*>(picked);
        return;
    }
    m_editedMount = MountAt(cursor);
}

// Releasing drops every selection, with no snapping to mounts.
void ChannelsBoard::EditLButtonUp(const Vector2& /*cursor*/) {
    m_held = nullptr;
    m_editedBall = nullptr;
    m_editedMount = nullptr;
}

// ---- editing keys ----

void ChannelsBoard::TurnSelection(float degrees) {
    if (m_held) {
        // The remembered angle stays: only the shown angle and the body turn.
        m_held->angle = TurnAngle(m_held->angle, degrees);
        if (m_held->body) m_world->PlaceBody(m_held->body, m_held->body->GetPosition(), DegToRad(m_held->angle));
    } else if (m_editedMount) {
        m_editedMount->angle = TurnAngle(m_editedMount->angle, degrees);
    }
}

void ChannelsBoard::ResizeHeld(float delta) {
    if (!m_held) return;
    // Only the length changes; the thickness stays.
    m_held->desc.size.x = StepWithin(m_held->desc.size.x, delta, MIN_HALF_LENGTH, MAX_HALF_LENGTH);
    // A piece without a body is rebuilt at the world origin.
    const b2Vec2 position = m_held->body ? m_held->body->GetPosition() : b2Vec2(0.0f, 0.0f);
    // The body is rebuilt from the changed record so the new box takes effect.
    BuildChannelBody(*m_held, position, m_held->angle);
}

void ChannelsBoard::ChangeHeldRestitution(float delta) {
    if (!m_held) return;
    // Steps of 0.1 within [0.1, 1.5], then the body is rebuilt to carry the new value.
    m_held->desc.restitution = StepWithin(m_held->desc.restitution, delta, MIN_RESTITUTION, MAX_RESTITUTION);
    const b2Vec2 position = m_held->body ? m_held->body->GetPosition() : b2Vec2(0.0f, 0.0f);
    BuildChannelBody(*m_held, position, m_held->angle);
}

void ChannelsBoard::EditKeyDown(int key) {
    switch (key) {
    case KEY_C: {
        DekoratorDesc desc;
        desc.restitution = NEW_BALL_RESTITUTION;
        desc.friction = NEW_BALL_FRICTION;
        desc.density = NEW_BALL_DENSITY;
        desc.radius = NEW_BALL_RADIUS;
        // m_ball always exists, as the constructor always calls MakeBall; the new ball keeps the
        // old sprite and start point.
        desc.spriteName = m_ball->desc.spriteName;
        desc.pos = m_ball->startPos; // the new ball starts where the old one did
        desc.bodyType = 2;
        MakeBall(desc);
        break;
    }
    // A fixed piece 200 long and 8 thick at the world origin, using the last piece's sprite.
    case KEY_2: {
        DekoratorDesc desc;
        desc.size = Vector2(100.0f, 4.0f);
        desc.restitution = NEW_PIECE_RESTITUTION;
        desc.friction = NEW_PIECE_FRICTION;
        desc.density = NEW_PIECE_DENSITY;
        if (!m_channels.empty()) desc.spriteName = m_channels.back()->desc.spriteName;
        AddChannel(desc);
        break;
    }
    // Three movable pieces of half length 1024: one flat at (0, -384) and two upright at x = -512
    // and 512; their bodies are static.
    case KEY_3: {
        DekoratorDesc desc;
        desc.size = Vector2(1024.0f, 4.0f);
        desc.restitution = NEW_PIECE_RESTITUTION;
        desc.friction = NEW_PIECE_FRICTION;
        desc.density = NEW_PIECE_DENSITY;
        desc.isStatic = false;
        const struct {
            Vector2 pos;
            float angle;
        } frame[] = {{{0.0f, -384.0f}, 0.0f}, {{-512.0f, 0.0f}, 90.0f}, {{512.0f, 0.0f}, 90.0f}};
        for (const auto& side : frame) {
            desc.pos = side.pos;
            desc.angle = side.angle;
            AddChannel(desc);
        }
        break;
    }
    case KEY_4: {
        DekoratorDesc desc;
        // The new mount sits at the world origin point; without its sprite its size stays zero.
        desc.spriteName = "mount";
        desc.pos = Vector2(WORLD_ORIGIN_X, WORLD_ORIGIN_Y);
        // The new mount can be grabbed over its whole picture.
        if (Sprite* sprite = LookUpSprite(desc.spriteName)) desc.size = Vector2(sprite->width, sprite->height);
        AddMount(desc);
        break;
    }
    // Toggles world stepping for both Update and EditUpdate.
    case KEY_P: m_paused = !m_paused; break;
    case KEY_I: m_debugView = !m_debugView; break;
    case KEY_R: TurnSelection(1.0f); break;
    case KEY_E: TurnSelection(-1.0f); break;
    // Shrinks or grows the held piece by one unit of half length.
    case vk::MINUS: ResizeHeld(-1.0f); break;
    case vk::EQUALS: ResizeHeld(1.0f); break;
    case KEY_9: ChangeHeldRestitution(-0.1f); break;
    case KEY_0: ChangeHeldRestitution(0.1f); break;
    default: break;
    }
}

} // namespace minigames
