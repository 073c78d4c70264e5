#pragma once
// The rings mini-game ("Rings"): concentric rings about one centre, each at a random angle at the start. The
// player grabs a ring on one of its visible pixels and drags up or down to turn it; a ring released close to the
// angle of its neighbour in the list links with it for good, and linked rings turn together. The first ring
// snaps to angle 0 when released near it. Solved when every ring stands within half the tolerance of 0.
// While playing, the cursor is a hand over a ring that can be grabbed and the held-item hand while one turns.

#include "minigames/MiniGame.h"

#include <memory>
#include <string>
#include <vector>

class Font;
class LuaVM;
class ResourceManager;
class Sprite;
class StringTable;

namespace minigames {

// One ring. Its sprite is the kind's resource manager's (shared); null when the ring has no picture.
struct Ring {
    std::string name;
    Sprite* sprite = nullptr;
    float angle = 0.0f; // degrees, clockwise on screen
    bool linkedDown = false; // linked to the previous ring of the list
    bool linkedUp = false;   // linked to the next ring of the list
    Vector2 centre;
};

class ModeRings : public MiniGame {
public:
    static constexpr int TYPE = 6;

    // Reads every setting from the (already run) settings state; font and strings are not used.
    ModeRings(LuaVM& settings, Font* font, StringTable* strings);
    ~ModeRings() override;

    std::string SaveSettings() override;
    int GetType() override { return TYPE; }
    int GetState() override { return state; }
    void Skip() override { state = MINIGAME_SKIPPED; }
    void Render() override;
    void Update(float dt, const Vector2& cursor) override;
    void OnLButtonDown(const Vector2& cursor) override;
    void OnLButtonUp(const Vector2& cursor) override;

    // For inspection (tests, tools).
    const std::vector<Ring>& GetRings() const { return rings; }
    float GetTolerance() const { return tolerance; }
    bool IsDragging() const { return dragging; }
    // Sets one ring's angle (degrees) without touching its group: for layout tools and tests.
    void SetRingAngle(int index, float degrees);

    // |a - b| folded into 0..180 degrees.
    static float FoldedDifference(float a, float b);

private:
    // True when the ring's picture is opaque enough at the cursor.
    bool HitTest(const Ring& ring, const Vector2& cursor) const;
    // The first and last index of the linked chain that holds `index`.
    void GroupOf(int index, int& low, int& high) const;
    void CarryAngle(int index);
    void Link(int lower);

    int state = MINIGAME_PLAYING;
    std::vector<Ring> rings;
    bool dragging = false;
    int dragIndex = 0;
    float dragStartAngle = 0.0f;
    float tolerance = 5.0f;
    bool solvedPending = false;
    Vector2 centre;
    float dragStartY = 0.0f;
    float speed = 1.0f;
    std::string resourcePath;
    std::unique_ptr<ResourceManager> resources;
};

std::unique_ptr<MiniGame> MakeRingsGame(LuaVM& settings, Font* font, StringTable* strings);

} // namespace minigames
