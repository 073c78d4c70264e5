#include "ScreenFinder.h"

#include <algorithm>
#include <cstdlib>

std::vector<ColourPatch> FindColour(const Picture& shot, std::uint32_t colour, const SDL_Rect& area, int minPixels,
                                    int tolerance) {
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
            if (patch.pixels < minPixels) continue;
            patch.centre = Vector2(static_cast<float>(sx / patch.pixels), static_cast<float>(sy / patch.pixels));
            patch.box = {minX, minY, maxX - minX + 1, maxY - minY + 1};
            patches.push_back(patch);
        }
    }
    std::sort(patches.begin(), patches.end(),
              [](const ColourPatch& a, const ColourPatch& b) { return a.pixels > b.pixels; });
    return patches;
}

int CountOutside(const Picture& shot, std::uint32_t colour, const SDL_Rect& frame, int tolerance) {
    int count = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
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
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}
