#pragma once
// When the main loop may start its next frame. The engine's frame-rate state chooses the pace: below 0 (the
// default) one frame per display refresh, 0 no pacing at all (benchmarks), above 0 at most that many frames a
// second. With vsync in effect the display's wait paces the frames and the timer only stops a runaway loop on a
// display whose vsync does not block; without it the timer paces at the display's rate.
//
// Frames are due on a fixed grid of periods, so the frame rate does not drift with sleep overshoot. A frame that
// ends late starts the next one at once; one late by a period or more moves the grid to now, so the loop never
// runs a burst of frames to catch up after a stall. The frame time the game sees is measured separately from
// the wall clock, so pacing changes how often frames run, never how fast things move.

#include <chrono>

// Values of the engine's frame-rate state (HGE_FPS) besides a cap, which is a positive number of frames a second.
constexpr int FPS_DISPLAY = -1;  // one frame per display refresh, the default (any negative value does the same)
constexpr int FPS_UNLIMITED = 0; // no pacing: frames run back to back (benchmarks)

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int FALLBACK_REFRESH_HZ = 60; // a display that does not say its rate (Xvfb)

    // rateState: the engine's frame-rate state; refreshHz: the display's refresh rate, 0 or less when unknown;
    // vsync: whether the buffer swap waits for the display.
    void Configure(int rateState, int refreshHz, bool vsync);
    // True when the frame-rate state asks for vsync (one frame per display refresh).
    static bool WantsVsync(int rateState) { return rateState < 0; }

    // The time between frames the timer keeps; zero when it does not pace.
    Clock::duration Period() const { return m_period; }
    // Called when a frame starts (the first one anchors the grid).
    void FrameStarted(Clock::time_point now);
    // Called when a frame has ended: the time the next frame may start (now or earlier: at once).
    Clock::time_point NextStart(Clock::time_point now);

private:
    Clock::duration m_period{};
    Clock::time_point m_slot{}; // when the current frame was due
    bool m_anchored = false;
};
