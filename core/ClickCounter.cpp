/*
 * Keeps a click count that decays with time and a separate lock clock, both advanced only by
 * Update.
 */
#include "core/ClickCounter.h"

ClickCounter::ClickCounter(float period, int maxCount, float /*lockValue*/) : m_period(period), m_maxCount(maxCount) {}

bool ClickCounter::Click() {
    if (m_count == 0) {
        m_count = 1;
        m_periodClock = m_period;
    } else if (m_periodClock > 0.0f) {
        m_periodClock = m_period;
        ++m_count;
    }
    // With maxCount 3, the fourth click within each period of the one before makes Click return
    // true.
    return m_count > m_maxCount;
}

void ClickCounter::Update(float dt) {
    if (m_periodClock > 0.0f) {
        m_periodClock -= dt;
        if (m_periodClock <= 0.0f) {
            if (m_count > 0) {
                // Each quiet period takes one click off; one more period after reaching 0 stops
                // the clock.
                --m_count;
                m_periodClock = m_period;
            } else {
                m_count = 0;
                m_periodClock = 0.0f;
            }
        }
    }
    if (m_lockClock >= 0.0f) {
        m_lockClock += dt;
        if (m_lockClock > LOCK_SECONDS) m_lockClock = -1.0f;
    }
}

bool ClickCounter::IsLocked() const {
    // Reset(true) starts the clock at 0, so the lock reads as on only after an Update with
    // positive dt.
    return m_lockClock > 0.0f && m_lockClock < LOCK_SECONDS;
}

void ClickCounter::Reset(bool startLock) {
    m_periodClock = 0.0f;
    m_count = 0;
    m_lockClock = startLock ? 0.0f : -1.0f;
}
