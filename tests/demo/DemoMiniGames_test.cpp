// Every mini-game of the demo with an end of its own is solved in the real game on the recording engine: its
// close-up is opened with a click, the kind is driven only with mouse events (reading from the kind what a
// player reads from the screen: which flag a card shows, where a ring points, where a piece lies), and the scene
// script's answer to the solve is checked: the thing is marked solved and the close-up closes. The pastimes with
// no end (the signal lamp's mirrors, the model slipway and the figurehead's shelf) open, take a drag and close.

#include "DemoGameFixture.h"

#include "gui/BuiltInParts.h"
#include "gui/GameParts.h"

#include "minigames/brokenpicture/BrokenPicture.h"
#include "minigames/brokenpicture/BrokenPicturePiece.h"
#include "minigames/catapult/Catapult.h"
#include "minigames/catapult/CatapultPieces.h"
#include "minigames/channels/Channels.h"
#include "minigames/flowers/FlowersGame.h"
#include "minigames/flowers/FlowersPieces.h"
#include "minigames/key/KeyGame.h"
#include "minigames/key/KeyPart.h"
#include "minigames/lens/LensGame.h"
#include "minigames/lens/LensPieces.h"
#include "minigames/mirrors/Mirrors.h"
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

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <queue>
#include <set>
#include <vector>

namespace {

constexpr float FPS = 60.0f;

class DemoMiniGamesTest : public DemoGameTest {
protected:
    // The game's GUI pieces, as the program has them: the close-ups' back button among them.
    void SetUp() override {
        m_savedReaders = gui::GetGuiPartReaders();
        gui::RegisterBuiltInGuiParts();
        DemoGameTest::SetUp();
        // A player who asked for no tutorial: no tutorial hand holds the clicks on the way to the close-ups.
        world->SetTutorial(0);
    }
    void TearDown() override {
        DemoGameTest::TearDown();
        gui::SetGuiPartReaders(m_savedReaders);
    }

    // Presses at `from`, moves to `to` and releases there, without the pauses of Drag.
    void PressMoveRelease(const Vector2& from, const Vector2& to) {
        engine->SetMouse(from.x, from.y);
        engine->PressKey(vk::LBUTTON);
        Frames(2);
        engine->SetMouse(to.x, to.y);
        Frames(2);
        engine->ReleaseKey(vk::LBUTTON);
        Frames(2);
    }
    // Runs frames until the open mini-game is solved (its close-up closes), at most `seconds`.
    bool RunUntilClosed(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * FPS); ++frame) {
            if (world->GetScene()->GetActiveLayer() == 0) return true;
            Frames(1);
        }
        return world->GetScene()->GetActiveLayer() == 0;
    }

public:
    // ---- one solver per kind: each plays its close-up to the end ----------------------------------------------

    void MatchFlagPairs() {
        auto* game = OpenMiniGame<minigames::ModePair>();
        ASSERT_NE(game, nullptr);
        std::map<std::string, std::vector<Vector2>> byFlag;
        for (const auto& card : game->GetCards()) byFlag[card->GetPictureName()].push_back(card->GetPosition());
        for (const auto& [flag, places] : byFlag) {
            ASSERT_EQ(places.size(), 2u) << flag << " lies on two cards";
            ClickSteady(places[0], 20);
            ClickSteady(places[1], 40);
        }
    }

    void LineUpLensRings() {
        auto* game = OpenMiniGame<minigames::ModeRings>();
        ASSERT_NE(game, nullptr);
        // A press on each ring's band above the centre, then a drag that turns it upright: the ring turns by
        // one degree per pixel, so moving down by 360 - angle pixels brings it round to 0.
        const float bandRadius[] = {192.0f, 132.0f, 60.0f};
        for (std::size_t i = 0; i < game->GetRings().size(); ++i) {
            const float angle = game->GetRings()[i].angle;
            const Vector2 grip(512.0f, 384.0f - bandRadius[i]);
            PressMoveRelease(grip, {grip.x, grip.y + 360.0f - angle});
        }
    }

    void MendTheKey() {
        auto* game = OpenMiniGame<minigames::ModeKey>();
        ASSERT_NE(game, nullptr);
        // A clicked part goes to the far end of the row, so clicking the parts in the order of their places
        // leaves each at its own.
        const int count = static_cast<int>(game->GetParts().size());
        for (int place = 1; place <= count; ++place) {
            for (const auto& part : game->GetParts()) {
                if (part->target != place) continue;
                ClickSteady(part->pos, 60);
            }
        }
    }

    void PutTheChartTogether() {
        auto* game = OpenMiniGame<minigames::BrokenPicture>();
        ASSERT_NE(game, nullptr);
        const auto& pieces = game->GetPieces();
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Vector2 home = pieces[i]->GetHome();
            if (pieces[i]->IsInPlace()) continue;
            // Swap this piece with the one that lies on its home.
            for (std::size_t j = 0; j < pieces.size(); ++j) {
                const Vector2 at = pieces[j]->GetPosition();
                if (std::fabs(at.x - home.x) < 1.0f && std::fabs(at.y - home.y) < 1.0f) {
                    ClickSteady(pieces[i]->GetPosition(), 5);
                    ClickSteady(at, 60);
                    break;
                }
            }
        }
    }

    void DevelopThePhoto() {
        auto* game = OpenMiniGame<minigames::PhotoCreater>();
        ASSERT_NE(game, nullptr);
        // Grandfather's note: the second, the fifth, the first, the fourth, then the third button.
        for (int button : {1, 4, 0, 3, 2})
            ClickSteady(game->GetButtons()[static_cast<std::size_t>(button)]->GetCentre(), 100);
    }

    void LeadTheWater() {
        auto* game = OpenMiniGame<minigames::ModePipe>();
        ASSERT_NE(game, nullptr);
        // The way from the butt to the tray, by piece: the sides that must be open (0 down, 1 right, 2 up, 3 left
        // on the screen).
        const std::map<int, std::set<int>> way = {{9, {1, 3}}, {10, {0, 3}}, {6, {0, 2}}, {2, {1, 2}}};
        for (const auto& [index, sides] : way) {
            const minigames::PipeSquare& piece = *game->GetSquares()[static_cast<std::size_t>(index)];
            for (int turn = 0; turn < 4; ++turn) {
                std::set<int> open;
                for (int side = 0; side < 4; ++side)
                    if (piece.IsOpen(side)) open.insert(side);
                if (open == sides) break;
                ClickSteady(piece.GetPos(), 25);
            }
        }
    }

    void OpenTheWritingBox() {
        // Its letters already spell the word: the box is open as soon as it is looked at.
    }

    void FindTheBoat() {
        auto* game = OpenMiniGame<minigames::Leanse>();
        ASSERT_NE(game, nullptr);
        // Hold the arrow that slides the glass to the right until the boat is in it.
        const Vector2 right = game->GetButtons()[2]->GetCentre();
        engine->SetMouse(right.x, right.y);
        engine->PressKey(vk::LBUTTON);
        for (int frame = 0; frame < 5 * 60 && game->GetState() == 0; ++frame) Frames(1);
        engine->ReleaseKey(vk::LBUTTON);
        Frames(2);
    }

    void LayTheRails() {
        auto* game = OpenMiniGame<minigames::ModeTrain>();
        ASSERT_NE(game, nullptr);
        // The track from the shed to the slipway, by tile: the quarter turns that join it up (a straight tile
        // has two).
        const std::map<int, std::set<int>> track = {{3, {0, 2}}, {6, {0}}, {7, {1, 3}}, {8, {2}}};
        for (int round = 0; round < 8; ++round) {
            for (const auto& [index, turns] : track) {
                const minigames::TrainSquare* tile = game->GetSquare(index);
                ASSERT_NE(tile, nullptr);
                if (!turns.count(tile->GetInfo().rotateType) && !tile->GetInfo().rotating &&
                    !tile->GetInfo().occupied)
                    ClickSteady(tile->GetInfo().pos, 15);
            }
        }
    }

    void MendTheWindow() {
        auto* game = OpenMiniGame<minigames::ModeRotatedSquare>();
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
        for (const auto& pane : game->GetSquares())
            start[static_cast<std::size_t>(cellAt(pane->GetPos()))] = pane->GetType();
        const float h = game->GetSqSize() * 0.5f;
        std::vector<std::array<int, 4>> knobs;
        for (const auto& knob : game->GetButtons()) {
            const Vector2 k = knob->GetPos();
            knobs.push_back({cellAt({k.x - h, k.y - h}), cellAt({k.x + h, k.y - h}), cellAt({k.x + h, k.y + h}),
                             cellAt({k.x - h, k.y + h})});
        }
        // A turn moves top left to bottom left, bottom left to bottom right, bottom right to top right and top
        // right to top left. The shortest row of turns comes from a search over the arrangements.
        auto turn = [](std::vector<int> panes, const std::array<int, 4>& k) {
            const std::vector<int> before = panes;
            panes[static_cast<std::size_t>(k[3])] = before[static_cast<std::size_t>(k[0])];
            panes[static_cast<std::size_t>(k[2])] = before[static_cast<std::size_t>(k[3])];
            panes[static_cast<std::size_t>(k[1])] = before[static_cast<std::size_t>(k[2])];
            panes[static_cast<std::size_t>(k[0])] = before[static_cast<std::size_t>(k[1])];
            return panes;
        };
        std::map<std::vector<int>, std::vector<int>> turnsTo{{start, {}}};
        std::queue<std::vector<int>> open;
        open.push(start);
        while (!open.empty() && !turnsTo.count(goal)) {
            const std::vector<int> panes = open.front();
            open.pop();
            for (std::size_t k = 0; k < knobs.size(); ++k) {
                std::vector<int> next = turn(panes, knobs[k]);
                if (turnsTo.count(next)) continue;
                turnsTo[next] = turnsTo[panes];
                turnsTo[next].push_back(static_cast<int>(k));
                open.push(next);
            }
        }
        ASSERT_TRUE(turnsTo.count(goal)) << "the window can be mended";
        for (int k : turnsTo[goal]) ClickSteady(game->GetButtons()[static_cast<std::size_t>(k)]->GetPos(), 40);
    }

    void FillTheBaskets() {
        auto* game = OpenMiniGame<minigames::CrazyFlowers>();
        ASSERT_NE(game, nullptr);
        // Watch the boxes; take each flower in full bloom whose basket still waits and drop it there.
        for (int frame = 0; frame < 120 * 60 && game->GetState() == 0; frame += 5) {
            for (const auto& spot : game->GetSpots()) {
                if (!spot->InFullBloom()) continue;
                const minigames::FlowerBasket* basket = nullptr;
                for (const auto& candidate : game->GetBaskets())
                    if (candidate->GetKind() == spot->GetKind() && !candidate->IsFull()) basket = candidate.get();
                if (!basket) continue;
                const Rect& stem = spot->GetHitRect();
                PressMoveRelease({(stem.x1 + stem.x2) / 2, (stem.y1 + stem.y2) / 2}, basket->GetPosition());
                break;
            }
            Frames(5);
        }
    }

    // Lands the weight in each bucket in turn, as a player finds the throw: always the same aim, and a longer
    // or shorter hold of the button after a throw that fell short of the bucket or went past it.
    void SinkTheBuckets() {
        auto* game = OpenMiniGame<minigames::ModeCatapult>();
        ASSERT_NE(game, nullptr);
        const minigames::ModeCatapult::Ball& ball = game->GetBall();
        const Vector2 start = ball.GetStartPos();
        const Vector2 aimAt(start.x + 100.0f, start.y - 173.0f); // 60 degrees up from the right
        for (const auto& bucket : game->GetBaskets()) {
            int shortest = 60, longest = 600; // frames of holding the button: the tension grows by 0.15 a frame
            for (int attempt = 0; attempt < 14 && bucket->GetState() == minigames::ModeCatapult::Basket::State::HANGING;
                 ++attempt) {
                const int hold = (shortest + longest) / 2;
                engine->SetMouse(aimAt.x, aimAt.y);
                Frames(2);
                engine->PressKey(vk::LBUTTON);
                Frames(hold);
                engine->ReleaseKey(vk::LBUTTON);
                Frames(1); // the release reaches the kind with the next frame
                // Follow the flight: where the weight comes down through the height of the bucket's rim.
                float crossing = -1.0f;
                Vector2 last = ball.GetPos();
                for (int frame = 0; frame < 30 * 60 && ball.IsLaunched(); ++frame) {
                    Frames(1);
                    const Vector2 now = ball.GetPos();
                    const float rim = bucket->GetPos().y - 24.0f;
                    if (crossing < 0.0f && now.y > last.y && last.y < rim && now.y >= rim) crossing = now.x;
                    last = now;
                    if (bucket->GetState() != minigames::ModeCatapult::Basket::State::HANGING) break;
                }
                Frames(10);
                if (bucket->GetState() != minigames::ModeCatapult::Basket::State::HANGING) break;
                // A throw that never rose to the rim, or came down before the bucket, was too short.
                if (crossing < bucket->GetPos().x)
                    shortest = hold + 1;
                else
                    longest = hold - 1;
            }
            EXPECT_NE(bucket->GetState(), minigames::ModeCatapult::Basket::State::HANGING) << "a throw lands in it";
            Frames(90);
        }
    }

private:
    gui::GuiPartReaders m_savedReaders;
};

struct Puzzle {
    const char* scene;
    const char* thing; // the full name of the region that opens the close-up and keeps the solved mark
    const char* solvedAs;
    void (DemoMiniGamesTest::*solve)();
};

const Puzzle PUZZLES[] = {
    {"Harbour/Harbour.scene", "Harbour.Main.FlagChest", "solved", &DemoMiniGamesTest::MatchFlagPairs},
    {"Harbour/Harbour.scene", "Harbour.Main.Lens", "solved", &DemoMiniGamesTest::LineUpLensRings},
    {"Harbour/Harbour.scene", "Harbour.Main.Crane", "solved", &DemoMiniGamesTest::SinkTheBuckets},
    {"Cottage/Cottage.scene", "Cottage.Main.SeaChest", "solved", &DemoMiniGamesTest::MendTheKey},
    {"Cottage/Cottage.scene", "Cottage.Main.Chart", "solved", &DemoMiniGamesTest::PutTheChartTogether},
    {"Cottage/Cottage.scene", "Cottage.Main.Enlarger", "solved", &DemoMiniGamesTest::DevelopThePhoto},
    {"Cottage/Cottage.scene", "Cottage.Main.Pipes", "solved", &DemoMiniGamesTest::LeadTheWater},
    {"Cottage/Cottage.scene", "Cottage.Main.WritingBox", "solved", &DemoMiniGamesTest::OpenTheWritingBox},
    {"Boathouse/Boathouse.scene", "Boathouse.Main.Spyglass", "solved", &DemoMiniGamesTest::FindTheBoat},
    {"Boathouse/Boathouse.scene", "Boathouse.Main.Rails", "solved", &DemoMiniGamesTest::LayTheRails},
    {"Boathouse/Boathouse.scene", "Boathouse.Main.Window", "solved", &DemoMiniGamesTest::MendTheWindow},
    {"Boathouse/Boathouse.scene", "Boathouse.Main.WindowBoxes", "solved", &DemoMiniGamesTest::FillTheBaskets},
};

} // namespace

TEST_F(DemoMiniGamesTest, EveryPuzzleWithAnEndIsSolvedWithTheMouseAndTheSceneKeepsIt) {
    for (const Puzzle& puzzle : PUZZLES) {
        SCOPED_TRACE(puzzle.thing);
        GoTo(puzzle.scene);
        ASSERT_NE(Item(puzzle.thing), puzzle.solvedAs);
        OpenCloseUp(puzzle.thing);
        (this->*puzzle.solve)();
        EXPECT_TRUE(RunUntilClosed(30.0f)) << "the close-up closes once its mini-game is solved";
        EXPECT_EQ(Item(puzzle.thing), puzzle.solvedAs);
        // Solved, the thing only says so.
        const Vector2 at = Find(puzzle.thing)->GetPosition();
        ClickSteady(at, TRANSITION_FRAMES);
        EXPECT_EQ(world->GetScene()->GetActiveLayer(), 0);
    }
}

TEST_F(DemoMiniGamesTest, PastimesOpenTakeADragAndCloseWithoutAnEnd) {
    GoTo("Boathouse/Boathouse.scene");
    const auto itemsBefore = world->GetItemsMap();
    struct Pastime {
        const char* thing;
        Vector2 from, to; // a drag inside the close-up: a mirror, a chute, a shell
        Vector2 back;     // the close-up's back button
    };
    const Pastime pastimes[] = {
        {"Boathouse.Main.SignalLamp", {560, 330}, {600, 300}, {902, 160}},
        {"Boathouse.Main.Slipway", {362, 604}, {400, 280}, {902, 150}},
        {"Boathouse.Main.Figurehead", {312, 614}, {372, 330}, {872, 160}},
    };
    for (const Pastime& pastime : pastimes) {
        SCOPED_TRACE(pastime.thing);
        OpenCloseUp(pastime.thing);
        const int layer = world->GetScene()->GetActiveLayer();
        ASSERT_GT(layer, 0);
        ASSERT_NE(world->GetScene()->GetLayer(layer)->GetMiniGame(), nullptr);
        Drag(pastime.from, pastime.to);
        Frames(60);
        EXPECT_EQ(world->GetScene()->GetActiveLayer(), layer) << "nothing ends a pastime but its back button";
        ClickSteady(pastime.back, TRANSITION_FRAMES);
        EXPECT_EQ(world->GetScene()->GetActiveLayer(), 0);
    }
    EXPECT_EQ(world->GetItemsMap(), itemsBefore) << "no pastime marks anything";
}
