#pragma once
// Finding what a close-up shows on a screenshot, as a player finds it by eye: the patches of one colour (a knob's
// cap, a mirror's glass, a bucket's inside) and how much of a colour lies outside a frame. The colours come from
// the demo's own pictures, so a test names a picture and a point of it instead of a number. A test that clicks
// where these say clicks what is drawn, so a piece drawn away from where it takes clicks fails it.

#include "support/ScreenPictures.h"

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

// A picture of the built demo's pack tree ("minigames/SeaChart/Chart.png"); empty when it cannot be read.
Picture PackPicture(const std::string& packPath);

// Whether `pixel` lies within `tolerance` (per channel) of `colour`.
bool NearColour(std::uint32_t pixel, std::uint32_t colour, int tolerance = 12);

// The box of the pixels of `area` that are none of `colours` (within `tolerance`); empty (w = 0) when there are
// none. What lies on a plain board, for one.
SDL_Rect BoxOfOthers(const Picture& shot, const SDL_Rect& area, const std::vector<std::uint32_t>& colours,
                     int tolerance = 12);

// The share of probe points, every `step` pixels over `part` of `picture`, that the screenshot shows within
// `tolerance` with the part's top-left corner at (left, top); 0 when no probe lies on the screen. Tighter than
// ShownShare: it tells a square of a picture from its neighbours of the same colours.
double PartShown(const Picture& shot, int left, int top, const Picture& picture, const SDL_Rect& part, int step,
                 int tolerance);

// How far from `from`, along the direction `degrees` (clockwise from straight up on the screen), a run of pixels
// of `colour` reaches when it starts at the distance `start`: the farthest distance up to `end` reached with gaps
// of at most two pixels, or start - 1 when the pixel at `start` is not of that colour. A hand or a needle drawn
// from a centre reaches far along its own direction.
int ReachAlong(const Picture& shot, std::uint32_t colour, const Vector2& from, float degrees, int start, int end,
               int tolerance = 12);

// The pixels of `within` within `tolerance` of `colour` outside `frame` that are not the room's own: `room` is the
// screen without the close-up, and a pixel that shows a pixel of the room within four pixels of it, or that pixel
// shaded darker (the room is dimmed under an open close-up), belongs to the room.
int CountDrawnOutside(const Picture& shot, const Picture& room, std::uint32_t colour, const SDL_Rect& frame,
                      const SDL_Rect& within, int tolerance = 12);
