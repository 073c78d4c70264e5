#pragma once
// Pictures for the tests that play a built game on the real engine: screenshots and the game's own pictures, read
// into memory and compared pixel by pixel at probe points.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB, rows top down

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The path of a walk's screenshot `label`: in the folder that WALK_SHOTS names, which keeps it after the test to be
// looked at (the folder is made when missing), else in `folder`, the test's own.
std::string ShotPath(const std::string& folder, const std::string& label);

// The picture of that file, or an empty one when it cannot be read.
Picture LoadPicture(const std::string& path);

int Brightness(std::uint32_t pixel);
// Whether two colours are the same within the rounding of filtering and blending.
bool SameColour(std::uint32_t a, std::uint32_t b);

// The part of the opaque probe points of `part` of `picture` (x, y, width, height in the picture) that the
// screenshot shows unchanged with the part's top-left corner at (left, top). A grid of points: objects, the
// cursor and particles cover some of them, so a scene is recognised by a large share, not by every point.
double ShownShare(const Picture& shot, const Picture& picture, int left, int top, SDL_Rect part, int step = 16);

// Above the in-game panel, which covers the bottom strip of the ordinary and hidden-object scenes.
inline constexpr int PANEL_TOP = 640;

// ShownShare of a scene's background picture above the panel.
double BackShare(const Picture& shot, const Picture& back);
