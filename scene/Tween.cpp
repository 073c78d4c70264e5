/*
 * Computes per-frame values for one of three modes. Update dispatches on m_mode. Wobble and shake
 * produce a decaying sine from their own elapsed clocks, and any other mode goes to UpdatePath,
 * which interpolates position along a bowed line, scale, colour and angle, or pulses and fades.
 * The setters only write state, except SetWobble and SetShake, which also switch the mode. Each
 * update writes values for the current elapsed time and only then advances it, so the first call
 * gives the values for elapsed 0.
 */
#include "scene/Tween.h"

#include "common/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr float PI = std::numbers::pi_v<float>;

// The decay factor of a sine mode: 1 at the start, 0 at the end; a zero or negative duration has none.
float Decay(float elapsed, float duration) {
    // For example, elapsed 0.5 of a 2 s duration gives 0.75.
    return duration > 0.0f ? 1.0f - elapsed / duration : 0.0f;
}
} // namespace

Tween::Tween(const Vector2& from, const Vector2& to, const Vector2& scaleFrom, const Vector2& scaleTo,
             float angleFromDeg, float angleToDeg, const Vector2& fly, float flySecondsPerPixel, int timeMode,
             float duration) {
    m_path.from = from;
    m_path.to = to;
    m_path.scaleFrom = scaleFrom;
    m_path.scaleTo = scaleTo;
    m_path.angleFrom = DegToRad(angleFromDeg);
    m_path.angleTo = DegToRad(angleToDeg);
    m_path.flyAngle = fly.x;
    m_path.flyHeight = fly.y;
    // For example, from (0,0) to (300,400) at 0.01 s per pixel is 500 px, so the duration is 5 s.
    m_path.duration = timeMode == 1 ? (to - from).Length() * flySecondsPerPixel : duration;
}

void Tween::SetPath(const Vector2& from, const Vector2& to) {
    m_path.from = from;
    m_path.to = to;
}

void Tween::SetFly(float angle, float height, float speed) {
    m_path.flyAngle = angle;
    m_path.flyHeight = height;
    m_path.flySpeed = speed;
}

void Tween::SetScales(const Vector2& from, const Vector2& to) {
    m_path.scaleFrom = from;
    m_path.scaleTo = to;
}

void Tween::SetColors(const ColorRGB& from, const ColorRGB& to) {
    m_path.colorFrom = from;
    m_path.colorTo = to;
}

// Unlike the constructor, this leaves `from` unconverted.
void Tween::SetAngles(float from, float toDegrees) {
    m_path.angleFrom = from;
    m_path.angleTo = DegToRad(toDegrees);
}

void Tween::SetEventName(const std::string& name) {
    m_path.eventName = name.empty() ? "none" : name;
}

void Tween::Pulse(const Vector2& base, float factor, float frequency) {
    m_path.pulse = true;
    m_path.pulseBase = base;
    // A base of (1,1) with factor 0.2 gives an amplitude of (0.2,0.2).
    m_path.pulseAmplitude = base * factor;
    m_path.pulseFrequency = frequency;
}

void Tween::PulseAndHide(const ColorRGB& color, const Vector2& base, float factor, float frequency, float time) {
    m_path.pulseAndHide = true;
    m_path.fadeColor = color;
    m_path.pulseBase = base;
    m_path.pulseAmplitude = base * factor;
    m_path.pulseFrequency = frequency;
    m_path.pulseTime = time;
}

void Tween::SetWobble(float base, float amplitude, float duration, float frequency) {
    m_mode = WOBBLE;
    m_wobble = Wobble{base, amplitude, frequency, 0.0f, duration};
}

void Tween::SetShake(const Vector2& base, const Vector2& amplitude, float frequency, float duration) {
    m_mode = SHAKE;
    m_shake = Shake{base, amplitude, 0.0f, duration, frequency};
}

bool Tween::Update(float dt, Vector2* position, ColorRGB* color, Vector2* scale, float* alpha, float* angle) {
    switch (m_mode) {
    case WOBBLE: {
        Wobble& w = m_wobble;
        // The test uses >, so a call with elapsed equal to duration still writes the angle. Decay
        // is 0 then, which gives the base.
        if (w.elapsed > w.duration) return true;
        *angle = w.base + w.amplitude * Decay(w.elapsed, w.duration) * std::sin(w.frequency * w.elapsed * PI);
        w.elapsed += dt;
        return false;
    }
    case SHAKE: {
        Shake& s = m_shake;
        if (s.elapsed > s.duration) return true;
        const float k = Decay(s.elapsed, s.duration) * std::sin(s.frequency * s.elapsed * PI);
        position->x = s.base.x + s.amplitude.x * k;
        position->y = s.base.y + s.amplitude.y * k;
        s.elapsed += dt;
        return false;
    }
    default:
        return UpdatePath(dt, position, color, scale, alpha, angle);
    }
}

bool Tween::UpdatePath(float dt, Vector2* position, ColorRGB* color, Vector2* scale, float* alpha, float* angle) {
    Path& p = m_path;
    const bool pulsing = p.pulse || p.pulseAndHide;

    // ---- the end, tested before dividing by the duration (a NaN duration also ends at once) ----
    if (!(p.elapsed < p.duration)) {
        // At the end only channels whose endpoints differ are written. Values the tween does not
        // drive keep whatever the owner passed in.
        if (p.from != p.to) *position = p.to;
        if (!pulsing) {
            if (p.colorFrom != p.colorTo) {
                *color = p.colorTo;
                if (p.applyAlpha) *alpha = p.colorTo.a;
            }
            if (p.scaleFrom != p.scaleTo) *scale = p.scaleTo;
        } else {
            // A pulse ends with the colour's alpha at 0 and the scale back at its base.
            color->a = 0.0f;
            *scale = p.pulseBase;
        }
        if (p.angleFrom != p.angleTo) *angle = p.angleTo;
        return true;
    }

    // t runs from 0 toward 1 and u from 1 toward 0.
    const float t = p.elapsed / p.duration;
    const float u = 1.0f - t;

    // ---- position along the bowed path ----
    if (p.from != p.to) {
        // The offset direction points from `to` to `from`, rotated by flyAngle and rescaled to
        // flyHeight. The factor sin(uπ)·0.5 is 0 at both ends and peaks at t = 0.5 with half the
        // height, for example 20 px for a height of 40.
        Vector2 d = p.from - p.to;
        if (p.flySpeed == 0.0f) {
            d.Rotate(p.flyAngle);
        } else {
            d.Rotate(p.flyAngle * u);
            // flyAngle grows by flySpeed on every call, not per second, so the curve depends on
            // how many updates run.
            p.flyAngle += p.flySpeed;
        }
        const float lengthSq = d.Dot(d); // above 0 here, unless the two ends differ by less than float can square
        d *= lengthSq > 0.0f ? InvSqrt(lengthSq) * p.flyHeight : 0.0f;
        *position = p.from * u + p.to * t + d * (std::sin(u * PI) * 0.5f);
    }

    if (!pulsing) {
        // ---- scale and colour ----
        if (p.scaleFrom != p.scaleTo) *scale = p.scaleFrom * u + p.scaleTo * t;
        if (p.colorFrom != p.colorTo) {
            *color = p.colorFrom * u + p.colorTo * t;
            color->Clamp();
        }
        // Alpha is set to the target alpha on every frame, not interpolated.
        if (p.applyAlpha) *alpha = p.colorTo.a;
    } else {
        // ---- pulse, then (pulse-and-hide) the fade over as long as the pulse took ----
        const float s = std::sin(p.pulseFrequency * t * PI / 2.0f);
        *scale = p.pulseBase + p.pulseAmplitude * s;
        p.pulseTime -= dt;
        // fadeDuration of -1 means the fade has not started. The first update that takes pulseTime
        // below 0 fixes the fade's length to the elapsed time so far. Pulse leaves pulseTime at 0,
        // so its first update fixes fadeDuration at 0 and the alpha is not touched.
        if (p.pulseTime < 0.0f) {
            if (p.fadeDuration < 0.0f) {
                p.fadeDuration = p.elapsed;
                p.fadeElapsed = 0.0f;
            }
            if (p.fadeDuration > 0.0f) {
                // With fadeDuration 2, fadeElapsed 0.5 and fadeColor alpha 1, this gives 0.75.
                color->a = std::clamp(1.0f - p.fadeElapsed / p.fadeDuration, 0.0f, 1.0f) * p.fadeColor.a;
                p.fadeElapsed = std::min(p.fadeElapsed + dt, p.fadeDuration);
            }
        }
    }

    // ---- turn ----
    if (p.angleFrom != p.angleTo) *angle = p.angleFrom * u + p.angleTo * t;

    p.elapsed += dt;
    return false;
}
