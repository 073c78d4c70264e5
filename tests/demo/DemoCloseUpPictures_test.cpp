// What the pictures of two close-ups must show for a player to solve them by eye, read from the built game's own
// pictures and settings: the torn sea chart's squares each carry detail, and its lines and names run on across
// every cut, so a square is seen to lie right when it joins up with its neighbours; the round window's frames show
// their colour in a band round the pane that lies on them, each knob's arrows point the way it carries the
// panes, and no start of the window lies far from whole; the sea chest's key pieces can be counted and told apart
// in their row, and its plate shows the key large; the dots of the crane's last throw are seen; each ring of the
// lens is taken where it is seen, and all of its glass takes a press; the writing box's letter tiles keep clear
// of its panel's edges; each hand of the tide clock is taken by a press a few pixels beside it; the spyglass takes
// the boat as found once it shows whole in the glass.

#include "DemoDataFixture.h"
#include "ScreenFinder.h"

#include "media/StringTable.h"
#include "minigames/anagrams/AnagramsGame.h"
#include "minigames/anagrams/AnagramsPieces.h"
#include "minigames/brokenpicture/BrokenPicture.h"
#include "minigames/brokenpicture/BrokenPicturePiece.h"
#include "minigames/clock/ClockArrow.h"
#include "minigames/clock/ClockGame.h"
#include "minigames/key/KeyGame.h"
#include "minigames/key/KeyPart.h"
#include "minigames/lens/LensGame.h"
#include "minigames/lens/LensPieces.h"
#include "minigames/rings/Rings.h"
#include "minigames/rotatedsquares/RotatedSquares.h"
#include "minigames/rotatedsquares/RotatedSquaresPieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <queue>
#include <string>
#include <vector>

namespace {

using DemoCloseUpPicturesTest = DemoPackTest;

// Colours further apart than this (in RGB) are told apart at a glance; the chart's grain stays well within it.
constexpr int INK_DISTANCE = 40 * 40;
// Colours this close on both sides of a cut are one line or patch running on.
constexpr int SAME_DISTANCE = 24 * 24;

// The most common colour of the part of `picture` (quantised to 32 levels a channel, then averaged): its paper.
std::uint32_t PaperOf(const Picture& picture, const SDL_Rect& part) {
    std::map<std::uint32_t, std::pair<int, std::array<long, 3>>> buckets;
    for (int y = part.y; y < part.y + part.h; ++y) {
        for (int x = part.x; x < part.x + part.w; ++x) {
            const std::uint32_t p = picture.At(x, y);
            auto& [count, sum] = buckets[(p >> 5) & 0x070707];
            ++count;
            for (int c = 0; c < 3; ++c) sum[static_cast<std::size_t>(c)] += (p >> (16 - 8 * c)) & 0xFF;
        }
    }
    const auto most = std::max_element(buckets.begin(), buckets.end(),
                                       [](const auto& a, const auto& b) { return a.second.first < b.second.first; });
    const auto& [count, sum] = most->second;
    return 0xFF000000u | static_cast<std::uint32_t>(sum[0] / count) << 16 |
           static_cast<std::uint32_t>(sum[1] / count) << 8 | static_cast<std::uint32_t>(sum[2] / count);
}

bool Ink(std::uint32_t pixel, std::uint32_t paper) { return ColourDistance(pixel, paper) > INK_DISTANCE; }

// The separate places along a cut where one drawn line or patch crosses it: the pixels on both sides are ink and
// alike. `across` steps from one side of the cut to the other, `along` along it.
int Crossings(const Picture& chart, std::uint32_t paper, SDL_Point first, SDL_Point along, SDL_Point across,
              int length) {
    int runs = 0;
    bool inRun = false;
    for (int i = 0; i < length; ++i) {
        const int x = first.x + along.x * i, y = first.y + along.y * i;
        // A slanting line steps along the cut as it crosses: the pixel after it may lie one step aside.
        const std::uint32_t before = chart.At(x - across.x, y - across.y);
        bool joined = false;
        for (int aside = -1; aside <= 1 && !joined && Ink(before, paper); ++aside) {
            const int ax = x + along.x * aside, ay = y + along.y * aside;
            if (ax < 0 || ay < 0 || ax >= chart.width || ay >= chart.height) continue;
            const std::uint32_t after = chart.At(ax, ay);
            joined = Ink(after, paper) && ColourDistance(before, after) < SAME_DISTANCE;
        }
        if (joined && !inRun) ++runs;
        inRun = joined;
    }
    return runs;
}

TEST_F(DemoCloseUpPicturesTest, EverySquareOfTheSeaChartCarriesDetailAndItsLinesRunOnAcrossEveryCut) {
    minigames::RegisterBuiltInKinds();
    auto game = minigames::CreateMiniGame("data/minigames/SeaChart.lua", nullptr, nullptr, true);
    auto* torn = dynamic_cast<minigames::BrokenPicture*>(game.get());
    ASSERT_NE(torn, nullptr);
    ASSERT_FALSE(torn->GetPieces().empty());
    const Picture chart = PackPicture("minigames/SeaChart/Chart.png");
    ASSERT_GT(chart.width, 0);
    const int w = static_cast<int>(torn->GetPieces()[0]->GetSize().x);
    const int h = static_cast<int>(torn->GetPieces()[0]->GetSize().y);
    ASSERT_TRUE(w > 0 && h > 0);
    const int columns = chart.width / w, rows = chart.height / h;
    ASSERT_EQ(columns * rows, static_cast<int>(torn->GetPieces().size()));
    const std::uint32_t paper = PaperOf(chart, {0, 0, chart.width, chart.height});

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            SCOPED_TRACE("square in column " + std::to_string(c) + ", row " + std::to_string(r));
            // No blank square: a tenth of it at least is drawn on its own paper.
            const SDL_Rect square{c * w, r * h, w, h};
            const std::uint32_t ownPaper = PaperOf(chart, square);
            int ink = 0;
            for (int y = square.y; y < square.y + h; ++y)
                for (int x = square.x; x < square.x + w; ++x) ink += Ink(chart.At(x, y), ownPaper);
            EXPECT_GE(ink * 10, w * h);
            // Lines run on into the square to the right and the one below, in two places at least on each cut.
            if (c + 1 < columns) {
                EXPECT_GE(Crossings(chart, paper, {(c + 1) * w, r * h}, {0, 1}, {1, 0}, h), 2)
                    << "the cut on the right";
            }
            if (r + 1 < rows) {
                EXPECT_GE(Crossings(chart, paper, {c * w, (r + 1) * h}, {1, 0}, {0, 1}, w), 2) << "the cut below";
            }
        }
    }
}

// How many pixels of `colour` a line across the ring of `radius` about (middle, middle) meets at `degrees`
// (clockwise from the right): the width there of what is drawn on the ring.
int WidthAcrossRing(const Picture& picture, float middle, float radius, float degrees, std::uint32_t colour) {
    const float a = degrees * 3.14159265f / 180.0f;
    int count = 0;
    for (float r = radius - 8; r <= radius + 8; r += 0.5f) {
        const int x = static_cast<int>(middle + r * std::cos(a)), y = static_cast<int>(middle + r * std::sin(a));
        if (picture.Contains(x, y) && NearColour(picture.At(x, y), colour, 24)) ++count;
    }
    return count;
}

TEST_F(DemoCloseUpPicturesTest, TheRoundWindowShowsEachFramesColourRoundItsPaneAndItsKnobsPointTheirWay) {
    minigames::RegisterBuiltInKinds();
    auto game = minigames::CreateMiniGame("data/minigames/Window.lua", nullptr, nullptr, true);
    auto* window = dynamic_cast<minigames::ModeRotatedSquare*>(game.get());
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->GetSquares().empty());

    // Every frame's own colour shows in a band of 12 pixels at least on each side of the (largest) pane.
    float pane = 0;
    for (const auto& square : window->GetSquares()) pane = std::max(pane, square->GetSize());
    for (const auto& cell : window->GetField()) {
        SCOPED_TRACE(cell->GetInfo().name);
        const Picture frame = PackPicture("minigames/Window/" + cell->GetInfo().name + ".png");
        ASSERT_GT(frame.width, 0);
        const std::uint32_t band = frame.At(3, frame.height / 2);
        const float toPicture = static_cast<float>(frame.width) / cell->GetSize();
        const int mid = frame.width / 2;
        for (const SDL_Point side : {SDL_Point{1, 0}, SDL_Point{-1, 0}, SDL_Point{0, 1}, SDL_Point{0, -1}}) {
            int shown = 0;
            for (float d = pane / 2; d < cell->GetSize() / 2; d += 1.0f) {
                const int along = std::min(frame.width - 1, static_cast<int>(mid + d * toPicture));
                const int back = std::max(0, static_cast<int>(mid - d * toPicture) - 1);
                const int x = side.x > 0 ? along : side.x < 0 ? back : mid;
                const int y = side.y > 0 ? along : side.y < 0 ? back : mid;
                shown += NearColour(frame.At(x, y), band);
            }
            EXPECT_GE(shown, 12) << "pixels of the frame's colour beside the pane, side " << side.x << "," << side.y;
        }
    }

    // A knob carries the pane at its top left down to its bottom left: against the clock on the screen.
    const auto& knob0 = window->GetButtons().front();
    const float half = window->GetSqSize() * 0.5f;
    const Vector2 topLeft(knob0->GetPos().x - half, knob0->GetPos().y - half);
    const auto moved = std::find_if(window->GetSquares().begin(), window->GetSquares().end(), [&](const auto& s) {
        return std::hypot(s->GetPos().x - topLeft.x, s->GetPos().y - topLeft.y) < 1.0f;
    });
    ASSERT_NE(moved, window->GetSquares().end());
    window->OnLButtonDown(knob0->GetPos());
    for (int frame = 0; frame < 60; ++frame) window->Update(1.0f / 60.0f, knob0->GetPos());
    EXPECT_NEAR((*moved)->GetPos().x, topLeft.x, 1.0f);
    EXPECT_NEAR((*moved)->GetPos().y, topLeft.y + 2 * half, 1.0f);

    // Round its cap the knob draws two broad arrows, each wide at its head and a plain band at its tail; the heads
    // lie at the arcs' anticlockwise ends, as the knob turns its panes. In the picture's degrees (clockwise from
    // the right) the arcs run from 335 back to 215 and from 155 back to 35.
    const Picture knob = PackPicture("minigames/Window/Knob.png");
    ASSERT_GT(knob.width, 0);
    const float middle = knob.width * 0.5f, radius = knob.width * 29.0f / 84.0f;
    struct Arc {
        float tail, head;
    };
    for (const Arc arc : {Arc{335.0f, 215.0f}, Arc{155.0f, 35.0f}}) {
        SCOPED_TRACE("the arrow whose head is at " + std::to_string(static_cast<int>(arc.head)));
        const float along = (arc.tail + arc.head) * 0.5f * 3.14159265f / 180.0f;
        const std::uint32_t arrow = knob.At(static_cast<int>(middle + radius * std::cos(along)),
                                            static_cast<int>(middle + radius * std::sin(along)));
        const int head = WidthAcrossRing(knob, middle, radius, arc.head - 8, arrow);
        const int tail = WidthAcrossRing(knob, middle, radius, arc.tail - 10, arrow);
        EXPECT_GT(tail, 0) << "the arc reaches round to its tail";
        EXPECT_GT(2 * head, 3 * tail) << "head " << head << ", tail " << tail;
        // Past the tail, on the clockwise side, nothing of the arrow: it points one way only.
        EXPECT_EQ(WidthAcrossRing(knob, middle, radius, arc.tail + 12, arrow), 0);
    }
    // The click area of each knob holds the whole arrow ring its picture draws.
    for (const auto& button : window->GetButtons()) EXPECT_GE(button->GetInfo().size, static_cast<float>(knob.width));
}

// Every start the knobs can reach lies within 7 turns of the whole window, and within 5 on average: a newcomer
// who turns the knob that brings more panes home finds the way (a window of six colours needs up to 9 turns, and
// most starts ask for turns that first undo what is right).
TEST_F(DemoCloseUpPicturesTest, EveryStartOfTheRoundWindowLiesFewTurnsFromWhole) {
    minigames::RegisterBuiltInKinds();
    auto game = minigames::CreateMiniGame("data/minigames/Window.lua", nullptr, nullptr, true);
    auto* window = dynamic_cast<minigames::ModeRotatedSquare*>(game.get());
    ASSERT_NE(window, nullptr);
    const auto& field = window->GetField();
    auto cellAt = [&](float x, float y) {
        for (std::size_t c = 0; c < field.size(); ++c)
            if (std::hypot(field[c]->GetPos().x - x, field[c]->GetPos().y - y) < 1.0f) return static_cast<int>(c);
        return -1;
    };
    // Each knob's cells: top left, top right, bottom right, bottom left.
    const float half = window->GetSqSize() * 0.5f;
    std::vector<std::array<int, 4>> knobs;
    for (const auto& knob : window->GetButtons()) {
        const Vector2 k = knob->GetPos();
        knobs.push_back({cellAt(k.x - half, k.y - half), cellAt(k.x + half, k.y - half),
                         cellAt(k.x + half, k.y + half), cellAt(k.x - half, k.y + half)});
        for (int cell : knobs.back()) ASSERT_GE(cell, 0);
    }
    // The types of the panes by cell; a turn carries top left to bottom left, bottom left to bottom right, bottom
    // right to top right and top right to top left. Three turns undo one, so the distances from the whole window
    // are found by going back from it.
    using Panes = std::vector<int>;
    auto turned = [](const Panes& panes, const std::array<int, 4>& c) {
        Panes next = panes;
        next[static_cast<std::size_t>(c[3])] = panes[static_cast<std::size_t>(c[0])];
        next[static_cast<std::size_t>(c[2])] = panes[static_cast<std::size_t>(c[3])];
        next[static_cast<std::size_t>(c[1])] = panes[static_cast<std::size_t>(c[2])];
        next[static_cast<std::size_t>(c[0])] = panes[static_cast<std::size_t>(c[1])];
        return next;
    };
    Panes whole;
    for (const auto& cell : field) whole.push_back(cell->GetType());
    std::map<Panes, int> turns{{whole, 0}};
    std::queue<Panes> waiting;
    waiting.push(whole);
    while (!waiting.empty()) {
        const Panes panes = waiting.front();
        waiting.pop();
        for (const auto& knob : knobs) {
            const Panes back = turned(turned(turned(panes, knob), knob), knob);
            if (turns.emplace(back, turns[panes] + 1).second) waiting.push(back);
        }
    }
    int farthest = 0, sum = 0;
    for (const auto& [panes, count] : turns) farthest = std::max(farthest, count), sum += count;
    EXPECT_GT(turns.size(), 20u) << "a puzzle, not a toy";
    EXPECT_LE(farthest, 7);
    EXPECT_LT(sum, 5 * static_cast<int>(turns.size()));
}

bool Opaque(std::uint32_t pixel) { return (pixel >> 24) >= 0x80; }
bool Dark(std::uint32_t pixel) { return Brightness(pixel) < 200; }

// The pixels of column `x` of `picture` that are drawn.
int DrawnHeight(const Picture& picture, int x) {
    int drawn = 0;
    for (int y = 0; y < picture.height; ++y) drawn += Opaque(picture.At(x, y));
    return drawn;
}

// Pieces of the key laid against each other are counted by eye: along the key's line each piece's picture is
// clear at both ends and begins and ends with a dark edge. The collar is a ring of its own shade that stands out
// of the bar, the tip narrows to a point, and the brass plate shows the key as long as the pieces' row.
TEST_F(DemoCloseUpPicturesTest, TheSeaChestsKeyPiecesAreCountedAndToldApartAndItsPlateShowsTheKeyLarge) {
    minigames::RegisterBuiltInKinds();
    auto game = minigames::CreateMiniGame("data/minigames/ChestKey.lua", nullptr, nullptr, true);
    auto* key = dynamic_cast<minigames::ModeKey*>(game.get());
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->GetParts().size(), 5u);
    int row = 0;
    for (const auto& part : key->GetParts()) {
        SCOPED_TRACE(part->name);
        const Picture piece = PackPicture("minigames/ChestKey/" + part->name + ".png");
        ASSERT_GT(piece.width, 0);
        row += piece.width;
        const int line = piece.height / 2;
        EXPECT_FALSE(Opaque(piece.At(0, line)));
        EXPECT_FALSE(Opaque(piece.At(piece.width - 1, line)));
        int first = 0, last = piece.width - 1;
        while (first < piece.width && !Opaque(piece.At(first, line))) ++first;
        while (last >= 0 && !Opaque(piece.At(last, line))) --last;
        ASSERT_LT(first, last);
        EXPECT_TRUE(Dark(piece.At(first, line))) << "left end at " << first;
        EXPECT_TRUE(Dark(piece.At(last, line))) << "right end at " << last;
    }

    const Picture shank = PackPicture("minigames/ChestKey/KeyShank.png");
    const Picture collar = PackPicture("minigames/ChestKey/KeyCollar.png");
    const Picture tip = PackPicture("minigames/ChestKey/KeyTip.png");
    ASSERT_GT(shank.width * collar.width * tip.width, 0);
    const std::uint32_t bar = shank.At(shank.width / 2, shank.height / 2 + 2);
    const std::uint32_t ring = collar.At(collar.width / 2, collar.height / 2 - 16);
    EXPECT_GT(ColourDistance(bar, ring), INK_DISTANCE) << "the collar's shade against the bar's";
    EXPECT_GE(DrawnHeight(collar, collar.width / 2), 2 * DrawnHeight(shank, shank.width / 2));
    // The arrow head is wider than the bar where it starts and a few pixels high just before its point.
    int widest = 0;
    for (int x = 0; x < tip.width; ++x) widest = std::max(widest, DrawnHeight(tip, x));
    int end = tip.width - 1;
    while (end > 0 && DrawnHeight(tip, end) == 0) --end;
    EXPECT_GT(widest, DrawnHeight(shank, shank.width / 2));
    EXPECT_LE(DrawnHeight(tip, end - 1), 6);

    // The plate: along the line of its engraved key (y 74) the drawing between the plate's face (paper) and the
    // thin lines between neighbours spans about the pieces' row and is cut at each piece's ends.
    const Picture side = PackPicture("minigames/ChestKey/ChestSide.png");
    ASSERT_GT(side.width, 0);
    const std::uint32_t paper = side.At(110, 74), divider = side.At(210, 30);
    const auto faceOf = [&](int x) { return NearColour(side.At(x, 74), paper, 24); };
    int left = 0, right = side.width - 1;
    while (left < right && !faceOf(left)) ++left;
    while (right > left && !faceOf(right)) --right;
    int from = -1, to = -1, cuts = 0;
    bool inKey = false;
    for (int x = left; x <= right; ++x) {
        const bool on = !faceOf(x) && !NearColour(side.At(x, 74), divider, 24);
        if (on) from = from < 0 ? x : from, to = x;
        if (inKey && !on) ++cuts;
        inKey = on;
    }
    EXPECT_GE(to - from, row - 20) << "the plate's key against the row of " << row << " pixels";
    EXPECT_GE(cuts, 5) << "gaps along the plate's key";
}

// Each dot of the last throw, drawn at a quarter of its picture's size, is 8 pixels across or more and of a
// colour that stands out against the close-up's sky and its water.
TEST_F(DemoCloseUpPicturesTest, TheDotsOfTheCranesLastThrowAreSeenOverTheSkyAndTheWater) {
    constexpr float TRAIL_SCALE = 0.25f;
    const Picture point = PackPicture("minigames/Mooring/Point.png");
    const Picture quay = PackPicture("minigames/Mooring/Quay.png");
    ASSERT_GT(point.width * quay.width, 0);
    int across = 0;
    for (int x = 0; x < point.width; ++x) across += Opaque(point.At(x, point.height / 2));
    EXPECT_GE(static_cast<float>(across) * TRAIL_SCALE, 8.0f);
    const std::uint32_t dot = point.At(point.width / 2, point.height / 2);
    EXPECT_TRUE(Opaque(dot));
    for (const SDL_Point at : {SDL_Point{350, 60}, SDL_Point{350, 200}, SDL_Point{350, 360}, SDL_Point{350, 450}}) {
        EXPECT_GT(ColourDistance(dot, quay.At(at.x, at.y)), 4 * INK_DISTANCE) << "at " << at.x << "," << at.y;
    }
}

} // namespace

// The lens: a press anywhere on its glass takes a ring (no band of it is dead), and a press well inside what is seen
// of one ring (the top-most picture opaque there and all around) takes that ring, not one that lies under it.
TEST_F(DemoCloseUpPicturesTest, EachRingOfTheLensIsTakenWhereItIsSeenAndAllItsGlassTakesAPress) {
    minigames::RegisterBuiltInKinds();
    auto game = minigames::CreateMiniGame("data/minigames/LensRings.lua", nullptr, nullptr, true);
    auto* lens = dynamic_cast<minigames::ModeRings*>(game.get());
    ASSERT_NE(lens, nullptr);
    const std::vector<minigames::Ring>& rings = lens->GetRings();
    ASSERT_EQ(rings.size(), 3u);
    std::vector<Picture> pictures;
    for (const minigames::Ring& ring : rings) {
        pictures.push_back(PackPicture("minigames/LensRings/" + ring.name + ".png"));
        ASSERT_GT(pictures.back().width, 0) << ring.name;
    }
    const Picture frame = PackPicture("minigames/LensRings/Frame.png");
    ASSERT_GT(frame.width, 0);
    // Far apart, so that no press and release here links two rings.
    for (int i = 0; i < 3; ++i) lens->SetRingAngle(i, 120.0f * i);
    const Vector2 centre = rings[0].centre;

    // The ring whose picture, drawn last among those opaque at the point, shows there; -1 for none.
    const auto alphaOf = [&](std::size_t ring, int x, int y) {
        const Picture& picture = pictures[ring];
        const int u = x - static_cast<int>(centre.x) + picture.width / 2;
        const int v = y - static_cast<int>(centre.y) + picture.height / 2;
        return picture.Contains(u, v) ? static_cast<int>(picture.At(u, v) >> 24) : 0;
    };
    const auto seen = [&](int x, int y, int opaque) {
        for (int ring = 2; ring >= 0; --ring)
            if (alphaOf(static_cast<std::size_t>(ring), x, y) >= opaque) return ring;
        return -1;
    };
    // The ring a press there takes and turns; -1 for none.
    const auto taken = [&](int x, int y) {
        const Vector2 point(static_cast<float>(x), static_cast<float>(y));
        std::vector<float> before;
        for (const minigames::Ring& ring : rings) before.push_back(ring.angle);
        lens->OnLButtonDown(point);
        int turned = -1;
        if (lens->IsDragging()) {
            lens->Update(0.0f, point + Vector2(0, 30));
            for (std::size_t i = 0; i < rings.size(); ++i)
                if (rings[i].angle != before[i]) turned = static_cast<int>(i);
            lens->Update(0.0f, point);
        }
        lens->OnLButtonUp(point);
        return turned;
    };

    // The frame's opening: the dark disc in its middle, on which the rings lie.
    const std::uint32_t disc = frame.At(frame.width / 2, frame.height / 2);
    int opening = 0;
    while (opening < frame.height / 2 && frame.At(frame.width / 2, frame.height / 2 - opening) == disc) ++opening;
    ASSERT_GT(opening, 150);
    int probes = 0;
    for (int direction = 0; direction < 24; ++direction) {
        const float a = direction * 3.14159265f / 12.0f;
        for (int r = 0; r + 4 < opening; r += 2) {
            const int x = static_cast<int>(std::lround(centre.x + r * std::cos(a)));
            const int y = static_cast<int>(std::lround(centre.y + r * std::sin(a)));
            SCOPED_TRACE("radius " + std::to_string(r) + " at " + std::to_string(direction * 15) + " degrees");
            const int ring = taken(x, y);
            EXPECT_GE(ring, 0) << "the glass inside the frame takes a press";
            const int shows = seen(x, y, 0xB0);
            bool clear = shows >= 0;
            for (int dy = -2; dy <= 2 && clear; dy += 2)
                for (int dx = -2; dx <= 2 && clear; dx += 2) clear = seen(x + dx, y + dy, 0xB0) == shows;
            if (!clear) continue;
            EXPECT_EQ(ring, shows) << "a press takes the ring that is seen there";
            ++probes;
        }
    }
    EXPECT_GT(probes, 24 * 40);
}

// The writing box's letter tiles stand well inside the box's dark panel: the tile at each end of a row keeps at least
// CLEAR pixels of the panel beside it, so that the rows do not seem to run into the box's rim. The box is drawn
// centred on the screen; its panel is the dark middle of its picture.
TEST_F(DemoCloseUpPicturesTest, TheWritingBoxsLetterTilesKeepClearOfItsPanelsEdges) {
    constexpr float CLEAR = 12.0f;
    minigames::RegisterBuiltInKinds();
    StringTable strings("data/strings/StringTable.txt");
    auto game = minigames::CreateMiniGame("data/minigames/LetterLock.lua", &strings, nullptr, true);
    auto* lock = dynamic_cast<minigames::ModeAnagrams*>(game.get());
    ASSERT_NE(lock, nullptr);
    ASSERT_FALSE(lock->GetWords().empty()) << "the lock's phrase is in the string table";
    const Picture box = PackPicture("minigames/LetterLock/Box.png");
    const Picture tile = PackPicture("minigames/LetterLock/Tile.png");
    ASSERT_GT(box.width, 0);
    ASSERT_GT(tile.width, 0);
    // The panel's dark colour at the picture's middle, and how far it runs to either side there.
    const int middle = box.height / 2;
    const std::uint32_t panel = box.At(box.width / 2, middle);
    int left = box.width / 2, right = box.width / 2;
    const auto isPanel = [&](int x) { return std::abs(Brightness(box.At(x, middle)) - Brightness(panel)) < 16; };
    while (left > 0 && isPanel(left - 1)) --left;
    while (right + 1 < box.width && isPanel(right + 1)) ++right;
    const float panelLeft = 512.0f - static_cast<float>(box.width) / 2.0f + static_cast<float>(left);
    const float panelRight = 512.0f - static_cast<float>(box.width) / 2.0f + static_cast<float>(right + 1);
    ASSERT_GT(panelRight - panelLeft, 300.0f) << "the panel is found";
    float leftmost = 1024.0f, rightmost = 0.0f;
    for (const auto& word : lock->GetWords())
        for (const auto& letter : word->GetLetters()) {
            leftmost = std::min(leftmost, letter->GetTarget().x - static_cast<float>(tile.width) / 2.0f);
            rightmost = std::max(rightmost, letter->GetTarget().x + static_cast<float>(tile.width) / 2.0f);
        }
    EXPECT_GE(leftmost - panelLeft, CLEAR) << "the rows' first tiles";
    EXPECT_GE(panelRight - rightmost, CLEAR) << "the rows' last tiles";
}

// The tide clock's hands are thin, and a person's press lands a few pixels beside what they aim at: every point
// within GRAB_REACH pixels of what a hand shows (its pixels of alpha 0x80 or more), beside it or past its point,
// takes that hand, at any angle it stands at. The hub, where the hands cross and a press takes the one on top, is
// left out.
TEST_F(DemoCloseUpPicturesTest, EachHandOfTheTideClockIsTakenByAPressAFewPixelsBesideIt) {
    constexpr int GRAB_REACH = 4;
    constexpr float HUB = 20.0f; // pixels from the hands' centre
    minigames::RegisterBuiltInKinds();
    auto game = minigames::CreateMiniGame("data/minigames/TideClock.lua", nullptr, nullptr, true);
    auto* clock = dynamic_cast<minigames::ModeClock*>(game.get());
    ASSERT_NE(clock, nullptr);
    ASSERT_EQ(clock->GetArrows().size(), 2u);
    for (const auto& hand : clock->GetArrows()) {
        SCOPED_TRACE(hand->GetName());
        const Picture picture = PackPicture("minigames/TideClock/" + hand->GetName() + ".png");
        ASSERT_GT(picture.width, 0);
        const auto shows = [&](int u, int v) { return picture.Contains(u, v) && (picture.At(u, v) >> 24) >= 0x80; };
        // The picture's points within reach of a shown pixel, as offsets from its middle (the hand's centre).
        std::vector<Vector2> near;
        for (int v = -GRAB_REACH; v < picture.height + GRAB_REACH; ++v) {
            for (int u = -GRAB_REACH; u < picture.width + GRAB_REACH; ++u) {
                bool reached = false;
                for (int dv = -GRAB_REACH; dv <= GRAB_REACH && !reached; ++dv)
                    for (int du = -GRAB_REACH; du <= GRAB_REACH && !reached; ++du)
                        reached = du * du + dv * dv <= GRAB_REACH * GRAB_REACH && shows(u + du, v + dv);
                const Vector2 offset(static_cast<float>(u) + 0.5f - static_cast<float>(picture.width) / 2.0f,
                                     static_cast<float>(v) + 0.5f - static_cast<float>(picture.height) / 2.0f);
                if (reached && offset.Length() >= HUB) near.push_back(offset);
            }
        }
        ASSERT_GT(near.size(), 1000u) << "the hand shows on its picture";
        for (const float angle : {0.0f, 30.0f, 137.0f, 251.0f, 300.0f}) {
            hand->SetAngle(angle);
            const float radians = angle * 3.14159265f / 180.0f;
            const float c = std::cos(radians), s = std::sin(radians);
            int misses = 0;
            Vector2 firstMiss;
            for (const Vector2& offset : near) {
                // Drawn turned clockwise on the screen (y down) about the hand's centre.
                const Vector2 turned(offset.x * c - offset.y * s, offset.x * s + offset.y * c);
                const Vector2 point = hand->GetCentre() + turned;
                if (hand->HitTest(point)) continue;
                if (misses++ == 0) firstMiss = offset;
            }
            EXPECT_EQ(misses, 0) << "at " << angle << " degrees, first at " << firstMiss.x << ", " << firstMiss.y
                                 << " from the hand's centre";
        }
    }
}

namespace {

// The box of the boat on the spyglass's big picture: its hull, mast and sail.
SDL_Rect BoatOnTheBigPicture(const Picture& sea) {
    const std::uint32_t parts[] = {0xFF6B3A1B, 0xFF3A2410, 0xFFF6ECD2};
    int left = sea.width, top = sea.height, right = -1, bottom = -1;
    for (int y = 0; y < sea.height; ++y)
        for (int x = 0; x < sea.width; ++x)
            for (const std::uint32_t part : parts)
                if (NearColour(sea.At(x, y), part, 10)) {
                    left = std::min(left, x), top = std::min(top, y);
                    right = std::max(right, x), bottom = std::max(bottom, y);
                }
    return {left, top, right - left + 1, bottom - top + 1};
}

} // namespace

// The spyglass takes the boat as found the moment it shows whole in the glass, whether the player slides the glass
// right and then down, or down and then right; never while more than a sliver of it is cut off.
TEST_F(DemoCloseUpPicturesTest, TheSpyglassFindsTheBoatOnceItShowsWholeInTheGlass) {
    minigames::RegisterBuiltInKinds();
    const Picture sea = PackPicture("minigames/Spyglass/SeaBig.png");
    ASSERT_GT(sea.width, 0);
    const SDL_Rect boat = BoatOnTheBigPicture(sea);
    ASSERT_GT(boat.w, 20);
    ASSERT_GT(boat.h, 20);
    // How many of the boat's pixel columns or rows the glass leaves out, at most.
    auto cutOff = [&](const Sprite& view) {
        const float left = view.tx, top = view.ty, right = left + view.GetWidth(), bottom = top + view.GetHeight();
        return std::max({0.0f, left - static_cast<float>(boat.x), top - static_cast<float>(boat.y),
                         static_cast<float>(boat.x + boat.w) - right, static_cast<float>(boat.y + boat.h) - bottom});
    };
    const Vector2 right(1, 0), down(0, 1);
    for (const auto& [first, then] : {std::pair{right, down}, std::pair{down, right}}) {
        SCOPED_TRACE(first.x > 0 ? "right, then down" : "down, then right");
        auto game = minigames::CreateMiniGame("data/minigames/Spyglass.lua", nullptr, nullptr, true);
        auto* glass = dynamic_cast<minigames::Leanse*>(game.get());
        ASSERT_NE(glass, nullptr);
        const Sprite* view = glass->GetFrame() ? glass->GetFrame()->GetView() : nullptr;
        ASSERT_NE(view, nullptr);
        // Along the first way until the glass stands over the boat's middle in that direction.
        auto middleReached = [&] {
            return first.x > 0 ? view->tx + view->GetWidth() * 0.5f >= static_cast<float>(boat.x) + boat.w * 0.5f
                               : view->ty + view->GetHeight() * 0.5f >= static_cast<float>(boat.y) + boat.h * 0.5f;
        };
        for (int step = 0; step < 400 && !middleReached(); ++step) {
            glass->MoveFrame(first);
            glass->Update(0.0f, {0, 0});
            EXPECT_EQ(glass->GetState(), 0) << "found before the glass turned towards the boat";
        }
        // Then along the other way, a pixel at a time: found once it shows whole, not while much is cut off.
        bool shownWhole = false;
        for (int step = 0; step < 400 && !shownWhole; ++step) {
            glass->MoveFrame(then);
            glass->Update(0.0f, {0, 0});
            shownWhole = cutOff(*view) == 0.0f;
            if (glass->GetState() != 0) {
                EXPECT_LE(cutOff(*view), 4.0f) << "found with the boat cut off";
            }
        }
        ASSERT_TRUE(shownWhole) << "the boat comes whole into the glass";
        EXPECT_EQ(glass->GetState(), 1) << "the boat shows whole in the glass and is taken as found";
    }
}
