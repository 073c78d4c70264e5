// The boathouse's close-ups played by what is on the screen: the real game resumes a saved game in the boathouse,
// and a scripted player opens each close-up, takes screenshots, finds the things to press or drag in them by their
// colours (taken from the demo's own pictures) and presses or drags there, as a player does by eye. A piece drawn
// away from where it takes presses is then missed and the close-up is not solved. On the way the screenshots are
// checked for the close-up's pieces drawn outside its frame. Played so, each to its end: the spyglass, the rails,
// the window boxes, the model slipway and the figurehead's shelf.

#include "CloseUpWalk.h"
#include "ScreenFinder.h"
#include "support/ScreenPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace closeups;

class BoathouseCloseUpsTest : public CloseUpWalk {
protected:
    void FindTheBoatByEye();
    void LayTheRailsByEye();
    void FillTheBasketsByEye();
    void LaunchTheBallByEye();
    void SetTheOfferingsByEye();

    // Expects none of `colours` drawn outside `frame` on `shot` beyond what the room showed there before the
    // close-up opened.
    void ExpectInsideFrame(const Picture& room, const Picture& shot, const SDL_Rect& frame,
                           const std::vector<std::uint32_t>& colours, const std::string& when);
    // Looks at the open close-up until `clear` holds for the shot, at most three seconds (the hint pot's glow, once
    // it has charged, passes over the screen's middle for a moment); the last shot.
    Picture LookUntil(const std::string& label, const std::function<bool(const Picture&)>& clear);
    // Holds the mouse button down on `at` for `seconds`, then lets go.
    void Hold(const Vector2& at, float seconds);
};

void BoathouseCloseUpsTest::ExpectInsideFrame(const Picture& room, const Picture& shot, const SDL_Rect& frame,
                                              const std::vector<std::uint32_t>& colours, const std::string& when) {
    for (const std::uint32_t colour : colours)
        EXPECT_LE(CountOutside(shot, colour, frame), CountOutside(room, colour, frame) + 20)
            << std::hex << colour << std::dec << " drawn outside the close-up's frame " << when;
}

Picture BoathouseCloseUpsTest::LookUntil(const std::string& label,
                                        const std::function<bool(const Picture&)>& clear) {
    Picture shot = Shot(label);
    for (int look = 0; look < 10 && !clear(shot); ++look) {
        m_hands.Wait(0.3f);
        shot = Shot(label);
    }
    return shot;
}

void BoathouseCloseUpsTest::Hold(const Vector2& at, float seconds) {
    m_hands.MoveMouse(at);
    m_hands.RunFrames(2);
    m_hands.PressButton();
    m_hands.Wait(seconds);
    m_hands.ReleaseButton();
    m_hands.RunFrames(2);
}

bool Near(const Vector2& a, const Vector2& b, float distance) {
    return std::fabs(a.x - b.x) <= distance && std::fabs(a.y - b.y) <= distance;
}

Vector2 BoxCentre(const SDL_Rect& box) {
    return {static_cast<float>(box.x) + static_cast<float>(box.w) * 0.5f,
            static_cast<float>(box.y) + static_cast<float>(box.h) * 0.5f};
}

SDL_Rect Around(const Vector2& at, int reach) {
    return {static_cast<int>(at.x) - reach, static_cast<int>(at.y) - reach, 2 * reach, 2 * reach};
}

// Whether `colour` covers a patch of 150 pixels or more within `reach` of `at`.
bool Shows(const Picture& shot, std::uint32_t colour, const Vector2& at, int reach) {
    return !FindColour(shot, colour, Around(at, reach), 150).empty();
}

// The pixels of `colour` within `reach` of `at`.
int PixelsOf(const Picture& shot, std::uint32_t colour, const Vector2& at, int reach) {
    int pixels = 0;
    for (const ColourPatch& patch : FindColour(shot, colour, Around(at, reach), 1)) pixels += patch.pixels;
    return pixels;
}

bool Inside(const Vector2& p, const SDL_Rect& box) {
    return p.x >= static_cast<float>(box.x) && p.x < static_cast<float>(box.x + box.w) &&
           p.y >= static_cast<float>(box.y) && p.y < static_cast<float>(box.y + box.h);
}

// ---------------------------------------------------------------------------------------------------------------
// The spyglass: the arrows found on the stand, the glass by its brass frame and the boat by its sail in the small
// picture; the glass slid right over the boat, then down until the boat shows in it
// ---------------------------------------------------------------------------------------------------------------

// Where the glass is: the middle of its brass frame, or (-1, -1) when it is not seen.
Vector2 GlassAt(const Picture& shot, const SDL_Rect& area, SDL_Rect* box = nullptr) {
    const std::uint32_t brass = PictureColour("minigames/Spyglass/Frame.png", 5, 60);
    for (const ColourPatch& patch : FindColour(shot, brass, area, 600)) {
        if (patch.box.w < 130 || patch.box.w > 160 || patch.box.h < 100 || patch.box.h > 130) continue;
        if (box) *box = patch.box;
        return BoxCentre(patch.box);
    }
    return {-1, -1};
}

void BoathouseCloseUpsTest::FindTheBoatByEye() {
    const Picture room = Shot("boathouse");
    const SDL_Rect frame = Frame(600, 520);
    // An arrow's disc, a little below its rim (the disc's brass darkens downwards, over the arrow's own colour).
    const std::uint32_t disc = PictureColour("minigames/Spyglass/Stand.png", 300, 466);
    const std::uint32_t sail = PictureColour("minigames/Spyglass/SeaSmall.png", 262, 158);
    const std::uint32_t sea = PictureColour("minigames/Spyglass/SeaSmall.png", 20, 200);
    const std::uint32_t rod = PictureColour("minigames/Spyglass/Rod.png", 128, 4);
    const std::uint32_t brass = PictureColour("minigames/Spyglass/Frame.png", 5, 60);

    Open("Boathouse.Main.Spyglass");
    auto arrowsOn = [&](const Picture& seen) {
        std::vector<ColourPatch> arrows;
        for (const ColourPatch& patch : FindColour(seen, disc, frame, 150))
            if (patch.box.w >= 30 && patch.box.w <= 60 && patch.box.h <= 30) arrows.push_back(patch);
        return arrows;
    };
    const Picture shot = LookUntil(
        "spyglass", [&](const Picture& seen) { return arrowsOn(seen).size() == 4 && GlassAt(seen, frame).x > 0; });
    ExpectInsideFrame(room, shot, frame, {disc, sea, rod, brass}, "when the spyglass opens");
    const std::vector<ColourPatch> arrows = arrowsOn(shot);
    Require(arrows.size() == 4, "the spyglass's four arrows are seen");
    auto most = [&](auto better) {
        return std::max_element(arrows.begin(), arrows.end(), better)->centre;
    };
    const Vector2 right = most([](const ColourPatch& a, const ColourPatch& b) { return a.centre.x < b.centre.x; });
    const Vector2 down = most([](const ColourPatch& a, const ColourPatch& b) { return a.centre.y < b.centre.y; });
    SDL_Rect glassBox{0, 0, 0, 0};
    Vector2 glass = GlassAt(shot, frame, &glassBox);
    Require(glass.x > 0, "the glass is seen");
    // The boat in the small picture is its sail that lies outside the glass.
    Vector2 boat(-1, -1);
    for (const ColourPatch& patch : FindColour(shot, sail, frame, 15))
        if (!Inside(patch.centre, glassBox)) boat = patch.centre;
    Require(boat.x > 0, "the boat's sail is seen in the small picture");
    Require(boat.x > glass.x && boat.y > glass.y, "the boat lies down to the right of the glass");

    // Right until the glass stands over the boat, a short hold at a time.
    for (int hold = 0; hold < 20 && glass.x < boat.x - 10.0f; ++hold) {
        Hold(right, 0.4f);
        const Vector2 before = glass;
        glass = GlassAt(Shot("spyglass, right " + std::to_string(hold)), frame);
        Require(glass.x > before.x + 4.0f && std::fabs(glass.y - before.y) < 1.0f,
                "the glass slides right while the right arrow, pressed where it is drawn, is held");
    }
    // Down until the boat shows in the glass and the spyglass is done with.
    for (int hold = 0; hold < 20 && Item("Boathouse.Main.Spyglass") != "solved"; ++hold) {
        Hold(down, 0.3f);
        const Vector2 before = glass;
        const Picture look = Shot("spyglass, down " + std::to_string(hold));
        glass = GlassAt(look, frame, &glassBox);
        Require(glass.y > before.y + 3.0f || Item("Boathouse.Main.Spyglass") == "solved",
                "the glass slides down while the down arrow, pressed where it is drawn, is held");
        ExpectInsideFrame(room, look, frame, {sea, rod, brass}, "while the glass slides");
    }
    Require(Item("Boathouse.Main.Spyglass") == "solved", "the boat is found");
    // The finished close-up stays open a moment: the boat's sail shows large in the glass.
    bool sailInGlass = false;
    for (const ColourPatch& patch : FindColour(Shot("spyglass, boat found"), sail, frame, 40))
        sailInGlass = sailInGlass || Inside(patch.centre, glassBox);
    EXPECT_TRUE(sailInGlass) << "the boat shows in the glass";
    WaitFor([&] { return m_hands.ActiveLayer() == 0; }, 5.0f, "the spyglass to close");
}

// ---------------------------------------------------------------------------------------------------------------
// The rails: the yard's grid found by its ground and the slipway's water, each tile's track read by where its rails
// meet the tile's edges; a way from the shed to the slipway planned over the tiles seen, and each tile on it clicked
// where it is drawn until its track joins up
// ---------------------------------------------------------------------------------------------------------------

// Sides of a tile, clockwise from the top.
constexpr int UP = 0, RIGHT = 1, DOWN = 2, LEFT = 3;
constexpr int STEP_X[4] = {0, 1, 0, -1}, STEP_Y[4] = {-1, 0, 1, 0};

// What the yard shows: its grid of tiles (column by column, each from the top), the shed's and the slipway's tiles,
// the stacks of crates and, for every tile, the sides its rails reach (bit s for side s).
struct YardSeen {
    SDL_Rect grid{0, 0, 0, 0};
    float tile = 0;
    int columns = 0, rows = 0;
    int shed = -1, slipway = -1;
    std::vector<bool> stack;
    std::vector<int> open;

    int Count() const { return columns * rows; }
    Vector2 Centre(int t) const {
        return {static_cast<float>(grid.x) + tile * (static_cast<float>(t / rows) + 0.5f),
                static_cast<float>(grid.y) + tile * (static_cast<float>(t % rows) + 0.5f)};
    }
    int TileAt(const Vector2& p) const {
        const int c = static_cast<int>((p.x - static_cast<float>(grid.x)) / tile);
        const int r = static_cast<int>((p.y - static_cast<float>(grid.y)) / tile);
        return c >= 0 && r >= 0 && c < columns && r < rows ? c * rows + r : -1;
    }
    int Neighbour(int t, int side) const {
        const int c = t / rows + STEP_X[side], r = t % rows + STEP_Y[side];
        return c >= 0 && r >= 0 && c < columns && r < rows ? c * rows + r : -1;
    }
};

int SideCount(int sides) {
    int count = 0;
    for (int s = 0; s < 4; ++s) count += (sides >> s) & 1;
    return count;
}

YardSeen LookAtTheYard(const Picture& shot, const SDL_Rect& area) {
    YardSeen yard;
    const std::uint32_t water = PictureColour("minigames/Rails/Slipway.png", 4, 4);
    const std::uint32_t ground = PictureColour("minigames/Rails/Straight.png", 2, 2);
    const std::uint32_t rail = PictureColour("minigames/Rails/Straight.png", 40, 28);
    const std::uint32_t wall = PictureColour("minigames/Rails/Shed.png", 60, 60);
    const std::uint32_t crate = PictureColour("minigames/Rails/Stack.png", 57, 44);
    // The slipway's tile is water to its edges: its size is the tiles' size.
    const std::vector<ColourPatch> sea = FindColour(shot, water, area, 1000);
    if (sea.size() != 1) return yard;
    yard.tile = static_cast<float>(sea[0].box.w + sea[0].box.h) * 0.5f;
    if (yard.tile < 32.0f || yard.tile > 128.0f) return yard;
    // The grid reaches as far as the tiles' ground and the slipway's water.
    int x1 = sea[0].box.x, y1 = sea[0].box.y, x2 = x1 + sea[0].box.w, y2 = y1 + sea[0].box.h;
    for (const ColourPatch& patch : FindColour(shot, ground, area, 30)) {
        x1 = std::min(x1, patch.box.x), y1 = std::min(y1, patch.box.y);
        x2 = std::max(x2, patch.box.x + patch.box.w), y2 = std::max(y2, patch.box.y + patch.box.h);
    }
    yard.grid = {x1, y1, x2 - x1, y2 - y1};
    yard.columns = static_cast<int>(std::lround(static_cast<float>(yard.grid.w) / yard.tile));
    yard.rows = static_cast<int>(std::lround(static_cast<float>(yard.grid.h) / yard.tile));
    if (yard.columns < 2 || yard.rows < 2 || yard.Count() > 64) {
        yard.columns = yard.rows = 0;
        return yard;
    }
    yard.slipway = yard.TileAt(sea[0].centre);
    const std::vector<ColourPatch> walls = FindColour(shot, wall, area, 200);
    if (!walls.empty()) yard.shed = yard.TileAt(walls[0].centre);
    yard.stack.assign(static_cast<std::size_t>(yard.Count()), false);
    for (const ColourPatch& patch : FindColour(shot, crate, area, 100))
        if (const int t = yard.TileAt(patch.centre); t >= 0) yard.stack[static_cast<std::size_t>(t)] = true;
    // A side is open where rails cross a strip just inside it.
    const int reach = static_cast<int>(yard.tile * 0.25f), in = 3;
    for (int t = 0; t < yard.Count(); ++t) {
        const Vector2 c = yard.Centre(t);
        const int cx = static_cast<int>(c.x), cy = static_cast<int>(c.y), half = static_cast<int>(yard.tile * 0.5f);
        int sides = 0;
        for (int side = 0; side < 4; ++side) {
            int rails = 0;
            for (int along = -reach; along <= reach; ++along) {
                for (int depth = in; depth <= in + 1; ++depth) {
                    const int x = side == LEFT ? cx - half + depth : side == RIGHT ? cx + half - 1 - depth : cx + along;
                    const int y = side == UP ? cy - half + depth : side == DOWN ? cy + half - 1 - depth : cy + along;
                    rails += shot.Contains(x, y) && ColourDistance(shot.At(x, y), rail) <= 3 * 12 * 12;
                }
            }
            if (rails >= 4) sides |= 1 << side;
        }
        yard.open.push_back(sides);
    }
    return yard;
}

// A way of track from the shed's opening into the slipway through its opening, over tiles whose kind is known
// (a straight joins opposite sides, a curve two neighbouring ones): each tile on it with the sides it must join.
// Empty when there is none.
using Track = std::vector<std::pair<int, int>>;
bool Lay(const YardSeen& yard, const std::vector<int>& kinds, int tile, int from, int slipwaySide, Track& track,
         std::vector<bool>& used) {
    if (tile < 0 || used[static_cast<std::size_t>(tile)]) return false;
    if (tile == yard.slipway) return from == slipwaySide;
    const int kind = kinds[static_cast<std::size_t>(tile)];
    if (kind == 0) return false;
    std::vector<int> exits;
    if (kind == 1) exits = {(from + 2) % 4};
    else exits = {(from + 1) % 4, (from + 3) % 4};
    used[static_cast<std::size_t>(tile)] = true;
    for (const int exit : exits) {
        track.push_back({tile, (1 << from) | (1 << exit)});
        if (Lay(yard, kinds, yard.Neighbour(tile, exit), (exit + 2) % 4, slipwaySide, track, used)) return true;
        track.pop_back();
    }
    used[static_cast<std::size_t>(tile)] = false;
    return false;
}

void BoathouseCloseUpsTest::LayTheRailsByEye() {
    const Picture room = Shot("boathouse");
    const SDL_Rect frame = Frame(400, 320);
    const std::uint32_t rail = PictureColour("minigames/Rails/Straight.png", 40, 28);
    const std::uint32_t trolley = PictureColour("minigames/Rails/Trolley.png", 30, 5);
    const std::uint32_t crate = PictureColour("minigames/Rails/Stack.png", 57, 44);

    Open("Boathouse.Main.Rails");
    // What each tile is, as seen so far: 1 straight, 2 curve, 0 not known or no track to turn.
    std::vector<int> kinds;
    int shedSide = -1, slipwaySide = -1, clicks = 0, looks = 0, hidden = 0;
    bool turnSeen = false;
    std::pair<int, int> clicked{-1, 0}; // the first tile clicked and the sides it showed before
    // The trolley takes about 23 s from the shed to the slipway, so a laid track is seen to work within 90 looks.
    for (; looks < 90 && Item("Boathouse.Main.Rails") != "solved"; ++looks) {
        const Picture shot = Shot("rails, look " + std::to_string(looks % 20));
        if (looks % 5 == 0) ExpectInsideFrame(room, shot, frame, {rail, trolley, crate}, "while the trolley runs");
        const YardSeen yard = LookAtTheYard(shot, frame);
        if (yard.Count() == 0 || yard.shed < 0 || yard.slipway < 0) {
            // The trolley over the shed or the slipway hides it for a moment.
            Require(++hidden < 10, "the yard's tiles, shed and slipway are seen");
            m_hands.Wait(0.3f);
            continue;
        }
        kinds.resize(static_cast<std::size_t>(yard.Count()), 0);
        for (int t = 0; t < yard.Count(); ++t) {
            const int sides = yard.open[static_cast<std::size_t>(t)];
            if (t == yard.shed && SideCount(sides) == 1) shedSide = std::countr_zero(static_cast<unsigned>(sides));
            if (t == yard.slipway && SideCount(sides) == 1)
                slipwaySide = std::countr_zero(static_cast<unsigned>(sides));
            if (t == yard.shed || t == yard.slipway || yard.stack[static_cast<std::size_t>(t)]) continue;
            // Two sides: the trolley hides none of its rails. Opposite sides make a straight.
            if (SideCount(sides) == 2) kinds[static_cast<std::size_t>(t)] = (sides == 5 || sides == 10) ? 1 : 2;
        }
        // The first tile clicked has turned a quarter clockwise.
        if (clicked.first >= 0 && !turnSeen) {
            const int now = yard.open[static_cast<std::size_t>(clicked.first)];
            const int turned = ((clicked.second << 1) | (clicked.second >> 3)) & 15;
            if (SideCount(now) == 2) {
                EXPECT_EQ(now, turned) << "the tile clicked where it is drawn turned a quarter clockwise";
                turnSeen = true;
            }
        }
        if (shedSide < 0 || slipwaySide < 0) {
            m_hands.Wait(0.3f);
            continue;
        }
        Track track;
        std::vector<bool> used(static_cast<std::size_t>(yard.Count()), false);
        used[static_cast<std::size_t>(yard.shed)] = true;
        Lay(yard, kinds, yard.Neighbour(yard.shed, shedSide), (shedSide + 2) % 4, slipwaySide, track, used);
        for (const auto& [tile, sides] : track) {
            const int now = yard.open[static_cast<std::size_t>(tile)];
            if (SideCount(now) != 2 || now == sides) continue;
            if (clicked.first < 0) clicked = {tile, now};
            m_hands.ClickSteady(yard.Centre(tile), 0.05f);
            ++clicks;
        }
        m_hands.Wait(0.4f);
    }
    std::printf("[ rails    ] %d clicks, %d looks\n", clicks, looks);
    EXPECT_TRUE(turnSeen) << "a clicked tile was seen to turn";
    Require(Item("Boathouse.Main.Rails") == "solved", "the trolley reaches the slipway");
    WaitFor([&] { return m_hands.ActiveLayer() == 0; }, 5.0f, "the rails to close");
}

// ---------------------------------------------------------------------------------------------------------------
// The window boxes: a flower in full bloom found by its colour and width above the sill, dropped on the basket whose
// tag shows that colour below it
// ---------------------------------------------------------------------------------------------------------------

void BoathouseCloseUpsTest::FillTheBasketsByEye() {
    const Picture room = Shot("boathouse");
    const SDL_Rect frame = Frame(480, 420);
    const char* const KINDS[] = {"RedRose", "WhiteRose", "Lilia", "Gerbera"};
    // A flower's petals, as the one carried on the cursor shows them (between its heart and its points).
    std::vector<std::uint32_t> petals;
    for (const char* kind : KINDS)
        petals.push_back(PictureColour(std::string("minigames/WindowBoxes/") + kind + "Mouse.png", 33, 25));
    const std::uint32_t sillWood = PictureColour("minigames/WindowBoxes/Sill.png", 240, 126);

    Open("Boathouse.Main.WindowBoxes");
    const Picture first = LookUntil(
        "window boxes", [&](const Picture& seen) { return !FindColour(seen, sillWood, frame, 5000).empty(); });
    // The white rose is left out there: the tips' paper above the close-up has its colour.
    const std::vector<std::uint32_t> coloured = {petals[0], petals[2], petals[3]};
    ExpectInsideFrame(room, first, frame, coloured, "when the window boxes open");
    const std::vector<ColourPatch> sills = FindColour(first, sillWood, frame, 5000);
    Require(sills.size() >= 2, "both window boxes are seen");
    // The flowers stand in the two boxes; the baskets hang below the lower one.
    SDL_Rect sill = sills[0].box;
    for (const ColourPatch& patch : sills)
        if (patch.box.y > sill.y) sill = patch.box;
    const SDL_Rect boxes{frame.x, frame.y, frame.w, sill.y + sill.h - frame.y};
    const SDL_Rect hanging{frame.x, sill.y + sill.h, frame.w, frame.y + frame.h - (sill.y + sill.h)};

    int dropped = 0, looks = 0;
    const int end = m_hands.FrameCount() + m_hands.FramesFor(120.0f);
    while (m_hands.FrameCount() < end && Item("Boathouse.Main.WindowBoxes") != "solved") {
        const Picture shot = Shot("window boxes, look " + std::to_string(looks++ % 50));
        // Every kind in full bloom is taken in turn: a bloom lasts longer than the drags of one look.
        bool took = false;
        for (std::size_t kind = 0; kind < petals.size(); ++kind) {
            // A flower in full bloom spreads its petals wider than a bud half open.
            std::optional<ColourPatch> bloom, tag;
            for (const ColourPatch& patch : FindColour(shot, petals[kind], boxes, 150))
                if (patch.box.w >= 36) bloom = patch;
            // Its basket's tag: the small star of its colour lowest on the basket.
            for (const ColourPatch& patch : FindColour(shot, petals[kind], hanging, 40))
                if (patch.box.w < 30 && (!tag || patch.centre.y > tag->centre.y)) tag = patch;
            if (!bloom || !tag) continue;
            m_hands.Drag(bloom->centre, tag->centre);
            ++dropped;
            took = true;
        }
        if (!took) m_hands.Wait(0.3f);
        if (looks % 10 == 0) ExpectInsideFrame(room, shot, frame, coloured, "while the flowers grow");
    }
    std::printf("[ boxes    ] %d flowers dropped, %d looks\n", dropped, looks);
    Require(Item("Boathouse.Main.WindowBoxes") == "solved", "every basket is filled");
    WaitFor([&] { return m_hands.ActiveLayer() == 0; }, 5.0f, "the window boxes to close");
}

// ---------------------------------------------------------------------------------------------------------------
// The model slipway: the chutes found by their wood, the brackets by their bars; each chute dragged onto a bracket,
// then the ball runs into the boat
// ---------------------------------------------------------------------------------------------------------------

void BoathouseCloseUpsTest::LaunchTheBallByEye() {
    const Picture room = Shot("boathouse");
    const SDL_Rect frame = Frame(700, 560);
    const std::uint32_t wood = PictureColour("minigames/Slipway/Chute.png", 90, 10);
    const std::uint32_t bar = PictureColour("minigames/Slipway/Bracket.png", 40, 40);
    const std::uint32_t ball = PictureColour("minigames/Slipway/Ball.png", 16, 22);

    Open("Boathouse.Main.Slipway");
    // The chutes, left to right (the boat's deck is of the same wood but shorter), and the brackets' bars (the
    // ball's peg and the chutes' dark edges are larger patches of that colour).
    auto chutesOn = [&](const Picture& shot) {
        std::vector<ColourPatch> chutes = FindColour(shot, wood, frame, 1700);
        std::sort(chutes.begin(), chutes.end(),
                  [](const ColourPatch& a, const ColourPatch& b) { return a.centre.x < b.centre.x; });
        return chutes;
    };
    auto bracketsOn = [&](const Picture& seen) {
        std::vector<Vector2> brackets;
        for (const ColourPatch& patch : FindColour(seen, bar, frame, 60))
            if (patch.pixels <= 300) brackets.push_back(patch.centre);
        return brackets;
    };
    const Picture shot = LookUntil("slipway", [&](const Picture& seen) {
        return chutesOn(seen).size() == 2 && bracketsOn(seen).size() == 2;
    });
    ExpectInsideFrame(room, shot, frame, {wood, ball}, "when the slipway opens");
    const std::vector<ColourPatch> chutes = chutesOn(shot);
    Require(chutes.size() == 2, "the two chutes are seen");
    std::vector<Vector2> brackets = bracketsOn(shot);
    Require(brackets.size() == 2, "the two brackets are seen");

    // The left chute onto the upper bracket: it lies there, and the other chute stays where it was.
    std::sort(brackets.begin(), brackets.end(), [](const Vector2& a, const Vector2& b) { return a.y < b.y; });
    m_hands.Drag(chutes[0].centre, brackets[0]);
    m_hands.Wait(0.3f);
    const Picture one = Shot("slipway, a chute on a bracket");
    bool onBracket = false, otherStays = false;
    for (const ColourPatch& chute : FindColour(one, wood, frame, 1700)) {
        onBracket = onBracket || Near(chute.centre, brackets[0], 6.0f);
        otherStays = otherStays || Near(chute.centre, chutes[1].centre, 2.0f);
    }
    EXPECT_TRUE(onBracket) << "the chute, grabbed where it is drawn, lies on the bracket it was dropped on";
    EXPECT_TRUE(otherStays) << "the other chute stays where it was";
    Require(Item("Boathouse.Main.Slipway") != "solved", "the slipway is not done with one chute");

    m_hands.Drag(chutes[1].centre, brackets[1]);
    // The ball rolls down the chutes at a steady pace (the world moves a body at most two pixels a step).
    m_hands.Wait(3.0f);
    ExpectInsideFrame(room, Shot("slipway, the ball runs"), frame, {wood, ball}, "while the ball runs");
    WaitFor([&] { return Item("Boathouse.Main.Slipway") == "solved"; }, 30.0f, "the ball to run into the boat");
    WaitFor([&] { return m_hands.ActiveLayer() == 0; }, 5.0f, "the slipway to close");
}

// ---------------------------------------------------------------------------------------------------------------
// The figurehead's shelf: the offerings found by their colours, each bracket by its plank, and the outline a bracket
// shows told by the tint it casts on the shelf; each offering dragged onto the bracket of its outline
// ---------------------------------------------------------------------------------------------------------------

// The pixels of `box` whose colour lies between `ground` and `colour`: the colour itself or a faint wash of it over
// the ground, as an outline drawn in that colour shows.
int TintedPixels(const Picture& shot, const SDL_Rect& box, std::uint32_t ground, std::uint32_t colour) {
    auto channels = [](std::uint32_t c) {
        return std::array<float, 3>{static_cast<float>((c >> 16) & 0xFF), static_cast<float>((c >> 8) & 0xFF),
                                    static_cast<float>(c & 0xFF)};
    };
    const auto g = channels(ground), c = channels(colour);
    const std::array<float, 3> along{c[0] - g[0], c[1] - g[1], c[2] - g[2]};
    const float length = along[0] * along[0] + along[1] * along[1] + along[2] * along[2];
    if (length < 1.0f) return 0;
    int count = 0;
    for (int y = box.y; y < box.y + box.h; ++y) {
        for (int x = box.x; x < box.x + box.w; ++x) {
            if (!shot.Contains(x, y)) continue;
            const auto p = channels(shot.At(x, y));
            const std::array<float, 3> d{p[0] - g[0], p[1] - g[1], p[2] - g[2]};
            const float share = (d[0] * along[0] + d[1] * along[1] + d[2] * along[2]) / length;
            if (share < 0.25f || share > 1.1f) continue;
            float off = 0;
            for (int i = 0; i < 3; ++i) off += (d[i] - share * along[i]) * (d[i] - share * along[i]);
            count += off <= 300.0f;
        }
    }
    return count;
}

void BoathouseCloseUpsTest::SetTheOfferingsByEye() {
    const Picture room = Shot("boathouse");
    const SDL_Rect frame = Frame(640, 520);
    // Each offering's colour, where its picture shows it plainly.
    struct Offering {
        const char* picture;
        int x, y;
    };
    const Offering OFFERINGS[] = {{"Pebble", 36, 24}, {"Star", 38, 31}, {"Shell", 47, 28}, {"Coin", 25, 25},
                                  {"Bead", 30, 10}};
    std::vector<std::uint32_t> colours;
    for (const Offering& o : OFFERINGS)
        colours.push_back(PictureColour(std::string("minigames/Figurehead/") + o.picture + ".png", o.x, o.y));
    const std::uint32_t plank = PictureColour("minigames/Figurehead/BracketShell.png", 45, 63);

    Open("Boathouse.Main.Figurehead");
    const Picture shot = LookUntil(
        "figurehead", [&](const Picture& seen) { return FindColour(seen, plank, frame, 600).size() == 5; });
    ExpectInsideFrame(room, shot, frame, colours, "when the shelf opens");
    // The brackets by their planks; what a bracket shows stands just above its plank.
    std::vector<ColourPatch> planks = FindColour(shot, plank, frame, 600);
    Require(planks.size() == 5, "the five brackets are seen");
    // The offerings wait below the lowest bracket.
    int lowest = 0;
    for (const ColourPatch& p : planks) lowest = std::max(lowest, p.box.y + p.box.h);
    const SDL_Rect waiting{frame.x, lowest, frame.w, frame.y + frame.h - lowest};
    std::vector<Vector2> offerings;
    for (const std::uint32_t colour : colours) {
        const std::vector<ColourPatch> seen = FindColour(shot, colour, waiting, 150);
        Require(!seen.empty(), "every offering is seen below the brackets");
        offerings.push_back(seen[0].centre);
    }
    // Each offering's bracket: the one whose outline shows most of its colour.
    std::vector<Vector2> places;
    for (std::size_t o = 0; o < colours.size(); ++o) {
        int best = -1, bestCount = 0;
        for (std::size_t b = 0; b < planks.size(); ++b) {
            const SDL_Rect& p = planks[b].box;
            const SDL_Rect outline{p.x + 4, p.y - 48, p.w - 8, 48};
            const std::uint32_t ground = shot.At(p.x + 1, p.y - 40);
            const int count = TintedPixels(shot, outline, ground, colours[o]);
            if (count > bestCount) best = static_cast<int>(b), bestCount = count;
        }
        Require(best >= 0, std::string("a bracket shows the outline of the ") + OFFERINGS[o].picture);
        const SDL_Rect& p = planks[static_cast<std::size_t>(best)].box;
        places.push_back({static_cast<float>(p.x) + static_cast<float>(p.w) * 0.5f, static_cast<float>(p.y) - 21.0f});
    }
    for (std::size_t o = 0; o < places.size(); ++o)
        for (std::size_t other = 0; other < o; ++other)
            Require(!Near(places[o], places[other], 1.0f), "each offering has a bracket of its own");

    Picture before = shot;
    for (std::size_t o = 0; o < offerings.size(); ++o) {
        m_hands.Drag(offerings[o], places[o]);
        m_hands.Wait(0.3f);
        if (o + 1 == offerings.size()) break;
        const Picture after = Shot(std::string("figurehead, the ") + OFFERINGS[o].picture + " set");
        // Some brackets draw their outline in the offering's own colour: the offering adds a good deal more.
        EXPECT_GT(PixelsOf(after, colours[o], places[o], 40), PixelsOf(before, colours[o], places[o], 40) + 300)
            << "the " << OFFERINGS[o].picture << ", grabbed where it is drawn, rests on its bracket";
        EXPECT_FALSE(Shows(after, colours[o], offerings[o], 30))
            << "the " << OFFERINGS[o].picture << " has left its place below";
        EXPECT_TRUE(Shows(after, colours[o + 1], offerings[o + 1], 30))
            << "the " << OFFERINGS[o + 1].picture << " still waits where it was";
        ExpectInsideFrame(room, after, frame, colours, "while the offerings are set");
        before = after;
    }
    WaitFor([&] { return Item("Boathouse.Main.Figurehead") == "solved"; }, 5.0f, "the offerings to be set");
    WaitFor([&] { return m_hands.ActiveLayer() == 0; }, 5.0f, "the shelf to close");
}

} // namespace

TEST_F(BoathouseCloseUpsTest, TheSpyglassTheRailsAndTheWindowBoxesArePlayedByWhatTheScreenShows) {
    SaveGameIn("Boathouse/Boathouse.scene", {{"Harbour.Main.KeyBit", "given"}, {"Boathouse.Main.KeyShank", "taken"}});
    Play([&] {
        ResumeIn("Boathouse");
        FindTheBoatByEye();
        m_hands.Wait(1.0f);
        LayTheRailsByEye();
        m_hands.Wait(1.0f);
        FillTheBasketsByEye();
    });
}

TEST_F(BoathouseCloseUpsTest, TheSlipwayAndTheFigureheadArePlayedByWhatTheScreenShows) {
    SaveGameIn("Boathouse/Boathouse.scene", {{"Harbour.Main.KeyBit", "given"}, {"Boathouse.Main.KeyShank", "taken"}});
    Play([&] {
        ResumeIn("Boathouse");
        LaunchTheBallByEye();
        m_hands.Wait(1.0f);
        SetTheOfferingsByEye();
    });
}
