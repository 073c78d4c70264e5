#pragma once
// Finding what a close-up shows on a screenshot, as a player finds it by eye: the patches of one colour (a knob's
// cap, a mirror's glass, a bucket's inside) and how much of a colour lies outside a frame. The colours come from
// the demo's own pictures, so a test names a picture and a point of it instead of a number. A test that clicks
// where these say clicks what is drawn, so a piece drawn away from where it takes clicks fails it.

#include "ScreenPictures.h"

#include "common/ValueTypes.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// A patch of touching pixels of one colour.
struct ColourPatch {
    Vector2 centre; // the mean of its pixels
    int pixels = 0;
    SDL_Rect box{0, 0, 0, 0};
};

// The patches of pixels within `tolerance` (per channel) of `colour` inside `area`, each of at least `minPixels`
// pixels, largest first.
std::vector<ColourPatch> FindColour(const Picture& shot, std::uint32_t colour, const SDL_Rect& area, int minPixels,
                                    int tolerance = 12);

// The pixels within `tolerance` of `colour` on the screen outside `frame`.
int CountOutside(const Picture& shot, std::uint32_t colour, const SDL_Rect& frame, int tolerance = 12);

// The colour of the pixel (x, y) of a picture of the built demo's pack tree ("minigames/Window/Knob.png");
// 0 when the picture cannot be read.
std::uint32_t PictureColour(const std::string& packPath, int x, int y);

// The straight mix of `top` at `alpha` (0..1) over `under`, as drawing blends them.
std::uint32_t Blend(std::uint32_t top, float alpha, std::uint32_t under);
// The squared distance of two colours in RGB.
int ColourDistance(std::uint32_t a, std::uint32_t b);
