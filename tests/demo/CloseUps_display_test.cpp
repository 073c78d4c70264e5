// Close-ups played by what is on the screen: the real game (the SDL engine and the program's own start-up) resumes a
// saved game in the room of the close-ups, and a scripted player opens each close-up, takes a screenshot, finds the
// things to click in it by their colours (taken from the demo's own pictures) and clicks or drags there. A piece
// drawn away from where it takes clicks is then missed, and the close-up is not solved. On the way the screenshots
// are checked for anything of the close-up drawn outside its frame: the beam, the ropes, the sack. Played so: the
// boathouse's round window and signal lamp, the harbour's crane (with its hint), lens and signal flags, the
// cottage's enlarger, a letter of its writing box and a part of its sea chest's key. (CloseUpWalk holds the walk's
// steps; a close-up is one more stage: open it, find its pieces with FindColour, click them.)

#include "CloseUpWalk.h"
#include "MiniGameSolvers.h"
#include "ScreenFinder.h"
#include "support/ScreenPictures.h"

#include "core/GameWorld.h"
#include "gui/GamePlayMenu.h"
#include "gui/HintButton.h"
#include "minigames/catapult/Catapult.h"
#include "minigames/catapult/CatapultPieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace closeups;

class CloseUpsTest : public CloseUpWalk {
protected:
    void MendTheWindowByEye();
    void PlayTheSignalLampByEye();
    void LightTheBuoysByEye(std::uint32_t beam, std::uint32_t glass, const SDL_Rect& frame);
    void SinkTheBucketsByEye();
    void LineUpTheLensByEye();
    void MatchTheFlagsByEye();
    void DevelopThePhotoByEye();
    void PickALetterByEye();
    void MoveTheKeysCollarByEye();
};

// ---------------------------------------------------------------------------------------------------------------
// The round window: knobs found by their pale brass caps, each cell's pane and frame read by colour
// ---------------------------------------------------------------------------------------------------------------

const char* const FRAME_PICTURES[] = {"FrameRed", "FrameBlue", "FrameYellow"};

// What the window shows: its knobs and, for each cell around them, which frame colour its pane has and which
// frame it lies on (indices into FRAME_PICTURES), and each knob's cells (top left, top right, bottom right,
// bottom left).
struct WindowSeen {
    std::vector<Vector2> knobs;
    std::vector<Vector2> cells;
    std::vector<int> pane, frame;
    std::vector<std::array<int, 4>> knobCells;
};

WindowSeen LookAtTheWindow(const Picture& shot, const SDL_Rect& area) {
    WindowSeen seen;
    const std::uint32_t cap = PictureColour("minigames/Window/Knob.png", 42, 42);
    for (const ColourPatch& patch : FindColour(shot, cap, area, 40)) seen.knobs.push_back(patch.centre);
    std::sort(seen.knobs.begin(), seen.knobs.end(), [](const Vector2& a, const Vector2& b) { return a.x < b.x; });
    if (seen.knobs.size() < 2) return seen;
    // The cells lie half the knobs' pitch from each knob, diagonally.
    const float half = (seen.knobs[1].x - seen.knobs[0].x) * 0.5f;
    auto cellAt = [&](const Vector2& p) {
        for (std::size_t c = 0; c < seen.cells.size(); ++c)
            if (std::fabs(seen.cells[c].x - p.x) < 4 && std::fabs(seen.cells[c].y - p.y) < 4)
                return static_cast<int>(c);
        seen.cells.push_back(p);
        return static_cast<int>(seen.cells.size()) - 1;
    };
    for (const Vector2& k : seen.knobs)
        seen.knobCells.push_back({cellAt({k.x - half, k.y - half}), cellAt({k.x + half, k.y - half}),
                                  cellAt({k.x + half, k.y + half}), cellAt({k.x - half, k.y + half})});
    // A frame shows its colour in the band round its pane; a pane is that colour's glass over the frame's dark
    // middle.
    std::vector<std::uint32_t> band, glass;
    for (const char* name : FRAME_PICTURES) {
        const std::string picture = std::string("minigames/Window/") + name + ".png";
        const std::string pane = std::string("minigames/Window/Pane") + (name + 5) + ".png";
        band.push_back(PictureColour(picture, 5, 50));
        const std::uint32_t tint = PictureColour(pane, 50, 50);
        glass.push_back(Blend(tint, 0.75f, PictureColour(picture, 50, 50)));
    }
    auto nearest = [](std::uint32_t colour, const std::vector<std::uint32_t>& choices) {
        int best = 0;
        for (std::size_t i = 1; i < choices.size(); ++i)
            if (ColourDistance(colour, choices[i]) < ColourDistance(colour, choices[static_cast<std::size_t>(best)]))
                best = static_cast<int>(i);
        return best;
    };
    for (const Vector2& cell : seen.cells) {
        const int x = static_cast<int>(cell.x), y = static_cast<int>(cell.y);
        seen.pane.push_back(nearest(shot.At(x, y), glass));
        seen.frame.push_back(nearest(shot.At(x + static_cast<int>(half) - 5, y), band));
    }
    return seen;
}

// The knob to turn first on the shortest way to every pane on its frame, or -1 when none leads there.
int FirstTurn(const WindowSeen& seen) {
    const std::optional<std::vector<int>> turns = solvers::KnobTurns(seen.knobCells, seen.pane, seen.frame);
    return turns && !turns->empty() ? turns->front() : -1;
}

void CloseUpsTest::MendTheWindowByEye() {
    Open("Boathouse.Main.Window");
    const SDL_Rect area = Frame(420, 320);
    for (int look = 0; look < 24 && m_hands.ActiveLayer() > 0; ++look) {
        const Picture shot = Shot("window " + std::to_string(look));
        const WindowSeen seen = LookAtTheWindow(shot, area);
        Require(seen.knobs.size() == 2, "the window's two knobs are seen");
        Require(seen.cells.size() == 6, "six cells round them");
        for (int cell = 0; cell < 6; ++cell) {
            const SDL_Point at{static_cast<int>(seen.cells[static_cast<std::size_t>(cell)].x),
                               static_cast<int>(seen.cells[static_cast<std::size_t>(cell)].y)};
            Require(SDL_PointInRect(&at, &area), "every cell lies in the window's frame");
        }
        const int knob = FirstTurn(seen);
        if (knob < 0) break; // every pane on its frame: the window closes by itself
        m_hands.ClickSteady(seen.knobs[static_cast<std::size_t>(knob)], 0.8f);
    }
    WaitFor([&] { return m_hands.ActiveLayer() == 0; }, 5.0f, "the mended window to close");
    EXPECT_EQ(Item("Boathouse.Main.Window"), "solved");
}

// ---------------------------------------------------------------------------------------------------------------
// The signal lamp: its mirrors found by their glass, dragged; the beam stays in the frame; the mirrors set where
// the beam runs light both buoys
// ---------------------------------------------------------------------------------------------------------------

void CloseUpsTest::PlayTheSignalLampByEye() {
    const Picture room = Shot("boathouse");
    const std::uint32_t beam = PictureColour("minigames/SignalLamp/Beam.png", 16, 3);
    const std::uint32_t glass = PictureColour("minigames/SignalLamp/Mirror.png", 55, 5);
    const SDL_Rect frame = Frame(700, 520);
    const int beamInRoom = CountOutside(room, beam, frame);

    Open("Boathouse.Main.SignalLamp");
    const Picture before = Shot("signal lamp");
    const std::vector<ColourPatch> mirrors = FindColour(before, glass, frame, 100);
    Require(mirrors.size() == 2, "the lamp's two mirrors are seen");
    EXPECT_GT(static_cast<int>(FindColour(before, beam, frame, 50).size()), 0) << "the beam shines in the frame";
    EXPECT_LE(CountOutside(before, beam, frame), beamInRoom + 20) << "no beam outside the frame";

    // The first mirror, grabbed where it is drawn, follows the drag.
    const Vector2 grab = mirrors[0].centre;
    const Vector2 drop = grab + Vector2(-60, 80);
    m_hands.Drag(grab, drop);
    const Picture moved = Shot("signal lamp, a mirror moved");
    bool found = false;
    for (const ColourPatch& mirror : FindColour(moved, glass, frame, 100))
        found = found || (std::fabs(mirror.centre.x - drop.x) < 6 && std::fabs(mirror.centre.y - drop.y) < 6);
    EXPECT_TRUE(found) << "the mirror lies where it was dropped";
    EXPECT_LE(CountOutside(moved, beam, frame), beamInRoom + 20) << "no beam outside the frame";

    // Dragged far over the edge, it stays in the frame.
    m_hands.Drag(drop, {1000, 700});
    const Picture edge = Shot("signal lamp, a mirror at the edge");
    // Measured against the open close-up before any drag: the room around the frame may hold that colour too.
    EXPECT_LE(CountOutside(edge, glass, frame), CountOutside(before, glass, frame)) << "no mirror outside the frame";
    EXPECT_LE(CountOutside(edge, beam, frame), beamInRoom + 20) << "no beam outside the frame";

    LightTheBuoysByEye(beam, glass, frame);
    m_hands.ClickSteady({902, 160}, 0.3f); // the close-up's back button
    WaitFor([&] { return m_hands.ActiveLayer() == 0; }, 3.0f, "the back button to close the lamp");
}

// The middle of the run of `colour` pixels down the column `x` of `area` that lies highest above `below` (y), or
// (-1, -1) when there is none.
Vector2 HighestRunInColumn(const Picture& shot, std::uint32_t colour, const SDL_Rect& area, int x, int below) {
    for (int y = area.y; y < below && y < area.y + area.h; ++y) {
        if (!NearColour(shot.At(x, y), colour)) continue;
        int end = y;
        while (end + 1 < below && NearColour(shot.At(x, end + 1), colour)) ++end;
        return {static_cast<float>(x), static_cast<float>(y + end) * 0.5f};
    }
    return {-1, -1};
}

// The buoys, dark in blue and lit in green, by the tint the game gives their pale ring.
std::vector<ColourPatch> Buoys(const Picture& shot, const SDL_Rect& frame, bool lit) {
    const std::uint32_t ring = PictureColour("minigames/SignalLamp/Buoy.png", 30, 6);
    const std::uint32_t tinted = lit ? (ring & 0xFF00FF00u) : (ring & 0xFF0000FFu);
    return FindColour(shot, tinted, frame, 200, 24);
}

// A player who has read the lamp's line sets the upright mirror on the beam's upper half and the leaning one on
// the beam's way back, each where the beam is drawn, and sees both buoys glow.
void CloseUpsTest::LightTheBuoysByEye(std::uint32_t beam, std::uint32_t glass, const SDL_Rect& frame) {
    const Picture dark = Shot("signal lamp, the buoys dark");
    Require(Buoys(dark, frame, false).size() == 2, "the two dark buoys are seen");
    std::vector<ColourPatch> mirrors = FindColour(dark, glass, frame, 100);
    Require(mirrors.size() == 2, "the lamp's two mirrors are seen");
    // The upright mirror is the taller of the two.
    std::sort(mirrors.begin(), mirrors.end(),
              [](const ColourPatch& a, const ColourPatch& b) { return a.box.w * b.box.h < b.box.w * a.box.h; });
    const Vector2 onTheBeam = HighestRunInColumn(dark, beam, frame, 700, frame.y + frame.h);
    Require(onTheBeam.x > 0, "the beam is seen crossing the sky at x 700");
    const Vector2 lampBeam = HighestRunInColumn(dark, beam, frame, 300, frame.y + frame.h);
    Require(lampBeam.x > 0, "the beam is seen leaving the lamp at x 300");
    m_hands.Drag(mirrors[0].centre, onTheBeam);
    const Picture one = Shot("signal lamp, one mirror in the beam");
    EXPECT_EQ(Buoys(one, frame, true).size(), 1u) << "the first mirror lights the middle buoy";
    // The beam's way back runs above the lamp's own beam on the left of the sky.
    const Vector2 wayBack = HighestRunInColumn(one, beam, frame, 300, static_cast<int>(lampBeam.y) - 20);
    Require(wayBack.x > 0, "the beam's way back is seen at x 300");
    m_hands.Drag(mirrors[1].centre, wayBack);
    const Picture both = Shot("signal lamp, both buoys lit");
    EXPECT_EQ(Buoys(both, frame, true).size(), 2u) << "the second mirror lights the high buoy too";
    EXPECT_TRUE(Buoys(both, frame, false).empty()) << "no buoy left dark";
}

// ---------------------------------------------------------------------------------------------------------------
// The crane: the weight and the buckets found by their colours, the throw aimed from the drawn weight at the
// drawn buckets
// ---------------------------------------------------------------------------------------------------------------

void CloseUpsTest::SinkTheBucketsByEye() {
    using Basket = minigames::ModeCatapult::Basket;
    const Picture room = Shot("harbour");
    const SDL_Rect frame = Frame(700, 520);
    const std::uint32_t weight = PictureColour("minigames/Mooring/Weight.png", 12, 18);
    const std::uint32_t bucket = PictureColour("minigames/Mooring/Bucket.png", 32, 40);
    const std::uint32_t rope = PictureColour("minigames/Mooring/Rope.png", 32, 4);
    const std::uint32_t sack = PictureColour("minigames/Mooring/Sack.png", 35, 52);

    Open("Harbour.Main.Crane");
    const Picture shot = Shot("crane");
    for (const std::uint32_t colour : {rope, sack, bucket, weight})
        EXPECT_LE(CountOutside(shot, colour, frame), CountOutside(room, colour, frame) + 20)
            << std::hex << colour << " drawn outside the close-up's frame";
    const std::vector<ColourPatch> weights = FindColour(shot, weight, frame, 100);
    std::vector<ColourPatch> buckets = FindColour(shot, bucket, frame, 300);
    Require(weights.size() == 1, "the weight is seen");
    Require(buckets.size() == 2, "the two buckets are seen");
    std::sort(buckets.begin(), buckets.end(),
              [](const ColourPatch& a, const ColourPatch& b) { return a.centre.x < b.centre.x; });

    auto* game = m_hands.OpenMiniGame<minigames::ModeCatapult>();
    Require(game != nullptr, "the crane's mini-game");

    // The hint, taken in the close-up, points into it: the scene answers it, and it does not fly to the map.
    auto* panel = dynamic_cast<gui::GamePlayMenu*>(m_hands.World().GetGamePlayMenu());
    gui::HintButton* hint = panel ? panel->GetHintButton() : nullptr;
    Require(hint != nullptr, "the panel's hint pot");
    WaitFor([&] { return hint->IsReady(); }, 60.0f, "the hint pot to charge");
    m_hands.ClickSteady(HINT_POT, 0.2f);
    EXPECT_FALSE(panel->IsMapHintRunning()) << "the hint stays in the close-up";
    WaitFor([&] { return !hint->IsReady(); }, 5.0f, "the hint's spark to fly into the close-up");
    EXPECT_EQ(m_hands.ActiveLayer(), 4) << "the close-up stays open";
    const minigames::ModeCatapult::Ball& ball = game->GetBall();
    const Vector2 start = weights[0].centre;
    const Vector2 aimAt(start.x + 100.0f, start.y - 100.0f); // 45 degrees up from the drawn weight
    // Each bucket in turn, by where it is drawn: a hold found between one too short and one too long, as a player
    // finds it (the tension rises by one step per update, so the hold is counted in frames).
    int throws = 0;
    for (std::size_t b = 0; b < buckets.size(); ++b) {
        const float target = buckets[b].centre.x;
        const Basket* aimed = nullptr; // the basket drawn there
        for (const auto& basket : game->GetBaskets())
            if (std::fabs(basket->GetPos().x - target) < 8) aimed = basket.get();
        Require(aimed != nullptr, "a bucket is drawn where it hangs");
        int shortest = 1, longest = static_cast<int>(150.0f / game->GetTuning().tensionStep);
        for (int attempt = 0; attempt < 12 && aimed->GetState() == Basket::State::HANGING; ++attempt, ++throws) {
            const int hold = (shortest + longest) / 2;
            m_hands.MoveMouse(aimAt);
            m_hands.RunFrames(2);
            m_hands.PressButton();
            m_hands.RunFrames(hold);
            m_hands.ReleaseButton();
            m_hands.RunFrames(1);
            // Where the weight comes down through the bucket's rim, as the eye follows it.
            float crossing = -1.0f;
            Vector2 last = ball.GetPos();
            const float rim = buckets[b].box.y;
            for (int frame = 0; frame < 300 && ball.IsLaunched(); ++frame) {
                m_hands.RunFrames(1);
                const Vector2 now = ball.GetPos();
                if (crossing < 0.0f && now.y > last.y && last.y < rim && now.y >= rim) crossing = now.x;
                last = now;
            }
            m_hands.RunFrames(5);
            if (aimed->GetState() != Basket::State::HANGING) break;
            if (crossing < target)
                shortest = hold + 1;
            else
                longest = hold - 1;
        }
        EXPECT_NE(aimed->GetState(), Basket::State::HANGING) << "a throw lands in bucket " << b;
        if (b == 0) {
            const Picture throwing = Shot("crane, one bucket down");
            for (const std::uint32_t colour : {rope, sack, bucket, weight})
                EXPECT_LE(CountOutside(throwing, colour, frame), CountOutside(room, colour, frame) + 20)
                    << std::hex << colour << " drawn outside the close-up's frame";
        }
    }
    std::printf("[ crane    ] %d throws\n", throws);
    // The last bucket sinks for its own time before the solved close-up closes.
    const float sinking = game->GetBaskets().back()->GetDesc().allTime;
    WaitFor([&] { return m_hands.ActiveLayer() == 0; }, 5.0f + sinking, "the crane's close-up to close once solved");
    EXPECT_EQ(Item("Harbour.Main.Crane"), "solved");
}

// ---------------------------------------------------------------------------------------------------------------
// The lighthouse's lens: each ring's gold strip found by its colour, grabbed there and dragged until it points up
// ---------------------------------------------------------------------------------------------------------------

void CloseUpsTest::LineUpTheLensByEye() {
    Open("Harbour.Main.Lens");
    const SDL_Rect frame = Frame(520, 520);
    const Vector2 centre(512, 384);
    const std::uint32_t gold = PictureColour("minigames/LensRings/RingOuter.png", 214, 30);
    for (int look = 0; look < 12 && m_hands.ActiveLayer() > 0; ++look) {
        const Picture shot = Shot("lens " + std::to_string(look));
        // The strips (the frame's gold star at the top is smaller), each at its ring's distance from the centre.
        const std::vector<ColourPatch> strips = FindColour(shot, gold, frame, 400);
        Require(strips.size() == 3, "the lens's three gold strips are seen");
        const ColourPatch* turn = nullptr;
        float angle = 0.0f;
        for (const ColourPatch& strip : strips) {
            const Vector2 d = strip.centre - centre;
            float a = std::atan2(d.x, -d.y) * 180.0f / 3.14159265f; // clockwise from straight up
            if (a < 0.0f) a += 360.0f;
            if (std::min(a, 360.0f - a) < 3.0f) continue;
            turn = &strip;
            angle = a;
            break;
        }
        if (!turn) break;
        // Up turns a ring back, down turns it on, a degree per pixel.
        // Grabbed a little inside the strip's middle, on the ring's own glass.
        Vector2 in = centre - turn->centre;
        in.Normalize();
        const Vector2 grip = turn->centre + in * 14.0f;
        m_hands.Drag(grip, grip + Vector2(0, angle <= 180.0f ? -angle : 360.0f - angle));
        m_hands.Wait(0.5f);
    }
    WaitFor([&] { return m_hands.ActiveLayer() == 0; }, 5.0f, "the lined-up lens to close");
    EXPECT_EQ(Item("Harbour.Main.Lens"), "solved");
}

// ---------------------------------------------------------------------------------------------------------------
// Tobias's signal flags: face-down cards found by the star on their backs, each face read where it is drawn
// ---------------------------------------------------------------------------------------------------------------

// A face as the eye takes it in: the colours at a few points of the card, each to be told apart from the others.
using Face = std::vector<std::uint32_t>;
Face FaceAt(const Picture& shot, const Vector2& card) {
    Face face;
    for (int dy = -14; dy <= 14; dy += 14)
        for (int dx = -14; dx <= 14; dx += 14)
            face.push_back(shot.At(static_cast<int>(card.x) + dx, static_cast<int>(card.y) + dy));
    return face;
}
bool SameFace(const Face& a, const Face& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameColour(a[i], b[i])) return false;
    return true;
}

void CloseUpsTest::MatchTheFlagsByEye() {
    Open("Harbour.Main.FlagChest");
    const SDL_Rect table = {608 - 170, 352 - 140, 340, 280};
    const std::uint32_t star = PictureColour("minigames/SignalFlags/Back.png", 32, 32);
    std::vector<Vector2> cards;
    for (const ColourPatch& patch : FindColour(Shot("flags"), star, table, 30)) cards.push_back(patch.centre);
    Require(cards.size() == 12, "twelve face-down cards are seen");
    // The cards still face down on the table, by their stars.
    auto faceDown = [&](const Picture& shot) {
        std::vector<std::size_t> down;
        const std::vector<ColourPatch> stars = FindColour(shot, star, table, 30);
        for (std::size_t c = 0; c < cards.size(); ++c)
            for (const ColourPatch& s : stars)
                if (std::fabs(s.centre.x - cards[c].x) < 4 && std::fabs(s.centre.y - cards[c].y) < 4) down.push_back(c);
        return down;
    };
    // Turns a card up; the first of a pair stays face up, so its face is read then. The second of a wrong pair
    // stays face up for a second before both turn back, so its face is read too.
    auto turnUp = [&](std::size_t card) { m_hands.ClickSteady(cards[card], 0.45f); };
    std::map<std::size_t, Face> seen;
    for (int round = 0; round < 30 && m_hands.ActiveLayer() > 0; ++round) {
        const std::vector<std::size_t> down = faceDown(Shot("flags, round " + std::to_string(round)));
        if (down.empty()) break;
        // A card not seen yet, read; then its partner when that was seen, or else any other card.
        std::size_t first = down[0];
        for (std::size_t c : down)
            if (!seen.count(c)) {
                first = c;
                break;
            }
        turnUp(first);
        seen[first] = FaceAt(Shot("flags, card " + std::to_string(first)), cards[first]);
        std::size_t second = first;
        for (std::size_t c : down)
            if (c != first && seen.count(c) && SameFace(seen[c], seen[first])) second = c;
        for (std::size_t c : down)
            if (second == first && c != first && !seen.count(c)) second = c;
        for (std::size_t c : down)
            if (second == first && c != first) second = c;
        Require(second != first, "a second card to turn");
        const bool partnerKnown = seen.count(second) > 0;
        turnUp(second);
        if (!partnerKnown) seen[second] = FaceAt(Shot("flags, card " + std::to_string(second)), cards[second]);
        m_hands.Wait(1.2f); // a pair vanishes, or a wrong one is shown for a second and turns back down
    }
    WaitFor([&] { return m_hands.ActiveLayer() == 0; }, 5.0f, "the matched flags to close");
    EXPECT_EQ(Item("Harbour.Main.FlagChest"), "solved");
}

// ---------------------------------------------------------------------------------------------------------------
// Grandfather's enlarger: his note read dot by dot, each lens button found by its brass and told by the dots above
// it, pressed in the note's order
// ---------------------------------------------------------------------------------------------------------------

void CloseUpsTest::DevelopThePhotoByEye() {
    Open("Cottage.Main.Enlarger");
    const SDL_Rect frame = Frame(640, 600);
    const std::uint32_t paper = PictureColour("minigames/Darkroom/Bench.png", 30, 156);
    const std::uint32_t ink = PictureColour("minigames/Darkroom/Bench.png", 96, 186);
    const std::uint32_t brass = PictureColour("minigames/Darkroom/Button.png", 30, 30);
    const std::uint32_t gilt = PictureColour("minigames/Darkroom/Bench.png", 130, 460);
    const Picture shot = Shot("enlarger");

    // The note is the leftmost sheet of paper on the bench (the photo has a paper border too).
    const std::vector<ColourPatch> sheets = FindColour(shot, paper, frame, 2000);
    Require(!sheets.empty(), "grandfather's note is seen");
    const ColourPatch* note = &sheets[0];
    for (const ColourPatch& sheet : sheets)
        if (sheet.box.x < note->box.x) note = &sheet;
    // Its rows of dots, top to bottom: how many dots each row has.
    std::vector<Vector2> inkDots;
    for (const ColourPatch& dot : FindColour(shot, ink, note->box, 30)) inkDots.push_back(dot.centre);
    std::sort(inkDots.begin(), inkDots.end(), [](const Vector2& a, const Vector2& b) { return a.y < b.y; });
    std::vector<int> rows;
    for (std::size_t d = 0; d < inkDots.size(); ++d) {
        if (d == 0 || inkDots[d].y - inkDots[d - 1].y > 6) rows.push_back(0);
        ++rows.back();
    }
    Require(rows.size() == 5, "the note's five rows of dots are seen");

    // The lens buttons by their brass, left to right (the red one that lifts every lens is not brass), each with
    // the gilt dots drawn just above it.
    std::vector<ColourPatch> buttons = FindColour(shot, brass, frame, 800);
    Require(buttons.size() == 5, "the five lens buttons are seen");
    std::sort(buttons.begin(), buttons.end(),
              [](const ColourPatch& a, const ColourPatch& b) { return a.centre.x < b.centre.x; });
    const std::vector<ColourPatch> gilding = FindColour(shot, gilt, frame, 10);
    std::map<int, Vector2> buttonWithDots;
    for (const ColourPatch& button : buttons) {
        int dots = 0;
        for (const ColourPatch& dot : gilding)
            if (std::fabs(dot.centre.x - button.centre.x) < 40 && dot.centre.y < button.box.y &&
                dot.centre.y > button.box.y - 40)
                ++dots;
        buttonWithDots[dots] = button.centre;
    }
    Require(buttonWithDots.size() == 5, "each button has its own number of dots");

    // Row by row, the button with that many dots; each lens is let down and the photo shown before the next.
    for (const int dots : rows) {
        Require(buttonWithDots.count(dots) == 1, "a button with " + std::to_string(dots) + " dots");
        m_hands.ClickSteady(buttonWithDots[dots], 1.67f);
    }
    WaitFor([&] { return Item("Cottage.Main.Enlarger") == "solved"; }, 5.0f, "the photo to develop");
    WaitFor([&] { return m_hands.ActiveLayer() == 0; }, 5.0f, "the enlarger's close-up to close");
}

// ---------------------------------------------------------------------------------------------------------------
// The writing box's letter lock: the tiles found by their brass rims, grouped into rows and words by the gaps
// between them; a letter clicked where its tile is drawn takes the selection's colour
// ---------------------------------------------------------------------------------------------------------------

void CloseUpsTest::PickALetterByEye() {
    Open("Cottage.Main.WritingBox");
    const SDL_Rect frame = Frame(480, 300);
    const std::uint32_t rim = PictureColour("minigames/LetterLock/Tile.png", 1, 18);
    const Picture before = Shot("letter lock");
    std::vector<ColourPatch> tiles = FindColour(before, rim, frame, 150);
    Require(tiles.size() >= 8, "the lock's letter tiles are seen");
    // Rows top to bottom, each left to right; a gap wider than a tile starts a new word.
    std::sort(tiles.begin(), tiles.end(), [](const ColourPatch& a, const ColourPatch& b) {
        return std::fabs(a.centre.y - b.centre.y) > 10 ? a.centre.y < b.centre.y : a.centre.x < b.centre.x;
    });
    std::vector<std::vector<const ColourPatch*>> words;
    for (std::size_t t = 0; t < tiles.size(); ++t) {
        const bool newRow = t == 0 || std::fabs(tiles[t].centre.y - tiles[t - 1].centre.y) > 10;
        if (newRow || tiles[t].box.x - (tiles[t - 1].box.x + tiles[t - 1].box.w) > tiles[t].box.w) words.push_back({});
        words.back().push_back(&tiles[t]);
    }
    Require(words.size() >= 2 && words[0].size() >= 3, "a first word of three letters or more");
    // A letter inside the first word (its first letter is fixed), and one of the last word to compare with.
    const ColourPatch& picked = *words[0][2];
    const ColourPatch& other = *words.back().back();
    m_hands.ClickSteady(picked.centre, 0.3f);
    const Picture after = Shot("letter lock, a letter picked");
    EXPECT_GT(Changed(before, after, picked.box), 20) << "the letter clicked where its tile is drawn is picked";
    EXPECT_LT(Changed(before, after, other.box), 5) << "a letter of another word stays as it was";
    m_hands.ClickSteady({792, 270}, 0.3f); // the close-up's back button
    WaitFor([&] { return m_hands.ActiveLayer() == 0; }, 3.0f, "the back button to close the writing box");
}

// ---------------------------------------------------------------------------------------------------------------
// The sea chest's key: its brass parts found by their colour, the collar by its copper ring; a part clicked where
// it is drawn goes to the far end of the row
// ---------------------------------------------------------------------------------------------------------------

void CloseUpsTest::MoveTheKeysCollarByEye() {
    Open("Cottage.Main.SeaChest");
    const SDL_Rect frame = Frame(640, 360);
    const std::uint32_t brass = PictureColour("minigames/ChestKey/KeyShank.png", 40, 62);
    const std::uint32_t bar = PictureColour("minigames/ChestKey/KeyCollar.png", 20, 44);
    // The key's parts left to right and the collar's ring, as a shot shows them. The row slides back against the
    // chest's post after a part is laid at its end, so the parts' order is judged, not where they lie.
    struct KeySeen {
        std::vector<ColourPatch> parts;
        Vector2 collar;
    };
    // Whether a shot shows the parts and the ring alone: the hint pot's sparkles, once it has charged, may cover them.
    auto clear = [&](const std::string& label) {
        const Picture shot = Shot(label);
        return FindColour(shot, brass, frame, 100).size() >= 2 && FindColour(shot, bar, frame, 100).size() == 1;
    };
    auto look = [&](const std::string& label) {
        const Picture shot = Shot(label);
        KeySeen key{FindColour(shot, brass, frame, 100), {}};
        const std::vector<ColourPatch> bars = FindColour(shot, bar, frame, 100);
        // Parts that lie against each other make one patch.
        Require(key.parts.size() >= 2, "the key's parts are seen");
        Require(bars.size() == 1, "the collar's ring is seen");
        std::sort(key.parts.begin(), key.parts.end(),
                  [](const ColourPatch& a, const ColourPatch& b) { return a.centre.x < b.centre.x; });
        key.collar = bars[0].centre;
        return key;
    };
    auto last = [](const KeySeen& key) { return key.parts.back().centre.x < key.collar.x + 15; };
    // The parts first settle against the chest's post; the chest takes no click while they slide.
    m_hands.Wait(3.0f);
    KeySeen key = look("sea chest key");
    if (last(key)) {
        // The collar already lies at the far end: the first part of the row, clicked on the key's line, goes there
        // instead.
        // The chest takes no click while the row moves: the next look waits until it has closed up.
        m_hands.ClickSteady({static_cast<float>(key.parts[0].box.x + 6), key.collar.y}, 4.5f);
        key = look("sea chest key, first part moved");
        EXPECT_FALSE(last(key)) << "the first part, clicked where it is drawn, went past the collar";
    }
    Require(!last(key), "the collar lies before the far end");
    // The chest takes no click while the row moves: look again until two looks half a second apart agree.
    for (int looks = 0; looks < 30; ++looks) {
        m_hands.Wait(0.5f);
        if (!clear("sea chest key, at rest")) continue;
        const KeySeen again = look("sea chest key, at rest");
        const bool still = again.parts.size() == key.parts.size() &&
                           std::fabs(again.collar.x - key.collar.x) < 1.0f &&
                           std::fabs(again.parts.back().centre.x - key.parts.back().centre.x) < 1.0f;
        key = again;
        if (still) break;
    }
    m_hands.ClickSteady(key.collar, 4.0f);
    key = look("sea chest key, collar moved");
    EXPECT_TRUE(last(key)) << "the collar, clicked where it is drawn, lies at the far end of the row";
    m_hands.ClickSteady({872, 240}, 0.3f); // the close-up's back button
    WaitFor([&] { return m_hands.ActiveLayer() == 0; }, 3.0f, "the back button to close the sea chest");
}

} // namespace

TEST_F(CloseUpsTest, TheBoathousesWindowAndSignalLampArePlayedByWhatTheScreenShows) {
    SaveGameIn("Boathouse/Boathouse.scene", {{"Harbour.Main.KeyBit", "given"}, {"Boathouse.Main.KeyShank", "taken"}});
    Play([&] {
        ResumeIn("Boathouse");
        MendTheWindowByEye();
        m_hands.Wait(1.0f);
        PlayTheSignalLampByEye();
    });
}

TEST_F(CloseUpsTest, TheCraneTheLensAndTheFlagsArePlayedByWhatTheScreenShows) {
    // Tobias has handed over his part of the key, and the harbour's own hint would send the player to the map.
    SaveGameIn("Harbour/Harbour.scene", {{"Harbour.Main.KeyBit", "given"}});
    Play([&] {
        ResumeIn("Harbour");
        SinkTheBucketsByEye();
        m_hands.Wait(1.0f);
        LineUpTheLensByEye();
        m_hands.Wait(1.0f);
        MatchTheFlagsByEye();
    });
}

TEST_F(CloseUpsTest, TheCottagesEnlargerLetterLockAndChestKeyArePlayedByWhatTheScreenShows) {
    SaveGameIn("Cottage/Cottage.scene", {{"Harbour.Main.KeyBit", "given"}, {"Cottage.Main.KeyBow", "taken"}});
    Play([&] {
        ResumeIn("Cottage");
        DevelopThePhotoByEye();
        m_hands.Wait(1.0f);
        PickALetterByEye();
        m_hands.Wait(1.0f);
        MoveTheKeysCollarByEye();
    });
}
