#pragma once
// An RGBA picture in floats with straight alpha, and the shapes that imagemaker paints into it. Shapes are
// described in their own coordinates; a frame transform places them (animation frames of one picture are
// painted side by side, each with its own transform). Every pixel is sampled 4 x 4 times, so edges are smooth.

#include <cstdint>
#include <string>
#include <vector>

namespace imagemaker {

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
};

struct Point {
    float x = 0, y = 0;
};

struct Box {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

enum class ShapeKind { FILL, RECT, ROUND_RECT, FRAME, CIRCLE, RING, ELLIPSE, POLYGON, LINE, STAR, GLOW };

// One shape; `values` holds the numbers of its statement (see Description.h), `points` the corners of a polygon
// or a star.
struct Shape {
    ShapeKind kind = ShapeKind::FILL;
    std::vector<float> values;
    std::vector<Point> points;

    // Whether the point (in the shape's own coordinates) is inside.
    bool Contains(Point p) const;
    // The box that holds the shape (its own coordinates); FILL answers the whole canvas via `canvas`.
    Box Bounds(const Box& canvas) const;
};

enum class GradientKind { NONE, VERTICAL, HORIZONTAL, RADIAL };

// A solid colour or a two-colour gradient across the shape's box.
struct Paint {
    Color first, second;
    GradientKind gradient = GradientKind::NONE;

    Color At(Point p, const Box& box) const;
};

// x' = a x + c y + tx, y' = b x + d y + ty; alpha scales the painted colour's alpha.
struct Transform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    float alpha = 1;

    Point Apply(Point p) const;
    Point Invert(Point p) const;
};

class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Paints the shape into the clip box (canvas pixels), the shape placed by `transform`.
    void Paint(const Shape& shape, const imagemaker::Paint& paint, const Transform& transform, const Box& clip);
    // Moves every pixel's red, green and blue by up to +-amount (0..1), the same for the three, reproducibly
    // from the seed; transparent pixels stay as they are.
    void Grain(float amount, std::uint32_t seed);
    // Lays `color` over one pixel with the given coverage (0..1); a pixel outside the canvas is left alone.
    void Cover(int x, int y, const Color& color, float coverage);
    // Lays the top-left `width` x `height` part of `source`, scaled by `scale`, over this canvas with its centre at
    // `centre`, only inside the clip box (canvas pixels); each pixel averages 4 x 4 points of it.
    void Draw(const Canvas& source, Point centre, float scale, int width, int height, const Box& clip);
    // Writes a PNG; false with the reason in `error`.
    bool SavePng(const std::string& path, std::string& error) const;
    // Reads a picture file (PNG, as SavePng writes it) of at most `maxSide` pixels a side into `out`; false with
    // the reason in `error`.
    static bool LoadPng(const std::string& path, int maxSide, Canvas& out, std::string& error);

private:
    void Blend(int x, int y, const Color& color, float coverage);

    int m_width;
    int m_height;
    std::vector<Color> m_pixels;
};

} // namespace imagemaker
