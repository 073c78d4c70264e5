// Where the close-ups of grandfather's cottage and Tobias's boathouse put what a player clicks: each mini-game
// is built from the built game's pack with the game's own factory, and each kind reports its clickable pieces.

#include "DemoDataFixture.h"

#include "media/StringTable.h"
#include "minigames/BuiltInKinds.h"
#include "minigames/MiniGameFactory.h"
#include "minigames/anagrams/AnagramsGame.h"
#include "minigames/brokenpicture/BrokenPicture.h"
#include "minigames/brokenpicture/BrokenPicturePiece.h"
#include "minigames/channels/ChannelsBoard.h"
#include "minigames/flowers/FlowersGame.h"
#include "minigames/flowers/FlowersPieces.h"
#include "minigames/key/KeyGame.h"
#include "minigames/key/KeyPart.h"
#include "minigames/lens/LensGame.h"
#include "minigames/lens/LensPieces.h"
#include "minigames/photolab/PhotoLab.h"
#include "minigames/photolab/PhotoLabPieces.h"
#include "minigames/pipes/Pipes.h"
#include "minigames/pipes/PipesSquare.h"
#include "minigames/train/TrainGame.h"
#include "minigames/train/TrainSquare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using DemoCloseUpLayoutTest = DemoPackTest;

// The in-game panel along the bottom of the screen takes every click below this line, over close-ups too.
constexpr float PANEL_TOP = 640.0f;

} // namespace

// Everything a player clicks or drags in the close-ups of grandfather's cottage and Tobias's boathouse lies above
// the in-game panel: the lowest edge of each kind's clickable pieces, as each kind reports them.
TEST_F(DemoCloseUpLayoutTest, TheCloseUpsOfTheCottageAndTheBoathouseKeepTheirClickablePiecesAboveThePanel) {
    minigames::RegisterBuiltInKinds();
    StringTable strings("data/strings/StringTable.txt");
    const char* const files[] = {"Darkroom", "SeaChart", "ChestKey", "WaterPipes", "LetterLock", "Spyglass",
                                 "Rails",    "WindowBoxes", "Slipway", "Figurehead"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        auto game = minigames::CreateMiniGame(std::string("data/minigames/") + name + ".lua", &strings, nullptr, true);
        ASSERT_NE(game, nullptr);
        std::vector<float> bottoms; // the lowest edge of every clickable piece
        if (auto* lab = dynamic_cast<minigames::PhotoCreater*>(game.get())) {
            // The buttons tell only whether a point hits them: none reaches down to the panel.
            for (const auto& button : lab->GetButtons()) {
                EXPECT_FALSE(button->HitTest({button->GetCentre().x, PANEL_TOP}));
                bottoms.push_back(button->GetCentre().y);
            }
        } else if (auto* chart = dynamic_cast<minigames::BrokenPicture*>(game.get())) {
            for (const auto& piece : chart->GetPieces()) bottoms.push_back(piece->GetHome().y + piece->GetSize().y / 2);
        } else if (auto* key = dynamic_cast<minigames::ModeKey*>(game.get())) {
            for (const auto& part : key->GetParts()) bottoms.push_back(part->pos.y + part->size.y / 2);
        } else if (auto* pipes = dynamic_cast<minigames::ModePipe*>(game.get())) {
            for (const auto& piece : pipes->GetSquares()) bottoms.push_back(piece->GetPos().y + piece->GetSize() / 2);
        } else if (auto* lock = dynamic_cast<minigames::ModeAnagrams*>(game.get())) {
            ASSERT_FALSE(lock->GetWords().empty()) << "the lock's phrase is in the string table";
            lock->Update(1.0f / 60.0f, Vector2(0, 0)); // the letters take their size
            for (const auto& word : lock->GetWords())
                for (const auto& letter : word->GetLetters())
                    bottoms.push_back(letter->GetTarget().y + letter->GetScale() / 2);
        } else if (auto* glass = dynamic_cast<minigames::Leanse*>(game.get())) {
            for (const auto& button : glass->GetButtons()) bottoms.push_back(button->GetHitRect().y2);
        } else if (auto* rails = dynamic_cast<minigames::ModeTrain*>(game.get())) {
            for (int i = 0; rails->GetSquare(i); ++i)
                bottoms.push_back(rails->GetSquare(i)->GetInfo().pos.y + rails->GetSquare(i)->GetInfo().size / 2);
        } else if (auto* boxes = dynamic_cast<minigames::CrazyFlowers*>(game.get())) {
            for (const auto& spot : boxes->GetSpots()) bottoms.push_back(spot->GetHitRect().y2);
            for (const auto& basket : boxes->GetBaskets()) bottoms.push_back(basket->GetHitRect().y2);
        } else if (auto* board = dynamic_cast<minigames::ChannelsBoard*>(game.get())) {
            for (const auto& piece : board->GetChannels())
                if (piece->kind == minigames::ChannelsBoard::KIND_MOVABLE)
                    bottoms.push_back(piece->screenPos.y +
                                      std::fabs(std::sin(piece->angle * 3.14159265f / 180.0f)) * piece->desc.size.x +
                                      std::fabs(std::cos(piece->angle * 3.14159265f / 180.0f)) * piece->desc.size.y);
            for (const auto& mount : board->GetMounts()) bottoms.push_back(mount->pos.y + mount->size.y / 2);
        } else {
            ADD_FAILURE() << "a kind this test does not know";
        }
        EXPECT_FALSE(bottoms.empty());
        for (float bottom : bottoms) EXPECT_LE(bottom, PANEL_TOP);
    }
}

// The sea chest's key: after every click of the way to the whole key the row is at rest again (clicks are taken
// again) within a second and a half, and no part moves visibly after that, so a player who looks again a moment
// after a click sees the row as the next click finds it.
TEST_F(DemoCloseUpLayoutTest, TheSeaChestsRowRestsSoonAfterEveryClick) {
    minigames::RegisterBuiltInKinds();
    auto game = minigames::CreateMiniGame("data/minigames/ChestKey.lua", nullptr, nullptr, true);
    auto* key = dynamic_cast<minigames::ModeKey*>(game.get());
    ASSERT_NE(key, nullptr);
    constexpr float DT = 1.0f / 60.0f;
    auto framesToRest = [&] {
        int frames = 0;
        for (; frames < 600 && !key->AtRest(); ++frames) key->Update(DT, Vector2(0, 0));
        return frames;
    };
    EXPECT_LE(framesToRest(), 90) << "the row first packs against the chest's side";
    for (int place = 1; place <= static_cast<int>(key->GetParts().size()); ++place) {
        for (const auto& part : key->GetParts()) {
            if (part->target != place) continue;
            SCOPED_TRACE(part->name);
            key->OnLButtonDown(part->pos);
            ASSERT_TRUE(part->IsMoving());
            EXPECT_LE(framesToRest(), 90);
            std::vector<float> still;
            for (const auto& other : key->GetParts()) still.push_back(other->pos.x);
            for (int frame = 0; frame < 120; ++frame) key->Update(DT, Vector2(0, 0));
            for (std::size_t i = 0; i < still.size(); ++i) EXPECT_NEAR(key->GetParts()[i]->pos.x, still[i], 0.5f);
        }
    }
    EXPECT_EQ(key->GetState(), minigames::MINIGAME_SOLVED);
}

// What a player drags in the boathouse stays where it belongs: a flower taken at the middle of its spot is drawn
// inside the sill's frame there and anywhere over a basket that takes it, and the model slipway's chutes wait
// beside the model boat, not over it.
TEST_F(DemoCloseUpLayoutTest, AFlowerCarriedStaysInTheSillAndTheChutesWaitBesideTheBoat) {
    minigames::RegisterBuiltInKinds();
    auto flowers = minigames::CreateMiniGame("data/minigames/WindowBoxes.lua", nullptr, nullptr, true);
    auto* boxes = dynamic_cast<minigames::CrazyFlowers*>(flowers.get());
    ASSERT_NE(boxes, nullptr);
    // The sill's picture (480 x 420, centred on the screen) less its dark border.
    const Rect sill(512 - 240 + 8, 384 - 210 + 8, 512 + 240 - 8, 384 + 210 - 8);
    // Every kind of flower, carried once it is in full bloom; the carried picture of each kind is looked at.
    std::vector<int> kindsSeen;
    for (int frame = 0; frame < 60 * 600 && kindsSeen.size() < 4; ++frame) {
        boxes->Update(1.0f / 60.0f, Vector2(0, 0));
        for (const auto& spot : boxes->GetSpots()) {
            if (!spot->InFullBloom() ||
                std::find(kindsSeen.begin(), kindsSeen.end(), spot->GetKind()) != kindsSeen.end())
                continue;
            const Rect& stem = spot->GetHitRect();
            boxes->OnLButtonDown(Vector2((stem.x1 + stem.x2) / 2, (stem.y1 + stem.y2) / 2));
            const Sprite* carried = boxes->GetCarried();
            ASSERT_NE(carried, nullptr);
            kindsSeen.push_back(spot->GetKind());
            SCOPED_TRACE("flower kind " + std::to_string(spot->GetKind()));
            // Where the pointer takes a flower (the middle of a spot) and anywhere a basket takes it.
            std::vector<Vector2> reach;
            for (const auto& from : boxes->GetSpots()) {
                const Rect& r = from->GetHitRect();
                reach.emplace_back((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
            }
            for (const auto& to : boxes->GetBaskets()) {
                const Rect& r = to->GetHitRect();
                reach.insert(reach.end(), {Vector2(r.x1, r.y1), Vector2(r.x2, r.y1), Vector2(r.x1, r.y2),
                                           Vector2(r.x2, r.y2)});
            }
            for (const Vector2& at : reach) {
                const Rect drawn = carried->GetBoundingBox(at.x, at.y);
                EXPECT_TRUE(drawn.x1 >= sill.x1 && drawn.y1 >= sill.y1 && drawn.x2 <= sill.x2 && drawn.y2 <= sill.y2)
                    << "the flower on the pointer at " << at.x << ", " << at.y << " leaves the sill: " << drawn.x1
                    << ", " << drawn.y1 << " to " << drawn.x2 << ", " << drawn.y2;
            }
            boxes->OnLButtonUp(Vector2(0, 0));
            break;
        }
    }
    EXPECT_EQ(kindsSeen.size(), 4u) << "every kind of flower blooms within ten minutes";

    auto slipway = minigames::CreateMiniGame("data/minigames/Slipway.lua", nullptr, nullptr, true);
    auto* board = dynamic_cast<minigames::ChannelsBoard*>(slipway.get());
    ASSERT_NE(board, nullptr);
    const Rect& boat = board->GetGoal();
    int chutes = 0;
    for (const auto& piece : board->GetChannels()) {
        if (piece->kind != minigames::ChannelsBoard::KIND_MOVABLE) continue;
        ++chutes;
        EXPECT_LT(piece->screenPos.x + piece->desc.size.x, boat.x1) << "a chute lies over the boat";
    }
    EXPECT_EQ(chutes, 2);
}
