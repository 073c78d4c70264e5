/*
 * Reads pictures into 32-bit ARGB arrays with SDL_image and compares a screenshot with a game
 * picture at a grid of probe points. LoadPicture turns any file format into one layout, so At can
 * index it directly. ShownShare walks the grid, skips transparent or off-screen points and scores
 * the rest with SameColour's per-channel tolerance. BackShare applies it to a background above the
 * panel.
 */
#include "support/ScreenPictures.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string ShotPath(const std::string& folder, const std::string& label) {
    const char* keep = std::getenv("WALK_SHOTS");
    // An unset or empty WALK_SHOTS keeps the shot in the test's folder; a failed folder creation
    // is swallowed in `error`, and the path is returned anyway.
    if (!keep || !*keep) return folder + "/" + label + ".png";
    std::error_code error;
    std::filesystem::create_directories(keep, error);
    return std::string(keep) + "/" + label + ".png";
}

Picture LoadPicture(const std::string& path) {
    Picture picture;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return picture;
    // ARGB8888 makes each pixel one 0xAARRGGBB value, whatever the file's own format, which
    // matches Picture's layout.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return picture;
    picture.width = argb->w;
    picture.height = argb->h;
    picture.pixels.resize(static_cast<std::size_t>(argb->w * argb->h));
    for (int y = 0; y < argb->h; ++y) {
        // Rows are copied one at a time because the surface's pitch may exceed width times four
        // bytes.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                  static_cast<std::ptrdiff_t>(y) * argb->pitch);
        std::copy(row, row + argb->w, picture.pixels.begin() + static_cast<std::ptrdiff_t>(y * argb->w));
    }
    SDL_FreeSurface(argb);
    return picture;
}

// Sums red, green and blue and ignores alpha, so the result lies in 0 to 765.
int Brightness(std::uint32_t pixel) { return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF); }

bool SameColour(std::uint32_t a, std::uint32_t b) {
    constexpr int TOLERANCE = 12; // per channel: filtering and blending round differently from the pictures
    // Shifts 0, 8 and 16 check blue, green and red; alpha is never compared.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > TOLERANCE) return false;
    }
    return true;
}

double ShownShare(const Picture& shot, const Picture& picture, int left, int top, SDL_Rect part, int step) {
    int probes = 0, matches = 0;
    for (int y = part.y; y < part.y + part.h; y += step) {
        for (int x = part.x; x < part.x + part.w; x += step) {
            // Only fully opaque picture pixels are probed, since the others show a blend with what
            // lies behind them.
            if (!picture.Contains(x, y) || (picture.At(x, y) >> 24) != 0xFF) continue;
            // Example: part.x 100, left 0 and x 116 give sx 16.
            const int sx = left + x - part.x, sy = top + y - part.y;
            if (!shot.Contains(sx, sy)) continue;
            ++probes;
            if (SameColour(shot.At(sx, sy), picture.At(x, y))) ++matches;
        }
    }
    // No probe at all gives 0.0, so a part wholly off the screenshot counts as not shown.
    return probes ? static_cast<double>(matches) / probes : 0.0;
}

double BackShare(const Picture& shot, const Picture& back) {
    // Example: a 1024x768 back is probed over 1024x640, at columns 0 to 1008 and rows 0 to 624 in
    // steps of 24.
    return ShownShare(shot, back, 0, 0, {0, 0, back.width, std::min(back.height, PANEL_TOP)}, 24);
}

