/*
 * Runs each case's frames through a fresh FreeMemoryMoments and checks OnFrame's answer for every
 * frame. The answers show when memory goes back: on each rise in the count of ended splashes, and
 * once when a second of positive frame time has passed after the intro stops running.
 */
#include "core/FreeMemoryMoments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Frame {
    bool introRuns;
    unsigned splashesEnded;
    float dt;
    bool returns; // whether the free memory goes back on this frame
};

struct Case {
    const char* name;
    std::vector<Frame> frames;
};

} // namespace

TEST(FreeMemoryMoments, MemoryGoesBackAfterEachSplashAndOnceAfterTheIntro) {
    const std::vector<Case> cases = {
        {"each splash taken down, once",
         {{true, 0, 0.016f, false}, {true, 1, 0.016f, true}, {true, 1, 0.016f, false}, {true, 2, 0.016f, true},
          {true, 2, 0.016f, false}}},
        {"a second after the intro's end, once",
         {{true, 0, 0.016f, false}, {false, 0, 0.5f, false}, {false, 0, 0.5f, false}, {false, 0, 0.49f, false},
          {false, 0, 0.02f, true}, {false, 0, 5.0f, false}}},
        {"a long frame ends the wait at once",
         {{true, 3, 0.016f, true}, {false, 0, 0.016f, false}, {false, 0, 2.0f, true}, {false, 0, 2.0f, false}}},
        {"frames of no time do not end the wait",
         {{true, 0, 0.0f, false}, {false, 0, 0.0f, false}, {false, 0, 0.0f, false}, {false, 0, -1.0f, false},
          {false, 0, 1.0f, true}}},
        {"a game without an intro gives nothing back",
         {{false, 0, 0.016f, false}, {false, 0, 2.0f, false}, {false, 0, 2.0f, false}}},
    };
    for (const Case& c : cases) {
        FreeMemoryMoments moments;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            // The case name and frame index identify a failing frame.
            EXPECT_EQ(moments.OnFrame(f.introRuns, f.splashesEnded, f.dt), f.returns)
                << c.name << ", frame " << i;
        }
    }
}
