#pragma once
// The small value types shared by every subsystem: points, colours and rectangles.

#include <cmath>
#include <cstdint>

// A data number (a description's size or position) as an int: truncated, held at the ends of the int range, 0 when
// it is not a number. A plain conversion of a value outside the range is undefined.
inline int ClampedInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int>(value);
}

// A point or vector of two floats; scripts pass it as a table {x, y}.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float px, float py) : x(px), y(py) {}

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Either coordinate differs.
    constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vector2& o) const { return !(*this == o); }

    constexpr float Dot(const Vector2& o) const { return x * o.x + y * o.y; }
    float Length() const { return std::sqrt(x * x + y * y); }
    // Scales to length 1; a zero vector stays zero.
    Vector2& Normalize() {
        const float len = Length();
        if (len > 0.0f) { x /= len; y /= len; }
        return *this;
    }
    // Rotates in place by `angle` radians (on screen, with y down, a positive angle turns clockwise).
    Vector2& Rotate(float angle) {
        const float c = std::cos(angle), s = std::sin(angle);
        const float nx = x * c - y * s;
        y = x * s + y * c;
        x = nx;
        return *this;
    }
    // Turns the point about `centre` by `angle` radians.
    Vector2& RotateAround(float angle, const Vector2& centre) {
        Vector2 d = *this - centre;
        d.Rotate(angle);
        *this = d + centre;
        return *this;
    }
    // With another vector: the angle between both (acos of the dot product of both normalised);
    // without one: the direction of this vector, atan2(y, x).
    float Angle(const Vector2* other = nullptr) const;
};

// A colour of four floats in 0..1; scripts pass it as a table {r, g, b, a}.
struct ColorRGB {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    constexpr ColorRGB() = default;
    constexpr ColorRGB(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}

    constexpr bool operator==(const ColorRGB& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const ColorRGB& o) const { return !(*this == o); }
    constexpr ColorRGB operator+(const ColorRGB& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr ColorRGB operator*(float s) const { return {r * s, g * s, b * s, a * s}; }

    // Packs to an ARGB word: each component times 255, truncated toward zero, without clamping. The sum is
    // taken in 64 bits and wrapped to 32, so out-of-range components carry into their neighbours as the
    // packing arithmetic implies, without undefined conversions (NaN gives 0, huge values saturate first).
    std::uint32_t GetHWColor() const;
    // Limits each component to 0..1.
    void Clamp();
    // Unpacks an ARGB word: each byte divided by 255.
    void SetHWColor(std::uint32_t argb);
};

// An axis-aligned rectangle for hit tests; clean = empty, nothing set yet.
struct Rect {
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    bool clean = true;

    constexpr Rect() = default;
    constexpr Rect(float px1, float py1, float px2, float py2) : x1(px1), y1(py1), x2(px2), y2(py2), clean(false) {}
    // A rectangle of w x h centred on `centre`.
    constexpr Rect(const Vector2& centre, float w, float h)
        : x1(centre.x - w * 0.5f), y1(centre.y - h * 0.5f), x2(centre.x + w * 0.5f), y2(centre.y + h * 0.5f),
          clean(false) {}

    // The left and top edges are inside, the right and bottom edges outside; the clean flag is not consulted.
    constexpr bool TestPoint(const Vector2& p) const { return x1 <= p.x && p.x < x2 && y1 <= p.y && p.y < y2; }
    void SetCentreSize(const Vector2& centre, float w, float h) {
        x1 = centre.x - w * 0.5f;
        y1 = centre.y - h * 0.5f;
        x2 = centre.x + w * 0.5f;
        y2 = centre.y + h * 0.5f;
        clean = false;
    }
};
