/*
 * Tests the arrangement board's editor: dragging objects, adding them by key, turning, resizing
 * and tuning the held piece, running the world, the debug text, and a board built from extreme
 * numbers. SetUp builds each test's board afresh from BOARD on the recording engine, and the
 * drawing tests read back its lines and quads. Grab stands in for the host's frame followed by a
 * press, and Piece reads channels in settings order, so 0 is the movable piece and 1 the fixed
 * one, with key-added pieces after them. Piece and ball positions map to the screen as (512 + x,
 * 384 − y), which the constants and position checks rely on.
 */
#include "minigames/channels/Channels.h"

#include "common/MathUtil.h"
#include "luaVM/LuaVM.h"
#include "media/Font.h"
#include "media/Sprite.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using minigames::ChannelsBoard;

namespace {

// A dynamic ball at screen (312, 284), a movable piece at the screen centre, a fixed piece at screen
// (212, 584) and one mount around screen (700, 200).
const char* const BOARD = R"(
ResourcePath = "minigames/fixtures/channels.res"
Ball = { restitut = 0.5, friction = 0.4, density = 2, radius = 10, angle = 0, spriteName = 'ball',
         pos = {-200, 100}, size = {0, 0}, bodyType = 2, static = 1 }
Channels = {
  { restitut = 0.2, friction = 0.3, density = 25, radius = 0, angle = 359.5, spriteName = 'pipe',
    pos = {0, 0}, size = {40, 5}, bodyType = 0, static = 0 },
  { restitut = 1.45, friction = 0.3, density = 25, radius = 0, angle = 0, spriteName = 'pipe',
    pos = {-300, -200}, size = {10.5, 5}, bodyType = 0, static = 1 },
}
Mounts = { { restitut = 0, friction = 0, density = 0, radius = 0, angle = -359.5, spriteName = 'mount',
             pos = {700, 200}, size = {60, 40}, bodyType = 0, static = 1 } }
)";

// World (-200, 100) becomes screen (512 − 200, 384 − 100) = (312, 284); the fixed piece's (-300,
// -200) becomes (212, 584) the same way.
const Vector2 BALL_AT(312, 284);
const Vector2 MOVABLE_AT(512, 384);
const Vector2 FIXED_AT(212, 584);
// Mount positions are compared as written in the settings, with no conversion, so the mount's pos
// {700, 200} is also its screen point.
const Vector2 MOUNT_AT(700, 200);

class ChannelsEditTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        LuaVM vm(false);
        // The ASSERT stops the test before a board is built from a script that failed to run.
        ASSERT_TRUE(vm.RunString(BOARD, "board"));
        board = std::make_unique<minigames::ModeChannels>(vm, nullptr, nullptr);
    }
    // Presses at a point after a frame there, as the editor's host would.
    void Grab(const Vector2& at) {
        board->EditUpdate(0.0f, at);
        board->EditLButtonDown(at);
    }
    // Indices follow the Channels table's order, and pieces added by key go after them.
    const ChannelsBoard::Channel& Piece(std::size_t i) const { return *board->GetChannels()[i]; }

    std::unique_ptr<minigames::ModeChannels> board;
};

b2Vec2 HalfExtents(const b2Body* body) {
    // The vertices are in body coordinates, so the corner read here does not depend on the body's
    // angle; the resize test expects its x to equal desc.size.x.
    const auto* box = static_cast<const b2PolygonShape*>(body->GetFixtureList()->GetShape());
    return box->m_vertices[2]; // the upper right corner of an unturned box
}

} // namespace

TEST_F(ChannelsEditTest, EditorDragsTheBallAnyPieceOrAMount) {
    Grab(BALL_AT);
    // Moving 10 right and 20 up on screen shifts the world position by (+10, +20), from (-200,
    // 100) to (-190, 120). The start position, the body and the drawn point all follow.
    board->EditUpdate(0.0f, BALL_AT + Vector2(10, -20));
    EXPECT_EQ(board->GetBall()->startPos, Vector2(-190, 120));
    EXPECT_EQ(board->GetBall()->body->GetPosition(), b2Vec2(-190, 120));
    EXPECT_EQ(board->GetBall()->screenPos, BALL_AT + Vector2(10, -20));
    board->EditLButtonUp(BALL_AT);

    Grab(FIXED_AT);
    ASSERT_EQ(board->GetHeld(), &Piece(1)) << "the editor can hold fixed pieces";
    board->EditUpdate(0.0f, FIXED_AT + Vector2(5, 5));
    EXPECT_EQ(Piece(1).screenPos, FIXED_AT + Vector2(5, 5));
    board->EditLButtonUp(FIXED_AT);
    EXPECT_EQ(board->GetHeld(), nullptr);

    Grab(MOUNT_AT);
    board->EditUpdate(0.0f, MOUNT_AT + Vector2(-30, 12));
    EXPECT_EQ(board->GetMounts()[0]->pos, MOUNT_AT + Vector2(-30, 12));
    board->EditLButtonUp(MOUNT_AT);
    board->EditUpdate(0.0f, Vector2(0, 0));
    EXPECT_EQ(board->GetMounts()[0]->pos, MOUNT_AT + Vector2(-30, 12)) << "the release ends the drag";
}

TEST_F(ChannelsEditTest, RunningTheWorldLetsTheBallFallAndTheDebugViewShowsShapes) {
    // The board starts paused, and P switches the world to running.
    EXPECT_TRUE(board->IsPaused());
    board->EditKeyDown('P');
    EXPECT_FALSE(board->IsPaused());
    // The frame time is 0, yet the ball moves, so a running world steps on each EditUpdate
    // whatever time it is given.
    for (int i = 0; i < 30; ++i) board->EditUpdate(0.0f, Vector2(0, 0));
    const float y = board->GetBall()->body->GetPosition().y;
    EXPECT_LT(y, 100.0f) << "gravity pulls down the screen";
    // Screen y is 384 minus world y, the same mapping the constants use.
    EXPECT_FLOAT_EQ(board->GetBall()->screenPos.y, 384.0f - y) << "the ball is drawn where its body is";
    board->Update(0.0f, Vector2(0, 0));
    EXPECT_LT(board->GetBall()->body->GetPosition().y, y) << "play steps the running world too";

    engine->ClearDrawn();
    board->EditRender();
    EXPECT_FALSE(engine->Lines().empty());
    // The four quads match BOARD's ball, two pieces and one mount.
    EXPECT_EQ(engine->Quads().size(), 4u) << "the board itself is drawn as in play";
    board->EditKeyDown('I');
    EXPECT_FALSE(board->IsDebugView());
    engine->ClearDrawn();
    board->EditRender();
    EXPECT_TRUE(engine->Lines().empty());
}

TEST_F(ChannelsEditTest, KeysAddObjects) {
    // C replaces the ball with a default one (restitution 0.2, friction 0.75, density 1025, radius
    // 10) instead of keeping BOARD's values.
    board->EditKeyDown('C');
    const ChannelsBoard::Ball* ball = board->GetBall();
    EXPECT_EQ(ball->body->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(ball->desc.restitution, 0.2f);
    EXPECT_FLOAT_EQ(ball->desc.friction, 0.75f);
    EXPECT_FLOAT_EQ(ball->desc.density, 1025.0f);
    EXPECT_FLOAT_EQ(ball->body->GetFixtureList()->GetShape()->m_radius, 10.0f);
    EXPECT_EQ(ball->desc.spriteName, "ball");
    EXPECT_NE(ball->sprite, nullptr);
    // The two pieces and the new ball make three bodies, which also shows the mount adds no body.
    EXPECT_EQ(board->GetWorld().World().GetBodyCount(), 3) << "the old ball's body is gone";

    // 2 adds a fixed piece at the world origin, 100 by 4, and borrows the sprite of the last piece
    // in the list.
    board->EditKeyDown('2');
    ASSERT_EQ(board->GetChannels().size(), 3u);
    const auto& fixed = Piece(2);
    EXPECT_EQ(fixed.kind, ChannelsBoard::KIND_FIXED);
    EXPECT_EQ(fixed.body->GetType(), b2_staticBody);
    EXPECT_EQ(fixed.body->GetPosition(), b2Vec2(0, 0));
    EXPECT_EQ(fixed.desc.size, Vector2(100, 4));
    EXPECT_EQ(fixed.desc.spriteName, "pipe") << "the last piece's sprite";

    // 3 adds three sides at once, at indices 3 to 5. The bottom one sits at world y −384, and the
    // left and right ones sit at x ±512 turned 90 degrees, which are the screen's edges in world
    // terms. Their kind is movable but their bodies are static, and they have no sprite.
    board->EditKeyDown('3');
    ASSERT_EQ(board->GetChannels().size(), 6u);
    const struct {
        b2Vec2 pos;
        float angle;
    } frame[] = {{{0, -384}, 0}, {{-512, 0}, 90}, {{512, 0}, 90}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& side = Piece(3 + i);
        EXPECT_EQ(side.kind, ChannelsBoard::KIND_MOVABLE);
        EXPECT_EQ(side.body->GetType(), b2_staticBody);
        EXPECT_EQ(side.body->GetPosition(), frame[i].pos);
        EXPECT_FLOAT_EQ(side.angle, frame[i].angle);
        EXPECT_EQ(side.sprite, nullptr);
        EXPECT_EQ(side.desc.size, Vector2(1024, 4));
    }

    // 4 adds a mount at the screen centre, 30 by 16, with the mount sprite.
    board->EditKeyDown('4');
    ASSERT_EQ(board->GetMounts().size(), 2u);
    EXPECT_EQ(board->GetMounts()[1]->pos, Vector2(512, 384));
    EXPECT_EQ(board->GetMounts()[1]->spriteName, "mount");
    EXPECT_EQ(board->GetMounts()[1]->size, Vector2(30, 16));
}

TEST_F(ChannelsEditTest, KeysTurnResizeAndTuneTheHeldPiece) {
    // Nothing held: the size and restitution keys do nothing.
    for (int key : {vk::MINUS, vk::EQUALS, int('9'), int('0')}) board->EditKeyDown(key);
    EXPECT_EQ(Piece(0).desc.size.x, 40.0f);

    Grab(MOVABLE_AT);
    ASSERT_EQ(board->GetHeld(), &Piece(0));
    // From 359.5, R lands on exactly 0, so the angle wraps at a full turn. E then goes one degree
    // the other way to -1, without wrapping to 359.
    board->EditKeyDown('R');
    EXPECT_EQ(Piece(0).angle, 0.0f) << "a full turn becomes 0";
    EXPECT_NEAR(Piece(0).body->GetAngle(), 0.0f, 1e-5f);
    board->EditKeyDown('E');
    EXPECT_FLOAT_EQ(Piece(0).angle, -1.0f);
    EXPECT_FLOAT_EQ(Piece(0).previousAngle, 359.5f) << "the remembered angle stays";

    // Minus takes 40 to 39 and rebuilds the body with the new half width.
    board->EditKeyDown(vk::MINUS);
    EXPECT_EQ(Piece(0).desc.size.x, 39.0f);
    EXPECT_NEAR(HalfExtents(Piece(0).body).x, 39.0f, 1e-3f) << "rebuilt";
    // Two presses of 9 from 0.2 end at the 0.1 floor, and the fixture carries the same value.
    board->EditKeyDown('9');
    board->EditKeyDown('9');
    EXPECT_FLOAT_EQ(Piece(0).desc.restitution, 0.1f) << "not below 0.1";
    EXPECT_FLOAT_EQ(Piece(0).body->GetFixtureList()->GetRestitution(), 0.1f);
    // Picking at the piece's point finds its new body, and the count stays at three, so the old
    // body does not remain.
    EXPECT_EQ(board->GetWorld().PickFixture(MOVABLE_AT)->GetBody(), Piece(0).body) << "the new body is the piece's";
    EXPECT_EQ(board->GetWorld().World().GetBodyCount(), 3);
    board->EditLButtonUp(MOVABLE_AT);

    Grab(FIXED_AT);
    ASSERT_EQ(board->GetHeld(), &Piece(1));
    // The fixed piece's 10.5 drops to the floor of 10 rather than to 9.5, and a second press keeps
    // it there. Later, 95 presses of = would reach 105 but stop at 100.
    board->EditKeyDown(vk::MINUS);
    EXPECT_EQ(Piece(1).desc.size.x, 10.0f);
    board->EditKeyDown(vk::MINUS);
    EXPECT_EQ(Piece(1).desc.size.x, 10.0f) << "not below 10";
    for (int i = 0; i < 95; ++i) board->EditKeyDown(vk::EQUALS);
    EXPECT_EQ(Piece(1).desc.size.x, 100.0f) << "not above 100";
    // From 1.45, two presses of 0 stop at the 1.5 cap.
    board->EditKeyDown('0');
    board->EditKeyDown('0');
    EXPECT_FLOAT_EQ(Piece(1).desc.restitution, 1.5f) << "not above 1.5";
    board->EditLButtonUp(FIXED_AT);

    Grab(MOUNT_AT);
    // E acts on the selected mount here; from -359.5 it ends at 0.
    board->EditKeyDown('E');
    EXPECT_EQ(board->GetMounts()[0]->angle, 0.0f) << "the selected mount turns when no piece is held";
}

TEST_F(ChannelsEditTest, DebugViewPrintsTheRestitutionOfWhatIsHeld) {
    Font font(TOOLS_BINARY_DIR "/fontmaker/test/DejaVuSans20.font");
    ASSERT_TRUE(font.IsLoaded());
    LuaVM vm(false);
    ASSERT_TRUE(vm.RunString(BOARD, "board"));
    // The board is rebuilt with the loaded font so that it can print the debug text.
    board = std::make_unique<minigames::ModeChannels>(vm, &font, nullptr);

    // What the text alone draws, and what the board draws without a selection.
    const auto textQuads = [&](float value) {
        engine->ClearDrawn();
        // The reference text uses the same box, alignment and two-decimal format that the board's
        // text must match.
        font.PrintfBox(5, 5, 1024, 200, Font::ALIGN_LEFT, L"res: %.2f", value);
        return engine->Quads();
    };
    engine->ClearDrawn();
    board->EditRender();
    // With nothing held, this count covers the board alone, so any extra quads after a grab are
    // the text.
    const std::size_t boardQuads = engine->Quads().size();

    const struct {
        Vector2 at;
        float restitution;
    } cases[] = {{MOVABLE_AT, 0.2f}, {BALL_AT, 0.5f}};
    for (const auto& c : cases) {
        const auto expected = textQuads(c.restitution);
        ASSERT_FALSE(expected.empty());
        Grab(c.at);
        engine->ClearDrawn();
        board->EditRender();
        const auto& drawn = engine->Quads();
        // The text's quads come after the board's, and their first corners must match the
        // reference.
        ASSERT_EQ(drawn.size(), boardQuads + expected.size()) << c.restitution;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(drawn[boardQuads + i].quad.v[0].x, expected[i].quad.v[0].x);
            EXPECT_EQ(drawn[boardQuads + i].quad.v[0].y, expected[i].quad.v[0].y);
        }
        // The release comes before the next case so that its grab starts with nothing held.
        board->EditLButtonUp(c.at);
    }
}

// Numbers far outside the screen's scale reach the physics library limited, so building, running and drawing
// the board goes on.
TEST_F(ChannelsEditTest, OutlandishNumbersDoNotStopTheBoard) {
    LuaVM vm(false);
    // In Lua, 0/0 gives NaN and 1e300 is beyond float range, so the pieces get NaN, out-of-range
    // and negative values.
    ASSERT_TRUE(vm.RunString(R"(
Ball = { restitut = 0, friction = -1, density = 1e38, radius = 1e38, angle = 0, spriteName = '',
         pos = {1e38, -1e38}, size = {0, 0}, bodyType = 2, static = 1 }
Channels = {
  { restitut = 0, friction = 0, density = 1e30, radius = 0, angle = 1e38, spriteName = '', pos = {-1e38, 1e38},
    size = {1e38, 1e38}, bodyType = 2, static = 0 },
  { restitut = 0, friction = 0, density = 1, radius = 0, angle = 0, spriteName = '', pos = {1e300, 0/0},
    size = {1, -1e300}, bodyType = 2, static = 0 },
}
)", "huge"));
    board = std::make_unique<minigames::ModeChannels>(vm, nullptr, nullptr);
    // Every piece still gets a body despite a NaN position and a negative size.
    for (const auto& channel : board->GetChannels()) ASSERT_NE(channel->body, nullptr);
    board->EditKeyDown('P');
    // Each frame moves the cursor 10 right and 5 down, and both the editor update and the play
    // update step the running world.
    for (int i = 0; i < 30; ++i) {
        board->EditUpdate(0.0f, Vector2(i * 10.0f, i * 5.0f));
        board->Update(0.0f, Vector2(i * 10.0f, i * 5.0f));
    }
    // A press and a render after the run show that editing and drawing still go on.
    board->EditLButtonDown(Vector2(512, 384));
    board->EditRender();
    // The ball's height stays finite, and saving still writes the Channels table.
    EXPECT_TRUE(std::isfinite(board->GetBall()->body->GetPosition().y));
    EXPECT_NE(board->SaveSettings().find("Channels = "), std::string::npos);
}
