/*
 * Implements the non-inline parts of the value types: a vector's direction or the angle between
 * two vectors, and a colour's packing to and from an ARGB word and its clamping.
 */
#include "common/ValueTypes.h"

#include <cmath>
#include <limits>

float Vector2::Angle(const Vector2* other) const {
    if (!other) return std::atan2(y, x);
    const float l1 = x * x + y * y;
    const float l2 = other->x * other->x + other->y * other->y;
    // A zero-length vector has no direction, so the angle to or from it is 0 rather than a
    // division by zero.
    if (l1 <= 0.0f || l2 <= 0.0f) return 0.0f;
    const float d = Dot(*other) * (1.0f / std::sqrt(l1)) * (1.0f / std::sqrt(l2));
    // Rounding can push the normalised dot product just past ±1, where acos gives NaN; clamping
    // keeps parallel vectors at 0 or pi.
    return std::acos(std::fmax(-1.0f, std::fmin(1.0f, d)));
}

namespace {
// value x 255 truncated toward zero, as a 64-bit integer; NaN gives 0, out-of-range values saturate.
std::int64_t Component(float value) {
    const double v = static_cast<double>(value) * 255.0;
    if (std::isnan(v)) return 0;
    constexpr double LIMIT = 4.0e18;
    // LIMIT stays below the int64 maximum of about 9.2e18, so the conversion below is always
    // defined.
    if (v >= LIMIT) return static_cast<std::int64_t>(LIMIT);
    if (v <= -LIMIT) return -static_cast<std::int64_t>(LIMIT);
    return static_cast<std::int64_t>(v);
}
} // namespace

std::uint32_t ColorRGB::GetHWColor() const {
    // Shift in unsigned arithmetic so negative or huge components wrap instead of being undefined.
    const auto A = static_cast<std::uint64_t>(Component(a));
    const auto R = static_cast<std::uint64_t>(Component(r));
    const auto G = static_cast<std::uint64_t>(Component(g));
    const auto B = static_cast<std::uint64_t>(Component(b));
    // For (r, g, b, a) = (1, 0.5, 0, 1): A = 255, R = 255, G = 127 (127.5 truncated), B = 0,
    // giving 0xFFFF7F00.
    return static_cast<std::uint32_t>((A << 24) + (R << 16) + (G << 8) + B);
}

void ColorRGB::Clamp() {
    auto clamp01 = [](float v) { return std::isnan(v) ? 0.0f : std::fmax(0.0f, std::fmin(1.0f, v)); };
    r = clamp01(r);
    g = clamp01(g);
    b = clamp01(b);
    a = clamp01(a);
}

void ColorRGB::SetHWColor(std::uint32_t argb) {
    a = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
    r = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    g = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    b = static_cast<float>(argb & 0xFF) / 255.0f;
}
