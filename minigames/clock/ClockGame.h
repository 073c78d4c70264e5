#pragma once
// The clock mini-game ("Clock"): the player turns the hands of a clock face by dragging them up or down; a
// release with the hour hand (and, unless only it counts, the minute hand) near its target solves the puzzle
// and snaps the hands onto their targets.

#include "minigames/clock/ClockArrow.h"
#include "minigames/MiniGame.h"

#include <memory>
#include <string>
#include <vector>

class Font;
class LuaVM;
class ResourceManager;
class StringTable;

namespace minigames {

class ModeClock : public MiniGame {
public:
    // Reads every setting from `settings` before it returns. The font is kept but not drawn with; the string
    // table is not used.
    ModeClock(LuaVM& settings, Font* font, StringTable* strings);
    ~ModeClock() override;

    std::string SaveSettings() override;
    int GetType() override;
    int GetState() override { return m_state; }
    // Ends the game as skipped, whatever its state; a successful release afterwards still solves it.
    void Skip() override;
    void Render() override;
    void Update(float dt, const Vector2& cursor) override;
    void OnLButtonDown(const Vector2& cursor) override;
    void OnLButtonUp(const Vector2& cursor) override;

    const std::vector<std::unique_ptr<ClockArrow>>& GetArrows() const { return m_arrows; }
    float GetTolerance() const { return m_tolerance; }
    // The font given at construction; the clock draws no text with it.
    Font* GetFont() const { return m_font; }
    // The index of the hand being dragged, -1 when none.
    int GetDragIndex() const { return m_dragging ? m_dragIndex : -1; }

private:
    void ReadSettings(LuaVM& settings);
    // One log line for each hand that the release tests and "Arrows" lacks.
    void ReportMissingHands() const;
    // True when the angle lies strictly closer than the tolerance to the target, going either way round.
    bool NearTarget(float angle, float target) const;
    // Whether some hand of that name is near the target.
    bool AnyNear(const char* name, float target) const;
    void SnapHands(const char* name, float target);

    Vector2 m_startAngles; // x: hour hand, y: minute hand
    int m_state = MINIGAME_PLAYING;
    std::vector<std::unique_ptr<ClockArrow>> m_arrows;
    float m_tolerance = 5.0f;
    bool m_dragging = false;
    int m_dragIndex = -1;
    float m_dragStartAngle = 0.0f;
    Vector2 m_centre;
    float m_dragStartY = 0.0f;
    float m_speed = 1.0f; // degrees per pixel of vertical drag
    float m_hourComplete = 0.0f;
    float m_minuteComplete = 0.0f;
    std::string m_resourcePath;
    std::unique_ptr<ResourceManager> m_resources;
    Font* m_font; // not owned
    bool m_mix = false;
    bool m_oneArrow = false;
};

// The maker that the factory calls for "Clock".
std::unique_ptr<MiniGame> MakeClockGame(LuaVM& settings, Font* font, StringTable* strings);

} // namespace minigames
