#pragma once
// A player's hands on the running demo (the mouse, its left button, the passing frames and the live world) and the
// solvers that play each mini-game of the demo to its end with them. The recording-engine fixture and the walk on
// the real SDL engine both provide the hands, so one solver serves both. A solver reads from the open mini-game
// what a player reads from the screen (which flag a card shows, where a ring points, where a piece lies).

#include "common/ValueTypes.h"
#include "core/GameWorld.h"
#include "scene/Layer.h"
#include "scene/LayerHolder.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class PlayerHands {
public:
    virtual ~PlayerHands() = default;

    // The mouse goes there; the game hears it with the next frame.
    virtual void MoveMouse(const Vector2& at) = 0;
    virtual void PressButton() = 0;
    virtual void ReleaseButton() = 0;
    virtual void RunFrames(int count) = 0;
    virtual float FrameTime() const = 0;
    virtual GameWorld& World() const = 0;

    // Frames for a span of game time, at least one.
    int FramesFor(float seconds) const;
    void Wait(float seconds) { RunFrames(FramesFor(seconds)); }
    // Moves there, presses in the next frame and releases in the one after, then lets `settle` seconds pass.
    void Click(const Vector2& at, float settle);
    // Rests the mouse on the point for two frames before the click, as a player's hand does: pieces that take the
    // cursor of their last update see it there.
    void ClickSteady(const Vector2& at, float settle);
    // Presses at `from`, moves to `to` and releases there, without pauses.
    void PressMoveRelease(const Vector2& from, const Vector2& to);
    // Presses at `from`, moves to `to` over ten frames and releases there.
    void Drag(const Vector2& from, const Vector2& to);

    int ActiveLayer() const { return World().GetScene() ? World().GetScene()->GetActiveLayer() : -1; }
    // The mini-game of the open close-up as its kind, or null.
    template <typename Kind>
    Kind* OpenMiniGame() const {
        LayerHolder* scene = World().GetScene();
        Layer* layer = scene ? scene->GetLayer(scene->GetActiveLayer()) : nullptr;
        return layer ? dynamic_cast<Kind*>(layer->GetMiniGame()) : nullptr;
    }
    // Runs frames until the open close-up has closed (the scene's script answers a solve so), at most `seconds`.
    bool RunUntilClosed(float seconds);
};

namespace solvers {

// One solver per kind the demo uses with an end: each plays the open close-up's mini-game to its solve.
void MatchFlagPairs(PlayerHands& hands);
void LineUpLensRings(PlayerHands& hands);
void SinkTheBuckets(PlayerHands& hands);
void MendTheKey(PlayerHands& hands);
void PutTheChartTogether(PlayerHands& hands);
void DevelopThePhoto(PlayerHands& hands);
void LeadTheWater(PlayerHands& hands);
void OpenTheWritingBox(PlayerHands& hands);
void FindTheBoat(PlayerHands& hands);
void LayTheRails(PlayerHands& hands);
void MendTheWindow(PlayerHands& hands);
void FillTheBaskets(PlayerHands& hands);
// The model slipway: both chutes onto the brackets, then the ball runs into the boat.
void LaunchTheBall(PlayerHands& hands);
// The figurehead's shelf: each offering onto the bracket that shows its outline.
void SetTheOfferings(PlayerHands& hands);
// The harbour's tide clock: both hands dragged round to a quarter past six.
void SetTheTideClock(PlayerHands& hands);

// The round window's knobs, each turning its four cells (top left, top right, bottom right, bottom left) once
// round: top left to bottom left, bottom left to bottom right, bottom right to top right, top right to top left.
// The shortest row of knobs to turn (indices into `knobCells`) that brings the panes' colours `panes` (one per
// cell) to `wanted`: empty when they are there already; nullopt when no row of turns leads there, when a knob
// names a cell that is not there, or when the search would outgrow its bound.
std::optional<std::vector<int>> KnobTurns(const std::vector<std::array<int, 4>>& knobCells,
                                          const std::vector<int>& panes, const std::vector<int>& wanted);

// A puzzle of the demo with an end: its scene, the region that opens its close-up and keeps the solved mark, and
// its solver.
struct Puzzle {
    const char* scene;
    const char* thing;
    void (*solve)(PlayerHands&);
};
inline constexpr const char* SOLVED = "solved";
// The fourteen, place by place (harbour, cottage, boathouse), each place's in the order its hint leads.
extern const Puzzle PUZZLES[14];

// A pastime with no end: the region that opens it, a drag inside its close-up and its back button.
struct Pastime {
    const char* thing;
    Vector2 from, to;
    Vector2 back;
};
extern const Pastime PASTIMES[1];

} // namespace solvers
