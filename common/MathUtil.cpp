#include "common/MathUtil.h"

#include <cmath>

float InvSqrt(float x) {
    return 1.0f / std::sqrt(x);
}

int WholeBound(float value) {
    if (!std::isfinite(value)) return 0;
    constexpr float LIMIT = 1.0e9f;
    return static_cast<int>(std::fmax(-LIMIT, std::fmin(LIMIT, value)));
}

bool SegmentNearPoint(const Vector2& centre, float radius, const Vector2& a, const Vector2& b) {
    // The squared distance of a + t (b - a) from the centre, minus radius squared, is the quadratic
    // qa t^2 + qb t + qc; its smallest value over t in [0, 1] decides. No division, so a == b is safe.
    const Vector2 d = b - a;
    const Vector2 f = a - centre;
    const float qa = d.Dot(d);
    const float qb = 2.0f * d.Dot(f);
    const float qc = f.Dot(f) - radius * radius;
    if (qb > 0.0f) return qc < 0.0f;                     // nearest point is a
    if (-qb >= 2.0f * qa) return qa + qb + qc < 0.0f;    // nearest point is b
    return 4.0f * qa * qc - qb * qb < 0.0f;              // nearest point inside the segment
}

bool CircleIntersectsSegment(const Vector2& centre, float radius, const Vector2& a, const Vector2& b) {
    return SegmentNearPoint(centre, radius, a, b);
}
