#pragma once
// A sprite that steps through equally sized frames laid out in a texture, forward, backward, once, looped or
// ping-pong, with an optional random pause of whole seconds at the end of every run.

#include "media/Sprite.h"

class Animation : public Sprite {
public:
    // Mode bits, combined as the resource scripts' FORWARD/REVERSE, PINGPONG/NOPINGPONG and LOOP/NOLOOP do.
    static constexpr int MODE_FORWARD = 0;
    static constexpr int MODE_REVERSE = 1;
    static constexpr int MODE_PINGPONG = 2;
    static constexpr int MODE_LOOP = 4;

    // Frames of w x h pixels starting at (x, y) of `texture`; with originWidth > 0 they fill rows of that width
    // one below another, else they lie in one row. A frame count below 1 is taken as 1. A frame rate that is
    // 0, negative or not finite never steps.
    Animation(HTEXTURE texture, int frames, float fps, float x, float y, float w, float h, int originWidth = 0);
    Animation(const Animation&) = default;
    Animation& operator=(const Animation&) = default;

    // Shows frame n, taken modulo the frame count.
    void SetFrame(int n);
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    void SetSpeed(float fps);
    float GetSpeed() const;
    // The pause range of the end of a run, in seconds; a pause happens only when maximum > minimum.
    void SetDelay(float minimum, float maximum) {
        m_pauseMin = minimum;
        m_pauseMax = maximum;
    }
    // Starts a run from the first frame (the last one in reverse mode); the next Update only starts the clock.
    void Play();
    void Stop() { playing = false; }
    void Resume() { playing = true; }
    void Update(float dt);

    bool IsPlaying() const { return playing; }
    bool IsWaiting() const { return m_waiting; }
    int GetFrame() const { return currentFrame; }
    int GetFrames() const { return frameCount; }

    // Read and written directly by users: a cleared playing flag leaves frame changes to SetFrame.
    bool playing = false;
    int currentFrame = 0;
    int frameCount = 1;

private:
    bool StepFrame(); // one frame step of Update; false when Update must return at once

    int m_originWidth = 0;
    float m_secondsPerFrame = 0.0f;
    float m_sinceLastFrame = -1.0f;
    int m_mode = MODE_FORWARD | MODE_LOOP;
    int m_step = 1;
    float m_pauseLeft = 0.0f;
    float m_pauseMax = 0.0f;
    float m_pauseMin = 0.0f;
    bool m_waiting = false;
};
