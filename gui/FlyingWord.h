#pragma once
// The effect that marks a found object on the EyeSpy list: a particle burst where the object was found, a second
// effect flying in an arc to the object's entry, and a third running along the entry while it is struck out. It
// draws no picture of its own, only its three particle emitters.

#include "common/ValueTypes.h"
#include "scene/GameParts.h"

namespace gui {

class FlyingWord {
public:
    enum State { STATE_BURST = 0, STATE_ARC = 1, STATE_LINE = 2, STATE_ARRIVED = 3 };

    // `mid` and `end` are the two ends of the entry's line; the settings are copied.
    FlyingWord(const ISpyRemoveDesc& settings, const Vector2& start, const Vector2& mid, const Vector2& end);
    ~FlyingWord();
    FlyingWord(const FlyingWord&) = delete;
    FlyingWord& operator=(const FlyingWord&) = delete;

    void Update(float dt);
    void RenderEffects();
    // It has run along the entry's line.
    bool HasArrived() const { return m_state == STATE_ARRIVED; }
    // Arrived, and every emitter has played out.
    bool IsFinished() const;

    int GetState() const { return m_state; }
    const Vector2& GetPosition() const { return m_position; }

private:
    ISpyRemoveDesc m_settings;
    Vector2 m_position;
    Vector2 m_start;
    Vector2 m_mid;
    Vector2 m_end;
    int m_state = STATE_BURST;
    float m_elapsed = 0.0f;
    float m_arcSide = 0.0f;
    int m_outEmitter = -1;
    int m_arcEmitter = -1;
    int m_lineEmitter = -1;
};

} // namespace gui
