// The walks' screenshots depend on the frame count alone. Their frames all last the same game time, but the wall
// time a frame takes depends on the machine and its load; what the game animates by a clock of its own (particle
// effects, pulses) must still show the same at the same frame, or a walk's pictures differ from machine to machine.
#include "CloseUpWalk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

class WalkTimingTest : public closeups::CloseUpWalk {
protected:
    // On the curiosity shelf, the shell is found (its find sets off a particle effect and sends its word from the
    // list), and a screenshot is taken while both still play; each of those frames lasts at least `frameWall` of
    // the wall clock.
    Picture FindTheShellAndLook(std::chrono::milliseconds frameWall, const std::string& label) {
        Picture shot;
        SaveGameIn("Shelf/Shelf.scene", {{"Workshop.Drawer.Spring", "taken"}});
        Play([&] {
            ResumeIn("Shelf");
            m_hands.ClickSteady({552, 352}, 0.0f); // its fade takes half a second
            for (int frame = 0; frame < m_hands.FramesFor(0.6f); ++frame) {
                m_hands.RunFrames(1);
                std::this_thread::sleep_for(frameWall); // the engine waits for its next frame meanwhile
            }
            Require(Item("Shelf.Main.Shell") == "found", "the shell found");
            shot = Shot(label);
            m_hands.GiveUp();
        });
        return shot;
    }
};

} // namespace

TEST_F(WalkTimingTest, SlowFramesShowWhatFastFramesShow) {
    const Picture fast = FindTheShellAndLook(std::chrono::milliseconds(0), "shell found, fast frames");
    const Picture slow = FindTheShellAndLook(std::chrono::milliseconds(60), "shell found, slow frames");
    ASSERT_EQ(fast.width, closeups::SCREEN_WIDTH);
    ASSERT_EQ(slow.width, closeups::SCREEN_WIDTH);
    EXPECT_EQ(closeups::Changed(fast, slow, {0, 0, closeups::SCREEN_WIDTH, closeups::SCREEN_HEIGHT}), 0);
}
