#include "platform/engine/FramePacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using Clock = FramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

double Hz(Clock::duration period) { return 1.0 / std::chrono::duration<double>(period).count(); }

// Runs frames that each take `work` (a list, cycled) from t0 and returns when each frame started, as the main
// loop does: the frame starts, works, then waits until the pacer lets the next one start.
std::vector<Clock::time_point> RunFrames(FramePacer& pacer, Clock::time_point t0,
                                         const std::vector<Clock::duration>& work, int frames) {
    std::vector<Clock::time_point> starts;
    Clock::time_point now = t0;
    for (int i = 0; i < frames; ++i) {
        starts.push_back(now);
        pacer.FrameStarted(now);
        now += work[static_cast<std::size_t>(i) % work.size()];
        const Clock::time_point next = pacer.NextStart(now);
        if (next > now) now = next + microseconds(80); // a sleep wakes a little late
    }
    return starts;
}

TEST(FramePacer, ChoosesThePeriodFromTheRateStateAndTheDisplay) {
    struct Case {
        int rateState, refreshHz;
        bool vsync;
        double hz; // 0: no pacing
    } const cases[] = {
        {60, 0, false, 60.0},                              // an explicit rate
        {30, 144, false, 30.0},                            // a cap ignores the display
        {-1, 0, false, 60.0},                              // display rate unknown (Xvfb): 60
        {-1, 75, false, 75.0},                             // no vsync: the timer keeps the display's rate
        {-1, 60, true, 63.0},                              // vsync paces; the timer only backs it up
        {-5, 120, false, 120.0},                           // every negative state means the display's pace
        {0, 60, true, 0.0},                                // off
    };
    for (const Case& c : cases) {
        FramePacer pacer;
        pacer.Configure(c.rateState, c.refreshHz, c.vsync);
        if (c.hz == 0.0)
            EXPECT_EQ(pacer.Period(), Clock::duration::zero()) << c.rateState;
        else
            EXPECT_NEAR(Hz(pacer.Period()), c.hz, 0.01) << c.rateState << " " << c.refreshHz;
    }
}

TEST(FramePacer, KeepsTheRateOnAGridDespiteLateWakeUpsAndUnevenFrames) {
    FramePacer pacer;
    pacer.Configure(-1, 0, false);
    const Clock::time_point t0{};
    const auto starts = RunFrames(pacer, t0, {milliseconds(2), milliseconds(9), milliseconds(15)}, 601);
    // 600 periods of 1/60 s: ten seconds, give or take one wake-up's lateness; no drift accumulates.
    const double seconds = std::chrono::duration<double>(starts.back() - t0).count();
    EXPECT_NEAR(seconds, 10.0, 0.001);
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_GE(starts[i] - starts[i - 1], pacer.Period() - microseconds(100)) << "frame " << i;
}

TEST(FramePacer, AStallIsNotFollowedByABurstOfFrames) {
    FramePacer pacer;
    pacer.Configure(30, 0, false);
    const Clock::time_point t0{};
    // Frame 3 stalls for half a second; the frames after it keep the full period between them.
    const std::vector<Clock::duration> work = {milliseconds(1), milliseconds(1), milliseconds(1), milliseconds(500),
                                               milliseconds(1), milliseconds(1), milliseconds(1), milliseconds(1)};
    const auto starts = RunFrames(pacer, t0, work, 8);
    for (std::size_t i = 5; i < starts.size(); ++i)
        EXPECT_GE(starts[i] - starts[i - 1], pacer.Period() - microseconds(100)) << "frame " << i;
    // A frame that overran by less than a period is followed at once, keeping the grid.
    FramePacer onGrid;
    onGrid.Configure(50, 0, false); // 20 ms
    onGrid.FrameStarted(t0);
    EXPECT_EQ(onGrid.NextStart(t0 + milliseconds(25)), t0 + milliseconds(20));
    EXPECT_EQ(onGrid.NextStart(t0 + milliseconds(30)), t0 + milliseconds(40));
}

TEST(FramePacer, WithoutPacingEveryFrameStartsAtOnce) {
    FramePacer pacer;
    pacer.Configure(FPS_UNLIMITED, 60, false);
    const Clock::time_point t0{};
    pacer.FrameStarted(t0);
    EXPECT_EQ(pacer.NextStart(t0 + microseconds(10)), t0 + microseconds(10));
}

} // namespace
