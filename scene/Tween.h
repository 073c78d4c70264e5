#pragma once
// The mover of a region's object: a timed path with optional arc, turn, scaling, colour change and pulse
// (mode 0), a decaying one-axis sine on the angle (mode 1, the touch wobble), or a decaying two-axis sine on
// the position (mode 2, a shake). Each frame its owner hands it the object's current values; the tween
// overwrites those it drives and says when it has finished.

#include "common/ValueTypes.h"

#include <string>

class Tween {
public:
    enum Mode { PATH = 0, WOBBLE = 1, SHAKE = 2 };

    // Mode 0 with every value at its default: finishes on its first update.
    Tween() = default;
    // A mode-0 path. `fly` is (arc direction in radians, arc height in pixels); the angles are degrees. With
    // timeMode 1 the duration is the path's length times flySecondsPerPixel instead of `duration`.
    Tween(const Vector2& from, const Vector2& to, const Vector2& scaleFrom, const Vector2& scaleTo, float angleFromDeg,
          float angleToDeg, const Vector2& fly, float flySecondsPerPixel, int timeMode, float duration);

    // Advances by dt seconds and writes the driven values; returns true once finished.
    bool Update(float dt, Vector2* position, ColorRGB* color, Vector2* scale, float* alpha, float* angle);

    void SetPath(const Vector2& from, const Vector2& to);
    void SetFly(float angle, float height, float speed);
    void SetScales(const Vector2& from, const Vector2& to);
    void SetColors(const ColorRGB& from, const ColorRGB& to);
    void SetDuration(float seconds) { m_path.duration = seconds; }
    void SetIgnoreEvent(bool ignore) { m_path.ignoreEvent = ignore; }
    void SetIgnoreClick(bool ignore) { m_path.ignoreClicks = ignore; }
    void SetApplyAlpha(bool apply) { m_path.applyAlpha = apply; }
    // `from` is stored as given (radians); `toDegrees` is converted.
    void SetAngles(float from, float toDegrees);
    // An empty name stores "none".
    void SetEventName(const std::string& name);
    std::string GetEventName() const { return m_path.eventName; }
    void Pulse(const Vector2& base, float factor, float frequency);
    void PulseAndHide(const ColorRGB& color, const Vector2& base, float factor, float frequency, float time);
    void SetWobble(float base, float amplitude, float duration, float frequency);
    void SetShake(const Vector2& base, const Vector2& amplitude, float frequency, float duration);

    bool IgnoresClicks() const { return m_path.ignoreClicks; }
    bool IgnoresEvent() const { return m_path.ignoreEvent; }
    int GetMode() const { return m_mode; }
    float GetDuration() const { return m_path.duration; }

private:
    struct Path {
        Vector2 from, to;
        Vector2 scaleFrom, scaleTo;
        float duration = 0.0f;
        ColorRGB colorFrom, colorTo;
        float elapsed = 0.0f;
        float flyAngle = 0.0f;
        float flySpeed = 0.0f;
        float flyHeight = 0.0f;
        std::string eventName = "none";
        bool ignoreClicks = true;
        bool ignoreEvent = true;
        std::string secondName;
        bool applyAlpha = false;
        float angleFrom = 0.0f, angleTo = 0.0f;
        bool pulse = false;
        bool pulseAndHide = false;
        Vector2 pulseAmplitude;
        float pulseFrequency = 0.0f;
        float pulseTime = 0.0f;
        Vector2 pulseBase;
        ColorRGB fadeColor;
        float fadeDuration = -1.0f;
        float fadeElapsed = 0.0f;
    };
    struct Wobble {
        float base = 0.0f, amplitude = 0.0f, frequency = 0.0f, elapsed = 0.0f, duration = 0.0f;
    };
    struct Shake {
        Vector2 base, amplitude;
        float elapsed = 0.0f, duration = 0.0f, frequency = 0.0f;
    };

    bool UpdatePath(float dt, Vector2* position, ColorRGB* color, Vector2* scale, float* alpha, float* angle);

    int m_mode = PATH;
    Path m_path;
    Wobble m_wobble;
    Shake m_shake;
};
