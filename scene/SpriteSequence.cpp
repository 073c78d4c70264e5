/*
 * Plays a list of named sprites as a frame animation stepped at a fixed interval. The constructor
 * keeps the names and the interval. Load turns the names into sprites through the resource
 * manager, PlayForward and PlayBackward choose the direction, state and start frame, Update
 * advances at most one frame each time the clock reaches the interval, and Render draws the
 * current frame. Load has to run before playing, because playing and updating only see loaded
 * frames.
 */
#include "scene/SpriteSequence.h"

#include "luaVM/LuaReaders.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"

namespace {
// A description names at most this many frames; the rest are left out.
constexpr std::size_t MAX_FRAMES = 1024;
} // namespace

SpriteSequence::SpriteSequence(std::vector<std::string> names, float fps)
    : m_interval(fps > 0.0f ? 1.0f / fps : 0.0f), m_names(std::move(names)) {
    if (m_names.size() > MAX_FRAMES) m_names.resize(MAX_FRAMES);
}

void SpriteSequence::Load(ResourceManager* resources) {
    m_frames.clear();
    if (!resources) return;
    for (const std::string& name : m_names) {
        Sprite* frame = resources->GetSprite(name.c_str());
        if (!frame) continue;
        frame->SetHotSpot(frame->GetWidth() / 2.0f, frame->GetHeight() / 2.0f);
        m_frames.push_back(frame);
    }
    // The last frame becomes current, because a backward play starts there. Load leaves m_active
    // as it was.
    if (!m_frames.empty()) SetFrame(GetFrameCount() - 1);
}

void SpriteSequence::SetFrame(int index) {
    m_frame = index;
    // An out-of-range index is still stored, so Render draws nothing. Only a valid frame moves the
    // draw position: a 64x32 frame gives (32, 16).
    if (index < 0 || index >= GetFrameCount()) return;
    m_drawPos = Vector2(m_frames[index]->GetWidth() / 2.0f, m_frames[index]->GetHeight() / 2.0f);
}

void SpriteSequence::PlayBackward(bool active) {
    m_active = active;
    if (!active) return;
    m_clock = 0.0f;
    m_mode = BACKWARD;
    // Without frames there is nothing to play: done at once.
    m_state = m_frames.empty() ? DONE : RUNNING;
    // With no frames the index is 0, and Render rejects it because the count is 0.
    SetFrame(m_frames.empty() ? 0 : GetFrameCount() - 1);
}

void SpriteSequence::PlayForward() {
    SetFrame(0);
    m_clock = 0.0f;
    m_mode = FORWARD;
    m_active = !m_frames.empty();
    m_state = m_frames.empty() ? DONE : RUNNING;
}

void SpriteSequence::Update(float dt) {
    if (m_state != RUNNING) return;
    m_clock += dt;
    if (m_clock < m_interval) return;
    // The clock restarts at 0 instead of keeping the remainder, so a long dt still moves only one
    // frame.
    m_clock = 0.0f;
    if (m_mode == BACKWARD) {
        // Down to the first frame, which stays shown.
        if (m_frame > 0) SetFrame(m_frame - 1);
        // A single-frame backward play starts at frame 0 and becomes DONE on its first step.
        if (m_frame <= 0) m_state = DONE;
    } else if (m_frame + 1 < GetFrameCount()) {
        SetFrame(m_frame + 1);
    } else {
        // Past the last frame the curtain hides.
        m_active = false;
        m_state = DONE;
    }
}

void SpriteSequence::Render() {
    if (!m_active || m_frame < 0 || m_frame >= GetFrameCount()) return;
    m_frames[m_frame]->RenderAt(m_drawPos);
}

namespace gui {
std::unique_ptr<ISpriteSequence> LuaToSpriteSequence(lua_State* state) {
    if (!IsLuaTable(state, -1)) return nullptr;
    std::vector<std::string> names;
    float fps = 0.0f;
    // If either field fails to read, no curtain is made.
    if (!GetLuaField(state, -1, "names", names) || !GetLuaField(state, -1, "fps", fps)) return nullptr;
    return std::make_unique<SpriteSequence>(std::move(names), fps);
}
} // namespace gui
