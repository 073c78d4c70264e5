#include "media/Animation.h"

#include <cmath>

namespace {
// More frame steps than this in one update means a frame rate the clock cannot follow: drop the backlog.
constexpr int MAX_STEPS_PER_UPDATE = 65536;

enum class EndAction { WRAP, STOP, TURN };


// What a mode does when the frames run out: forward past the last frame or backward past the first. Wrapping
// round is what SetFrame does with a frame number out of range.
EndAction AtEnd(int mode, bool forwardEnd) {
    constexpr int REVERSE = Animation::MODE_REVERSE, PINGPONG = Animation::MODE_PINGPONG;
    constexpr int LOOP = Animation::MODE_LOOP;
    switch (mode) {
    case Animation::MODE_FORWARD: return forwardEnd ? EndAction::STOP : EndAction::WRAP;
    case REVERSE: return forwardEnd ? EndAction::WRAP : EndAction::STOP;
    // Ping-pong once: out and back, then stop where it began.
    case PINGPONG: return forwardEnd ? EndAction::TURN : EndAction::STOP;
    case REVERSE | PINGPONG: return forwardEnd ? EndAction::STOP : EndAction::TURN;
    case PINGPONG | LOOP:
    case REVERSE | PINGPONG | LOOP: return EndAction::TURN;
    default: return EndAction::WRAP;
    }
}
} // namespace

Animation::Animation(HTEXTURE texture, int frames, float fps, float x, float y, float w, float h, int originWidth)
    : Sprite(texture, x, y, w, h), frameCount(frames < 1 ? 1 : frames), m_originWidth(originWidth) {
    SetSpeed(fps);
    SetFrame(0);
}

// A frame time of 0 marks a rate that never steps (0, negative or not finite frames per second).
void Animation::SetSpeed(float fps) { m_secondsPerFrame = fps > 0.0f && std::isfinite(fps) ? 1.0f / fps : 0.0f; }

float Animation::GetSpeed() const { return m_secondsPerFrame > 0.0f ? 1.0f / m_secondsPerFrame : 0.0f; }

void Animation::SetFrame(int n) {
    // The frame width comes from a description and may be any number; a whole width is needed to count columns.
    const int frameWidth = ClampedInt(width);
    const int columns = frameWidth > 0 ? m_originWidth / frameWidth : 0;
    n %= frameCount;
    if (n < 0) n += frameCount;
    currentFrame = n;

    float x = tx + static_cast<float>(n) * width;
    float y = ty;
    if (columns > 0 && x > tx + static_cast<float>(m_originWidth) - width) {
        const int m = n - columns;
        x = tx + static_cast<float>(m % columns) * width;
        y = ty + static_cast<float>(m / columns + 1) * height;
    }
    SetQuadTexCoords(x, y, width, height);
}

void Animation::SetMode(int mode) {
    m_mode = mode;
    if (mode & MODE_REVERSE) {
        m_step = -1;
        SetFrame(frameCount - 1);
    } else {
        m_step = 1;
        SetFrame(0);
    }
}

void Animation::Play() {
    playing = true;
    m_sinceLastFrame = -1.0f;
    SetMode(m_mode);
}

void Animation::Update(float dt) {
    if (m_waiting) {
        m_pauseLeft -= dt;
        if (m_pauseLeft > 0.0f) return;
        m_waiting = false;
        SetFrame(currentFrame + m_step);
    }
    if (!playing) return;
    if (m_sinceLastFrame == -1.0f)
        m_sinceLastFrame = 0.0f;
    else
        m_sinceLastFrame += dt;

    // Only a positive, finite frame time steps: anything else would never leave the loop below.
    if (!(m_secondsPerFrame > 0.0f) || !std::isfinite(m_secondsPerFrame)) return;
    int steps = 0;
    while (playing && m_sinceLastFrame >= m_secondsPerFrame) {
        const float left = m_sinceLastFrame - m_secondsPerFrame;
        if (left == m_sinceLastFrame || ++steps > MAX_STEPS_PER_UPDATE) {
            m_sinceLastFrame = 0.0f;
            break;
        }
        m_sinceLastFrame = left;
        if (!StepFrame()) return;
    }
}

bool Animation::StepFrame() {
    const int next = currentFrame + m_step;
    const bool forwardEnd = next == frameCount;
    const bool backwardEnd = next < 0;
    if (forwardEnd || backwardEnd) {
        if (!m_waiting && m_pauseMax > m_pauseMin) {
            m_waiting = true;
            Engine* engine = GetEngine();
            const int lo = ClampedInt(m_pauseMin), hi = ClampedInt(m_pauseMax);
            m_pauseLeft = static_cast<float>(engine ? engine->Random_Int(lo, hi) : lo);
            return false;
        }
        switch (AtEnd(m_mode, forwardEnd)) {
        case EndAction::STOP: playing = false; break;
        case EndAction::TURN: m_step = -m_step; break;
        case EndAction::WRAP: break;
        }
    }
    if (playing) SetFrame(currentFrame + m_step);
    return true;
}
