#pragma once
// Angle conversions, bounds of script numbers and the segment-near-point test shared by the scene model and the
// mini-games.

#include "common/ValueTypes.h"

// The conversion factors are the single-precision values the scene data was authored against.
constexpr float DEG_TO_RAD = 0.0174532923847f;
constexpr float RAD_TO_DEG = 57.2957763671875f;

constexpr float DegToRad(float degrees) { return degrees * DEG_TO_RAD; }
constexpr float RadToDeg(float radians) { return radians * RAD_TO_DEG; }

// 1 / sqrt(x) in single precision.
float InvSqrt(float x);

// The whole part of a script number, kept within +-1e9 so that it always converts to int (0 when it is not
// finite); for bounds and counts read from scene data.
int WholeBound(float value);

// True when the segment a-b comes strictly closer than `radius` to `centre`.
bool SegmentNearPoint(const Vector2& centre, float radius, const Vector2& a, const Vector2& b);
// The same test under the name the mini-games use.
bool CircleIntersectsSegment(const Vector2& centre, float radius, const Vector2& a, const Vector2& b);
