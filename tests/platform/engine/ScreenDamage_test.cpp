// Which parts of the screen a frame must draw again: the boxes of what changed since the last frame, in tiles,
// and the whole screen whenever a part of it could depend on the frame before.
#include "platform/engine/ScreenDamage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int W = 320, H = 240;

// A primitive as the renderer would record it: its bytes, and the box it touches.
struct Sprite {
    // Positions and sizes in screen pixels; the box a sprite touches runs from (x, y) up to but
    // not including (x + w, y + h).
    int x, y, w, h;
    // Part of the bytes handed to Add, so changing only the look of a sprite in place still counts
    // as a change.
    std::uint32_t look = 0;
};

// One batch of sprites together with the state Record copies into a DamageState: the texture, its
// version, and whether the batch is a clear of the given colour.
struct Op {
    std::vector<Sprite> sprites;
    std::uint32_t texture = 1;
    std::uint64_t version = 1;
    bool clear = false;
    std::uint32_t color = 0;
};

Op Clear(std::uint32_t color = 0xFF000000) {
    Op op;
    op.clear = true;
    op.color = color;
    return op;
}

// Opens a frame and hands each op's sprite bytes to Add with a stride of sizeof(Sprite), one box
// per sprite in the same order; the frame stays open until the caller's EndFrame.
void Record(ScreenDamage& damage, const std::vector<Op>& frame) {
    damage.BeginFrame();
    for (const Op& op : frame) {
        DamageState state;
        state.texture = op.texture;
        state.version = op.version;
        state.clear = op.clear;
        state.color = op.color;
        std::vector<DamageBox> boxes;
        // Width and height become an exclusive far corner, so {40, 40, 10, 10} gives the box
        // 40..50 by 40..50.
        for (const Sprite& s : op.sprites) boxes.push_back({s.x, s.y, s.x + s.w, s.y + s.h});
        damage.Add(state, 0, op.sprites.data(), sizeof(Sprite), op.sprites.size(), boxes.data());
    }
}

// Checks pixel by pixel that every pixel of the area lies in some box, using the same half-open
// test as the boxes; an empty area is always covered.
bool Covers(const std::vector<DamageBox>& boxes, const DamageBox& area) {
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            bool in = false;
            for (const DamageBox& b : boxes) in = in || (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1);
            if (!in) return false;
        }
    return true;
}

// Overlapping boxes are counted once each, so this is an upper bound on the pixels drawn, and the
// EXPECT_LE checks built on it stay strict.
long long Area(const std::vector<DamageBox>& boxes) {
    long long area = 0;
    for (const DamageBox& b : boxes) area += static_cast<long long>(b.x1 - b.x0) * (b.y1 - b.y0);
    return area;
}

std::vector<DamageBox> Whole() { return {{0, 0, W, H}}; }

const Sprite BACKGROUND{0, 0, W, H, 7};

} // namespace

TEST(ScreenDamage, TheFirstFrameAndAFrameAfterInvalidateOrWithoutAClearAreDrawnWhole) {
    ScreenDamage damage;
    damage.Resize(W, H);
    const std::vector<Op> frame = {Clear(), Op{{BACKGROUND}}};
    Record(damage, frame);
    // A fresh ScreenDamage has no earlier frame to compare against, so the first frame must cover
    // the whole screen.
    EXPECT_EQ(Area(damage.EndFrame(16)), W * H) << "first frame";
    Record(damage, frame);
    EXPECT_TRUE(damage.EndFrame(16).empty()) << "nothing changed";
    damage.Invalidate();
    Record(damage, frame);
    EXPECT_EQ(Area(damage.EndFrame(16)), W * H) << "after Invalidate";
    // Without a clear first, the pixels under the drawing are the last frame's: drawn whole, every time.
    for (int i = 0; i < 2; ++i) {
        // This frame has no clear, only a 5 x 5 sprite, so whatever lies under it is left over
        // from the frame before.
        Record(damage, {Op{{{10, 10, 5, 5, 1}}}});
        EXPECT_EQ(Area(damage.EndFrame(16)), W * H) << "no clear, frame " << i;
    }
    // Resizing to the same size still counts as a new screen.
    damage.Resize(W, H);
    Record(damage, frame);
    EXPECT_EQ(Area(damage.EndFrame(16)), W * H) << "after a resize";
}

TEST(ScreenDamage, OnlyTheTilesOfWhatChangedAreDrawnAgain) {
    struct Case {
        std::string what;
        std::vector<Op> last, now;
        // Boxes are checked with Covers against every returned rectangle together, so one
        // rectangle may cover several of them.
        std::vector<DamageBox> mustCover; // at least these pixels
        long long mostArea;               // at most this many pixels in all
    };
    const Op still{{BACKGROUND}};
    const Sprite a{40, 40, 10, 10, 1}, aMoved{200, 150, 10, 10, 1}, b{100, 100, 20, 20, 2};
    Op versioned{{a, b}};
    versioned.version = 2;
    Op otherTexture{{a, b}};
    otherTexture.texture = 5;
    // Area bounds are counted in whole tiles: each changed 10- or 20-pixel box, old place and new,
    // is allowed up to four tiles.
    const long long tile = ScreenDamage::TILE * ScreenDamage::TILE;
    const std::vector<Case> cases = {
        {"a sprite moved", {Clear(), still, Op{{a, b}}}, {Clear(), still, Op{{aMoved, b}}},
         {{40, 40, 50, 50}, {200, 150, 210, 160}}, 8 * tile},
        {"a sprite changed its look in place", {Clear(), still, Op{{a, b}}},
         {Clear(), still, Op{{Sprite{40, 40, 10, 10, 9}, b}}}, {{40, 40, 50, 50}}, 4 * tile},
        {"the texture's pixels changed", {Clear(), still, Op{{a, b}}}, {Clear(), still, versioned},
         {{40, 40, 50, 50}, {100, 100, 120, 120}}, 8 * tile},
        {"another texture", {Clear(), still, Op{{a, b}}}, {Clear(), still, otherTexture},
         {{40, 40, 50, 50}, {100, 100, 120, 120}}, 8 * tile},
        {"a batch more", {Clear(), still}, {Clear(), still, Op{{b}}}, {{100, 100, 120, 120}}, 4 * tile},
        {"a batch less", {Clear(), still, Op{{b}}}, {Clear(), still}, {{100, 100, 120, 120}}, 4 * tile},
        {"a sprite more in a batch", {Clear(), still, Op{{a}}}, {Clear(), still, Op{{a, b}}},
         {{40, 40, 50, 50}, {100, 100, 120, 120}}, 8 * tile},
        {"the clear's colour", {Clear(), still}, {Clear(0xFF102030), still}, Whole(), W * H},
        {"the background moved", {Clear(), still}, {Clear(), Op{{Sprite{1, 0, W, H, 7}}}}, Whole(), W * H},
        {"a sprite moved off the screen", {Clear(), still, Op{{Sprite{W + 50, 10, 5, 5, 1}}}},
         {Clear(), still, Op{{Sprite{W + 90, 10, 5, 5, 1}}}}, {}, 0},
    };
    for (const Case& c : cases) {
        ScreenDamage damage;
        damage.Resize(W, H);
        Record(damage, c.last);
        // The first frame's whole-screen result is thrown away so that only the difference between
        // last and now is checked.
        damage.EndFrame(16);
        Record(damage, c.now);
        const std::vector<DamageBox> boxes = damage.EndFrame(16);
        for (const DamageBox& area : c.mustCover) EXPECT_TRUE(Covers(boxes, area)) << c.what;
        EXPECT_LE(Area(boxes), c.mostArea) << c.what;
        for (const DamageBox& box : boxes) {
            // Returned boxes must lie inside the screen and never be empty; the off-screen case
            // expects no boxes at all.
            EXPECT_TRUE(box.x0 >= 0 && box.y0 >= 0 && box.x1 <= W && box.y1 <= H && !box.Empty()) << c.what;
        }
    }
}

TEST(ScreenDamage, ScatteredChangesAreMergedIntoAtMostTheAskedRectanglesAndStillCovered) {
    // Twenty sparks jump about: every old and new place must be drawn, in at most 4 rectangles.
    std::vector<Sprite> before, after;
    for (int i = 0; i < 20; ++i) {
        // The modulo W - 8 and H - 8 keeps each 6-pixel spark inside the screen; for example i = 3
        // gives x 111, y 159.
        before.push_back({(i * 37) % (W - 8), (i * 53) % (H - 8), 6, 6, 3});
        after.push_back({(i * 71 + 13) % (W - 8), (i * 29 + 7) % (H - 8), 6, 6, 3});
    }
    ScreenDamage damage;
    damage.Resize(W, H);
    Record(damage, {Clear(), Op{{BACKGROUND}}, Op{before}});
    // The same limit of four rectangles is asked at each EndFrame.
    damage.EndFrame(4);
    Record(damage, {Clear(), Op{{BACKGROUND}}, Op{after}});
    const std::vector<DamageBox> boxes = damage.EndFrame(4);
    ASSERT_FALSE(boxes.empty());
    EXPECT_LE(boxes.size(), 4u);
    for (const Sprite& s : before) EXPECT_TRUE(Covers(boxes, {s.x, s.y, s.x + s.w, s.y + s.h}));
    for (const Sprite& s : after) EXPECT_TRUE(Covers(boxes, {s.x, s.y, s.x + s.w, s.y + s.h}));
}

TEST(ScreenDamage, UsesNamesOnlyTexturesOfTheFrameBeingRecorded) {
    ScreenDamage damage;
    damage.Resize(W, H);
    Op op{{BACKGROUND}};
    op.texture = 42;
    Record(damage, {Clear(), op});
    // Uses answers only for textures named by an Add since BeginFrame.
    EXPECT_TRUE(damage.Uses(42));
    EXPECT_FALSE(damage.Uses(43));
    damage.EndFrame(16);
    EXPECT_FALSE(damage.Uses(42)) << "the frame has ended";
}

namespace {

// n small sparks at places of a seeded sequence on a screen of `w` x `h`, all in one batch.
std::vector<Sprite> Sparks(int n, int w, int h, std::uint32_t seed, std::uint32_t look) {
    std::vector<Sprite> sparks;
    std::uint32_t state = seed;
    auto next = [&state] {
        // A linear congruential step; the shift drops the low bits, whose period is short with a
        // power-of-two modulus. The same seed always gives the same places.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int i = 0; i < n; ++i) {
        // Taking the value modulo w - 6 keeps the 6-pixel spark wholly on the screen.
        const int x = static_cast<int>(next() % static_cast<std::uint32_t>(w - 6));
        const int y = static_cast<int>(next() % static_cast<std::uint32_t>(h - 6));
        sparks.push_back({x, y, 6, 6, look});
    }
    return sparks;
}

// The rectangles EndFrame gives for a frame of `now` after a frame of `last`, on a screen of `w` x `h`.
std::vector<DamageBox> Changes(int w, int h, const std::vector<Op>& last, const std::vector<Op>& now,
                               std::size_t maxBoxes) {
    // Uses a fresh ScreenDamage each time, so the first EndFrame always reports the whole screen
    // and is discarded.
    ScreenDamage damage;
    damage.Resize(w, h);
    Record(damage, last);
    damage.EndFrame(maxBoxes);
    Record(damage, now);
    return damage.EndFrame(maxBoxes);
}

} // namespace

TEST(ScreenDamage, ManyScatteredChangesAreCoveredByAtMostTheAskedRectanglesInsideTheScreen) {
    constexpr int SW = 1024, SH = 768;
    const Sprite background{0, 0, SW, SH, 7};
    for (int n : {64, 128, 256, 512})
        for (std::size_t most : {16u, 5u, 1u}) {
            // Seeds 1 and 2 give two unrelated scatters of the same count, so every spark both
            // leaves its place and lands somewhere new.
            const auto before = Sparks(n, SW, SH, 1, 3), after = Sparks(n, SW, SH, 2, 3);
            const auto boxes = Changes(SW, SH, {Clear(), Op{{background}}, Op{before}},
                                       {Clear(), Op{{background}}, Op{after}}, most);
            const std::string what = std::to_string(n) + " sparks, at most " + std::to_string(most);
            ASSERT_FALSE(boxes.empty()) << what;
            EXPECT_LE(boxes.size(), most) << what;
            for (const Sprite& s : before) EXPECT_TRUE(Covers(boxes, {s.x, s.y, s.x + s.w, s.y + s.h})) << what;
            for (const Sprite& s : after) EXPECT_TRUE(Covers(boxes, {s.x, s.y, s.x + s.w, s.y + s.h})) << what;
            for (const DamageBox& b : boxes)
                EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= SW && b.y1 <= SH && !b.Empty()) << what;
        }
}

TEST(ScreenDamage, MergedRectanglesStayNearTheChanges) {
    constexpr int SW = 1024, SH = 768;
    const Sprite background{0, 0, SW, SH, 7};
    const long long screen = static_cast<long long>(SW) * SH;
    struct Case {
        std::string what;
        std::vector<Sprite> last, now;
        // Rectangles may not spread outside this box even when merging is needed to stay within
        // 16.
        DamageBox within; // every rectangle lies inside
        long long mostArea;
    };
    // 24 sparks that jump about the top-left quarter only: too many runs for 16 rectangles.
    std::vector<Sprite> quarterBefore, quarterAfter;
    for (int i = 0; i < 24; ++i) {
        // The largest x is 499 + 4 = 503 and the largest y is 369 + 4 = 373, both inside the 512 x
        // 384 quarter given as within.
        quarterBefore.push_back({(i * 83) % 500, (i * 47) % 370, 4, 4, 1});
        quarterAfter.push_back({(i * 59 + 31) % 500, (i * 71 + 17) % 370, 4, 4, 1});
    }
    const std::vector<Case> cases = {
        {"two small far groups", {{10, 10, 40, 40, 1}, {900, 700, 40, 40, 1}},
         {{12, 10, 40, 40, 1}, {902, 700, 40, 40, 1}}, {0, 0, SW, SH}, (2 * 2 + 2 * 3) * 32 * 32}, // their tiles
        {"sparks in one quarter", quarterBefore, quarterAfter, {0, 0, SW / 2, SH / 2}, screen / 4},
    };
    for (const Case& c : cases) {
        const auto boxes = Changes(SW, SH, {Clear(), Op{{background}}, Op{c.last}},
                                   {Clear(), Op{{background}}, Op{c.now}}, 16);
        EXPECT_LE(boxes.size(), 16u) << c.what;
        EXPECT_LE(Area(boxes), c.mostArea) << c.what;
        for (const DamageBox& b : boxes)
            EXPECT_TRUE(b.x0 >= c.within.x0 && b.y0 >= c.within.y0 && b.x1 <= c.within.x1 && b.y1 <= c.within.y1)
                << c.what << ": " << b.x0 << "," << b.y0 << " " << b.x1 << "," << b.y1;
        // Only the new places are checked here; the old ones are covered by the within and area
        // bounds.
        for (const Sprite& s : c.now) EXPECT_TRUE(Covers(boxes, {s.x, s.y, s.x + s.w, s.y + s.h})) << c.what;
    }
}

TEST(ScreenDamage, ChangesOverMostOfTheScreenDrawItWholeAsOneRectangle) {
    // Two bands that change, apart: together most of the screen, so one pass over all of it costs less.
    const std::vector<Sprite> before = {{0, 0, W, 150, 1}, {0, 200, W, 30, 1}};
    const std::vector<Sprite> after = {{0, 0, W, 150, 2}, {0, 200, W, 30, 2}};
    const auto boxes = Changes(W, H, {Clear(), Op{{BACKGROUND}}, Op{before}},
                               {Clear(), Op{{BACKGROUND}}, Op{after}}, 16);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Area(boxes), W * H);
    // Less than that is drawn in its pieces.
    const auto band = Changes(W, H, {Clear(), Op{{BACKGROUND}}, Op{{before[0]}}},
                              {Clear(), Op{{BACKGROUND}}, Op{{after[0]}}}, 16);
    EXPECT_LT(Area(band), W * H);
}

TEST(ScreenDamage, EndFrameStaysFastWithHundredsOfSeparateChanges) {
    // 256 one-tile changes, none touching another: the most separate pieces a frame of sparks makes. Merging
    // them pair by pair took over 10 ms a frame; on the tile grid it is a small fraction of a millisecond.
    constexpr int SW = 1024, SH = 768, T = ScreenDamage::TILE;
    const Sprite background{0, 0, SW, SH, 7};
    std::vector<Sprite> sparks;
    for (int r = 0; r < 16; ++r)
        for (int c = r % 2; c < SW / T; c += 2) sparks.push_back({c * T + 8, r * T + 8, 8, 8, 1});
    // Sixteen per row over 16 rows needs SW / T to be 32.
    ASSERT_EQ(sparks.size(), 256u);
    ScreenDamage damage;
    damage.Resize(SW, SH);
    Record(damage, {Clear(), Op{{background}}});
    damage.EndFrame(16);
    constexpr int FRAMES_TIMED = 10;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < FRAMES_TIMED; ++i) {
        // Sparks appear on odd frames and vanish on even frames, so every timed frame changes all
        // 256 tiles.
        Record(damage, {Clear(), Op{{background}}, Op{(i % 2) ? sparks : std::vector<Sprite>{}}});
        EXPECT_LE(damage.EndFrame(16).size(), 16u);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // That is 4 ms a frame on average, including the recording done by Record.
    EXPECT_LT(ms, 40.0) << FRAMES_TIMED << " frames";
}
