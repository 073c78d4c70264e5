// The canvas of imagemaker: the shapes' hit tests and boxes, the paints, the frame transforms, and painting into
// the float pixels (shapes sampled on their edges, grain, picture files laid over), with reading and writing PNG
// files through SDL_image.
#include "Canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace imagemaker {

namespace {

// The count is per axis, so an edge pixel takes 16 samples and its coverage moves in steps of
// 1/16.
constexpr int SAMPLES = 4; // per axis

// Uses even-odd ray casting: each edge crossed by a ray running right from p flips the result. j
// trails i and starts at the last point, so the closing edge is included. The straddle test passes
// only when a.y and b.y differ, so the division never sees a zero. An empty list gives false.
bool InPolygon(const std::vector<Point>& pts, Point p) {
    bool inside = false;
    const std::size_t n = pts.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point& a = pts[i];
        const Point& b = pts[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

float SegmentDistance(Point p, Point a, Point b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    // t is p's projection onto the segment as a fraction of its length. It is clamped so that
    // points beyond an end measure to that end, and a zero-length segment measures to a.
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

Color Mix(const Color& a, const Color& b, float t) {
    // Clamping keeps a radial fraction beyond 1 at the second colour.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A small reproducible generator for the grain.
std::uint32_t Hash(std::uint32_t x) {
    // The same input always gives the same output, so a given seed produces the same grain on
    // every run.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

} // namespace

bool Shape::Contains(Point p) const {
    // The meaning of values depends on kind. Boxes use x, y, width and height, with a corner
    // radius (ROUND_RECT) or border thickness (FRAME) as the fifth value. Circles use centre and
    // radius, plus a ring width (RING) or a second radius (ELLIPSE). LINE uses two end points and
    // a full width.
    const auto& v = values;
    switch (kind) {
    case ShapeKind::FILL:
        return true;
    case ShapeKind::RECT:
        // Boxes are half-open, so the right and bottom edges belong to the neighbouring pixel.
        return p.x >= v[0] && p.x < v[0] + v[2] && p.y >= v[1] && p.y < v[1] + v[3];
    case ShapeKind::ROUND_RECT: {
        // The radius is capped at half the shorter side. The point is pulled into the rectangle
        // shrunk by r, and it moves on both axes only in a corner region, where it must lie within
        // r of that corner's centre. Example: box 0,0,10,10 with r 2 and point (0.5, 0.5) clamps
        // to (2, 2), giving distance squared 4.5 > 4, so the point is outside.
        const float r = std::min({v[4], v[2] * 0.5f, v[3] * 0.5f});
        const float cx = std::clamp(p.x, v[0] + r, v[0] + v[2] - r);
        const float cy = std::clamp(p.y, v[1] + r, v[1] + v[3] - r);
        const float dx = p.x - cx, dy = p.y - cy;
        return p.x >= v[0] && p.x < v[0] + v[2] && p.y >= v[1] && p.y < v[1] + v[3] && dx * dx + dy * dy <= r * r;
    }
    case ShapeKind::FRAME: {
        const bool outer = p.x >= v[0] && p.x < v[0] + v[2] && p.y >= v[1] && p.y < v[1] + v[3];
        const bool inner = p.x >= v[0] + v[4] && p.x < v[0] + v[2] - v[4] && p.y >= v[1] + v[4] &&
                           p.y < v[1] + v[3] - v[4];
        return outer && !inner;
    }
    case ShapeKind::CIRCLE:
    case ShapeKind::GLOW: {
        const float dx = p.x - v[0], dy = p.y - v[1];
        return dx * dx + dy * dy <= v[2] * v[2];
    }
    case ShapeKind::RING: {
        const float d = std::sqrt((p.x - v[0]) * (p.x - v[0]) + (p.y - v[1]) * (p.y - v[1]));
        // The ring runs inward from the radius: with radius 10 and width 3, distances 7 to 10 are
        // inside.
        return d <= v[2] && d >= v[2] - v[3];
    }
    case ShapeKind::ELLIPSE: {
        const float dx = (p.x - v[0]) / v[2], dy = (p.y - v[1]) / v[3];
        return dx * dx + dy * dy <= 1.0f;
    }
    case ShapeKind::POLYGON:
    case ShapeKind::STAR:
        return InPolygon(points, p);
    case ShapeKind::LINE:
        // The fifth value is the full width, with half of it on each side of the segment.
        return SegmentDistance(p, {v[0], v[1]}, {v[2], v[3]}) <= v[4] * 0.5f;
    }
    return false;
}

// Box fields are x1, y1, x2, y2, and canvas is what FILL returns since it has no extent of its
// own.
Box Shape::Bounds(const Box& canvas) const {
    const auto& v = values;
    switch (kind) {
    case ShapeKind::FILL:
        return canvas;
    case ShapeKind::RECT:
    case ShapeKind::ROUND_RECT:
    case ShapeKind::FRAME:
        return {v[0], v[1], v[0] + v[2], v[1] + v[3]};
    case ShapeKind::CIRCLE:
    case ShapeKind::GLOW:
    case ShapeKind::RING:
        return {v[0] - v[2], v[1] - v[2], v[0] + v[2], v[1] + v[2]};
    case ShapeKind::ELLIPSE:
        return {v[0] - v[2], v[1] - v[3], v[0] + v[2], v[1] + v[3]};
    case ShapeKind::LINE: {
        const float h = v[4] * 0.5f;
        return {std::min(v[0], v[2]) - h, std::min(v[1], v[3]) - h, std::max(v[0], v[2]) + h,
                std::max(v[1], v[3]) + h};
    }
    case ShapeKind::POLYGON:
    case ShapeKind::STAR: {
        // The box starts from the first point, so a polygon or star needs at least one point.
        Box box{points[0].x, points[0].y, points[0].x, points[0].y};
        for (const Point& p : points) {
            box.x1 = std::min(box.x1, p.x);
            box.y1 = std::min(box.y1, p.y);
            box.x2 = std::max(box.x2, p.x);
            box.y2 = std::max(box.y2, p.y);
        }
        return box;
    }
    }
    return canvas;
}

Color Paint::At(Point p, const Box& box) const {
    // Sizes are floored at 1e-3 so that a flat box does not cause a division by zero.
    const float w = std::max(box.x2 - box.x1, 1e-3f), h = std::max(box.y2 - box.y1, 1e-3f);
    switch (gradient) {
    case GradientKind::NONE:
        return first;
    case GradientKind::VERTICAL:
        return Mix(first, second, (p.y - box.y1) / h);
    case GradientKind::HORIZONTAL:
        return Mix(first, second, (p.x - box.x1) / w);
    case GradientKind::RADIAL: {
        // The fraction is the distance from the box centre scaled by the half-sizes. It is 0 at
        // the centre, 1 at the middle of each side and about 1.41 at a corner, which Mix clamps to
        // the second colour.
        const float dx = (p.x - (box.x1 + box.x2) * 0.5f) / (w * 0.5f);
        const float dy = (p.y - (box.y1 + box.y2) * 0.5f) / (h * 0.5f);
        return Mix(first, second, std::sqrt(dx * dx + dy * dy));
    }
    }
    return first;
}

// The matrix columns are (a, b) and (c, d), followed by the offset (tx, ty).
Point Transform::Apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

Point Transform::Invert(Point p) const {
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-9f) return {1e30f, 1e30f}; // a flattened frame covers nothing
    const float x = p.x - tx, y = p.y - ty;
    // Subtracts the offset, then applies the inverse 2x2 matrix. Example: with a = d = 2, b = c =
    // 0, tx = 10 and ty = 0, (14, 6) maps back to (2, 3).
    return {(d * x - c * y) / det, (-b * x + a * y) / det};
}

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width) * height) {}

// Blends source-over with straight, not premultiplied, colour, so the result's colour is divided
// back by its alpha. Example: opaque red at coverage 0.5 over opaque blue gives sa 0.5, outA 1,
// and red and blue of 0.5 each. There is no bounds check here, so callers must keep x and y inside
// the canvas.
void Canvas::Blend(int x, int y, const Color& color, float coverage) {
    const float sa = color.a * coverage;
    if (sa <= 0) return;
    Color& d = m_pixels[static_cast<std::size_t>(y) * m_width + x];
    const float outA = sa + d.a * (1 - sa);
    if (outA <= 0) return;
    d.r = (color.r * sa + d.r * d.a * (1 - sa)) / outA;
    d.g = (color.g * sa + d.g * d.a * (1 - sa)) / outA;
    d.b = (color.b * sa + d.b * d.a * (1 - sa)) / outA;
    d.a = outA;
}

void Canvas::Cover(int x, int y, const Color& color, float coverage) {
    // Points outside the canvas are ignored, so callers of Cover may pass any coordinates.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    Blend(x, y, color, coverage);
}

void Canvas::Paint(const Shape& shape, const imagemaker::Paint& paint, const Transform& transform, const Box& clip) {
    // The shape's box in canvas pixels: the transformed corners of its own box, cut to the clip.
    const Box local = shape.Bounds(Box{-1e6f, -1e6f, 1e6f, 1e6f});
    // For FILL, the paint box is the clip mapped back into shape space, so a gradient fill spans
    // the clipped area.
    const Box own = shape.kind == ShapeKind::FILL ? Box{transform.Invert({clip.x1, clip.y1}).x,
                                                        transform.Invert({clip.x1, clip.y1}).y,
                                                        transform.Invert({clip.x2, clip.y2}).x,
                                                        transform.Invert({clip.x2, clip.y2}).y}
                                                  : local;
    // The box starts inverted, with x1 at the clip's right, so the first corner sets every edge.
    Box pixels{clip.x2, clip.y2, clip.x1, clip.y1};
    if (shape.kind == ShapeKind::FILL) {
        pixels = clip;
    } else {
        const Point corners[4] = {{local.x1, local.y1}, {local.x2, local.y1}, {local.x1, local.y2},
                                  {local.x2, local.y2}};
        // All four corners are mapped because a rotation or shear can send any of them to an
        // extreme.
        for (const Point& c : corners) {
            const Point p = transform.Apply(c);
            pixels.x1 = std::min(pixels.x1, p.x);
            pixels.y1 = std::min(pixels.y1, p.y);
            pixels.x2 = std::max(pixels.x2, p.x);
            pixels.y2 = std::max(pixels.y2, p.y);
        }
    }
    // floor and ceil include pixels that are only partly covered. The range is then cut to the
    // clip and the canvas, so Blend below is never called outside it.
    const int x1 = std::max(static_cast<int>(std::floor(std::max(pixels.x1, clip.x1))), 0);
    const int y1 = std::max(static_cast<int>(std::floor(std::max(pixels.y1, clip.y1))), 0);
    const int x2 = std::min(static_cast<int>(std::ceil(std::min(pixels.x2, clip.x2))), m_width);
    const int y2 = std::min(static_cast<int>(std::ceil(std::min(pixels.y2, clip.y2))), m_height);

    // One sample of the shape at a canvas point: whether it is covered, and its colour and weight there.
    const auto sample = [&](Point p, Color& colour, float& weight) {
        // The clip is tested in canvas space before the point is mapped back into the shape.
        if (p.x < clip.x1 || p.x >= clip.x2 || p.y < clip.y1 || p.y >= clip.y2) return false;
        const Point q = transform.Invert(p);
        if (!shape.Contains(q)) return false;
        weight = 1.0f;
        if (shape.kind == ShapeKind::GLOW) {
            const float dx = q.x - shape.values[0], dy = q.y - shape.values[1];
            // GLOW fades as (1 - d/r)^2: full at the centre, 0.25 at half the radius and 0 at the
            // rim.
            const float t = 1.0f - std::sqrt(dx * dx + dy * dy) / shape.values[2];
            weight = t * t;
        }
        // The paint is read at the shape-space point, so a gradient turns and scales with the
        // transform.
        colour = paint.At(q, own);
        return true;
    };

    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            // A pixel whose centre and four corners agree lies wholly inside or outside the shape: one sample
            // decides it. Pixels on an edge are sampled SAMPLES x SAMPLES times.
            Color centre;
            float centreWeight = 0;
            const bool in = sample({x + 0.5f, y + 0.5f}, centre, centreWeight);
            Color unused;
            float unusedWeight = 0;
            bool uniform = true;
            // Corners sit at 0.999 rather than 1 so they stay in this pixel, because under the
            // half-open tests a point at x + 1 belongs to the next pixel.
            for (const Point corner : {Point{static_cast<float>(x), static_cast<float>(y)},
                                       Point{x + 0.999f, static_cast<float>(y)},
                                       Point{static_cast<float>(x), y + 0.999f}, Point{x + 0.999f, y + 0.999f}})
                uniform = uniform && sample(corner, unused, unusedWeight) == in;
            if (uniform) {
                // The alpha is the product of the paint's alpha, the glow weight and the
                // transform's alpha.
                if (in) Blend(x, y, {centre.r, centre.g, centre.b, centre.a * centreWeight * transform.alpha}, 1.0f);
                continue;
            }
            int hits = 0;
            Color sum;
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    Color c;
                    float w = 0;
                    // Sample offsets are 0.125, 0.375, 0.625 and 0.875 of the pixel on each axis.
                    if (!sample({x + (sx + 0.5f) / SAMPLES, y + (sy + 0.5f) / SAMPLES}, c, w)) continue;
                    ++hits;
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                    // Only alpha carries the glow weight; colour is a plain mean over the hits.
                    sum.a += c.a * w;
                }
            }
            if (hits == 0) continue;
            const float n = static_cast<float>(hits);
            const Color mean{sum.r / n, sum.g / n, sum.b / n, sum.a / n * transform.alpha};
            // Coverage is the share of hits, so 8 of 16 gives 0.5, and it applies on top of the
            // mean alpha of the hits.
            Blend(x, y, mean, n / (SAMPLES * SAMPLES));
        }
    }
}

void Canvas::Grain(float amount, std::uint32_t seed) {
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            Color& c = m_pixels[static_cast<std::size_t>(y) * m_width + x];
            // Transparent pixels are skipped so the grain does not tint empty areas.
            if (c.a <= 0) continue;
            // The key y * 65536 + x gives each pixel its own value for widths up to 65536, and the
            // seed varies the whole pattern.
            const std::uint32_t h = Hash(seed ^ Hash(static_cast<std::uint32_t>(y * 65536 + x)));
            // The low 16 bits map to [-1, 1] and are scaled by amount. The same delta is added to
            // r, g and b, so it changes brightness but not hue.
            const float delta = (static_cast<float>(h & 0xFFFF) / 65535.0f * 2.0f - 1.0f) * amount;
            c.r = std::clamp(c.r + delta, 0.0f, 1.0f);
            c.g = std::clamp(c.g + delta, 0.0f, 1.0f);
            c.b = std::clamp(c.b + delta, 0.0f, 1.0f);
        }
    }
}

void Canvas::Draw(const Canvas& source, Point centre, float scale, int width, int height, const Box& clip) {
    width = std::min(width, source.m_width);
    height = std::min(height, source.m_height);
    // The test is written as !(scale > 0) so that a NaN scale also returns.
    if (width < 1 || height < 1 || !(scale > 0)) return;
    // The scaled source is centred on centre: with scale 2 and width 10 it covers 20 pixels
    // starting 10 left of centre.x.
    const float left = centre.x - width * scale * 0.5f, top = centre.y - height * scale * 0.5f;
    const int x1 = std::max(static_cast<int>(std::floor(std::max(left, clip.x1))), 0);
    const int y1 = std::max(static_cast<int>(std::floor(std::max(top, clip.y1))), 0);
    const int x2 = std::min(static_cast<int>(std::ceil(std::min(left + width * scale, clip.x2))), m_width);
    const int y2 = std::min(static_cast<int>(std::ceil(std::min(top + height * scale, clip.y2))), m_height);
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            // The mean of the source's points under the pixel, weighted by their alpha.
            Color sum;
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    // Each sample maps back to a source coordinate and takes the source pixel it
                    // falls in, without interpolation.
                    const float u = (x + (sx + 0.5f) / SAMPLES - left) / scale;
                    const float v = (y + (sy + 0.5f) / SAMPLES - top) / scale;
                    if (u < 0 || v < 0 || u >= width || v >= height) continue;
                    const Color& c =
                        source.m_pixels[static_cast<std::size_t>(v) * source.m_width + static_cast<std::size_t>(u)];
                    // Colour is weighted by alpha so that transparent source pixels do not darken
                    // the edges of what is drawn.
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            }
            if (sum.a <= 0) continue;
            // Colour is the alpha-weighted mean. Alpha is the sum over all 16 samples, so samples
            // falling outside the source count as transparent.
            Blend(x, y, {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / (SAMPLES * SAMPLES)}, 1.0f);
        }
    }
}

bool Canvas::LoadPng(const std::string& path, int maxSide, Canvas& out, std::string& error) {
    struct SurfaceFree {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    // The deleter frees each surface on every return path.
    std::unique_ptr<SDL_Surface, SurfaceFree> loaded(IMG_Load(path.c_str()));
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    // The size is checked before the conversion allocates a second surface.
    if (loaded->w < 1 || loaded->h < 1 || loaded->w > maxSide || loaded->h > maxSide) {
        error = "picture size out of range";
        return false;
    }
    std::unique_ptr<SDL_Surface, SurfaceFree> surface(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    Canvas canvas(surface->w, surface->h);
    for (int y = 0; y < surface->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            Color& c = canvas.m_pixels[static_cast<std::size_t>(y) * canvas.m_width + x];
            c = {row[x * 4 + 0] / 255.0f, row[x * 4 + 1] / 255.0f, row[x * 4 + 2] / 255.0f, row[x * 4 + 3] / 255.0f};
        }
    }
    // out is replaced only when the whole load succeeds.
    out = std::move(canvas);
    return true;
}

bool Canvas::SavePng(const std::string& path, std::string& error) const {
    struct SurfaceFree {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<SDL_Surface, SurfaceFree> surface(
        SDL_CreateRGBSurfaceWithFormat(0, m_width, m_height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    for (int y = 0; y < m_height; ++y) {
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < m_width; ++x) {
            const Color& c = m_pixels[static_cast<std::size_t>(y) * m_width + x];
            const auto byte = [](float v) {
                // Values are clamped to [0, 1] and rounded, so 0.5 becomes 128.
                return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            };
            row[x * 4 + 0] = byte(c.r);
            row[x * 4 + 1] = byte(c.g);
            row[x * 4 + 2] = byte(c.b);
            row[x * 4 + 3] = byte(c.a);
        }
    }
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        error = IMG_GetError();
        return false;
    }
    return true;
}

} // namespace imagemaker
