/*
 * Runs the clock puzzle. The constructor reads the settings, builds one ClockArrow per name in
 * "Arrows" about the configured centre and sets their start angles; SaveSettings writes the same
 * keys back. A press grabs a hand, and Update turns it by the vertical distance dragged since the
 * press. Each release compares the hands named HOUR_HAND and MINUTE_HAND with their targets,
 * snapping them and marking the game solved when they are close enough.
 */
#include "minigames/clock/ClockGame.h"

#include "actions/Actions.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"
#include "minigames/MiniGameFactory.h"
#include "minigames/SettingsReader.h"
#include "minigames/SettingsText.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineRandom.h"

#include <algorithm>
#include <cmath>

namespace minigames {

namespace {

constexpr int CLOCK_TYPE = 10;
static_assert(MiniGameTypeNames[CLOCK_TYPE] == "Clock");
constexpr const char* HOUR_HAND = "ArrowSmall";
constexpr const char* MINUTE_HAND = "ArrowBig";

} // namespace

ModeClock::ModeClock(LuaVM& settings, Font* font, StringTable* /*strings*/) : m_font(font) {
    // Settings come first, because the hands need m_resources and m_centre, and the loops below
    // need the start angles and Mix.
    ReadSettings(settings);
    std::vector<std::string> names;
    ReadSetting(settings.GetState(), "Arrows", names);
    m_arrows.reserve(names.size());
    for (const std::string& name : names)
        m_arrows.push_back(std::make_unique<ClockArrow>(m_resources.get(), name, m_centre));
    // A hand of any other name keeps angle 0 unless Mix is set.
    for (auto& arrow : m_arrows) {
        if (arrow->GetName() == HOUR_HAND) arrow->SetAngle(m_startAngles.x);
        if (arrow->GetName() == MINUTE_HAND) arrow->SetAngle(m_startAngles.y);
    }
    if (m_mix)
        for (auto& arrow : m_arrows) arrow->SetAngle(static_cast<float>(RandomInt(0, 360)));
    ReportMissingHands();
}

void ModeClock::ReportMissingHands() const {
    // Only the hands of these two names are tested on a release: without them the clock is never solved.
    const std::pair<const char*, bool> hands[] = {{HOUR_HAND, true}, {MINUTE_HAND, !m_oneArrow}};
    for (const auto& [hand, tested] : hands) {
        if (!tested) continue;
        const bool found = std::any_of(m_arrows.begin(), m_arrows.end(),
                                       [hand](const auto& arrow) { return arrow->GetName() == hand; });
        if (found) continue;
        EngineRef engine;
        engine->System_Log("%s: Arrows names no hand \"%s\", so the clock cannot be solved",
                           SettingsFileName().c_str(), hand);
    }
}

ModeClock::~ModeClock() = default;

void ModeClock::ReadSettings(LuaVM& settings) {
    m_resources = LoadKindResources(settings, m_resourcePath);
    lua_State* L = settings.GetState();
    // The tolerance is folded into 0 up to 180 degrees: -190 gives fmod -10, then fabs gives 10.
    if (ReadSetting(L, "Angle", m_tolerance)) m_tolerance = std::fabs(std::fmod(m_tolerance, 180.0f));
    ReadSetting(L, "Speed", m_speed);
    ReadSetting(L, "CenterOfRings", m_centre);
    ReadSetting(L, "HourComplete", m_hourComplete);
    ReadSetting(L, "MinuteComplete", m_minuteComplete);
    ReadSetting(L, "StartAngles", m_startAngles);
    // Only a value of exactly 1 sets a flag; any other number read clears it, and a missing key
    // keeps false.
    int flag = 0;
    if (ReadSetting(L, "Mix", flag)) m_mix = flag == 1;
    flag = 0;
    if (ReadSetting(L, "OneArrow", flag)) m_oneArrow = flag == 1;
}

int ModeClock::GetType() { return CLOCK_TYPE; }

void ModeClock::Skip() { m_state = MINIGAME_SKIPPED; }

std::string ModeClock::SaveSettings() {
    std::string out = SettingsHeader("Clock", '\'', m_resourcePath, '\'', true);
    const std::pair<const char*, std::string> lines[] = {
        {"Angle", FormatFloat(std::fabs(std::fmod(m_tolerance, 180.0f)))},
        {"StartAngles", FormatPoint(m_startAngles)},
        {"Speed", FormatFloat(m_speed)},
        {"CenterOfRings", FormatPoint(m_centre)},
        {"HourComplete", FormatFloat(m_hourComplete)},
        {"MinuteComplete", FormatFloat(m_minuteComplete)},
        {"Mix", m_mix ? "1" : "0"},
        {"OneArrow", m_oneArrow ? "1" : "0"},
    };
    for (const auto& [key, value] : lines) out += SettingsLine(key, value) + "\n";
    // The names are written one quoted name per tab-indented line, with commas between, which is
    // how the constructor reads them back into hands.
    out += "Arrows =\n{\n";
    for (std::size_t i = 0; i < m_arrows.size(); ++i) {
        out += "\t" + QuoteString(m_arrows[i]->GetName(), '\'');
        if (i + 1 < m_arrows.size()) out += ",";
        out += "\n";
    }
    out += "}\n";
    return out;
}

// ---- play ----

void ModeClock::OnLButtonDown(const Vector2& cursor) {
    // The first hand in list order with an opaque pixel under the cursor is grabbed. Its angle and
    // the cursor's height become the origin that Update measures the drag from.
    for (std::size_t i = 0; i < m_arrows.size(); ++i) {
        if (!m_arrows[i]->HitTest(cursor)) continue;
        m_dragging = true;
        m_dragIndex = static_cast<int>(i);
        m_dragStartAngle = m_arrows[i]->GetAngle();
        m_dragStartY = cursor.y;
        return;
    }
}

void ModeClock::Update(float /*dt*/, const Vector2& cursor) {
    if (m_state != MINIGAME_PLAYING) return;
    if (m_dragging && m_dragIndex >= 0 && m_dragIndex < static_cast<int>(m_arrows.size())) {
        // Dragging down turns the hand clockwise, up counter-clockwise.
        float angle = std::fmod(m_dragStartAngle - (m_dragStartY - cursor.y) * m_speed, 360.0f);
        // fmod keeps the sign, so a negative result is moved up. With start 10, speed 1 and the
        // cursor 40 pixels above the press point, 10 - 40 = -30 becomes 330.
        if (angle < 0.0f) angle += 360.0f;
        m_arrows[m_dragIndex]->SetAngle(angle);
        actions::SetCursor("handForItem");
        return;
    }
    for (const auto& arrow : m_arrows) {
        if (arrow->HitTest(cursor)) {
            actions::SetCursor("hand");
            return;
        }
    }
}

void ModeClock::OnLButtonUp(const Vector2& /*cursor*/) {
    // Every release ends a drag and tests for a solution, even when no drag came before it or Skip
    // was called.
    m_dragging = false;
    const bool hourNear = AnyNear(HOUR_HAND, m_hourComplete);
    if (m_oneArrow) {
        if (!hourNear) return;
        // Every hand of that name snaps to the target, though one near hand was enough to pass.
        SnapHands(HOUR_HAND, m_hourComplete);
        m_state = MINIGAME_SOLVED;
        return;
    }
    if (hourNear && AnyNear(MINUTE_HAND, m_minuteComplete)) {
        SnapHands(HOUR_HAND, m_hourComplete);
        SnapHands(MINUTE_HAND, m_minuteComplete);
        m_state = MINIGAME_SOLVED;
    }
}

bool ModeClock::NearTarget(float angle, float target) const {
    // The gap is taken the shorter way round. For 355 against 3, the first step gives 352, which
    // becomes 8; that is not near with the default tolerance of 5. Because the test is strict, a
    // tolerance of 0 matches nothing.
    float distance = std::fmod(std::fabs(angle - target), 360.0f);
    if (distance > 180.0f) distance = 360.0f - distance;
    return distance < m_tolerance;
}

bool ModeClock::AnyNear(const char* name, float target) const {
    for (const auto& arrow : m_arrows)
        if (arrow->GetName() == name && NearTarget(arrow->GetAngle(), target)) return true;
    return false;
}

void ModeClock::SnapHands(const char* name, float target) {
    for (auto& arrow : m_arrows)
        if (arrow->GetName() == name) arrow->SetAngle(target);
}

void ModeClock::Render() {
    // Hands later in "Arrows" are drawn over earlier ones.
    for (auto& arrow : m_arrows) arrow->Render();
}

std::unique_ptr<MiniGame> MakeClockGame(LuaVM& settings, Font* font, StringTable* strings) {
    return std::make_unique<ModeClock>(settings, font, strings);
}

} // namespace minigames
