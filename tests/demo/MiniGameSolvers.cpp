#include "MiniGameSolvers.h"

#include "minigames/anagrams/AnagramsGame.h"
#include "minigames/brokenpicture/BrokenPicture.h"
#include "minigames/brokenpicture/BrokenPicturePiece.h"
#include "minigames/catapult/Catapult.h"
#include "minigames/catapult/CatapultPieces.h"
#include "minigames/channels/ChannelsBoard.h"
#include "minigames/flowers/FlowersGame.h"
#include "minigames/flowers/FlowersPieces.h"
#include "minigames/key/KeyGame.h"
#include "minigames/key/KeyPart.h"
#include "minigames/lens/LensGame.h"
#include "minigames/lens/LensPieces.h"
#include "minigames/pairpictures/PairPictures.h"
#include "minigames/pairpictures/PairPicturesCard.h"
#include "minigames/photolab/PhotoLab.h"
#include "minigames/photolab/PhotoLabPieces.h"
#include "minigames/pipes/Pipes.h"
#include "minigames/pipes/PipesSquare.h"
#include "minigames/rings/Rings.h"
#include "minigames/rotatedsquares/RotatedSquares.h"
#include "minigames/rotatedsquares/RotatedSquaresPieces.h"
#include "minigames/train/TrainGame.h"
#include "minigames/train/TrainSquare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <queue>
#include <set>
#include <vector>

// ---------------------------------------------------------------------------------------------------------------
// The hands
// ---------------------------------------------------------------------------------------------------------------

int PlayerHands::FramesFor(float seconds) const {
    return std::max(1, static_cast<int>(std::lround(seconds / FrameTime())));
}

void PlayerHands::Click(const Vector2& at, float settle) {
    MoveMouse(at);
    PressButton();
    RunFrames(1);
    ReleaseButton();
    RunFrames(1 + FramesFor(settle));
}

void PlayerHands::ClickSteady(const Vector2& at, float settle) {
    MoveMouse(at);
    RunFrames(2);
    Click(at, settle);
}

void PlayerHands::PressMoveRelease(const Vector2& from, const Vector2& to) {
    MoveMouse(from);
    PressButton();
    RunFrames(2);
    MoveMouse(to);
    RunFrames(2);
    ReleaseButton();
    RunFrames(2);
}

void PlayerHands::Drag(const Vector2& from, const Vector2& to) {
    MoveMouse(from);
    PressButton();
    RunFrames(2);
    constexpr int STEPS = 10;
    for (int step = 1; step <= STEPS; ++step) {
        MoveMouse({from.x + (to.x - from.x) * step / STEPS, from.y + (to.y - from.y) * step / STEPS});
        RunFrames(1);
    }
    ReleaseButton();
    RunFrames(2);
}

bool PlayerHands::RunUntilClosed(float seconds) {
    const int frames = FramesFor(seconds);
    for (int frame = 0; frame < frames && ActiveLayer() > 0; ++frame) RunFrames(1);
    return ActiveLayer() == 0;
}

namespace solvers {

// ---------------------------------------------------------------------------------------------------------------
// The harbour's puzzles
// ---------------------------------------------------------------------------------------------------------------

void MatchFlagPairs(PlayerHands& hands) {
    auto* game = hands.OpenMiniGame<minigames::ModePair>();
    ASSERT_NE(game, nullptr);
    std::map<std::string, std::vector<Vector2>> byFlag;
    for (const auto& card : game->GetCards()) byFlag[card->GetPictureName()].push_back(card->GetPosition());
    for (const auto& [flag, places] : byFlag) {
        ASSERT_EQ(places.size(), 2u) << flag << " lies on two cards";
        hands.ClickSteady(places[0], 0.33f);
        hands.ClickSteady(places[1], 0.33f);
        // A matched pair stays face up a moment before it vanishes, and no other card turns up meanwhile.
        const auto open = [&] {
            return std::any_of(game->GetCards().begin(), game->GetCards().end(), [&](const auto& card) {
                return card->GetPictureName() == flag && card->IsAlive();
            });
        };
        for (int frame = 0; frame < hands.FramesFor(3.0f) && open(); ++frame) hands.RunFrames(1);
        ASSERT_FALSE(open()) << flag << ": the pair left the table";
    }
}

void LineUpLensRings(PlayerHands& hands) {
    auto* game = hands.OpenMiniGame<minigames::ModeRings>();
    ASSERT_NE(game, nullptr);
    // A press on each ring's band above the centre, then a drag that turns it upright: the ring turns by one
    // degree per pixel, so moving down by 360 - angle pixels brings it round to 0.
    const float bandRadius[] = {192.0f, 132.0f, 60.0f};
    for (std::size_t i = 0; i < game->GetRings().size() && i < std::size(bandRadius); ++i) {
        const float angle = game->GetRings()[i].angle;
        const Vector2 grip(512.0f, 384.0f - bandRadius[i]);
        hands.PressMoveRelease(grip, {grip.x, grip.y + 360.0f - angle});
    }
}

// Lands the weight in each bucket in turn, as a player finds the throw: always the same aim, and a longer or
// shorter hold of the button after a throw that fell short of the bucket or went past it, guessed from where the
// two nearest throws came down (or halfway, while no such pair is known). The tension swings by a fixed step per
// update, so the hold is counted in frames.
void SinkTheBuckets(PlayerHands& hands) {
    using Basket = minigames::ModeCatapult::Basket;
    auto* game = hands.OpenMiniGame<minigames::ModeCatapult>();
    ASSERT_NE(game, nullptr);
    const minigames::ModeCatapult::Ball& ball = game->GetBall();
    const Vector2 start = ball.GetStartPos();
    const Vector2 aimAt(start.x + 100.0f, start.y - 100.0f); // 45 degrees up from the right
    for (const auto& bucket : game->GetBaskets()) {
        // Updates of holding the button: the tension rises by the layout's step each, to its top of 150.
        const float step = game->GetTuning().tensionStep;
        int shortest = 1, longest = static_cast<int>(150.0f / step);
        // The nearest throws that came down before and past the bucket: hold and where they crossed the rim.
        int shortHold = -1, longHold = -1;
        float shortAt = 0.0f, longAt = 0.0f;
        const float target = bucket->GetPos().x;
        for (int attempt = 0; attempt < 14 && shortest <= longest && bucket->GetState() == Basket::State::HANGING;
             ++attempt) {
            int hold = (shortest + longest) / 2;
            if (shortHold >= 0 && longHold >= 0 && longAt > shortAt)
                hold = shortHold + static_cast<int>((target - shortAt) * (longHold - shortHold) / (longAt - shortAt));
            hold = std::clamp(hold, shortest, longest);
            hands.MoveMouse(aimAt);
            hands.RunFrames(2);
            hands.PressButton();
            hands.RunFrames(hold);
            hands.ReleaseButton();
            hands.RunFrames(1); // the release reaches the kind with the next frame
            // Follow the flight: where the weight comes down through the height of the bucket's rim.
            float crossing = -1.0f;
            Vector2 last = ball.GetPos();
            // The world steps once per update, so the flight lasts a number of frames, not of seconds.
            constexpr int FLIGHT = 1800;
            for (int frame = 0; frame < FLIGHT && ball.IsLaunched(); ++frame) {
                hands.RunFrames(1);
                const Vector2 now = ball.GetPos();
                const float rim = bucket->GetPos().y - 24.0f;
                if (crossing < 0.0f && now.y > last.y && last.y < rim && now.y >= rim) crossing = now.x;
                last = now;
                if (bucket->GetState() != Basket::State::HANGING) break;
            }
            hands.RunFrames(10);
            if (bucket->GetState() != Basket::State::HANGING) break;
            ASSERT_FALSE(ball.IsLaunched()) << "the weight is back for the next throw";
            // A throw that never rose to the rim, or came down before the bucket, was too short.
            if (crossing < target) {
                shortest = hold + 1;
                if (crossing >= 0.0f) {
                    shortHold = hold;
                    shortAt = crossing;
                }
            } else {
                longest = hold - 1;
                longHold = hold;
                longAt = crossing;
            }
        }
        EXPECT_NE(bucket->GetState(), Basket::State::HANGING) << "a throw lands in it";
        // The weight swings back before the next bucket; after the last one the solved close-up is only watched.
        if (bucket != game->GetBaskets().back()) hands.Wait(1.5f);
    }
}

void SetTheTideClock(PlayerHands& hands) {
    // Each hand is grabbed on its own picture and turned by dragging down: the hour hand from 30 to 187.5 degrees
    // (a little past six), the minute hand from 300 to 90 (a quarter past).
    const Vector2 centre(512, 384);
    auto onHand = [&](float degrees, float distance) {
        const float radians = degrees * 3.14159265f / 180.0f;
        return Vector2(centre.x + distance * std::sin(radians), centre.y - distance * std::cos(radians));
    };
    const Vector2 hour = onHand(30, 40), minute = onHand(300, 60);
    hands.Drag(hour, {hour.x, hour.y + 157.5f});
    hands.Drag(minute, {minute.x, minute.y + 150.0f});
}

// ---------------------------------------------------------------------------------------------------------------
// The cottage's puzzles
// ---------------------------------------------------------------------------------------------------------------

void MendTheKey(PlayerHands& hands) {
    auto* game = hands.OpenMiniGame<minigames::ModeKey>();
    ASSERT_NE(game, nullptr);
    // A clicked part goes to the far end of the row, so clicking the parts in the order of their places leaves
    // each at its own.
    // The chest takes no click while its row moves, so each click waits until the row is still.
    const int count = static_cast<int>(game->GetParts().size());
    for (int place = 1; place <= count; ++place) {
        for (const auto& part : game->GetParts()) {
            if (part->target != place) continue;
            const int limit = hands.FramesFor(10.0f);
            // Still for a fifth of a second, as a player sees it, before the click.
            int still = 0;
            for (int frame = 0; frame < limit && still < hands.FramesFor(0.2f); ++frame) {
                hands.RunFrames(1);
                still = game->AtRest() ? still + 1 : 0;
            }
            hands.ClickSteady(part->pos, 0.5f);
        }
    }
}

void PutTheChartTogether(PlayerHands& hands) {
    auto* game = hands.OpenMiniGame<minigames::BrokenPicture>();
    ASSERT_NE(game, nullptr);
    const auto& pieces = game->GetPieces();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Vector2 home = pieces[i]->GetHome();
        if (pieces[i]->IsInPlace()) continue;
        // Swap this piece with the one that lies on its home.
        for (std::size_t j = 0; j < pieces.size(); ++j) {
            const Vector2 at = pieces[j]->GetPosition();
            if (std::fabs(at.x - home.x) < 1.0f && std::fabs(at.y - home.y) < 1.0f) {
                hands.ClickSteady(pieces[i]->GetPosition(), 0.08f);
                hands.ClickSteady(at, 0.08f);
                // The swapped pieces settle before the next pick; the last swap leaves the solved chart watched.
                const int settle = hands.FramesFor(1.0f);
                for (int frame = 0; frame < settle && game->GetState() == minigames::MINIGAME_PLAYING; ++frame)
                    hands.RunFrames(1);
                break;
            }
        }
    }
}

void DevelopThePhoto(PlayerHands& hands) {
    auto* game = hands.OpenMiniGame<minigames::PhotoCreater>();
    ASSERT_NE(game, nullptr);
    // Grandfather's note: the second, the fifth, the first, the fourth, then the third button.
    for (int button : {1, 4, 0, 3, 2}) {
        ASSERT_LT(static_cast<std::size_t>(button), game->GetButtons().size());
        hands.ClickSteady(game->GetButtons()[static_cast<std::size_t>(button)]->GetCentre(), 1.67f);
    }
}

void LeadTheWater(PlayerHands& hands) {
    auto* game = hands.OpenMiniGame<minigames::ModePipe>();
    ASSERT_NE(game, nullptr);
    // The way from the butt to the tray, by piece: the sides that must be open (0 down, 1 right, 2 up, 3 left on
    // the screen).
    const std::map<int, std::set<int>> way = {{9, {1, 3}}, {10, {0, 3}}, {6, {0, 2}}, {2, {1, 2}}};
    for (const auto& [index, sides] : way) {
        ASSERT_LT(static_cast<std::size_t>(index), game->GetSquares().size());
        const minigames::PipeSquare& piece = *game->GetSquares()[static_cast<std::size_t>(index)];
        for (int turn = 0; turn < 4; ++turn) {
            std::set<int> open;
            for (int side = 0; side < 4; ++side)
                if (piece.IsOpen(side)) open.insert(side);
            if (open == sides) break;
            hands.ClickSteady(piece.GetPos(), 0.42f);
        }
    }
}

void OpenTheWritingBox(PlayerHands& hands) {
    auto* game = hands.OpenMiniGame<minigames::ModeAnagrams>();
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->GetWords().empty()) << "the lock has words to spell";
    // Each round puts one letter of every word in its place, reading the words as a player reads the motto:
    // the first letter out of place is swapped with a later one that belongs there. Exchanged letters swing
    // to their places for a while, and a player clicks only letters that stand still.
    for (int round = 0; round < 12 && game->GetState() == minigames::MINIGAME_PLAYING; ++round) {
        for (const auto& word : game->GetWords()) {
            const auto& letters = word->GetLetters();
            const std::wstring& text = word->GetText();
            const std::wstring shown = word->GetShown();
            std::size_t wrong = 0;
            while (wrong < text.size() && shown[wrong] == text[wrong]) ++wrong;
            if (wrong == text.size()) continue;
            std::size_t fit = wrong + 1;
            while (fit < text.size() && (shown[fit] != text[wrong] || shown[fit] == text[fit])) ++fit;
            if (fit == text.size()) continue;
            hands.ClickSteady(letters[wrong]->GetTarget(), 0.1f);
            hands.ClickSteady(letters[fit]->GetTarget(), 0.1f);
        }
        const int limit = hands.FramesFor(15.0f);
        for (int frame = 0; frame < limit; ++frame) {
            bool moving = false;
            for (const auto& word : game->GetWords()) moving = moving || word->HasMovingLetter();
            if (!moving) break;
            hands.RunFrames(1);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The boathouse's puzzles
// ---------------------------------------------------------------------------------------------------------------

void FindTheBoat(PlayerHands& hands) {
    auto* game = hands.OpenMiniGame<minigames::Leanse>();
    ASSERT_NE(game, nullptr);
    ASSERT_GT(game->GetButtons().size(), 3u);
    ASSERT_NE(game->GetFrame(), nullptr);
    // The small picture shows the boat down to the right: hold the arrow that slides the glass right until the
    // glass is nearly over it, then the one that slides it down until the boat is in it.
    const Vector2 boat(590, 425);
    auto hold = [&](std::size_t arrow, auto far) {
        hands.MoveMouse(game->GetButtons()[arrow]->GetCentre());
        hands.PressButton();
        const int limit = hands.FramesFor(8.0f);
        for (int frame = 0; frame < limit && game->GetState() == 0 && !far(); ++frame) hands.RunFrames(1);
        hands.ReleaseButton();
        hands.RunFrames(2);
    };
    hold(2, [&] { return game->GetFrame()->GetPosition().x >= boat.x - 15.0f; });
    hold(0, [] { return false; });
}

void LayTheRails(PlayerHands& hands) {
    auto* game = hands.OpenMiniGame<minigames::ModeTrain>();
    ASSERT_NE(game, nullptr);
    // The track from the shed to the slipway, by tile: the quarter turns that join it up (a straight tile has two).
    const std::map<int, std::set<int>> track = {{4, {0, 2}}, {8, {0}}, {9, {1, 3}}, {10, {2}}, {14, {0, 2}},
                                                {18, {0}}};
    for (int round = 0; round < 8 && hands.ActiveLayer() > 0; ++round) {
        for (const auto& [index, turns] : track) {
            const minigames::TrainSquare* tile = game->GetSquare(index);
            ASSERT_NE(tile, nullptr);
            if (!turns.count(tile->GetInfo().rotateType) && !tile->GetInfo().rotating && !tile->GetInfo().occupied)
                hands.ClickSteady(tile->GetInfo().pos, 0.25f);
        }
    }
}

std::optional<std::vector<int>> KnobTurns(const std::vector<std::array<int, 4>>& knobCells,
                                          const std::vector<int>& panes, const std::vector<int>& wanted) {
    if (panes.size() != wanted.size()) return std::nullopt;
    for (const auto& cells : knobCells)
        for (const int cell : cells)
            if (cell < 0 || static_cast<std::size_t>(cell) >= panes.size()) return std::nullopt;
    // A breadth-first search over the arrangements, each kept with the arrangement and the knob it was reached
    // from. Every arrangement is a reordering of the same panes, so the search ends; the bound keeps a window of
    // many cells from taking the test's memory.
    constexpr std::size_t MOST_ARRANGEMENTS = 200000;
    std::map<std::vector<int>, std::pair<std::vector<int>, int>> cameFrom{{panes, {{}, -1}}};
    std::queue<std::vector<int>> open;
    open.push(panes);
    while (!open.empty() && !cameFrom.count(wanted)) {
        const std::vector<int> now = open.front();
        open.pop();
        for (std::size_t k = 0; k < knobCells.size(); ++k) {
            const std::array<int, 4>& c = knobCells[k];
            std::vector<int> next = now;
            next[static_cast<std::size_t>(c[3])] = now[static_cast<std::size_t>(c[0])];
            next[static_cast<std::size_t>(c[2])] = now[static_cast<std::size_t>(c[3])];
            next[static_cast<std::size_t>(c[1])] = now[static_cast<std::size_t>(c[2])];
            next[static_cast<std::size_t>(c[0])] = now[static_cast<std::size_t>(c[1])];
            if (cameFrom.count(next)) continue;
            if (cameFrom.size() >= MOST_ARRANGEMENTS) return std::nullopt;
            cameFrom[next] = {now, static_cast<int>(k)};
            open.push(std::move(next));
        }
    }
    if (!cameFrom.count(wanted)) return std::nullopt;
    std::vector<int> turns;
    for (std::vector<int> at = wanted; cameFrom[at].second >= 0; at = cameFrom[at].first)
        turns.push_back(cameFrom[at].second);
    std::reverse(turns.begin(), turns.end());
    return turns;
}

void MendTheWindow(PlayerHands& hands) {
    auto* game = hands.OpenMiniGame<minigames::ModeRotatedSquare>();
    ASSERT_NE(game, nullptr);
    // The panes' colours by cell, and each knob's four cells (top left, top right, bottom right, bottom left).
    const auto& field = game->GetField();
    auto cellAt = [&](const Vector2& p) {
        for (std::size_t c = 0; c < field.size(); ++c)
            if (std::fabs(field[c]->GetPos().x - p.x) < 1 && std::fabs(field[c]->GetPos().y - p.y) < 1)
                return static_cast<int>(c);
        return -1;
    };
    std::vector<int> start(field.size(), 0), goal(field.size(), 0);
    for (std::size_t c = 0; c < field.size(); ++c) goal[c] = field[c]->GetType();
    for (const auto& pane : game->GetSquares()) {
        const int cell = cellAt(pane->GetPos());
        ASSERT_GE(cell, 0) << "every pane lies on a cell";
        start[static_cast<std::size_t>(cell)] = pane->GetType();
    }
    const float h = game->GetSqSize() * 0.5f;
    std::vector<std::array<int, 4>> knobs;
    for (const auto& knob : game->GetButtons()) {
        const Vector2 k = knob->GetPos();
        knobs.push_back({cellAt({k.x - h, k.y - h}), cellAt({k.x + h, k.y - h}), cellAt({k.x + h, k.y + h}),
                         cellAt({k.x - h, k.y + h})});
        for (int cell : knobs.back()) ASSERT_GE(cell, 0) << "every knob turns four cells";
    }
    const std::optional<std::vector<int>> turns = KnobTurns(knobs, start, goal);
    ASSERT_TRUE(turns.has_value()) << "the window can be mended";
    for (int k : *turns) hands.ClickSteady(game->GetButtons()[static_cast<std::size_t>(k)]->GetPos(), 0.67f);
}

void FillTheBaskets(PlayerHands& hands) {
    auto* game = hands.OpenMiniGame<minigames::CrazyFlowers>();
    ASSERT_NE(game, nullptr);
    // Watch the boxes; take each flower in full bloom whose basket still waits and drop it there.
    constexpr int LOOK = 5; // frames between looks
    const int limit = hands.FramesFor(120.0f);
    for (int frame = 0; frame < limit && game->GetState() == 0; frame += LOOK) {
        for (const auto& spot : game->GetSpots()) {
            if (!spot->InFullBloom()) continue;
            const minigames::FlowerBasket* basket = nullptr;
            for (const auto& candidate : game->GetBaskets())
                if (candidate->GetKind() == spot->GetKind() && !candidate->IsFull()) basket = candidate.get();
            if (!basket) continue;
            const Rect& stem = spot->GetHitRect();
            hands.PressMoveRelease({(stem.x1 + stem.x2) / 2, (stem.y1 + stem.y2) / 2}, basket->GetPosition());
            break;
        }
        hands.RunFrames(LOOK);
    }
}

namespace {

// Drags every movable piece of an arrangement board onto the mount it belongs on, as a player matches a piece to
// what a mount shows: the mount its place names, or any free one.
void ArrangeOnMounts(PlayerHands& hands) {
    auto* game = hands.OpenMiniGame<minigames::ChannelsBoard>();
    ASSERT_NE(game, nullptr);
    const auto& pieces = game->GetChannels();
    const auto& mounts = game->GetMounts();
    const std::vector<int>& places = game->GetPlaces();
    ASSERT_FALSE(places.empty()) << "the board has an end";
    std::vector<int> target(pieces.size(), -1);
    std::vector<bool> taken(mounts.size(), false);
    for (std::size_t i = 0; i < pieces.size() && i < places.size(); ++i) {
        if (places[i] > 0 && static_cast<std::size_t>(places[i]) <= mounts.size()) {
            target[i] = places[i] - 1;
            taken[static_cast<std::size_t>(target[i])] = true;
        }
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i]->kind != minigames::ChannelsBoard::KIND_MOVABLE || target[i] >= 0) continue;
        for (std::size_t m = 0; m < mounts.size() && target[i] < 0; ++m)
            if (!taken[m]) {
                target[i] = static_cast<int>(m);
                taken[m] = true;
            }
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i]->kind != minigames::ChannelsBoard::KIND_MOVABLE) continue;
        ASSERT_GE(target[i], 0) << "every piece has a mount";
        hands.Drag(pieces[i]->screenPos, mounts[static_cast<std::size_t>(target[i])]->pos);
        hands.Wait(0.3f);
    }
}

} // namespace

void LaunchTheBall(PlayerHands& hands) { ArrangeOnMounts(hands); }

void SetTheOfferings(PlayerHands& hands) { ArrangeOnMounts(hands); }

// ---------------------------------------------------------------------------------------------------------------
// The table of puzzles
// ---------------------------------------------------------------------------------------------------------------

const Puzzle PUZZLES[14] = {
    {"Harbour/Harbour.scene", "Harbour.Main.FlagChest", &MatchFlagPairs},
    {"Harbour/Harbour.scene", "Harbour.Main.Lens", &LineUpLensRings},
    {"Harbour/Harbour.scene", "Harbour.Main.Crane", &SinkTheBuckets},
    {"Cottage/Cottage.scene", "Cottage.Main.Enlarger", &DevelopThePhoto},
    {"Cottage/Cottage.scene", "Cottage.Main.Chart", &PutTheChartTogether},
    {"Cottage/Cottage.scene", "Cottage.Main.SeaChest", &MendTheKey},
    {"Cottage/Cottage.scene", "Cottage.Main.Pipes", &LeadTheWater},
    {"Cottage/Cottage.scene", "Cottage.Main.WritingBox", &OpenTheWritingBox},
    {"Boathouse/Boathouse.scene", "Boathouse.Main.Spyglass", &FindTheBoat},
    {"Boathouse/Boathouse.scene", "Boathouse.Main.Rails", &LayTheRails},
    {"Boathouse/Boathouse.scene", "Boathouse.Main.Window", &MendTheWindow},
    {"Boathouse/Boathouse.scene", "Boathouse.Main.WindowBoxes", &FillTheBaskets},
    {"Boathouse/Boathouse.scene", "Boathouse.Main.Slipway", &LaunchTheBall},
    {"Boathouse/Boathouse.scene", "Boathouse.Main.Figurehead", &SetTheOfferings},
};

const Pastime PASTIMES[1] = {
    {"Boathouse.Main.SignalLamp", {560, 330}, {600, 300}, {902, 160}},
};

} // namespace solvers
