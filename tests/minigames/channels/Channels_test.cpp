/*
 * Checks the Channels board end to end through the ChannelsBoardTest fixture. It reads piece
 * records from Lua and builds the ball, channel pieces and mounts as physics bodies with screen
 * positions. It also covers dragging movable pieces onto mounts, cursor changes, drawing order and
 * quad geometry, and writing the settings back as text. Most tests build from the shared BOARD
 * script, where world coordinates reach the screen as 512 + x and 384 - y. The saved text is built
 * again, directly and through the mini-game factory, to check that a round trip gives the same
 * board.
 */
#include "ChannelsBoardTest.h"

#include "minigames/altar/Altar.h"
#include "minigames/MiniGameFactory.h"

#include "common/MathUtil.h"
#include "luaVM/LuaVM.h"
#include "media/Sprite.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using minigames::ChannelsBoard;
using Desc = ChannelsBoard::DekoratorDesc;

namespace {

// One board: a dynamic ball; a movable piece on a static body at the screen centre, a fixed piece turned by 30
// degrees, and a movable piece on a kinematic body; two mounts overlapping between x 690 and 730.
const char* const BOARD = R"(
MiniGameType = "Channels"
ResourcePath = "minigames/fixtures/channels.res"
Ball = { restitut = 0.5, friction = 0.4, density = 2, radius = 10, angle = 0, spriteName = 'ball',
         pos = {-200, 100}, size = {0, 0}, bodyType = 2, static = 1 }
Channels = {
  { restitut = 0.2, friction = 0.3, density = 25, radius = 0, angle = 0, spriteName = 'pipe',
    pos = {0, 0}, size = {40, 5}, bodyType = 0, static = 0 },
  { restitut = 0.2, friction = 0.3, density = 25, radius = 0, angle = 30, spriteName = 'pipe',
    pos = {-300, -200}, size = {50, 5}, bodyType = 0, static = 1 },
  { restitut = 0.2, friction = 0.3, density = 25, radius = 0, angle = 0, spriteName = '',
    pos = {300, 0}, size = {20, 20}, bodyType = 1, static = 0 },
}
Mounts = {
  { restitut = 0, friction = 0, density = 0, radius = 0, angle = 45, spriteName = 'mount',
    pos = {700, 200}, size = {60, 40}, bodyType = 0, static = 1 },
  { restitut = 0, friction = 0, density = 0, radius = 0, angle = -20, spriteName = 'mount',
    pos = {720, 200}, size = {60, 40}, bodyType = 0, static = 1 },
}
)";

// World (0, 0) lands on the screen at 512 + 0, 384 - 0.
const Vector2 MOVABLE_AT(512, 384);
// The fixed piece's pos (-300, -200) gives 512 - 300 = 212 and 384 + 200 = 584.
const Vector2 FIXED_AT(212, 584);
// The kinematic piece's pos (300, 0) gives 812, 384.
const Vector2 KINEMATIC_AT(812, 384);
// The ball's pos (-200, 100) gives 312, 284.
const Vector2 BALL_AT(312, 284);

using ChannelsTest = ChannelsBoardTest;

// The stored angle is in degrees, so the body's radians are converted before the two are compared.
float BodyDegrees(const ChannelsBoard::Dekorator& d) { return RadToDeg(d.body->GetAngle()); }

// The body's centre on the screen.
Vector2 BodyOnScreen(const ChannelsBoard::Dekorator& d) { return minigames::WorldToScreen(d.body->GetPosition()); }

} // namespace

// ---- settings ----

TEST_F(ChannelsTest, RecordsReadInOrderUpToTheFirstMissingOrMistypedField) {
    // Every field is present and readable. Each case below appends a static value or breaks the
    // record part way.
    const std::string full = "restitut = 0.5, friction = '0.25', density = 3, radius = 4, angle = 5, "
                             "spriteName = 7, pos = {1, 2}, size = {3, 4}, bodyType = 2";
    // This is the record expected when reading reaches static = 1. isStatic is left at its
    // default, so that default must match what static = 1 reads as.
    Desc read;
    read.restitution = 0.5f;
    read.friction = 0.25f; // a numeric string reads as a number
    read.density = 3;
    read.radius = 4;
    read.angle = 5;
    read.spriteName = "7"; // a number reads as its text
    read.pos = {1, 2};
    read.size = {3, 4};
    read.bodyType = 2;
    // static = 0 and static = 2 both read as movable.
    Desc movable = read;
    movable.isStatic = false;
    // Reading stops at pos = 'x', so pos and every later field keep their defaults. static is
    // never reached, so it keeps the default from read.
    Desc cutAtPos = read;
    cutAtPos.pos = {};
    cutAtPos.size = {};
    cutAtPos.bodyType = 0;

    // complete is what GetLuaField returns. It is true only when every field through static was
    // read.
    const struct {
        std::string table;
        Desc expected;
        bool complete;
    } cases[] = {
        {"{" + full + ", static = 1}", read, true},
        {"{" + full + ", static = 0}", movable, true},
        {"{" + full + ", static = 2}", movable, true},
        {"{" + full + ", static = false}", read, false}, // a boolean counts as missing: the piece stays fixed
        {"{" + full + "}", read, false},
        {"{restitut = 0.5, friction = '0.25', density = 3, radius = 4, angle = 5, spriteName = 7, pos = 'x', "
         "size = {3, 4}, bodyType = 2, static = 0}",
         cutAtPos, false},
        {"{friction = 1, density = 2}", Desc{}, false},
        {"5", Desc{}, false},
    };
    // Each case gets a fresh VM, so no Record global carries over. A record lacking restitut, the
    // first field, or a plain number leaves desc at Desc{}.
    for (const auto& c : cases) {
        LuaVM vm(false);
        ASSERT_TRUE(vm.RunString("Record = " + c.table, "record"));
        Desc desc;
        // desc is filled field by field even when reading stops early, so the partial record is
        // compared as well as the flag.
        EXPECT_EQ(GetLuaField(vm.GetState(), 0, "Record", desc, ChannelsBoard::ReadDekoratorDesc), c.complete)
            << c.table;
        EXPECT_TRUE(desc == c.expected) << c.table;
    }
}

TEST_F(ChannelsTest, BoardIsBuiltFromItsSettings) {
    auto board = Build(BOARD);
    const ChannelsBoard::Ball* ball = board->GetBall();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->kind, ChannelsBoard::KIND_BALL);
    ASSERT_NE(ball->body, nullptr);
    // bodyType 2 gives a dynamic body; the ball's static = 1 does not make it a static body.
    EXPECT_EQ(ball->body->GetType(), b2_dynamicBody);
    EXPECT_EQ(ball->body->GetPosition(), b2Vec2(-200, 100));
    // The ball is a circle, so its radius 10 shows as the fixture shape's radius.
    EXPECT_FLOAT_EQ(ball->body->GetFixtureList()->GetShape()->m_radius, 10.0f);
    EXPECT_FLOAT_EQ(ball->body->GetFixtureList()->GetRestitution(), 0.5f);
    EXPECT_EQ(ball->screenPos, BALL_AT);
    EXPECT_FLOAT_EQ(ball->scale, 1.0f) << "diameter 20 over a 20-pixel sprite";

    const auto& channels = board->GetChannels();
    ASSERT_EQ(channels.size(), 3u);
    // static = 0 gives KIND_MOVABLE and static = 1 gives KIND_FIXED, whatever the body type.
    const int kinds[] = {ChannelsBoard::KIND_MOVABLE, ChannelsBoard::KIND_FIXED, ChannelsBoard::KIND_MOVABLE};
    // bodyType 0 gives a static body and 1 a kinematic one.
    const b2BodyType types[] = {b2_staticBody, b2_staticBody, b2_kinematicBody};
    const Vector2 screens[] = {MOVABLE_AT, FIXED_AT, KINEMATIC_AT};
    for (std::size_t i = 0; i < channels.size(); ++i) {
        EXPECT_EQ(channels[i]->kind, kinds[i]) << i;
        EXPECT_EQ(channels[i]->body->GetType(), types[i]) << i;
        EXPECT_EQ(channels[i]->screenPos, screens[i]) << i;
    }
    // A piece starts with angle and previousAngle both at the read angle, and its body is turned
    // to match.
    EXPECT_FLOAT_EQ(channels[1]->angle, 30.0f);
    EXPECT_FLOAT_EQ(channels[1]->previousAngle, 30.0f);
    EXPECT_NEAR(BodyDegrees(*channels[1]), 30.0f, 1e-4f);
    EXPECT_NE(channels[0]->sprite, nullptr);
    EXPECT_EQ(channels[2]->sprite, nullptr) << "an empty sprite name means no sprite";

    const auto& mounts = board->GetMounts();
    ASSERT_EQ(mounts.size(), 2u);
    EXPECT_EQ(mounts[0]->pos, Vector2(700, 200));
    // Mount 0 spans pos ± half its size: x 670..730 and y 180..220.
    EXPECT_TRUE(mounts[0]->Contains({670, 180})) << "left and top edges are inside";
    EXPECT_FALSE(mounts[0]->Contains({730, 200})) << "the right edge is outside";
    EXPECT_FALSE(mounts[0]->Contains({700, 220})) << "the bottom edge is outside";
    EXPECT_EQ(board->GetState(), minigames::MINIGAME_PLAYING);
    // A Channels board reports type 1.
    EXPECT_EQ(board->GetType(), 1);
    // A freshly built board reports itself paused.
    EXPECT_TRUE(board->IsPaused());
    EXPECT_EQ(board->GetResourcePath(), "minigames/fixtures/channels.res");
}

TEST_F(ChannelsTest, MissingAndBrokenEntriesGiveDefaultObjects) {
    // The first channel lacks restitut and the second entry is a number, so both read as default
    // records. The one mount entry is a string, and there is no Ball at all.
    auto board = Build(R"(
Channels = {
  { friction = 0.3, density = 25, radius = 0, angle = 10, spriteName = 'pipe', pos = {50, 50}, size = {40, 5},
    bodyType = 2, static = 0 },
  7,
}
Mounts = { 'not a table' }
)");
    const ChannelsBoard::Ball* ball = board->GetBall();
    EXPECT_EQ(ball->body->GetType(), b2_staticBody) << "a missing Ball gives an all-default ball";
    EXPECT_EQ(ball->body->GetPosition(), b2Vec2(0, 0));
    EXPECT_EQ(ball->sprite, nullptr);
    // A broken entry still yields one object, so the count matches the list length.
    ASSERT_EQ(board->GetChannels().size(), 2u);
    for (const auto& channel : board->GetChannels()) {
        // Without "restitut" the rest of the element is not read: a fixed, sprite-less zero box at the origin.
        EXPECT_EQ(channel->kind, ChannelsBoard::KIND_FIXED);
        EXPECT_EQ(channel->sprite, nullptr);
        EXPECT_EQ(channel->body->GetPosition(), b2Vec2(0, 0));
        EXPECT_EQ(channel->angle, 0.0f);
        EXPECT_EQ(channel->desc.size, Vector2(0, 0));
    }
    // The string entry still gives one mount at the default position.
    ASSERT_EQ(board->GetMounts().size(), 1u);
    EXPECT_EQ(board->GetMounts()[0]->pos, Vector2(0, 0));
    board->Render();
    // Render draws nothing here, since the ball, both channels and the mount all lack sprites.
    EXPECT_TRUE(engine->Quads().empty()) << "nothing without sprites is drawn";
}

TEST_F(ChannelsTest, UnknownSpriteNamesAreLoggedAndLeaveObjectsUndrawn) {
    auto board = Build(R"(
ResourcePath = "minigames/fixtures/channels.res"
Ball = { restitut = 0, friction = 0, density = 1, radius = 5, angle = 0, spriteName = 'nothing' }
)");
    // The failed lookup is logged, and the ball is still built without a sprite.
    EXPECT_TRUE(Logged("Can't find resource: nothing"));
    EXPECT_EQ(board->GetBall()->sprite, nullptr);
    EXPECT_EQ(board->GetBall()->body->GetType(), b2_staticBody);
    // Without a ResourcePath no lookup is made, so even 'ball', which BOARD's resource file
    // supplies, yields no sprite.
    auto bare = Build("Ball = { restitut = 0, friction = 0, density = 1, radius = 5, angle = 0, spriteName = 'ball' }");
    EXPECT_EQ(bare->GetBall()->sprite, nullptr) << "no resource manager: no sprite";
}

// ---- play ----

TEST_F(ChannelsTest, OnlyMovablePiecesCanBeHeld) {
    auto board = Build(BOARD);
    const struct {
        Vector2 at;
        bool held;
        const char* what;
    } cases[] = {
        {BALL_AT, false, "the ball"},
        {FIXED_AT, false, "a fixed piece"},
        {KINEMATIC_AT, false, "a kinematic body is never picked"},
        {Vector2(20, 20), false, "empty board"},
        {MOVABLE_AT, true, "a movable piece on a static body"},
    };
    // Each case presses and releases at the same point, so nothing stays held into the next case.
    for (const auto& c : cases) {
        board->OnLButtonDown(c.at);
        EXPECT_EQ(board->GetHeld() != nullptr, c.held) << c.what;
        board->OnLButtonUp(c.at);
        EXPECT_EQ(board->GetHeld(), nullptr);
    }
    // Presses and releases alone do not end the game.
    EXPECT_EQ(board->GetState(), minigames::MINIGAME_PLAYING);
}

TEST_F(ChannelsTest, DraggedPieceShowsAMountsAngleOnlyWhileOverItAndDropsCentredOnIt) {
    auto board = Build(BOARD);
    const ChannelsBoard::Channel& piece = *board->GetChannels()[0];
    Frame(*board, MOVABLE_AT);
    board->OnLButtonDown(MOVABLE_AT);
    ASSERT_EQ(board->GetHeld(), &piece);

    // Dragging follows the cursor.
    Frame(*board, {600, 300});
    // The held piece's screen position and its body both follow the cursor, and away from mounts
    // the angle stays 0.
    EXPECT_EQ(piece.screenPos, Vector2(600, 300));
    EXPECT_EQ(BodyOnScreen(piece), Vector2(600, 300));
    EXPECT_EQ(piece.angle, 0.0f);

    // Inside the first mount only, then inside both: the earlier mount in the list wins.
    for (const Vector2 at : {Vector2(680, 200), Vector2(715, 200)}) {
        Frame(*board, at);
        // The piece shows the mount's angle negated, so mount 0's 45 becomes -45. previousAngle
        // keeps the angle from before the drag.
        EXPECT_FLOAT_EQ(piece.angle, -45.0f);
        EXPECT_NEAR(BodyDegrees(piece), -45.0f, 1e-4f);
        EXPECT_EQ(piece.previousAngle, 0.0f);
    }
    // Inside the second only.
    Frame(*board, {745, 200});
    EXPECT_FLOAT_EQ(piece.angle, 20.0f);
    // Out again: the earlier angle, on the body as well.
    Frame(*board, {745, 300});
    EXPECT_EQ(piece.angle, 0.0f);
    EXPECT_NEAR(BodyDegrees(piece), 0.0f, 1e-4f);

    // Released where both overlap: centred on the first mount, at its angle.
    Frame(*board, {712, 210});
    board->OnLButtonUp({712, 210});
    EXPECT_EQ(board->GetHeld(), nullptr);
    EXPECT_NEAR(BodyOnScreen(piece).x, 700.0f, 1e-3f);
    EXPECT_NEAR(BodyOnScreen(piece).y, 200.0f, 1e-3f);
    EXPECT_NEAR(piece.screenPos.x, 700.0f, 1e-3f);
    EXPECT_NEAR(piece.screenPos.y, 200.0f, 1e-3f);
    EXPECT_FLOAT_EQ(piece.angle, -45.0f);
    EXPECT_NEAR(BodyDegrees(piece), -45.0f, 1e-4f);

    // Picked up again and dropped away from the mounts: the angle from before the first drop.
    Frame(*board, {700, 200});
    board->OnLButtonDown({700, 200});
    ASSERT_EQ(board->GetHeld(), &piece);
    Frame(*board, {400, 500});
    board->OnLButtonUp({400, 500});
    // Dropped off every mount, the piece returns to the angle it had before the first drop and
    // stays where it was released.
    EXPECT_EQ(piece.angle, 0.0f);
    EXPECT_NEAR(BodyDegrees(piece), 0.0f, 1e-4f);
    EXPECT_NEAR(BodyOnScreen(piece).x, 400.0f, 1e-3f);
    EXPECT_EQ(board->GetState(), minigames::MINIGAME_PLAYING);
}

TEST_F(ChannelsTest, ReleasedTheFrameItLeavesAMountThePieceKeepsItsEarlierAngle) {
    auto board = Build(BOARD);
    const ChannelsBoard::Channel& piece = *board->GetChannels()[0];
    Frame(*board, MOVABLE_AT);
    board->OnLButtonDown(MOVABLE_AT);
    // One frame over mount 0, then one frame off it before the release, so the release finds no
    // mount.
    Frame(*board, {700, 200});
    Frame(*board, {500, 500});
    board->OnLButtonUp({500, 500});
    EXPECT_EQ(piece.angle, 0.0f);
    EXPECT_NEAR(BodyDegrees(piece), 0.0f, 1e-4f) << "what is drawn matches what is saved";
}

TEST_F(ChannelsTest, WorldNeverStepsInPlayAndTheBoardIsNeverSolved) {
    auto board = Build(BOARD);
    // 120 frames with the cursor moving along y = 10, then the dynamic ball's position is checked.
    for (int frame = 0; frame < 120; ++frame) {
        Frame(*board, {static_cast<float>(frame), 10});
        EXPECT_EQ(board->GetState(), minigames::MINIGAME_PLAYING);
    }
    EXPECT_EQ(board->GetBall()->body->GetPosition(), b2Vec2(-200, 100)) << "the dynamic ball stays at its pos";
    // Skip leaves this board in PLAYING.
    board->Skip();
    EXPECT_EQ(board->GetState(), minigames::MINIGAME_PLAYING);
}

TEST_F(ChannelsTest, CursorShowsAHandOverMovablePiecesAndWhileDragging) {
    auto board = Build(BOARD);
    // Hovering the ball or the fixed piece sends no cursor change.
    Frame(*board, BALL_AT);
    Frame(*board, FIXED_AT);
    EXPECT_TRUE(listener.Texts("SetCursor").empty());
    Frame(*board, MOVABLE_AT);
    board->OnLButtonDown(MOVABLE_AT);
    Frame(*board, {100, 100});
    board->OnLButtonUp({100, 100});
    Frame(*board, {300, 300});
    // Hovering the movable piece sends hand and dragging sends handForItem. After the release,
    // moving to an empty spot sends nothing more.
    EXPECT_EQ(listener.Texts("SetCursor"), (std::vector<std::string>{"hand", "handForItem"}));
}

// ---- drawing ----

TEST_F(ChannelsTest, BallMountsAndPiecesAreDrawnInThatOrder) {
    auto board = Build(BOARD);
    Sprite* pipe = board->GetChannels()[0]->sprite;
    ASSERT_NE(pipe, nullptr);
    engine->ClearDrawn();
    board->Render();
    // The ball, two mounts, two pieces with sprites.
    const auto& quads = engine->Quads();
    // The order is ball, mount 0, mount 1, movable piece, fixed piece. The kinematic piece has no
    // sprite and draws nothing.
    ASSERT_EQ(quads.size(), 5u);

    const Quad& ball = quads[0].quad;
    // The ball's quad runs radius 10 either side of its centre.
    EXPECT_FLOAT_EQ(ball.v[0].x, BALL_AT.x - 10);
    EXPECT_FLOAT_EQ(ball.v[0].y, BALL_AT.y - 10);
    EXPECT_FLOAT_EQ(ball.v[2].x, BALL_AT.x + 10);

    EXPECT_EQ(quads[1].quad.tex, board->GetMounts()[0]->sprite->GetTexture());

    // The movable piece: 80 x 10 pixels of the picture from the sprite's own corner, centred on the piece.
    const Quad& piece = quads[3].quad;
    // size {40, 5} is drawn as 80 x 10 pixels: 512 ± 40 and 384 ± 5.
    EXPECT_FLOAT_EQ(piece.v[0].x, 472);
    EXPECT_FLOAT_EQ(piece.v[0].y, 379);
    EXPECT_FLOAT_EQ(piece.v[2].x, 552);
    EXPECT_FLOAT_EQ(piece.v[2].y, 389);
    // Texture coordinates start at the sprite's corner (8, 4) and run 80 x 10 texels over a 64 x
    // 32 texture. That gives 8/64 to 88/64 across and 4/32 to 14/32 down.
    EXPECT_FLOAT_EQ(piece.v[0].tx, 8.0f / 64);
    EXPECT_FLOAT_EQ(piece.v[0].ty, 4.0f / 32);
    EXPECT_FLOAT_EQ(piece.v[2].tx, 88.0f / 64);
    EXPECT_FLOAT_EQ(piece.v[2].ty, 14.0f / 32);

    // The fixed piece at 30 degrees (counter-clockwise in the world, y up): drawn turned counter-clockwise on
    // the screen about its centre.
    const Quad& fixed = quads[4].quad;
    // The quad's centre is taken from the opposite corners v[0] and v[2].
    const float cx = (fixed.v[0].x + fixed.v[2].x) / 2, cy = (fixed.v[0].y + fixed.v[2].y) / 2;
    EXPECT_NEAR(cx, FIXED_AT.x, 1e-3f);
    EXPECT_NEAR(cy, FIXED_AT.y, 1e-3f);
    // Lower y is higher on the screen, so v[1] above v[0] means a counter-clockwise turn.
    EXPECT_LT(fixed.v[1].y, fixed.v[0].y) << "the top edge goes up to the right";

    // The shared sprite is as it was.
    EXPECT_EQ(pipe->width, 48.0f);
    EXPECT_EQ(pipe->height, 8.0f);
    EXPECT_EQ(pipe->tx, 8.0f);
    EXPECT_EQ(pipe->hotX, 3.0f);
    EXPECT_EQ(pipe->hotY, 2.0f);
}

// ---- settings writer ----

TEST_F(ChannelsTest, SettingsAreWrittenInTheChannelsForm) {
    // The board is built as the Altar mode, yet the text is written as a Channels board.
    auto board = Build<minigames::ModeAltar>(R"(
ResourcePath = "res/altar.res"
Ball = { restitut = 0.5, friction = 0.4, density = 2, radius = 10, angle = 0, spriteName = 'b',
         pos = {-200, 100}, size = {0, 0}, bodyType = 2, static = 1 }
Channels = {
  { restitut = 0.2, friction = 0.3, density = 25, radius = 0, angle = 15, spriteName = 'p',
    pos = {10, 20}, size = {40, 5}, bodyType = 0, static = 0 },
  { restitut = 0.25, friction = 0.3, density = 25, radius = 0, angle = 0, spriteName = 'q',
    pos = {-1.5, 0}, size = {4, 5}, bodyType = 0, static = 1 },
}
Mounts = { { restitut = 9, friction = 9, density = 9, radius = 9, angle = 45, spriteName = 'm',
             pos = {700, 200}, size = {60, 40}, bodyType = 2, static = 0 } }
)");
    EXPECT_EQ(board->GetType(), 1);
    // The mount's read 9s, bodyType 2 and static 0 are written as zeros, bodyType 0 and static 1.
    // Numbers appear in short form such as 0.25 and -1.5, and the last list entry has no trailing
    // comma.
    const std::string expected = "MiniGameType = \"Channels\"\n\nResourcePath = \"res/altar.res\"\n\n"
                                 "--Ball settings\nBall =\n{\n"
                                 "\trestitut = 0.5, friction = 0.4, density = 2, radius = 10, angle = 0,\n"
                                 "\tspriteName = 'b', pos = {-200, 100}, size = {0, 0}, bodyType = 2, static = 1\n"
                                 "}\n\n"
                                 "--Channels settings\nChannels = \n{\n"
                                 "\t{\n"
                                 "\t\trestitut = 0.2, friction = 0.3, density = 25, radius = 0, angle = 15,\n"
                                 "\t\tspriteName = 'p', pos = {10, 20}, size = {40, 5}, bodyType = 0, static = 0\n"
                                 "\t},\n"
                                 "\t{\n"
                                 "\t\trestitut = 0.25, friction = 0.3, density = 25, radius = 0, angle = 0,\n"
                                 "\t\tspriteName = 'q', pos = {-1.5, 0}, size = {4, 5}, bodyType = 0, static = 1\n"
                                 "\t}\n"
                                 "}\n\n"
                                 "--Mount settings\nMounts = \n{\n"
                                 "\t{\n"
                                 "\t\trestitut = 0, friction = 0, density = 0, radius = 0, angle = 45,\n"
                                 "\t\tspriteName = 'm', pos = {700, 200}, size = {60, 40}, bodyType = 0, static = 1\n"
                                 "\t}\n"
                                 "}\n\n";
    EXPECT_EQ(board->SaveSettings(), expected);
}

TEST_F(ChannelsTest, SavedSettingsReadBackIntoAnEqualBoard) {
    auto board = Build(BOARD);
    // Move the movable piece onto a mount first: the writer takes the body's position and the current angle.
    Frame(*board, MOVABLE_AT);
    board->OnLButtonDown(MOVABLE_AT);
    Frame(*board, {700, 200});
    board->OnLButtonUp({700, 200});
    // The writer takes the body's position and current angle, so the moved piece is saved at mount
    // 0 at -45.
    const std::string saved = board->SaveSettings();

    auto again = Build(saved);
    // Building the saved text and saving again must reproduce it exactly.
    EXPECT_EQ(again->SaveSettings(), saved);
    EXPECT_TRUE(again->GetBall()->desc == board->GetBall()->desc);
    ASSERT_EQ(again->GetChannels().size(), board->GetChannels().size());
    for (std::size_t i = 0; i < board->GetChannels().size(); ++i) {
        const auto& a = *again->GetChannels()[i];
        const auto& b = *board->GetChannels()[i];
        EXPECT_EQ(a.kind, b.kind) << i;
        // Angles and screen positions are compared with small tolerances, since the values pass
        // through text and the physics body.
        EXPECT_NEAR(a.angle, b.angle, 1e-4f) << i;
        EXPECT_NEAR(a.screenPos.x, b.screenPos.x, 1e-3f) << i;
        EXPECT_NEAR(a.screenPos.y, b.screenPos.y, 1e-3f) << i;
    }
    ASSERT_EQ(again->GetMounts().size(), 2u);
    // A mount's angle and sprite name survive the round trip, while its physics fields are written
    // as zeros.
    EXPECT_EQ(again->GetMounts()[1]->angle, -20.0f);
    EXPECT_EQ(again->GetMounts()[1]->spriteName, "mount");
}

TEST_F(ChannelsTest, FactoryBuildsBothNamesAndAnAltarSavesAsChannels) {
    // RegisterMiniGameKind returns the maker it replaces; both are put back at the end.
    const auto savedChannels = minigames::RegisterMiniGameKind(1, minigames::MakeChannelsGame);
    const auto savedAltar = minigames::RegisterMiniGameKind(5, minigames::MakeAltarGame);
    TempDir dir;
    std::string altarText = BOARD;
    // The 10 characters replaced are the quoted word Channels, so the same board now loads as an
    // Altar.
    altarText.replace(altarText.find("\"Channels\""), 10, "\"Altar\"");
    auto altar = minigames::CreateMiniGame(dir.Write("altar.lua", altarText), nullptr, nullptr, true);
    ASSERT_NE(dynamic_cast<minigames::ModeAltar*>(altar.get()), nullptr);
    // An Altar still reports type 1, and its saved text names Channels, so reloading it builds a
    // ModeChannels.
    EXPECT_EQ(altar->GetType(), 1);
    auto reloaded = minigames::CreateMiniGame(dir.Write("saved.lua", altar->SaveSettings()), nullptr, nullptr, true);
    ASSERT_NE(dynamic_cast<minigames::ModeChannels*>(reloaded.get()), nullptr);
    // Both games produce identical text.
    EXPECT_EQ(reloaded->SaveSettings(), altar->SaveSettings());
    minigames::RegisterMiniGameKind(1, savedChannels);
    minigames::RegisterMiniGameKind(5, savedAltar);
}
