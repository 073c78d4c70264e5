#pragma once
// Counts quick successive clicks on hidden-object scenes, so that a player who clicks around at random can be
// noticed, and offers a click lock of a fixed length. The game world owns one and feeds it every press on the
// main layer of a hidden-object scene.

#include "scene/GameParts.h"

class ClickCounter : public gui::IClickCounter {
public:
    static constexpr float LOCK_SECONDS = 5.0f;

    // `period`: seconds within which the next click counts; `maxCount`: the clicks allowed within it;
    // `lockValue` (the description's lock time) is not used: the lock always lasts LOCK_SECONDS.
    ClickCounter(float period, int maxCount, float lockValue);

    // Counts a click; true when there were more than maxCount clicks, each within the period of the previous.
    bool Click() override;
    // Runs the period clock (the count decays by one per period without clicks) and the lock clock.
    void Update(float dt) override;
    bool IsLocked() const override;
    // Clears the count and switches the lock off.
    void Reset() override { Reset(false); }
    // As Reset(), then with `startLock` the lock starts running.
    void Reset(bool startLock);

    int GetCount() const { return m_count; }

private:
    float m_period;
    int m_maxCount;
    float m_lockClock = -1.0f; // below 0: off
    float m_periodClock = 0.0f;
    int m_count = 0;
};
