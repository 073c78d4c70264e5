// The board's goal, which only a settings file with "Places" gives it: the pieces resting on their mounts, then
// (with a "Goal") the ball's run into the goal. The keys are read after the objects and written after them.
#include "minigames/channels/ChannelsBoard.h"

#include "actions/Actions.h"
#include "luaVM/LuaReaders.h"
#include "minigames/SettingsReader.h"
#include "minigames/SettingsText.h"

#include <algorithm>
#include <cmath>

namespace minigames {

namespace {

// A ball further than this off the screen's edges is lost.
constexpr float LOST_MARGIN = 40.0f;
// A run ends after this many world steps (30 s at one step a frame) even if the ball still rolls.
constexpr int MAX_RUN_STEPS = 30 * 60;
// Gravity from a settings file is kept within this many world units per second squared on each axis.
constexpr float MAX_GRAVITY = 2000.0f;

} // namespace

void ChannelsBoard::ReadGoal(lua_State* state) {
    std::vector<int> places;
    if (ReadSetting(state, "Places", places) && !places.empty()) {
        // One entry per piece at most; an entry outside the mounts (or below 0) can never be met.
        places.resize(std::min(places.size(), m_channels.size()));
        m_places = places;
    }
    std::vector<float> goal;
    if (ReadSetting(state, "Goal", goal) && goal.size() == 4) {
        m_goal = Rect(std::min(goal[0], goal[2]), std::min(goal[1], goal[3]), std::max(goal[0], goal[2]),
                      std::max(goal[1], goal[3]));
        m_hasGoal = true;
    }
    Vector2 gravity;
    if (ReadSetting(state, "Gravity", gravity) && std::isfinite(gravity.x) && std::isfinite(gravity.y)) {
        m_gravity = Vector2(std::clamp(gravity.x, -MAX_GRAVITY, MAX_GRAVITY),
                            std::clamp(gravity.y, -MAX_GRAVITY, MAX_GRAVITY));
        m_hasGravity = true;
        GetWorld().World().SetGravity(b2Vec2(m_gravity.x, m_gravity.y));
    }
    ReadSetting(state, "PlaceSound", m_placeSound);
}

std::string ChannelsBoard::GoalSettings() const {
    std::string text;
    if (!m_places.empty()) {
        std::string list;
        for (int place : m_places) list += (list.empty() ? "" : ", ") + std::to_string(place);
        text += SettingsLine("Places", "{" + list + "}");
    }
    if (m_hasGoal) {
        text += SettingsLine("Goal", "{" + FormatFloat(m_goal.x1) + ", " + FormatFloat(m_goal.y1) + ", " +
                                         FormatFloat(m_goal.x2) + ", " + FormatFloat(m_goal.y2) + "}");
    }
    if (m_hasGravity) text += SettingsLine("Gravity", FormatPoint(m_gravity));
    if (!m_placeSound.empty()) text += SettingsLine("PlaceSound", QuoteString(m_placeSound, '"'));
    if (!text.empty()) text += "\n";
    return text;
}

void ChannelsBoard::CheckPlacement() {
    if (m_places.empty() || m_state != MINIGAME_PLAYING || m_running) return;
    std::vector<bool> taken(m_mounts.size(), false);
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        const Channel& channel = *m_channels[i];
        if (channel.kind != KIND_MOVABLE) continue;
        const int want = i < m_places.size() ? m_places[i] : 0;
        if (channel.mount < 0 || static_cast<std::size_t>(channel.mount) >= m_mounts.size()) return;
        if (want > 0 && channel.mount != want - 1) return;
        if (taken[static_cast<std::size_t>(channel.mount)]) return; // two pieces on one mount
        taken[static_cast<std::size_t>(channel.mount)] = true;
    }
    if (!m_hasGoal || !m_ball || !m_ball->body) {
        m_state = MINIGAME_SOLVED;
        return;
    }
    m_running = true;
    m_runSteps = 0;
    m_paused = false;
    m_ball->body->SetAwake(true);
}

void ChannelsBoard::FollowBall() {
    if (!m_running || !m_ball || !m_ball->body) return;
    ++m_runSteps;
    m_ball->screenPos = WorldToScreen(m_ball->body->GetPosition());
    const Vector2 at = m_ball->screenPos;
    if (m_goal.TestPoint(at)) {
        // The ball stays where it reached the goal, for the player to see.
        m_state = MINIGAME_SOLVED;
        m_running = false;
        m_paused = true;
        return;
    }
    const bool lost = at.x < -LOST_MARGIN || at.x > 1024.0f + LOST_MARGIN || at.y < -LOST_MARGIN ||
                      at.y > 768.0f + LOST_MARGIN || !std::isfinite(at.x) || !std::isfinite(at.y);
    if (lost || !m_ball->body->IsAwake() || m_runSteps >= MAX_RUN_STEPS) StopBall();
}

void ChannelsBoard::StopBall() {
    m_running = false;
    m_paused = true;
    if (!m_ball || !m_ball->body) return;
    m_ball->body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    m_ball->body->SetAngularVelocity(0.0f);
    GetWorld().PlaceBody(m_ball->body, b2Vec2(m_ball->startPos.x, m_ball->startPos.y), 0.0f);
    m_ball->screenPos = WorldToScreen(m_ball->body->GetPosition());
}

} // namespace minigames
