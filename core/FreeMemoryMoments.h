#pragma once
// When the main loop hands the heap's free memory back to the system. The allocator keeps freed memory for reuse
// (the pictures of one scene give way to the next), so memory goes back only after phases whose large blocks are
// gone for good: each intro splash taken down (its picture or video), and a while after the intro has ended,
// once the title's first frames (its music, the drawing programs they compile) have freed their scratch memory.
// The main loop asks once per frame, before the game's update, with what the last frame left.

class FreeMemoryMoments {
public:
    // How long after the intro's end the title's first frames have run.
    static constexpr float AFTER_INTRO_SECONDS = 1.0f;

    // One frame: whether the intro runs, how many of its splashes have been taken down, and the seconds since the
    // last frame. True when the free memory goes back now.
    bool OnFrame(bool introRuns, unsigned splashesEnded, float dt);

private:
    bool m_introSeen = false;
    unsigned m_splashesEnded = 0;
    float m_afterIntroIn = 0.0f; // seconds left until the moment after the intro (0: not waiting)
};
