#pragma once
// The train of the train mini-game: it leaves the start tile, runs by itself from tile border to tile border
// (straight across, or round a quarter circle in a curve), speeds up on every tile it enters, explodes when the
// next tile does not take it, and stops in the centre of the finish tile.

#include "common/ValueTypes.h"

#include <memory>

class Animation;
class Sprite;

namespace minigames {

class ModeTrain;
class TrainSquare;

class Train {
public:
    // What the train is doing.
    enum Motion : int {
        MOTION_STRAIGHT = 0, // along the segment from -> to
        MOTION_CURVE = 1,    // turning about the pivot
        MOTION_CRASHED = 2,  // the explosion plays for one second
    };

    // A train that has not started yet. Copies its sprite and starts its looped particle copy when the mode
    // names them; `owner` must outlive the train.
    explicit Train(ModeTrain& owner);
    // Stops the running sound and deletes the particle copy it still holds.
    ~Train();
    Train(const Train&) = delete;
    Train& operator=(const Train&) = delete;

    // Places the train in `start` and sends it out through the first open side (up, right, down, left).
    void Start(TrainSquare& start);
    // One frame; true once the explosion has played out (the owner then builds a new train).
    bool Update(float dt);
    void Render();
    // Interrupts the particle copy (its live particles run out) and hands its id to the caller, who draws it
    // until it stops and then deletes it; -1 when there is none.
    int ReleaseEmitter();

    // ---- state, for the owner, the editor and tests ----
    bool IsStarted() const { return m_direction >= 0; }
    Motion GetMotion() const { return m_motion; }
    int GetDirection() const { return m_direction; }
    int GetCurrent() const { return m_current; }
    // The tile the train enters next; null when there is none.
    const TrainSquare* GetNext() const { return m_next; }
    const Vector2& GetPos() const { return m_pos; }
    float GetAngle() const { return m_angle; }
    float GetDuration() const { return m_duration; }
    bool HasArrived() const { return m_arrived; }
    int GetEmitter() const { return m_emitter; }

private:
    void Advance();
    void Crash();
    void UpdateStraight(float dt);
    void UpdateCurve(float dt);

    ModeTrain& m_owner;
    std::unique_ptr<Sprite> m_sprite; // copy of the train picture, hot spot at its centre; null without one
    Animation* m_explosion = nullptr; // "explo" of the mode's resource manager (the manager's)
    TrainSquare* m_next = nullptr;    // a tile of the owner
    Vector2 m_pos;
    Vector2 m_from;
    Vector2 m_to;
    Vector2 m_pivot;
    float m_angle = 0.0f; // degrees
    float m_angleFrom = 0.0f;
    float m_angleTo = 0.0f;
    float m_t = 0.0f;
    float m_duration = 0.0f;
    float m_tileSeconds = 0.0f;
    float m_tileSecondsDelta = 0.0f;
    float m_scale = 1.0f;
    Motion m_motion = MOTION_STRAIGHT;
    int m_direction = -1;
    int m_current = -1;
    bool m_arrived = false;
    int m_emitter = -1;
};

} // namespace minigames
