// The cottage's sea chart and water pipes and the harbour's tide clock played by what is on the screen: the real
// game (the SDL engine and the program's own start-up) resumes a saved game in the room of the close-ups, and a
// scripted player opens each, takes screenshots and finds what to click or drag in them by the demo's own pictures:
// each square of the torn chart by the part of the chart it shows, the pipes by their hubs and openings, the clock's
// hands by how far each reaches from the middle of the dial. A piece drawn away from where it takes clicks is then
// missed and the close-up is not solved. On the way the screenshots are checked for anything of the close-up drawn
// outside its frame. (CloseUpWalk holds the walk's steps; ScreenFinder the finders.)

#include "CloseUpWalk.h"
#include "ScreenFinder.h"
#include "support/ScreenPictures.h"

#include "core/Game.h"
#include "core/GameWorld.h"
#include "gui/TipPopup.h"
#include "media/StringTable.h"
#include "scene/LayerHolder.h"
#include "scene/Region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace closeups;

class CottageHarbourCloseUpsTest : public CloseUpWalk {
protected:
    void PutTheChartTogetherByEye();
    void LeadTheWaterByEye();
    void SetTheTideClockByEye();
    void OpenTheTideClockAsATipFadesOut();

    // The game world's help pop-up, null when none is up.
    TipPopup* Tip() { return dynamic_cast<TipPopup*>(m_hands.World().GetTipPopup()); }
    // The text of a string-table key, as the game shows it.
    static std::wstring Text(const wchar_t* key) {
        const wchar_t* text = g_game && g_game->GetStrings() ? g_game->GetStrings()->GetString(key) : nullptr;
        return text ? text : L"";
    }

    // Expects none of `colours` drawn outside `frame`: no pixel of them there that is not the room's own, as the
    // room shows it without the close-up or shaded under it. The screen is looked at between the box at its top,
    // where the close-up's tip shows as it opens, and the in-game panel.
    void ExpectNothingOutside(const Picture& shot, const Picture& room, const SDL_Rect& frame,
                              const std::vector<std::uint32_t>& colours, const std::string& when) {
        constexpr int TIPS_BOTTOM = 120;
        const SDL_Rect below{0, TIPS_BOTTOM, SCREEN_WIDTH, PANEL_TOP - TIPS_BOTTOM};
        for (const std::uint32_t colour : colours)
            EXPECT_LE(CountDrawnOutside(shot, room, colour, frame, below), 20)
                << std::hex << colour << " drawn outside the close-up's frame " << when;
    }
};

// ---------------------------------------------------------------------------------------------------------------
// The sea chart: the chart found on its board, the cut found as the squares that each show a square of the chart,
// two squares clicked where they are drawn change places
// ---------------------------------------------------------------------------------------------------------------

// The chart's grain varies from pixel to pixel by more than this, so a square matches only where it belongs.
constexpr int SQUARE_TOLERANCE = 3;
constexpr int SQUARE_PROBES = 4;        // pixels between probe points
constexpr double SQUARE_SHOWN = 0.9;    // the share of probe points a square shows where it is drawn
constexpr int MOST_CUTS = 10;           // columns or rows tried

// How the torn chart lies on the board: its box on the screen, its cut, and for each square on the screen (row by
// row from the top left) the square of the chart it shows, or -1.
struct ChartSeen {
    SDL_Rect box{0, 0, 0, 0};
    int columns = 0, rows = 0;
    std::vector<int> shows;

    SDL_Rect Square(int at) const {
        const int w = box.w / columns, h = box.h / rows;
        return {box.x + (at % columns) * w, box.y + (at / columns) * h, w, h};
    }
    Vector2 Centre(int at) const {
        const SDL_Rect s = Square(at);
        return {static_cast<float>(s.x + s.w / 2), static_cast<float>(s.y + s.h / 2)};
    }
};

// The square of the chart (cut into `columns` by `rows`) that the screen shows in `square`, or -1.
int SquareShown(const Picture& shot, const Picture& chart, int columns, int rows, const SDL_Rect& square) {
    const int w = chart.width / columns, h = chart.height / rows;
    int best = -1;
    double bestShare = SQUARE_SHOWN;
    for (int s = 0; s < columns * rows; ++s) {
        // A pixel in from the edges, where a neighbour's colour may run in.
        const SDL_Rect part{(s % columns) * w + 1, (s / columns) * h + 1, w - 2, h - 2};
        const double share =
            PartShown(shot, square.x + 1, square.y + 1, chart, part, SQUARE_PROBES, SQUARE_TOLERANCE);
        if (share > bestShare) {
            bestShare = share;
            best = s;
        }
    }
    return best;
}

// Reads every square of `seen` (its box and cut known); true when each shows a square of the chart and every
// square of the chart is shown once.
bool ReadSquares(const Picture& shot, const Picture& chart, ChartSeen& seen) {
    const int count = seen.columns * seen.rows;
    seen.shows.assign(static_cast<std::size_t>(count), -1);
    std::vector<bool> shown(static_cast<std::size_t>(count), false);
    for (int at = 0; at < count; ++at) {
        const int s = SquareShown(shot, chart, seen.columns, seen.rows, seen.Square(at));
        if (s < 0 || shown[static_cast<std::size_t>(s)]) return false;
        shown[static_cast<std::size_t>(s)] = true;
        seen.shows[static_cast<std::size_t>(at)] = s;
    }
    return true;
}

// Finds the chart on its board. What differs from the board's brown lies on the chart, but the chart's own border
// is drawn in that brown, so the chart's box is the size of its picture laid over those pixels where its squares
// are seen. The cut is the coarsest for which every square on the screen shows a square of the chart (any finer
// cut of the same squares shows squares of the chart too). No cut found leaves `columns` at 0.
ChartSeen LookAtTheChart(const Picture& shot, const Picture& chart, const SDL_Rect& frame, std::uint32_t board) {
    ChartSeen seen;
    // Six pixels in from the frame, clear of the board's rounded corners.
    const SDL_Rect others = BoxOfOthers(shot, {frame.x + 6, frame.y + 6, frame.w - 12, frame.h - 12}, {board});
    const int slackX = chart.width - others.w, slackY = chart.height - others.h;
    if (others.w == 0 || slackX < 0 || slackY < 0 || slackX > 12 || slackY > 12) return seen;
    std::vector<std::pair<int, int>> cuts;
    for (int columns = 1; columns <= MOST_CUTS; ++columns)
        for (int rows = 1; rows <= MOST_CUTS; ++rows)
            if (columns * rows > 1 && chart.width % columns == 0 && chart.height % rows == 0)
                cuts.emplace_back(columns, rows);
    std::stable_sort(cuts.begin(), cuts.end(), [](const auto& a, const auto& b) {
        return a.first * a.second < b.first * b.second;
    });
    for (const auto& [columns, rows] : cuts) {
        for (int dy = 0; dy <= slackY; ++dy) {
            for (int dx = 0; dx <= slackX; ++dx) {
                ChartSeen tried;
                tried.box = {others.x - dx, others.y - dy, chart.width, chart.height};
                tried.columns = columns;
                tried.rows = rows;
                if (ReadSquares(shot, chart, tried)) return tried;
            }
        }
    }
    return seen;
}

void CottageHarbourCloseUpsTest::PutTheChartTogetherByEye() {
    const Picture room = Shot("cottage");
    const Picture chart = PackPicture("minigames/SeaChart/Chart.png");
    Require(chart.width > 0, "the chart's picture");
    const std::uint32_t board = PictureColour("minigames/SeaChart/Board.png", 220, 170);
    const std::uint32_t land = PictureColour("minigames/SeaChart/Chart.png", 30, 170);
    const std::uint32_t light = PictureColour("minigames/SeaChart/Chart.png", 336, 224);
    const SDL_Rect frame = Frame(440, 340);

    Open("Cottage.Main.Chart");
    Picture shot = Shot("sea chart");
    ExpectNothingOutside(shot, room, frame, {land, light}, "with the chart torn");
    ChartSeen seen = LookAtTheChart(shot, chart, frame, board);
    Require(seen.columns > 0, "the torn chart's squares are seen on its board");
    const int count = seen.columns * seen.rows;
    int swaps = 0;
    for (; swaps < 2 * count && m_hands.ActiveLayer() > 0; ++swaps) {
        // The first square on the screen that shows another square than its own, and the square that shows it.
        int wrong = 0;
        while (wrong < count && seen.shows[static_cast<std::size_t>(wrong)] == wrong) ++wrong;
        if (wrong == count) break; // the whole chart: the close-up closes by itself
        const int right = static_cast<int>(std::find(seen.shows.begin(), seen.shows.end(), wrong) - seen.shows.begin());
        const std::vector<int> before = seen.shows;
        m_hands.ClickSteady(seen.Centre(wrong), 0.2f);
        m_hands.ClickSteady(seen.Centre(right), 0.2f);
        if (swaps == 0)
            ExpectNothingOutside(Shot("sea chart, squares gliding"), room, frame, {land, light}, "in a swap");
        m_hands.Wait(1.0f); // the glide takes 1.5 ms a pixel
        if (m_hands.ActiveLayer() == 0) break;
        shot = Shot("sea chart, swap " + std::to_string(swaps));
        Require(ReadSquares(shot, chart, seen), "every square of the chart is seen once after a swap");
        // The two squares clicked where they are drawn have changed places; the others lie as they lay.
        std::vector<int> swapped = before;
        std::swap(swapped[static_cast<std::size_t>(wrong)], swapped[static_cast<std::size_t>(right)]);
        Require(seen.shows == swapped, "squares " + std::to_string(wrong) + " and " + std::to_string(right) +
                                           " clicked where they are drawn change places, and only they");
    }
    std::printf("[ chart    ] cut %d x %d, %d swaps\n", seen.columns, seen.rows, swaps);
    WaitFor([&] { return m_hands.ActiveLayer() == 0; }, 5.0f, "the mended chart's close-up to close");
    EXPECT_EQ(Item("Cottage.Main.Chart"), "solved");
}

// ---------------------------------------------------------------------------------------------------------------
// The water pipes: the grid found by the pipes' hubs, each tile's openings read where they are drawn, the way from
// the butt to the tray found over the turns each piece allows, each piece on it clicked until it is open there
// ---------------------------------------------------------------------------------------------------------------

// The sides of a tile on the screen, clockwise; a tile's openings are a set of bits of them.
constexpr int UP = 0, RIGHT = 1, DOWN = 2, LEFT = 3;
const Vector2 TOWARDS[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
int Opposite(int side) { return (side + 2) % 4; }
// A quarter turn to the left carries each opening one side back: right to up, up to left, left to down.
int TurnedLeft(int openings) {
    int turned = 0;
    for (int side = 0; side < 4; ++side)
        if (openings & (1 << side)) turned |= 1 << ((side + 3) % 4);
    return turned;
}
bool Holds(int openings, int side) { return (openings >> side) & 1; }

// The colours of the pipes' pictures: a pipe empty, full of water, and both under the ice; the ice over a tile.
struct PipeColours {
    std::vector<std::uint32_t> pipe;
    std::uint32_t icedTile = 0, buttRim = 0, trayEmpty = 0, water = 0;
};

PipeColours ThePipesColours() {
    PipeColours colours;
    const std::uint32_t empty = PictureColour("minigames/WaterPipes/StraightEmpty.png", 40, 20);
    const std::uint32_t full = PictureColour("minigames/WaterPipes/StraightFull.png", 40, 20);
    const std::uint32_t tile = PictureColour("minigames/WaterPipes/StraightEmpty.png", 10, 10);
    const std::uint32_t ice = PictureColour("minigames/WaterPipes/Ice.png", 10, 40);
    const float iceAlpha = static_cast<float>(ice >> 24) / 255.0f;
    colours.pipe = {empty, full, Blend(ice, iceAlpha, empty), Blend(ice, iceAlpha, full)};
    colours.icedTile = Blend(ice, iceAlpha, tile);
    colours.buttRim = PictureColour("minigames/WaterPipes/SourceEmpty.png", 34, 17);
    colours.trayEmpty = PictureColour("minigames/WaterPipes/TargetEmpty.png", 54, 40);
    colours.water = full;
    return colours;
}

struct Tile {
    enum class Kind { NOTHING, BUTT, TRAY, PIPE } kind = Kind::NOTHING;
    bool iced = false;
    int openings = 0;
};

// The tiles' grid, row by row from the top left, and what each tile shows.
struct PipesSeen {
    float left = 0, top = 0, pitch = 0;
    int columns = 0, rows = 0;
    SDL_Rect butt{0, 0, 0, 0}, tray{0, 0, 0, 0};
    std::vector<Tile> tiles;

    Vector2 Centre(int at) const {
        return {left + pitch * static_cast<float>(at % columns), top + pitch * static_cast<float>(at / columns)};
    }
    int Neighbour(int at, int side) const {
        const int column = at % columns + (side == RIGHT) - (side == LEFT);
        const int row = at / columns + (side == DOWN) - (side == UP);
        return column < 0 || row < 0 || column >= columns || row >= rows ? -1 : row * columns + column;
    }
};

bool IsPipe(const Picture& shot, const PipeColours& colours, const Vector2& at) {
    const int x = static_cast<int>(std::lround(at.x)), y = static_cast<int>(std::lround(at.y));
    if (!shot.Contains(x, y)) return false;
    return std::any_of(colours.pipe.begin(), colours.pipe.end(),
                       [&](std::uint32_t colour) { return NearColour(shot.At(x, y), colour); });
}

// Groups values that lie within `near` of each other: the means of the groups, in order.
std::vector<float> Lines(std::vector<float> values, float near) {
    std::sort(values.begin(), values.end());
    std::vector<float> means;
    std::size_t first = 0;
    for (std::size_t i = 1; i <= values.size(); ++i) {
        if (i < values.size() && values[i] - values[i - 1] < near) continue;
        float sum = 0;
        for (std::size_t j = first; j < i; ++j) sum += values[j];
        if (i > first) means.push_back(sum / static_cast<float>(i - first));
        first = i;
    }
    return means;
}

// Where the middle of a tile lies from the middle of the patch of `colour` in its picture: the butt's rim and the
// tray's inside are not in their tiles' middles.
Vector2 FromPatchToMiddle(const std::string& picturePath, std::uint32_t colour) {
    const Picture picture = PackPicture(picturePath);
    const std::vector<ColourPatch> patches = FindColour(picture, colour, {0, 0, picture.width, picture.height}, 20);
    if (patches.empty()) return {};
    return Vector2(static_cast<float>(picture.width) / 2, static_cast<float>(picture.height) / 2) - patches[0].centre;
}

// Finds the grid. The butt and the tray, found by their rim and their inside, give the middles of their tiles.
// Every turning piece has a round hub in its middle where its pipes meet (a pipe pixel with pipe nine pixels away
// on all four sides lies in one): the hubs show, within a few pixels, which columns and rows the grid has. No grid
// leaves `pitch` at 0.
PipesSeen FindThePipesGrid(const Picture& shot, const PipeColours& colours, const SDL_Rect& frame) {
    PipesSeen seen;
    const std::vector<ColourPatch> butts = FindColour(shot, colours.buttRim, frame, 150);
    const std::vector<ColourPatch> trays = FindColour(shot, colours.trayEmpty, frame, 150);
    if (butts.size() != 1 || trays.size() != 1) return seen;
    seen.butt = butts[0].box;
    seen.tray = trays[0].box;
    const Vector2 buttTile =
        butts[0].centre + FromPatchToMiddle("minigames/WaterPipes/SourceEmpty.png", colours.buttRim);
    const Vector2 trayTile =
        trays[0].centre + FromPatchToMiddle("minigames/WaterPipes/TargetEmpty.png", colours.trayEmpty);
    struct Hub {
        Vector2 sum;
        int pixels = 0;
        Vector2 Centre() const { return sum * (1.0f / static_cast<float>(pixels)); }
    };
    std::vector<Hub> hubs;
    for (int y = frame.y; y < frame.y + frame.h; ++y) {
        for (int x = frame.x; x < frame.x + frame.w; ++x) {
            const SDL_Point p{x, y};
            if (SDL_PointInRect(&p, &seen.butt) || SDL_PointInRect(&p, &seen.tray)) continue;
            const Vector2 at(static_cast<float>(x), static_cast<float>(y));
            bool hub = IsPipe(shot, colours, at);
            for (const Vector2& towards : TOWARDS) hub = hub && IsPipe(shot, colours, at + towards * 9.0f);
            if (!hub) continue;
            auto near = std::find_if(hubs.begin(), hubs.end(), [&](const Hub& h) {
                const Vector2 d = h.Centre() - at;
                return std::fabs(d.x) < 12 && std::fabs(d.y) < 12;
            });
            if (near == hubs.end()) near = hubs.insert(hubs.end(), Hub{});
            near->sum = near->sum + at;
            ++near->pixels;
        }
    }
    std::vector<float> xs{buttTile.x, trayTile.x}, ys{buttTile.y, trayTile.y};
    for (const Hub& hub : hubs) {
        if (hub.pixels < 10) continue;
        xs.push_back(hub.Centre().x);
        ys.push_back(hub.Centre().y);
    }
    // The pitch within a few pixels: the nearest columns or rows.
    const std::vector<float> columns = Lines(xs, 12), rows = Lines(ys, 12);
    float rough = 0;
    for (const std::vector<float>* lines : {&columns, &rows})
        for (std::size_t i = 1; i < lines->size(); ++i)
            if (rough == 0 || (*lines)[i] - (*lines)[i - 1] < rough) rough = (*lines)[i] - (*lines)[i - 1];
    if (rough < 20) return seen;
    // Each line counted from the butt's; the exact pitch from the butt's tile to the tray's.
    auto lineOf = [&](float at, float butt) { return static_cast<int>(std::lround((at - butt) / rough)); };
    int firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
    for (const float x : columns) firstColumn = std::min(firstColumn, lineOf(x, buttTile.x));
    for (const float x : columns) lastColumn = std::max(lastColumn, lineOf(x, buttTile.x));
    for (const float y : rows) firstRow = std::min(firstRow, lineOf(y, buttTile.y));
    for (const float y : rows) lastRow = std::max(lastRow, lineOf(y, buttTile.y));
    const int trayColumn = lineOf(trayTile.x, buttTile.x), trayRow = lineOf(trayTile.y, buttTile.y);
    std::vector<float> pitches;
    if (trayColumn != 0) pitches.push_back((trayTile.x - buttTile.x) / static_cast<float>(trayColumn));
    if (trayRow != 0) pitches.push_back((trayTile.y - buttTile.y) / static_cast<float>(trayRow));
    seen.pitch = pitches.empty() ? rough : (pitches.front() + pitches.back()) / 2;
    seen.left = buttTile.x + seen.pitch * static_cast<float>(firstColumn);
    seen.top = buttTile.y + seen.pitch * static_cast<float>(firstRow);
    seen.columns = lastColumn - firstColumn + 1;
    seen.rows = lastRow - firstRow + 1;
    return seen;
}

// Reads each tile of the grid: the butt and the tray where their rims were found, a piece where a pipe crosses its
// middle, iced when the ice's tint lies on its corner; an opening where a pipe reaches near the tile's edge.
void ReadTheTiles(const Picture& shot, const PipeColours& colours, PipesSeen& seen) {
    seen.tiles.assign(static_cast<std::size_t>(seen.columns * seen.rows), Tile{});
    for (int at = 0; at < seen.columns * seen.rows; ++at) {
        Tile& tile = seen.tiles[static_cast<std::size_t>(at)];
        const Vector2 c = seen.Centre(at);
        const float half = seen.pitch / 2;
        const SDL_Rect square{static_cast<int>(c.x - half), static_cast<int>(c.y - half),
                              static_cast<int>(seen.pitch), static_cast<int>(seen.pitch)};
        auto holds = [&](const SDL_Rect& box) {
            const SDL_Point middle{box.x + box.w / 2, box.y + box.h / 2};
            return SDL_PointInRect(&middle, &square);
        };
        if (holds(seen.butt))
            tile.kind = Tile::Kind::BUTT;
        else if (holds(seen.tray))
            tile.kind = Tile::Kind::TRAY;
        else if (IsPipe(shot, colours, c))
            tile.kind = Tile::Kind::PIPE;
        const Vector2 corner = c + Vector2(-0.375f * seen.pitch, -0.375f * seen.pitch);
        const int cornerX = static_cast<int>(corner.x), cornerY = static_cast<int>(corner.y);
        tile.iced = shot.Contains(cornerX, cornerY) && NearColour(shot.At(cornerX, cornerY), colours.icedTile, 8);
        for (int side = 0; side < 4; ++side)
            if (IsPipe(shot, colours, c + TOWARDS[side] * (0.45f * seen.pitch))) tile.openings |= 1 << side;
    }
}

// The tiles as read, row by row, for a failure's message: each its kind (. nothing, B butt, T tray, P piece,
// I iced piece) and its openings (U, R, D, L).
std::string Described(const PipesSeen& seen) {
    std::string text = "grid " + std::to_string(seen.columns) + " x " + std::to_string(seen.rows) + " at (" +
                       std::to_string(static_cast<int>(seen.left)) + ", " + std::to_string(static_cast<int>(seen.top)) +
                       "), pitch " + std::to_string(static_cast<int>(seen.pitch)) + ":";
    for (std::size_t at = 0; at < seen.tiles.size(); ++at) {
        const Tile& tile = seen.tiles[at];
        text += at % static_cast<std::size_t>(seen.columns) == 0 ? "\n  " : " ";
        const char* const letters = ".BTP"; // by kind; an iced piece is I
        text += tile.kind == Tile::Kind::PIPE && tile.iced ? 'I' : letters[static_cast<int>(tile.kind)];
        for (int side = 0; side < 4; ++side) text += Holds(tile.openings, side) ? "URDL"[side] : '-';
    }
    return text;
}

// One tile of the water's way: the side the water comes in by and the side it leaves by.
struct Step {
    int tile, in, out;
};

// The shortest way of tiles from the butt's opening into the tray's: each piece on it can be turned to open both
// of its sides (an iced one must be open there already). Empty when there is none.
std::vector<Step> WayForTheWater(const PipesSeen& seen) {
    auto canOpen = [&](const Tile& tile, int in, int out) {
        const int wanted = (1 << in) | (1 << out);
        int openings = tile.openings;
        for (int turn = 0; turn < (tile.iced ? 1 : 4); ++turn, openings = TurnedLeft(openings))
            if ((openings & wanted) == wanted) return true;
        return false;
    };
    std::vector<Step> best, way;
    std::vector<bool> used(seen.tiles.size(), false);
    // Depth first over the ways without a tile twice; a grid of a dozen tiles has few.
    std::function<void(int, int)> go = [&](int at, int in) {
        if (!best.empty() && way.size() >= best.size()) return; // no shorter way on from here
        const Tile& tile = seen.tiles[static_cast<std::size_t>(at)];
        if (tile.kind == Tile::Kind::TRAY) {
            if (Holds(tile.openings, in)) best = way;
            return;
        }
        if (tile.kind != Tile::Kind::PIPE) return;
        used[static_cast<std::size_t>(at)] = true;
        for (int out = 0; out < 4; ++out) {
            const int next = seen.Neighbour(at, out);
            if (out == in || next < 0 || used[static_cast<std::size_t>(next)] || !canOpen(tile, in, out)) continue;
            way.push_back({at, in, out});
            go(next, Opposite(out));
            way.pop_back();
        }
        used[static_cast<std::size_t>(at)] = false;
    };
    for (int at = 0; at < static_cast<int>(seen.tiles.size()); ++at) {
        if (seen.tiles[static_cast<std::size_t>(at)].kind != Tile::Kind::BUTT) continue;
        used[static_cast<std::size_t>(at)] = true;
        for (int out = 0; out < 4; ++out) {
            const int next = seen.Neighbour(at, out);
            if (Holds(seen.tiles[static_cast<std::size_t>(at)].openings, out) && next >= 0) go(next, Opposite(out));
        }
    }
    return best;
}

void CottageHarbourCloseUpsTest::LeadTheWaterByEye() {
    const Picture room = Shot("cottage, the chart mended");
    const PipeColours colours = ThePipesColours();
    const SDL_Rect frame = Frame(400, 320);

    Open("Cottage.Main.Pipes");
    Picture shot = Shot("pipes");
    ExpectNothingOutside(shot, room, frame, colours.pipe, "with the pipes open");
    PipesSeen seen = FindThePipesGrid(shot, colours, frame);
    Require(seen.pitch > 0, "the grid of the pipes is seen by their hubs, the butt and the tray");
    ReadTheTiles(shot, colours, seen);
    auto look = [&](const std::string& label) {
        shot = Shot(label);
        const std::vector<Tile> before = seen.tiles;
        ReadTheTiles(shot, colours, seen);
        return before;
    };
    auto othersStay = [&](const std::vector<Tile>& before, int clicked) {
        for (std::size_t at = 0; at < before.size(); ++at)
            if (static_cast<int>(at) != clicked) {
                EXPECT_EQ(seen.tiles[at].openings, before[at].openings) << "tile " << at << " stays as it was";
            }
    };

    // The iced piece, clicked where it is drawn, does not turn.
    for (int at = 0; at < static_cast<int>(seen.tiles.size()); ++at) {
        const Tile& tile = seen.tiles[static_cast<std::size_t>(at)];
        if (tile.kind != Tile::Kind::PIPE || !tile.iced) continue;
        m_hands.ClickSteady(seen.Centre(at), 0.45f);
        othersStay(look("pipes, the iced piece clicked"), -1);
        break;
    }

    const std::vector<Step> way = WayForTheWater(seen);
    Require(!way.empty(), "a way for the water from the butt to the tray in " + Described(seen));
    int clicks = 0;
    for (const Step& step : way) {
        const int wanted = (1 << step.in) | (1 << step.out);
        auto open = [&] { return (seen.tiles[static_cast<std::size_t>(step.tile)].openings & wanted) == wanted; };
        for (int turn = 0; turn < 3 && !open() && m_hands.ActiveLayer() > 0; ++turn, ++clicks) {
            m_hands.ClickSteady(seen.Centre(step.tile), 0.45f); // a quarter turn takes 0.3 s
            const std::vector<Tile> before = look("pipes, click " + std::to_string(clicks));
            // The piece clicked where it is drawn has turned a quarter to the left; the others lie as they lay.
            EXPECT_EQ(seen.tiles[static_cast<std::size_t>(step.tile)].openings,
                      TurnedLeft(before[static_cast<std::size_t>(step.tile)].openings))
                << "tile " << step.tile << " turned by a click";
            othersStay(before, step.tile);
        }
        Require(open(), "tile " + std::to_string(step.tile) + " open for the water");
    }
    std::printf("[ pipes    ] grid %d x %d, pitch %.1f; %zu tiles on the way, %d clicks\n", seen.columns, seen.rows,
                seen.pitch, way.size(), clicks);
    const SDL_Point trayMiddle{seen.tray.x + seen.tray.w / 2, seen.tray.y + seen.tray.h / 2};
    EXPECT_TRUE(NearColour(shot.At(trayMiddle.x, trayMiddle.y), colours.water)) << "the water fills the tray";
    WaitFor([&] { return m_hands.ActiveLayer() == 0; }, 5.0f, "the pipes' close-up to close");
    EXPECT_EQ(Item("Cottage.Main.Pipes"), "solved");
}

// ---------------------------------------------------------------------------------------------------------------
// The tide clock: the middle of the dial found by its ring, each hand by how far it reaches from there, grabbed on
// its drawn pixels and dragged up or down until it shows a quarter past six
// ---------------------------------------------------------------------------------------------------------------

// An angle in degrees brought into (-180, 180].
float Wrapped(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180.0f) degrees -= 360.0f;
    if (degrees <= -180.0f) degrees += 360.0f;
    return degrees;
}

struct HandsSeen {
    float minute = -1.0f, hour = -1.0f; // clockwise from twelve
    int minuteReach = 0, hourReach = 0;
};

// The hands as the eye takes them in: the direction in which the hands' colour reaches farthest from the middle is
// the minute hand's, the farthest of the others the hour hand's; each is the middle of the directions that reach
// nearly as far.
HandsSeen LookAtTheHands(const Picture& shot, const Vector2& middle, std::uint32_t colour) {
    constexpr int STEPS = 720; // half degrees
    constexpr int FROM = 16;   // past the hub, where the hands meet
    std::vector<int> reach(STEPS);
    for (int step = 0; step < STEPS; ++step)
        reach[static_cast<std::size_t>(step)] = ReachAlong(shot, colour, middle, step * 0.5f, FROM, 200, 10);
    auto handAlong = [&](float awayFrom, float* angle, int* longest) {
        auto counts = [&](int step) { return awayFrom < 0 || std::fabs(Wrapped(step * 0.5f - awayFrom)) > 20.0f; };
        *longest = 0;
        for (int step = 0; step < STEPS; ++step)
            if (counts(step)) *longest = std::max(*longest, reach[static_cast<std::size_t>(step)]);
        // The mean direction of the steps that reach nearly as far, as a vector, so that twelve o'clock averages.
        Vector2 sum;
        for (int step = 0; step < STEPS; ++step) {
            if (!counts(step) || reach[static_cast<std::size_t>(step)] < *longest - 3) continue;
            const float radians = step * 0.5f * 3.14159265f / 180.0f;
            sum = sum + Vector2(std::sin(radians), -std::cos(radians));
        }
        float degrees = std::atan2(sum.x, -sum.y) * 180.0f / 3.14159265f;
        *angle = degrees < 0 ? degrees + 360.0f : degrees;
    };
    HandsSeen seen;
    handAlong(-1.0f, &seen.minute, &seen.minuteReach);
    handAlong(seen.minute, &seen.hour, &seen.hourReach);
    return seen;
}

void CottageHarbourCloseUpsTest::SetTheTideClockByEye() {
    const Picture room = Shot("harbour");
    const SDL_Rect frame = Frame(440, 440, 4); // the dial's rim runs to within six pixels of its picture's edge
    const std::uint32_t hand = PictureColour("minigames/TideClock/ArrowBig.png", 16, 60);
    const std::uint32_t ring = PictureColour("minigames/TideClock/Face.png", 220, 28);
    const std::uint32_t wave = PictureColour("minigames/TideClock/Face.png", 220, 337);

    Open("Harbour.Main.TideClock");
    Picture shot = Shot("tide clock");
    ExpectNothingOutside(shot, room, frame, {hand, ring, wave}, "with the clock open");
    const std::vector<ColourPatch> rings = FindColour(shot, ring, frame, 300);
    Require(!rings.empty() && std::abs(rings[0].box.w - rings[0].box.h) < 4, "the dial's round ring");
    const Vector2 middle = rings[0].centre;
    HandsSeen seen = LookAtTheHands(shot, middle, hand);
    Require(seen.minuteReach > seen.hourReach + 20 && seen.hourReach > 40, "a long and a short hand");

    // High water, a quarter past six: the minute hand on the quarter, the hour hand a quarter of the way on from
    // the six to the seven.
    const float minuteWanted = 90.0f, hourWanted = 180.0f + 30.0f / 4.0f;
    // Each hand is grabbed on its own drawn pixels and dragged down or up; how far a pixel turns it is learnt from
    // each drag, starting from a guess of a degree.
    float degreesPerPixel = 1.0f;
    int drags = 0;
    auto setHand = [&](bool minute, float wanted) {
        for (int drag = 0; drag < 5 && m_hands.ActiveLayer() > 0; ++drag, ++drags) {
            const float angle = minute ? seen.minute : seen.hour;
            const float otherAngle = minute ? seen.hour : seen.minute;
            const float turn = Wrapped(wanted - angle);
            if (std::fabs(turn) < 2.0f) return;
            const float radians = angle * 3.14159265f / 180.0f;
            const float along = 0.6f * static_cast<float>(minute ? seen.minuteReach : seen.hourReach);
            const Vector2 grab = middle + Vector2(std::sin(radians), -std::cos(radians)) * along;
            const int grabX = static_cast<int>(grab.x), grabY = static_cast<int>(grab.y);
            Require(shot.Contains(grabX, grabY) && NearColour(shot.At(grabX, grabY), hand, 10),
                    "the hand is drawn where it is grabbed");
            const float pixels = std::clamp(turn / degreesPerPixel, 5.0f - grab.y, SCREEN_HEIGHT - 5.0f - grab.y);
            m_hands.Drag(grab, grab + Vector2(0, pixels));
            if (m_hands.ActiveLayer() == 0) return;
            shot = Shot("tide clock, drag " + std::to_string(drags));
            seen = LookAtTheHands(shot, middle, hand);
            const float turned = Wrapped((minute ? seen.minute : seen.hour) - angle);
            if (std::fabs(pixels) > 10.0f && std::fabs(turned) > 2.0f) degreesPerPixel = turned / pixels;
            // The other hand stays where it stood, unless this release set the clock and both hands snapped home.
            if (Item("Harbour.Main.TideClock") != "set") {
                EXPECT_LT(std::fabs(Wrapped((minute ? seen.hour : seen.minute) - otherAngle)), 1.5f)
                    << "the other hand stays as a hand is dragged";
            }
        }
    };
    setHand(false, hourWanted);
    setHand(true, minuteWanted);
    std::printf("[ clock    ] %d drags, %.2f degrees a pixel\n", drags, degreesPerPixel);
    Require(m_hands.ActiveLayer() > 0, "the set clock is shown for a moment");
    EXPECT_LT(std::fabs(Wrapped(seen.hour - hourWanted)), 1.5f) << "the hour hand snapped a little past six";
    EXPECT_LT(std::fabs(Wrapped(seen.minute - minuteWanted)), 1.5f) << "the minute hand snapped to the quarter";
    ExpectNothingOutside(shot, room, frame, {hand, ring, wave}, "with the clock set");
    WaitFor([&] { return m_hands.ActiveLayer() == 0; }, 5.0f, "the set clock's close-up to close");
    EXPECT_EQ(Item("Harbour.Main.TideClock"), "set");
}

// ---------------------------------------------------------------------------------------------------------------
// The tide clock's instruction, asked for while the lighthouse's tip fades out: the pop-up comes back with it
// ---------------------------------------------------------------------------------------------------------------

void CottageHarbourCloseUpsTest::OpenTheTideClockAsATipFadesOut() {
    const std::wstring locked = Text(L"Harbour.Tip.Locked"), instruction = Text(L"Harbour.Tip.TideClock");
    Require(!locked.empty() && !instruction.empty(), "the two tips in the string table");
    math::Region* lighthouse = m_hands.World().GetScene()->FindRegion("Harbour.Main.Lighthouse");
    math::Region* clock = m_hands.World().GetScene()->FindRegion("Harbour.Main.TideClock");
    Require(lighthouse && clock, "the lighthouse and the tide clock");

    // The locked lighthouse's tip, fully shown.
    m_hands.ClickSteady(lighthouse->GetPosition(), 0.0f);
    WaitFor([&] { return Tip() && Tip()->GetText() == locked && Tip()->GetState() == TipPopup::SHOWN; }, 2.0f,
            "the lighthouse's tip");
    const Picture lighthouseTip = Shot("lighthouse tip");

    // The clock is clicked as soon as that tip starts to fade out.
    m_hands.MoveMouse(clock->GetPosition());
    WaitFor([&] { return Tip() && Tip()->GetState() == TipPopup::FADING_OUT; }, 10.0f, "the tip's fade-out");
    m_hands.Click(clock->GetPosition(), 0.0f);
    WaitFor([&] { return m_hands.ActiveLayer() > 0; }, 3.0f, "the tide clock's close-up");
    m_hands.Wait(0.8f);
    const Picture clockTip = Shot("tide clock tip over a fading one");

    // The pop-up stayed and shows the clock's instruction for its own time, on the screen at full size and strength:
    // the margin of its paper is drawn where the picture has it, and the text differs from the lighthouse's.
    Require(Tip() != nullptr, "a tip with the tide clock open");
    EXPECT_TRUE(Tip()->GetText() == instruction) << "the tide clock's instruction";
    EXPECT_EQ(Tip()->GetState(), TipPopup::SHOWN);
    const Picture paper = PackPicture("gui/Gameplay/ui_help.png");
    Require(paper.width > 0, "the tip's picture");
    const int left = 555 - paper.width / 2, top = 60 - paper.height / 2;
    const SDL_Rect margin{12, 50, 24, 60}; // left of the text box, clear of the plate's rounded corners
    EXPECT_GT(PartShown(clockTip, left + margin.x, top + margin.y, paper, margin, 4, 12), 0.9) << "the tip's paper, fully shown";
    const SDL_Rect text{left + static_cast<int>(TipPopup::TEXT_LEFT), top + static_cast<int>(TipPopup::TEXT_TOP),
                        static_cast<int>(TipPopup::TEXT_WIDTH), static_cast<int>(TipPopup::TEXT_HEIGHT)};
    EXPECT_GT(Changed(lighthouseTip, clockTip, text), 1000) << "another text than the lighthouse's";
}

} // namespace

TEST_F(CottageHarbourCloseUpsTest, TheCottagesSeaChartAndWaterPipesArePlayedByWhatTheScreenShows) {
    SaveGameIn("Cottage/Cottage.scene", {{"Harbour.Main.KeyBit", "given"}, {"Cottage.Main.KeyBow", "taken"}});
    Play([&] {
        ResumeIn("Cottage");
        PutTheChartTogetherByEye();
        m_hands.Wait(1.0f);
        LeadTheWaterByEye();
    });
}

TEST_F(CottageHarbourCloseUpsTest, TheHarboursTideClockIsPlayedByWhatTheScreenShows) {
    // Tobias has handed over his part of the key, and the harbour's own hint would send the player to the map.
    SaveGameIn("Harbour/Harbour.scene", {{"Harbour.Main.KeyBit", "given"}});
    Play([&] {
        ResumeIn("Harbour");
        SetTheTideClockByEye();
    });
}

TEST_F(CottageHarbourCloseUpsTest, TheTideClocksInstructionShowsWhenAskedForAsTheLastTipFadesOut) {
    SaveGameIn("Harbour/Harbour.scene", {{"Harbour.Main.KeyBit", "given"}});
    Play([&] {
        ResumeIn("Harbour");
        OpenTheTideClockAsATipFadesOut();
    });
}
