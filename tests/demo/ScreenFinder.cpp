/*
 * Finds and measures colours on a screenshot held as a Picture, comparing only the three low bytes
 * of each pixel and ignoring the top byte. FindColour floods connected patches, CountOutside and
 * CountDrawnOutside count matching pixels beyond a frame, BoxOfOthers bounds what differs from a
 * background, and PartShown and ReachAlong probe a picture's part or a line. Most of them share
 * NearColour's per-channel tolerance test, and the pack helpers load the demo's pictures so a
 * test's colours come from the drawn art. No function keeps state between calls.
 */
#include "ScreenFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

std::vector<ColourPatch> FindColour(const Picture& shot, std::uint32_t colour, const SDL_Rect& area, int minPixels,
                                    int tolerance) {
    // The area is clipped to the shot first. On a shot 1024 wide, {-10, 0, 50, 20} scans x from 0
    // to 39, and an area wholly off the shot yields no patches.
    const int x1 = std::max(area.x, 0), y1 = std::max(area.y, 0);
    const int x2 = std::min(area.x + area.w, shot.width), y2 = std::min(area.y + area.h, shot.height);
    std::vector<ColourPatch> patches;
    if (x1 >= x2 || y1 >= y2) return patches;
    const int w = x2 - x1, h = y2 - y1;
    auto matches = [&](int x, int y) {
        const std::uint32_t p = shot.At(x, y);
        for (int shift = 0; shift <= 16; shift += 8) {
            const int a = static_cast<int>((p >> shift) & 0xFF), b = static_cast<int>((colour >> shift) & 0xFF);
            if (std::abs(a - b) > tolerance) return false;
        }
        return true;
    };
    // One mark per pixel of the clipped area, indexed from its top-left. A pixel is marked when it
    // is pushed, so it enters the stack once and no patch is counted twice.
    std::vector<char> seen(static_cast<std::size_t>(w * h), 0);
    std::vector<std::pair<int, int>> stack;
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            if (seen[static_cast<std::size_t>((y - y1) * w + (x - x1))] || !matches(x, y)) continue;
            // Flood the patch with its four neighbours.
            ColourPatch patch;
            double sx = 0, sy = 0;
            int minX = x, minY = y, maxX = x, maxY = y;
            stack.assign(1, {x, y});
            seen[static_cast<std::size_t>((y - y1) * w + (x - x1))] = 1;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++patch.pixels;
                sx += px;
                sy += py;
                minX = std::min(minX, px), maxX = std::max(maxX, px);
                minY = std::min(minY, py), maxY = std::max(maxY, py);
                const int next[4][2] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
                for (const auto& n : next) {
                    if (n[0] < x1 || n[0] >= x2 || n[1] < y1 || n[1] >= y2) continue;
                    char& mark = seen[static_cast<std::size_t>((n[1] - y1) * w + (n[0] - x1))];
                    if (mark || !matches(n[0], n[1])) continue;
                    mark = 1;
                    stack.push_back({n[0], n[1]});
                }
            }
            // A patch below minPixels is dropped, but its pixels stay marked, so the scan never
            // starts it again from another of them.
            if (patch.pixels < minPixels) continue;
            patch.centre = Vector2(static_cast<float>(sx / patch.pixels), static_cast<float>(sy / patch.pixels));
            // The box's edges are inclusive: pixels from x 3 to 7 give a width of 5.
            patch.box = {minX, minY, maxX - minX + 1, maxY - minY + 1};
            patches.push_back(patch);
        }
    }
    // std::sort is not stable, so patches of equal size come in no set order.
    std::sort(patches.begin(), patches.end(),
              [](const ColourPatch& a, const ColourPatch& b) { return a.pixels > b.pixels; });
    return patches;
}

int CountOutside(const Picture& shot, std::uint32_t colour, const SDL_Rect& frame, int tolerance) {
    int count = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            // The frame's right and bottom edges are exclusive, so with frame {100, 0, 50, 50} the
            // pixel at x 150 counts as outside. A frame of zero width leaves the whole shot
            // counted.
            if (x >= frame.x && x < frame.x + frame.w && y >= frame.y && y < frame.y + frame.h) continue;
            const std::uint32_t p = shot.At(x, y);
            bool same = true;
            for (int shift = 0; shift <= 16 && same; shift += 8)
                same = std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) <=
                       tolerance;
            count += same;
        }
    }
    return count;
}

std::uint32_t PictureColour(const std::string& packPath, int x, int y) {
    const Picture picture = LoadPicture(DEMO_PACK_TREE "/data/" + packPath);
    return picture.Contains(x, y) ? picture.At(x, y) : 0;
}

std::uint32_t Blend(std::uint32_t top, float alpha, std::uint32_t under) {
    // The top byte is set full, and each channel rounds to nearest: top 200 at alpha 0.25 over 100
    // gives 50 + 75 + 0.5 = 125.5, stored as 125.
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float a = static_cast<float>((top >> shift) & 0xFF), b = static_cast<float>((under >> shift) & 0xFF);
        out |= static_cast<std::uint32_t>(a * alpha + b * (1.0f - alpha) + 0.5f) << shift;
    }
    return out;
}

int ColourDistance(std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        // Channel differences are squared and summed, so two colours 10 apart in one channel are
        // 100 apart. The largest sum, 3 × 255², fits an int.
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

Picture PackPicture(const std::string& packPath) { return LoadPicture(DEMO_PACK_TREE "/data/" + packPath); }

bool NearColour(std::uint32_t pixel, std::uint32_t colour, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) >
            tolerance)
            return false;
    return true;
}

SDL_Rect BoxOfOthers(const Picture& shot, const SDL_Rect& area, const std::vector<std::uint32_t>& colours,
                     int tolerance) {
    // The minimum starts past the area's far edge and the maximum before its near edge. With no
    // pixel found, the maximum stays below the minimum and the empty box is returned.
    int minX = area.x + area.w, minY = area.y + area.h, maxX = area.x - 1, maxY = area.y - 1;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            // Parts of the area off the shot are skipped rather than counted as other colours.
            if (!shot.Contains(x, y)) continue;
            const std::uint32_t pixel = shot.At(x, y);
            if (std::any_of(colours.begin(), colours.end(),
                            [&](std::uint32_t colour) { return NearColour(pixel, colour, tolerance); }))
                continue;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    if (maxX < minX) return {area.x, area.y, 0, 0};
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

double PartShown(const Picture& shot, int left, int top, const Picture& picture, const SDL_Rect& part, int step,
                 int tolerance) {
    int probes = 0, shown = 0;
    // A step of zero or less is taken as 1, so both loops always advance.
    for (int y = part.y; y < part.y + part.h; y += std::max(step, 1)) {
        for (int x = part.x; x < part.x + part.w; x += std::max(step, 1)) {
            // Each probe lands at its offset from the part's corner. Part {10, 20, 4, 4} with step
            // 2 at (100, 50) probes picture (10, 20), (12, 20), (10, 22) and (12, 22) at screen
            // (100, 50), (102, 50), (100, 52) and (102, 52). Probes off either picture count
            // neither way.
            const int sx = left + x - part.x, sy = top + y - part.y;
            if (!picture.Contains(x, y) || !shot.Contains(sx, sy)) continue;
            ++probes;
            shown += NearColour(shot.At(sx, sy), picture.At(x, y), tolerance);
        }
    }
    return probes ? static_cast<double>(shown) / probes : 0.0;
}

int ReachAlong(const Picture& shot, std::uint32_t colour, const Vector2& from, float degrees, int start, int end,
               int tolerance) {
    const float radians = degrees * 3.14159265f / 180.0f;
    // Screen y grows downwards, so 0 degrees gives (0, -1), straight up, and 90 degrees gives (1,
    // 0), to the right.
    const float dx = std::sin(radians), dy = -std::cos(radians);
    auto matches = [&](int distance) {
        const int x = static_cast<int>(std::lround(from.x + dx * static_cast<float>(distance)));
        const int y = static_cast<int>(std::lround(from.y + dy * static_cast<float>(distance)));
        return shot.Contains(x, y) && NearColour(shot.At(x, y), colour, tolerance);
    };
    if (!matches(start)) return start - 1;
    int reach = start;
    // The walk stops once the distance passes reach + 3, so two missing pixels are bridged and
    // three are not. With start 10 matching and misses at 11 and 12, a match at 13 moves reach to
    // 13; misses at 11, 12 and 13 end the walk at 10.
    for (int distance = start + 1; distance <= end && distance <= reach + 3; ++distance)
        if (matches(distance)) reach = distance;
    return reach;
}

namespace {

// Whether `seen` is `under`, or `under` shaded darker, within `tolerance` per channel.
bool ShadeOf(std::uint32_t under, std::uint32_t seen, int tolerance) {
    // The shade that carries `under` nearest to `seen`, by least squares over the channels.
    float dot = 0.0f, norm = 0.0f;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float u = static_cast<float>((under >> shift) & 0xFF), s = static_cast<float>((seen >> shift) & 0xFF);
        dot += u * s;
        norm += u * u;
    }
    // The clamp means a pixel brighter than the room is no shade of it. Under (100, 100, 100) seen
    // as (50, 50, 50) gives shade 0.5 and no residue. A black room pixel has norm 0 and shade 0,
    // so only near-black matches it.
    const float shade = norm > 0.0f ? std::clamp(dot / norm, 0.0f, 1.0f) : 0.0f;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float u = static_cast<float>((under >> shift) & 0xFF), s = static_cast<float>((seen >> shift) & 0xFF);
        if (std::fabs(s - u * shade) > static_cast<float>(tolerance)) return false;
    }
    return true;
}

} // namespace

int CountDrawnOutside(const Picture& shot, const Picture& room, std::uint32_t colour, const SDL_Rect& frame,
                      const SDL_Rect& within, int tolerance) {
    // What moves in the room (a boat on the waves) may lie a few pixels from where the room's shot has it.
    constexpr int MOVED = 4;
    int count = 0;
    // The within rectangle is clipped to the shot. The frame test uses SDL_PointInRect, for which
    // an empty frame contains no point.
    for (int y = std::max(within.y, 0); y < std::min(within.y + within.h, shot.height); ++y) {
        for (int x = std::max(within.x, 0); x < std::min(within.x + within.w, shot.width); ++x) {
            const SDL_Point at{x, y};
            if (SDL_PointInRect(&at, &frame) || !NearColour(shot.At(x, y), colour, tolerance)) continue;
            bool roomsOwn = false;
            // Each candidate checks up to 81 room pixels, offsets -4 to 4 both ways, and stops at
            // the first one that explains it.
            for (int dy = -MOVED; dy <= MOVED && !roomsOwn; ++dy)
                for (int dx = -MOVED; dx <= MOVED && !roomsOwn; ++dx)
                    roomsOwn = room.Contains(x + dx, y + dy) &&
                               ShadeOf(room.At(x + dx, y + dy), shot.At(x, y), tolerance);
            count += !roomsOwn;
        }
    }
    return count;
}
