#include "FramePacer.h"

namespace {
// With vsync the timer runs this much faster than the display, so it never adds a wait of its own to the
// display's: it holds back only a loop whose buffer swaps do not wait.
constexpr double VSYNC_BACKSTOP_SPEEDUP = 1.05;
} // namespace

void FramePacer::Configure(int rateState, int refreshHz, bool vsync) {
    double rate = 0.0;
    if (rateState > 0) {
        rate = rateState;
    } else if (rateState < 0) {
        rate = refreshHz > 0 ? refreshHz : FALLBACK_REFRESH_HZ;
        if (vsync) rate *= VSYNC_BACKSTOP_SPEEDUP;
    }
    m_period = rate > 0.0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate))
                          : Clock::duration::zero();
    m_anchored = false;
}

void FramePacer::FrameStarted(Clock::time_point now) {
    if (!m_anchored) {
        m_slot = now;
        m_anchored = true;
    }
}

FramePacer::Clock::time_point FramePacer::NextStart(Clock::time_point now) {
    if (m_period == Clock::duration::zero() || !m_anchored) return now;
    const Clock::time_point due = m_slot + m_period;
    // A period or more behind: the grid starts again from now instead of running frames back to back.
    m_slot = now - due >= m_period ? now : due;
    return m_slot;
}
